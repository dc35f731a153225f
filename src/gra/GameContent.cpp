// GameContent: the content loader.
#include "GameContent.h"

#include "core/rizne.h"

#include <QCoro/QCoroFuture>
#include <QFile>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <memory>

#include "core/JsonGlybyna.h"
#include "gra/FailyPaketa.h"

using nlohmann::ordered_json;

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// Where a problem lies, in the words of the content file: topics[1] "tema_1" > tasks[0] id 503.
class Mistse {
public:
    // Returns an extended copy and leaves this place as it was, so one parent place serves every
    // topic in the loop. It runs before the topic has been checked, hence the guards: a topic that
    // is no object, or has no text name, is shown by its index alone. The index is the position in
    // the file, because sorting comes only after the checks.
    Mistse tema(std::size_t i, const ordered_json& t) const {
        Mistse m = *this;
        m.tekst_ += QStringLiteral("topics[%1]").arg(i);
        if (t.is_object() && t.contains("name") && t["name"].is_string())
            m.tekst_ += QStringLiteral(" \"%1\"").arg(q(t["name"].get<std::string>()));
        m.tekst_ += QStringLiteral(" › ");
        return m;
    }
    // Extends the topic's place in the same way; the id is added only when it is an integer, as
    // the task is still unchecked here.
    Mistse zada4a(std::size_t i, const ordered_json& z) const {
        Mistse m = *this;
        m.tekst_ += QStringLiteral("tasks[%1]").arg(i);
        if (z.is_object() && z.contains("id") && z["id"].is_number_integer())
            m.tekst_ += QStringLiteral(" id %1").arg(z["id"].get<long long>());
        m.tekst_ += QStringLiteral(" › ");
        return m;
    }
    Mistse variant(std::size_t i) const {
        Mistse m = *this;
        m.tekst_ += QStringLiteral("variants[%1] › ").arg(i);
        return m;
    }
    QString nemaye(const char* klyuch) const {
        return tekst_ + QStringLiteral("\"%1\" is missing").arg(QLatin1String(klyuch));
    }
    QString typ(const char* klyuch, const char* treba) const {
        return tekst_ + QStringLiteral("\"%1\" must be %2").arg(QLatin1String(klyuch), QLatin1String(treba));
    }
    QString inshe(const QString& shcho) const { return tekst_ + shcho; }

private:
    // Every message starts from this root, and each level appends its own piece ending in " › ",
    // so the final words follow directly.
    QString tekst_ = QStringLiteral("tutorialu.json › ");
};

enum class Typ : std::uint8_t { Tekst, Cile, Masyv };

// nlohmann counts both signed and unsigned values as integers, so 3 passes as Cile, while 3.0 is a
// floating-point value and does not.
bool maeTyp(const ordered_json& v, Typ typ) {
    switch (typ) {
    case Typ::Tekst: return v.is_string();
    case Typ::Cile: return v.is_number_integer();
    case Typ::Masyv: return v.is_array();
    }
    return false;
}

const char* nazvaTypu(Typ typ) {
    switch (typ) {
    case Typ::Tekst: return "a string";
    case Typ::Cile: return "an integer";
    case Typ::Masyv: return "an array";
    }
    return "";
}

// The needed key with its type, or the error that names it.
Result<void> potribno(const ordered_json& obj, const char* klyuch, Typ typ, const Mistse& de) {
    // The presence test must come first: indexing a const JSON object by an absent key is
    // undefined behaviour, not an exception.
    if (!obj.contains(klyuch)) return fail(de.nemaye(klyuch));
    if (!maeTyp(obj[klyuch], typ)) return fail(de.typ(klyuch, nazvaTypu(typ)));
    return success();
}

// An optional key: absent is fine, present must have the type.
Result<void> neobovyazkovo(const ordered_json& obj, const char* klyuch, Typ typ, const Mistse& de) {
    // A key written with the value null is present, so it fails here like any other wrong type.
    if (!obj.contains(klyuch) || maeTyp(obj[klyuch], typ)) return success();
    return fail(de.typ(klyuch, nazvaTypu(typ)));
}

