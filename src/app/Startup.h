#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include "gra/SharedPictures.h"

class QQmlApplicationEngine;

/// Fixes the window to landscape. On the desktop the window itself is opened landscape.
void ustanovyEkran();

/// The start-up sequence after the application object exists: secure store, results table,
/// screen set-up, settings store, the three pictures, then the root window.
/// `settingsFile` is empty for the platform's place (tests give their own).
QCoro::Task<void> startup(QQmlApplicationEngine& engine, QString settingsFile = {});
