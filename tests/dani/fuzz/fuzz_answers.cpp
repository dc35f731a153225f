// The readers of the service's answers on arbitrary bytes: the bounded JSON reader, the
// catalogue reader, the results merge and the reading of a report answer's status. None may
// crash, hang or leak whatever the service sends.
#include "core/Opcii.h"
#include "core/PlatformStore.h"
#include "core/ResultsTable.h"
#include "core/SecureStore.h"
#include "dani/BooksRepository.h"
#include "dani/BoundedJson.h"
#include "dani/JsonText.h"
#include "dani/ServiceCode.h"

#include <QCoreApplication>
#include <QMap>
#include <QTemporaryDir>
#include <cstdint>

namespace {

// The secure store's stand-in: memory only, every operation done at once.
class PamyatSkhovyshcha : public PlatformStore {
public:
    QCoro::Task<Result<std::optional<QString>>> read(QString key) override {
        const auto it = values_.constFind(key);
        co_return it == values_.cend() ? std::optional<QString>() : std::optional<QString>(*it);
    }
    QCoro::Task<Result<void>> write(QString key, QString value) override {
        values_.insert(key, value);
        co_return success();
    }
    QCoro::Task<Result<void>> remove(QString key) override {
        values_.remove(key);
        co_return success();
    }

private:
    QMap<QString, QString> values_;
};

QCoreApplication* app() {
    static int argc = 1;
    static char name[] = "fuzz_answers";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* a = [] {
        auto* created = new QCoreApplication(argc, argv);
        static QTemporaryDir dir;
        openOpcii(dir.filePath(QStringLiteral("opcii.ini")));
        return created;
    }();
    return a;
}

} // namespace

SecureStore& secureStore() {
    static SecureStore* store = new SecureStore(QStringLiteral("fuzz"), std::make_unique<PamyatSkhovyshcha>());
    return *store;
}

QString serviceBaseUrl() {
    return QStringLiteral("http://127.0.0.1:9");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    app();
    const std::string_view tekst(reinterpret_cast<const char*>(data), size);
    auto json = chytatyJson(tekst);
    if (!json) return 0;
    const nlohmann::ordered_json& v = json.value();

    // The catalogue: read whole, then taken.
    BooksRepository repo(QStringLiteral("http://127.0.0.1:9"));
    if (repo.rozberySpysok(v).ok()) {
        (void)repo.loadBooks(predmetVsi(), QStringLiteral("а,1,2"), klasVsi(), Mova::vsi);
        for (const auto& z : *repo.books()) (void)z.toString();
    }

    // A report answer's status, as its acceptance reads it.
    if (v.is_object())
        if (const auto it = v.find("PRIZNAK"); it != v.end()) (void)ServiceStatus::fromText(tekstZJson(*it));

    // The results merge into the table.
    store().clear();
    QCoro::waitFor(repo.setResult(v));
    (void)store().toText();
    return 0;
}
