// Ustanovka: "installation" (docs/glossary.md).
// Unpacking packages: the reference package, hostile and broken archives, the scene rewrite.
#include "Seredovyshche.h"
#include "SyryiZip.h"
#include "ustanovka/rizne_rozpakovka.h"
#include "ustanovka/rizne_ustanovka.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <sys/stat.h>

using testy::dochekatysya;

namespace {

// AddGlobalTestEnvironment takes ownership of the object, so nothing here deletes it. The variable
// exists so that the registration runs during static initialization, before the tests start.
const auto* seredovyshche = ::testing::AddGlobalTestEnvironment(new testy::Seredovyshche);

const QString kRef = testy::etalon();

// A missing or unreadable file gives an empty array, the same as an empty file, so the tests also
// check file lists or existence.
QByteArray prochytaty(const QString& shlyakh) {
    QFile f(shlyakh);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE returns from the enclosing function on failure, which is why this helper must return
// void. The file is closed when f goes out of scope, so the bytes are on disk when the caller goes
// on. An existing file is overwritten.
void zapysaty(const QString& shlyakh, const QByteArray& dani) {
    QDir().mkpath(QFileInfo(shlyakh).absolutePath());
    QFile f(shlyakh);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dani);
}

// Every file under the directory, relative to it, sorted.
QStringList faily(const QString& koren) {
    QStringList f;
    // Hidden and System keep dot files and other unusual leftovers in the list. Directories
    // themselves are not reported, so an empty one goes unnoticed here.
    QDirIterator it(koren, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) f.append(QDir(koren).relativeFilePath(it.next()));
    f.sort();
    return f;
}

// The wrapper ends in the six bytes of "</div>", the same number that perepysatyScenu is expected
// to cut from the end of a scene.
QByteArray obhornutaScena(const QByteArray& svg) {
    return "<div>" + svg + "</div>";
}

// A small valid package with a directory entry, a wrapped scene under html_file and a plain
// picture under storage/img. The broken cases below also cut it or pad it, and the parameterized
// test installs it after each refusal.
QByteArray dobryiArkhiv() {
    return syryiZip({{"materials/", {}},
                     {"materials/tutorialu.json", R"({"tema_1":{}})", true},
                     {"materials/html_file/z1.svg", obhornutaScena("<svg width=\"10\"/>")},
                     {"materials/storage/img/a.svg", "<svg/>", true}});
}

// Kept in sorted order because faily() sorts its result. versia.txt is not in the archive: the
// installation adds it. The "materials/" entry has no line of its own, since directories are not
// listed.
const QStringList kDobriFaily{"materials/html_file/z1.svg", "materials/storage/img/a.svg", "materials/tutorialu.json",
                              "versia.txt"};

TEST(Ustanovka, TheReferencePackageUnpacksAsItsMaterials) {
    if (!QFile::exists(kRef + QStringLiteral("/9001.zip")))
        GTEST_SKIP() << "no reference package beside the repository";
    QTemporaryDir koren;
    const QString igry = koren.filePath(QStringLiteral("igry"));
    QDir().mkpath(igry);
    // The test works on a copy because a successful installation removes the archive, as checked
    // at the end.
    ASSERT_TRUE(QFile::copy(kRef + QStringLiteral("/9001.zip"), igry + QStringLiteral("/9001.zip")));
    ASSERT_EQ(vstanovytyZArkhivu(igry, QStringLiteral("9001"), 2, 1LL << 30), std::nullopt);

    const QString paket = igry + QStringLiteral("/9001");
    QStringList ochikuvano;
    for (const QString& f : faily(kRef + QStringLiteral("/materials")))
        ochikuvano.append(QStringLiteral("materials/") + f);
    ochikuvano.append(QStringLiteral("versia.txt"));
    ochikuvano.sort();
    // The lists must match exactly, so a surplus file fails the test just as a missing one does.
    // The byte comparison that follows could not notice surplus files.
    EXPECT_EQ(faily(paket), ochikuvano);
    for (const QString& f : faily(kRef + QStringLiteral("/materials")))
        EXPECT_EQ(prochytaty(paket + QStringLiteral("/materials/") + f),
                  prochytaty(kRef + QStringLiteral("/materials/") + f))
            << f.toStdString();
    // The version passed above as the number 2 is stored as text with one decimal.
    EXPECT_EQ(prochytaty(paket + QStringLiteral("/versia.txt")), "2.0");
    EXPECT_FALSE(QFile::exists(igry + QStringLiteral("/9001.zip")));
    EXPECT_FALSE(QFile::exists(igry + QStringLiteral("/tmp9001")));
    EXPECT_FALSE(QFile::exists(igry + QStringLiteral("/9001.log")));
}

// The expected result is "<" followed by everything from the first letter s, less the last 6
// bytes. For "xx\x01<svg/>123456" the tail from the s is "svg/>123456"; with "<" in front and
// "123456" dropped, "<svg/>" remains. Without an s, or with too few bytes, there is no result.
TEST(Ustanovka, SceneRewrite) {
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

// An accepted name comes back with forward slashes and without empty or "." parts. A ".." part is
// refused and not resolved, so even "a/..", which stays inside the root, gives nullopt. "./" is
// accepted as an empty name, which differs from a refusal. Parts made of dots and blanks are
// refused, while "...hidden" passes because it has other characters.
TEST(Ustanovka, EntryNames) {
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
    };
    for (const auto& [imya, ochikuvano] : vypadky) EXPECT_EQ(bezpechneImya(imya), ochikuvano) << imya.toStdString();
}

// One refused archive. nazva also supplies the test name, so it must remain distinct after its
// punctuation is replaced. arkhiv is a function so that the large archives are built when their
// test runs and not during static initialization.
struct Vorozhyi {
    const char* nazva;
    std::function<QByteArray()> arkhiv;
};

QByteArray zSymlinkom() {
    SyryiZapys link{"materials/link", "/etc"};
    // The upper 16 bits of a ZIP entry's external attributes hold the Unix file mode, so this
    // marks the entry as a symbolic link whose content, "/etc", is the target. The second entry
    // then tries to write through that link.
    link.atrybuty = static_cast<quint32>(S_IFLNK | 0777) << 16;
    return syryiZip({link, {"materials/link/passwd", "x"}});
}

QByteArray zPerekryttyam() {
    // Both entries hold the same "abc", so their sizes and checksums agree and cannot be the
    // reason for the refusal.
    SyryiZapys druhyi{"materials/b.txt", "abc"};
    druhyi.yakZapys = 0;
    return syryiZip({{"materials/a.txt", "abc"}, druhyi});
}

QByteArray zamaloZayavleno() {
    SyryiZapys z{"materials/a.bin", QByteArray(5000, 'a'), true};
    z.rozmir = 100;
    return syryiZip({z});
}

const std::vector<Vorozhyi> kVorozhi{
    {"parent",
     [] {
         // A harmless entry comes first, so the refusal has to cover the whole package and not
         // just the bad entry.
         return syryiZip({{"materials/ok.txt", "ok"}, {"../evil.txt", "evil"}});
     }},
    {"nested parent",
     [] {
         // One step down and two up ends one level above the root, although the name starts with
         // an ordinary directory.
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
         // Without a slash after the colon, Windows resolves the name against the current
         // directory of drive C.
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
         // On a file system that ignores case, the second entry would overwrite the first.
         return syryiZip({{"materials/A.txt", "one"}, {"materials/a.txt", "two"}});
     }},
    {"file and directory of one name",
     [] {
         return syryiZip({{"materials/a", "one"}, {"materials/a/b.txt", "two"}});
     }},
    {"overlapping entries", zPerekryttyam},
    {"wrong checksum",
     [] {
         SyryiZapys z{"materials/a.txt", "hello world"};
         z.crc = 12345;
         return syryiZip({{"materials/ok.txt", "ok"}, z});
     }},
    {"declared size smaller than the data", zamaloZayavleno},
    {"declared size larger than the data",
     [] {
         SyryiZapys z{"materials/a.txt", "hello", true};
         // The data is 5 bytes long, but 50 are declared.
         z.rozmir = 50;
         return syryiZip({z});
     }},
    {"truncated", [] { return dobryiArkhiv().left(dobryiArkhiv().size() / 2); }},
    {"encrypted",
     [] {
         SyryiZapys z{"materials/a.txt", "secret"};
         // Bit 0 of a ZIP entry's flags marks it as encrypted.
         z.prapory |= 1;
         return syryiZip({z});
     }},
    {"unknown compression method",
     [] {
         SyryiZapys z{"materials/a.txt", "data"};
         z.metod = 99;
         return syryiZip({z});
     }},
    {"junk before the archive", [] { return QByteArray(100, 'J') + dobryiArkhiv(); }},
    {"junk after the archive", [] { return dobryiArkhiv() + QByteArray(100, 'J'); }},
    {"compression bomb",
     [] {
         // 40 MiB of zeros shrink to a small archive but exceed the test's 16 MiB cap once
         // unpacked.
         return syryiZip({{"materials/bomb.bin", QByteArray(40 * 1024 * 1024, '\0'), true}});
     }},
    {"bomb with a lying size",
     [] {
         SyryiZapys z{"materials/bomb.bin", QByteArray(20 * 1024 * 1024, '\0'), true};
         // The declared 10 bytes would fit under the cap, while the real 20 MiB do not, so the
         // declared size alone cannot decide.
         z.rozmir = 10;
         return syryiZip({z});
     }},
    {"scene without its element",
     [] {
         // The text has no letter s, so the scene rewrite finds no starting point.
         return syryiZip({{"materials/html_file/z.svg", "<div>nothing</div>"}});
     }},
    {"not an archive", [] { return QByteArray("<html><body>Not found</body></html>"); }},
    {"empty file", [] { return QByteArray(); }},
};

class VorozhyiArkhiv : public ::testing::TestWithParam<Vorozhyi> {};

// Each case runs in its own temporary directory. The bad archive must leave the package directory
// absent, the archive in place and the reason in the log; then a good archive with the same code
// must install over whatever remained.
TEST_P(VorozhyiArkhiv, IsRefusedLoggedAndAGoodArchiveInstallsAfterIt) {
    QTemporaryDir koren;
    const QString igry = koren.filePath(QStringLiteral("igry"));
    const QString kod = QStringLiteral("77");
    // This file lies one level above igry and shows whether an entry escaped and overwrote
    // something there.
    zapysaty(koren.filePath(QStringLiteral("svidok.txt")), "untouched");
    zapysaty(igry + QStringLiteral("/77.zip"), GetParam().arkhiv());

    // A cap far above the good packages here, and far below the bombs.
    const auto pomylka = vstanovytyZArkhivu(igry, kod, 1.0, 16LL * 1024 * 1024);
    // The assertion must be fatal, because the error text is dereferenced below.
    ASSERT_NE(pomylka, std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(igry + QStringLiteral("/77")));
    EXPECT_TRUE(QFile::exists(igry + QStringLiteral("/77.zip")));
    EXPECT_EQ(QString::fromUtf8(prochytaty(igry + QStringLiteral("/77.log"))).trimmed(), *pomylka);
    // The whole tree is checked against a list of permitted files, so an escaped file is caught
    // under any name. Leftovers in tmp77 are tolerated after a refusal.
    for (const QString& f : faily(koren.path())) {
        const bool dozvoleno = f == QStringLiteral("svidok.txt") || f == QStringLiteral("igry/77.zip") ||
                               f == QStringLiteral("igry/77.log") || f.startsWith(QStringLiteral("igry/tmp77/"));
        EXPECT_TRUE(dozvoleno) << f.toStdString();
    }
    EXPECT_EQ(prochytaty(koren.filePath(QStringLiteral("svidok.txt"))), "untouched");
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/tovika_abs_evil.txt")));

    // Leftovers or not, the next good archive installs cleanly.
    zapysaty(igry + QStringLiteral("/77.zip"), dobryiArkhiv());
    ASSERT_EQ(vstanovytyZArkhivu(igry, kod, 1.0, 16LL * 1024 * 1024), std::nullopt);
    EXPECT_EQ(faily(igry + QStringLiteral("/77")), kDobriFaily);
    EXPECT_EQ(prochytaty(igry + QStringLiteral("/77/materials/html_file/z1.svg")), "<svg width=\"10\"/>");
    EXPECT_FALSE(QFileInfo::exists(igry + QStringLiteral("/tmp77")));
    EXPECT_FALSE(QFileInfo::exists(igry + QStringLiteral("/77.zip")));
}

INSTANTIATE_TEST_SUITE_P(Arkhivy, VorozhyiArkhiv, ::testing::ValuesIn(kVorozhi),
                         [](const ::testing::TestParamInfo<Vorozhyi>& info) {
                             // googletest accepts only letters, digits and underscores here, so
                             // "symbolic link" becomes "symbolic_link".
                             std::string n;
                             for (const char c : std::string(info.param.nazva))
                                 n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return n;
                         });

TEST(Ustanovka, InstalledCheckDeletionAndAnInstalledCollectionLeftAlone) {
    const QString igry = katalogIgor();
    QDir(igry).removeRecursively();
    EXPECT_FALSE(dochekatysya(perevirUstanovku(QStringLiteral("55"))));
    // versia.txt alone is enough for the collection to count as installed.
    zapysaty(igry + QStringLiteral("/55/versia.txt"), "3.0");
    EXPECT_TRUE(dochekatysya(perevirUstanovku(QStringLiteral("55"))));
    // Installed already: nothing is fetched (the address leads nowhere) and nothing changes.
    EXPECT_TRUE(dochekatysya(rozpakovkaIgor(QStringLiteral("55"), QStringLiteral("http://127.0.0.1:1/"), 4.0)));
    // Version 4.0 was requested, yet the stored 3.0 stays.
    EXPECT_EQ(prochytaty(igry + QStringLiteral("/55/versia.txt")), "3.0");
    // Deletion yields false both here and on the repeated call, when nothing is left, so the check
    // in between is what proves the removal.
    EXPECT_FALSE(dochekatysya(vydalytyGru(QStringLiteral("55"))));
    EXPECT_FALSE(dochekatysya(perevirUstanovku(QStringLiteral("55"))));
    EXPECT_FALSE(dochekatysya(vydalytyGru(QStringLiteral("55"))));
}

} // namespace
