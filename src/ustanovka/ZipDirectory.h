// ZipDirectory: archive layout checks.
#pragma once

#include "core/Result.h"

#include <QString>

/// Checks the layout of a zip archive before anything is unpacked: the archive must start
/// with its first entry and end with its end record (no bytes glued around it), its central
/// directory must sit right before the end record, and no two entries may share bytes (the
/// trick of compression bombs that point many entries at one stream), and it may hold at most
/// `kMaxZapysiv` entries. Fails saying what is wrong.
Result<void> perevirBudovuZip(const QString& shlyakh);

/// Far above any real package (they hold tens or hundreds of files); a directory of a million
/// empty entries would otherwise create a million files.
constexpr quint64 kMaxZapysiv = 100000;
