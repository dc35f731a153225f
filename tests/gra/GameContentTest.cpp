// The content loader and the scene bundle, on the reference package and on small fixtures.
#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QFile>
#include <QTemporaryDir>

#include "../common/Chekaty.h"
#include "load/AssetBundle.h"
#include "gra/Scena.h"
#include "gra/SharedPictures.h"
#include "gra/GameContent.h"

using nlohmann::ordered_json;

namespace {

// The macro must expand to a string literal, since it is joined to "/materials" at compile time.
// There is no trailing slash, so file names appended to it start with one.
const QString kRef = QStringLiteral(TOVIKA_REF1_DIR "/materials");

// Parses the file anew on each call, so a caller may spoil its copy without touching another case.
// A failed open is recorded but does not stop the function; the parse of the empty bytes then
// throws and ends the test.
ordered_json refJson() {
    QFile f(kRef + "/tutorialu.json");
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    return ordered_json::parse(b.constBegin(), b.constEnd());
}

// Gives nullptr after recording the error, because a gtest ASSERT cannot be used in a function
// that returns a value. Callers therefore have to ASSERT the pointer before using it.
std::shared_ptr<Gra> refGra() {
    auto gra = chekaty(z4ytatyZmist(kRef, QStringLiteral("9001")));
    EXPECT_TRUE(gra.ok()) << gra.error().toStdString();
    return gra.ok() ? gra.value() : nullptr;
}

// Keeps the order of the array, so comparing the result with a list checks sorting as well as
// membership. An id that is not a number makes get<int>() throw.
QStringList ids(const ordered_json& tasks) {
    QStringList out;
    for (const auto& t : tasks) out << QString::number(t["id"].get<int>());
    return out;
}

// The file argument is relative to the materials folder and begins with a slash, as in
// "/html_file/z611_1.svg". Failure is recorded with the file name and returned as nullptr, to be
// caught by an ASSERT in the caller.
std::shared_ptr<ScenaDani> scena(const QString& file, ZapytSceny z = {}) {
    auto r = chekaty(z4ytatyScenu(kRef + file, z));
    EXPECT_TRUE(r.ok()) << file.toStdString() << ": " << (r.ok() ? "" : r.error().toStdString());
    return r.ok() ? r.value() : nullptr;
}

} // namespace

TEST(GameContent, SortsTopicsByNumberAndTasksByNumberAndBuildsTheLayoutMap) {
    auto gra = refGra();
    ASSERT_TRUE(gra);
    const auto& topics = gra->zmist["topics"];
    // This has to stop the test: the loop below indexes entries 0 to 2 of a const JSON array,
    // where an index past the end is undefined behaviour.
    ASSERT_EQ(topics.size(), 3u);
    const QStringList names{"tema_1", "tema_2", "tema_10"}; // a text sort would put tema_10 second
    const QStringList lines{"1. Лічба", "2. Фігури і кольори", "10. Порядок"};
    // These orders follow neither the file nor the ids, so a loader that left the tasks alone or
    // sorted them by id would fail. The file lists tema_1 as 503, 501, 517, and it must come out
    // as 501, 517, 503.
    const QList<QStringList> tasks{{"501", "517", "503"}, {"620", "611", "634"}, {"745", "702", "731"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tekst(topics[i]["name"]), names[i]);
        EXPECT_EQ(ryadokNazvy(topics[i]), lines[i]);
        EXPECT_EQ(ids(topics[i]["tasks"]), tasks[i]) << i;
    }
    EXPECT_EQ(gra->kartynkyTem.size(), 3u);
    EXPECT_EQ(gra->ui.directory, kRef);
    EXPECT_EQ(gra->ui.kodZbirnyka, "9001");
    EXPECT_EQ(gra->ui.exitButtonCoordinates, QPointF(1276, 10));
    EXPECT_TRUE(gra->ui.buttonExit && gra->ui.buttonRepeat && gra->ui.buttonNext && gra->ui.prizeBg);
    EXPECT_EQ(gra->ui.repeatButtonCoordinates, QPointF(0, 216));
    EXPECT_EQ(gra->ui.nextButtonCoordinates, QPointF(1228, 216));
    EXPECT_EQ(gra->ui.prizeBgCoordinates, QPointF(114, 357));
    EXPECT_EQ(gra->ui.prizeCoordinates, QPointF(247, 463));
    // Keys the player does not read stay as they were.
    EXPECT_TRUE(gra->zmist.contains("collection_title"));
}

