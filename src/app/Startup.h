#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include "render/ScalableImage.h"

class QQmlApplicationEngine;

/// A picture shared by the screens: a built picture of the vector engine (null until loaded).
using SpilnaKartynka = tv::ScalableImagePtr;

/// The three homework pictures loaded at start-up.
struct Domiky {
    SpilnaKartynka domik;
    SpilnaKartynka domikGreen;
    SpilnaKartynka domikPusto;
};

/// The process-wide homework pictures (empty until start-up loads them).
Domiky& domiky();

/// Loads one built-in picture ("assets/domik.svg"); null when it is missing or unreadable.
QCoro::Task<SpilnaKartynka> zavantazhKartynku(QString asset);

/// Fixes the window to landscape. On the desktop the window itself is opened landscape.
void ustanovyEkran();

/// The start-up sequence after the application object exists: secure store, results table,
/// screen set-up, settings store, the three pictures, then the root window.
/// `settingsFile` is empty for the platform's place (tests give their own).
QCoro::Task<void> startup(QQmlApplicationEngine& engine, QString settingsFile = {});
