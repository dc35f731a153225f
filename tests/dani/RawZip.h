// RawZip: hand-made archives for tests.
#pragma once

// Writes zip archives byte by byte, so that tests can build the broken and hostile ones that
// no well-behaved zip library would produce.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

struct RawEntry {
    QByteArray imya;
    QByteArray dani;                 // the uncompressed content
    bool stysnuty = false;           // deflate instead of store
    std::optional<quint32> crc;      // a checksum other than the true one
    std::optional<quint32> rozmir;   // a declared uncompressed size other than the true one
    quint16 prapory = 0x0800;        // general purpose flags (UTF-8 names)
    std::optional<quint16> metod;    // a compression method other than the true one
    quint32 atrybuty = 0;            // external attributes
    quint8 systema = 3;              // the "made by" system: 3 is Unix
    std::optional<int> yakZapys;     // share the bytes of the entry with this index
    std::optional<quint64> rozmir64; // a declared uncompressed size given in a zip64 extra field
};

/// The archive: local headers and data, central directory, end record (with the zip64 end
/// record and locator before it when there are more than 65,535 entries).
QByteArray syryiZip(const QList<RawEntry>& zapysy);
/// Raw deflate of the bytes (no zlib header or trailer).
QByteArray deflate(const QByteArray& dani);
