// rizne_rozpakovka: "misc.: unpacking", safe unpacking of archives (docs/glossary.md).
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

/// The safe relative form of an archive entry's name, with "/" separators ("\" counts as one
/// too); "" when the name leads nowhere ("", "./"); none when it could lead outside the
/// unpacking directory: an absolute path, a drive letter, a ":" stream name, or a component
/// made only of dots and blanks other than "." (".." and what Windows reads as "..").
std::optional<QString> bezpechneImya(const QString& imya);

/// The scene rewrite of "html_file" entries: drops every byte before the first "s", puts "<"
/// in front and drops the last 6 bytes. None when there is no "s" or too few bytes.
std::optional<QByteArray> perepysatyScenu(const QByteArray& dani);

/// Unpacks the archive into the directory `kudy`, entry by entry. The archive fails as a
/// whole, before anything is written, when an entry is unsafe (see `bezpechneImya`, symbolic
/// links), two entries share a name, an entry is encrypted or uses an unknown method, the
/// layout is damaged (see `perevirBudovuZip`) or the declared sizes add up to more than
/// `maxBajtiv`; it fails while writing when an entry's data do not match its declared size or
/// checksum. Returns none on success, else the error text.
std::optional<QString> rozpakuvatyArkhiv(const QString& arkhiv, const QString& kudy, qint64 maxBajtiv);

/// The installation's unpacking steps for the collection `kod` under the packages root `igry`:
/// unpack {kod}.zip into a fresh tmp{kod}, rename it to {kod}, write versia.txt and delete the
/// archive. On failure writes the error to {kod}.log and leaves the collection not installed.
/// Returns none on success, else the error text. Runs on a background worker.
std::optional<QString> vstanovytyZArkhivu(QString igry, QString kod, double versia, qint64 maxBajtiv);
