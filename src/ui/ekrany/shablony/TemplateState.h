// TemplateState: what the tapping templates share.
#pragma once

#include <QLoggingCategory>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <pugixml.hpp>

#include "ui/ekrany/shablony/StepList.h"
#include "gra/Scena.h"
#include "quick/ExportedIDLookupObject.h"
#include "quick/ScalableImageValue.h"

Q_DECLARE_LOGGING_CATEGORY(lcShablony)

namespace tv {
class SvgGroup;
}

/// What the tapping templates share: the scene they are given, its picture and hit-test
/// lookup, the step list, the helper figure's hand, keyboard focus over the tappable
/// objects, and the four reports to the game screen. A template adds how it reads a scene,
/// how it judges a tap and where a hint points.
class TemplateState : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    /// The variant's scene bundle; a different bundle object is read afresh.
    Q_PROPERTY(Scena* scena READ scena WRITE setScena NOTIFY scenaChanged)
    /// The current picture of the scene.
    Q_PROPERTY(tv::ScalableImageValue si READ si NOTIFY siChanged)
    /// Filled by the scene view at each paint; answers which objects lie under a tap.
    Q_PROPERTY(tv::ExportedIDLookupObject* lookup READ lookup CONSTANT)
    /// The hand's top-left corner on the stage, its opacity (0 hidden, 0.99 shown) and scale.
    Q_PROPERTY(double pykaX READ pykaX NOTIFY pykaChanged)
    Q_PROPERTY(double pykaY READ pykaY NOTIFY pykaChanged)
    Q_PROPERTY(double pykaOpacity READ pykaOpacity NOTIFY pykaChanged)
    Q_PROPERTY(double pykaScale READ pykaScale NOTIFY pykaChanged)
    /// The hand rests (hidden, the helper figure in its first picture).
    Q_PROPERTY(bool pykaVSpokoi READ pykaVSpokoi NOTIFY pykaChanged)
    /// The object under the keyboard focus ring ("" for none) and the ring's place on the stage.
    Q_PROPERTY(QString fokusId READ fokusId NOTIFY fokusChanged)
    Q_PROPERTY(QRectF fokusRect READ fokusRect NOTIFY fokusChanged)

public:
    static constexpr double kPykaSpokiiX = 1307;
    static constexpr double kPykaSpokiiY = 626;
    static constexpr double kPykaPokazana = 0.99;
    static constexpr double kPykaMala = 0.55;

    explicit TemplateState(QObject* parent = nullptr);
    ~TemplateState() override;

    Scena* scena() const { return scena_; }
    void setScena(Scena* scena);
    tv::ScalableImageValue si() const { return si_; }
    tv::ExportedIDLookupObject* lookup() const { return lookup_; }
    double pykaX() const { return pykaX_; }
    double pykaY() const { return pykaY_; }
    double pykaOpacity() const { return pykaOpacity_; }
    double pykaScale() const { return pykaScale_; }
    bool pykaVSpokoi() const { return pykaX_ == kPykaSpokiiX; }
    QString fokusId() const { return fokusId_; }
    QRectF fokusRect() const { return fokusRect_; }

    /// A tap (its start) at a position in the scene view.
    Q_INVOKABLE void tap(QPointF position);
    /// The helper figure was tapped: a hint, counted as an error.
    Q_INVOKABLE void clickOsnovHelper();
    /// The hand's flight has ended.
    Q_INVOKABLE virtual void pykaTransEnd();
    /// A fade of the hand has ended: a hidden hand goes back to rest.
    Q_INVOKABLE void pykaOpacityEnd();

    /// Keyboard: the focus ring to the next (or previous) tappable object in reading order.
    Q_INVOKABLE void fokusDali();
    Q_INVOKABLE void fokusNazad();
    /// Keyboard: a tap at the centre of the focused object, judged like any other tap.
    Q_INVOKABLE virtual void tapFokus();

    /// Without a window (a content checker, a test): after every new picture the lookup is
    /// told that the picture was painted on the 1366 by 768 stage, so hit tests answer as
    /// in the scene view.
    void setHeadless(bool headless);
    /// Keyboard: the pupil asks for the game screen's menu.
    Q_INVOKABLE void prosytyMenyu() { emit menyu(); }

signals:
    void scenaChanged();
    void siChanged();
    void pykaChanged();
    void fokusChanged();

    /// Reports to the game screen: the variant is done; a right move on an object; an error
    /// (pomi4nyk: asked for by a hint, counted without the error sound); voice an object.
    void gotovo();
    void pravylno(const QString& id);
    void pomylka(bool pomi4nyk);
    void ozvu4ka(const QString& id);
    /// The pupil asked for the game screen's menu.
    void menyu();

