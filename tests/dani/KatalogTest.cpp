// Katalog: "catalogue" (docs/glossary.md).
// Reading the catalogue answer and filtering it for the catalogue screen.
#include "DataTestEnvironment.h"
#include "dani/BooksRepository.h"
#include "dani/JsonText.h"

#include <QRegularExpression>

using nlohmann::ordered_json;

namespace {

// Checks how BooksRepository turns the catalogue's JSON into collections, classes and subjects,
// and how loadBooks then filters them. The JSON is handed straight to rozberySpysok: dobraVidpovid
// supplies a good answer, which the tests use as it is, spoil in one place, or refill with
// collections of their own through vidpovidZ. The last test covers the device identifier and the
// text forms of a few types. This variable exists for its initializer, which registers the shared
// test environment before the tests run; googletest owns and deletes the object.
const auto* seredovyshche = ::testing::AddGlobalTestEnvironment(new testy::DataTestEnvironment);

// Good as a whole, yet uneven on purpose. Collection 12 stands before 7 although its place in
// "HACK" is later, "VERSION" is once a number and once empty, "TASK_COUNT" is once not a number,
// and the member "abc" has no numeric code.
ordered_json dobraVidpovid() {
    return ordered_json::parse(R"({
        "PATH": "http://x/p/", "SALT": 42,
        "CLASSES": {"1": {"name": {"uk": "1 клас", "en": "Class 1"}}, "3": {"name": {"uk": "3 клас", "en": "Class 3"}}},
        "SUBJECTS": {"7": {"name": {"uk": "Математика", "en": "Math"}}, "9": {"name": {"uk": "Мова", "en": "Language"}}},
        "12": {"NAME": "Друга&lt;/br&gt;частина", "PREDMET_ID": "7", "PICTURES": "http://x/12.png", "LANG": "англійська",
               "YEAR": ["1", "3"], "VERSION": 1.5, "TASK_COUNT": "abc", "HACK": "2"},
        "7": {"NAME": "Перша", "PREDMET_ID": "9", "PICTURES": "http://x/7.png", "LANG": "польська",
              "YEAR": ["3"], "VERSION": "", "TASK_COUNT": "14", "HACK": "1"},
        "abc": {"NAME": "не збірка"}
    })");
}

TEST(Katalog, ReadsAGoodAnswerInPlaceOrder) {
    BooksRepository repo(QStringLiteral("http://x"));
    ASSERT_TRUE(repo.rozberySpysok(dobraVidpovid()).ok());
    ASSERT_TRUE(repo.books());
    const auto& books = *repo.books();
    // Two, because "abc" is passed over without making the answer fail.
    ASSERT_EQ(books.size(), 2);
    // Collection 7 comes first by its "HACK" of 1, although it is written second in the answer.
    EXPECT_EQ(books[0].id, 7);
    EXPECT_EQ(books[1].id, 12);
    // The escaped line break in the name is read as a full stop and a space.
    EXPECT_EQ(books[1].name, QStringLiteral("Друга. частина"));
    EXPECT_EQ(books[0].name, QStringLiteral("Перша"));
    EXPECT_EQ(books[1].version, 1.5);
    // An empty version and, below, the task count "abc" both read as zero and do not spoil the
    // answer.
    EXPECT_EQ(books[0].version, 0.0);
    EXPECT_EQ(books[1].taskCount, 0);
    EXPECT_EQ(books[0].taskCount, 14);
    EXPECT_EQ(books[1].mova, Mova::en);
    // The answer says "польська", and the collection is still expected as Mova::uk.
    EXPECT_EQ(books[0].mova, Mova::uk);
    EXPECT_EQ(books[1].year, (QList<int>{1, 3}));
    EXPECT_EQ(books[0].predmetId, QStringLiteral("9"));
    EXPECT_EQ(repo.path(), QStringLiteral("http://x/p/"));
    // Two classes from the answer, with the entry for all classes put before them; the subjects
    // below likewise start with an entry of their own, coded "-1".
    ASSERT_EQ(repo.klasy().size(), 3);
    EXPECT_EQ(repo.klasy()[0], klasVsi());
    EXPECT_EQ(repo.klasy()[2].nomer, 3);
    EXPECT_EQ(nazvyTekst(repo.klasy()[1].name), QStringLiteral("{uk: 1 клас, en: Class 1}"));
    ASSERT_EQ(repo.predmety().size(), 3);
    EXPECT_EQ(repo.predmety()[0].kod, QStringLiteral("-1"));
    EXPECT_EQ(repo.predmety()[2].kod, QStringLiteral("9"));
}

