#pragma once

// ref-1's answer key for the drag-and-drop template, as plays: each move a drag from a point
// to a point (or a press and release in one place, or a drag that is cancelled), with the
// object and field it is meant for (what the keyboard play aims at), the reports it must
// bring and what the scene must show after it. The window's pointer and keyboard tests play
// the same tables.

#include <QMap>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <optional>
#include <ostream>
#include <vector>

struct Tyag {
    enum class Vyd { Kydok, Klik, Skasovano };
    Vyd vyd = Vyd::Kydok;
    QPointF z, na;                  // from, to (scene units)
    QString objekt;                 // the object picked up
    QString pole;                   // the field it is dropped on; "" beside the fields
    QStringList zvity;              // the reports, in order
    QStringList namalovani, nemaie; // objects drawn, and no longer drawn, after the move
    QMap<QString, QString> trymaie; // field -> the object it holds ("" for none), after the move
};

struct TyagGra {
    const char* nazva;
    const char* scena;
    const char* shablon;
    std::optional<QString> scenario;
    std::vector<Tyag> khody;
};

inline void PrintTo(const TyagGra& g, std::ostream* os) {
    *os << g.nazva;
}

/// Every drag-and-drop variant of ref-1: sorting with and without steps, arranging with
/// copies and with moves; right and wrong drops, drops beside the fields, cancelled drags,
/// exchanges, the check judged wrong and right.
std::vector<TyagGra> ref1Tyagny();
