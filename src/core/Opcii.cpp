// Opcii: "options", the settings store (docs/glossary.md).
#include "core/Opcii.h"

#include <QDebug>
#include <QSettings>
#include <QVariant>

namespace {

// QSettings' ini files store numbers as bare text, so a value would come back as a string.
// Each value is therefore written as a tagged string: "i:42", "r:0.5", "s:text".
constexpr QStringView kInt = u"i:";
constexpr QStringView kReal = u"r:";
constexpr QStringView kText = u"s:";

std::optional<QString> tagged(const QSettings& s, const QString& key, QStringView tag) {
    const QVariant v = s.value(key);
    if (!v.isValid()) return std::nullopt;
    const QString raw = v.toString();
    if (!raw.startsWith(tag)) return std::nullopt;
    return raw.mid(tag.size());
}

std::unique_ptr<Opcii>& instanceSlot() {
    static std::unique_ptr<Opcii> slot;
    return slot;
}

} // namespace

Opcii::Opcii(const QString& filePath)
    : settings_(filePath.isEmpty() ? std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                                 QStringLiteral("Tovika"), QStringLiteral("Tovika"))
                                   : std::make_unique<QSettings>(filePath, QSettings::IniFormat)) {}

Opcii::~Opcii() = default;

std::optional<QString> Opcii::getString(const QString& key) const {
    return tagged(*settings_, key, kText);
}

std::optional<qint64> Opcii::getInt(const QString& key) const {
    const auto raw = tagged(*settings_, key, kInt);
    if (!raw) return std::nullopt;
    bool ok = false;
    const qint64 v = raw->toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

std::optional<double> Opcii::getDouble(const QString& key) const {
    const auto raw = tagged(*settings_, key, kReal);
    if (!raw) return std::nullopt;
    bool ok = false;
    const double v = raw->toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

bool Opcii::contains(const QString& key) const {
    return settings_->contains(key);
}

void Opcii::setString(const QString& key, const QString& value) {
    settings_->setValue(key, kText.toString() + value);
}

void Opcii::setInt(const QString& key, qint64 value) {
    settings_->setValue(key, kInt.toString() + QString::number(value));
}

void Opcii::setDouble(const QString& key, double value) {
    // 'g' with 17 digits round-trips every double exactly.
    settings_->setValue(key, kReal.toString() + QString::number(value, 'g', 17));
}

void Opcii::remove(const QString& key) {
    settings_->remove(key);
}

void Opcii::clear() {
    settings_->clear();
}

void Opcii::sync() {
    settings_->sync();
}

QString Opcii::fileName() const {
    return settings_->fileName();
}

Opcii& opcii() {
    auto& slot = instanceSlot();
    if (!slot) {
        // Start-up opens the store before anything reads it; getting here first means a reader
        // runs too early (and, in tests, that it would read the user's own settings). Say so
        // loudly, then open the platform's store so that the reader still gets an answer.
        qCritical("opcii() was used before start-up opened the settings store");
        slot = std::make_unique<Opcii>();
    }
    return *slot;
}

bool opciiIsOpen() {
    return instanceSlot() != nullptr;
}

void openOpcii(const QString& filePath) {
    auto& slot = instanceSlot();
    if (!slot) slot = std::make_unique<Opcii>(filePath);
}