// An answer is taken whole or not at all: a fault in collection 12 alone makes rozberySpysok fail,
// and the list read earlier stays as it was.
TEST(Katalog, ABrokenAnswerKeepsTheCollections) {
    struct Vypadok {
        const char* nazva;
        std::function<void(ordered_json&)> zipsuvaty;
    };
    // Each case breaks one thing in a good answer. The subject code 7 given as a number is refused
    // although subject "7" exists, so the type counts as well as the value.
    const std::vector<Vypadok> vypadky{
        {"no PATH", [](ordered_json& v) { v.erase("PATH"); }},
        {"PATH a number", [](ordered_json& v) { v["PATH"] = 5; }},
        {"no CLASSES", [](ordered_json& v) { v.erase("CLASSES"); }},
        {"class name not a number",
         [](ordered_json& v) {
             v["CLASSES"]["x"] = {{"name", {{"uk", "x"}}}};
         }},
        {"class without names", [](ordered_json& v) { v["CLASSES"]["4"] = ordered_json::object(); }},
        {"SUBJECTS a list", [](ordered_json& v) { v["SUBJECTS"] = ordered_json::array(); }},
        {"unknown subject", [](ordered_json& v) { v["12"]["PREDMET_ID"] = "99"; }},
        {"subject code a number", [](ordered_json& v) { v["12"]["PREDMET_ID"] = 7; }},
        {"class list not a list", [](ordered_json& v) { v["12"]["YEAR"] = "1"; }},
        {"class in the list not a number", [](ordered_json& v) { v["12"]["YEAR"] = {"перший"}; }},
        {"place not a number", [](ordered_json& v) { v["12"]["HACK"] = "друге"; }},
        {"no place", [](ordered_json& v) { v["12"].erase("HACK"); }},
        {"collection not an object", [](ordered_json& v) { v["12"] = "x"; }},
        {"answer not an object", [](ordered_json& v) { v = ordered_json::array(); }},
    };
    for (const auto& vypadok : vypadky) {
        SCOPED_TRACE(vypadok.nazva);
        // A new repository for each case, filled with the good answer first, so that there is a
        // list to lose and no case depends on the one before.
        BooksRepository repo(QStringLiteral("http://x"));
        ASSERT_TRUE(repo.rozberySpysok(dobraVidpovid()).ok());
        const auto doTogo = repo.books();
        ordered_json v = dobraVidpovid();
        vypadok.zipsuvaty(v);
        EXPECT_FALSE(repo.rozberySpysok(v).ok());
        EXPECT_EQ(repo.books(), doTogo);
    }
}

// Unlike a missing "HACK" or "PATH", a missing "NAME" does not fail the answer: the collection is
// kept and its name is the word "null".
TEST(Katalog, MissingNameReadsAsNull) {
    BooksRepository repo(QStringLiteral("http://x"));
    ordered_json v = dobraVidpovid();
    v["7"].erase("NAME");
    ASSERT_TRUE(repo.rozberySpysok(v).ok());
    EXPECT_EQ(repo.books()->at(0).name, QStringLiteral("null"));
}

// The default subject "7" is one that dobraVidpovid lists; a code missing from there would make
// the whole answer fail.
Zbirnyk zb(int id, const QString& name, QList<int> year, Mova mova = Mova::uk,
           const QString& predmet = QStringLiteral("7")) {
    Zbirnyk z;
    z.id = id;
    z.name = name;
    z.year = std::move(year);
    z.mova = mova;
    z.predmetId = predmet;
    return z;
}