// Relies on perevirZada4u having checked the task's own keys already, since animaciya reads
// "master_template_name" from the task without testing that it is there.
Result<void> perevirVariant(const ordered_json& zada4a, const ordered_json& v, bool kroky, const Mistse& de) {
    if (!v.is_object()) return fail(de.inshe(QStringLiteral("a variant must be an object")));
    if (!v.contains("variant_number")) return fail(de.nemaye("variant_number"));
    if (!v["variant_number"].is_string() && !v["variant_number"].is_number_integer())
        return fail(de.typ("variant_number", "a string"));
    // Whether labels must be dotted is decided by the task's first variant. In a stepped task
    // "1.2" splits into "1" and "2" and passes, while a plain "3" gives one piece and is refused.
    // Pieces after the second are not checked here; shablonVariantu takes the third as a template
    // name.
    if (kroky) {
        // The game screen groups and orders steps by these two numbers.
        const QStringList shmatky = nomerVariantu(v).split(QLatin1Char('.'));
        if (shmatky.size() < 2 || !cileChyslo(shmatky[0]) || !cileChyslo(shmatky[1]))
            return fail(de.typ("variant_number", "group.step (as in 1.2)"));
    }
    if (auto r = potribno(v, "variant_audiofile", Typ::Tekst, de); !r) return r;
    if (auto r = neobovyazkovo(v, "scenario", Typ::Tekst, de); !r) return r;
    // An animation variant may bring "audio_ukr", "html" or both, each a string when present. With
    // neither, the error names "audio_ukr". Any other variant must have "html".
    if (animaciya(zada4a, v)) {
        if (auto r = neobovyazkovo(v, "audio_ukr", Typ::Tekst, de); !r) return r;
        if (auto r = neobovyazkovo(v, "html", Typ::Tekst, de); !r) return r;
        if (!v.contains("audio_ukr") && !v.contains("html")) return fail(de.nemaye("audio_ukr"));
    } else if (auto r = potribno(v, "html", Typ::Tekst, de); !r) {
        return r;
    }
    return success();
}

Result<void> perevirZada4u(const ordered_json& z, const Mistse& de) {
    if (!z.is_object()) return fail(de.inshe(QStringLiteral("a task must be an object")));
    // The first entry spells out std::pair because the list's element type is deduced from it; the
    // bare braces after it are then converted to that type. All these keys are proven before the
    // code below indexes them.
    for (auto [klyuch, typ] : {std::pair{"id", Typ::Cile},
                               {"number", Typ::Cile},
                               {"master_template_name", Typ::Tekst},
                               {"task_audiofile", Typ::Tekst},
                               {"variants", Typ::Masyv}}) {
        if (auto r = potribno(z, klyuch, typ, de); !r) return r;
    }
    const auto& variants = z["variants"];
    if (variants.empty()) return fail(de.inshe(QStringLiteral("\"variants\" is empty")));
    if (variants.size() > kMaxVariantiv)
        return fail(de.inshe(QStringLiteral("\"variants\" holds %1 variants, more than the limit of %2")
                                 .arg(variants.size())
                                 .arg(kMaxVariantiv)));
    // Checked ahead of the loop because krokyGrup reads the first label to set the rule for all
    // the variants. A first variant that is not an object is therefore reported as a missing
    // "variant_number".
    if (!variants[0].is_object() || !variants[0].contains("variant_number"))
        return fail(de.variant(0).nemaye("variant_number"));
    // Worked out once and passed down, so that every variant of the task is held to the same label
    // form.
    const bool kroky = krokyGrup(z);
    for (std::size_t i = 0; i < variants.size(); ++i) {
        if (auto r = perevirVariant(z, variants[i], kroky, de.variant(i)); !r) return r;
    }
    return success();
}

// Proves the keys that nomerTemy, ryadokNazvy and the sorting later read without testing. An empty
// "tasks" array passes; only the upper limit applies to it.
Result<void> perevirTemu(const ordered_json& t, const Mistse& de) {
    if (!t.is_object()) return fail(de.inshe(QStringLiteral("a topic must be an object")));
    for (auto [klyuch, typ] :
         {std::pair{"name", Typ::Tekst}, {"title", Typ::Tekst}, {"topic_icon", Typ::Tekst}, {"tasks", Typ::Masyv}}) {
        if (auto r = potribno(t, klyuch, typ, de); !r) return r;
    }
    // Without it the topic only stays silent when its picture is pressed.
    if (auto r = neobovyazkovo(t, "topic_audiofile", Typ::Tekst, de); !r) return r;
    // The number is the piece between the first and second "_": "tema_3" and "tema_3_x" both give
    // "3". A name without "_" is refused, as it would leave nothing to sort by.
    const QString imya = q(t["name"].get<std::string>());
    if (!imya.contains(QLatin1Char('_')) || !cileChyslo(imya.section(QLatin1Char('_'), 1, 1)))
        return fail(de.typ("name", "a word, \"_\" and a number (as in tema_3)"));
    const auto& tasks = t["tasks"];
    if (tasks.size() > kMaxZada4)
        return fail(de.inshe(
            QStringLiteral("\"tasks\" holds %1 tasks, more than the limit of %2").arg(tasks.size()).arg(kMaxZada4)));
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        if (auto r = perevirZada4u(tasks[i], de.zada4a(i, tasks[i])); !r) return r;
    }
    return success();
}

