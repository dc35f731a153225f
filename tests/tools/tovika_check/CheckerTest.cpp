// tovika-check on whole packages: the reference package and the demo collections pass with
// every playable variant solved (4 with right moves, 3 after one wrong move); each fault of a
// table of broken packages is reported with its file and variant and fails the package; the
// command prints readable text and JSON and exits non-zero on an error.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <functional>
#include <nlohmann/json.hpp>

#include "Checker.h"
#include "TinyPackage.h"

using tovika::check::checkPackage;
using tovika::check::Report;
using tovika::check::Severity;

namespace {

// Lists every finding and every play, one to a line. It is streamed into the assertions so that a
// failed run shows the whole report and not just a wrong count.
std::string describe(const Report& r) {
    std::string out;
    for (const auto& f : r.findings)
        out += (f.severity == Severity::Error ? "error " : "warning ") + f.file.toStdString() + " [" +
               f.variant.toStdString() + "] " + f.what.toStdString() + "\n";
    for (const auto& p : r.plays)
        out += "play " + p.variant.toStdString() + " " + p.how.toStdString() + " mark " + std::to_string(p.mark) +
               (p.played ? "" : " (not played)") + " " + p.note.toStdString() + "\n";
    return out;
}

// Every play that ran ended with the mark it must, and the right and wrong runs of the
// variants named both ran.
void expectSolved(const Report& r, const QStringList& variants) {
    // Goes over all plays, also those of variants the caller did not name, so a wrong mark
    // anywhere fails. A play that did not run is passed over here and is noticed only if its
    // variant is in the list below.
    for (const auto& p : r.plays) {
        if (!p.played) continue;
        EXPECT_EQ(p.mark, p.expected) << p.variant.toStdString() << ", " << p.how.toStdString() << ": "
                                      << p.note.toStdString();
    }
    for (const QString& v : variants) {
        // Sorted by the mark the play should reach, not the one it got: expected 4 counts as the
        // right run and anything else as the wrong one. A run with a bad mark is still counted, so
        // it fails above and not a second time here.
        int right = 0, wrong = 0;
        for (const auto& p : r.plays) {
            if (!p.played || p.variant != v) continue;
            (p.expected == 4 ? right : wrong)++;
        }
        // Exactly one, so a variant played twice fails as well. Names are compared whole, and a
        // misspelled name in a test's list shows up as 0 runs.
        EXPECT_EQ(right, 1) << v.toStdString() << " was not played with right moves";
        EXPECT_EQ(wrong, 1) << v.toStdString() << " was not played with one wrong move";
    }
}

} // namespace

TEST(TovikaCheck, TheReferencePackagePassesAndEveryTappingVariantIsSolved) {
    // Receives the package root, whereas the content tests read the materials folder inside it.
    const Report r = checkPackage(QStringLiteral(TOVIKA_REF1_DIR));
    EXPECT_EQ(r.errors(), 0) << describe(r);
    EXPECT_TRUE(r.passed()) << describe(r);
    // Tasks 634, 702 and 745 are not in this list, so nothing here demands that they were played;
    // if they were, their marks are still checked.
    expectSolved(r, {"task 517 › group 1", "task 517 › group 2", "task 503 › variant 1", "task 620 › variant 1",
                     "task 620 › variant 2", "task 620 › variant 3", "task 611 › variant 1"});
    // The unknown template name is worth a warning, not an error: the player shows a picture.
    ASSERT_EQ(r.warnings(), 1) << describe(r);
    EXPECT_TRUE(r.findings[0].variant.startsWith("task 731")) << describe(r);
}

// Stricter than the reference package test: the list of findings must be empty, so a single
// warning fails a collection. The packages are read as zip files, not as folders.
TEST(TovikaCheck, TheDemoCollectionsPassWithoutAWarningAsTheirArchivesAreServed) {
    struct Case {
        const char* code;
        QStringList played;
    };
    const Case cases[] = {
        {"101", {"task 11 › variant 1", "task 11 › variant 2", "task 12 › variant 1", "task 21 › variant 1"}},
        {"201",
         {"task 1102 › variant 1", "task 1102 › variant 2", "task 1103 › group 1", "task 1103 › group 2",
          "task 1201 › variant 1", "task 1202 › variant 1"}},
        {"202", {"task 2102 › variant 1", "task 2201 › variant 1", "task 2302 › group 1", "task 2302 › group 2"}},
    };
    for (const Case& c : cases) {
        // Adds the collection code to each failure in this round, including those raised inside
        // expectSolved, whose own location would not tell which collection was being checked.
        SCOPED_TRACE(c.code);
        const Report r = checkPackage(QStringLiteral(TOVIKA_CONTENT_DIR "/%1.zip").arg(QLatin1String(c.code)));
        EXPECT_TRUE(r.findings.isEmpty()) << describe(r);
        EXPECT_TRUE(r.passed()) << describe(r);
        expectSolved(r, c.played);
    }
}

