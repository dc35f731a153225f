#include "ui/ekrany/ekran_1_igor/EkranIgorState.h"

#include "ui/osnova/DialogStack.h"
#include "ui/osnova/L10n.h"
#include "ui/osnova/MovaTema.h"
#include "core/Opcii.h"
#include "core/ResultsTable.h"
#include "core/SecureStore.h"
#include "dani/BooksRepository.h"
#include "dani/Shov.h"
#include "ui/ekrany/ekran_1_igor/CoverImages.h"
#include "ui/ekrany/ScreenServices.h"
#include "ui/vi4ky/Dialogs.h"
#include "load/ScalableImageSource.h"
#include "ustanovka/Installer.h"

#include <QCoro/QCoroFuture>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QtConcurrent>
#include <memory>

namespace {

// The leading decimal code of a results key ("101tt7" gives 101 and "tt7"); -1 when none.
int kodKlyucha(const QString& key, QStringView& rest) {
    int i = 0;
    while (i < key.size() && key.at(i).isDigit()) ++i;
    if (i == 0 || i > 9) return -1;
    rest = QStringView(key).mid(i);
    return key.left(i).toInt();
}

// Per collection: how many tasks carry a stored mark, and which homework house it shows.
QHash<int, KartkyModel::Ocinky> ocinkyZbirnykiv(const ResultsTable& table) {
    QHash<int, KartkyModel::Ocinky> result;
    QHash<int, QStringList> homework;
    for (const auto& [key, value] : table.entries()) {
        QStringView rest;
        const int kod = kodKlyucha(key, rest);
        if (kod < 0) continue;
        if (rest.startsWith(u"tt"))
            ++result[kod].done;
        else if (rest.startsWith(u"home"))
            homework[kod].append(rest.mid(4).toString());
    }
    for (auto it = homework.cbegin(); it != homework.cend(); ++it) {
        bool open = false;
        for (const QString& task : it.value()) {
            const auto mark = table.value(klyu4(QString::number(it.key()), task));
            bool ok = false;
            const int m = mark ? mark->toInt(&ok) : 0;
            if (!mark || !ok || m < 2) open = true;
        }
        result[it.key()].house = open ? QStringLiteral("assets/domik.svg") : QStringLiteral("assets/domikGreen.svg");
    }
    return result;
}

QString nazvaAboPrazhnyk(const NazvyMov& nazvy, const QString& mova) {
    const QString n = nazvaMovoyu(nazvy, mova);
    return n.isEmpty() ? QStringLiteral("_") : n;
}

} // namespace

EkranIgorState::EkranIgorState(QObject* parent) : QObject(parent), net_(new QNetworkAccessManager(this)) {
    BooksRepository& repo = ScreenServices::repository();
    predmet_ = repo.predmety().isEmpty() ? predmetVsi() : repo.predmety().first();
    klas_ = repo.klasy().isEmpty() ? klasVsi() : repo.klasy().first();
    mova_ = movaZNazvy(opcii().getString(QStringLiteral("mova")).value_or(QString()));
    connect(&repo, &BooksRepository::loginChanged, this, &EkranIgorState::loginChanged);
    connect(&MovaTema::instance(), &MovaTema::movaTemaChanged, this, &EkranIgorState::filtersChanged);
    connect(&MovaTema::instance(), &MovaTema::movaTemaChanged, this, &EkranIgorState::offlineChanged);
    // Every operation of the secure store may be the one the platform refuses.
    connect(&secureStore(), &SecureStore::turnFinished, this, &EkranIgorState::checkSecrets);
    checkSecrets();
    // The repository says this once per run: marks are safe in a file, but the pupil should
    // know that the keyring refused them (it may be locked).
    connect(&repo, &BooksRepository::marksNotInKeyring, this, [this] {
        if (!page_) return;
        (void)Dialogs::showMessage(
            page_, Dialogs::text("Оцінки не вдалося зберегти у сховищі паролів системи. Вони збережені окремо на цьому "
                                 "комп'ютері й будуть надіслані, щойно з'явиться зв'язок.",
                                 "Marks could not be saved in the system's keyring. They are kept separately on this "
                                 "computer and will be sent as soon as there is a connection."));
    });
    // The catalogue request starts once the page is set, so that its dialogs have a page.
}

