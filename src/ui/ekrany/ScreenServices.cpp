#include "ui/ekrany/ScreenServices.h"

#include "dani/BooksRepository.h"
#include "ustanovka/rizne_ustanovka.h"

#include <QFile>

namespace {
BooksRepository* chosen = nullptr;
} // namespace

namespace ScreenServices {

BooksRepository& repository() {
    return chosen ? *chosen : booksRepository();
}

void setRepository(BooksRepository* repository) {
    chosen = repository;
}

QString baseUrl() {
    return repository().bazovaAdresa();
}

QCoro::Task<SignInOutcome> requestCatalogue(QString login, QString password) {
    const auto status = co_await repository().zapytaiZbirnyky(login, password);
    co_return SignInOutcome{status};
}

QCoro::Task<std::optional<QString>> signOut() {
    co_return co_await repository().vyhid();
}

QCoro::Task<bool> isInstalled(int kod) {
    co_return co_await perevirUstanovku(QString::number(kod));
}

QCoro::Task<bool> install(int kod, QString path, double version) {
    const QString code = QString::number(kod);
    const bool done = co_await rozpakovkaIgor(code, path, version);
    // The installer's answer alone does not say whether an unusable archive left the
    // collection out; the folder does.
    co_return done&& co_await perevirUstanovku(code);
}

QCoro::Task<bool> remove(int kod) {
    const QString code = QString::number(kod);
    (void)co_await vydalytyGru(code);
    co_return !co_await perevirUstanovku(code);
}

double installedVersion(int kod) {
    QFile file(katalogIgor() + QStringLiteral("/%1/versia.txt").arg(kod));
    if (!file.open(QIODevice::ReadOnly)) return 0;
    bool ok = false;
    const double v = QString::fromUtf8(file.readAll()).trimmed().toDouble(&ok);
    return ok ? v : 0;
}

QString downloadFile(int kod) {
    return katalogIgor() + QStringLiteral("/%1.zip").arg(kod);
}

QString unpackFolder(int kod) {
    return katalogIgor() + QStringLiteral("/tmp%1").arg(kod);
}

} // namespace ScreenServices