protected:
    /// Reads the scene of the current bundle.
    virtual void z4ytaty() = 0;
    /// Judges a tap that met these objects, in drawing order.
    virtual void sudyty(const QStringList& hits) = 0;
    /// The object a hint points at, if any.
    virtual pugi::xml_node tsilPidkazky() = 0;
    /// Runs after a hint was counted, before its target is looked for.
    virtual void pidkazkaZarakhovana() {}

    // Scene access. All tolerate scenes that break the markup rules: what cannot be found
    // is reported once per scene in the log and treated as absent.
    tv::SvgDOM& dom() { return dani_->svg->dom(); }
    pugi::xml_node element(const QString& id) const { return dani_->element(id); }
    pugi::xml_node korin() const { return dani_->dokument->document_element(); }
    /// The bundle being played (set, with its document, whenever a template hook runs).
    const std::shared_ptr<ScenaDani>& dani() const { return dani_; }
    /// Ends the variant once the game screen has taken the template in: for scenes that
    /// leave the pupil nothing to do.
    void zavershytyZaraz(const QString& chomu);
    /// Reads the current scene again from its document as it stands (for a template whose
    /// reading depends on an input that came after the scene); an end at once that the
    /// earlier reading asked for is dropped.
    void perechytaty();
    /// What a tap met: the object it is judged on (the first active one the template takes,
    /// else the last active one), that object's link class, and the object to voice.
    struct Vluchannya {
        pugi::xml_node target;
        pugi::xml_node voice;
        QString link;
        bool maLink = false;
    };
    /// Walks the objects a tap met, in drawing order; `bere` says which active object the
    /// template takes at once. Voices the last object with a sound of its own.
    Vluchannya vluchannya(const QStringList& hits, const std::function<bool(const pugi::xml_node&)>& bere);
    /// The drawn group of an object (null when the id names no group).
    tv::SvgGroup* vuzol(const QString& id);
    /// The link class of an object: the class of its first child group.
    std::optional<QString> linkClass(const QString& id);
    /// The first under-object tied to a link class.
    tv::SvgGroup* subObject(const QString& klas);
    /// The top-level groups of the document, skipping (and reporting) anything else.
    std::vector<tv::SvgGroup*> grupyVerkhnyoho();
    /// One log line per problem and scene.
    void poperedyty(const QString& problema);
    /// Reads the right objects of the scene: how many can still be chosen, and one warning
    /// for those that carry "data-correct" but never can be (not "true", or not active). A
    /// scene with none left ends at once.
    int pereviryty(const char* diia); // diia: "chosen", "touched"

    static QString atr(pugi::xml_node el, const char* imya) { return QString::fromUtf8(el.attribute(imya).value()); }
    static bool maye(pugi::xml_node el, const char* imya) { return bool(el.attribute(imya)); }
    static bool tak(pugi::xml_node el, const char* imya) {
        return std::string_view(el.attribute(imya).value()) == "true";
    }
    static QString idOf(pugi::xml_node el) { return atr(el, "id"); }

    /// One place the keyboard's focus ring can stand on: an object, or what a template adds.
    struct Tsil {
        QString id;
        QRectF bounds; // in the view
    };
    /// Where the focus ring can go, in the order Tab walks: by default the objects that react
    /// to the pupil, in reading order.
    virtual std::vector<Tsil> tsili() const;
    /// A drawn object's bounds in the view (empty when it is not drawn).
    QRectF mezhiVVydi(const QString& id) const;
    /// Scene bounds to the view, and a distance in the view back to scene units.
    QRectF doVidu(QRectF bounds) const;
    QPointF doSceny(QPointF vidstan) const;
    /// The focus ring on the index-th place of the list (none for -1).
    void fokusNa(const std::vector<Tsil>& tsili, int index);

    /// A fresh picture of the edited document, shown at once.
    void perebuduvaty();
    /// The hand at rest: (1307, 626), hidden, small.
    void pykaNaSpokii();
    void setPyka(double x, double y, double opacity, double scale);

    StepList kroky_;

private:
    static QString neGrupa(const tv::SvgNode& n);
    void onovytyFokus();

    QPointer<Scena> scena_;
    std::shared_ptr<ScenaDani> dani_; // kept alive while played, whatever happens to the QML object
    tv::ScalableImageValue si_;
    tv::ExportedIDLookupObject* lookup_;
    double pykaX_ = kPykaSpokiiX, pykaY_ = kPykaSpokiiY, pykaOpacity_ = 0, pykaScale_ = kPykaMala;
    QString fokusId_;
    QRectF fokusRect_;
    QSet<QString> poperedzheno_;
    bool headless_ = false;
    int chytannya_ = 0; // counts the readings, so that a stale "end at once" is dropped
};
