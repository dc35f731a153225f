// Unpacker: safe unpacking of archives.
#include "ustanovka/Unpacker.h"

#include "dani/JsonText.h"
#include "ustanovka/ZipDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <algorithm>
#include <functional>
#include <memory>

namespace {

struct ZakrytyArkhiv {
    void operator()(zip_t* za) const { zip_discard(za); }
};
struct ZakrytyFail {
    void operator()(zip_file_t* zf) const { zip_fclose(zf); }
};

bool tsePosylannya(zip_t* za, zip_uint64_t i) {
    zip_uint8_t os = 0;
    zip_uint32_t atrybuty = 0;
    if (zip_file_get_external_attributes(za, i, 0, &os, &atrybuty) != 0) return false;
    return os == ZIP_OPSYS_UNIX && ((atrybuty >> 16) & S_IFMT) == S_IFLNK;
}

struct Zapys {
    zip_uint64_t index;
    QString imya; // safe relative name
    bool katalog;
    zip_uint64_t rozmir;
};

QString pomylkaZip(zip_file_t* zf) {
    return QString::fromUtf8(zip_file_strerror(zf));
}

// The bytes written so far against the archive's cap: declared sizes can lie, and only what is
// really written fills the disk.
struct Lichylnyk {
    quint64 zapysano = 0;
    quint64 mezha = 0;
};

// Reads one entry to its end, checking the amount against the declared size and the archive's
// cap; libzip checks the checksum when the end is reached.
Result<void> chytatyZapys(zip_t* za, const Zapys& z, Lichylnyk& lichylnyk,
                          const std::function<bool(const char*, qint64)>& kudy) {
    std::unique_ptr<zip_file_t, ZakrytyFail> zf(zip_fopen_index(za, z.index, 0));
    if (!zf) return fail(QStringLiteral("cannot open entry %1: %2").arg(z.imya, QString::fromUtf8(zip_strerror(za))));
    static constexpr qint64 kShmatok = 256 * 1024;
    std::unique_ptr<char[]> buf(new char[kShmatok]);
    zip_uint64_t usogo = 0;
    for (bool kinets = false; !kinets;) {
        // The buffer is filled before it is handed on: the inflater gives a few kB at a time,
        // and each hand-over may be a write of its own.
        zip_int64_t n = 0;
        while (n < kShmatok) {
            const zip_int64_t m = zip_fread(zf.get(), buf.get() + n, static_cast<zip_uint64_t>(kShmatok - n));
            if (m < 0) return fail(QStringLiteral("entry %1 is damaged: %2").arg(z.imya, pomylkaZip(zf.get())));
            if (m == 0) {
                kinets = true;
                break;
            }
            n += m;
        }
        if (n == 0) break;
        usogo += static_cast<zip_uint64_t>(n);
        if (usogo > z.rozmir)
            return fail(
                QStringLiteral("entry %1 holds more data than its declared %2 bytes").arg(z.imya).arg(z.rozmir));
        lichylnyk.zapysano += static_cast<quint64>(n);
        if (lichylnyk.zapysano > lichylnyk.mezha)
            return fail(QStringLiteral("the archive would unpack to more than %1 bytes").arg(lichylnyk.mezha));
        if (!kudy(buf.get(), n)) return fail(QStringLiteral("cannot write entry %1").arg(z.imya));
    }
    if (usogo != z.rozmir)
        return fail(
            QStringLiteral("entry %1 holds %2 bytes, not its declared %3").arg(z.imya).arg(usogo).arg(z.rozmir));
    return success();
}

// The folders made so far: an archive names the same folder for many files, and asking the
// file system again for each would cost a look-up and a failing mkdir per entry.
class Katalogy {
public:
    explicit Katalogy(QString koren) : koren_(std::move(koren)) { zrobleni_.insert(koren_); }
    bool zabezpechyty(const QString& katalog) {
        if (zrobleni_.contains(katalog)) return true;
        if (!QDir().mkpath(katalog)) return false;
        for (QString k = katalog; k.size() > koren_.size() && !zrobleni_.contains(k);
             k.truncate(k.lastIndexOf(QLatin1Char('/'))))
            zrobleni_.insert(k);
        return true;
    }

private:
    QString koren_;
    QSet<QString> zrobleni_;
};

// A new file for an entry. A file or link left there is replaced, never written through.
int novyiFail(const QString& shlyakh) {
    const QByteArray imya = QFile::encodeName(shlyakh);
    constexpr int kPrapory = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(imya.constData(), kPrapory, 0644);
    if (fd < 0 && errno == EEXIST && ::unlink(imya.constData()) == 0) fd = ::open(imya.constData(), kPrapory, 0644);
    return fd;
}

bool zapysatyUsi(int fd, const char* b, qint64 n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, b, static_cast<std::size_t>(n));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        b += w;
        n -= w;
    }
    return true;
}