void EkranIgorState::setPage(QQuickItem* page) {
    if (page_ == page) return;
    const bool first = !page_;
    page_ = page;
    emit pageChanged();
    if (QQmlEngine* engine = page ? qmlEngine(page) : nullptr;
        engine && !engine->imageProvider(QStringLiteral("obkladynky")))
        engine->addImageProvider(QStringLiteral("obkladynky"), new CoverImages);
    if (first && page) {
        rebuild();
        zapytaiZbirnyky();
    }
}

QString EkranIgorState::movaMenu() const {
    // Following the system, the names are those of the language the interface shows: an
    // English interface would otherwise offer "Всі" in its filters.
    const QString vybrana = MovaTema::instance().vybranaMova();
    return vybrana.isEmpty() ? L10n::instance().mova() : vybrana;
}

QStringList EkranIgorState::klasy() const {
    QStringList names;
    for (const Klas& k : ScreenServices::repository().klasy()) names.append(nazvaAboPrazhnyk(k.name, movaMenu()));
    return names;
}

QStringList EkranIgorState::predmety() const {
    QStringList names;
    for (const Predmet& p : ScreenServices::repository().predmety()) names.append(nazvaAboPrazhnyk(p.name, movaMenu()));
    return names;
}

int EkranIgorState::klasIndex() const {
    return int(ScreenServices::repository().klasy().indexOf(klas_));
}

int EkranIgorState::predmetIndex() const {
    return int(ScreenServices::repository().predmety().indexOf(predmet_));
}

void EkranIgorState::setKlasIndex(int index) {
    const auto& klasy = ScreenServices::repository().klasy();
    if (index < 0 || index >= klasy.size() || klasy.at(index) == klas_) return;
    klas_ = klasy.at(index);
    opcii().setInt(QStringLiteral("klas"), klas_.nomer);
    emit filtersChanged();
    rebuild();
}

void EkranIgorState::setPredmetIndex(int index) {
    const auto& predmety = ScreenServices::repository().predmety();
    if (index < 0 || index >= predmety.size() || predmety.at(index) == predmet_) return;
    predmet_ = predmety.at(index);
    opcii().setString(QStringLiteral("predmet"), predmet_.kod);
    emit filtersChanged();
    rebuild();
}

void EkranIgorState::setPoshuk(const QString& poshuk) {
    if (poshuk_ == poshuk) return;
    poshuk_ = poshuk;
    emit poshukChanged();
    rebuild();
}

void EkranIgorState::setPoleshuku(bool open) {
    if (poleshuku_ == open) return;
    poleshuku_ = open;
    emit poleshukuChanged();
    // Closing the field is its clear button: the search ends with it.
    if (!open) setPoshuk(QString());
}

QString EkranIgorState::login() const {
    const QString l = ScreenServices::repository().login();
    const auto at = l.indexOf(QLatin1Char('@'));
    return at < 0 ? l : l.left(at);
}

void EkranIgorState::zapytaiZbirnyky() {
    auto started = request();
}

QCoro::Task<void> EkranIgorState::request() {
    QPointer<EkranIgorState> self(this);
    loading_ = true;
    emit loadingChanged();
    const auto outcome = co_await ScreenServices::requestCatalogue(QString(), QString());
    if (!self) co_return;
    loading_ = false;
    emit loadingChanged();
    co_await zapytZbirnykivVidpovid(outcome.status, true);
}

void EkranIgorState::signInResult(const QVariant& status, bool isPhone) {
    const std::optional<QString> s =
        status.isValid() && !status.isNull() ? std::optional(status.toString()) : std::nullopt;
    auto handled = zapytZbirnykivVidpovid(s, false, isPhone);
}

