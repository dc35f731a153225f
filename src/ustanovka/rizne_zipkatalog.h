// rizne_zipkatalog: "misc.: zip directory", archive layout checks (docs/glossary.md).
#pragma once

#include <QString>
#include <optional>

/// Checks the layout of a zip archive before anything is unpacked: the archive must start
/// with its first entry and end with its end record (no bytes glued around it), its central
/// directory must sit right before the end record, and no two entries may share bytes (the
/// trick of compression bombs that point many entries at one stream). Returns none when the
/// layout is sound, else what is wrong.
std::optional<QString> perevirBudovuZip(const QString& shlyakh);
