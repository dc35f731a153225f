// rizne_ustanovka: "misc.: installation", downloading and installing (docs/glossary.md).
#pragma once

#include <QString>
#include <QCoro/QCoroTask>

/// The root of all installed packages: the application cache directory + "/igry".
QString katalogIgor();

/// True when the collection is installed ({cache}/igry/{kod} exists).
QCoro::Task<bool> perevirUstanovku(QString kod);

/// Installs the collection: downloads `path` + kod + ".zip" and unpacks it on a background
/// worker. Completes with true when the collection is installed or the archive was unusable
/// (the reason is then in {cache}/igry/{kod}.log and the collection stays not installed), and
/// with false when the download failed.
QCoro::Task<bool> rozpakovkaIgor(QString kod, QString path, double versia);

/// Streams the address into the file, chunk by chunk. Completes with "OK", or with the
/// transport error's text when the answer did not arrive whole.
QCoro::Task<QString> downloadFile(QString adresa, QString shlyakh);

/// Deletes the installed collection on a background worker; completes with false (not
/// installed) whether or not there was anything to delete.
QCoro::Task<bool> vydalytyGru(QString kod);