QCoro::Task<void> EkranIgorState::zapytZbirnykivVidpovid(std::optional<QString> status, bool showSignIn, bool isPhone) {
    QPointer<EkranIgorState> self(this);
    if (!ScreenServices::repository().login().isEmpty() && !status) {
        // Signed in: the dialog on top is the sign-in dialog that did it.
        DialogStack::instance().closeTop();
    } else {
        // One sign-in dialog at a time: "try again" of the first request finds it open.
        if (showSignIn && !signInOpen_) showBanner();
        if (status) {
            const bool retry = co_await Dialogs::pokazyPomylku(page_, *status, isPhone);
            if (!self) co_return;
            if (retry) {
                // The same request again: the stored account's, or the form's.
                if (showSignIn)
                    zapytaiZbirnyky();
                else
                    emit retrySignIn();
            }
        }
    }
    if (!self) co_return;
    const bool offline = !status && ScreenServices::repository().zKeshu();
    if (offline != offline_) {
        offline_ = offline;
        emit offlineChanged();
    }
    restoreFilters();
    emit loginChanged();
    rebuild();
}

QString EkranIgorState::offlineNotice() const {
    if (!offline_) return QString();
    return Dialogs::text("Немає зв’язку з сервісом: це збережений каталог. Встановлені збірки працюють.",
                         "No connection to the service: this is the saved catalogue. Installed collections work.");
}

void EkranIgorState::restoreFilters() {
    BooksRepository& repo = ScreenServices::repository();
    if (const auto kod = opcii().getString(QStringLiteral("predmet"))) {
        for (const Predmet& p : repo.predmety())
            if (p.kod == *kod) predmet_ = p;
    }
    if (const auto nomer = opcii().getInt(QStringLiteral("klas"))) {
        for (const Klas& k : repo.klasy())
            if (k.nomer == *nomer) klas_ = k;
    }
    // A filter the new catalogue no longer offers would hide every card with no way back.
    if (!repo.predmety().contains(predmet_) && !repo.predmety().isEmpty()) predmet_ = repo.predmety().first();
    if (!repo.klasy().contains(klas_) && !repo.klasy().isEmpty()) klas_ = repo.klasy().first();
    emit filtersChanged();
}

void EkranIgorState::checkSecrets() {
    if (secretsNotice_ != Notice::NotYet || !secureStore().inMemoryOnly()) return;
    secretsNotice_ = Notice::Shown;
    emit secretsNoticeChanged();
}

void EkranIgorState::dismissSecretsNotice() {
    if (secretsNotice_ == Notice::Dismissed) return;
    secretsNotice_ = Notice::Dismissed;
    emit secretsNoticeChanged();
}

void EkranIgorState::showBanner() {
    auto shown = signInDialog();
}

QCoro::Task<void> EkranIgorState::signInDialog() {
    QPointer<EkranIgorState> self(this);
    signInOpen_ = true;
    (void)co_await Dialogs::signIn(page_, this);
    if (self) signInOpen_ = false;
}

void EkranIgorState::rebuild() {
    // A later request (a sign-in from the profile menu, say) that reached the service ends
    // the notice that the cards are the saved catalogue.
    if (offline_ && !ScreenServices::repository().zKeshu()) {
        offline_ = false;
        emit offlineChanged();
    }
    QList<Zbirnyk> books = ScreenServices::repository().loadBooks(predmet_, poshuk_, klas_, mova_);
    QString label;
    if (poshuk_.contains(QLatin1Char(','))) {
        const QStringList pieces = poshuk_.split(QLatin1Char(','));
        if (pieces.size() > 4) label = L10n::instance().topic() + pieces.at(3) + L10n::instance().task() + pieces.at(4);
    }
    kartky_.setRows(std::move(books), ocinkyZbirnykiv(store()), label);
}

void EkranIgorState::cardShown(int kod) {
    const Zbirnyk* z = kartky_.find(kod);
    if (!z) return;
    if (!kartky_.hasStan(kod)) {
        kartky_.setStan(kod, StanKartky::Checking);
        auto checking = check(kod);
    }
    if (!kartky_.hasCover(kod) && !coverFetches_.contains(kod)) {
        coverFetches_.insert(kod);
        auto fetching = fetchCover(kod, z->pictures);
    }
}

QCoro::Task<void> EkranIgorState::check(int kod) {
    QPointer<EkranIgorState> self(this);
    const bool installed = co_await ScreenServices::isInstalled(kod);
    if (!self) co_return;
    kartky_.setStan(kod, installed ? StanKartky::Installed : StanKartky::NotInstalled);
}

