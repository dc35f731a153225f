// EkranTyagnyKydaiState: "drag-and-throw screen", the drag-and-drop template's rules
// (docs/glossary.md).
#pragma once

#include <QPointF>
#include <QStringList>
#include <optional>
#include <vector>

#include "Pole.h"
#include "ObjectLayers.h"
#include "syntax/Affine.h"
#include "ui/ekrany/shablony/TemplateState.h"

/// Drag and drop, for both templates that use it: sorting ("Shablon_2_drag_and_drop": right
/// objects onto the fields that accept their group, each right drop revealing an "end"
/// object) and arranging ("Shablon_5_drag_and_drop": fill every field, by copying or moving
/// objects, then release on the check to have the arrangement judged).
///
/// Headless use (a content checker, tests), without a window:
///   - `setHeadless(true)` makes the hit-test lookup follow every new picture as if it were
///     painted on the 1366 by 768 stage; positions below are then scene coordinates.
///   - Pointer: `natysnuty` (down), `pereity` (move), `vidpustyty` (up), `skasuvaty` (cancel).
///   - Keyboard: `fokusDali`/`fokusNazad` (Tab, Shift+Tab, arrows), `tapFokus` (Enter: picks
///     up the focused object, or drops the held one on the focused field), `povernuty`
///     (Escape: puts the held object back), `clickOsnovHelper` (H: a hint).
///   - Reports arrive as the signals gotovo, pravylno, pomylka and ozvu4ka.
class EkranTyagnyKydaiState : public TemplateState {
    Q_OBJECT
    QML_ELEMENT
    /// The template name: sorting unless it is "Shablon_5_drag_and_drop".
    Q_PROPERTY(QString shablon READ shablon WRITE setShablon NOTIFY shablonChanged)
    /// The object being dragged ("" for none).
    Q_PROPERTY(QString dragId READ dragId NOTIFY dragChanged)
    /// The object picked up by the keyboard and held over a field ("" for none).
    Q_PROPERTY(QString pidnyato READ pidnyato NOTIFY dragChanged)
    /// The centre of the hint's field: where the hand's second leg ends.
    Q_PROPERTY(double pykaPoleX READ pykaPoleX NOTIFY pykaChanged)
    Q_PROPERTY(double pykaPoleY READ pykaPoleY NOTIFY pykaChanged)

public:
    static constexpr const char* kSortuvannya = "Shablon_2_drag_and_drop";
    static constexpr const char* kRozstanovka = "Shablon_5_drag_and_drop";
    /// The class a dragged object takes while it is over a field; the rule for it draws the
    /// object at half opacity.
    static const QString kHighlight;

    explicit EkranTyagnyKydaiState(QObject* parent = nullptr);

    QString shablon() const { return shablon_; }
    void setShablon(const QString& shablon);
    QString dragId() const { return dragId_.value_or(QString()); }
    QString pidnyato() const { return pidnyato_ ? dragId() : QString(); }
    double pykaPoleX() const { return pykaPole_ ? pykaPole_->x() : 0; }
    double pykaPoleY() const { return pykaPole_ ? pykaPole_->y() : 0; }
    bool rozstanovka() const { return shablon_ == QLatin1String(kRozstanovka); }

    /// The scene's fields, in document order.
    const std::vector<Pole>& polya() const { return polya_; }
    Q_INVOKABLE QStringList polyaIds() const;

    /// Pointer down at a position: the topmost draggable object under it is picked up.
    Q_INVOKABLE void natysnuty(QPointF p);
    /// Pointer move: the dragged object follows; over a field it turns half transparent.
    Q_INVOKABLE void pereity(QPointF p);
    /// Pointer up: the drop is judged.
    Q_INVOKABLE void vidpustyty(QPointF p);
    /// Pointer cancel: the dragged object goes back to where it was picked up.
    Q_INVOKABLE void skasuvaty();

    /// Enter: picks up the focused object, or drops the held one where the ring stands, with
    /// the judgement a pointer drag ending at that field's centre gets.
    void tapFokus() override;
    /// Escape: puts the held object back. False when nothing was held.
    Q_INVOKABLE bool povernuty();

    void pykaTransEnd() override;

signals:
    void shablonChanged();
    void dragChanged();

protected:
    void z4ytaty() override;
    void sudyty(const QStringList&) override {} // drops, not taps, are judged here
    pugi::xml_node tsilPidkazky() override;
    std::vector<Tsil> tsili() const override;

private:
    // The spot beside the fields that the keyboard offers in arranging.
    static const QString kPoruch;
    /// Whether an object's "data-obj_type" is t ("start", "field", "end").
    static bool typ(pugi::xml_node el, const char* t) {
        return std::string_view(el.attribute("data-obj_type").value()) == t;
    }

    QPointF pidiom() const; // the keyboard's lift, in the view
    QRectF mistsePoruch(const QString& id);
    void create_if_no_all_fields(); // fills polya_ from the scene when it is empty
    QString scenarii() const;
    void zbudovanyiKinets();
    bool shcheVidkryvaietsia(pugi::xml_node kinets);
    void vydalytyPidsvitku();
    void pidsvityty(QPointF p);
    void vydaly(pugi::xml_node el);
    ObjectLayers shary(const QString& id);
    void skynutyTyagnennya();
    std::optional<tv::MutableAffine> startove(pugi::xml_node el);
    void postavytyVPole(const QString& id, const Pole& pole);
    QString novyiId(const QString& id);

    void vidpustytyTut(QPointF p, bool bezPolya);
    void sortuvaty(pugi::xml_node el, const QString& dragged, const Pole* target);
    void rozstavyty(pugi::xml_node el, const QString& dragged, const Pole* target, pugi::xml_node from,
                    pugi::xml_node check);
    bool sudytyRozstanovku();

    QString shablon_;
    std::vector<Pole> polya_;
    std::optional<QString> dragId_;
    QPointF ostannia_;                              // the pointer's last position (view units)
    QPointF pochatok_;                              // where the drag began
    std::optional<tv::MutableAffine> doTyagnennya_; // the drag layer's transform before the drag
    bool pidnyato_ = false;                         // the drag is the keyboard's
    QRectF mezhiPidnyatogo_;                        // the dragged object's bounds when picked up (view)
    QRectF poruch_;                                 // the keyboard's spot beside the fields (view)
    QStringList unreachable_;                       // "end" objects no drop can reveal
    std::optional<QPointF> pykaPole_;
};
