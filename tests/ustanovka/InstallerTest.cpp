// Unpacking packages: the reference package, hostile and broken archives, the scene rewrite.
#include "DataTestEnvironment.h"
#include "RawZip.h"
#include "FaultyServer.h"
#include "ustanovka/Unpacker.h"
#include "ustanovka/Installer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QUrl>
#include <sys/stat.h>
#include <unistd.h>

using testy::dochekatysya;

namespace {

// Registers the environment while static objects are initialised, before any test runs. Googletest
// owns the object from then on, so nothing here may delete it; the variable exists to make the
// call.
const auto* seredovyshche = ::testing::AddGlobalTestEnvironment(new testy::DataTestEnvironment);

const QString kRef = testy::etalon();

// A file that cannot be opened reads as empty, just like an empty file; compare file lists first
// where the difference matters.
QByteArray prochytaty(const QString& shlyakh) {
    QFile f(shlyakh);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void zapysaty(const QString& shlyakh, const QByteArray& dani) {
    QDir().mkpath(QFileInfo(shlyakh).absolutePath());
    QFile f(shlyakh);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dani);
}

// Every file under the directory, relative to it, sorted.
QStringList faily(const QString& koren) {
    QStringList f;
    // QDir::System and QDir::Hidden bring in broken links and dot files as well, so stray
    // leftovers cannot slip past a comparison of lists.
    QDirIterator it(koren, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) f.append(QDir(koren).relativeFilePath(it.next()));
    f.sort();
    return f;
}

// A directory that does not exist counts as 0 bytes, so a limit on its size also holds once it has
// been removed.
qint64 bajtivUsogo(const QString& koren) {
    qint64 n = 0;
    QDirIterator it(koren, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) n += QFileInfo(it.next()).size();
    return n;
}

QByteArray obhornutaScena(const QByteArray& svg) {
    return "<div>" + svg + "</div>";
}

QByteArray dobryiArkhiv() {
    return syryiZip({{"materials/", {}},
                     {"materials/tutorialu.json", R"({"tema_1":{}})", true},
                     {"materials/html_file/z1.svg", obhornutaScena("<svg width=\"10\"/>")},
                     {"materials/storage/img/a.svg", "<svg/>", true}});
}

// In the sorted order that faily() gives. versia.txt is not in the archive: the installer writes
// it. The bare folder entry "materials/" adds no file.
const QStringList kDobriFaily{"materials/html_file/z1.svg", "materials/storage/img/a.svg", "materials/tutorialu.json",
                              "versia.txt"};

TEST(Installer, TheReferencePackageUnpacksAsItsMaterials) {
    if (!QFile::exists(kRef + QStringLiteral("/9001.zip")))
        GTEST_SKIP() << "no reference package beside the repository";
    QTemporaryDir koren;
    const QString igry = koren.filePath(QStringLiteral("igry"));
    QDir().mkpath(igry);
    // A copy, because a successful install deletes the archive it unpacked.
    ASSERT_TRUE(QFile::copy(kRef + QStringLiteral("/9001.zip"), igry + QStringLiteral("/9001.zip")));
    ASSERT_TRUE(vstanovytyZArkhivu(igry, QStringLiteral("9001"), 2, 1LL << 30).ok());

    const QString paket = igry + QStringLiteral("/9001");
    QStringList ochikuvano;
    for (const QString& f : faily(kRef + QStringLiteral("/materials")))
        ochikuvano.append(QStringLiteral("materials/") + f);
    // The one file the install adds to the materials; version 2 is written as "2.0".
    ochikuvano.append(QStringLiteral("versia.txt"));
    ochikuvano.sort();
    EXPECT_EQ(faily(paket), ochikuvano);
    for (const QString& f : faily(kRef + QStringLiteral("/materials")))
        EXPECT_EQ(prochytaty(paket + QStringLiteral("/materials/") + f),
                  prochytaty(kRef + QStringLiteral("/materials/") + f))
            << f.toStdString();
    EXPECT_EQ(prochytaty(paket + QStringLiteral("/versia.txt")), "2.0");
    EXPECT_FALSE(QFile::exists(igry + QStringLiteral("/9001.zip")));
    EXPECT_FALSE(QFile::exists(igry + QStringLiteral("/tmp9001")));
    EXPECT_FALSE(QFile::exists(igry + QStringLiteral("/9001.log")));
}

TEST(Installer, SceneRewrite) {
    // The rewrite starts at the first letter s, with "<" in front, and cuts the last 6 bytes
    // whatever they are: "123456" goes just as "</div>" does. Without an s, or with fewer than 6
    // bytes to cut, there is no result.
    const std::vector<std::pair<QByteArray, std::optional<QByteArray>>> vypadky{
        {"<div><svg a=\"1\"/></div>", "<svg a=\"1\"/>"},
        {"xx\x01<svg/>123456", "<svg/>"},
        {"<svg/></div>", "<svg/>"},
        {"no letter here", std::nullopt},
        {"<div>s12", std::nullopt}, // "<s12" is shorter than the 6 bytes to drop
        {"", std::nullopt},
    };
    for (const auto& [dani, ochikuvano] : vypadky) EXPECT_EQ(perepysatyScenu(dani), ochikuvano) << dani.constData();
}

TEST(Installer, EntryNames) {
    // A result is the cleaned name relative to the package; std::nullopt refuses the entry. A lone
    // "." is dropped, but a ".." step refuses, even in "a/..", which would stay inside the folder.
    // The rules of Windows count here too: backslashes separate, and a colon, a part ending in a
    // dot or blank, or a device name is refused. A device name is matched without regard to case
    // up to the first dot, so "nul.txt" is refused, while "console" and "com10" are ordinary
    // names.
    const std::vector<std::pair<QString, std::optional<QString>>> vypadky{
        {"materials/a.svg", "materials/a.svg"},
        {"materials\\html_file\\a.svg", "materials/html_file/a.svg"},
        {"./a//b/./c", "a/b/c"},
        {"materials/", "materials"},
        {"./", ""},
        {"...hidden/x", "...hidden/x"},
        {"../x", std::nullopt},
        {"a/../../x", std::nullopt},
        {"a/..", std::nullopt},
        {"/etc/x", std::nullopt},
        {"\\\\server\\share\\x", std::nullopt},
        {"C:/x", std::nullopt},
        {"c:x", std::nullopt},
        {"a/b:stream", std::nullopt},
        {"a/.. /x", std::nullopt},
        {"a/.../x", std::nullopt},
        {"materials/a.", std::nullopt},
        {"materials/a /b", std::nullopt},
        {"materials/CON", std::nullopt},
        {"nul.txt", std::nullopt},
        {"materials/Com1.svg/x", std::nullopt},
        {"materials/lpt9", std::nullopt},
        {"materials/console.svg", "materials/console.svg"},
        {"materials/com10.svg", "materials/com10.svg"},
        {"materials/a.b", "materials/a.b"},
    };
    for (const auto& [imya, ochikuvano] : vypadky) EXPECT_EQ(bezpechneImya(imya), ochikuvano) << imya.toStdString();
}

struct Vorozhyi {
    const char* nazva;
    // A function and not the bytes, so the list holds no archives: the one with a million entries
    // and the 40 MiB one are built when their own test runs.
    std::function<QByteArray()> arkhiv;
};

QByteArray zSymlinkom() {
    RawEntry link{"materials/link", "/etc"};
    // The upper 16 bits of a ZIP entry's external attributes carry the Unix mode, here that of a
    // link. The next entry goes through that link, so following it would write into /etc.
    link.atrybuty = static_cast<quint32>(S_IFLNK | 0777) << 16;
    return syryiZip({link, {"materials/link/passwd", "x"}});
}

QByteArray zPerekryttyam() {
    RawEntry druhyi{"materials/b.txt", "abc"};
    // Makes the second entry share the place of the first, so the two overlap. Both hold "abc", so
    // size and checksum agree and the overlap is left as the reason to refuse.
    druhyi.yakZapys = 0;
    return syryiZip({{"materials/a.txt", "abc"}, druhyi});
}

QByteArray zamaloZayavleno() {
    RawEntry z{"materials/a.bin", QByteArray(5000, 'a'), true};
    // 5000 bytes come out where 100 are declared; the actual output has to be checked against the
    // declaration.
    z.rozmir = 100;
    return syryiZip({z});
}

const std::vector<Vorozhyi> kVorozhi{
    {"parent",
     [] {
         return syryiZip({{"materials/ok.txt", "ok"}, {"../evil.txt", "evil"}});
     }},
    {"nested parent",
     [] {
         return syryiZip({{"materials/../../evil.txt", "evil"}});
     }},
    {"absolute",
     [] {
         return syryiZip({{"/tmp/tovika_abs_evil.txt", "evil"}});
     }},
    {"drive letter",
     [] {
         return syryiZip({{"C:/evil.txt", "evil"}});
     }},
    {"drive relative",
     [] {
         return syryiZip({{"C:evil.txt", "evil"}});
     }},
    {"backslash parent",
     [] {
         return syryiZip({{"..\\evil.txt", "evil"}});
     }},
    {"backslash nested parent",
     [] {
         return syryiZip({{"materials\\..\\..\\evil.txt", "evil"}});
     }},
    {"backslash absolute",
     [] {
         return syryiZip({{"\\tmp\\tovika_abs_evil.txt", "evil"}});
     }},
    {"backslash drive",
     [] {
         return syryiZip({{"C:\\evil.txt", "evil"}});
     }},
    {"dots and blanks read as parent on Windows",
     [] {
         return syryiZip({{".. /evil.txt", "evil"}});
     }},
    {"symbolic link", zSymlinkom},
    {"duplicate names",
     [] {
         return syryiZip({{"materials/a.txt", "one"}, {"materials/a.txt", "two"}});
     }},
    {"names equal but for case",
     [] {
         // Two files on a file system that tells case apart, one on a file system that does not.
         return syryiZip({{"materials/A.txt", "one"}, {"materials/a.txt", "two"}});
     }},
    {"file and directory of one name",
     [] {
         return syryiZip({{"materials/a", "one"}, {"materials/a/b.txt", "two"}});
     }},
    {"overlapping entries", zPerekryttyam},
    {"wrong checksum",
     [] {
         // The entry before it is sound, so the failure may come when something has already been
         // unpacked, and that has to go as well.
         RawEntry z{"materials/a.txt", "hello world"};
         z.crc = 12345;
         return syryiZip({{"materials/ok.txt", "ok"}, z});
     }},
    {"declared size smaller than the data", zamaloZayavleno},
    {"declared size larger than the data",
     [] {
         RawEntry z{"materials/a.txt", "hello", true};
         z.rozmir = 50;
         return syryiZip({z});
     }},
    {"truncated", [] { return dobryiArkhiv().left(dobryiArkhiv().size() / 2); }},
    {"encrypted",
     [] {
         RawEntry z{"materials/a.txt", "secret"};
         // Bit 0 of a ZIP entry's flags marks it as encrypted.
         z.prapory |= 1;
         return syryiZip({z});
     }},
    {"unknown compression method",
     [] {
         RawEntry z{"materials/a.txt", "data"};
         z.metod = 99;
         return syryiZip({z});
     }},
    {"junk before the archive", [] { return QByteArray(100, 'J') + dobryiArkhiv(); }},
    {"junk after the archive", [] { return dobryiArkhiv() + QByteArray(100, 'J'); }},
    {"compression bomb",
     [] {
         // 40 MiB of zeros pack into a small archive and exceed the 16 MiB cap the test passes.
         return syryiZip({{"materials/bomb.bin", QByteArray(40 * 1024 * 1024, '\0'), true}});
     }},
    {"bomb with a lying size",
     [] {
         RawEntry z{"materials/bomb.bin", QByteArray(20 * 1024 * 1024, '\0'), true};
         // The declared 10 bytes fit under the cap, so a check of declared sizes alone passes this
         // entry; the bytes that really come out have to be counted.
         z.rozmir = 10;
         return syryiZip({z});
     }},
    {"scene without its element",
     [] {
         // "<div>nothing</div>" has no letter s, so the scene rewrite gives std::nullopt and the
         // whole package is refused.
         return syryiZip({{"materials/html_file/z.svg", "<div>nothing</div>"}});
     }},
    {"not an archive", [] { return QByteArray("<html><body>Not found</body></html>"); }},
    {"empty file", [] { return QByteArray(); }},
    {"empty archive", [] { return syryiZip({}); }},
    {"the installer's version file",
     [] {
         // versia.txt marks a collection as installed, so a package may not bring its own,
         // whatever the case of the letters.
         return syryiZip({{"materials/a.txt", "a"}, {"Versia.txt", "99.0"}});
     }},
    {"a million empty entries",
     [] {
         QList<RawEntry> zapysy;
         zapysy.reserve(1000000);
         // Empty entries add nothing to the unpacked size, so the byte cap cannot stop them;
         // something else has to refuse the archive. Base 36 keeps the names short and distinct.
         for (int i = 0; i < 1000000; ++i) zapysy.append({"m/" + QByteArray::number(i, 36), {}});
         return syryiZip(zapysy);
     }},
    {"a name Windows reads without its trailing dot",
     [] {
         return syryiZip({{"materials/a.", "one"}, {"materials/b.txt", "two"}});
     }},
    {"a device name of Windows",
     [] {
         return syryiZip({{"materials/ok.txt", "ok"}, {"materials/Aux.svg", "<svg/>"}});
     }},
    {"two Unicode forms of one name",
     [] {
         // Both names show as é: one is a single code point, the other an e with a combining
         // accent. The bytes differ, but a file system that normalises names takes them for one
         // file.
         return syryiZip({{"materials/\xC3\xA9.txt", "composed"}, {"materials/e\xCC\x81.txt", "decomposed"}});
     }},
    {"a file after a folder of the same name",
     [] {
         return syryiZip({{"materials/a/", {}}, {"materials/a", "file"}});
     }},
};

class VorozhyiArkhiv : public ::testing::TestWithParam<Vorozhyi> {};

TEST_P(VorozhyiArkhiv, IsRefusedLoggedAndAGoodArchiveInstallsAfterIt) {
    QTemporaryDir koren;
    const QString igry = koren.filePath(QStringLiteral("igry"));
    const QString kod = QStringLiteral("77");
    // Stands beside the install folder, so a file that climbs out of it can be noticed, and so can
    // a change to what was there.
    zapysaty(koren.filePath(QStringLiteral("svidok.txt")), "untouched");
    zapysaty(igry + QStringLiteral("/77.zip"), GetParam().arkhiv());

    // A cap far above the good packages here, and far below the bombs.
    const auto pomylka = vstanovytyZArkhivu(igry, kod, 1.0, 16LL * 1024 * 1024);
    ASSERT_FALSE(pomylka.ok());
    EXPECT_FALSE(QFileInfo::exists(igry + QStringLiteral("/77")));
    EXPECT_EQ(QString::fromUtf8(prochytaty(igry + QStringLiteral("/77.log"))).trimmed(), pomylka.error());
    // Only the log stays: the refused archive and anything unpacked from it are gone.
    for (const QString& f : faily(koren.path())) {
        const bool dozvoleno = f == QStringLiteral("svidok.txt") || f == QStringLiteral("igry/77.log");
        EXPECT_TRUE(dozvoleno) << f.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(igry + QStringLiteral("/tmp77")));
    EXPECT_EQ(prochytaty(koren.filePath(QStringLiteral("svidok.txt"))), "untouched");
    // The absolute entries aim outside koren, where the walk above does not look.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/tovika_abs_evil.txt")));

    // Leftovers or not, the next good archive installs cleanly.
    zapysaty(igry + QStringLiteral("/77.zip"), dobryiArkhiv());
    ASSERT_TRUE(vstanovytyZArkhivu(igry, kod, 1.0, 16LL * 1024 * 1024).ok());
    EXPECT_EQ(faily(igry + QStringLiteral("/77")), kDobriFaily);
    EXPECT_EQ(prochytaty(igry + QStringLiteral("/77/materials/html_file/z1.svg")), "<svg width=\"10\"/>");
    EXPECT_FALSE(QFileInfo::exists(igry + QStringLiteral("/tmp77")));
    EXPECT_FALSE(QFileInfo::exists(igry + QStringLiteral("/77.zip")));
}

INSTANTIATE_TEST_SUITE_P(Arkhivy, VorozhyiArkhiv, ::testing::ValuesIn(kVorozhi),
                         [](const ::testing::TestParamInfo<Vorozhyi>& info) {
                             // Googletest accepts letters, digits and underscores in a parameter
                             // name, so "drive letter" becomes "drive_letter". The cast matters
                             // because isalnum() is undefined for a negative char.
                             std::string n;
                             for (const char c : std::string(info.param.nazva))
                                 n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return n;
                         });

TEST(Installer, ASceneEntryBombIsRefusedBeforeItIsRead) {
    QTemporaryDir koren;
    const QString igry = koren.filePath(QStringLiteral("igry"));
    // A well-formed wrapped scene, only far larger than any real one (they are a few kB).
    const QByteArray scena = "<div><svg>" + QByteArray(65 * 1024 * 1024, ' ') + "</svg></div>";
    zapysaty(igry + QStringLiteral("/77.zip"), syryiZip({{"materials/html_file/z1.svg", scena, true}}));
    // The total cap of 4 GiB lies far above the 65 MiB scene, so the refusal has to come from a
    // separate limit on scenes. The LL keeps the product, 2^32, from overflowing an int.
    const auto pomylka = vstanovytyZArkhivu(igry, QStringLiteral("77"), 1.0, 4LL * 1024 * 1024 * 1024);
    ASSERT_FALSE(pomylka.ok());
    EXPECT_TRUE(pomylka.error().contains(QStringLiteral("z1.svg"))) << pomylka.error().toStdString();
    EXPECT_EQ(QString::fromUtf8(prochytaty(igry + QStringLiteral("/77.log"))).trimmed(), pomylka.error());
    EXPECT_FALSE(QFileInfo::exists(igry + QStringLiteral("/77")));
}

TEST(Installer, ADeclaredSizeThatWrapsTheTotalIsRefusedBeforeAByteIsWritten) {
    QTemporaryDir koren;
    const QString igry = koren.filePath(QStringLiteral("igry"));
    constexpr qint64 kMezha = 16LL * 1024 * 1024;
    RawEntry bomba{"materials/bomb.bin", QByteArray(40 * 1024 * 1024, '\0'), true};
    bomba.rozmir64 = ~quint64(0); // added to the 3 bytes before it, the sum wraps to 2
    zapysaty(igry + QStringLiteral("/77.zip"), syryiZip({{"materials/a.txt", "abc"}, bomba}));
    const auto pomylka = vstanovytyZArkhivu(igry, QStringLiteral("77"), 1.0, kMezha);
    ASSERT_FALSE(pomylka.ok());
    // The cap in the message shows that the size limit refused the archive, and not some later
    // failure.
    EXPECT_TRUE(pomylka.error().contains(QString::number(kMezha))) << pomylka.error().toStdString();
    EXPECT_EQ(QString::fromUtf8(prochytaty(igry + QStringLiteral("/77.log"))).trimmed(), pomylka.error());
    EXPECT_LE(bajtivUsogo(igry + QStringLiteral("/tmp77")), kMezha);
    EXPECT_FALSE(QFileInfo::exists(igry + QStringLiteral("/77")));
}

class Paket : public ::testing::Test {
protected:
    void SetUp() override {
        testy::cleanStart();
        server.paketyKatalog = dir.path();
        zapysaty(dir.filePath(QStringLiteral("77.zip")), dobryiArkhiv());
        ASSERT_TRUE(server.zapustyty());
    }
    QString path() const { return server.adresa() + QStringLiteral("/paket/"); }
    // Counts package requests alone, so other traffic to the server does not disturb the expected
    // number.
    qsizetype zavantazhen() const {
        return std::count_if(server.zapyty.cbegin(), server.zapyty.cend(),
                             [](const Zapyt& z) { return z.shlyakh.startsWith(QStringLiteral("/paket/")); });
    }
    // Declared before the server, so it is destroyed after it: the folder being served outlives
    // the server.
    QTemporaryDir dir;
    FaultyServer server;
};

TEST_F(Paket, TwoInstallsOfOneCollectionAtOnceMakeOneDownloadAndACompletePackage) {
    const QString igry = katalogIgor();
    for (int raund = 0; raund < 5; ++raund) {
        SCOPED_TRACE(raund);
        // Each round needs a clean folder and an empty request list; with the collection still
        // installed the next round would download nothing, and zavantazhen() would not be 1.
        QDir(igry).removeRecursively();
        server.zapyty.clear();
        // A double tap: the second starts while the first is still downloading.
        auto pershe = rozpakovkaIgor(QStringLiteral("77"), path(), 1.0);
        // Both are started before either is waited for. One request in total means that the second
        // call shares the work of the first or finds it done.
        auto druhe = rozpakovkaIgor(QStringLiteral("77"), path(), 1.0);
        EXPECT_TRUE(dochekatysya(std::move(pershe)).ok());
        EXPECT_TRUE(dochekatysya(std::move(druhe)).ok());
        EXPECT_EQ(zavantazhen(), 1);
        EXPECT_EQ(faily(igry + QStringLiteral("/77")), kDobriFaily);
        EXPECT_TRUE(dochekatysya(perevirUstanovku(QStringLiteral("77"))));
        EXPECT_FALSE(QFileInfo::exists(igry + QStringLiteral("/tmp77")));
    }
}

TEST_F(Paket, AFolderWithoutItsVersionFileIsNotInstalledAndIsRepaired) {
    const QString igry = katalogIgor();
    // What an unpacking cut short leaves: the folder, part of the files, no version file.
    zapysaty(igry + QStringLiteral("/77/materials/tutorialu.json"), "{");
    // Not in the archive, so the list check below fails if the new files are merely unpacked over
    // the old folder.
    zapysaty(igry + QStringLiteral("/77/materials/zayvyi.txt"), "left over");
    EXPECT_FALSE(dochekatysya(perevirUstanovku(QStringLiteral("77"))));
    EXPECT_TRUE(dochekatysya(rozpakovkaIgor(QStringLiteral("77"), path(), 2.0)).ok());
    EXPECT_EQ(zavantazhen(), 1);
    EXPECT_EQ(faily(igry + QStringLiteral("/77")), kDobriFaily);
    EXPECT_EQ(prochytaty(igry + QStringLiteral("/77/versia.txt")), "2.0");
    EXPECT_TRUE(dochekatysya(perevirUstanovku(QStringLiteral("77"))));
}

// The screen tells the pupil which of the two went wrong: the connection (try again) or the
// collection itself (an archive the installer refuses, removed with what came of it).
TEST_F(Paket, ARefusedArchiveIsRemovedAndToldApartFromAFailedDownload) {
    const QString igry = katalogIgor();
    // The first entry climbs out of the folder, which makes this a refusal by the installer after
    // a download that worked.
    zapysaty(dir.filePath(QStringLiteral("78.zip")), syryiZip({{"../vtecha.txt", "out"}, {"materials/a.txt", "a"}}));
    const auto vidmova = dochekatysya(rozpakovkaIgor(QStringLiteral("78"), path(), 1.0));
    ASSERT_FALSE(vidmova.ok());
    EXPECT_FALSE(pomylkaZavantazhennya(vidmova.error())) << vidmova.error().toStdString();
    EXPECT_FALSE(QFileInfo::exists(igry + QStringLiteral("/78.zip")));
    EXPECT_FALSE(QFileInfo::exists(igry + QStringLiteral("/tmp78")));
    EXPECT_TRUE(QFileInfo::exists(igry + QStringLiteral("/78.log")));
    EXPECT_FALSE(dochekatysya(perevirUstanovku(QStringLiteral("78"))));

    // Nothing is expected to listen on port 1 of this machine, so the connection fails with no
    // server involved.
    const auto nemaMerezhi =
        dochekatysya(rozpakovkaIgor(QStringLiteral("79"), QStringLiteral("http://127.0.0.1:1/paket/"), 1.0));
    ASSERT_FALSE(nemaMerezhi.ok());
    EXPECT_TRUE(pomylkaZavantazhennya(nemaMerezhi.error())) << nemaMerezhi.error().toStdString();
}

// Makes a file impossible to delete: immutable for root, in a read-only folder for others.
class Nezminnyi {
public:
    explicit Nezminnyi(const QString& fail) : fail_(fail) {
        // Root ignores permission bits, so it needs the immutable flag. For other users, deleting
        // a file takes write permission on its folder, not on the file, so the folder is made
        // read-only. If the step taken fails, ok() is false and the test is skipped.
        if (::geteuid() == 0) {
            ok_ = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), fail_}) == 0;
            korin_ = true;
        } else {
            ok_ =
                QFile::setPermissions(QFileInfo(fail_).absolutePath(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
    }
    // Undoes it wherever the file has been moved to under `koren`.
    void znyaty(const QString& koren) const {
        QDirIterator it(koren, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            if (korin_ && QFileInfo(f).fileName() == QFileInfo(fail_).fileName())
                QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), f});
            if (!korin_ && QFileInfo(f).isDir())
                QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
    }
    bool ok() const { return ok_; }