// Every broken case starts from this package and damages one thing, so it must have no findings of
// its own. Otherwise an error already in the base could be taken for the fault under test.
TEST(TovikaCheck, TheSmallBasePackagePasses) {
    TinyPackage p;
    const Report r = checkPackage(p.materials());
    EXPECT_TRUE(r.findings.isEmpty()) << describe(r);
    expectSolved(r, {"task 2 › variant 1", "task 3 › variant 1"});
}

struct Broken {
    // Also turned into the test's name, so it must stay unique after its spaces and punctuation
    // have become underscores.
    const char* what;
    // Damages a package made for this one case. The trailing underscore is needed because break is
    // a keyword.
    std::function<void(TinyPackage&)> break_;
    const char* file;    // the file the finding names
    const char* variant; // the start of the variant it names ("" when none)
    const char* says;    // a piece of its text
};

// gtest finds this through the argument's type, so it must stay in the same namespace as Broken.
// Without it a failing parameter would be printed as raw bytes.
void PrintTo(const Broken& b, std::ostream* os) {
    *os << b.what;
}

// Ties TEST_P to the table of faults further down: each Broken there becomes a test of its own,
// with its own package, and can be run alone by name.
class BrokenPackage : public ::testing::TestWithParam<Broken> {};

TEST_P(BrokenPackage, IsReportedWithItsFileAndVariantAndFails) {
    const Broken& b = GetParam();
    TinyPackage p;
    // The damage must be done before the check, which reads the package as it stands at that
    // moment.
    b.break_(p);
    const Report r = checkPackage(p.materials());
    EXPECT_FALSE(r.passed());
    // One finding must match in severity, file, variant and text at once. Other findings are
    // allowed beside it, since one fault can have several consequences.
    bool found = false;
    // The variant is matched by its start, so "task 2" also accepts "task 2 › variant 1". An empty
    // expected variant is not a wildcard: it demands a finding that names no variant. The names
    // are decoded as UTF-8 because of the › sign.
    for (const auto& f : r.findings)
        if (f.severity == Severity::Error && f.file == QString::fromUtf8(b.file) &&
            (*b.variant ? f.variant.startsWith(QString::fromUtf8(b.variant)) : f.variant.isEmpty()) &&
            f.what.contains(QString::fromUtf8(b.says)))
            found = true;
    EXPECT_TRUE(found) << "expected an error in " << b.file << " [" << b.variant << "] saying \"" << b.says
                       << "\"; got:\n"
                       << describe(r);
}

// Serves both as the file to edit and as the file a finding names. The lambdas in the table can
// use it without a capture because it is at namespace scope.
const char* kJson = "tutorialu.json";

INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenPackage,
    ::testing::Values(
        Broken{"missing scene", [](TinyPackage& p) { p.remove("html_file/vybir.svg"); }, "html_file/vybir.svg",
               "task 2 › variant 1", "scene is missing"},
        Broken{"missing object voice", [](TinyPackage& p) { p.remove("storage/audio/o_right_ukr.mp3"); },
               "storage/audio/o_right_ukr.mp3", "task 2 › variant 1", "voice \"o_right\""},
        Broken{"missing task instruction", [](TinyPackage& p) { p.remove("storage/audio/z3_ukr.mp3"); },
               "storage/audio/z3_ukr.mp3", "task 3", "instruction \"z3\" is missing"},
        Broken{"missing topic picture", [](TinyPackage& p) { p.remove("storage/img/tema_1.svg"); },
               "storage/img/tema_1.svg", "topic tema_1", "topic picture is missing"},
        Broken{"wrong key type", [](TinyPackage& p) { p.replace(kJson, R"("id": 2,)", R"("id": "2",)"); }, kJson, "",
               "\"id\" must be an integer"},
        Broken{"needed key missing",
               [](TinyPackage& p) { p.replace(kJson, R"("exit_button_coordinates": "1276,10",)", ""); }, kJson, "",
               "\"exit_button_coordinates\" is missing"},
        Broken{"not JSON", [](TinyPackage& p) { p.replace(kJson, "\"topics\": [", "\"topics\" ["); }, kJson, "",
               "not valid JSON"},
        Broken{"duplicate task ids", [](TinyPackage& p) { p.replace(kJson, R"("id": 3,)", R"("id": 2,)"); }, kJson,
               "task 2", "used twice"},
        Broken{"variant without a right answer",
               [](TinyPackage& p) { p.replace("html_file/vybir.svg", R"(data-correct="true")", ""); },
               "html_file/vybir.svg", "task 2 › variant 1", "no right answer"},
        Broken{"right object without an under-object",
               [](TinyPackage& p) {
                   // The under_obj group stays and just the class inside it changes, so the error
                   // has to come from the broken link to the object and not from a missing group.
                   p.replace("html_file/vybir.svg", R"(<g class="under_obj"><g class="l_right">)",
                             R"(<g class="under_obj"><g class="l_other">)");
               },
               "html_file/vybir.svg", "task 2 › variant 1", "has no under-object"},
        Broken{"scene not well-formed", [](TinyPackage& p) { p.replace("html_file/vybir.svg", "</svg>", ""); },
               "html_file/vybir.svg", "task 2 › variant 1", "not well-formed"},
        Broken{"top-level element that is not a group",
               [](TinyPackage& p) {
                   // The rect is put in as a complete element in front of a group, so the scene is
                   // still well-formed XML and gets past the parser to the check on top-level
                   // elements.
                   p.replace("html_file/vybir.svg", R"(<g id="wrong")", R"(<rect width="5" height="5"/><g id="wrong")");
               },
               "html_file/vybir.svg", "task 2 › variant 1", "is not a group"},
        Broken{"step list naming a group the scene lacks",
               [](TinyPackage& p) {
                   // The fault is written into the JSON, but the finding names the scene file,
                   // where the group is lacking. The message gives the group as "7", without the g
                   // of the step name.
                   p.replace(kJson, R"("/html_file/vybir.svg", "variant_audiofile": "")",
                             R"("/html_file/vybir.svg", "variant_audiofile": "", "scenario": "g7")");
               },
               "html_file/vybir.svg", "task 2 › variant 1", "for group \"7\""},
        Broken{"duplicate object ids",
               [](TinyPackage& p) { p.replace("html_file/dotyky.svg", R"(<g id="b")", R"(<g id="a")"); },
               "html_file/dotyky.svg", "task 3 › variant 1", "used by two objects"},
        Broken{"several-touches right object without class object",
               [](TinyPackage& p) { p.replace("html_file/dotyky.svg", R"(id="b" class="object")", R"(id="b")"); },
               "html_file/dotyky.svg", "task 3 › variant 1", "no class \"object\""},
        Broken{"drag object without a field of its group",
               [](TinyPackage& p) {
                   // The field still exists but now belongs to group 3, so the drag object of
                   // group 1 is left without a target. Looking for just any field in the scene
                   // would miss this.
                   p.replace("html_file/sort.svg", R"(id="pole" data-obj_type="field" data-group_id="1")",
                             R"(id="pole" data-obj_type="field" data-group_id="3")");
               },
               "html_file/sort.svg", "task 4 › variant 1", "has no field of its group"},
        Broken{"sorting without an answered form",
               [](TinyPackage& p) {
                   // The object stays in the drawing with its group number and loses only the
                   // type, so the group no longer has an "end" object to show once it is answered.
                   p.replace("html_file/sort.svg", R"(data-obj_type="end" data-group_id="1")", R"(data-group_id="1")");
               },
               "html_file/sort.svg", "task 4 › variant 1", "\"end\" object(s) to show"},
        Broken{
            "field without its placement layer",
            [](TinyPackage& p) { p.replace("html_file/sort.svg", R"~(<g transform="translate(200,400)">)~", "<g>"); },
            "html_file/sort.svg", "task 4 › variant 1", "no placement layer"},
        Broken{"drag object without its drag layer",
               [](TinyPackage& p) {
                   // The ~ in the raw string delimiters is needed: the SVG contains )" after
                   // translate(800,200), which would end a plain raw string early. The edit takes
                   // away the two inner groups and leaves the circle directly in the placement
                   // group, so the picture looks the same but the layers are gone.
                   p.replace("html_file/sort.svg",
                             R"~(<g transform="translate(800,200)"><g><g><circle r="50" fill="#e00"/></g></g></g>)~",
                             R"~(<g transform="translate(800,200)"><circle r="50" fill="#e00"/></g>)~");
               },
               "html_file/sort.svg", "task 4 › variant 1", "lacks its layers"},
        Broken{"arranging without a check element",
               [](TinyPackage& p) {
                   // The id perevirka is left in place on purpose of the case: a check element is
                   // known by its type "end", and the id alone must not be enough.
                   p.replace("html_file/ryad.svg", R"(id="perevirka" data-obj_type="end")", R"(id="perevirka")");
               },
               "html_file/ryad.svg", "task 5 › variant 1", "no check element"},
        Broken{"arranging whose solution the palette cannot lay out",
               [](TinyPackage& p) { p.replace("html_file/ryad.svg", R"(<g id="k_y")", R"(<g id="k_x2")"); },
               "html_file/ryad.svg", "task 5 › variant 1", "no solution can be laid out"},
        Broken{"arranging with an unknown scenario",
               [](TinyPackage& p) { p.replace(kJson, R"("scenario": "move")", R"("scenario": "swap")"); }, kJson,
               "task 5 › variant 1", "\"scenario\" is \"swap\""},
        Broken{"animation whose ids and objects differ",
               [](TinyPackage& p) {
                   // The element keeps its id but no longer has the class object, so the scene has
                   // one id more than it has objects.
                   p.replace("anim/a.html", R"(<div class="object" id="ch_2_b")", R"(<div class="objekt" id="ch_2_b")");
               },
               "anim/a.html", "task 1 › variant 1", "ids != objs"},
        Broken{"animation keyframe list that does not close",
               [](TinyPackage& p) { p.replace("anim/a.html", "opacity:1;}\n}\n#ch_2_b", "opacity:1;}\n#ch_2_b"); },
               "anim/a.html", "task 1 › variant 1", "keyframe"},
        Broken{"two steps of a group with one number",
               [](TinyPackage& p) {
                   // One variant becomes two, both labelled 1.1, which is group 1 and step 1
                   // twice. The raw string runs over two lines; its line break and indentation
                   // fall between two array entries, where JSON ignores whitespace.
                   p.replace(kJson,
                             R"({"variant_number": "1", "html": "/html_file/vybir.svg", "variant_audiofile": ""})",
                             R"({"variant_number": "1.1", "html": "/html_file/vybir.svg", "variant_audiofile": ""},
                                {"variant_number": "1.1", "html": "/html_file/vybir.svg", "variant_audiofile": ""})");
               },
               kJson, "task 2 › variant 1.1", "two steps numbered 1"},
        Broken{"scene under html_file that the installer's rewrite would damage",
               [](TinyPackage& p) { p.replace("html_file/vybir.svg", "<svg ", "<?xml version=\"1.0\"?>\n<svg "); },
               "html_file/vybir.svg", "task 2 › variant 1", "does not begin with \"<svg\""}),
    [](const ::testing::TestParamInfo<Broken>& info) {
        // gtest accepts only letters, digits and underscores in a test name and requires each name
        // to be unique, so "missing scene" becomes "missing_scene". The cast to unsigned char is
        // needed because std::isalnum is undefined for negative values.
        std::string name = info.param.what;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST(TovikaCheck, TheCommandPrintsWhereAndHowToFixAndExitsNonZeroOnAnError) {
    TinyPackage good, bad;
    bad.remove("html_file/vybir.svg");
    // Starts the real program with the arguments as a list, so no shell quoting is involved, and
    // returns its exit code with what it wrote to standard output. Text sent to standard error is
    // not part of the result.
    const auto run = [](const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral(TOVIKA_CHECK_EXE), args);
        // Blocks for up to 60 seconds. The exit code and the full output can be relied on only
        // once the process has ended, so this comes before both are read.
        EXPECT_TRUE(p.waitForFinished(60000));
        return std::pair{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput())};
    };
    const auto [okCode, okText] = run({good.materials()});
    EXPECT_EQ(okCode, 0) << okText.toStdString();
    EXPECT_TRUE(okText.contains("PASSED")) << okText.toStdString();

    const auto [badCode, badText] = run({bad.materials()});
    EXPECT_EQ(badCode, 1);
    // Fixes the layout people read: severity, file, then the variant in brackets. The hint that
    // follows is indented by four spaces.
    EXPECT_TRUE(badText.contains("error: html_file/vybir.svg [task 2 › variant 1]")) << badText.toStdString();
    EXPECT_TRUE(badText.contains("    fix: ")) << badText.toStdString();
    EXPECT_TRUE(badText.contains("FAILED")) << badText.toStdString();

    const auto [jsonCode, jsonText] = run({QStringLiteral("--json"), bad.materials()});
    EXPECT_EQ(jsonCode, 1);
    // All of standard output must be one JSON document, since any extra line of text would make
    // the parse throw. The same failing package still exits with 1 in this mode.
    const auto j = nlohmann::json::parse(jsonText.toStdString());
    EXPECT_FALSE(j.at("passed").get<bool>());
    // Expects the missing scene to be the first finding. With at(), an absent key or an empty list
    // throws instead of quietly giving null.
    EXPECT_EQ(j.at("findings").at(0).at("file"), "html_file/vybir.svg");
    EXPECT_EQ(j.at("findings").at(0).at("variant"), "task 2 › variant 1");

    // Exit code 2 is kept for a call without a package, apart from 1 for a package that fails. A
    // path that does not exist counts as a failed package and gives 1.
    EXPECT_EQ(run({}).first, 2) << "no package: usage";
    EXPECT_EQ(run({QStringLiteral("/nowhere/at/all.zip")}).first, 1);
}
