// Checks of one step's scene.
#include "SceneCheck.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <map>
#include <pugixml.hpp>

#include "ContentCheck.h"
#include "render/ScalableImage.h"
#include "syntax/ParseError.h"
#include "gra/FailyPaketa.h"
#include "gra/Scena.h"
#include "gra/GameContent.h"
#include "ui/ekrany/shablony/ekran_animacii/AnimationScene.h"

namespace tovika::check {

namespace {

// Checks one step's scene in two stages and writes each finding into the Report the caller passes
// in. readScene resolves the scene path and returns the file's text; checkScene takes that text
// for the same step and prepares it. An animation is then cut into its objects and judged on
// those, while other scenes are drawn once by the SVG engine and their markup handed to Rules.
// Rules runs common() and then at most one routine chosen by the template kind. Its error() sets a
// flag that turns checkScene's result to false, while warnings leave the result alone.
QString attr(pugi::xml_node el, const char* name) {
    return QString::fromUtf8(el.attribute(name).value());
}
// Presence only: an attribute with an empty value counts here, while attr() gives "" both for that
// and for a missing one.
bool has(pugi::xml_node el, const char* name) {
    return bool(el.attribute(name));
}
// An exact, case-sensitive match: "True", "1" and a missing attribute all count as not true.
bool isTrue(pugi::xml_node el, const char* name) {
    return std::string_view(el.attribute(name).value()) == "true";
}
bool isGroup(pugi::xml_node n) {
    return n.type() == pugi::node_element && std::string_view(n.name()) == "g";
}
// Steps over text and comments, so whitespace between tags doesn't matter. With no element child
// it returns a null node, which pugixml lets callers query further: isGroup() is then simply
// false.
pugi::xml_node firstElement(pugi::xml_node n) {
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) return c;
    return {};
}
pugi::xml_node lastElement(pugi::xml_node n) {
    for (pugi::xml_node c = n.last_child(); c; c = c.previous_sibling())
        if (c.type() == pugi::node_element) return c;
    return {};
}
// Direct children only, in document order. That order matters later, because arranging() takes the
// first "end" object and the first field as its references.
std::vector<pugi::xml_node> topLevel(pugi::xml_node root) {
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) out.push_back(c);
    return out;
}
// Keeps a finding readable when the object has no id: a nameless g element is reported by its tag
// name followed by "without id".
QString objectName(pugi::xml_node el) {
    return has(el, "id") ? attr(el, "id") : QStringLiteral("<%1> without id").arg(QString::fromUtf8(el.name()));
}

// Checks one scene against the rules of its template, reporting against its file and step.
class Rules {
public:
    // Expects a scene path that begins with "/", as readScene enforces: mid(1) drops that
    // character to give the relative name findings use. The step and the report are held by
    // reference and the nodes are handles into the parsed document, so all three must outlive this
    // object.
    Rules(const QString& materials, const Step& step, pugi::xml_node root, Report& report)
        : materials_(materials), step_(step), file_(step.scene.mid(1)), root_(root), report_(report),
          children_(topLevel(root)) {}

    bool errors() const { return errors_; }

    // The rules that hold whatever template plays the scene. Each repeat of an id is reported, so
    // an id used by three objects gives two findings.
    void common() {
        QHash<QString, int> ids;
        for (pugi::xml_node el : children_) {
            if (!isGroup(el))
                error(QStringLiteral("a top-level <%1>%2 is not a group: the templates take every top-level "
                                     "element for a group")
                          .arg(QString::fromUtf8(el.name()),
                               has(el, "id") ? QStringLiteral(" (%1)").arg(attr(el, "id")) : QString()),
                      QStringLiteral("wrap it in a <g>"));
            // An element without an id takes no part in the duplicate check or the sound check,
            // since both identify the object by it.
            if (!has(el, "id")) continue;
            if (ids.contains(attr(el, "id")))
                error(QStringLiteral("the id \"%1\" is used by two objects: the templates find only one of them")
                          .arg(attr(el, "id")),
                      QStringLiteral("give every object its own id"));
            ids.insert(attr(el, "id"), 1);
            if (has(el, "data-correctsound")) needSound(attr(el, "data-correctsound"), attr(el, "id"));
        }
    }