// Keeps the path, classes and subjects of the good answer and swaps its collections for the given
// ones. Places follow the order of the list, so the expected results can be written in that order.
// Any language but English is written as Ukrainian, and "VERSION" and "TASK_COUNT" are left out,
// which the reader has to accept.
ordered_json vidpovidZ(const QList<Zbirnyk>& zbirnyky) {
    ordered_json v = dobraVidpovid();
    v.erase("12");
    v.erase("7");
    int misce = 0;
    for (const auto& z : zbirnyky) {
        ordered_json year = ordered_json::array();
        for (int y : z.year) year.push_back(std::to_string(y));
        v[std::to_string(z.id)] = {{"NAME", z.name.toStdString()},
                                   {"PREDMET_ID", z.predmetId.toStdString()},
                                   {"PICTURES", ""},
                                   {"LANG", z.mova == Mova::en ? "англійська" : "українська"},
                                   {"YEAR", year},
                                   {"HACK", std::to_string(++misce)}};
    }
    return v;
}

// Comparing the codes in order checks both which collections were found and how they are sorted.
QList<int> kody(const QList<Zbirnyk>& zbirnyky) {
    QList<int> k;
    for (const auto& z : zbirnyky) k.append(z.id);
    return k;
}

TEST(Katalog, LoadBooksFilters) {
    // The names differ in where the word stands: 1, 2 and 3 begin with "Математика", while 5 has
    // it in the middle. The part number comes after "Частина" in 1 and 3 and before it in 2.
    const QList<Zbirnyk> usi{
        zb(1, QStringLiteral("Математика. Частина 1"), {1}),
        zb(2, QStringLiteral("Математика. 2 частина"), {1}),
        zb(3, QStringLiteral("Математика. Частина 2"), {3}),
        zb(4, QStringLiteral("English for kids"), {1, 3}, Mova::en, QStringLiteral("9")),
        zb(5, QStringLiteral("Світ навколо. Математика поруч"), {3}, Mova::uk, QStringLiteral("9")),
    };
    // The names are left empty, yet the filters are expected to match, so a class goes by its
    // number and a subject by its code.
    const Klas klas1{1, {}}, klas3{3, {}};
    const Predmet mat{QStringLiteral("7"), {}};
    struct Vypadok {
        const char* nazva;
        Predmet predmet;
        QString poshuk;
        Klas klas;
        Mova mova;
        QList<int> ochikuvano;
    };
    // A comma turns the search into a structured one: start of the name, class, part.
    // "математика,3" finds only 3, since 5 is also for class 3 but does not begin with the word.
    // "english,3" finds 4 although the subject, class and language passed along would all exclude
    // it.
    const std::vector<Vypadok> vypadky{
        {"no filter", predmetVsi(), "", klasVsi(), Mova::vsi, {1, 2, 3, 4, 5}},
        {"class", predmetVsi(), "", klas3, Mova::vsi, {3, 4, 5}},
        {"language", predmetVsi(), "", klasVsi(), Mova::en, {4}},
        {"word anywhere, any case", predmetVsi(), "МАТЕМАТИКА", klasVsi(), Mova::vsi, {1, 2, 3, 5}},
        {"subject", mat, "", klasVsi(), Mova::vsi, {1, 2, 3}},
        {"all filters", mat, "частина", klas1, Mova::uk, {1, 2}},
        // An empty class part is found in the first class, "All", for which no collection is meant.
        {"structured: empty class part", predmetVsi(), "матем,", klasVsi(), Mova::vsi, {}},
        {"structured: start, class", predmetVsi(), "математика,3", klasVsi(), Mova::vsi, {3}},
        {"structured: start, class, part", predmetVsi(), "Математика,1 клас, 2 ", klasVsi(), Mova::vsi, {2}},
        {"structured: part after the word", predmetVsi(), "математика,1,1", klasVsi(), Mova::vsi, {1}},
        {"structured: unknown class keeps all", predmetVsi(), "математика,9", klasVsi(), Mova::vsi, {1, 2, 3}},
        {"structured: part not a number", predmetVsi(), "математика,1,x", klasVsi(), Mova::vsi, {1, 2}},
        {"structured ignores other filters", mat, "english,3", klas1, Mova::uk, {4}},
    };
    BooksRepository repo(QStringLiteral("http://x"));
    ASSERT_TRUE(repo.rozberySpysok(vidpovidZ(usi)).ok());
    for (const auto& v : vypadky) {
        SCOPED_TRACE(v.nazva);
        EXPECT_EQ(kody(repo.loadBooks(v.predmet, v.poshuk, v.klas, v.mova)), v.ochikuvano);
    }
}

