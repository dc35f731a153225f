// rizne_rozpakovka: "misc.: unpacking", safe unpacking of archives (docs/glossary.md).
#include "ustanovka/rizne_rozpakovka.h"

#include "dani/JsonTekst.h"
#include "ustanovka/rizne_zipkatalog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStringList>
#include <sys/stat.h>
#include <zip.h>
#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Lets unique_ptr close the archive on each return path; zip_discard writes nothing back to it.
struct ZakrytyArkhiv {
    void operator()(zip_t* za) const { zip_discard(za); }
};
struct ZakrytyFail {
    void operator()(zip_file_t* zf) const { zip_fclose(zf); }
};

// For entries made on Unix the upper 16 bits of the external attributes hold the file mode:
// 0xA1FF0000 shifts to 0xA1FF, whose type bits 0xA000 are S_IFLNK.
bool tsePosylannya(zip_t* za, zip_uint64_t i) {
    zip_uint8_t os = 0;
    zip_uint32_t atrybuty = 0;
    if (zip_file_get_external_attributes(za, i, 0, &os, &atrybuty) != 0) return false;
    return os == ZIP_OPSYS_UNIX && ((atrybuty >> 16) & S_IFMT) == S_IFLNK;
}

// An entry that passed the checks in rozpakuvatyArkhiv. The writing pass works from these records,
// so it uses the checked name and the size that was counted against the limit.
struct Zapys {
    zip_uint64_t index;
    QString imya; // safe relative name
    bool katalog;
    zip_uint64_t rozmir;
};

// The text belongs to zf, so it is copied into a QString while the handle is still open.
QString pomylkaZip(zip_file_t* zf) {
    return QString::fromUtf8(zip_file_strerror(zf));
}

// Reads one entry to its end, checking the amount against the declared size; libzip checks
// the checksum when the end is reached.
std::optional<QString> chytatyZapys(zip_t* za, const Zapys& z, const std::function<bool(const char*, qint64)>& kudy) {
    std::unique_ptr<zip_file_t, ZakrytyFail> zf(zip_fopen_index(za, z.index, 0));
    if (!zf) return QStringLiteral("cannot open entry %1: %2").arg(z.imya, QString::fromUtf8(zip_strerror(za)));
    static constexpr qint64 kShmatok = 256 * 1024;
    std::unique_ptr<char[]> buf(new char[kShmatok]);
    zip_uint64_t usogo = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(zf.get(), buf.get(), kShmatok);
        if (n < 0) return QStringLiteral("entry %1 is damaged: %2").arg(z.imya, pomylkaZip(zf.get()));
        if (n == 0) break;
        usogo += static_cast<zip_uint64_t>(n);
        // Tested before the chunk is handed on, so kudy does not receive bytes beyond the declared
        // size.
        if (usogo > z.rozmir)
            return QStringLiteral("entry %1 holds more data than its declared %2 bytes").arg(z.imya).arg(z.rozmir);
        if (!kudy(buf.get(), n)) return QStringLiteral("cannot write entry %1").arg(z.imya);
    }
    if (usogo != z.rozmir)
        return QStringLiteral("entry %1 holds %2 bytes, not its declared %3").arg(z.imya).arg(usogo).arg(z.rozmir);
    return std::nullopt;
}

// A file left from an earlier attempt is replaced, never written through.
bool pidhotuvatyMistse(const QString& shlyakh) {
    const QFileInfo info(shlyakh);
    // isFile follows links and is false for a link whose target is gone, so isSymLink is asked as
    // well.
    if (info.isSymLink() || info.isFile()) QFile::remove(shlyakh);
    // The parents are made here, so a file does not depend on the archive having an entry for its
    // directory.
    return QDir().mkpath(info.absolutePath());
}