    // Both tapping templates share one routine; the flag selects the rules about complete groups
    // instead of those about the step list.
    void choose() { tapping(false); }
    void touches() { tapping(true); }

    // Works by counting per group: right objects on one side, "end" objects and scenario steps on
    // the other. The objects are gone through first, because the comparisons below need the
    // finished counts.
    void sorting() {
        const auto fields = fieldsOf();
        // fieldsOf() has already reported the lack of fields, and without them each object would
        // be reported as having nowhere to go.
        if (fields.empty()) return;
        std::map<QString, int> ends;
        for (pugi::xml_node el : children_)
            if (attr(el, "data-obj_type") == QLatin1String("end")) ++ends[attr(el, "data-group_id")];
        std::map<QString, int> rights;
        for (pugi::xml_node el : draggables()) {
            // Only right objects are held to the layer and group rules; wrong ones are passed
            // over.
            if (!isTrue(el, "data-correct")) continue;
            const QString id = attr(el, "id");
            // dragLayer() reports the broken nesting itself. The object is then left out of the
            // group counts.
            if (!dragLayer(el)) continue;
            if (!has(el, "data-group_id")) {
                error(QStringLiteral("the right object %1 has no \"data-group_id\"").arg(id),
                      QStringLiteral("give it the group of the field it belongs in"));
                continue;
            }
            const QString group = attr(el, "data-group_id");
            ++rights[group];
            // A field may accept several groups, listed with commas: "1,2" takes objects of group
            // "1" and of group "2". Whole entries are compared, so a field listing only "12" does
            // not accept group "1".
            bool accepted = false;
            for (pugi::xml_node f : fields)
                if (attr(f, "data-group_id").split(QLatin1Char(',')).contains(group)) accepted = true;
            if (!accepted)
                error(QStringLiteral("the drag object %1 of group \"%2\" has no field of its group: no drop can be "
                                     "right")
                          .arg(id, group),
                      QStringLiteral("add \"%1\" to the \"data-group_id\" of the field it belongs in").arg(group));
            if (attr(el, "data-obj_type") != QLatin1String("start"))
                warning(QStringLiteral("the right object %1 is not a \"start\" object: the hint never points at it")
                            .arg(id),
                        QStringLiteral("set data-obj_type=\"start\""));
        }
        if (rights.empty())
            error(QStringLiteral("no right answer: no draggable object carries data-correct=\"true\""),
                  QStringLiteral("mark the objects that belong in a field with data-correct=\"true\" and data-active"));
        // Each right drop uses up one "end" object of its group. With three right objects in group
        // "2" and two "end" objects, ends["2"] is 2, less than 3, and the group is reported. A
        // group without any reads as 0, since the map creates the missing entry.
        for (const auto& [group, n] : rights) {
            if (ends[group] < n)
                error(QStringLiteral("group \"%1\" has %2 right object(s) but %3 \"end\" object(s) to show: a right "
                                     "drop without an answered form gives no report, and the variant never ends")
                          .arg(group)
                          .arg(n)
                          .arg(ends[group]),
                      QStringLiteral("add one hidden data-obj_type=\"end\" object with data-group_id=\"%1\" per right "
                                     "object")
                          .arg(group));
        }
        stepGroups(rights);
    }

