// Checks of the content file and the files it names.
#include "ContentCheck.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <map>

#include "core/JsonGlybyna.h"
#include "core/rizne.h"
#include "gra/FailyPaketa.h"
#include "gra/GameContent.h"
#include "zvuk/Progravach.h"

namespace tovika::check {

using nlohmann::ordered_json;

namespace {

// Without the leading "/", the way findings name their files; checkContent puts the slash on when
// it reads the file.
const QString kContent = QStringLiteral("tutorialu.json");

// An id that is not a number would throw here, so this is meant for tasks out of content that
// rozberyZmist has accepted.
QString taskWhere(const ordered_json& task) {
    return QStringLiteral("task %1").arg(task["id"].get<long long>());
}

// A path the content file names exists under the materials directory. Paths are joined by
// plain concatenation, as the player joins them, so a path without its leading "/" is wrong.
void needFile(const QString& materials, const QString& path, const QString& where, const QString& role,
              Report& report) {
    // Comes first because the later messages cut one character off the path to name the file,
    // which is right only when that character is the slash. Each failed stage returns, so a path
    // gets one finding at most: "img/a.svg" is answered with "/img/a.svg" and not also reported as
    // missing.
    if (!path.startsWith(QLatin1Char('/'))) {
        report.error(kContent, where, QStringLiteral("the %1 path \"%2\" does not begin with \"/\"").arg(role, path),
                     QStringLiteral("write it from the materials directory on, as \"/%1\"").arg(path));
        return;
    }
    // Found and read as the player finds and reads it.
    const auto file = shlyakhUPaketi(materials, path);
    // No value means that the path leaves the directory, which is another case than a file that is
    // not there; existence is tested afterwards.
    if (!file) {
        report.error(kContent, where,
                     QStringLiteral("the %1 path \"%2\" leads out of the materials directory: the player treats it "
                                    "as missing")
                         .arg(role, path),
                     QStringLiteral("name a file inside the package, without \"..\" or links that lead out"));
        return;
    }
    if (!QFileInfo::exists(*file)) {
        report.error(path.mid(1), where, QStringLiteral("the %1 is missing").arg(role),
                     QStringLiteral("add the file, or correct the path in tutorialu.json"));
        return;
    }
    // Reads the file under the size limit just to learn whether that works; the bytes are dropped
    // and their content is not judged here. The shift by 20 turns the limit from bytes into
    // megabytes.
    if (auto r = prochytatyFail(*file, kMaxKartynky); !r)
        report.error(path.mid(1), where, QStringLiteral("the %1 %2: the player does not show it").arg(role, r.error()),
                     QStringLiteral("make it an SVG file of at most %1 MB").arg(kMaxKartynky >> 20));
}

// Follows needFile, but takes a bare sound name, and soundFile gives the file that the findings
// show. The tests run from the path to the content, and the first that fails is the one reported.
void needSound(const QString& materials, const QString& name, const QString& where, const QString& role,
               Report& report) {
    // An empty name means that no sound was asked for, so it is no finding.
    if (name.isEmpty()) return;
    const QString file = soundFile(name);
    const auto path = zvukUPaketi(materials, name);
    if (!path) {
        report.error(kContent, where,
                     QStringLiteral("the %1 \"%2\" leads out of the materials directory: the player stays silent "
                                    "there")
                         .arg(role, name),
                     QStringLiteral("name a sound inside storage/audio, without \"..\" or \"/\""));
        return;
    }
    const QFileInfo info(*path);
    if (!info.exists()) {
        report.error(file, where,
                     QStringLiteral("the %1 \"%2\" is missing: the player stays silent there").arg(role, name),
                     QStringLiteral("add %1 (MP3), or correct the name").arg(file));
    } else if (info.size() == 0) {
        // Asked before the kind and the content, so that an empty recording gets this warning and
        // not one of the errors below.
        report.warning(file, where, QStringLiteral("the %1 \"%2\" is an empty file").arg(role, name),
                       QStringLiteral("record the sound again"));
    } else if (!info.isFile() || info.size() > Progravach::kMaxRozmir) {
        // Also catches a folder that bears the sound's name.
        report.error(file, where,
                     QStringLiteral("the %1 \"%2\" is no regular file of at most %3 MB: the player stays silent there")
                         .arg(role, name)
                         .arg(Progravach::kMaxRozmir >> 20),
                     QStringLiteral("put the MP3 file itself there"));
    } else {
        // Reached only by a regular file that is neither empty nor over the limit. One that can't
        // be opened is reported in the same words as one with other content.
        QFile f(*path);
        if (!f.open(QIODevice::ReadOnly) || !Progravach::tseMp3(f))
            report.error(file, where,
                         QStringLiteral("the %1 \"%2\" is not an MP3 file by its content: the player stays silent "
                                        "there")
                             .arg(role, name),
                         QStringLiteral("export the sound as MP3"));
    }
}

// The step list of the choose and sorting templates: "g" and a group character per step.
void checkScenario(const Step& step, Report& report) {
    // A missing key and an empty text are different things here: makeStep leaves the value unset
    // for the first. The second is an error for the arranging template, which wants one of two
    // words, and passes for the other known ones.
    if (!step.scenario) return;
    const QString& s = *step.scenario;
    switch (step.kind) {
    case TemplateKind::DragArrange:
        if (s != QLatin1String("copy") && s != QLatin1String("move"))
            report.error(kContent, step.where,
                         QStringLiteral("an arranging variant's \"scenario\" is \"%1\": no copy is made and no "
                                        "occupant found")
                             .arg(s),
                         QStringLiteral("write \"copy\" (the palette keeps its objects) or \"move\""));
        break;
    case TemplateKind::Choose:
    case TemplateKind::DragSort:
        if (s.isEmpty()) break;
        // Split without trimming or skipping: "g1,,g2" yields an empty step and "g1, g2" one that
        // begins with a space, and both are reported.
        for (const QString& krok : s.split(QLatin1Char(','))) {
            if (krok.size() < 2 || !krok.startsWith(QLatin1Char('g'))) {
                report.error(kContent, step.where,
                             QStringLiteral("the step \"%1\" of the scenario \"%2\" names no group: no move can "
                                            "pass it, so the variant can't be finished")
                                 .arg(krok, s),
                             QStringLiteral("write each step as \"g\" and the group's character, as in g1,g2"));
                // Leaves the loop over the steps, not the switch, so a scenario with several bad
                // steps is reported once.
                break;
            }
        }
        break;
    case TemplateKind::Touches:
    case TemplateKind::Animation:
        if (!s.isEmpty())
            report.warning(kContent, step.where,
                           QStringLiteral("the \"scenario\" \"%1\" is ignored by this template").arg(s),
                           QStringLiteral("remove it"));
        break;
    case TemplateKind::Unknown: break;
    }
}

// Collects from a variant and its task what playing the step needs; nothing is checked or opened
// here. Keys read without a contains test must be present, as nlohmann's const operator[] allows
// no missing key. firstScene keeps its default, and planTask sets it for the steps of a group.
Step makeStep(const ordered_json& task, const ordered_json& v, const QString& where) {
    Step step;
    step.label = nomerVariantu(v);
    step.where = where;
    step.templateName = shablonVariantu(task, v);
    step.kind = templateKind(step.templateName);
    step.animation = animaciya(task, v);
    // The game screen copies "audio_ukr" into "html" for animation variants.
    step.scene = step.animation && v.contains("audio_ukr") ? tekst(v["audio_ukr"]) : tekst(v["html"]);
    // Set only when the key is there, which is how checkScenario tells "no scenario" from an empty
    // one.
    if (v.contains("scenario")) step.scenario = tekst(v["scenario"]);
    return step;
}

// Turns one task into the units that are played, each to a mark of its own. Alternatives give a
// unit per variant, in the file's order; grouped steps give a unit per group, in the order of
// their numbers. Findings do not stop the planning, so one run can report several faults of a
// task.
void planTask(const QString& materials, const ordered_json& task, std::vector<Unit>& units, Report& report) {
    const QString where = taskWhere(task);
    const auto& variants = task["variants"];
    const QString master = tekst(task["master_template_name"]);
    // Only a warning, and the units are still built, since in a grouped task a step may name a
    // template of its own.
    if (templateKind(master) == TemplateKind::Unknown)
        report.warning(kContent, where,
                       QStringLiteral("no template is called \"%1\": the player shows the scene as a still picture "
                                      "and the task never earns a mark")
                           .arg(master),
                       QStringLiteral("use Shablon_0_anim, Shablon_1_vubor_pravilnogo, Shablon_2_drag_and_drop, "
                                      "Shablon_3_multitach or Shablon_5_drag_and_drop"));
    needSound(materials, tekst(task["task_audiofile"]), where, QStringLiteral("task's instruction"), report);

    // The choice holds for the whole task. With the labels "1" and "2.1" both variants are
    // alternatives, and the second gets the warning about its "." below.
    if (!krokyGrup(task)) {
        QHash<QString, int> seen;
        // A repeated label is reported but its variant still becomes a unit, unlike a repeated
        // step number in the groups further down.
        for (std::size_t i = 0; i < variants.size(); ++i) {
            const QString label = nomerVariantu(variants[i]);
            const QString vw = where + QStringLiteral(" › variant ") + label;
            if (seen.contains(label))
                report.warning(kContent, vw, QStringLiteral("two variants are labelled \"%1\"").arg(label),
                               QStringLiteral("give each alternative its own label"));
            seen.insert(label, 1);
            if (label.contains(QLatin1Char('.')))
                report.warning(kContent, vw,
                               QStringLiteral("the label \"%1\" looks like a step, but the first variant's label has "
                                              "no \".\", so every variant is an alternative")
                                   .arg(label),
                               QStringLiteral("label all variants of a task alike: 1, 2 … or group.step"));
            Step step = makeStep(task, variants[i], vw);
            needSound(materials, tekst(variants[i]["variant_audiofile"]), vw, QStringLiteral("variant's instruction"),
                      report);
            checkScenario(step, report);
            units.push_back({vw, {step}});
        }
        return;
    }
    // Groups of steps: the integer before the first "." is the group, the one after it the step.
    std::map<int, std::map<int, Step>> groups;
    // Collects first and builds the units afterwards, so the variants of a group may stand
    // anywhere in the file. The keys are numbers, not text, which puts step 10 after step 2.
    for (std::size_t i = 0; i < variants.size(); ++i) {
        const QString label = nomerVariantu(variants[i]);
        // "2.1.Shablon_3_multitach" splits into the group 2, the step 1 and the step's own
        // template; the third part may be absent.
        const QStringList parts = label.split(QLatin1Char('.'));
        const int group = *cileChyslo(parts[0]); // the loader has checked both numbers
        const int number = *cileChyslo(parts[1]);
        const QString vw = where + QStringLiteral(" › variant ") + label;
        // Looking up the group also creates it, but a new group has no step yet, so the test fails
        // and the step is added further down. That is why no group is empty when the units are
        // built.
        if (groups[group].count(number)) {
            report.error(kContent, vw,
                         QStringLiteral("group %1 has two steps numbered %2: which comes first is not defined")
                             .arg(group)
                             .arg(number),
                         QStringLiteral("number the steps of a group 1, 2, 3 …"));
            // The first step with the number keeps its place. The later one is left out entirely:
            // it is not played, and its sound and scenario are not looked at.
            continue;
        }
        Step step = makeStep(task, variants[i], vw);
        if (parts.size() > 2 && parts[2].trimmed().isEmpty())
            report.error(kContent, vw,
                         QStringLiteral("the label \"%1\" ends in an empty template name: the step is played by the "
                                        "task's template %2, which may not be what was meant")
                             .arg(label, step.templateName),
                         QStringLiteral("write \"%1.%2\", or name the step's template after the last \".\"")
                             .arg(parts[0], parts[1]));
        // Speaks only of a template the label itself names. A step without one takes the task's
        // template, and an unknown name there was already reported once for the whole task.
        if (parts.size() > 2 && !parts[2].isEmpty() && step.kind == TemplateKind::Unknown)
            report.warning(kContent, vw,
                           QStringLiteral("the step names the template \"%1\", which does not exist: it is shown "
                                          "as a still picture and the group never ends")
                               .arg(parts[2]),
                           QStringLiteral("name one of the five templates after the step number"));
        needSound(materials, tekst(variants[i]["variant_audiofile"]), vw, QStringLiteral("variant's instruction"),
                  report);
        checkScenario(step, report);
        // Comes last because the step is moved away; the checks above still need it.
        groups[group].emplace(number, std::move(step));
    }
    for (auto& [group, steps] : groups) {
        Unit unit{where + QStringLiteral(" › group %1").arg(group), {}};
        // Counting starts at the group's own first number, so a group that begins at 2 is not
        // reported, only gaps inside it. This reads the first entry without a test, which holds
        // because no group is empty.
        int expected = steps.begin()->first;
        for (auto& [number, step] : steps) {
            // For the steps 1, 2 and 4 the expected number at the last is 3, so the message says
            // from step 2 to step 4. Counting then goes on from 5, which gives one warning per
            // gap.
            if (number != expected)
                report.warning(
                    kContent, step.where,
                    QStringLiteral("group %1 jumps from step %2 to step %3").arg(group).arg(expected - 1).arg(number),
                    QStringLiteral("number the steps without gaps"));
            expected = number + 1;
            // Must be set before the step is appended: the list is still empty only for the first
            // one, and the unit takes a copy.
            step.firstScene = unit.steps.empty();
            unit.steps.push_back(step);
        }
        units.push_back(std::move(unit));
    }
}

} // namespace

// Works in two parts. First the file has to be read, pass the depth limit, parse and satisfy the
// player's loader; a failure there is reported and returns no units, as nothing after it could be
// relied on. Then the topics and tasks are walked, where findings pile up without ending the walk.
// The units returned are what checkPackage goes on to check and play.
std::vector<Unit> checkContent(const QString& materials, Report& report) {
    auto read = prochytatyFailPaketa(materials, QLatin1Char('/') + kContent, kMaxZmistu);
    if (!read) {
        report.error(kContent, {}, QStringLiteral("the content file is missing or can't be read: ") + read.error(),
                     QStringLiteral("put tutorialu.json, a file of at most %1 MB, at the top of the materials "
                                    "directory")
                         .arg(kMaxZmistu >> 20));
        return {};
    }
    const QByteArray bytes = read.value();
    // Runs on the raw bytes, ahead of the parser, so data nested deeper than the limit is never
    // parsed.
    if (!glybynaJsonNeBilshe(std::string_view(bytes.constData(), std::size_t(bytes.size())), kMaxGlybynyJson)) {
        report.error(kContent, {},
                     QStringLiteral("arrays or objects nest more than %1 deep: the player refuses the file")
                         .arg(kMaxGlybynyJson),
                     QStringLiteral("flatten the data; no key the player reads nests more than five deep"));
        return {};
    }
    // The last argument turns exceptions off, so bad syntax gives a discarded value instead of a
    // throw. The result serves for this test alone; the walk below uses what the loader returns.
    const auto raw = ordered_json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (raw.is_discarded()) {
        // The player's loader says only that; the JSON reader says where.
        QString where;
        try {
            // Parses the same bytes again with exceptions on, for the sake of the message that
            // tells the position. This happens only after a failure, so a valid file does not pay
            // for it.
            const auto strict = ordered_json::parse(bytes.constBegin(), bytes.constEnd());
            Q_UNUSED(strict);
        } catch (const nlohmann::json::parse_error& e) {
            where = QString::fromUtf8(e.what());
        }
        report.error(kContent, {}, QStringLiteral("not valid JSON: %1").arg(where),
                     QStringLiteral("fix the syntax (a missing comma or quote, a trailing comma)"));
        return {};
    }
    // The player's own loader: what it refuses, the topics screen never gets past.
    auto loaded = rozberyZmist(bytes);
    // The walk below reads many keys without asking whether they exist or have the right type, so
    // it must not start on content the loader has refused.
    if (!loaded) {
        report.error(kContent, {},
                     loaded.error() + QStringLiteral(": the topics screen stays on its progress indicator"),
                     QStringLiteral("give the key the type the player reads (see the key table in README.md, "
                                    "\"tovika-check\")"));
        return {};
    }
    // A reference into loaded, which therefore has to live until the walk ends.
    const ordered_json& zmist = loaded.value();

    if (zmist.contains("button_exit"))
        needFile(materials, tekst(zmist["button_exit"]), {}, QStringLiteral("exit button picture"), report);
    // No key in the content names these three, so they are looked for once per package, with no
    // place given in the finding.
    for (const char* fixed : {"01_bad", "02_good", "03_happy"})
        needSound(materials, QString::fromLatin1(fixed), {}, QStringLiteral("fixed sound"), report);

    std::vector<Unit> units;
    // Ids and topic numbers are compared across the whole file, while taskNumbers starts afresh in
    // every topic: two topics may each have a task number 1, but not a task with the same id.
    QHash<long long, QString> ids;
    QHash<int, QString> topicNumbers;
    for (const auto& topic : zmist["topics"]) {
        const QString name = tekst(topic["name"]);
        const QString tw = QStringLiteral("topic %1").arg(name);
        const int number = nomerTemy(topic);
        if (topicNumbers.contains(number))
            report.warning(kContent, tw,
                           QStringLiteral("topics %1 and %2 share the number %3: they are shown in the file's order")
                               .arg(topicNumbers[number], name)
                               .arg(number),
                           QStringLiteral("give every topic its own number after the \"_\""));
        topicNumbers.insert(number, name);
        // The player shows these as they are: a tag in them is shown as text, tags and all.
        static const QRegularExpression markup(QStringLiteral("<[A-Za-z/!?]|&(#?[A-Za-z0-9]+);"));
        // The pattern wants a letter, "/", "!" or "?" straight after "<", or a complete entity
        // with its semicolon. "<b>" and "&nbsp;" are found, while "2 < 3" and "salt & pepper" pass
        // as plain text.
        for (const char* key : {"name", "title"}) {
            const QString text = tekst(topic[key]);
            if (const auto m = markup.match(text); m.hasMatch())
                report.error(kContent, tw,
                             QStringLiteral("the topic's \"%1\" holds markup (%2): the player shows it as plain "
                                            "text, tags and all")
                                 .arg(QLatin1String(key), text.mid(m.capturedStart(), 40)),
                             QStringLiteral("write the %1 as plain text").arg(QLatin1String(key)));
        }
        needFile(materials, tekst(topic["topic_icon"]), tw, QStringLiteral("topic picture"), report);
        if (topic.contains("topic_audiofile"))
            needSound(materials, tekst(topic["topic_audiofile"]), tw, QStringLiteral("topic's spoken title"), report);
        QHash<long long, long long> taskNumbers;
        for (const auto& task : topic["tasks"]) {
            const long long id = task["id"].get<long long>();
            const QString where = taskWhere(task);
            if (ids.contains(id))
                report.error(kContent, where,
                             QStringLiteral("the task id %1 is used twice (also in %2): both tasks share one mark "
                                            "and one homework marker")
                                 .arg(id)
                                 .arg(ids[id]),
                             QStringLiteral("give every task of the collection its own id"));
            // Inserting replaces the earlier entry, so a third task with the same id is reported
            // against the topic of the second, not the first.
            ids.insert(id, tw);
            // Judges the JSON value itself, not the converted id. The message prints unsigned
            // values apart for the same reason: 18446744073709551615 does not fit a long long and
            // would be shown as -1.
            if (!idDlyaServisu(task))
                report.error(kContent, where,
                             QStringLiteral("the task id %1 is no id the service takes (1 to 18 decimal digits): the "
                                            "pupil's mark stays on one machine and never reaches the teacher")
                                 .arg(task["id"].is_number_unsigned()
                                          ? QString::number(task["id"].get<unsigned long long>())
                                          : QString::number(id)),
                             QStringLiteral("give the task a positive id of at most 18 digits"));
            const long long n = task["number"].get<long long>();
            if (taskNumbers.contains(n))
                report.warning(kContent, where,
                               QStringLiteral("tasks %1 and %2 share the number %3 in %4: they are shown in the "
                                              "file's order")
                                   .arg(taskNumbers[n])
                                   .arg(id)
                                   .arg(n)
                                   .arg(tw),
                               QStringLiteral("number the tasks of a topic 1, 2, 3 …"));
            taskNumbers.insert(n, id);
            // Reached whatever was found above, so a task with a repeated id or number is still
            // planned and its files still checked.
            planTask(materials, task, units, report);
        }
    }
    return units;
}

} // namespace tovika::check
