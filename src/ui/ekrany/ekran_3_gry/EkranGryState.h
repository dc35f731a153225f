// EkranGryState: "game screen state" (docs/glossary.md).
#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQmlParserStatus>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "gra/Mark.h"
#include "gra/Scena.h"
#include "quick/ScalableImageValue.h"
#include "ui/ekrany/ekran_2_tem/IgryState.h"

class QQmlEngine;
class Progravach;

struct Gra;

/// The game screen's state: plays the tasks of one topic. Picks a variant (or a group of
/// steps) of the task on show, prepares its scene, hands it to the template its name asks
/// for, counts the errors the template reports and turns them into a mark at the end.
class EkranGryState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Inputs, set by the topics screen before the screen is shown.
    Q_PROPERTY(IgryState* igry READ igry WRITE setIgry NOTIFY vkhidChanged)
    Q_PROPERTY(int tema READ tema WRITE setTema NOTIFY vkhidChanged)
    Q_PROPERTY(int pochatkovyiIndeks READ pochatkovyiIndeks WRITE setPochatkovyiIndeks NOTIFY vkhidChanged)
    // What the page shows.
    Q_PROPERTY(QString nazvaTemy READ nazvaTemy NOTIFY vkhidChanged)
    Q_PROPERTY(int indeksZada4i READ indeksZada4i NOTIFY zada4aChanged)
    Q_PROPERTY(int ocinka READ ocinka NOTIFY ocinkaChanged)
    Q_PROPERTY(bool menuVidkryte READ menuVidkryte NOTIFY ocinkaChanged)
    Q_PROPERTY(tv::ScalableImageValue pryz READ pryz NOTIFY ocinkaChanged)
    Q_PROPERTY(int pomylky READ pomylky NOTIFY pomylkyChanged)
    Q_PROPERTY(Scena* scena READ scena NOTIFY scenaChanged)
    Q_PROPERTY(QString shablon READ shablon NOTIFY scenaChanged)
    Q_PROPERTY(QUrl shablonUrl READ shablonUrl NOTIFY scenaChanged)
    Q_PROPERTY(QString nomerVariantu READ nomerVariantu NOTIFY scenaChanged)
    Q_PROPERTY(bool zavantazhennya READ zavantazhennya NOTIFY zavantazhennyaChanged)
    Q_PROPERTY(QVariantList smuga READ smuga NOTIFY smugaChanged)
    Q_PROPERTY(tv::ScalableImageSourceValue knopkaPovtor READ knopkaPovtor NOTIFY vkhidChanged)
    Q_PROPERTY(tv::ScalableImageSourceValue knopkaDali READ knopkaDali NOTIFY vkhidChanged)
    Q_PROPERTY(tv::ScalableImageSourceValue fonPryzu READ fonPryzu NOTIFY vkhidChanged)
    Q_PROPERTY(tv::ScalableImageSourceValue pomi4nykKartynka READ pomi4nykKartynka NOTIFY zada4aChanged)
    Q_PROPERTY(tv::ScalableImageValue fonNazad READ fonNazad NOTIFY vkhidChanged)
    Q_PROPERTY(QPointF povtorXY READ povtorXY NOTIFY vkhidChanged)
    Q_PROPERTY(QPointF daliXY READ daliXY NOTIFY vkhidChanged)
    Q_PROPERTY(QPointF fonPryzuXY READ fonPryzuXY NOTIFY vkhidChanged)
    Q_PROPERTY(QPointF pryzXY READ pryzXY NOTIFY vkhidChanged)
    Q_PROPERTY(QPointF pomi4nykXY READ pomi4nykXY NOTIFY zada4aChanged)
    /// True when marks earned here go nowhere: neither to the results table nor to the service.
    Q_PROPERTY(bool bezOcinok READ bezOcinok WRITE setBezOcinok NOTIFY vkhidChanged)
    /// The variant (or group of steps) on show, counted in the content's order.
    Q_PROPERTY(int vybir READ vybir NOTIFY scenaChanged)
    /// The scene file of the step on show, as the content file names it ("/html_file/z1.svg").
    Q_PROPERTY(QString failSceny READ failSceny NOTIFY scenaChanged)