    // Here a field's data-group_id means something else than in sorting(): entry i is the group
    // that the field expects in solution i. The scene passes when at least one solution can be
    // laid out with the objects at hand.
    void arranging() {
        const auto fields = fieldsOf();
        if (fields.empty()) return;
        pugi::xml_node check;
        for (pugi::xml_node el : children_)
            if (attr(el, "data-obj_type") == QLatin1String("end")) {
                // Only the first "end" object counts as the check element, so the search stops
                // there.
                check = el;
                break;
            }
        if (!check)
            error(QStringLiteral("no check element: an arrangement is judged on release over the first \"end\" "
                                 "object, and there is none"),
                  QStringLiteral("add a group with data-obj_type=\"end\" (a check button)"));
        // The first field sets the number of solutions: "r,b" means two. A field without the
        // attribute still counts as one, because splitting an empty string gives one empty entry.
        const int solutions = int(attr(fields.front(), "data-group_id").split(QLatin1Char(',')).size());
        for (pugi::xml_node f : fields) {
            // A shorter list would leave this field without an expected group in the later
            // solutions. A longer one is not reported; its extra entries are not looked at.
            if (attr(f, "data-group_id").split(QLatin1Char(',')).size() < solutions)
                error(QStringLiteral("the field %1 lists fewer solutions than the first field (%2)")
                          .arg(attr(f, "id"))
                          .arg(solutions),
                      QStringLiteral("list the expected group of every solution in every field's data-group_id"));
        }
        std::map<QString, int> available;
        for (pugi::xml_node el : draggables()) {
            const QString id = attr(el, "id");
            // Without the underscore there is no group to count the object under, so it is
            // reported and left out of the supply.
            if (!id.contains(QLatin1Char('_'))) {
                error(QStringLiteral("the object %1 has no \"_\" in its id: an arrangement reads an object's group "
                                     "from the part after it")
                          .arg(id),
                      QStringLiteral("name it prefix_group, as in bead_r"));
                continue;
            }
            if (!dragLayer(el)) continue;
            // Asked for only when the scenario is "move". A step without a scenario compares
            // unequal to the text, so it gets no warning.
            if (step_.scenario == QLatin1String("move") && !has(el, "data-start_trans"))
                warning(QStringLiteral("the object %1 has no \"data-start_trans\": taken out of a field it has no "
                                       "place to go back to")
                            .arg(id),
                        QStringLiteral("give it its start placement, as in data-start_trans=\"translate(400,500)\""));
            // Takes just the part between the first and second underscore: bead_r and bead_r_2
            // both add one to group "r".
            ++available[id.section(QLatin1Char('_'), 1, 1)];
        }
        // With "copy" one object can fill any number of fields, so one per needed group is enough;
        // otherwise each field uses up an object of its own.
        const bool copies = step_.scenario == QLatin1String("copy");
        for (int i = 0; i < solutions; ++i) {
            // Counts the demand of solution i across the fields. For fields "r,b", "r,r" and
            // "b,r", solution 0 needs two "r" and one "b". A palette of one "r" and one "b" meets
            // that with "copy", but not with "move". A field whose list is too short adds to the
            // group "".
            std::map<QString, int> needed;
            for (pugi::xml_node f : fields) ++needed[attr(f, "data-group_id").split(QLatin1Char(',')).value(i)];
            bool fits = true;
            for (const auto& [group, n] : needed)
                if (available[group] < (copies ? 1 : n)) fits = false;
            // One solution that can be laid out is enough, so the remaining ones are not tried and
            // nothing is reported.
            if (fits) return;
        }
        error(QStringLiteral("no solution can be laid out with the objects of the palette"),
              QStringLiteral("add objects whose id ends in each group a solution asks for%1")
                  .arg(copies ? QString() : QStringLiteral(" (with \"move\", one object per field)")));
    }

private:
    // Rule breaches that should make checkScene() return false must go through here: adding to the
    // report directly leaves errors_ unset.
    void error(const QString& what, const QString& fix) {
        errors_ = true;
        report_.error(file_, step_.where, what, fix);
    }
    void warning(const QString& what, const QString& fix) { report_.warning(file_, step_.where, what, fix); }

    // Reports under the sound file's own name, so the finding is grouped with that file and the
    // scene is named in the text. It bypasses error() above: a missing voice counts as an error of
    // the package, yet the step is still considered playable.
    void needSound(const QString& name, const QString& id) {
        const QString file = soundFile(name);
        if (!QFile::exists(materials_ + QLatin1Char('/') + file))
            report_.error(
                file, step_.where,
                QStringLiteral("the voice \"%1\" of the object %2 is missing (scene %3)").arg(name, id, file_),
                QStringLiteral("add %1, or correct data-correctsound").arg(file));
    }