// A picture the package names; one that lies outside the package, is no regular file or is
// too large counts as missing (the source reports it when the picture is shown).
tv::SISourcePtr dzhereloFaila(const QString& directory, const QString& vidnosnyi) {
    // A refused path falls back to plain joining, so the source still has a file to name. The
    // bytes don't depend on this path: the loader below resolves and checks the package's own name
    // again when it runs.
    const QString shlyakh = shlyakhUPaketi(directory, vidnosnyi).value_or(directory + vidnosnyi);
    return tv::ScalableImageSource::fromSvgFile(std::make_shared<QFileInfo>(shlyakh), [directory, vidnosnyi] {
        // Both strings are captured by value because the work runs later and on another thread,
        // when the caller's references may be gone. A read error is thrown so that it travels
        // through the future to whoever takes the result.
        return QtConcurrent::run([directory, vidnosnyi] {
            auto bajty = prochytatyFailPaketa(directory, vidnosnyi, kMaxKartynky);
            if (!bajty) throw std::runtime_error(bajty.error().toStdString());
            return QString::fromUtf8(bajty.value());
        });
    });
}

} // namespace

// The result has no leading "/", so zvukUPaketi puts one in front before joining it to the
// materials folder.
QString soundFile(const QString& name) {
    return QStringLiteral("storage/audio/") + name + QStringLiteral("_ukr.mp3");
}

QString tekst(const ordered_json& v) {
    return v.is_string() ? q(v.get<std::string>()) : QString();
}

// The integer 3 and the string "3" both give "3". A label written as the fraction 1.2 gives an
// empty text, since it is neither an integer nor a string; perevirVariant refuses such a label.
QString nomerVariantu(const ordered_json& variant) {
    if (!variant.is_object() || !variant.contains("variant_number")) return {};
    const auto& n = variant["variant_number"];
    if (n.is_number_integer()) return QString::number(n.get<long long>());
    return tekst(n);
}

// The task must already have "variants", as the const lookup does not test for it. An empty array
// gives false.
bool krokyGrup(const ordered_json& zada4a) {
    const auto& variants = zada4a["variants"];
    return !variants.empty() && nomerVariantu(variants[0]).contains(QLatin1Char('.'));
}

// "1.2.Shablon_3_multitach" has three pieces and gives "Shablon_3_multitach"; "1.2" and "3" have
// fewer and fall through to the task's template. Because the label is split at every ".", a
// template name in it can't itself contain a dot.
QString shablonVariantu(const ordered_json& zada4a, const ordered_json& variant) {
    const QStringList shmatky = nomerVariantu(variant).split(QLatin1Char('.'));
    // "1.2." names no template: the step is played by the task's own.
    if (shmatky.size() > 2 && !shmatky[2].trimmed().isEmpty()) return shmatky[2];
    return tekst(zada4a["master_template_name"]);
}

std::optional<QString> idDlyaServisu(const ordered_json& zada4a) {
    const auto& id = zada4a["id"];
    // The service reads the id as 1 to 18 decimal digits; unsigned values are what a number
    // above the signed range became, and "-5" has a sign it can't read.
    constexpr long long kMaxId = 999'999'999'999'999'999LL;
    // The parser stores literals without a minus sign as unsigned, so an id of 503 leaves here as
    // "503". An id of 1000000000000000000 is one above the limit, and the next test excludes
    // unsigned values, so it ends as none.
    if (id.is_number_unsigned() && id.get<unsigned long long>() <= static_cast<unsigned long long>(kMaxId))
        return QString::number(id.get<unsigned long long>());
    // is_number_integer is also true for unsigned values, hence the explicit exclusion: without it
    // an id refused above would get a second chance here. A parsed -5 is signed and fails the sign
    // test.
    if (id.is_number_integer() && !id.is_number_unsigned() && id.get<long long>() >= 0)
        return QString::number(id.get<long long>());
    return std::nullopt;
}