QCoro::Task<void> EkranIgorState::fetchCover(int kod, QString address) {
    QPointer<EkranIgorState> self(this);
    // An error page must not become a cover: only a picture counts.
    const auto bytes = co_await Shov::dai(address, [](const QByteArray& b) {
        return b.contains("<svg") || b.startsWith("\x89PNG") || b.startsWith("\xff\xd8");
    });
    if (!self) co_return;
    if (!bytes) {
        // No picture came: the card says what it is instead of waiting for ever, and the
        // cover is asked for again the next time the card is shown.
        coverFetches_.remove(kod);
        kartky_.setCoverFailed(kod, true);
        co_return;
    }
    const QByteArray data = *bytes;
    if (data.contains("<svg")) {
        // The text is read and the picture built on the picture loader's worker, not here.
        auto source = tv::ScalableImageSource::fromSvgFile(
            std::make_shared<const QFileInfo>(QStringLiteral("cover-%1.svg").arg(kod)),
            [data] { return QtConcurrent::run([data] { return QString::fromUtf8(data); }); });
        kartky_.setCover(kod, tv::ScalableImageSourceValue(source), QString());
        co_return;
    }
    // Raster covers are decoded on a worker: 2,000 of them must not stall scrolling.
    // Decoded at the card's size, and kept with its disk file for when it is evicted.
    const QString file = Shov::fileFor(address);
    QFuture<bool> decoding = QtConcurrent::run([kod, data, file] {
        const QImage image = CoverImages::dekoduvaty(data);
        if (!image.isNull()) CoverImages::put(kod, image, file);
        return !image.isNull();
    });
    const bool decoded = co_await decoding;
    if (!self || !decoded) co_return;
    kartky_.setCover(kod, {}, CoverImages::url(kod));
}

void EkranIgorState::activate(int kod) {
    if (!kartky_.hasStan(kod)) return;
    switch (kartky_.stan(kod)) {
    case StanKartky::Installed: {
        auto opening = open(kod);
        return;
    }
    case StanKartky::NotInstalled:
        if (const Zbirnyk* z = kartky_.find(kod)) ska4atyVstanovyty(kod, z->version);
        return;
    default: return; // busy: no actions until it settles
    }
}

void EkranIgorState::ska4atyVstanovyty(int kod, double version) {
    if (kartky_.hasStan(kod) && kartky_.stan(kod) != StanKartky::NotInstalled &&
        kartky_.stan(kod) != StanKartky::Installed)
        return; // one operation per card at a time
    auto installing = install(kod, version);
}

QCoro::Task<void> EkranIgorState::install(int kod, double version) {
    QPointer<EkranIgorState> self(this);
    const QString path = ScreenServices::repository().path();
    const Zbirnyk* z = kartky_.find(kod);
    const QString name = z ? z->name : QString::number(kod);
    kartky_.setStan(kod, StanKartky::Downloading);
    kartky_.setProgress(kod, 0, 0);
    watchDownload(kod, path + QString::number(kod) + QStringLiteral(".zip"));
    const std::optional<QString> failure = co_await ScreenServices::install(kod, path, version);
    if (!self) co_return;
    kartky_.setStan(kod, failure ? StanKartky::NotInstalled : StanKartky::Installed);
    if (!failure) co_return;
    // Each failure says what really happened: a broken archive is no connection problem.
    const char* key = nullptr;
    switch (vydNevdachi(*failure)) {
    case VydNevdachi::Skasovano: co_return; // the pupil's own choice needs no dialog
    case VydNevdachi::Merezha: key = "installNoConnection"; break;
    case VydNevdachi::Povilno: key = "installTooSlow"; break;
    case VydNevdachi::Mistse: key = "installNoRoom"; break;
    case VydNevdachi::Arkhiv: key = "installBroken"; break;
    }
    const QString message = L10n::text(L10n::instance().mova(), QString::fromLatin1(key)).arg(name);
    co_await Dialogs::showMessage(page_, message);
}

void EkranIgorState::cancelInstall(int kod) {
    if (kartky_.hasStan(kod) && kartky_.stan(kod) == StanKartky::Downloading) ScreenServices::cancelInstall(kod);
}

QString EkranIgorState::cancelText() const {
    return L10n::text(L10n::instance().mova(), QStringLiteral("cancelDownload"));
}