private:
    QString fail_;
    bool ok_ = false;
    bool korin_ = false;
};

TEST_F(Paket, ADeletionThatFailsIsReportedAndTheCollectionIsNotTakenAsInstalled) {
    const QString igry = katalogIgor();
    ASSERT_TRUE(dochekatysya(rozpakovkaIgor(QStringLiteral("77"), path(), 1.0)).ok());
    ASSERT_TRUE(dochekatysya(perevirUstanovku(QStringLiteral("77"))));
    const Nezminnyi zamok(igry + QStringLiteral("/77/materials/storage/img/a.svg"));
    if (!zamok.ok()) GTEST_SKIP() << "cannot make a file undeletable here";

    const auto vydaleno = dochekatysya(vydalytyGru(QStringLiteral("77")));
    // Has to come before the next installation and the final clean-up, which could not delete the
    // locked file either.
    zamok.znyaty(igry);
    EXPECT_FALSE(vydaleno.ok());
    // Reported as failed, yet no longer installed: a half-deleted collection must not be opened as
    // a whole one.
    EXPECT_FALSE(dochekatysya(perevirUstanovku(QStringLiteral("77"))));
    // The leftovers do not stand in the way of the next installation.
    EXPECT_TRUE(dochekatysya(rozpakovkaIgor(QStringLiteral("77"), path(), 1.0)).ok());
    EXPECT_EQ(faily(igry + QStringLiteral("/77")), kDobriFaily);
}