// A lone number serves for both x and y ("5" gives 5,5), and numbers after the second are ignored
// ("1,2,3,4" gives 1,2). A part that is not a number fails the whole position, and so does a JSON
// value that is not a string: 12 is refused although "5" is accepted.
TEST(GameContent, ReadsPositions) {
    struct Case {
        ordered_json input;
        std::optional<QPointF> expected;
    };
    const std::vector<Case> cases{
        {"1228,216", QPointF(1228, 216)},
        {"5", QPointF(5, 5)},
        {"1,2,3,4", QPointF(1, 2)},
        {"100.5,30", QPointF(100.5, 30)},
        {"", std::nullopt},
        {"1,x", std::nullopt},
        {12, std::nullopt},
        {nullptr, std::nullopt},
    };
    for (const auto& c : cases) {
        auto r = z4ytatuKoordynaty(c.input);
        // Success is compared first and the value only when both sides have one, so an unexpected
        // success is reported here without dereferencing an empty optional.
        EXPECT_EQ(r.ok(), c.expected.has_value()) << c.input.dump();
        if (r.ok() && c.expected) {
            EXPECT_EQ(r.value(), *c.expected) << c.input.dump();
        }
    }
}

// The check runs on the parsed file directly, with no sorting in between, so an index in a message
// is the position in the file: tema_1 is reported as topics[1] although it is shown first after
// loading.
TEST(GameContent, NamesTheMissingOrMistypedKeyAndWhereItIs) {
    struct Case {
        const char* what;
        // Edits the copy it is given. Non-const [] creates missing keys and array entries as null,
        // so a mistyped path in a case does not fail by itself but produces a different error from
        // the one expected.
        std::function<void(ordered_json&)> spoil;
        QStringList inMessage; // empty: the content still loads
    };
    // File order: topics[0] tema_10 (731, 745, 702), topics[1] tema_1 (503, 501, 517), topics[2] tema_2.
    const std::vector<Case> cases{
        {"no topics", [](ordered_json& j) { j.erase("topics"); }, {"\"topics\" is missing"}},
        {"empty position", [](ordered_json& j) { j["exit_button_coordinates"] = ""; }, {"exit_button_coordinates"}},
        {"position as number",
         [](ordered_json& j) { j["exit_button_coordinates"] = 5; },
         {"exit_button_coordinates", "a string"}},
        {"topic title",
         [](ordered_json& j) { j["topics"][1].erase("title"); },
         {"topics[1]", "tema_1", "\"title\" is missing"}},
        {"topic name without number",
         [](ordered_json& j) { j["topics"][2]["name"] = "tema"; },
         {"topics[2]", "\"name\""}},
        {"task id as text",
         [](ordered_json& j) { j["topics"][1]["tasks"][0]["id"] = "503"; },
         {"tema_1", "tasks[0]", "\"id\" must be an integer"}},
        {"task variants",
         [](ordered_json& j) { j["topics"][2]["tasks"][0].erase("variants"); },
         {"tema_2", "id 634", "\"variants\" is missing"}},
        {"no variants",
         [](ordered_json& j) { j["topics"][2]["tasks"][0]["variants"] = ordered_json::array(); },
         {"id 634", "empty"}},
        {"variant scene",
         [](ordered_json& j) { j["topics"][2]["tasks"][0]["variants"][1].erase("html"); },
         {"id 634", "variants[1]", "\"html\" is missing"}},
        {"variant sound",
         [](ordered_json& j) { j["topics"][1]["tasks"][2]["variants"][0]["variant_audiofile"] = 1; },
         {"id 517", "variants[0]", "variant_audiofile"}},
        {"step label",
         [](ordered_json& j) { j["topics"][1]["tasks"][2]["variants"][2]["variant_number"] = "2"; },
         {"id 517", "variants[2]", "variant_number"}},
        {"animation scene",
         [](ordered_json& j) { j["topics"][1]["tasks"][1]["variants"][0].erase("audio_ukr"); },
         {"id 501", "audio_ukr"}},
        {"scenario as list",
         [](ordered_json& j) { j["topics"][2]["tasks"][1]["variants"][0]["scenario"] = {"g2"}; },
         {"id 611", "scenario"}},
        {"no topic sound is fine", [](ordered_json& j) { j["topics"][0].erase("topic_audiofile"); }, {}},
        {"no package buttons is fine", [](ordered_json& j) { j.erase("button_exit"); }, {}},
    };
    for (const auto& c : cases) {
        // Each case needs a fresh copy, otherwise the damage of earlier cases would add up and the
        // first of them would be reported again and again.
        ordered_json j = refJson();
        c.spoil(j);
        auto r = perevirZmist(j);
        EXPECT_EQ(r.ok(), c.inMessage.isEmpty()) << c.what;
        if (!r.ok()) {
            // The parts are looked for separately, so their order and the words between them are
            // free to change.
            for (const QString& part : c.inMessage)
                EXPECT_TRUE(r.error().contains(part)) << c.what << ": " << r.error().toStdString();
        }
    }
    EXPECT_FALSE(rozberyZmist("{\"topics\": [").ok());
    // An empty list is valid JSON, so it has to be refused for its shape, while the text before it
    // already fails to parse.
    EXPECT_FALSE(rozberyZmist("[]").ok());
}

