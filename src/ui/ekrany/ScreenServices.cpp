/*
 * Gives the screens plain functions over the catalogue repository and the package installer,
 * turning their results into small outcomes or an optional error text. Catalogue calls go through
 * repository(), so one replacement by setRepository reaches them all. Collection ids arrive as
 * numbers and become strings for the installer, and its folder also supplies the paths built at
 * the end.
 */
#include "ui/ekrany/ScreenServices.h"

#include "dani/BooksRepository.h"
#include "ustanovka/InstalledCards.h"
#include "ustanovka/Installer.h"

#include <QFile>

#include <algorithm>

namespace {
BooksRepository* chosen = nullptr;
} // namespace

namespace ScreenServices {

BooksRepository& repository() {
    return chosen ? *chosen : booksRepository();
}

// The pointer is kept, not owned, so the object must outlive its use here; null brings back the
// default repository.
void setRepository(BooksRepository* repository) {
    chosen = repository;
}

QString baseUrl() {
    return repository().bazovaAdresa();
}

QCoro::Task<SignInOutcome> requestCatalogue(QString login, QString password) {
    BooksRepository::setDzhereloUstanovlenykh(&kartkyUstanovlenykh);
    const auto result = co_await repository().zapytaiZbirnyky(login, password);
    co_return SignInOutcome{result.ok() ? std::nullopt : std::optional(result.error().text)};
}

// A failure fills only the error; marksQueued is decided only when the call succeeded.
QCoro::Task<SignOutOutcome> signOut() {
    const auto result = co_await repository().vyhid();
    SignOutOutcome outcome;
    if (!result)
        outcome.error = result.error();
    else
        outcome.marksQueued = *result != PidsumokPerevirky::Zastosovano;
    co_return outcome;
}

QCoro::Task<bool> isInstalled(int kod) {
    co_return co_await perevirUstanovku(QString::number(kod));
}

QCoro::Task<std::optional<QString>> install(int kod, QString path, double version) {
    const QString code = QString::number(kod);
    const auto result = co_await rozpakovkaIgor(code, path, version);
    if (!result) co_return result.error();
    // Unpacking without an error is not enough: the installation check has the last word before
    // the card is recorded.
    if (!co_await perevirUstanovku(code)) co_return QStringLiteral("not installed after the installation");
    // The card is kept beside the package while the catalogue that showed it is at hand.
    if (const auto& books = repository().books()) {
        // A collection absent from the catalogue does not fail the installation; its card is just
        // not recorded.
        const auto z = std::find_if(books->cbegin(), books->cend(), [kod](const Zbirnyk& b) { return b.id == kod; });
        if (z != books->cend()) zapamiatatyKartku(*z);
    }
    co_return std::nullopt;
}

void cancelInstall(int kod) {
    skasuvatyUstanovku(QString::number(kod));
}

QCoro::Task<bool> remove(int kod) {
    const QString code = QString::number(kod);
    // A deletion that failed partway still leaves the collection not installed; the folder
    // says which.
    const auto result = co_await vydalytyGru(code);
    // The check runs only after a failed deletion, because || stops at a success.
    const bool removed = result.ok() || !co_await perevirUstanovku(code);
    if (removed) zabutyKartku(kod);
    co_return removed;
}

double installedVersion(int kod) {
    QFile file(katalogIgor() + QStringLiteral("/%1/versia.txt").arg(kod));
    if (!file.open(QIODevice::ReadOnly)) return 0;
    bool ok = false;
    const double v = QString::fromUtf8(file.readAll()).trimmed().toDouble(&ok);
    return ok ? v : 0;
}

// For 7 the archive is "7.zip" and the unpack folder "tmp7", both beside the installed folder "7".
QString downloadFile(int kod) {
    return katalogIgor() + QStringLiteral("/%1.zip").arg(kod);
}

QString unpackFolder(int kod) {
    return katalogIgor() + QStringLiteral("/tmp%1").arg(kod);
}

} // namespace ScreenServices
