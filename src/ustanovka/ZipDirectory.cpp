// ZipDirectory: archive layout checks.
#include "ustanovka/ZipDirectory.h"

#include <QFile>
#include <QList>
#include <algorithm>
#include <cstdint>

namespace {

constexpr quint32 kKinets = 0x06054b50;
constexpr quint32 kKinets64 = 0x06064b50;
constexpr quint32 kVkazivnyk64 = 0x07064b50;
constexpr quint32 kZapys = 0x02014b50;
constexpr quint32 kLokalnyi = 0x04034b50;

// The bytes are joined by shifts, low byte first, so p needs no alignment and the host's byte
// order plays no part: 0x50 0x4b gives 0x4b50. u32 and u64 build on this, and the caller has to
// check that the bytes exist.
quint16 u16(const uchar* p) {
    return static_cast<quint16>(p[0] | (p[1] << 8));
}
quint32 u32(const uchar* p) {
    return static_cast<quint32>(u16(p)) | (static_cast<quint32>(u16(p + 2)) << 16);
}
quint64 u64(const uchar* p) {
    return static_cast<quint64>(u32(p)) | (static_cast<quint64>(u32(p + 4)) << 32);
}

// The archive, read from memory when it could be mapped: a look at each entry's header is
// then no seek and no read of the file.
struct Arkhiv {
    QFile& f;
    const uchar* mapa;
    quint64 rozmir;
};

// Gives skilky bytes from pos in kudy, or false when they are not there in full. A mapped read
// copies nothing: kudy then points into the mapping and is valid only as long as the QFile keeps
// it. The range test subtracts instead of adding, so a huge pos cannot wrap past it.
bool chytaty(const Arkhiv& a, quint64 pos, qint64 skilky, QByteArray& kudy) {
    if (a.mapa) {
        if (skilky < 0 || pos > a.rozmir || static_cast<quint64>(skilky) > a.rozmir - pos) return false;
        kudy = QByteArray::fromRawData(reinterpret_cast<const char*>(a.mapa + pos), skilky);
        return true;
    }
    if (!a.f.seek(static_cast<qint64>(pos))) return false;
    kudy = a.f.read(skilky);
    return kudy.size() == skilky;
}

// The bytes of one entry, from its local header to the end of its data; kinets is one past the
// last byte.
struct Diapazon {
    quint64 pochatok;
    quint64 kinets;
};

} // namespace

