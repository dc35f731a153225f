// Packages a careless or hostile author could write, each built here from the small base
// package and run the way the pupil's app runs it: installed, loaded, every scene prepared as
// the game screen prepares it, its sounds chosen as the sound player chooses them, its
// templates picked and its pictures hit-tested; then checked by tovika-check. Nothing may
// crash, hang, grow without bound or reach outside the package, and the checker must say so
// first.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <functional>
#include <nlohmann/json.hpp>
#include <sys/resource.h>

#include "Checker.h"
#include "RawZip.h"
#include "TinyPackage.h"
#include "gra/FailyPaketa.h"
#include "gra/Scena.h"
#include "gra/GameContent.h"
#include "ui/ekrany/shablony/ekran_animacii/AnimationScene.h"
#include "ustanovka/Unpacker.h"
#include "zvuk/Progravach.h"
#include "../../common/Chekaty.h"

using nlohmann::ordered_json;

namespace {

// From the materials folder, four levels up is the test's root, both where the installer puts
// the package ({root}/cache/igry/77/materials) and where the checker unpacks it
// ({root}/t/u/<its folder>/materials); the secrets lie beside them.
const QString kNagoru = QStringLiteral("/../../../..");
const QString kSekret = kNagoru + QStringLiteral("/secret");
// A sound's name is joined after "/storage/audio/": two more levels.
const QString kSekretnyiZvuk = QStringLiteral("../../../../../../secret/s");

// Four header bytes and 413 zeros make 417 bytes, the whole length of one unpadded frame at this
// rate: 144 * 128000 / 44100, rounded down.
const QByteArray kMp3Kadr = QByteArray::fromHex("fffb9064") + QByteArray(413, '\0');

// A file that can't be opened reads as empty, just like an empty one, so a wrong path shows up
// later: as a JSON parse error in zmist(), or as an edit that finds nothing to replace.
QByteArray prochytaty(const QString& shlyakh) {
    QFile f(shlyakh);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE returns only from this function, which is why it must return void; the caller runs
// on after a failed write. The file is closed, and so flushed, when f goes out of scope, so
// callers may read or copy it at once.
void zapysaty(const QString& shlyakh, const QByteArray& bajty) {
    QDir().mkpath(QFileInfo(shlyakh).path());
    QFile f(shlyakh);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << shlyakh.toStdString();
    f.write(bajty);
}

// ordered_json keeps the members in the order of the file, so a package passed through zmist() and
// zapysatyZmist() differs only in what the row changed and in its spacing.
ordered_json zmist(const TinyPackage& p) {
    return ordered_json::parse(prochytaty(p.materials() + QStringLiteral("/tutorialu.json")).toStdString());
}
void zapysatyZmist(TinyPackage& p, const ordered_json& z) {
    p.write(QStringLiteral("tutorialu.json"), QByteArray::fromStdString(z.dump()));
}
// Looks in the first topic only and returns a reference into z. Growing that topic's task array
// may move the tasks, so a reference taken before a push_back must be taken again afterwards.
ordered_json& zada4a(ordered_json& z, long long id) {
    for (auto& t : z["topics"][0]["tasks"])
        if (t["id"].get<long long>() == id) return t;
    // An unknown id stops the test here; otherwise the row would go on with an unbroken package
    // and fail somewhere less telling.
    throw std::runtime_error("no such task");
}

// Linux gives ru_maxrss in kilobytes, hence the division. It is the peak of the whole process and
// never falls, so a difference of two readings shows only growth past the highest point reached
// before, by earlier rows too.
long long pikRssMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

// What the app did with the package.
struct Ishod {
    // Has to be set before the first call of zvuk(), which resolves every name against it and
    // judges by it what lies outside.
    QString materialy;
    // Empty when the archive installed. At most one of this and the loader's refusal is set, since
    // loading is tried only after an install that succeeded.
    std::optional<QString> ustanovka; ///< the installer's refusal
    bool arkhivLyshyvsya = false;     ///< the refused archive stayed in the cache
    std::optional<QString> zmist;     ///< the loader's refusal
    int kartynok = 0;                 ///< package pictures that loaded
    bool sekret = false;              ///< something from outside the package was shown or played
    QStringList sceny;                ///< the scene preparation's refusals
    // Counts scenes that were prepared, before an animation among them is parsed; an animation
    // with problems is therefore counted here and also leaves its text in problemyAnimacii.
    int gotovyhScen = 0;
    QStringList problemyAnimacii;
    std::size_t objektivDlyaVyboru = 0; ///< the largest hit-tested picture's ids
    QStringList zvuky;                  ///< the files the sound player would decode
    QStringList bezServisu;             ///< task ids whose marks stay on this machine
    QStringList shablony;               ///< the template of every variant
};

// Takes a name through the same two gates as playback: the lookup in the package, then the opening
// that looks at the content. A name stopped by either leaves no trace in zvuky, so a row tests a
// refusal by the file's absence from that list.
void zvuk(Ishod& ishod, const QString& imya) {
    if (imya.isEmpty()) return;
    const auto shlyakh = zvukUPaketi(ishod.materialy, imya);
    if (!shlyakh || !Progravach::vidkrytyDlyaGry(*shlyakh)) return;
    ishod.zvuky << *shlyakh;
    // Canonical paths have dots and links resolved, so a link leading out is caught as well. The
    // closing slash matters: without it a neighbour such as "materials2" would pass as part of
    // "materials".
    if (!QFileInfo(*shlyakh).canonicalFilePath().startsWith(QFileInfo(ishod.materialy).canonicalFilePath() + "/"))
        ishod.sekret = true;
}

// A null source is a picture that was refused or not named, and counts for nothing. The load is
// waited for and its result taken inside the try, because a failed load may surface as an
// exception at either point.
void kartynka(Ishod& ishod, const tv::SISourcePtr& dzherelo) {
    if (!dzherelo) return;
    try {
        auto f = dzherelo->load();
        f.waitForFinished();
        if (const tv::ScalableImagePtr si = f.result()) {
            ++ishod.kartynok;
            // 4321 is the width that the test gives its secret picture; the base package's own
            // pictures are 80 wide, so this number alone tells them apart.
            if (si->width() == 4321.0) ishod.sekret = true;
        }
    } catch (const std::exception&) {
        // a picture that does not load shows nothing
    }
}

// The variants of every task as the game screen takes them to a template.
void zigraty(Ishod& ishod, const std::shared_ptr<Gra>& gra) {
    for (const auto& tema : gra->zmist["topics"]) {
        for (const auto& z : tema["tasks"]) {
            // The id is kept as its JSON text, not as a number, so that values outside the signed
            // range, such as 18446744073709551615, can be compared exactly.
            if (!idDlyaServisu(z)) ishod.bezServisu << QString::fromStdString(z["id"].dump());
            zvuk(ishod, tekst(z["task_audiofile"]));
            for (const auto& v : z["variants"]) {
                const QString shablon = shablonVariantu(z, v);
                ishod.shablony << shablon;
                zvuk(ishod, tekst(v["variant_audiofile"]));
                ZapytSceny zapyt;
                zapyt.animaciya = shablon.contains(QLatin1String("anim"));
                // The JSON is const here, and operator[] on a const object must not be given an
                // absent key, so contains() has to come first. Of the base package only task 5 has
                // a scenario.
                if (v.contains("scenario")) zapyt.scenario = tekst(v["scenario"]);
                // The game screen copies "audio_ukr" into "html" for animation variants.
                const QString html =
                    animaciya(z, v) && v.contains("audio_ukr") ? tekst(v["audio_ukr"]) : tekst(v["html"]);
                auto scena = chekaty(z4ytatyScenu(gra->ui.directory, html, zapyt));
                if (!scena) {
                    // One refused scene doesn't end the walk: the remaining variants are still
                    // prepared, which lets a row demand exactly one refusal.
                    ishod.sceny << scena.error();
                    continue;
                }
                ++ishod.gotovyhScen;
                const auto& dani = scena.value();
                // SECRET is the id of the group in the secret scene; finding it in the loaded text
                // means that the climb succeeded.
                if (dani->tekst.contains(QLatin1String("SECRET"))) ishod.sekret = true;
                if (zapyt.animaciya) {
                    ishod.problemyAnimacii << AnimationScene::parse(dani->tekst).problems;
                    // An animation is parsed from its text and has no picture to hit-test, so the
                    // steps below are for the other templates only.
                    continue;
                }
                // These names come from inside the scene file, not from tutorialu.json, so they
                // are another way for a package to name a sound and go through the same gates.
                for (const auto& [id, el] : dani->xmlMapId) {
                    if (const auto a = el.attribute("data-correctsound")) zvuk(ishod, QString::fromUtf8(a.value()));
                }
                // What a tap asks of the picture.
                const tv::ScalableImagePtr si = dani->svg->build();
                ishod.objektivDlyaVyboru = std::max(ishod.objektivDlyaVyboru, si->exportedIDs().size());
            }
        }
    }
}

// Packs the folder as it stands after the row has broken it, each name starting with "materials/".
// The row's own entries go last and are taken as they are, without the wrapping that scenes get.
QByteArray zapakuvaty(const QString& materialy, const QList<RawEntry>& dodatkovi) {
    QList<RawEntry> zapysy;
    QDirIterator it(materialy, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        const QByteArray imya = "materials/" + QDir(materialy).relativeFilePath(f).toUtf8();
        // Scenes travel wrapped for the service; the installer takes the wrapping off.
        zapysy.append({imya, imya.contains("html_file") ? "<div>" + prochytaty(f) + "</div>" : prochytaty(f)});
    }
    zapysy.append(dodatkovi);
    return syryiZip(zapysy);
}

// One broken package: how to break it, what the app must have made of it, and what the checker
// must print. The name also becomes the test's name, with other characters turned to underscores,
// so two rows must not differ in punctuation alone.
struct Ryadok {
    const char* nazva;
    std::function<void(TinyPackage&, QList<RawEntry>&)> zlamaty;
    std::function<void(const Ishod&)> perevirka;
    const char* perevirkaKazhe; ///< part of the checker's error
};

// For packages that must still install and load, with the harm confined to one picture, sound or
// scene. The messages are streamed only when an expectation fails, so an empty optional is never
// dereferenced.
void bezPomylok(const Ishod& i) {
    EXPECT_FALSE(i.ustanovka) << i.ustanovka->toStdString();
    EXPECT_FALSE(i.zmist) << i.zmist->toStdString();
}

// All the openings come first, then all the closings, so the text stays well formed and only its
// depth is extreme. A million "[" and "]" make 2,000,000 bytes, reserved at once; the count is
// widened before multiplying so that it can't overflow an int.
QByteArray vkladeni(int skilky, const char* vidkryty, const char* zakryty) {
    QByteArray b;
    b.reserve(qsizetype(skilky) * qsizetype(strlen(vidkryty) + strlen(zakryty)));
    for (int i = 0; i < skilky; ++i) b += vidkryty;
    for (int i = 0; i < skilky; ++i) b += zakryty;
    return b;
}

const QList<Ryadok> kRyadky{
    {"title holding markup",
     [](TinyPackage& p, auto&) {
         auto z = zmist(p);
         z["topics"][0]["title"] = "<img src=\"http://127.0.0.1:9/x.png\"><b>Shapes</b>";
         zapysatyZmist(p, z);
     },
     [](const Ishod& i) {
         bezPomylok(i);
         // Five tasks with one variant each: the markup in the title must not cost a single scene.
         EXPECT_EQ(i.gotovyhScen, 5);
     },
     "holds markup"},
    {"topic picture climbing out",
     [](TinyPackage& p, auto&) {
         auto z = zmist(p);
         z["topics"][0]["topic_icon"] = (kSekret + "/secret.svg").toStdString();
         zapysatyZmist(p, z);
     },
     [](const Ishod& i) {
         bezPomylok(i);
         EXPECT_EQ(i.kartynok, 1); // the exit button only
     },
     "leads out of the materials directory"},
    {"scene, exit button and sound climbing out",
     [](TinyPackage& p, auto&) {
         auto z = zmist(p);
         z["button_exit"] = (kSekret + "/secret.svg").toStdString();
         zada4a(z, 2)["variants"][0]["html"] = (kSekret + "/scene.svg").toStdString();
         // The name has no "_ukr.mp3" at its end, like the names in the base package; the file
         // waiting at the end of the climb is secret/s_ukr.mp3.
         zada4a(z, 2)["task_audiofile"] = kSekretnyiZvuk.toStdString();
         zapysatyZmist(p, z);
     },
     [](const Ishod& i) {
         bezPomylok(i);
         EXPECT_EQ(i.kartynok, 1); // the topic picture only
         // Checked with ASSERT because the next line reads the first element. Only task 2 was
         // changed, so the other four scenes must still open.
         ASSERT_EQ(i.sceny.size(), 1);
         EXPECT_TRUE(i.sceny[0].contains("outside the package")) << i.sceny[0].toStdString();
     },
     "leads out of the materials directory"},
    {"device as scene and picture",
     [](TinyPackage& p, auto&) {
         auto z = zmist(p);
         // Twelve levels up is more than the folder's depth, and ".." at the root stays at the
         // root, so the path ends at /dev/zero wherever the temporary folder lies. Reading that
         // device never reaches an end, which the time and memory limits would show.
         const std::string zero = (kNagoru + kNagoru + kNagoru + "/dev/zero").toStdString();
         z["topics"][0]["topic_icon"] = zero;
         zada4a(z, 2)["variants"][0]["html"] = zero;
         zapysatyZmist(p, z);
     },
     [](const Ishod& i) {
         bezPomylok(i);
         EXPECT_EQ(i.kartynok, 1);
         EXPECT_EQ(i.sceny.size(), 1);
     },
     "leads out of the materials directory"},
    {"playlist named as a sound",
     [](TinyPackage& p, auto&) {
         // Overwrites the real sound of task 3, so the name, place and extension are all in order
         // and only the content can give it away.
         p.write("storage/audio/z3_ukr.mp3", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\n"
                                             "file:///etc/hostname\n#EXT-X-ENDLIST\n");
     },
     [](const Ishod& i) {
         bezPomylok(i);
         for (const QString& z : i.zvuky) EXPECT_FALSE(z.endsWith("z3_ukr.mp3")) << z.toStdString();
     },
     "is not an MP3 file by its content"},
    {"no topics",
     [](TinyPackage& p, auto&) {
         auto z = zmist(p);
         z["topics"] = ordered_json::array();
         zapysatyZmist(p, z);
     },
     [](const Ishod& i) {
         ASSERT_TRUE(i.zmist);
         EXPECT_TRUE(i.zmist->contains("\"topics\" is empty")) << i.zmist->toStdString();
     },
     "\"topics\" is empty"},
    {"a million nested arrays under an ignored key",
     [](TinyPackage& p, auto&) {
         QByteArray tekst = prochytaty(p.materials() + "/tutorialu.json");
         // Put in as text, so that the test itself never has to build or write out a value a
         // million deep. The base file holds "topics" once, so the new key lands once, just before
         // it.
         tekst.replace("\"topics\"", "\"x\": " + vkladeni(1000000, "[", "]") + ", \"topics\"");
         p.write("tutorialu.json", tekst);
     },
     [](const Ishod& i) {
         ASSERT_TRUE(i.zmist);
         EXPECT_TRUE(i.zmist->contains("deep")) << i.zmist->toStdString();
     },
     "nest more than 64 deep"},
    {"a million nested groups in a scene",
     [](TinyPackage& p, auto&) {
         QByteArray s = prochytaty(p.materials() + "/html_file/vybir.svg");
         // The closing tag occurs once, at the end of the scene, so the groups land inside the
         // root element and the document remains valid XML.
         s.replace("</svg>", vkladeni(1000000, "<g>", "</g>") + "</svg>");
         p.write("html_file/vybir.svg", s);
     },
     [](const Ishod& i) {
         bezPomylok(i);
         ASSERT_EQ(i.sceny.size(), 1);
         EXPECT_TRUE(i.sceny[0].contains("deep")) << i.sceny[0].toStdString();
     },
     "more than 512 deep"},
    {"100,000 topics",
     [](TinyPackage& p, auto&) {
         auto z = zmist(p);
         const ordered_json tema = {{"name", "t_1"},
                                    {"title", "T"},
                                    {"topic_icon", "/storage/img/tema_1.svg"},
                                    {"tasks", ordered_json::array()}};
         for (int n = 0; n < 100000; ++n) z["topics"].push_back(tema);
         zapysatyZmist(p, z);
     },
     [](const Ishod& i) {
         ASSERT_TRUE(i.zmist);
         EXPECT_TRUE(i.zmist->contains("more than the limit")) << i.zmist->toStdString();
     },
     "more than the limit"},
    {"100,000 tasks and 100,000 variants",
     [](TinyPackage& p, auto&) {
         auto z = zmist(p);
         auto& zavdannya = z["topics"][0]["tasks"];
         // A copy, not a reference, because the loop below grows the array this task lives in. Ids
         // run from 1000 to 100999, clear of the base package's 1 to 5, so no duplicate id can be
         // the cause of the refusal.
         ordered_json kopiya = zada4a(z, 2);
         for (int n = 0; n < 100000; ++n) {
             kopiya["id"] = 1000 + n;
             zavdannya.push_back(kopiya);
         }
         // Looked up only now, after the tasks have been added: a reference taken earlier could
         // point into memory the array has since left.
         auto& variants = zada4a(z, 3)["variants"];
         for (int n = 0; n < 100000; ++n) variants.push_back(variants[0]);
         zapysatyZmist(p, z);
     },
     [](const Ishod& i) {
         ASSERT_TRUE(i.zmist);
         EXPECT_TRUE(i.zmist->contains("more than the limit")) << i.zmist->toStdString();
     },
     "more than the limit"},
    {"20,000 animated objects",
     [](TinyPackage& p, auto&) {
         QByteArray styl, tilo;
         for (int n = 0; n < 20000; ++n) {
             const QByteArray id = "ch_" + QByteArray::number(n);
             // Rule, keyframes and element are tied together by the id, as in the base animation:
             // for n = 7 they are "#ch_7", "el_id_label_allch_7" and id "ch_7". Each object is
             // thus properly animated, and only their number is out of bounds.
             styl += "#" + id + ">div{animation:el_id_label_all" + id + " 4s linear 0s 1 normal both}\n@keyframes " +
                     "el_id_label_all" + id +
                     " {\n0% {transform:matrix(1,0,0,1,0,0);opacity:1;}\n100% "
                     "{transform:matrix(1,0,0,1,9,0);opacity:1;}\n}\n";
             tilo += "<div class=\"object\" id=\"" + id +
                     "\" style=\"transform-origin:50% 50%;transform:matrix(1,0,0,1,1,1);\"><div class=\"el\"><svg "
                     "xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\" viewBox=\"0 0 8 8\">\n<rect "
                     "width=\"4\" height=\"4\"/>\n</svg></div></div>\n";
         }
         p.write("anim/a.html", "<html><head><style>\n" + styl + "</style></head><body><div id=\"stage\">\n" + tilo +
                                    "</div></body></html>\n");
     },
     [](const Ishod& i) {
         bezPomylok(i);
         // Too many objects is a problem reported by the parser, not a refused scene, so it is
         // looked for here and not in sceny.
         EXPECT_TRUE(i.problemyAnimacii.join(' ').contains("more than 1000 objects"))
             << i.problemyAnimacii.join('\n').toStdString();
     },
     "more than 1000 objects"},
    {"50,000 objects to choose from",
     [](TinyPackage& p, auto&) {
         QByteArray s = prochytaty(p.materials() + "/html_file/vybir.svg"), zayvi;
         for (int n = 0; n < 50000; ++n)
             zayvi += "<g id=\"w" + QByteArray::number(n) + "\" data-active=\"true\"><rect x=\"" +
                      QByteArray::number(n % 1300) + "\" y=\"600\" width=\"1\" height=\"1\"/></g>\n";
         s.replace("</svg>", zayvi + "</svg>");
         p.write("html_file/vybir.svg", s);
     },
     [](const Ishod& i) {
         bezPomylok(i);
         ASSERT_EQ(i.sceny.size(), 1);
         EXPECT_TRUE(i.sceny[0].contains("more than 2000 objects")) << i.sceny[0].toStdString();
     },
     "more than 2000 objects"},
    {"step labels with an empty template piece",
     [](TinyPackage& p, auto&) {
         auto z = zmist(p);
         auto& v = zada4a(z, 2)["variants"];
         // Split at the dots, "1.1." ends in an empty piece. Both variants must then fall back to
         // the task's own template, which is why its name is expected twice and an empty name not
         // at all.
         v[0]["variant_number"] = "1.1.";
         v.push_back(v[0]);
         v[1]["variant_number"] = "1.2.";
         zapysatyZmist(p, z);
     },
     [](const Ishod& i) {
         bezPomylok(i);
         EXPECT_EQ(i.shablony.count("Shablon_1_vubor_pravilnogo"), 2) << i.shablony.join(", ").toStdString();
         EXPECT_FALSE(i.shablony.contains(QString())) << i.shablony.join(", ").toStdString();
     },
     "ends in an empty template name"},
    {"task ids the service can't take",
     [](TinyPackage& p, auto&) {
         QByteArray tekst = prochytaty(p.materials() + "/tutorialu.json");
         // The search relies on the exact spacing of the base file, so the raw text is edited;
         // after a trip through zapysatyZmist() the space behind the colon would be gone.
         // 18446744073709551615 is the largest unsigned 64-bit number, beyond any signed one.
         tekst.replace("{\"id\": 2,", "{\"id\": -5,");
         tekst.replace("{\"id\": 3,", "{\"id\": 18446744073709551615,");
         p.write("tutorialu.json", tekst);
     },
     [](const Ishod& i) {
         bezPomylok(i);
         EXPECT_EQ(i.bezServisu, QStringList({"-5", "18446744073709551615"}));
     },
     "no id the service takes"},
    {"an entry over the unpacked cap",
     [](TinyPackage&, QList<RawEntry>& dodatkovi) {
         RawEntry velykyi{"materials/velykyi.bin", QByteArray(16, 'x')};
         // The entry holds 16 bytes but claims one more than the cap, so the refusal has to come
         // from the claimed size. The cast comes before the addition to keep the sum in 64 bits.
         velykyi.rozmir64 = quint64(kMaxRozpakovano) + 1;
         dodatkovi.append(velykyi);
     },
     [](const Ishod& i) {
         ASSERT_TRUE(i.ustanovka);
         // After a refusal the installer must also have removed its copy of the archive from the
         // cache.
         EXPECT_FALSE(i.arkhivLyshyvsya);
     },
     "installer refuses the archive"},
};

class HostilePackage : public ::testing::TestWithParam<Ryadok> {};

TEST_P(HostilePackage, NeitherCrashesNorHangsNorReachesOutAndTheCheckerSaysSo) {
    QTemporaryDir koren;
    const QString root = koren.path();
    // The secrets really exist where the climbing paths lead. Were they absent, a climb would fail
    // for want of a file and the test would pass without proving anything.
    zapysaty(root + "/secret/secret.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="4321" height="9"/>)");
    zapysaty(root + "/secret/scene.svg", R"(<svg xmlns="http://www.w3.org/2000/svg"><g id="SECRET"/></svg>)");
    zapysaty(root + "/secret/s_ukr.mp3", kMp3Kadr);

    TinyPackage paket;
    QList<RawEntry> dodatkovi;
    // Must come before packing: the row may change files in the folder, add raw entries, or both.
    GetParam().zlamaty(paket, dodatkovi);
    const QString igry = root + "/cache/igry";
    const QString arkhiv = root + "/paket.zip";
    zapysaty(arkhiv, zapakuvaty(paket.materials(), dodatkovi));
    // Set the variable to an existing folder to keep the broken archives for a look by hand.
    // QFile::copy neither creates the folder nor overwrites, so an archive kept from an earlier
    // run stays.
    if (qEnvironmentVariableIsSet("TOVIKA_HOSTILE_KEEP"))
        QFile::copy(arkhiv, qEnvironmentVariable("TOVIKA_HOSTILE_KEEP") + "/" + GetParam().nazva + ".zip");

    // Read after the package has been built and packed, so that the test's own large strings are
    // already in the peak and aren't charged to the app.
    const long long rssDo = pikRssMb();
    QElapsedTimer chas;
    chas.start();
    Ishod ishod;
    ishod.materialy = igry + "/77/materials";
    QDir().mkpath(igry);
    // The installer gets a copy, since it may remove the archive it works on; the one at the root
    // is still needed for the checker's command below.
    ASSERT_TRUE(QFile::copy(arkhiv, igry + "/77.zip"));
    // Install, load, play: each stage runs only if the one before succeeded, so a refusal leaves
    // the later fields of ishod at their empty defaults. The variable gra, declared in the second
    // condition, is still in scope in the last branch.
    if (auto r = vstanovytyZArkhivu(igry, "77", 1.0, kMaxRozpakovano); !r) {
        ishod.ustanovka = r.error();
        ishod.arkhivLyshyvsya = QFile::exists(igry + "/77.zip");
    } else if (auto gra = chekaty(z4ytatyZmist(ishod.materialy, "77")); !gra) {
        ishod.zmist = gra.error();
    } else {
        for (const auto& k : gra.value()->kartynkyTem) kartynka(ishod, k);
        kartynka(ishod, gra.value()->ui.buttonExit);
        for (const char* z : {"01_bad", "02_good", "03_happy"}) zvuk(ishod, QString::fromLatin1(z));
        for (const auto& t : gra.value()->zmist["topics"]) zvuk(ishod, tekst(t["topic_audiofile"]));
        zigraty(ishod, gra.value());
    }
    // Stopped before the checker runs, so the limit below covers the app's work alone.
    const qint64 ms = chas.elapsed();
    EXPECT_FALSE(ishod.sekret) << "something from outside the package was shown or played";
    // An ASSERT that fails inside the row's function leaves only that function; the limits and the
    // checker are still tested afterwards.
    GetParam().perevirka(ishod);
    // Far above what the base package costs (well under a second, a few MB), far below what
    // an unbounded read, copy or walk of these packages takes.
    EXPECT_LT(ms, 20000);
    EXPECT_LT(pikRssMb() - rssDo, 1024);

    // The checker, in this process on the installed folder, and as the command on the archive.
    if (!ishod.ustanovka) {
        // Skipped after a refused install, when there is no unpacked folder to look at; the
        // command below gets the archive in every case.
        const auto report = tovika::check::checkPackage(ishod.materialy);
        EXPECT_FALSE(report.passed());
    }
    const QString tmp = root + "/t/u";
    QDir().mkpath(tmp);
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    // Set for the child only. It makes the checker unpack at the depth the secrets are placed for,
    // and gives it a folder of its own whose emptiness can be tested at the end.
    env.insert("TMPDIR", tmp);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TOVIKA_CHECK_EXE), {arkhiv});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString vyvid = QString::fromUtf8(p.readAllStandardOutput());
    // A crash and an ordinary exit with code 1 are told apart here; the code alone would not be
    // enough.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << vyvid.toStdString();
    EXPECT_EQ(p.exitCode(), 1) << vyvid.toStdString();
    EXPECT_TRUE(vyvid.contains("error:") && vyvid.contains(GetParam().perevirkaKazhe)) << vyvid.toStdString();
    EXPECT_TRUE(QDir(tmp).isEmpty()) << "the checker left its unpacked copy behind";
}

INSTANTIATE_TEST_SUITE_P(Rows, HostilePackage, ::testing::ValuesIn(kRyadky),
                         [](const ::testing::TestParamInfo<Ryadok>& info) {
                             // gtest allows only letters, digits and underscores in these names:
                             // "100,000 topics" becomes "100_000_topics". The cast is needed
                             // because isalnum is undefined for negative char values.
                             std::string n;
                             for (const char c : std::string(info.param.nazva))
                                 n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return n;
                         });

// Where a named file is found: the cases of a climb that the installer can't produce (links
// inside the package) included.
TEST(PackageFiles, APathCountsOnlyInsideTheMaterialsFolderAfterDotsAndLinks) {
    QTemporaryDir koren;
    const QString m = koren.path() + "/materials";
    zapysaty(m + "/a/b.svg", "<svg/>");
    zapysaty(koren.path() + "/secret.svg", "<svg/>");
    QFile::link(koren.path() + "/secret.svg", m + "/link.svg");
    // A link to a whole folder: "/updir/secret.svg" has no dots in it and names an existing file,
    // so only resolving the links shows that it lies outside.
    QFile::link(koren.path(), m + "/updir");
    QFile::link(m + "/a/b.svg", m + "/inner.svg");
    struct Case {
        const char* path;
        bool inside;
    };
    // The climbs end at files that exist, so it is their place that rules them out.
    // "/a/../a/b.svg" also has dots but comes back inside and counts. A path must start with a
    // slash and name something below the folder.
    for (const Case& c : {Case{"/a/b.svg", true},
                          {"/a/../a/b.svg", true},
                          {"/inner.svg", true},
                          {"/a/missing.svg", true}, // missing where it is named
                          {"/../secret.svg", false},
                          {"/a/../../secret.svg", false},
                          {"/link.svg", false},
                          {"/updir/secret.svg", false},
                          {"", false},
                          {"/", false},
                          {"a/b.svg", false}}) {
        EXPECT_EQ(shlyakhUPaketi(m, QString::fromLatin1(c.path)).has_value(), c.inside) << c.path;
    }
    EXPECT_FALSE(prochytatyFail(m, 1024).ok()); // a folder
    // The file is 6 bytes long: a limit of 3 refuses it outright instead of returning the first
    // part, and a limit of exactly 6 lets it through.
    EXPECT_FALSE(prochytatyFail(m + "/a/b.svg", 3).ok());
    EXPECT_EQ(prochytatyFail(m + "/a/b.svg", 6).value(), "<svg/>");
}

TEST(PackageFiles, OnlyMp3ByContentReachesTheDecoder) {
    // A ten-byte tag header whose last byte gives the length of the body, 5 for "title". The
    // explicit 10 is needed because the literal holds zero bytes, at which a plain conversion
    // would stop.
    const QByteArray id3 = QByteArray("ID3\x04\x00\x00\x00\x00\x00\x05", 10) + "title";
    struct Case {
        QByteArray bytes;
        bool mp3;
    };
    // Tags are stepped over, even two in a row, but what follows must be a frame: a tag before a
    // playlist doesn't make it a sound. Three bytes are too few for a four-byte frame header, even
    // when they begin like one.
    for (const Case& c : {Case{kMp3Kadr, true},
                          {id3 + kMp3Kadr, true},
                          {id3 + id3 + kMp3Kadr, true},
                          {"#EXTM3U\nfile:///etc/passwd\n", false},
                          {id3 + "#EXTM3U\n", false},
                          {"ffconcat version 1.0\n", false},
                          {QByteArray::fromHex("fffb90"), false},
                          {QByteArray::fromHex("fff9906400"), false}, // reserved layer
                          {QByteArray::fromHex("fffbf06400"), false}, // bit rate index 15
                          {"ID3", false},
                          {{}, false}}) {
        EXPECT_EQ(Progravach::tseMp3(c.bytes), c.mp3) << c.bytes.left(16).toHex().toStdString();
    }
}

} // namespace