TEST(GameContent, AMissingContentFileIsAnErrorNotACrash) {
    QTemporaryDir dir;
    auto r = chekaty(z4ytatyZmist(dir.path(), QStringLiteral("1")));
    // Stops here on an unexpected success, because the next check reads the error text.
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.error().contains("tutorialu.json"));
}

// The table holds the state after preparation, so editing a reference scene means updating its
// row. Groups and ids are separate counts: z503_1 has 16 top-level elements but 9 objects, and
// z731_1 has 4 elements and no object at all.
TEST(GameContent, PreparesEveryReferenceSceneAsTheAnswerKeySays) {
    struct Case {
        const char* file;
        int groups;
        // Number of places in the prepared text with fill-opacity 0.01, the value that an exact 0
        // is turned into.
        int transparent;
        QStringList ids;
    };
    const std::vector<Case> cases{
        {"z517_1_1", 6, 3, {"koshyk_4", "koshyk_2", "koshyk_3"}},
        {"z517_2_1", 6, 3, {"tarilka_2", "tarilka_3", "tarilka_1"}},
        {"z517_2_2", 7, 0, {"karta_3", "karta_1", "karta_2", "karta_4"}},
        {"z503_1",
         16,
         0,
         {"khmara", "kachka_1", "ryba_1", "kachka_2", "ryba_2", "ryba_3", "zhaba", "pidsumok_ryby", "pidsumok_kachky"}},
        {"z620_v1", 6, 0, {"kolo", "kvadrat", "trykutnyk"}},
        {"z620_v2", 7, 0, {"pryamokutnyk", "oval", "trykutnyk", "zirka"}},
        {"z620_v3", 8, 0, {"trykutnyk_1", "kolo", "kvadrat", "trykutnyk_2"}},
        {"z611_1", 7, 0, {"mjach_velykyi", "mjach_malyi", "kubyk"}},
        {"z634_v1",
         13,
         2,
         {"kinets_chervonyi_1", "kinets_chervonyi_2", "kinets_synii_1", "kinets_synii_2", "koshyk_chervonyi",
          "koshyk_synii", "m_chervonyi_1", "m_synii_1", "m_zelenyi", "m_chervonyi_2", "m_synii_2"}},
        {"z634_v2",
         13,
         2,
         {"kinets_chervonyi_1", "kinets_chervonyi_2", "kinets_synii_1", "kinets_synii_2", "korobka_chervona",
          "korobka_synia", "kubyk_chervonyi_1", "kubyk_synii_1", "kubyk_zhovtyi", "kubyk_synii_2",
          "kubyk_chervonyi_2"}},
        {"z745_1", 9, 4, {"pole_1", "pole_2", "pole_3", "pole_4", "namystyna_r", "namystyna_b", "perevirka"}},
        {"z702_1", 11, 3, {"pole_a", "pole_b", "pole_c", "chyslo_3", "chyslo_1", "chyslo_2", "perevirka"}},
        {"z731_1", 4, 0, {}},
    };
    for (const auto& c : cases) {
        auto s = scena(QStringLiteral("/html_file/%1.svg").arg(c.file));
        ASSERT_TRUE(s) << c.file;
        // Compares order as well as content: the ids must come in the order the table gives, not
        // sorted by name.
        EXPECT_EQ(s->ids(), c.ids) << c.file;
        int groups = 0;
        // Adds 1 for each direct child that is an element. Text or comments between the groups are
        // children too, but count as 0, and nested groups are not visited.
        for (auto child : s->dokument->document_element().children()) groups += child.type() == pugi::node_element;
        EXPECT_EQ(groups, c.groups) << c.file;
        EXPECT_EQ(s->tekst.count(R"(fill-opacity="0.01")"), c.transparent) << c.file;
        EXPECT_FALSE(s->tekst.contains(R"(fill-opacity="0")")) << c.file;
        EXPECT_FALSE(s->tekst.contains("data-scene-lang=\"eng\"")) << c.file;
        EXPECT_TRUE(s->tekst.contains("data-scene-lang=\"ukr\"")) << c.file;
        EXPECT_FALSE(s->tekst.startsWith("<?xml")) << c.file;
        // Must hold before the element lookups that follow, which go through the parsed scene.
        ASSERT_TRUE(s->svg) << c.file;
        // The xml map points into the document the text was written from.
        for (const QString& id : c.ids) EXPECT_STREQ(s->element(id).attribute("id").value(), id.toUtf8().constData());
    }
    // The nested English labels of the red and blue baskets go, the Ukrainian ones stay.
    auto koshyky = scena("/html_file/z634_v1.svg");
    ASSERT_TRUE(koshyky);
    // The angle brackets limit the search to an element's whole text, so an id or attribute that
    // happens to contain the word does not fail the check.
    EXPECT_FALSE(koshyky->tekst.contains(">red<"));
    EXPECT_FALSE(koshyky->tekst.contains(">blue<"));
}

