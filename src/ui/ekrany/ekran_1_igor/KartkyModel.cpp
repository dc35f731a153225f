/*
 * Feeds the catalogue grid from a row list and a set of hashes keyed by collection code. setRows()
 * replaces the list, either by a reset or through mergeRows(), and leaves the hashes of states,
 * progress and covers alone. The setters write into those hashes whether or not the card is shown,
 * then changed() finds its row through rowOf_ and tells the view. data() joins both sides when a
 * role is read. rowOf_ must therefore agree with rows_ whenever a signal goes out.
 */
#include "ui/ekrany/ekran_1_igor/KartkyModel.h"

#include <QLocale>
#include <QSet>
#include <algorithm>

KartkyModel::KartkyModel(QObject* parent) : QAbstractListModel(parent) {}

int KartkyModel::rowCount(const QModelIndex& parent) const {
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
    // A code without marks gets a default Ocinky: 0 done and the empty house asset.
    case DoneRole: return ocinky_.value(z.id).done;
    case HouseRole: return ocinky_.value(z.id).house;
    case SearchLabelRole: return searchLabel_;
    // stan() answers NotInstalled for a code with no recorded state, so the hash is asked as well.
    // Until the first setStan() a card is busy and not installed; after NotInstalled is recorded
    // it is no longer busy.
    case BusyRole: return !stany_.contains(z.id) || (s != StanKartky::Installed && s != StanKartky::NotInstalled);
    case InstalledRole: return stany_.contains(z.id) && s == StanKartky::Installed;
    case DownloadingRole: return stany_.contains(z.id) && s == StanKartky::Downloading;
    case CoverRole: return QVariant::fromValue(obkladynky_.value(z.id));
    case HasCoverRole: return obkladynky_.contains(z.id);
    case CoverUrlRole: return coverUrls_.value(z.id);
    case CoverFailedRole: return coversFailed_.contains(z.id);
    case ProgressRole: {
        // -1: a wait of unknown length (checking, unpacking, deleting, a size not announced).
        const auto p = progress_.value(z.id);
        if (s != StanKartky::Downloading || p.second <= 0) return -1.0;
        // The bounds hold the bar at 1.0 when more bytes arrive than were announced, say 300 of
        // 200.
        return qBound(0.0, double(p.first) / double(p.second), 1.0);
    }
    case ProgressTextRole: {
        if (s != StanKartky::Downloading) return QString();
        const auto p = progress_.value(z.id);
        const QLocale locale;
        const QString bytes = locale.formattedDataSize(p.first, 1);
        if (p.second <= 0) return bytes;
        // The fraction is cut off, not rounded: 999 of 1000 bytes shows 99, so 100 appears when
        // the whole size has arrived.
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
        {DownloadingRole, "downloading"},
        {InstalledRole, "installed"},
        {CoverRole, "cover"},
        {HasCoverRole, "hasCover"},
        {CoverUrlRole, "coverUrl"},
        {ProgressRole, "progress"},
        {ProgressTextRole, "progressText"},
        {CoverFailedRole, "coverFailed"},
    };
}

void KartkyModel::setRows(QList<Zbirnyk> rows, QHash<int, Ocinky> ocinky, QString searchLabel) {
    const int before = count();
    // Marks and label go in before the rows change, because cards created during the change read
    // them at once.
    ocinky_ = std::move(ocinky);
    searchLabel_ = std::move(searchLabel);
    // A filter or a search keeps the cards' order; telling the grid only which cards left and
    // which came keeps the cards on show alive, where a reset would build them all again
    // at every keystroke.
    // The grid makes cards while it is told of a change, and a new card asks for its row by
    // code at once: the index is kept right before each change is told.
    if (!keepsOrder(rows_, rows)) {
        beginResetModel();
        rows_ = std::move(rows);
        // reindexFrom() adds and overwrites but never removes, so codes that left must be cleared
        // first.
        rowOf_.clear();
        reindexFrom(0);
        endResetModel();
    } else {
        mergeRows(std::move(rows));
    }
    // Marks and the search label may have changed for every card.
    if (!rows_.isEmpty()) emit dataChanged(index(0), index(int(rows_.size()) - 1));
    if (before != count()) emit countChanged();
}