class ZakrytyFd {
public:
    explicit ZakrytyFd(int fd) : fd_(fd) {}
    ~ZakrytyFd() {
        if (fd_ >= 0) ::close(fd_);
    }
    ZakrytyFd(const ZakrytyFd&) = delete;
    ZakrytyFd& operator=(const ZakrytyFd&) = delete;
    int fd() const { return fd_; }
    bool zakryty() { return ::close(std::exchange(fd_, -1)) == 0; }

private:
    int fd_;
};

bool tseScena(const QString& imya) {
    return imya.contains(QStringLiteral("html_file"));
}

Result<void> zapysatyFail(zip_t* za, const Zapys& z, const QString& shlyakh, Lichylnyk& lichylnyk, Katalogy& katalogy) {
    if (!katalogy.zabezpechyty(shlyakh.left(shlyakh.lastIndexOf(QLatin1Char('/')))))
        return fail(QStringLiteral("cannot create the directory of %1").arg(z.imya));
    auto pomylka = [&] {
        return fail(QStringLiteral("cannot write %1: %2").arg(z.imya, QString::fromLocal8Bit(strerror(errno))));
    };
    if (tseScena(z.imya)) {
        // Held whole for the rewrite; its declared size was checked against kMaxScena and the
        // reading stops at the declared size, so this stays bounded.
        QByteArray dani;
        dani.reserve(static_cast<qsizetype>(z.rozmir));
        if (auto r = chytatyZapys(za, z, lichylnyk,
                                  [&](const char* b, qint64 n) {
                                      dani.append(b, n);
                                      return true;
                                  });
            !r)
            return r;
        const auto scena = perepysatyScenu(dani);
        if (!scena) return fail(QStringLiteral("scene entry %1 is not a wrapped scene").arg(z.imya));
        ZakrytyFd f(novyiFail(shlyakh));
        if (f.fd() < 0 || !zapysatyUsi(f.fd(), scena->constData(), scena->size()) || !f.zakryty()) return pomylka();
        return success();
    }
    ZakrytyFd f(novyiFail(shlyakh));
    if (f.fd() < 0) return pomylka();
    if (auto r = chytatyZapys(za, z, lichylnyk, [&](const char* b, qint64 n) { return zapysatyUsi(f.fd(), b, n); }); !r)
        return r;
    if (!f.zakryty()) return pomylka();
    return success();
}