// With animaciya set, the scene is carried as text alone: no picture, no document and an empty id
// map. Code that receives such a bundle cannot look objects up through it.
TEST(GameContent, AnimationScenesAreNotParsedAsXml) {
    ZapytSceny z;
    z.animaciya = true;
    auto s = scena("/anim/lichba_yabluka.html", z);
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->svg);
    EXPECT_FALSE(s->dokument);
    EXPECT_TRUE(s->xmlMapId.empty());
    QFile f(kRef + "/anim/lichba_yabluka.html");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString raw = QString::fromUtf8(f.readAll());
    // The zero opacity replacement is the one difference allowed from the file, so even a change
    // of whitespace or quotes would fail. The replace call edits raw in place and returns it.
    EXPECT_EQ(s->tekst, raw.replace(R"(fill-opacity="0")", R"(fill-opacity="0.01")"));
}

TEST(GameContent, PreparesTextByTheRules) {
    const QString scene = QStringLiteral(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)"
        R"(<g id="a"><rect id="nested" fill-opacity="0" width="1" height="1"/></g>)"
        R"(<g id="b" fill-opacity="0.0"><rect fill-opacity='0' style="fill-opacity:0" width="1" height="1"/></g>)"
        R"(<g><g data-scene-lang="eng" id="deep"><rect width="1" height="1"/></g><text data-scene-lang="ukr">так</text></g>)"
        R"(<g id="a" data-x="second"/><g data-scene-lang="eng" id="c"/><g id="d" data-scene-lang="ukr"/></svg>)");
    // Pairs a scenario with the steps it must give. No scenario and a null string both give no
    // step list, "g2,g1" keeps its written order, and a word without commas such as "copy" becomes
    // a list of one.
    struct Case {
        std::optional<QString> scenario;
        std::optional<QStringList> kroky;
    };
    for (const auto& c : std::vector<Case>{{std::nullopt, std::nullopt},
                                           {QString(), std::nullopt},
                                           {QStringLiteral("g2,g1"), QStringList{"g2", "g1"}},
                                           {QStringLiteral("copy"), QStringList{"copy"}}}) {
        ZapytSceny z;
        z.scenario = c.scenario;
        // Checked again on the result, to show that the flag travels from the request into the
        // bundle.
        z.pershaScena = false;
        auto r = pidgotuiScenu(scene, z);
        ASSERT_TRUE(r.ok()) << r.error().toStdString();
        const auto& s = *r.value();
        EXPECT_EQ(s.kroky, c.kroky);
        EXPECT_EQ(s.scenario, c.scenario);
        EXPECT_FALSE(s.pershaScena);
        // Nested ids are not objects; a repeated id keeps its first place but the later element.
        EXPECT_EQ(s.ids(), (QStringList{"a", "b", "d"}));
        EXPECT_STREQ(s.element("a").attribute("data-x").value(), "second");
        // Just the nested rect changes. The 0.0 on b is not an exact match, and the single-quoted
        // 0 is written out in double quotes afterwards. This fixes the order of steps: replacing
        // after writing would give 2 here and 0 in the count below.
        EXPECT_EQ(s.tekst.count(R"(fill-opacity="0.01")"), 1);
        EXPECT_TRUE(s.tekst.contains(R"(fill-opacity="0.0")"));
        // Written in single quotes it keeps its 0 (the writer puts double quotes around it).
        EXPECT_EQ(s.tekst.count(R"(fill-opacity="0")"), 1);
        EXPECT_TRUE(s.tekst.contains("style=\"fill-opacity:0\""));
        // This element sits inside a group without an id, so English parts have to be removed at
        // depth and not just among the top-level groups.
        EXPECT_FALSE(s.tekst.contains("deep"));
        EXPECT_TRUE(s.tekst.contains("так"));
    }
    // Mismatched tags, plain text and a null string must each come back as an error result, not as
    // an empty scene.
    for (const QString& broken : {QStringLiteral("<svg><g></svg>"), QStringLiteral("not xml"), QString()}) {
        EXPECT_FALSE(pidgotuiScenu(broken, {}).ok()) << broken.toStdString();
    }
    EXPECT_FALSE(chekaty(z4ytatyScenu(kRef + "/html_file/nema.svg", {})).ok());
}

