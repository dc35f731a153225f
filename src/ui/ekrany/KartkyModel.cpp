/*
 * Feeds a list view with one card per collection by joining the catalogue rows with marks, install
 * state, download progress and covers, each looked up by collection id. setRows swaps rows, marks
 * and search label in one reset, while state, progress and covers stay stored across it. Their
 * setters store the value first and then go through changed, which finds the row by id and
 * announces just the roles affected.
 */
#include "ui/ekrany/KartkyModel.h"

#include <QLocale>

KartkyModel::KartkyModel(QObject* parent) : QAbstractListModel(parent) {}

int KartkyModel::rowCount(const QModelIndex& parent) const {
    // A flat list: a valid parent is a card, and cards have no children.
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant KartkyModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size()) return {};
    const Zbirnyk& z = rows_.at(index.row());
    const StanKartky s = stan(z.id);
    switch (role) {
    case KodRole: return z.id;
    case NameRole: return z.name;
    case TaskCountRole: return z.taskCount;
    case DoneRole: return ocinky_.value(z.id).done;
    case HouseRole: return ocinky_.value(z.id).house;
    case SearchLabelRole: return searchLabel_;
    // A card whose state has not been set yet counts as busy and, below, as not installed, so it
    // offers neither condition before the first setStan.
    case BusyRole: return !stany_.contains(z.id) || (s != StanKartky::Installed && s != StanKartky::NotInstalled);
    case InstalledRole: return stany_.contains(z.id) && s == StanKartky::Installed;
    case CoverRole: return QVariant::fromValue(obkladynky_.value(z.id));
    case HasCoverRole: return obkladynky_.contains(z.id);
    case CoverUrlRole: return coverUrls_.value(z.id);
    case ProgressRole: {
        // -1: a wait of unknown length (checking, unpacking, deleting, a size not announced).
        const auto p = progress_.value(z.id);
        // An id with no stored progress yields the pair 0, 0, so it lands here too and the
        // division below never sees a zero total.
        if (s != StanKartky::Downloading || p.second <= 0) return -1.0;
        // 30 of 120 bytes gives 0.25; the bound holds the bar at 1 if more bytes arrive than were
        // announced.
        return qBound(0.0, double(p.first) / double(p.second), 1.0);
    }
    case ProgressTextRole: {
        if (s != StanKartky::Downloading) return QString();
        const auto p = progress_.value(z.id);
        const QLocale locale;
        const QString bytes = locale.formattedDataSize(p.first, 1);
        if (p.second <= 0) return bytes;
        // The cast drops the fraction, so 999 of 1000 bytes reads 99 %, not 100 %.
        const int percent = int(100.0 * double(p.first) / double(p.second));
        return QStringLiteral("%1 / %2 · %3 %")
            .arg(bytes, locale.formattedDataSize(p.second, 1))
            .arg(qBound(0, percent, 100));
    }
    default: return {};
    }
}

QHash<int, QByteArray> KartkyModel::roleNames() const {
    return {
        {KodRole, "kod"},
        {NameRole, "name"},
        {TaskCountRole, "taskCount"},
        {DoneRole, "done"},
        {HouseRole, "house"},
        {SearchLabelRole, "searchLabel"},
        {BusyRole, "busy"},
        {InstalledRole, "installed"},
        {CoverRole, "cover"},
        {HasCoverRole, "hasCover"},
        {CoverUrlRole, "coverUrl"},
        {ProgressRole, "progress"},
        {ProgressTextRole, "progressText"},
    };
}

void KartkyModel::setRows(QList<Zbirnyk> rows, QHash<int, Ocinky> ocinky, QString searchLabel) {
    // Taken before the rows are replaced, so that countChanged is emitted only when the number of
    // cards really differs.
    const int before = count();
    beginResetModel();
    rows_ = std::move(rows);
    ocinky_ = std::move(ocinky);
    searchLabel_ = std::move(searchLabel);
    // The index is rebuilt inside the reset, so no view can query new rows through old positions.
    // If an id occurs twice, the later row wins.
    rowOf_.clear();
    for (int i = 0; i < rows_.size(); ++i) rowOf_.insert(rows_.at(i).id, i);
    endResetModel();
    if (before != count()) emit countChanged();
}

// The pointer leads into rows_, so it must not be kept past the next setRows.
const Zbirnyk* KartkyModel::find(int kod) const {
    const auto it = rowOf_.constFind(kod);
    return it == rowOf_.constEnd() ? nullptr : &rows_.at(*it);
}

void KartkyModel::setStan(int kod, StanKartky stan) {
    stany_.insert(kod, stan);
    // Leaving the download drops its byte counts; otherwise the next download of the same
    // collection would start by showing the old ones.
    if (stan != StanKartky::Downloading) progress_.remove(kod);
    changed(kod, {BusyRole, InstalledRole, ProgressRole, ProgressTextRole});
}

void KartkyModel::setProgress(int kod, qint64 bytes, qint64 total) {
    progress_.insert(kod, {bytes, total});
    changed(kod, {ProgressRole, ProgressTextRole});
}

void KartkyModel::setCover(int kod, tv::ScalableImageSourceValue cover, QString url) {
    obkladynky_.insert(kod, std::move(cover));
    coverUrls_.insert(kod, std::move(url));
    changed(kod, {CoverRole, HasCoverRole, CoverUrlRole});
}

void KartkyModel::changed(int kod, const QList<int>& roles) {
    const auto it = rowOf_.constFind(kod);
    // An id not in the current rows has nothing to repaint. Its value is already stored and shows
    // once setRows brings the card in.
    if (it == rowOf_.constEnd()) return;
    const QModelIndex i = index(*it);
    emit dataChanged(i, i, roles);
}
