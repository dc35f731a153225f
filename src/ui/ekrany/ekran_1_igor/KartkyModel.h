// KartkyModel: "cards model", the catalogue grid's cards.
#pragma once

#include "dani/Zbirnyk.h"
#include "quick/ScalableImageValue.h"

#include <QAbstractListModel>
#include <QHash>
#include <QSet>
#include <cstdint>

/// What a card can do now: the installer's step for it, or its settled state.
enum class StanKartky : std::uint8_t { Checking, Downloading, Unpacking, Deleting, Installed, NotInstalled };

/// The cards of the catalogue grid, one row per collection. Besides the collections of the
/// current filters it keeps, per collection code, what lives as long as the screen: the
/// installed state and the cover once fetched, so that a change of filters neither checks
/// nor fetches again.
class KartkyModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        KodRole = Qt::UserRole + 1,
        NameRole,
        TaskCountRole,
        DoneRole,
        HouseRole,
        SearchLabelRole,
        BusyRole,
        InstalledRole,
        CoverRole,
        HasCoverRole,
        CoverUrlRole,
        ProgressRole,
        ProgressTextRole,
        DownloadingRole,
        CoverFailedRole,
    };

    /// One card's marks: tasks done and the homework house asset.
    struct Ocinky {
        int done = 0;
        QString house = QStringLiteral("assets/domikPusto.svg");
    };

    explicit KartkyModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(rows_.size()); }

    /// Replaces the shown collections (one reset: the grid lays out once).
    void setRows(QList<Zbirnyk> rows, QHash<int, Ocinky> ocinky, QString searchLabel);
    const QList<Zbirnyk>& rows() const { return rows_; }
    /// The shown collection with this code, or null.
    const Zbirnyk* find(int kod) const;
    /// The code of the card in a row; -1 when there is none.
    Q_INVOKABLE int kodAt(int row) const { return row >= 0 && row < rows_.size() ? rows_.at(row).id : -1; }

    bool hasStan(int kod) const { return stany_.contains(kod); }
    StanKartky stan(int kod) const { return stany_.value(kod, StanKartky::NotInstalled); }
    void setStan(int kod, StanKartky stan);
    /// Download progress: bytes so far and the whole size (0 when not known).
    void setProgress(int kod, qint64 bytes, qint64 total);

    bool hasCover(int kod) const { return obkladynky_.contains(kod); }
    /// A fetched cover: a vector picture, or the address of a decoded raster one.
    void setCover(int kod, tv::ScalableImageSourceValue cover, QString url);
    tv::ScalableImageSourceValue cover(int kod) const { return obkladynky_.value(kod); }
    QString coverUrl(int kod) const { return coverUrls_.value(kod); }
    /// The last fetch of the cover brought no picture (no connection, say): the card stops
    /// waiting for it and shows the collection's name in its place.
    void setCoverFailed(int kod, bool failed);

signals:
    void countChanged();

private:
    void changed(int kod, const QList<int>& roles);

    /// Whether the codes both lists share come in the same order (so a merge can go row by row).
    static bool keepsOrder(const QList<Zbirnyk>& a, const QList<Zbirnyk>& b);
    /// Turns the rows into `next` by removing and inserting runs of rows.
    void mergeRows(QList<Zbirnyk> next);
    /// Points the codes of the rows from `row` on at their rows.
    void reindexFrom(int row);

    QList<Zbirnyk> rows_;
    QHash<int, int> rowOf_;
    QHash<int, Ocinky> ocinky_;
    QString searchLabel_;
    QHash<int, StanKartky> stany_;                        // ustanovky
    QHash<int, tv::ScalableImageSourceValue> obkladynky_; // covers fetched so far
    QHash<int, QString> coverUrls_;
    QSet<int> coversFailed_;
    QHash<int, QPair<qint64, qint64>> progress_;
};