Result<void> perevirBudovuZip(const QString& shlyakh) {
    QFile f(shlyakh);
    if (!f.open(QIODevice::ReadOnly)) return fail(QStringLiteral("cannot open the archive: ") + f.errorString());
    const quint64 rozmir = static_cast<quint64>(f.size());
    // 22 bytes is an end record without a comment; with fewer, the backward search below would
    // start before the buffer.
    if (rozmir < 22) return fail(QStringLiteral("the archive is too short to be a zip archive"));
    // map gives null when the file cannot be mapped, and chytaty then falls back to seek and read.
    const Arkhiv a{f, f.map(0, static_cast<qint64>(rozmir)), rozmir};

    // The end record is the last 22 bytes plus its comment; anything after the comment is junk.
    const quint64 khvist = std::min<quint64>(rozmir, 22 + 0xFFFF);
    QByteArray buf;
    if (!chytaty(a, rozmir - khvist, static_cast<qint64>(khvist), buf))
        return fail(QStringLiteral("cannot read the archive's end"));
    const auto* b = reinterpret_cast<const uchar*>(buf.constData());
    std::optional<quint64> kinetsPos;
    // Searches backwards and accepts a signature when its comment length leads exactly to the end
    // of the file, so the same four bytes met by chance are passed over. With a 5-byte comment the
    // record is found at khvist - 27, as 22 + 5 bytes follow from there.
    for (qint64 i = buf.size() - 22; i >= 0; --i) {
        if (u32(b + i) == kKinets && static_cast<quint64>(i) + 22 + u16(b + i + 20) == khvist) {
            kinetsPos = rozmir - khvist + static_cast<quint64>(i);
            break;
        }
    }
    if (!kinetsPos)
        return fail(QStringLiteral("no end record at the end of the archive (truncated, or bytes after it)"));
    const uchar* e = b + (*kinetsPos - (rozmir - khvist));
    if (u16(e + 4) != 0 || u16(e + 6) != 0)
        return fail(QStringLiteral("archives split over several disks are not supported"));
    quint64 kilkist = u16(e + 10);
    quint64 katalogRozmir = u32(e + 12);
    quint64 katalogPos = u32(e + 16);
    // The directory has to end here: at the end record, or at the zip64 end record when there is
    // one.
    quint64 katalogMezha = *kinetsPos;

    // A field filled with ones means that the real value is in the zip64 end record, which is
    // found through the 20-byte locator directly before the end record.
    if (kilkist == 0xFFFF || katalogRozmir == 0xFFFFFFFF || katalogPos == 0xFFFFFFFF) {
        QByteArray v;
        if (*kinetsPos < 20 || !chytaty(a, *kinetsPos - 20, 20, v) ||
            u32(reinterpret_cast<const uchar*>(v.constData())) != kVkazivnyk64)
            return fail(QStringLiteral("a zip64 archive without its locator"));
        const quint64 pos64 = u64(reinterpret_cast<const uchar*>(v.constData()) + 8);
        QByteArray z;
        if (pos64 + 56 > *kinetsPos - 20 || !chytaty(a, pos64, 56, z) ||
            u32(reinterpret_cast<const uchar*>(z.constData())) != kKinets64)
            return fail(QStringLiteral("a zip64 archive without its end record"));
        const auto* z64 = reinterpret_cast<const uchar*>(z.constData());
        kilkist = u64(z64 + 32);
        katalogRozmir = u64(z64 + 40);
        katalogPos = u64(z64 + 48);
        katalogMezha = pos64;
    }
    // The first test keeps the subtraction from wrapping. A directory at 1000 with 200 bytes needs
    // a katalogMezha of exactly 1200.
    if (katalogPos > katalogMezha || katalogMezha - katalogPos != katalogRozmir)
        return fail(QStringLiteral("the central directory does not end at the end record (bytes around the archive)"));
    // Without a mapping the directory is read whole into memory, so its size is bounded before the
    // read.
    if (katalogRozmir > 256ULL * 1024 * 1024) return fail(QStringLiteral("the central directory is implausibly large"));
    if (kilkist > kMaxZapysiv)
        return fail(
            QStringLiteral("the archive holds %1 entries, more than the limit of %2").arg(kilkist).arg(kMaxZapysiv));

    QByteArray katalog;
    if (!chytaty(a, katalogPos, static_cast<qint64>(katalogRozmir), katalog))
        return fail(QStringLiteral("cannot read the central directory"));
    const auto* k = reinterpret_cast<const uchar*>(katalog.constData());
    QList<Diapazon> diapazony;
    quint64 pos = 0;
    for (quint64 n = 0; n < kilkist; ++n) {
        // 46 bytes is the fixed part of a directory record; its fields are read once that part is
        // known to fit.
        if (pos + 46 > katalogRozmir || u32(k + pos) != kZapys)
            return fail(QStringLiteral("the central directory is damaged"));
        const quint16 imyaDov = u16(k + pos + 28);
        const quint16 dodatokDov = u16(k + pos + 30);
        const quint16 komentarDov = u16(k + pos + 32);
        quint64 stysneno = u32(k + pos + 20);
        quint64 rozpakovano = u32(k + pos + 24);
        quint64 lokalnyi = u32(k + pos + 42);
        // The next record follows the name, extra field and comment: with an 8-byte name and
        // nothing else, dali is pos + 54.
        const quint64 dali = pos + 46 + imyaDov + dodatokDov + komentarDov;
        if (dali > katalogRozmir) return fail(QStringLiteral("the central directory is damaged"));
        // Sizes and offsets too large for 32 bits continue in the zip64 extra field, in order.
        for (quint64 d = pos + 46 + imyaDov; d + 4 <= pos + 46 + imyaDov + dodatokDov;) {
            const quint16 id = u16(k + d);
            const quint16 dov = u16(k + d + 2);
            if (id == 0x0001) {
                quint64 p = d + 4;
                const quint64 mezha = d + 4 + dov;
                auto vzyaty = [&](quint64& pole) {
                    if (pole == 0xFFFFFFFF && p + 8 <= mezha) {
                        pole = u64(k + p);
                        p += 8;
                    }
                };
                // A value is present just for a field that holds 0xFFFFFFFF. If rozpakovano and
                // lokalnyi do and stysneno does not, the first 8 bytes go to rozpakovano and the
                // next 8 to lokalnyi. rozpakovano is not used later, but taking it moves p past
                // its value.
                vzyaty(rozpakovano);
                vzyaty(stysneno);
                vzyaty(lokalnyi);
            }
            d += 4 + dov;
        }
        QByteArray lh;
        if (lokalnyi + 30 > katalogPos || !chytaty(a, lokalnyi, 30, lh) ||
            u32(reinterpret_cast<const uchar*>(lh.constData())) != kLokalnyi)
            return fail(QStringLiteral("an entry's local header is missing or misplaced"));
        const auto* l = reinterpret_cast<const uchar*>(lh.constData());
        // The local header has its own name and extra lengths, which may differ from those in the
        // directory, so the start of the data is worked out from these.
        const quint64 dani = lokalnyi + 30 + u16(l + 26) + u16(l + 28);
        // The second test catches a sum that wrapped around 64 bits and would look small.
        if (dani + stysneno > katalogPos || dani + stysneno < dani)
            return fail(QStringLiteral("an entry's data runs into the central directory"));
        diapazony.append({lokalnyi, dani + stysneno});
        pos = dali;
    }
    if (pos != katalogRozmir) return fail(QStringLiteral("the central directory holds more than its entries"));

    // Once the ranges are sorted by start, comparing neighbours is enough to find an overlap:
    // 0-100 and 100-180 pass, 0-100 and 60-180 fail. Gaps are let through, such as a data
    // descriptor after an entry's data.
    std::sort(diapazony.begin(), diapazony.end(),
              [](const Diapazon& a, const Diapazon& c) { return a.pochatok < c.pochatok; });
    if (!diapazony.isEmpty() && diapazony.first().pochatok != 0)
        return fail(QStringLiteral("bytes before the first entry of the archive"));
    // An archive without entries has an empty directory, which must then start at byte 0.
    if (diapazony.isEmpty() && katalogPos != 0) return fail(QStringLiteral("bytes before the archive"));
    for (qsizetype i = 1; i < diapazony.size(); ++i) {
        if (diapazony[i].pochatok < diapazony[i - 1].kinets)
            return fail(QStringLiteral("two entries of the archive share their bytes"));
    }
    return success();
}
