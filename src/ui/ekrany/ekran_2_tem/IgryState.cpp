// IgryState: "games state", the topics screen's state (docs/glossary.md).
#include "IgryState.h"

#include <QCoro/QCoroTimer>
#include <QQmlEngine>
#include <QStandardPaths>
#include <chrono>

#include "core/Opcii.h"
#include "core/ResultsTable.h"
#include "gra/FailyPaketa.h"
#include "gra/SharedPictures.h"
#include "gra/TaskCell.h"
#include "gra/GameContent.h"
#include "zvuk/Progravach.h"

using nlohmann::ordered_json;
using namespace std::chrono_literals;

IgryState::IgryState(QObject* parent) : QObject(parent), progravach_(Progravach::zGuchnistyu(this)) {
    zberezhennya_.setSingleShot(true);
    zberezhennya_.setInterval(1s);
    connect(&zberezhennya_, &QTimer::timeout, this, [this] {
        if (opciiIsOpen() && !perehlyad_) opcii().setInt(klyu4Storinky(), doZberezhennya_);
    });
}

IgryState::~IgryState() {
    // A page change still waiting to be saved is not lost when the screen closes at once.
    if (zberezhennya_.isActive() && opciiIsOpen() && !perehlyad_) opcii().setInt(klyu4Storinky(), doZberezhennya_);
}

void IgryState::setKodZbirnyka(int kod) {
    if (kod_ == kod) return;
    kod_ = kod;
    emit vkhidChanged();
}

void IgryState::setTekstPoshuku(const QString& tekst) {
    if (tekstPoshuku_ == tekst) return;
    tekstPoshuku_ = tekst;
    emit vkhidChanged();
}

void IgryState::classBegin() {
    zareiestruvatyKartynky(qmlEngine(this)); // before any game page asks for the strip
}

QString IgryState::klyu4Storinky() const {
    return QString::number(kod_) + QStringLiteral("storinka");
}

void IgryState::start() {
    // The flag is not cleared after a failed load, so calling start() again does not retry it.
    if (pochato_) return;
    pochato_ = true;
    auto zavantazhennya = z4ytatyGru();
    Q_UNUSED(zavantazhennya); // runs on; the screen follows its properties
}

void IgryState::setKatalogMaterialiv(const QString& katalog) {
    if (katalogMaterialiv_ == katalog) return;
    katalogMaterialiv_ = katalog;
    emit vkhidChanged();
}

void IgryState::setPerehlyad(bool perehlyad) {
    if (perehlyad_ == perehlyad) return;
    perehlyad_ = perehlyad;
    emit vkhidChanged();
}

QString IgryState::katalog() const {
    if (!katalogMaterialiv_.isEmpty()) return katalogMaterialiv_;
    const QString kesh =
        katalogKeshu_.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::CacheLocation) : katalogKeshu_;
    return ::katalogMaterialiv(kesh, QString::number(kod_));
}

void IgryState::perechytaty() {
    if (!gra_) return;
    auto zavantazhennya = perechytatyZmist();
    Q_UNUSED(zavantazhennya);
}

QCoro::Task<void> IgryState::perechytatyZmist() {
    QPointer<IgryState> self(this);
    auto gra = co_await z4ytatyZmist(katalog(), QString::number(kod_));
    if (!self) co_return;
    if (!gra) {
        // A content file caught half-written, or broken: the topics stay as they were.
        qWarning("%s", qPrintable(gra.error()));
        co_return;
    }
    gra_ = gra.value();
    onovyty();
    emit zmistChanged();
}

QCoro::Task<void> IgryState::z4ytatyGru() {
    const QString kod = QString::number(kod_);
    QPointer<IgryState> self(this);
    auto gra = co_await z4ytatyZmist(katalog(), kod);
    if (!self) co_return;
    if (!gra) {
        pomylka_ = gra.error();
        emit zmistChanged();
        co_return;
    }
    // The page is read before the pictures load, so the topics are usable at once; the
    // pictures appear when they are ready.
    storinka_ = 0;
    if (opciiIsOpen()) storinka_ = int(opcii().getInt(klyu4Storinky()).value_or(0));
    const int tem = int(gra.value()->zmist["topics"].size());
    if (storinka_ < 0 || storinka_ >= tem) storinka_ = 0;
    gra_ = gra.value();
    onovyty();
    emit storinkaChanged();
    emit zmistChanged();

    co_await loadSharedPictures();
    if (!self) co_return;
    emit kartynkyChanged();
    onovyty(); // task icons now have their pictures
    co_await poshuk();
}

