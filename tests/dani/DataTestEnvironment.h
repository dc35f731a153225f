// DataTestEnvironment: the data layer tests' environment.
#pragma once

// What every test of the service link needs: an application object with an event loop,
// a throw-away settings file, a clean start, and a way to run a coroutine to its end.
#include "core/Opcii.h"
#include "core/Result.h"
#include "core/ResultsTable.h"
#include "core/SecureStore.h"
#include "dani/ServiceCode.h"
#include "dani/Shov.h"
#include "ustanovka/Installer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QCoro/QCoroTask>
#include <gtest/gtest.h>

namespace testy {

class DataTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char imya[] = "tovika_dani_test";
        static char* argv[] = {imya, nullptr};
        app_ = new QCoreApplication(argc, argv);
        QCoreApplication::setOrganizationName(QStringLiteral("Tovika"));
        // Named after the test binary, so that binaries run side by side by ctest use their own
        // keyring entries and cache folders.
        QCoreApplication::setApplicationName(QFileInfo(QCoreApplication::applicationFilePath()).baseName());
        openOpcii(dir_.filePath(QStringLiteral("opcii.ini")));
    }
    QTemporaryDir dir_;
    QCoreApplication* app_ = nullptr;
};

/// Runs a task to its end on the event loop and gives its result.
template <typename T>
T dochekatysya(QCoro::Task<T>&& task) {
    return QCoro::waitFor(std::move(task));
}
inline void dochekatysya(QCoro::Task<void>&& task) {
    QCoro::waitFor(std::move(task));
}

/// The status code a sign-in ended with, none on success: what the sign-in form acts on.
inline std::optional<QString> status(const Result<void, ServiceStatus>& r) {
    return r ? std::nullopt : std::optional<QString>(r.error().text);
}

/// The reference package (collection 9001) beside the repository; it may be absent.
inline QString etalon() {
    return QDir::cleanPath(QStringLiteral(TOVIKA_REF1_DIR));
}

/// Short limits, so that every fault ends within a few seconds.
inline void korotkiLimity() {
    opcii().setInt(QStringLiteral("merezha_termin_ms"), 2500);
    opcii().setInt(QStringLiteral("merezha_tysha_ms"), 1500);
    opcii().setInt(QStringLiteral("zavantazhennya_termin_ms"), 2500);
    opcii().setInt(QStringLiteral("zavantazhennya_max_bajtiv"), 64LL * 1024 * 1024);
}

/// A device as on first start: no secrets, marks, cached answers, installed games or settings;
/// short network limits.
inline void cleanStart() {
    dochekatysya(secureStore().eraseAll());
    store().clear();
    Shov::zabuty();
    QDir(Shov::katalog()).removeRecursively();
    QDir(katalogIgor()).removeRecursively();
    opcii().clear();
    korotkiLimity();
}

} // namespace testy
