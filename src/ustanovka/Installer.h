// Installer: downloading and installing.
#pragma once

#include "core/Result.h"
#include "dani/HttpClient.h"

#include <QString>
#include <QCoro/QCoroTask>
#include <cstdint>
#include <memory>

/// The root of all installed packages: the application cache directory + "/igry".
QString katalogIgor();

/// True when the collection is installed: {cache}/igry/{kod} exists and holds its version
/// file, which the installer writes last, after a complete unpacking.
QCoro::Task<bool> perevirUstanovku(QString kod);

/// Installs the collection: downloads `path` + kod + ".zip" and unpacks it on a background
/// worker. Succeeds when the collection is installed (at once when it already was); fails
/// when the download failed or the archive was unusable (the reason is then also in
/// {cache}/igry/{kod}.log). One operation per collection runs at a time: a second caller
/// (a double tap) waits for the first and then finds the collection installed.
QCoro::Task<Result<void>> rozpakovkaIgor(QString kod, QString path, double versia);

/// True for an error of `rozpakovkaIgor` that says the download failed (the service or the
/// connection); any other error means the archive came and was refused.
bool pomylkaZavantazhennya(const QString& pomylka);

/// Streams the address into the file, chunk by chunk; fails with the transport error's text
/// when the answer did not arrive whole, or when the file could not be written. The file is
/// removed after a failure: a partial archive is never kept. `mistse` bounds how many bytes
/// may be written; `skasuvannya` ends the transfer when it fires.
QCoro::Task<Result<void>> downloadFile(QString adresa, QString shlyakh, qint64 mistse = -1,
                                       std::shared_ptr<ZnakSkasuvannya> skasuvannya = {});

/// Ends the download of a collection that is under way (its card's cancel button); the
/// installation then fails as cancelled. Nothing happens when none is under way.
void skasuvatyUstanovku(const QString& kod);

/// The games folder's budget: the setting "igry_max_bajtiv", 20 GiB when not set. An
/// installation that would take the folder over it is refused.
qint64 biudzhetIgor();

/// Why an installation failed, as the card tells the pupil.
enum class VydNevdachi : std::uint8_t {
    Merezha,   ///< the archive did not arrive: no connection, the service broke off
    Povilno,   ///< the archive came too slowly and the download was ended
    Skasovano, ///< the pupil cancelled the download
    Mistse,    ///< the games folder's budget or the disk is full
    Arkhiv,    ///< the archive arrived but is broken or not a package
};
/// The kind of an installation's failure text.
VydNevdachi vydNevdachi(const QString& pomylka);

/// Deletes the installed collection on a background worker: the folder is first moved aside,
/// so that a deletion that fails partway (a file in use) never leaves a damaged package that
/// counts as installed. Fails when the collection was not installed, when the folder could
/// not be moved (it is then untouched and still installed), or when some of its files could
/// not be removed (the collection is then no longer installed; the rest goes later).
QCoro::Task<Result<void>> vydalytyGru(QString kod);