void EkranIgorState::watchDownload(int kod, const QString& address) {
    // The installer reports only its outcome; the download's progress is read from the
    // archive growing on disk, and its size from the service's answer to a HEAD request.
    auto total = std::make_shared<qint64>(0);
    // Only the size is wanted: no redirect is followed, and a silent service ends it soon.
    QNetworkRequest headRequest{QUrl(address)};
    headRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    headRequest.setTransferTimeout(10000);
    QNetworkReply* head = net_->head(headRequest);
    connect(head, &QNetworkReply::finished, this, [head, total] {
        const QVariant length = head->header(QNetworkRequest::ContentLengthHeader);
        if (head->error() == QNetworkReply::NoError && length.isValid()) *total = length.toLongLong();
        head->deleteLater();
    });
    auto* timer = new QTimer(this);
    timer->setInterval(150);
    connect(timer, &QTimer::timeout, this, [this, timer, kod, total] {
        const StanKartky s = kartky_.stan(kod);
        if (s != StanKartky::Downloading && s != StanKartky::Unpacking) {
            timer->deleteLater();
            return;
        }
        if (QFileInfo(ScreenServices::unpackFolder(kod)).isDir()) {
            if (s != StanKartky::Unpacking) kartky_.setStan(kod, StanKartky::Unpacking);
            return;
        }
        const QFileInfo archive(ScreenServices::downloadFile(kod));
        if (s == StanKartky::Downloading) kartky_.setProgress(kod, archive.exists() ? archive.size() : 0, *total);
    });
    timer->start();
}

QCoro::Task<void> EkranIgorState::open(int kod) {
    QPointer<EkranIgorState> self(this);
    const Zbirnyk* z = kartky_.find(kod);
    if (!z) co_return;
    const Zbirnyk zbirnyk = *z;
    if (ScreenServices::installedVersion(kod) < zbirnyk.version) {
        // Arguments are made before the wait: GCC 12 mishandles braced temporaries in co_await.
        QVariantMap properties;
        properties.insert(QStringLiteral("version"), QString::number(zbirnyk.version));
        properties.insert(QStringLiteral("cover"), QVariant::fromValue(kartky_.cover(kod)));
        properties.insert(QStringLiteral("coverUrl"), kartky_.coverUrl(kod));
        const QVariant answer = co_await Dialogs::ask(page_, QStringLiteral("UpdateDialog.qml"), properties);
        if (!self) co_return;
        if (answer.toBool()) {
            kartky_.setStan(kod, StanKartky::Deleting);
            (void)co_await ScreenServices::remove(kod);
            if (!self) co_return;
            kartky_.setStan(kod, StanKartky::NotInstalled);
            ska4atyVstanovyty(kod, zbirnyk.version);
            co_return;
        }
    }
    emit openCollection(kod, zbirnyk.name, poshuk_, QVariant::fromValue(kartky_.cover(kod)), kartky_.coverUrl(kod));
}

void EkranIgorState::offerDelete(int kod) {
    if (!kartky_.hasStan(kod) || kartky_.stan(kod) != StanKartky::Installed) return;
    auto deleting = deleteCollection(kod);
}

QCoro::Task<void> EkranIgorState::deleteCollection(int kod) {
    QPointer<EkranIgorState> self(this);
    const Zbirnyk* z = kartky_.find(kod);
    if (!z) co_return;
    const QString name = z->name;
    QVariantMap properties;
    properties.insert(QStringLiteral("name"), name);
    const QVariant answer = co_await Dialogs::ask(page_, QStringLiteral("DeleteDialog.qml"), properties);
    if (!self || !answer.toBool()) co_return;
    kartky_.setStan(kod, StanKartky::Deleting);
    const bool removed = co_await ScreenServices::remove(kod);
    if (!self) co_return;
    kartky_.setStan(kod, removed ? StanKartky::NotInstalled : StanKartky::Installed);
    if (!removed) {
        co_await Dialogs::showMessage(
            page_, QStringLiteral("Не вдалося видалити «%1»: можливо, її файли зараз відкриті.").arg(name),
            QStringLiteral("Could not delete “%1”: its files may be in use.").arg(name));
    }
}