    // The class of the first child group is what ties a right object to its under-object. No value
    // means the first child element isn't a group; an empty string means the group has no class.
    // Callers reject both.
    std::optional<QString> linkClass(pugi::xml_node el) {
        const pugi::xml_node first = firstElement(el);
        if (!isGroup(first)) return std::nullopt;
        return attr(first, "class");
    }

    void tapping(bool touches) {
        int rights = 0;
        std::map<QString, int> groups;
        for (pugi::xml_node el : children_) {
            // An object without the attribute is a wrong answer or scenery, and there is nothing
            // to check on it here.
            if (!has(el, "data-correct")) continue;
            const QString id = objectName(el);
            // Both flags must be "true" together. The object is left out of the counts, so a scene
            // in which each marked object fails this test also gets the "no right answer" error
            // below.
            if (!isTrue(el, "data-correct") || !isTrue(el, "data-active")) {
                warning(QStringLiteral("%1 carries data-correct=\"%2\" and data-active=\"%3\": it can never be chosen")
                            .arg(id, attr(el, "data-correct"), attr(el, "data-active")),
                        QStringLiteral("a right answer needs data-correct=\"true\" and data-active=\"true\"; a wrong "
                                       "one carries no data-correct"));
                continue;
            }
            // Counted before the link is examined, so a right object with a missing under-object
            // still counts towards its group and isn't reported a second time as a missing answer.
            ++rights;
            ++groups[attr(el, "data-group_id")];
            if (touches && attr(el, "class") != QLatin1String("object"))
                error(QStringLiteral("the right object %1 has no class \"object\": when its group is complete it "
                                     "cannot be taken off the scene")
                          .arg(id),
                      QStringLiteral("add class=\"object\" to it"));
            const auto link = linkClass(el);
            if (!link || link->isEmpty()) {
                error(QStringLiteral("the right object %1 has no first child group with a class, so nothing ties it "
                                     "to an under-object")
                          .arg(id),
                      QStringLiteral("wrap its drawing in <g class=\"l_%1\">").arg(attr(el, "id")));
                continue;
            }
            // Looks for a top-level object of class under_obj whose first group has the same
            // class: a right object with first group l_cat is matched by an under-object whose
            // first group is also l_cat.
            bool linked = false;
            for (pugi::xml_node u : children_)
                if (attr(u, "class") == QLatin1String("under_obj") && linkClass(u) == link) linked = true;
            if (!linked)
                error(QStringLiteral("the right object %1 has no under-object: choosing it gives no report, so the "
                                     "variant may never end")
                          .arg(id),
                      QStringLiteral("add <g class=\"under_obj\"><g class=\"%1\">…</g></g> with its answered form")
                          .arg(*link));
        }
        if (rights == 0)
            error(QStringLiteral("no right answer: no object carries data-correct=\"true\" with "
                                 "data-active=\"true\""),
                  QStringLiteral("mark the right objects with data-correct=\"true\" data-active=\"true\""));
        // With touches the groups are compared with the "end" objects, and a missing one is only a
        // warning. With choose they are compared with the scenario, where a mismatch is an error.
        if (touches) {
            QSet<QString> ends;
            for (pugi::xml_node el : children_)
                if (attr(el, "data-obj_type") == QLatin1String("end")) ends.insert(attr(el, "data-group_id"));
            for (const auto& [group, n] : groups)
                if (!ends.contains(group))
                    warning(QStringLiteral("group \"%1\" has no \"end\" object: nothing new shows when it is complete")
                                .arg(group),
                            QStringLiteral("add a hidden data-obj_type=\"end\" object with data-group_id=\"%1\"")
                                .arg(group));
        } else {
            stepGroups(groups);
        }
    }