// Either place is enough: "1.2.anim" marks a single step, while "anim" in the task's template
// marks all its variants. The match is case-sensitive and may fall anywhere in the text.
bool animaciya(const ordered_json& zada4a, const ordered_json& variant) {
    return nomerVariantu(variant).contains(QLatin1String("anim")) ||
           tekst(zada4a["master_template_name"]).contains(QLatin1String("anim"));
}

// "/cache" and "445" give "/cache/igry/445/materials". There is no trailing "/", which is why
// names joined to it begin with one.
QString katalogMaterialiv(const QString& cacheDir, const QString& kod) {
    return cacheDir + QStringLiteral("/igry") + QStringLiteral("/") + kod + QStringLiteral("/materials");
}

// Every piece must be a number, even those past the first pair: "1,2,x" fails. Spaces around a
// number are allowed. Splitting gives at least one piece, and an empty text gives one empty piece
// that fails to convert, so the list has a first element once the loop is done.
Result<QPointF> z4ytatuKoordynaty(const ordered_json& tekstJson) {
    if (!tekstJson.is_string()) return fail(QStringLiteral("a position must be a string"));
    const QStringList shmatky = q(tekstJson.get<std::string>()).split(QLatin1Char(','));
    QList<double> chysla;
    for (const QString& s : shmatky) {
        bool ok = false;
        const double d = s.trimmed().toDouble(&ok);
        if (!ok) return fail(QStringLiteral("\"%1\" is not a number").arg(s));
        chysla.append(d);
    }
    // Pairs are taken two at a time; a lone number is a pair with itself.
    return QPointF(chysla[0], chysla[std::min<qsizetype>(1, chysla.size() - 1)]);
}

// Gives an int so that topics sort by value: tema_10 comes after tema_9, which comparing text
// would reverse.
int nomerTemy(const ordered_json& tema) {
    return tekst(tema["name"]).section(QLatin1Char('_'), 1, 1).trimmed().toInt();
}

// Uses the piece as written, not nomerTemy, so "tema_03" is shown as "03. " and the title.
QString ryadokNazvy(const ordered_json& tema) {
    return tekst(tema["name"]).section(QLatin1Char('_'), 1, 1) + QStringLiteral(". ") + tekst(tema["title"]);
}

// All checks come before any sorting. The comparators can then read names and numbers without
// tests, messages count positions as in the file, and content that is refused keeps its order.
Result<void> perevirZmist(ordered_json& zmist) {
    const Mistse de;
    if (!zmist.is_object()) return fail(de.inshe(QStringLiteral("the file must hold one JSON object")));
    if (auto r = potribno(zmist, "topics", Typ::Masyv, de); !r) return r;
    if (auto r = potribno(zmist, "exit_button_coordinates", Typ::Tekst, de); !r) return r;
    // The point itself is dropped here; parsing it now is what lets zibratyGru take the value
    // later without handling an error.
    if (auto r = z4ytatuKoordynaty(zmist["exit_button_coordinates"]); !r)
        return fail(de.typ("exit_button_coordinates", "two numbers joined by \",\""));
    for (const char* klyuch : {"button_exit", "button_repeat", "button_next"}) {
        if (auto r = neobovyazkovo(zmist, klyuch, Typ::Tekst, de); !r) return r;
    }
    auto& topics = zmist["topics"];
    // The topics screen pages through the topics: with none there is no page to show.
    if (topics.empty())
        return fail(de.inshe(QStringLiteral("\"topics\" is empty: the collection has nothing to play")));
    if (topics.size() > kMaxTem)
        return fail(de.inshe(
            QStringLiteral("\"topics\" holds %1 topics, more than the limit of %2").arg(topics.size()).arg(kMaxTem)));
    std::size_t zada4Usogo = 0;
    // The sum is taken after perevirTemu has bounded each topic, so it can't exceed 500 × 500.
    // Both limits matter: eleven topics of 500 tasks each pass singly, yet their 5500 tasks exceed
    // the total of 5000.
    for (std::size_t i = 0; i < topics.size(); ++i) {
        if (auto r = perevirTemu(topics[i], de.tema(i, topics[i])); !r) return r;
        zada4Usogo += topics[i]["tasks"].size();
    }
    if (zada4Usogo > kMaxZada4Usogo)
        return fail(de.inshe(QStringLiteral("the topics hold %1 tasks in all, more than the limit of %2")
                                 .arg(zada4Usogo)
                                 .arg(kMaxZada4Usogo)));
    // Stable sorts: equal numbers keep the file's order.
    std::stable_sort(topics.begin(), topics.end(),
                     [](const ordered_json& a, const ordered_json& b) { return nomerTemy(a) < nomerTemy(b); });
    for (auto& tema : topics) {
        auto& tasks = tema["tasks"];
        std::stable_sort(tasks.begin(), tasks.end(), [](const ordered_json& a, const ordered_json& b) {
            return a["number"].get<long long>() < b["number"].get<long long>();
        });
    }
    return success();
}

