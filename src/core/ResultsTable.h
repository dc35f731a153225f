#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

/// The results table (`store`): marks and homework markers, an insertion-ordered map from
/// text key to text value, with the text form kept under "results" in the secure store.
class ResultsTable {
public:
    /// Builds a table from the stored record, leniently: none or a damaged record never fails.
    static ResultsTable fromText(const std::optional<QString>& record);
    /// The text form: "{key: value, key: value}", "{}" when empty.
    QString toText() const;

    std::optional<QString> value(const QString& key) const;
    /// Sets a key; a new key goes to the end, an existing key keeps its place.
    void set(const QString& key, const QString& value);
    void remove(const QString& key);
    void clear();
    bool isEmpty() const { return entries_.isEmpty(); }
    qsizetype size() const { return entries_.size(); }
    const QList<QPair<QString, QString>>& entries() const { return entries_; }
    QStringList keys() const;

private:
    QList<QPair<QString, QString>> entries_;
    QHash<QString, qsizetype> position_;
};

/// The process-wide results table.
ResultsTable& store();

/// The mark key of a task: code, "tt", task id (445tt12).
QString klyu4(const QString& kod, const QString& id);
/// The homework key of a task: code, "home", task id (445home12); set while the task is homework.
QString homeworkKey(const QString& kod, const QString& id);
/// A table value as a decimal integer (blanks around the digits allowed); none when absent or not a number.
std::optional<int> opcii_getInt(const QString& key);
/// Sets a key to the integer's decimal text and writes the whole table under "results" without waiting.
void opcii_setInt(const QString& key, int value);
/// Writes the table's text form under "results" in the secure store, without waiting.
void zberezhyResultaty();