TEST(Installer, InstalledCheckDeletionAndAnInstalledCollectionLeftAlone) {
    const QString igry = katalogIgor();
    QDir(igry).removeRecursively();
    EXPECT_FALSE(dochekatysya(perevirUstanovku(QStringLiteral("55"))));
    // The version file alone makes the collection count as installed; no materials are looked for.
    zapysaty(igry + QStringLiteral("/55/versia.txt"), "3.0");
    EXPECT_TRUE(dochekatysya(perevirUstanovku(QStringLiteral("55"))));
    // Installed already: nothing is fetched (the address leads nowhere) and nothing changes.
    EXPECT_TRUE(dochekatysya(rozpakovkaIgor(QStringLiteral("55"), QStringLiteral("http://127.0.0.1:1/"), 4.0)).ok());
    // Version 4.0 was asked for, yet 3.0 stays: this call does not update an installed collection.
    EXPECT_EQ(prochytaty(igry + QStringLiteral("/55/versia.txt")), "3.0");
    EXPECT_TRUE(dochekatysya(vydalytyGru(QStringLiteral("55"))).ok());
    EXPECT_FALSE(dochekatysya(perevirUstanovku(QStringLiteral("55"))));
    EXPECT_FALSE(QFileInfo::exists(igry + QStringLiteral("/55")));
    // Nothing to delete is an error, as the file system would say.
    const auto znovu = dochekatysya(vydalytyGru(QStringLiteral("55")));
    ASSERT_FALSE(znovu.ok());
    EXPECT_FALSE(znovu.error().isEmpty());
}

} // namespace