// Acts on a search text of at least five comma-separated fields, where the fourth and fifth are
// the topic and task counted from 1. "a,b,c,2,3" gives topic index 1 and task index 2; a shorter
// text or a field that is no number ends the jump quietly.
QCoro::Task<void> IgryState::poshuk() {
    QPointer<IgryState> self(this);
    co_await QCoro::sleepFor(2s);
    if (!self || !tekstPoshuku_.contains(QLatin1Char(','))) co_return;
    const QStringList shmatky = tekstPoshuku_.split(QLatin1Char(','));
    if (shmatky.size() <= 4) co_return;
    bool okTema = false, okZada4a = false;
    const int tema = shmatky[3].trimmed().toInt(&okTema) - 1;
    const int zada4a = shmatky[4].trimmed().toInt(&okZada4a) - 1;
    if (!okTema || !okZada4a) co_return;
    const int tem = int(gra_->zmist["topics"].size());
    if (tema < 0 || tema >= tem) co_return;
    emit prokrutyty(tema, 2000);
    // The wait matches the 2000 ms given to the carousel, so the game opens once the turn is over.
    // The task index is tested only afterwards: a wrong one still leaves the carousel on the
    // topic.
    co_await QCoro::sleepFor(2s);
    if (!self) co_return;
    if (zada4a < 0 || std::size_t(zada4a) >= gra_->zmist["topics"][std::size_t(tema)]["tasks"].size()) co_return;
    startGry(tema, zada4a);
}

void IgryState::onovyty() {
    if (!gra_) return;
    const Domiky& d = domiky();
    const QString kod = gra_->ui.kodZbirnyka;
    temy_.clear();
    const auto& topics = gra_->zmist["topics"];
    for (std::size_t t = 0; t < topics.size(); ++t) {
        const ordered_json& tema = topics[t];
        QVariantList zada4i;
        bool yeDomashni = false, useZrobleno = true;
        for (std::size_t i = 0; i < tema["tasks"].size(); ++i) {
            const TaskCell cell = taskCell(kod, tema["tasks"][i], int(i) + 1, gra_->ui);
            if (cell.homework) {
                yeDomashni = true;
                useZrobleno = useZrobleno && cell.mark >= 2;
            }
            zada4i.append(cell.fields);
        }
        QVariantMap m;
        m[QStringLiteral("zagolovok")] = QStringLiteral("Тема %1. ").arg(t + 1);
        m[QStringLiteral("nazva")] = tekst(tema["title"]);
        m[QStringLiteral("kartynka")] = QVariant::fromValue(tv::ScalableImageSourceValue(gra_->kartynkyTem[t]));
        m[QStringLiteral("zada4i")] = zada4i;
        m[QStringLiteral("domik")] = QVariant::fromValue(tv::ScalableImageValue(!yeDomashni   ? d.domikPusto
                                                                                : useZrobleno ? d.domikGreen
                                                                                              : d.domik));
        temy_.append(m);
    }
    // A carousel given a new list of pages goes back to the first one and reports it; that
    // is not a page the pupil turned to. The page on show is put back at once, without a slide.
    perebudova_ = true;
    emit temyChanged();
    perebudova_ = false;
    emit povernutyStorinku(storinka_);
}

double IgryState::pomi4nykX() const {
    const int n = temy_.size();
    // With 3 topics and page 1 this is 1366 / 4 / 2 + 1406 / 4 * 1 = 170.75 + 351.5 = 522.25.
    return (1366.0 / (n + 1)) / 2 + (1406.0 / (n + 1)) * storinka_;
}

tv::ScalableImageValue IgryState::fon() const {
    // Read from the process-wide pictures, so a later visit can show the earlier visit's picture
    // until kartynkyChanged.
    return spilniKartynky().fon;
}

tv::ScalableImageValue IgryState::pomi4nikVelik() const {
    return spilniKartynky().pomi4nikVelik;
}

void IgryState::setStorinka(int storinka) {
    if (perebudova_) return;
    const int n = temy_.size();
    if (!gra_ || n == 0) return; // the loader refuses a collection without topics; still no page
    storinka = ((storinka % n) + n) % n;
    if (storinka != storinka_) {
        storinka_ = storinka;
        emit storinkaChanged();
    }
    doZberezhennya_ = storinka;
    zberezhennya_.start();
}

void IgryState::skazhyNazvu(int tema) {
    if (!gra_ || tema < 0 || tema >= temy_.size()) return;
    const ordered_json& t = gra_->zmist["topics"][std::size_t(tema)];
    // A topic without a spoken title stays silent.
    if (!t.contains("topic_audiofile")) return;
    // A name that leads out of the package is heard as nothing, like a missing file.
    const auto zvuk = zvukUPaketi(gra_->ui.directory, tekst(t["topic_audiofile"]));
    progravach_->play(zvuk.value_or(QString()));
}

void IgryState::startGry(int tema, int zada4a) {
    // The topic index is checked here, while zada4a is passed on as given; poshuk() tests its own
    // before calling.
    if (!gra_ || tema < 0 || tema >= temy_.size()) return;
    emit vidkrytyGru(tema, zada4a);
}

void IgryState::deactivate() {
    progravach_->stop();
}
