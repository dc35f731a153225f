// Unpacker: safe unpacking of archives.
#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QString>
#include <optional>

/// The safe relative form of an archive entry's name, with "/" separators ("\" counts as one
/// too); "" when the name leads nowhere ("", "./"); none when it could lead outside the
/// unpacking directory: an absolute path, a drive letter, a ":" stream name, or a component
/// made only of dots and blanks other than "." (".." and what Windows reads as ".."); none
/// also when Windows would read a component as another name (a trailing dot or blank) or as
/// a device (CON, PRN, AUX, NUL, COM1-9, LPT1-9, with or without an extension).
std::optional<QString> bezpechneImya(const QString& imya);

/// The scene rewrite of "html_file" entries: drops every byte before the first "s", puts "<"
/// in front and drops the last 6 bytes. None when there is no "s" or too few bytes.
std::optional<QByteArray> perepysatyScenu(const QByteArray& dani);

/// Most bytes a package may unpack to, for the app's installer and the package checker alike:
/// far above any real package (tens of MB), it only stops an archive that would fill the disk.
constexpr qint64 kMaxRozpakovano = 2LL * 1024 * 1024 * 1024;

/// Largest scene entry: scenes are read whole for their rewrite, and real ones are a few kB.
constexpr qint64 kMaxScena = 64LL * 1024 * 1024;

/// Unpacks the archive into the directory `kudy`, entry by entry. The archive fails as a
/// whole, before anything is written, when it holds no file, an entry is unsafe (see
/// `bezpechneImya`, symbolic links), two entries would be one file on some system (equal but
/// for case or Unicode form), an entry is the installer's own `versia.txt`, an entry is
/// encrypted or uses an unknown method, a scene entry is larger than `kMaxScena`, the layout
/// is damaged (see `perevirBudovuZip`) or the declared sizes add up to more than `maxBytes`;
/// it fails while writing when an entry's data do not match its declared size or checksum,
/// or the bytes written exceed `maxBytes`.
Result<void> rozpakuvatyArkhiv(const QString& arkhiv, const QString& kudy, qint64 maxBytes);

/// The installation's unpacking steps for the collection `kod` under the packages root `igry`:
/// unpack {kod}.zip into a fresh tmp{kod}, write versia.txt into it last, put it in place as
/// {kod} (replacing a damaged folder without a version file) and delete the archive. On
/// failure writes the error to {kod}.log, deletes the archive and the unpacking folder, and
/// leaves the collection not installed. Runs on a background worker.
Result<void> vstanovytyZArkhivu(QString igry, QString kod, double versia, qint64 maxBytes);

/// Deletes the package folder {igry}/{kod}: moves it aside first, then deletes what was moved.
/// See `vydalytyGru`. Runs on a background worker.
Result<void> vydalytyPaket(const QString& igry, const QString& kod);