// Writes one file entry and returns none on success. A scene is gathered in memory, because its
// rewrite cuts at both ends; other entries go to disk in chunks. The name test looks at the whole
// relative path, so a directory called html_file makes scenes of the files in it.
std::optional<QString> zapysatyFail(zip_t* za, const Zapys& z, const QString& shlyakh) {
    if (!pidhotuvatyMistse(shlyakh)) return QStringLiteral("cannot create the directory of %1").arg(z.imya);
    if (z.imya.contains(QStringLiteral("html_file"))) {
        QByteArray dani;
        dani.reserve(static_cast<qsizetype>(z.rozmir));
        if (auto p = chytatyZapys(za, z, [&](const char* b, qint64 n) {
                dani.append(b, n);
                return true;
            }))
            return p;
        const auto scena = perepysatyScenu(dani);
        if (!scena) return QStringLiteral("scene entry %1 is not a wrapped scene").arg(z.imya);
        QFile f(shlyakh);
        if (!f.open(QIODevice::WriteOnly) || f.write(*scena) != scena->size())
            return QStringLiteral("cannot write %1: %2").arg(z.imya, f.errorString());
        return std::nullopt;
    }
    QFile f(shlyakh);
    if (!f.open(QIODevice::WriteOnly)) return QStringLiteral("cannot write %1: %2").arg(z.imya, f.errorString());
    if (auto p = chytatyZapys(za, z, [&](const char* b, qint64 n) { return f.write(b, n) == n; })) return p;
    // Writes are buffered, so a full disk may show up no earlier than at this flush.
    if (!f.flush()) return QStringLiteral("cannot write %1: %2").arg(z.imya, f.errorString());
    return std::nullopt;
}

} // namespace

// Backslashes are turned first, so the tests after that deal with one separator: "a\b/./c" gives
// "a/b/c", and "\x" is refused as absolute. Doubled separators vanish in the split.
std::optional<QString> bezpechneImya(const QString& imya) {
    QString s = imya;
    s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (s.startsWith(QLatin1Char('/'))) return std::nullopt;
    if (s.contains(QLatin1Char(':')) || s.contains(QChar(u'\0'))) return std::nullopt;
    QStringList chastyny;
    for (const QString& c : s.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (c == QStringLiteral(".")) continue;
        // Windows drops trailing dots and blanks, so ". ." or "..." would be read as "..".
        const bool tilkyKrapky = std::all_of(c.cbegin(), c.cend(), [](QChar ch) { return ch == u'.' || ch == u' '; });
        // A ".." is refused even where the path would stay inside, as in "a/../b"; nothing is
        // resolved.
        if (tilkyKrapky) return std::nullopt;
        chastyny.append(c);
    }
    return chastyny.join(QLatin1Char('/'));
}

// For "!?svg/>123456" the part from the first "s" is "svg/>123456"; with "<" in front and the last
// 6 bytes gone, "<svg/>" is left.
std::optional<QByteArray> perepysatyScenu(const QByteArray& dani) {
    const qsizetype s = dani.indexOf('s');
    if (s < 0) return std::nullopt;
    QByteArray scena = '<' + dani.mid(s);
    // The added "<" counts towards the 6 bytes, so "s" and four more bytes are enough and give an
    // empty scene, which is still a result and not none.
    if (scena.size() < 6) return std::nullopt;
    scena.chop(6);
    return scena;
}

