// IgryState: "games state", the topics screen's state (docs/glossary.md).
#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>

#include "quick/ScalableImageValue.h"

class Progravach;
struct Gra;

/// The topics screen's state: loads one installed collection, keeps its content, layout map
/// and sound player for every game screen it opens, and remembers the page on show.
class IgryState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(int kodZbirnyka READ kodZbirnyka WRITE setKodZbirnyka NOTIFY vkhidChanged)
    Q_PROPERTY(QString tekstPoshuku READ tekstPoshuku WRITE setTekstPoshuku NOTIFY vkhidChanged)
    /// Loads the materials directory given instead of the installed collection's (the author's preview).
    Q_PROPERTY(QString katalogMaterialiv READ katalogMaterialiv WRITE setKatalogMaterialiv NOTIFY vkhidChanged)
    /// True in the author's preview: nothing is saved, and the game screens give no marks.
    Q_PROPERTY(bool perehlyad READ perehlyad WRITE setPerehlyad NOTIFY vkhidChanged)
    /// True once the content is loaded: the topics can be shown.
    Q_PROPERTY(bool gotovo READ gotovo NOTIFY zmistChanged)
    /// Why the collection could not be loaded ("" while loading or loaded).
    Q_PROPERTY(QString pomylka READ pomylka NOTIFY zmistChanged)
    /// One entry per topic: heading, title, picture source, tasks (icon, number, house) and
    /// the house of its page button.
    Q_PROPERTY(QVariantList temy READ temy NOTIFY temyChanged)
    Q_PROPERTY(int potochnaStorinka READ potochnaStorinka NOTIFY storinkaChanged)
    /// The large helper figure's left edge for the page on show.
    Q_PROPERTY(double pomi4nykX READ pomi4nykX NOTIFY storinkaChanged)
    Q_PROPERTY(tv::ScalableImageValue fon READ fon NOTIFY kartynkyChanged)
    Q_PROPERTY(tv::ScalableImageValue pomi4nikVelik READ pomi4nikVelik NOTIFY kartynkyChanged)

public:
    explicit IgryState(QObject* parent = nullptr);
    ~IgryState() override;

    int kodZbirnyka() const { return kod_; }
    void setKodZbirnyka(int kod);
    QString tekstPoshuku() const { return tekstPoshuku_; }
    void setTekstPoshuku(const QString& tekst);

    /// Loads from another cache directory than the platform's (tests, tools); before start.
    void setKatalogKeshu(const QString& katalog) { katalogKeshu_ = katalog; }
    QString katalogMaterialiv() const { return katalogMaterialiv_; }
    void setKatalogMaterialiv(const QString& katalog);
    bool perehlyad() const { return perehlyad_; }
    void setPerehlyad(bool perehlyad);
    /// Reads the content file again; the old content stays when the new one cannot be read.
    Q_INVOKABLE void perechytaty();
    /// Starts the loader (once). QML starts it when the page is complete.
    Q_INVOKABLE void start();

    bool gotovo() const { return gra_ != nullptr; }
    QString pomylka() const { return pomylka_; }
    QVariantList temy() const { return temy_; }
    int potochnaStorinka() const { return storinka_; }
    double pomi4nykX() const;
    tv::ScalableImageValue fon() const;
    tv::ScalableImageValue pomi4nikVelik() const;

    /// The carousel shows another page (a swipe or a page button): saved a second later.
    Q_INVOKABLE void setStorinka(int storinka);
    /// Speaks the topic's title.
    Q_INVOKABLE void skazhyNazvu(int tema);
    /// Opens the game screen on a task of a topic.
    Q_INVOKABLE void startGry(int tema, int zada4a);
    /// Rebuilds the topics (marks and houses) after a game screen closed.
    Q_INVOKABLE void onovyty();
    /// The screen leaves the display: the player stops.
    Q_INVOKABLE void deactivate();

    const std::shared_ptr<Gra>& gra() const { return gra_; }
    Progravach* progravach() const { return progravach_; }
    /// The settings key of the saved page ("9001storinka").
    QString klyu4Storinky() const;

    void classBegin() override;
    /// Starts after the whole page is built, so that the inputs given to it are in place.
    void componentComplete() override { QMetaObject::invokeMethod(this, &IgryState::start, Qt::QueuedConnection); }

signals:
    void vkhidChanged();
    void zmistChanged();
    void temyChanged();
    void storinkaChanged();
    void kartynkyChanged();
    /// The page shows the game screen on that task (pushing it over the topics screen).
    void vidkrytyGru(int tema, int zada4a);
    /// The search jump turns the carousel to a page, animated over the given time.
    void prokrutyty(int storinka, int tryvalistMs);
    /// The topics were replaced: the carousel shows this page again at once.
    void povernutyStorinku(int storinka);

private:
    QCoro::Task<void> z4ytatyGru();
    QCoro::Task<void> poshuk();
    QCoro::Task<void> perechytatyZmist();
    QString katalog() const;

    int kod_ = 0;
    QString tekstPoshuku_;
    QString katalogKeshu_;
    QString katalogMaterialiv_;
    bool perehlyad_ = false;
    bool pochato_ = false;
    Progravach* progravach_ = nullptr;
    std::shared_ptr<Gra> gra_;
    QString pomylka_;
    QVariantList temy_;
    int storinka_ = 0;
    bool perebudova_ = false; // the topics are being replaced: the view's page reports are not the pupil's
    QTimer zberezhennya_;
    int doZberezhennya_ = 0;
};