    // Every step of the list must name a group that has right objects left for it.
    void stepGroups(const std::map<QString, int>& groups) {
        // Without a scenario there is no step list to agree with, so any grouping of the right
        // objects is accepted.
        if (!step_.scenario || step_.scenario->isEmpty()) return;
        std::map<QString, int> needed;
        // The group is the single character after the step's first letter: "g1,g1,g2" needs two
        // right objects of group "1" and one of group "2". Entries shorter than two characters
        // name no group and are skipped.
        for (const QString& s : step_.scenario->split(QLatin1Char(',')))
            if (s.size() >= 2) ++needed[s.mid(1, 1)];
        for (const auto& [group, n] : needed) {
            const auto it = groups.find(group);
            // A lookup without insertion: the map is const, and a group absent from it has no
            // right objects.
            const int have = it == groups.end() ? 0 : it->second;
            if (have < n)
                error(QStringLiteral("the scenario asks %1 time(s) for group \"%2\", but the scene has %3 right "
                                     "object(s) of it")
                          .arg(n)
                          .arg(group)
                          .arg(have),
                      QStringLiteral("make the scenario and the objects' data-group_id agree"));
        }
        // The opposite direction: right objects whose group is named by no step. The loop above
        // can't see them, because it walks only the groups the scenario asks for.
        for (const auto& [group, n] : groups)
            if (!needed.count(group))
                error(QStringLiteral("the right objects of group \"%1\" are in no step of the scenario: they can "
                                     "never be taken")
                          .arg(group),
                      QStringLiteral("add a step g%1 per object, or set their data-group_id").arg(group));
    }

    // Reports as it collects, including the case of no fields at all, so callers just return on an
    // empty result. A field with faulty markup is still returned, which lets the group checks go
    // on with it.
    std::vector<pugi::xml_node> fieldsOf() {
        std::vector<pugi::xml_node> fields;
        for (pugi::xml_node el : children_) {
            if (attr(el, "data-obj_type") != QLatin1String("field")) continue;
            fields.push_back(el);
            const pugi::xml_node placement = firstElement(el);
            if (!isGroup(placement) || !has(placement, "transform"))
                error(QStringLiteral("the field %1 has no placement layer: its first child must be a group with a "
                                     "transform (objects placed in it take a copy)")
                          .arg(objectName(el)),
                      QStringLiteral("wrap its drawing in <g transform=\"translate(x,y)\">"));
            if (!has(el, "data-group_id"))
                warning(QStringLiteral("the field %1 has no \"data-group_id\": it accepts only the group 99999")
                            .arg(objectName(el)),
                        QStringLiteral("list the groups it accepts"));
        }
        if (fields.empty())
            error(QStringLiteral("no field: no object carries data-obj_type=\"field\""),
                  QStringLiteral("add the fields the objects are dropped on"));
        return fields;
    }

    // The data-active attribute only has to be present; its value is not looked at. Right and
    // wrong objects are both returned, so callers that care must filter on data-correct
    // themselves.
    std::vector<pugi::xml_node> draggables() {
        std::vector<pugi::xml_node> out;
        for (pugi::xml_node el : children_)
            if (has(el, "id") && has(el, "data-active") && attr(el, "data-obj_type") != QLatin1String("field") &&
                attr(el, "data-obj_type") != QLatin1String("end"))
                out.push_back(el);
        return out;
    }

    // The object > placement layer > inner group > drag layer (the inner group's last child).
    bool dragLayer(pugi::xml_node el) {
        // Walks down one level at a time. Where a level is missing or isn't a group, the null node
        // carries through the remaining steps, and the single test at the end catches a break at
        // any depth. The last child is taken at the inner group, so other drawing may come before
        // the drag layer.
        const pugi::xml_node placement = firstElement(el);
        const pugi::xml_node inner = isGroup(placement) ? firstElement(placement) : pugi::xml_node();
        const pugi::xml_node layer = isGroup(inner) ? lastElement(inner) : pugi::xml_node();
        if (isGroup(layer)) return true;
        error(QStringLiteral("the drag object %1 lacks its layers: a group (placement, with a transform) > a group > "
                             "a group (the drag layer) > the drawing")
                  .arg(objectName(el)),
              QStringLiteral("nest its drawing as <g transform=\"translate(x,y)\"><g><g>…</g></g></g>"));
        return false;
    }