// Walks a once, looking for each shared code of b after the previous find. With a = 1,2,3,4, the
// list b = 2,5,4 passes (5 is new and skipped), while b = 4,2 fails because 2 lies behind 4. Lists
// with no code in common pass.
bool KartkyModel::keepsOrder(const QList<Zbirnyk>& a, const QList<Zbirnyk>& b) {
    QSet<int> inA;
    for (const Zbirnyk& z : a) inA.insert(z.id);
    QSet<int> inB;
    for (const Zbirnyk& z : b)
        if (inA.contains(z.id)) inB.insert(z.id);
    if (inB.size() != std::count_if(b.begin(), b.end(), [&](const Zbirnyk& z) { return inA.contains(z.id); }))
        return false; // a code twice
    auto i = a.begin();
    for (const Zbirnyk& z : b) {
        if (!inB.contains(z.id)) continue;
        while (i != a.end() && i->id != z.id) ++i;
        if (i == a.end()) return false;
        ++i;
    }
    return true;
}

void KartkyModel::reindexFrom(int row) {
    for (int i = row; i < rows_.size(); ++i) rowOf_.insert(rows_.at(i).id, i);
}

// Keeps one invariant: the rows before `row` already equal the entries of next before `j`. From
// 1,2,3 to 1,4,3: 1 matches, 2 is removed, 4 is inserted at row 1, then 3 matches.
void KartkyModel::mergeRows(QList<Zbirnyk> next) {
    QSet<int> nextIds;
    for (const Zbirnyk& z : next) nextIds.insert(z.id);
    QSet<int> oldIds;
    for (const Zbirnyk& z : rows_) oldIds.insert(z.id);
    int row = 0;
    int j = 0;
    while (row < rows_.size() || j < next.size()) {
        if (row < rows_.size() && !nextIds.contains(rows_.at(row).id)) {
            int end = row;
            while (end < rows_.size() && !nextIds.contains(rows_.at(end).id)) ++end;
            // Qt takes the last row inclusively, while end is one past it.
            beginRemoveRows({}, row, end - 1);
            // The codes are dropped while rows_ still holds them; after the removal they could not
            // be looked up.
            for (int k = row; k < end; ++k) rowOf_.remove(rows_.at(k).id);
            rows_.remove(row, end - row);
            reindexFrom(row);
            endRemoveRows();
            continue;
        }
        if (row < rows_.size() && j < next.size() && rows_.at(row).id == next.at(j).id) {
            // The code is the same but other fields may differ. The dataChanged at the end of
            // setRows() reports it.
            rows_[row] = next.at(j);
            ++row;
            ++j;
            continue;
        }
        int end = j;
        while (end < next.size() && !oldIds.contains(next.at(end).id)) ++end;
        if (end == j) { // only a code given twice gets here: start afresh
            beginResetModel();
            rows_ = std::move(next);
            rowOf_.clear();
            reindexFrom(0);
            endResetModel();
            return;
        }
        beginInsertRows({}, row, row + (end - j) - 1);
        for (int k = j; k < end; ++k) rows_.insert(row + (k - j), next.at(k));
        reindexFrom(row);
        endInsertRows();
        row += end - j;
        j = end;
    }
}

const Zbirnyk* KartkyModel::find(int kod) const {
    const auto it = rowOf_.constFind(kod);
    // The pointer leads into rows_, so it must not be kept across a setRows().
    return it == rowOf_.constEnd() ? nullptr : &rows_.at(*it);
}

void KartkyModel::setStan(int kod, StanKartky stan) {
    stany_.insert(kod, stan);
    // Old numbers are dropped here, so a later download starts as unknown instead of showing the
    // last one's progress.
    if (stan != StanKartky::Downloading) progress_.remove(kod);
    changed(kod, {BusyRole, InstalledRole, ProgressRole, ProgressTextRole, DownloadingRole});
}

void KartkyModel::setProgress(int kod, qint64 bytes, qint64 total) {
    progress_.insert(kod, {bytes, total});
    changed(kod, {ProgressRole, ProgressTextRole});
}

void KartkyModel::setCover(int kod, tv::ScalableImageSourceValue cover, QString url) {
    // hasCover() tests for the code, not for the picture, so a raster cover known by its url
    // counts too.
    obkladynky_.insert(kod, std::move(cover));
    coverUrls_.insert(kod, std::move(url));
    coversFailed_.remove(kod);
    changed(kod, {CoverRole, HasCoverRole, CoverUrlRole, CoverFailedRole});
}

void KartkyModel::setCoverFailed(int kod, bool failed) {
    if (failed == coversFailed_.contains(kod)) return;
    if (failed)
        coversFailed_.insert(kod);
    else
        coversFailed_.remove(kod);
    changed(kod, {CoverFailedRole});
}

void KartkyModel::changed(int kod, const QList<int>& roles) {
    const auto it = rowOf_.constFind(kod);
    // A card filtered out has no row to report; its new value is stored and read when the card
    // comes back.
    if (it == rowOf_.constEnd()) return;
    const QModelIndex i = index(*it);
    emit dataChanged(i, i, roles);
}