// Makes two passes: the first checks the entries and fills zapysy, the second writes them in
// archive order. A failure in the second pass leaves the files written so far in kudy;
// vstanovytyZArkhivu clears them at its next run.
std::optional<QString> rozpakuvatyArkhiv(const QString& arkhiv, const QString& kudy, qint64 maxBajtiv) {
    if (auto p = perevirBudovuZip(arkhiv)) return p;
    int kod = 0;
    // ZIP_CHECKCONS adds libzip's own consistency checks to those of perevirBudovuZip.
    std::unique_ptr<zip_t, ZakrytyArkhiv> za(
        zip_open(QFile::encodeName(arkhiv).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &kod));
    if (!za) {
        // There is no archive handle to ask for the error, so its text is built from the code, and
        // copied before zip_error_fini releases it.
        zip_error_t e;
        zip_error_init_with_code(&e, kod);
        const QString t = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
        return QStringLiteral("not a readable zip archive: ") + t;
    }

    // Everything is checked before the first byte is written, so a hostile archive leaves nothing.
    const zip_int64_t kilkist = zip_get_num_entries(za.get(), 0);
    QList<Zapys> zapysy;
    QHash<QString, bool> imena; // lower-case name -> directory
    QStringList nebezpechni;
    zip_uint64_t usogo = 0;
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(kilkist); ++i) {
        zip_stat_t st;
        // The size must be known: it is counted against the limit here, and chytatyZapys later
        // holds the data to it.
        if (zip_stat_index(za.get(), i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE))
            return QStringLiteral("entry %1 cannot be read").arg(i);
        const QString imya = QString::fromUtf8(st.name);
        if (imya.isEmpty()) continue;
        const auto bezpechne = bezpechneImya(imya);
        if (!bezpechne || tsePosylannya(za.get(), i)) {
            // Unsafe names are collected so that one message can list them together; the other
            // checks return at the first failure.
            nebezpechni.append(imya);
            continue;
        }
        // A name such as "./" means the unpacking directory itself, which is created anyway.
        if (bezpechne->isEmpty()) continue;
        // The raw name is tested because bezpechneImya drops the trailing separator.
        const bool katalog = imya.endsWith(QLatin1Char('/')) || imya.endsWith(QLatin1Char('\\'));
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            return QStringLiteral("entry %1 is encrypted").arg(imya);
        // A directory's data are not read, so its compression method does not matter.
        if (!katalog && (st.valid & ZIP_STAT_COMP_METHOD) && !zip_compression_method_supported(st.comp_method, 0))
            return QStringLiteral("entry %1 uses an unsupported compression method").arg(imya);
        // Names are compared without case: on Windows two such entries are one file.
        const QString klyuch = bezpechne->toLower();
        if (const auto it = imena.constFind(klyuch); it != imena.cend()) {
            // A directory may be listed again and is kept once. "a.txt" with "A.TXT" fails, and so
            // does a file "a" with a directory "a/".
            if (!(*it && katalog)) return QStringLiteral("entry %1 occurs twice").arg(imya);
            continue;
        }
        imena.insert(klyuch, katalog);
        usogo += st.size;
        // The declared sizes are summed, and a total equal to the limit still passes.
        if (usogo > static_cast<zip_uint64_t>(maxBajtiv))
            return QStringLiteral("the archive would unpack to more than %1 bytes").arg(maxBajtiv);
        zapysy.append({i, *bezpechne, katalog, st.size});
    }
    if (!nebezpechni.isEmpty())
        return QStringLiteral("unsafe entries (outside the package or links): ") +
               nebezpechni.join(QStringLiteral(", "));

    const QString koren = QDir(kudy).absolutePath();
    if (!QDir().mkpath(koren)) return QStringLiteral("cannot create ") + koren;
    for (const auto& z : std::as_const(zapysy)) {
        const QString shlyakh = koren + QLatin1Char('/') + z.imya;
        if (z.katalog) {
            if (!QDir().mkpath(shlyakh)) return QStringLiteral("cannot create the directory %1").arg(z.imya);
            continue;
        }
        if (auto p = zapysatyFail(za.get(), z, shlyakh)) return p;
    }
    return std::nullopt;
}

std::optional<QString> vstanovytyZArkhivu(QString igry, QString kod, double versia, qint64 maxBajtiv) {
    const QString arkhiv = igry + QLatin1Char('/') + kod + QStringLiteral(".zip");
    const QString tmp = igry + QStringLiteral("/tmp") + kod;
    const QString paket = igry + QLatin1Char('/') + kod;

    // Leftovers of a failed attempt are cleared, so a package holds exactly its archive's files.
    QDir(tmp).removeRecursively();
    std::optional<QString> pomylka = rozpakuvatyArkhiv(arkhiv, tmp, maxBajtiv);
    // The rename waits until the whole archive is unpacked, so the folder {kod}, which
    // perevirUstanovku takes as proof of installation, does not appear half filled.
    if (!pomylka && !QDir().rename(tmp, paket)) pomylka = QStringLiteral("cannot rename %1 to %2").arg(tmp, paket);
    if (!pomylka) {
        QSaveFile v(paket + QStringLiteral("/versia.txt"));
        if (v.open(QIODevice::WriteOnly)) {
            v.write(tekstDijsnogo(versia).toUtf8());
            v.commit();
        }
        QFile::remove(arkhiv);
        return std::nullopt;
    }
    // Truncate leaves just the latest error in the log. The archive and the tmp folder stay behind
    // on this path.
    QFile log(igry + QLatin1Char('/') + kod + QStringLiteral(".log"));
    if (log.open(QIODevice::WriteOnly | QIODevice::Truncate)) log.write(pomylka->toUtf8() + '\n');
    return pomylka;
}