// Two cases in which the filters are not applied: before any answer was read, and when the
// catalogue holds only four collections. LoadBooksFilters has five and does filter, so the two
// tests together fix where filtering starts.
TEST(Katalog, LoadBooksBeforeAnswerAndWithFewCollections) {
    BooksRepository repo(QStringLiteral("http://svc"));
    const Klas klas3{3, {}};
    // The search "zzz" is not in the built-in collection's name, and the collection is returned
    // all the same. Its picture address is built from the address given to the constructor.
    const auto vbudovana = repo.loadBooks(matematyka(), QStringLiteral("zzz"), klas3, Mova::en);
    ASSERT_EQ(vbudovana.size(), 1);
    EXPECT_EQ(vbudovana[0].id, 445);
    EXPECT_EQ(vbudovana[0].name, QStringLiteral("Дочисловий період"));
    EXPECT_EQ(vbudovana[0].pictures, QStringLiteral("http://svc/upload/iblock/9ca/math_1g_1p.png"));
    EXPECT_EQ(vbudovana[0].year, QList<int>{-1});

    ASSERT_TRUE(
        repo.rozberySpysok(vidpovidZ({zb(1, "a", {1}), zb(2, "b", {1}), zb(3, "c", {1}), zb(4, "d", {1})})).ok());
    // No name contains "zzz" and all four are for class 1, yet every one is expected back.
    EXPECT_EQ(kody(repo.loadBooks(matematyka(), QStringLiteral("zzz"), klas3, Mova::en)), (QList<int>{1, 2, 3, 4}));
}

TEST(Katalog, DeviceIdentifierAndTextForms) {
    // Anchored at both ends, so that a longer text or capital hex digits fail.
    const QRegularExpression hex32(QStringLiteral("^[0-9a-f]{32}$"));
    // The form must be the same for an empty identifier, a plain one and one outside ASCII.
    for (const QString& id : {QString(), QStringLiteral("00330-80000-00000-AA442"), QStringLiteral("ідентифікатор")})
        EXPECT_TRUE(hex32.match(BooksRepository::khesh32(id)).hasMatch()) << id.toStdString();
    EXPECT_TRUE(hex32.match(BooksRepository::khesh32(testy::dochekatysya(BooksRepository::getDeviceId()))).hasMatch());

    // Whole numbers keep their ".0", and 2.5 gets no extra digits.
    EXPECT_EQ(tekstDijsnogo(2), QStringLiteral("2.0"));
    EXPECT_EQ(tekstDijsnogo(0), QStringLiteral("0.0"));
    EXPECT_EQ(tekstDijsnogo(2.5), QStringLiteral("2.5"));
    EXPECT_EQ(movaTekst(Mova::pl), QStringLiteral("Mova.pl"));
    EXPECT_EQ(matematyka().toString(), QStringLiteral("{uk: Математика, en: Math} (kod=---)"));
    EXPECT_EQ(zb(5, QStringLiteral("Назва"), {}).toString(), QStringLiteral("Назва (id=5) 0"));
}

} // namespace