TEST(GameContent, TaskIconsComeFromTheListForTheTemplateAndTheMark) {
    auto praktyka = z4ytatyIkony(tv::AssetBundle::root().loadString("assets/igry/res/ikonPraktika.html"));
    auto teoria = z4ytatyIkony(tv::AssetBundle::root().loadString("assets/igry/res/ikonTeoria.html"));
    ASSERT_TRUE(praktyka.ok() && teoria.ok());
    ASSERT_EQ(praktyka->size(), 5u);
    // Both shared lists have to be filled before the first ikonka call, which looks its pictures
    // up there. The table below refers to these same lists, so they must not be replaced while it
    // is in use.
    spilniKartynky().ikonPraktika = praktyka.value();
    spilniKartynky().ikonTeoria = teoria.value();
    EkranGryUI ui;
    struct Case {
        int mark;
        const char* shablon;
        const IkonList& list;
        // Index of the expected picture in the list. Marks 1, 3 and 4 pick the entry of their own
        // number, while 5, 7 and 9 fall back to entry 2. In these rows Shablon_0_anim takes the
        // theory list and the other templates the practice list.
        std::size_t entry;
    };
    const std::vector<Case> cases{
        {1, "Shablon_1_vubor_pravilnogo", spilniKartynky().ikonPraktika, 1},
        {3, "Shablon_2_drag_and_drop", spilniKartynky().ikonPraktika, 3},
        {4, "Shablon_7_kartynka", spilniKartynky().ikonPraktika, 4},
        {5, "Shablon_3_multitach", spilniKartynky().ikonPraktika, 2},
        {7, "Shablon_3_multitach", spilniKartynky().ikonPraktika, 2},
        {4, "Shablon_0_anim", spilniKartynky().ikonTeoria, 4},
        {9, "Shablon_0_anim", spilniKartynky().ikonTeoria, 2},
    };
    for (const auto& c : cases) EXPECT_EQ(ikonka(c.mark, c.shablon, ui), c.list[c.entry]) << c.mark << c.shablon;
    // The list is kept in the layout map: later lookups show the same picture objects.
    ASSERT_TRUE(ui.ikonPraktyka && ui.ikonTeoria);
    // A template name that is not known uses the practice list, here with mark 2 and entry 2.
    EXPECT_EQ(ikonka(2, "x", ui), (*ui.ikonPraktyka)[2]);
    EXPECT_FALSE(z4ytatyIkony("<svg><g></svg>").ok());
}
