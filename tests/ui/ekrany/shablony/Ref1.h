#pragma once

// ref-1's answer key for the tapping templates, as plays: each move a tap at a point of the
// scene (the object aimed at, when there is one) with the reports it must bring and what the
// scene must show after it. The state tests, the window tests and the keyboard test play the
// same tables.

#include <QPointF>
#include <QString>
#include <QStringList>
#include <optional>
#include <ostream>
#include <vector>

struct Khid {
    QPointF p;
    QString objekt; // the object the tap is meant for; "" for a tap beside every object
    QStringList zvity;
    int pokazano = -1;      // choose: under-objects shown after the move
    QString grupa;          // several touches: the group in progress after the move
    QStringList namalovani; // several touches: objects drawn after the move
    QStringList nemaie;     // several touches: objects no longer drawn
};

struct Gra {
    const char* nazva;
    const char* scena;
    std::optional<QString> scenario;
    std::vector<Khid> khody;
};

inline void PrintTo(const Gra& g, std::ostream* os) {
    *os << g.nazva;
}

/// Every choose variant of ref-1, right and wrong taps, taps beside the objects, to the end.
std::vector<Gra> ref1Vybir();
/// The several-touches variant of ref-1 played ducks first and fish first.
std::vector<Gra> ref1Bagato();
