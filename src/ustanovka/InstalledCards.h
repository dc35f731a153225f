// Cards of the installed collections, for a catalogue that has no usable answer.
#pragma once

#include "dani/Zbirnyk.h"

#include <QList>

/// Keeps beside an installed package the catalogue fields its card needs, so that the
/// collection stays reachable on a start with no catalogue. Written atomically.
void zapamiatatyKartku(const Zbirnyk& zbirnyk);
/// Drops the kept fields of a collection that is no longer installed.
void zabutyKartku(int kod);
/// Cards of every installed package in the games folder, by code: from the kept fields, else
/// named by the code alone.
QList<Zbirnyk> kartkyUstanovlenykh();