// Windows reads these as devices, whatever the extension: "aux.svg" opens the AUX device.
bool imyaPrystroyu(const QString& komponent) {
    static const QRegularExpression re(QStringLiteral("^(con|prn|aux|nul|com[1-9]|lpt[1-9])(\\..*)?$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(komponent).hasMatch();
}

// Names that are one file on some system: Windows and macOS ignore case, macOS also the
// Unicode form (a composed "é" and "e" with a combining accent).
QString klyuchZitknennya(const QString& imya) {
    return imya.normalized(QString::NormalizationForm_C).toCaseFolded();
}

} // namespace

std::optional<QString> bezpechneImya(const QString& imya) {
    QString s = imya;
    s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (s.startsWith(QLatin1Char('/'))) return std::nullopt;
    if (s.contains(QLatin1Char(':')) || s.contains(QChar(u'\0'))) return std::nullopt;
    QStringList chastyny;
    for (const QString& c : s.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (c == QStringLiteral(".")) continue;
        // Windows drops trailing dots and blanks, so ". ." or "..." would be read as "..", and
        // "a." as "a", another entry's name.
        const bool tilkyKrapky = std::all_of(c.cbegin(), c.cend(), [](QChar ch) { return ch == u'.' || ch == u' '; });
        if (tilkyKrapky || c.endsWith(QLatin1Char('.')) || c.endsWith(QLatin1Char(' '))) return std::nullopt;
        if (imyaPrystroyu(c)) return std::nullopt;
        chastyny.append(c);
    }
    return chastyny.join(QLatin1Char('/'));
}

std::optional<QByteArray> perepysatyScenu(const QByteArray& dani) {
    const qsizetype s = dani.indexOf('s');
    if (s < 0) return std::nullopt;
    QByteArray scena = '<' + dani.mid(s);
    if (scena.size() < 6) return std::nullopt;
    scena.chop(6);
    return scena;
}

Result<void> rozpakuvatyArkhiv(const QString& arkhiv, const QString& kudy, qint64 maxBytes) {
    if (auto budova = perevirBudovuZip(arkhiv); !budova) return budova;
    // Read from memory: the archive's pages come in as they are touched, and every seek and
    // read of an entry is no system call.
    QFile vidkrytyi(arkhiv);
    const qint64 rozmirArkhivu = vidkrytyi.open(QIODevice::ReadOnly) ? vidkrytyi.size() : 0;
    uchar* mapa = rozmirArkhivu > 0 ? vidkrytyi.map(0, rozmirArkhivu) : nullptr;
    std::unique_ptr<zip_t, ZakrytyArkhiv> za;
    zip_error_t e;
    zip_error_init(&e);
    if (mapa) {
        zip_source_t* dzherelo = zip_source_buffer_create(mapa, static_cast<zip_uint64_t>(rozmirArkhivu), 0, &e);
        if (dzherelo) {
            za.reset(zip_open_from_source(dzherelo, ZIP_RDONLY | ZIP_CHECKCONS, &e));
            if (!za) zip_source_free(dzherelo);
        }
    } else {
        int kod = 0;
        za.reset(zip_open(QFile::encodeName(arkhiv).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &kod));
        if (!za) zip_error_set(&e, kod, 0);
    }
    if (!za) {
        const QString t = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
        return fail(QStringLiteral("not a readable zip archive: ") + t);
    }
    zip_error_fini(&e);

    // Everything is checked before the first byte is written, so a hostile archive leaves nothing.
    const zip_int64_t kilkist = zip_get_num_entries(za.get(), 0);
    if (kilkist < 0 || static_cast<quint64>(kilkist) > kMaxZapysiv)
        return fail(QStringLiteral("the archive holds more than %1 entries").arg(kMaxZapysiv));
    const quint64 mezha = static_cast<quint64>(std::max<qint64>(maxBytes, 0));
    QList<Zapys> zapysy;
    QHash<QString, bool> imena; // collision key -> directory
    QStringList nebezpechni;
    quint64 usogo = 0;
    bool yeFail = false;
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(kilkist); ++i) {
        zip_stat_t st;
        if (zip_stat_index(za.get(), i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE))
            return fail(QStringLiteral("entry %1 cannot be read").arg(i));
        const QString imya = QString::fromUtf8(st.name);
        if (imya.isEmpty()) continue;
        const auto bezpechne = bezpechneImya(imya);
        if (!bezpechne || tsePosylannya(za.get(), i)) {
            nebezpechni.append(imya);
            continue;
        }
        if (bezpechne->isEmpty()) continue;
        const bool katalog = imya.endsWith(QLatin1Char('/')) || imya.endsWith(QLatin1Char('\\'));
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            return fail(QStringLiteral("entry %1 is encrypted").arg(imya));
        if (!katalog && (st.valid & ZIP_STAT_COMP_METHOD) && !zip_compression_method_supported(st.comp_method, 0))
            return fail(QStringLiteral("entry %1 uses an unsupported compression method").arg(imya));
        const QString klyuch = klyuchZitknennya(*bezpechne);
        // The installer's mark of a complete package: an archive must not bring its own.
        if (klyuch == QStringLiteral("versia.txt"))
            return fail(QStringLiteral("the archive carries the installer's own file %1").arg(imya));
        if (const auto it = imena.constFind(klyuch); it != imena.cend()) {
            if (!(*it && katalog)) return fail(QStringLiteral("entry %1 occurs twice").arg(imya));
            continue;
        }
        imena.insert(klyuch, katalog);
        if (!katalog && tseScena(*bezpechne) && st.size > static_cast<zip_uint64_t>(kMaxScena))
            return fail(QStringLiteral("scene entry %1 declares %2 bytes, more than the limit of %3")
                            .arg(imya)
                            .arg(st.size)
                            .arg(kMaxScena));
        // Compared before adding: a declared size near 2^64 would wrap the sum back under the cap.
        if (st.size > mezha - usogo)
            return fail(QStringLiteral("the archive would unpack to more than %1 bytes").arg(mezha));
        usogo += st.size;
        yeFail = yeFail || !katalog;
        zapysy.append({i, *bezpechne, katalog, st.size});
    }
    if (!nebezpechni.isEmpty())
        return fail(QStringLiteral("unsafe entries (outside the package, links or names Windows reads otherwise): ") +
                    nebezpechni.join(QStringLiteral(", ")));
    if (!yeFail) return fail(QStringLiteral("the archive holds no files"));

    const QString koren = QDir(kudy).absolutePath();
    if (!QDir().mkpath(koren)) return fail(QStringLiteral("cannot create ") + koren);
    Lichylnyk lichylnyk{0, mezha};
    Katalogy katalogy(koren);
    for (const auto& z : std::as_const(zapysy)) {
        const QString shlyakh = koren + QLatin1Char('/') + z.imya;
        if (z.katalog) {
            if (!katalogy.zabezpechyty(shlyakh))
                return fail(QStringLiteral("cannot create the directory %1").arg(z.imya));
            continue;
        }
        if (auto r = zapysatyFail(za.get(), z, shlyakh, lichylnyk, katalogy); !r) return r;
    }
    return success();
}