// The depth is measured on the raw text, before the parser builds anything from it. The view only
// points into the given bytes, so no copy is made for either step.
Result<ordered_json> rozberyZmist(const QByteArray& bajty) {
    const std::string_view tekst(bajty.constData(), std::size_t(bajty.size()));
    if (!glybynaJsonNeBilshe(tekst, kMaxGlybynyJson))
        return fail(QStringLiteral("tutorialu.json nests arrays or objects more than %1 deep").arg(kMaxGlybynyJson));
    // With exceptions switched off, a syntax error gives a discarded value instead of a throw; the
    // next line must test for it before anything reads the content.
    ordered_json zmist = ordered_json::parse(tekst.begin(), tekst.end(), nullptr, false);
    if (zmist.is_discarded()) return fail(QStringLiteral("tutorialu.json is not valid JSON"));
    if (auto r = perevirZmist(zmist); !r) return fail(r.error());
    return zmist;
}

// Each step passes its error up at once, so a Gra is made only from content that has been read,
// checked and sorted.
Result<std::shared_ptr<Gra>> zibratyGru(const QString& directory, const QString& kod) {
    auto bajty = prochytatyFailPaketa(directory, QStringLiteral("/tutorialu.json"), kMaxZmistu);
    if (!bajty) return fail(QStringLiteral("tutorialu.json can't be read: ") + bajty.error());
    auto rozibrano = rozberyZmist(bajty.value());
    if (!rozibrano) return fail(rozibrano.error());

    auto gra = std::make_shared<Gra>();
    gra->zmist = std::move(rozibrano).value();
    // Runs on the sorted topics, so picture i belongs to topic i of the stored content. Reordering
    // the topics afterwards would break that match.
    for (const auto& tema : gra->zmist["topics"]) {
        gra->kartynkyTem.push_back(dzhereloFaila(directory, tekst(tema["topic_icon"])));
    }
    EkranGryUI& ui = gra->ui;
    ui.directory = directory;
    ui.kodZbirnyka = kod;
    // Taking the value untested relies on perevirZmist having parsed this same text successfully.
    ui.exitButtonCoordinates = z4ytatuKoordynaty(gra->zmist["exit_button_coordinates"]).value();
    if (gra->zmist.contains("button_exit")) ui.buttonExit = dzhereloFaila(directory, tekst(gra->zmist["button_exit"]));
    return gra;
}

// The strings are taken by value because a coroutine outlives the call that starts it: references
// could dangle once it is suspended.
QCoro::Task<Result<std::shared_ptr<Gra>>> z4ytatyZmist(QString directory, QString kod) {
    // The whole game is built on the worker and handed over by pointer: the future gives its
    // result by copy, and a copy of a large content on the screen's thread would stall it.
    auto robota = QtConcurrent::run([directory, kod] { return zibratyGru(directory, kod); });
    auto gra = co_await robota;
    // A failed result holds no game, so it must be returned before the layout map is touched.
    if (!gra) co_return gra;
    // A reference into the shared Gra, so the pictures set below belong to the very object that is
    // returned.
    EkranGryUI& ui = gra.value()->ui;
    // The package's own repeat and next pictures are read but the built-in ones are shown,
    // so that every collection's menu looks the same.
    ui.buttonRepeat = tv::ScalableImageSource::fromSvg(QStringLiteral("assets/igry/res/knopkaPovtor.svg"));
    ui.buttonNext = tv::ScalableImageSource::fromSvg(QStringLiteral("assets/igry/res/knopkaDali.svg"));
    ui.prizeBg = tv::ScalableImageSource::fromSvg(QStringLiteral("assets/igry/res/fonPryzu.svg"));
    co_return gra;
}
