/*
 * Keeps marks and homework markers in an ordered list, with a hash from key to list position
 * beside it, and turns that table into one line of text and back. The process-wide table starts
 * empty and nothing here loads the stored record into it, so it has to be filled before the first
 * opcii_setInt(), whose save replaces the whole record.
 */
#include "core/ResultsTable.h"

#include "core/SecureStore.h"

#include <QStringList>

ResultsTable ResultsTable::fromText(const std::optional<QString>& record) {
    ResultsTable table;
    if (!record) return table;
    QStringList pieces = record->split(QLatin1Char(','));
    // The braces are dropped by position, not by looking for them: the record is read as it
    // was written, and a damaged one simply yields fewer entries.
    if (!pieces.isEmpty()) {
        // With a single entry, first() and last() are the same piece, which loses both ends; "{}"
        // becomes one empty piece, which the size check below skips.
        pieces.first().remove(0, 1);
        pieces.last().chop(1);
    }
    for (const QString& piece : std::as_const(pieces)) {
        const QStringList parts = piece.split(QLatin1Char(':'));
        if (parts.size() < 2) continue;
        // A key that occurs twice in the record keeps its first place and takes the last value.
        table.set(parts[0].trimmed(), parts[1].trimmed());
    }
    return table;
}

QString ResultsTable::toText() const {
    QString text = QStringLiteral("{");
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        if (i > 0) text += QStringLiteral(", ");
        text += entries_[i].first + QStringLiteral(": ") + entries_[i].second;
    }
    text += QLatin1Char('}');
    return text;
}

std::optional<QString> ResultsTable::value(const QString& key) const {
    const auto it = position_.constFind(key);
    if (it == position_.cend()) return std::nullopt;
    return entries_[*it].second;
}

void ResultsTable::set(const QString& key, const QString& value) {
    const auto it = position_.constFind(key);
    if (it != position_.cend()) {
        entries_[*it].second = value;
        return;
    }
    position_.insert(key, entries_.size());
    entries_.append({key, value});
}

void ResultsTable::remove(const QString& key) {
    const auto it = position_.constFind(key);
    if (it == position_.cend()) return;
    // The iterator points into position_, so the hash is cleared only after this. Entries behind
    // the gap have moved down by one, hence the rebuild.
    entries_.removeAt(*it);
    position_.clear();
    for (qsizetype i = 0; i < entries_.size(); ++i) position_.insert(entries_[i].first, i);
}

void ResultsTable::clear() {
    entries_.clear();
    position_.clear();
}

QStringList ResultsTable::keys() const {
    QStringList keys;
    keys.reserve(entries_.size());
    for (const auto& entry : entries_) keys.append(entry.first);
    return keys;
}

ResultsTable& store() {
    static ResultsTable table;
    return table;
}

QString klyu4(const QString& kod, const QString& id) {
    return kod + QStringLiteral("tt") + id;
}

QString homeworkKey(const QString& kod, const QString& id) {
    return kod + QStringLiteral("home") + id;
}

std::optional<int> opcii_getInt(const QString& key) {
    const auto text = store().value(key);
    if (!text) return std::nullopt;
    bool ok = false;
    // A number too large for an int also clears ok, so it reads as none.
    const int v = text->trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(v) : std::nullopt;
}

void opcii_setInt(const QString& key, int value) {
    store().set(key, QString::number(value));
    zberezhyResultaty();
}

void zberezhyResultaty() {
    // Fire and forget: the store runs writes in the order issued, so the last table wins.
    (void)secureStore().write(QStringLiteral("results"), store().toText());
}
