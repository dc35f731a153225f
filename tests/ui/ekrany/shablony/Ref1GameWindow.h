// A window with the reference collection's topics screen, as the app shows it, for the tests
// that play a template inside the real game screen.
#pragma once

#include <QDir>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "core/Opcii.h"
#include "gra/TemplateRegistry.h"
#include "ui/ekrany/shablony/Shablony.h"
#include "ui/ekrany/ekran_2_tem/IgryState.h"
#include "gra/SharedPictures.h"
#include "ui/ekrany/ekran_3_gry/EkranGryState.h"

class Ref1GameWindow {
public:
    /// Installs ref-1 (a link into the games cache), opens its topics screen and waits until
    /// the topics and the shared pictures are ready. False when something failed.
    bool open(QObject* owner) {
        QQuickStyle::setStyle("Material");
        if (!dir_.isValid()) return false;
        openOpcii(dir_.filePath("opcii.conf"));
        // The shell fills the registry at start-up; this window stands in for it.
        zareiestruvatyShablony(TemplateRegistry::instance());
        const QString igryDir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/igry";
        if (!QDir().mkpath(igryDir)) return false;
        QFile::remove(igryDir + "/9001");
        if (!QFile::link(QStringLiteral(TOVIKA_REF1_DIR), igryDir + "/9001")) return false;
        engine_ = new QQmlApplicationEngine(owner);
        engine_->loadData(R"(
            import QtQuick
            import QtQuick.Controls
            ApplicationWindow {
                width: 1366; height: 768; visible: true
                StackView { id: stack; objectName: "stack"; anchors.fill: parent }
                Component.onCompleted: stack.push("qrc:/Tovika/EkranTem.qml", { kodZbirnyka: 9001 })
            })");
        if (engine_->rootObjects().isEmpty()) return false;
        return QTest::qWaitFor([this] { return igry() && igry()->gotovo(); }, 5000) &&
               QTest::qWaitFor([] { return spilniKartynky().fonNazad && !spilniKartynky().ikonPraktika.empty(); },
                               10000);
    }

    QQuickWindow* window() const { return qobject_cast<QQuickWindow*>(engine_->rootObjects().first()); }
    QQuickItem* stack() const { return window()->findChild<QQuickItem*>("stack"); }
    IgryState* igry() const { return window()->findChild<IgryState*>(); }
    QQuickItem* top() const { return qvariant_cast<QQuickItem*>(stack()->property("currentItem")); }
    EkranGryState* gra() const { return top() ? top()->findChild<EkranGryState*>() : nullptr; }
    /// The template state of the task on show.
    template <typename T>
    T* shablon() const {
        return top() ? top()->findChild<T*>() : nullptr;
    }

private:
    QTemporaryDir dir_;
    QQmlApplicationEngine* engine_ = nullptr;
};