public:
    explicit EkranGryState(QObject* parent = nullptr);
    ~EkranGryState() override;

    /// Sends an improved mark (collection code, task id, mark). The service link by default;
    /// the screen does not wait for it.
    using Vidpravnyk = std::function<void(const QString&, const QString&, int)>;
    static Vidpravnyk& vidpravnyk();
    /// Picks which of n variants (or step groups) a task start plays: an index below n. A
    /// fresh random choice by default; tests that must play every variant set their own.
    using Vybir = std::function<int(int)>;
    static Vybir& variantChooser();

    IgryState* igry() const { return igry_; }
    void setIgry(IgryState* igry);
    int tema() const { return tema_; }
    void setTema(int tema);
    int pochatkovyiIndeks() const { return pochatkovyiIndeks_; }
    void setPochatkovyiIndeks(int indeks);

    /// Starts the first task: the inputs are complete. Called by the page once it is built.
    Q_INVOKABLE void start();

    QString nazvaTemy() const { return nazvaTemy_; }
    int indeksZada4i() const { return indeksZada4i_; }
    int ocinka() const { return ocinka_; }
    bool menuVidkryte() const { return ocinka_ > 0; }
    tv::ScalableImageValue pryz() const;
    int pomylky() const { return pomylky_; }
    Scena* scena() const { return scena_; }
    QString shablon() const { return shablonSceny_; }
    QUrl shablonUrl() const;
    QString nomerVariantu() const { return nomerSceny_; }
    bool zavantazhennya() const { return zavantazhennya_; }
    QVariantList smuga() const { return smuga_; }
    tv::ScalableImageSourceValue knopkaPovtor() const;
    tv::ScalableImageSourceValue knopkaDali() const;
    tv::ScalableImageSourceValue fonPryzu() const;
    tv::ScalableImageSourceValue pomi4nykKartynka() const;
    tv::ScalableImageValue fonNazad() const;
    QPointF povtorXY() const;
    QPointF daliXY() const;
    QPointF fonPryzuXY() const;
    QPointF pryzXY() const;
    QPointF pomi4nykXY() const;

    bool bezOcinok() const { return bezOcinok_; }
    void setBezOcinok(bool bez);
    int vybir() const { return vybrano_; }
    QString failSceny() const;
    /// Starts the task on show again with that variant (or group of steps) instead of one
    /// drawn at random; before the start, the first task takes it.
    Q_INVOKABLE void vybratyVariant(int vybir);
    /// Shows the files again as they now are, on the same task, variant and step: the scene
    /// only, or (`zmist`) the collection's content as the topics screen now holds it.
    Q_INVOKABLE void onovyty(bool zmist);

    /// The next task (after the last comes the first).
    Q_INVOKABLE void dali();
    /// The task on show again, from the start.
    Q_INVOKABLE void povtory();
    /// The task at that index of the strip.
    Q_INVOKABLE void vybraty(int indeks);
    /// The helper figure: opens the menu when it is hidden and closes it when it is shown.
    Q_INVOKABLE void pomi4nyk();
    /// Reports of the template.
    Q_INVOKABLE void perevirka_gotovo();
    Q_INVOKABLE void perevirka_pravylno(const QString& id);
    Q_INVOKABLE void perevirka_pomylka(bool pomi4nyk = false);
    Q_INVOKABLE void ozvu4ka(const QString& id);
    Q_INVOKABLE void startZvuk();
    /// Back to the topics screen.
    Q_INVOKABLE void nazad();
    /// The screen leaves the display: the shared player stops.
    Q_INVOKABLE void deactivate();

    /// The mark a task earns with this many errors (hints included): none 4, one 3, more 2.
    static int ocinkaZaPomylky(int pomylky) { return ::ocinkaZaPomylky(pomylky); }

    /// The template name for the variant on show.
    QString daiShablon() const;
    /// The shared player (the topics screen's).
    Progravach* progravach() const;

    void classBegin() override;
    void componentComplete() override;

signals:
    void vkhidChanged();
    void zada4aChanged();
    void ocinkaChanged();
    void pomylkyChanged();
    void scenaChanged();
    void zavantazhennyaChanged();
    void smugaChanged();
    /// The screen asks to be closed (the page pops itself).
    void zakryty();
    /// A scene could not be shown; the previous one stays.
    void scenaNeVdalasya(const QString& prychyna);

private:
    nlohmann::ordered_json& zada4i() const;
    nlohmann::ordered_json& zada4a() const;
    const nlohmann::ordered_json& variant() const;
    QString zvuk(const QString& imya) const;
    QString kod() const;
    int zberezhenaOcinka(int indeks) const;
    void setOcinka(int ocinka);
    void setZavantazhennya(bool z);
    void onovytySmugu();
    QCoro::Task<void> pokaz_variantu();
    void pokazaty();

    QPointer<IgryState> igry_;
    std::shared_ptr<Gra> gra_;
    int tema_ = 0;
    int pochatkovyiIndeks_ = 0;
    bool pochato_ = false;
    QString nazvaTemy_;

    int indeksZada4i_ = 0;
    std::vector<nlohmann::ordered_json> variants_;
    int indeksVarianta_ = 0;
    Scena* scena_ = nullptr;
    QString shablonSceny_;
    QString nomerSceny_;
    std::optional<QString> startovyiZvuk_;
    int pomylky_ = 0;
    // The task's mark so far (1 until it is done) with its sign for the menu: positive while
    // the menu is open, negative while it is closed. The helper figure flips the sign, so one
    // number carries both and the icon reads its magnitude.
    int ocinka_ = 1;
    bool zavantazhennya_ = false;
    quint64 zapyt_ = 0; // the last request to show a variant; earlier ones are dropped
    QVariantList smuga_;
    bool bezOcinok_ = false;
    int vybir_ = -1;  // the choice asked for the next start of a task, -1 for chance
    int vybrano_ = 0; // the choice on show
};