    QString materials_;
    const Step& step_;
    QString file_;
    pugi::xml_node root_;
    Report& report_;
    // Handles to the top-level elements, gathered once so that each rule walks the same list in
    // the same order.
    std::vector<pugi::xml_node> children_;
    bool errors_ = false;
};

// The animation counterpart of Rules. The text is prepared with the animation flag set and then
// cut by the template's own parser, so a problem found here is one the player would meet.
bool checkAnimation(const QString& materials, const Step& step, const QString& text, Report& report) {
    Q_UNUSED(materials);
    const QString file = step.scene.mid(1);
    auto prepared = pidgotuiScenu(text, ZapytSceny{true, step.scenario, step.firstScene});
    if (!prepared) {
        report.error(file, step.where, prepared.error(), {});
        return false;
    }
    // The template's own cutting: the same patterns, the same problems.
    const AnimationScene scene = AnimationScene::parse(prepared.value()->tekst);
    for (const QString& p : scene.problems)
        report.error(file, step.where, QStringLiteral("the animation template can't read it: ") + p,
                     p.startsWith(QLatin1String("ids != objs"))
                         ? QStringLiteral("give every object's <div class=\"object\"> an id beginning with \"ch\" and "
                                          "close its markup with </svg></div></div>")
                         : QStringLiteral("export the animation again"));
    // The checks below read the cut objects, beginning with the first one, so they run only on a
    // clean cut.
    if (!scene.problems.isEmpty()) return false;
    const AnimatedObject& first = scene.objects.front();
    // A negative duration is left out of this warning. So 0 and 0.5 are reported, while 1 and -1
    // are not.
    if (first.duration >= 0 && first.duration < 1)
        report.warning(
            file, step.where,
            QStringLiteral("the first object's animation lasts %1 s: the timeline ends at once").arg(first.duration),
            QStringLiteral("the first object's duration is the scene's; make it the narration's length"));
    // Findings of this loop go into the report without changing the result, which is true once the
    // cut succeeded.
    for (const AnimatedObject& o : scene.objects) {
        if (o.keyframes.empty())
            report.warning(file, step.where, QStringLiteral("the object %1 has no keyframes").arg(o.id),
                           QStringLiteral("give it at least a 0% and a 100% keyframe"));
        if (!o.picture)
            report.error(file, step.where, QStringLiteral("the picture of the object %1 does not build").arg(o.id),
                         QStringLiteral("check its SVG markup"));
    }
    return true;
}

} // namespace

// The checks run from the cheapest to the costliest, and each failure is reported once before
// returning no value. A caller that gets a text can rely on the path being non-empty and beginning
// with "/", which the later mid(1) calls need.
std::optional<QString> readScene(const QString& materials, const Step& step, Report& report) {
    // Filed under the content file, since there is no scene file to name.
    if (step.scene.isEmpty()) {
        report.error(QStringLiteral("tutorialu.json"), step.where, QStringLiteral("the variant names no scene"),
                     QStringLiteral("set \"html\" (or \"audio_ukr\" for an animation)"));
        return std::nullopt;
    }
    if (!step.scene.startsWith(QLatin1Char('/'))) {
        report.error(step.scene, step.where,
                     QStringLiteral("the scene is missing: the game screen keeps showing the previous one"),
                     QStringLiteral("correct the path in tutorialu.json (it begins with \"/\")"));
        return std::nullopt;
    }
    // Found and read as the game screen finds and reads it.
    const auto path = shlyakhUPaketi(materials, step.scene);
    // No value means the path leaves the materials directory. This is told apart from a missing
    // file because the author has to correct the path, not add a file.
    if (!path) {
        report.error(QStringLiteral("tutorialu.json"), step.where,
                     QStringLiteral("the scene path \"%1\" leads out of the materials directory: the player treats "
                                    "it as missing")
                         .arg(step.scene),
                     QStringLiteral("name a scene inside the package, without \"..\" or links that lead out"));
        return std::nullopt;
    }
    if (!QFileInfo::exists(*path)) {
        report.error(step.scene.mid(1), step.where,
                     QStringLiteral("the scene is missing: the game screen keeps showing the previous one"),
                     QStringLiteral("add the file, or correct the path in tutorialu.json (it begins with \"/\")"));
        return std::nullopt;
    }
    // The size limit is passed to the read, so an oversized file fails here just as an unreadable
    // one does.
    auto bytes = prochytatyFail(*path, kMaxScenyFaila);
    if (!bytes) {
        // Shifting by 20 turns the byte limit into whole megabytes for the message: 8388608 bytes
        // would print as 8.
        report.error(step.scene.mid(1), step.where,
                     QStringLiteral("the scene %1: the game screen keeps showing the previous one").arg(bytes.error()),
                     QStringLiteral("make it an SVG file of at most %1 MB").arg(kMaxScenyFaila >> 20));
        return std::nullopt;
    }
    return QString::fromUtf8(bytes.value());
}

