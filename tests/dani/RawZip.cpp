// RawZip: hand-made archives for tests.
#include "RawZip.h"

#include <array>

namespace {

void u16(QByteArray& b, quint16 v) {
    b.append(static_cast<char>(v & 0xFF));
    b.append(static_cast<char>(v >> 8));
}

void u32(QByteArray& b, quint32 v) {
    u16(b, static_cast<quint16>(v & 0xFFFF));
    u16(b, static_cast<quint16>(v >> 16));
}

void u64(QByteArray& b, quint64 v) {
    u32(b, static_cast<quint32>(v & 0xFFFFFFFFu));
    u32(b, static_cast<quint32>(v >> 32));
}

quint32 crc32(const QByteArray& dani) {
    static const std::array<quint32, 256> tablytsya = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (const char ch : dani) c = tablytsya[(c ^ static_cast<quint8>(ch)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

} // namespace

QByteArray deflate(const QByteArray& dani) {
    const QByteArray z = qCompress(dani, 9); // 4-byte size, 2-byte zlib header, data, 4-byte adler
    return z.mid(6, z.size() - 10);
}

QByteArray syryiZip(const QList<RawEntry>& zapysy) {
    QByteArray arkhiv;
    QByteArray katalog;
    QList<quint32> zsuvy;
    for (const auto& z : zapysy) {
        const QByteArray stysneno = z.stysnuty ? deflate(z.dani) : z.dani;
        const quint32 crc = z.crc.value_or(crc32(z.dani));
        const quint32 rozmir = z.rozmir64 ? 0xFFFFFFFFu : z.rozmir.value_or(static_cast<quint32>(z.dani.size()));
        // The zip64 extra field: the uncompressed, then the compressed size.
        QByteArray dodatok;
        if (z.rozmir64) {
            u16(dodatok, 0x0001);
            u16(dodatok, 16);
            u64(dodatok, *z.rozmir64);
            u64(dodatok, static_cast<quint64>(stysneno.size()));
        }
        const quint32 stysnenoPole = z.rozmir64 ? 0xFFFFFFFFu : static_cast<quint32>(stysneno.size());
        const quint16 metod = z.metod.value_or(z.stysnuty ? 8 : 0);
        quint32 zsuv = static_cast<quint32>(arkhiv.size());
        if (z.yakZapys) {
            zsuv = zsuvy[*z.yakZapys];
        } else {
            u32(arkhiv, 0x04034b50);
            u16(arkhiv, 20);
            u16(arkhiv, z.prapory);
            u16(arkhiv, metod);
            u32(arkhiv, 0);
            u32(arkhiv, crc);
            u32(arkhiv, stysnenoPole);
            u32(arkhiv, rozmir);
            u16(arkhiv, static_cast<quint16>(z.imya.size()));
            u16(arkhiv, static_cast<quint16>(dodatok.size()));
            arkhiv += z.imya;
            arkhiv += dodatok;
            arkhiv += stysneno;
        }
        zsuvy.append(zsuv);
        u32(katalog, 0x02014b50);
        u16(katalog, static_cast<quint16>((z.systema << 8) | 20));
        u16(katalog, 20);
        u16(katalog, z.prapory);
        u16(katalog, metod);
        u32(katalog, 0);
        u32(katalog, crc);
        u32(katalog, stysnenoPole);
        u32(katalog, rozmir);
        u16(katalog, static_cast<quint16>(z.imya.size()));
        u16(katalog, static_cast<quint16>(dodatok.size()));
        u16(katalog, 0);
        u16(katalog, 0);
        u16(katalog, 0);
        u32(katalog, z.atrybuty);
        u32(katalog, zsuv);
        katalog += z.imya;
        katalog += dodatok;
    }
    const quint32 katalogPos = static_cast<quint32>(arkhiv.size());
    arkhiv += katalog;
    const bool zip64 = zapysy.size() > 0xFFFF;
    if (zip64) {
        const quint64 kinets64 = static_cast<quint64>(arkhiv.size());
        u32(arkhiv, 0x06064b50);
        u64(arkhiv, 44);
        u16(arkhiv, 45);
        u16(arkhiv, 45);
        u32(arkhiv, 0);
        u32(arkhiv, 0);
        u64(arkhiv, static_cast<quint64>(zapysy.size()));
        u64(arkhiv, static_cast<quint64>(zapysy.size()));
        u64(arkhiv, static_cast<quint64>(katalog.size()));
        u64(arkhiv, katalogPos);
        u32(arkhiv, 0x07064b50);
        u32(arkhiv, 0);
        u64(arkhiv, kinets64);
        u32(arkhiv, 1);
    }
    u32(arkhiv, 0x06054b50);
    u16(arkhiv, 0);
    u16(arkhiv, 0);
    u16(arkhiv, zip64 ? 0xFFFF : static_cast<quint16>(zapysy.size()));
    u16(arkhiv, zip64 ? 0xFFFF : static_cast<quint16>(zapysy.size()));
    u32(arkhiv, static_cast<quint32>(katalog.size()));
    u32(arkhiv, katalogPos);
    u16(arkhiv, 0);
    return arkhiv;
}