namespace {

const QString kVbik = QStringLiteral(".vydalennya-");

// Folders moved aside by deletions whose files could not all be removed then (in use).
void prybratyVidkladene(const QString& igry) {
    const QStringList vidkladeni =
        QDir(igry).entryList({kVbik + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& v : vidkladeni) QDir(igry + QLatin1Char('/') + v).removeRecursively();
}

Result<void> vidklastyIVydalyty(const QString& igry, const QString& paket) {
    const QString vbik = igry + QLatin1Char('/') + kVbik + QFileInfo(paket).fileName() + QLatin1Char('-') +
                         QString::number(QRandomGenerator::global()->generate64(), 36);
    // A rename is all or nothing: either the package is gone from its place or it is untouched.
    if (!QDir().rename(paket, vbik))
        return fail(
            QStringLiteral("cannot move %1 aside (a file in it may be in use); it is left as it was").arg(paket));
    if (!QDir(vbik).removeRecursively())
        return fail(QStringLiteral("the collection is deleted, but some of its files could not be removed yet "
                                   "(in use?); they are in %1 and are removed later")
                        .arg(vbik));
    return success();
}

} // namespace

Result<void> vydalytyPaket(const QString& igry, const QString& kod) {
    prybratyVidkladene(igry);
    const QString paket = igry + QLatin1Char('/') + kod;
    if (!QFileInfo(paket).isDir())
        return fail(QStringLiteral("collection %1 is not installed: %2 does not exist").arg(kod, paket));
    return vidklastyIVydalyty(igry, paket);
}

Result<void> vstanovytyZArkhivu(QString igry, QString kod, double versia, qint64 maxBytes) {
    const QString arkhiv = igry + QLatin1Char('/') + kod + QStringLiteral(".zip");
    const QString tmp = igry + QStringLiteral("/tmp") + kod;
    const QString paket = igry + QLatin1Char('/') + kod;

    prybratyVidkladene(igry);
    // Leftovers of a failed attempt are cleared, so a package holds exactly its archive's files.
    QDir(tmp).removeRecursively();
    Result<void> r = success();
    try {
        r = rozpakuvatyArkhiv(arkhiv, tmp, maxBytes);
    } catch (const std::exception& e) {
        r = fail(QStringLiteral("the unpacking stopped: %1").arg(QString::fromUtf8(e.what())));
    }
    if (r) {
        // Written last, after a complete unpacking: its presence is what makes a folder an
        // installed package.
        QSaveFile v(tmp + QStringLiteral("/versia.txt"));
        if (!v.open(QIODevice::WriteOnly) || v.write(tekstDijsnogo(versia).toUtf8()) < 0 || !v.commit())
            r = fail(QStringLiteral("cannot write the version file: ") + v.errorString());
    }
    // A folder without its version file is what an unpacking cut short left: it is replaced.
    if (r && QFileInfo(paket).isDir()) r = vidklastyIVydalyty(igry, paket);
    if (r && !QDir().rename(tmp, paket)) r = fail(QStringLiteral("cannot rename %1 to %2").arg(tmp, paket));
    if (r) {
        QFile::remove(arkhiv);
        return success();
    }
    QFile log(igry + QLatin1Char('/') + kod + QStringLiteral(".log"));
    if (log.open(QIODevice::WriteOnly | QIODevice::Truncate)) log.write(r.error().toUtf8() + '\n');
    // A refused archive would only be refused again: what was downloaded and unpacked goes,
    // and the log says why.
    QDir(tmp).removeRecursively();
    QFile::remove(arkhiv);
    return r;
}