// Expects the text that readScene() returned for the same step. fromArchive skips the test of the
// raw beginning and changes the advice given when preparation fails.
bool checkScene(const QString& materials, const Step& step, const QString& text, bool fromArchive, Report& report) {
    const QString file = step.scene.mid(1);
    // Checked on its own: what the rest would find in such a file says nothing the author can use.
    if (!fromArchive && step.scene.contains(QLatin1String("html_file")) && !text.startsWith(QLatin1String("<svg"))) {
        // Returns before the scene is prepared, so the author gets this one finding instead of a
        // string of consequences.
        report.error(file, step.where,
                     QStringLiteral("the scene lies under html_file but does not begin with \"<svg\": the installer's "
                                    "rewrite of such entries damages it"),
                     QStringLiteral("remove what comes before <svg (an XML declaration, a comment, a BOM); a folder "
                                    "unpacked from an archive holds its scenes still wrapped: check the archive"));
        return false;
    }
    // Animations leave here, because the rules below concern the top-level groups of an SVG scene.
    if (step.animation) return checkAnimation(materials, step, text, report);

    auto prepared = pidgotuiScenu(text, ZapytSceny{false, step.scenario, step.firstScene});
    if (!prepared) {
        report.error(file, step.where, prepared.error() + QStringLiteral(": the game screen keeps the previous scene"),
                     fromArchive && step.scene.contains(QLatin1String("html_file"))
                         ? QStringLiteral("scenes under html_file must begin with \"<svg\" for the installer's rewrite")
                         : QStringLiteral("make it well-formed SVG"));
        return false;
    }
    // A reference into prepared, which holds the parsed document for the rest of the function. The
    // nodes given to Rules point into that document.
    const auto& dani = prepared.value();
    QStringList warnings;
    try {
        // The drawing is built only for what it reports: the returned image is dropped, warnings
        // arrive through the callback, and a ParseError means that the scene can't be drawn at
        // all.
        tv::ScalableImage::fromSvgString(
            dani->tekst, [&](const QString& w) { warnings << w; }, dani->ids());
    } catch (const tv::ParseError& e) {
        report.error(file, step.where, QStringLiteral("the engine can't draw it: ") + e.toString(), {});
        return false;
    }
    // The engine may repeat a message for many elements; the author needs it once per scene.
    warnings.removeDuplicates();
    for (const QString& w : warnings)
        report.warning(file, step.where, QStringLiteral("the engine skips something: ") + w,
                       QStringLiteral("use the SVG subset the app draws"));

    Rules rules(materials, step, dani->dokument->document_element(), report);
    rules.common();
    // Unknown gets the common rules only. There is no default, so a compiler that warns about
    // unhandled enum values can point here when a template kind is added.
    switch (step.kind) {
    case TemplateKind::Choose: rules.choose(); break;
    case TemplateKind::Touches: rules.touches(); break;
    case TemplateKind::DragSort: rules.sorting(); break;
    case TemplateKind::DragArrange: rules.arranging(); break;
    case TemplateKind::Animation:
    case TemplateKind::Unknown: break;
    }
    // Only breaches reported through Rules::error() count here. Engine warnings and missing voices
    // are in the report but leave the step playable.
    return !rules.errors();
}

} // namespace tovika::check
