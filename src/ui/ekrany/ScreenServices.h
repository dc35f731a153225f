#pragma once

#include "dani/Zbirnyk.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

class BooksRepository;

/// What the screens use of the data layer and the installer, in one place: the repository
/// they talk to (the built-in one, or one a test points at its own service) and the few calls
/// whose outcome the screens read, in the form the screens need.
namespace ScreenServices {

/// The repository the screens use.
BooksRepository& repository();
/// Points the screens at another repository (tests: a service on a free port); null restores
/// the built-in one. The repository must outlive the screens.
void setRepository(BooksRepository* repository);
/// The service's base address, for the links the screens open in the browser.
QString baseUrl();

/// The outcome of a sign-in or catalogue request: none on success, else the status code's
/// text ("1", "4", ...).
struct SignInOutcome {
    std::optional<QString> status;
};
/// Signs in (an empty login uses the stored account) and fetches the catalogue.
QCoro::Task<SignInOutcome> requestCatalogue(QString login, QString password);
/// Signs out; none on success, else what went wrong (nothing was changed then).
QCoro::Task<std::optional<QString>> signOut();

/// Whether the collection is installed now.
QCoro::Task<bool> isInstalled(int kod);
/// How an installation ended: the collection is installed, the download failed (the service
/// or the connection), or the archive came and was refused (and removed).
enum class InstallOutcome : std::uint8_t { Installed, NotDownloaded, Refused };
/// Installs the collection.
QCoro::Task<InstallOutcome> install(int kod, QString path, double version);
/// Deletes the collection; true when it is no longer installed afterwards.
QCoro::Task<bool> remove(int kod);
/// The installed package's version, 0 when its version file is missing or unreadable.
double installedVersion(int kod);
/// Where the installer writes the downloaded archive, and its unpacking folder, for progress.
QString downloadFile(int kod);
QString unpackFolder(int kod);

} // namespace ScreenServices
