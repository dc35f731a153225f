#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <vector>

#include "ObjectAnimacii.h"
#include "ScenaAnimacii.h"

class QVariantAnimation;

/// The animation template's state: takes an animation scene apart once, puts one item per
/// object on the stage and drives them all with one shared timeline, in step with the
/// narration on the shared player. Reports the variant done when the timeline reaches its end.
///
/// The scene bundle and the player are taken as plain objects: the bundle's "tekst" and
/// "pershaScena" properties are read, and the player is asked "isPlaying" and told
/// "pause" and "resume".
class EkranAnimaciiState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* scena READ scena WRITE setScena NOTIFY scenaChanged)
    Q_PROPERTY(QObject* progravach READ progravach WRITE setProgravach NOTIFY progravachChanged)
    Q_PROPERTY(QQuickItem* stsena READ stsena WRITE setStsena NOTIFY stsenaChanged)
    Q_PROPERTY(bool pratsyuye READ pratsyuye NOTIFY stanChanged)
    Q_PROPERTY(bool zaversheno READ zaversheno NOTIFY stanChanged)
    Q_PROPERTY(double chas READ chas NOTIFY chasChanged)
    Q_PROPERTY(int tryvalistMs READ tryvalistMs NOTIFY scenaChanged)
    Q_PROPERTY(double pochatkoveZnachennya READ pochatkoveZnachennya NOTIFY scenaChanged)
    Q_PROPERTY(QStringList problemy READ problemy NOTIFY scenaChanged)
    Q_PROPERTY(int kilkist READ kilkist NOTIFY scenaChanged)

public:
    explicit EkranAnimaciiState(QObject* parent = nullptr);
    ~EkranAnimaciiState() override;

    QObject* scena() const { return scena_; }
    /// A different bundle parses its scene and starts it from the beginning.
    void setScena(QObject* scena);
    QObject* progravach() const { return progravach_; }
    void setProgravach(QObject* progravach);
    /// The item the objects are placed on (the 1366 by 768 canvas).
    QQuickItem* stsena() const { return stsena_; }
    void setStsena(QQuickItem* stsena);

    /// Parses the scene text and starts it; what the bundle does, for callers without one.
    void zapustyty(const QString& tekst, bool pershaScena);

    /// The timeline runs (the button shows pause).
    bool pratsyuye() const;
    /// The timeline reached its end in this run.
    bool zaversheno() const { return zaversheno_; }
    /// The timeline's value, 0 to 1.
    double chas() const { return chas_; }
    int tryvalistMs() const { return tryvalistMs_; }
    double pochatkoveZnachennya() const { return pochatok_; }
    QStringList problemy() const { return scenaDani_.problems; }
    int kilkist() const { return int(objekty_.size()); }

    /// The play/pause button: pauses the narration and the timeline together, or continues both.
    Q_INVOKABLE void toggleAnimacia();
    /// Stops the timeline and shows it at value t (for previews and screenshots).
    Q_INVOKABLE void pokazatyMyt(double t);
    /// The item of the object with that id, or null.
    Q_INVOKABLE ObjectAnimacii* object(const QString& id) const;
    const std::vector<ObjectAnimacii*>& objekty() const { return objekty_; }
    /// One frame of the timeline: every object shown at value t. The controller calls it on
    /// each tick; it only picks keyframes and sets transforms and opacities.
    void nastupnyiKadr(double t);

    /// Longest timeline accepted; a scene that claims more is cut to it, so that the variant
    /// still ends.
    static constexpr int kMaxTryvalistMs = 30 * 60 * 1000;
    /// Timeline of a scene whose durations do not read.
    static constexpr int kZapasnaTryvalistMs = 10 * 1000;

signals:
    /// The variant is done (the timeline reached its end); once per run.
    void gotovo();
    /// Asks the game screen for the variant's start sound.
    void startZvuk();
    void scenaChanged();
    void progravachChanged();
    void stsenaChanged();
    void stanChanged();
    void chasChanged();

private:
    void ruxorys(const QString& tekst);
    void startZvukAnimacia();
    void pobuduvaty();
    void pryberaty();
    void vpered(double vid);
    void kinec();
    bool gratyZvuk() const;

    QPointer<QObject> scena_;
    QPointer<QObject> progravach_;
    QPointer<QQuickItem> stsena_;
    QVariantAnimation* kontroler_ = nullptr;
    ScenaAnimacii scenaDani_;
    std::vector<std::shared_ptr<const ObjectDani>> dani_;
    std::vector<ObjectAnimacii*> objekty_;
    bool pershaScena_ = true;
    int tryvalistMs_ = 50000;
    double pochatok_ = 0;
    double chas_ = 0;
    bool zaversheno_ = false;
    quint64 probig_ = 0; // counts runs, so that a late end of an old run reports nothing
};
