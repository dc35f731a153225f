// Texts a package brings are shown as the text they are, never followed as markup: a topic
// title holding an <img> of an address on this machine shows the tag itself on the topics
// screen, the game screen's title line and the "can't open" page, and the address is never
// asked for.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTcpServer>
#include <QtTest>
#include <nlohmann/json.hpp>

#include "core/Opcii.h"
#include "core/ResultsTable.h"
#include "app/Startup.h"
#include "ui/ekrany/ekran_2_tem/IgryState.h"
#include "ui/ekrany/ekran_3_gry/EkranGryState.h"

namespace {
const QString kRef = QStringLiteral(TOVIKA_REF1_DIR "/materials");

// The carousel makes a label per page: the one on show is the visible one.
QQuickItem* znaity(QQuickItem* korin, const QString& name, bool vydymyi) {
    if (!korin) return nullptr;
    if (korin->objectName() == name && (korin->isVisible() || !vydymyi)) return korin;
    for (QQuickItem* dytyna : korin->childItems())
        if (QQuickItem* z = znaity(dytyna, name, vydymyi)) return z;
    return nullptr;
}

// A copy of the reference collection under another code, its content changed.
void kopiya(const QString& kod, const std::function<void(nlohmann::ordered_json&)>& zminyty) {
    const QString kudy =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/igry/" + kod + "/materials";
    QDir(kudy).removeRecursively();
    QDirIterator it(kRef, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        const QString cil = kudy + "/" + QDir(kRef).relativeFilePath(f);
        QDir().mkpath(QFileInfo(cil).path());
        QFile::copy(f, cil);
    }
    QFile f(kudy + "/tutorialu.json");
    QVERIFY(f.open(QIODevice::ReadOnly));
    auto z = nlohmann::ordered_json::parse(f.readAll().toStdString());
    f.close();
    zminyty(z);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray::fromStdString(z.dump()));
}
} // namespace

class TekstPaketaTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QTcpServer sluhach_;
    int zapytiv_ = 0;
    QQmlApplicationEngine* engine_ = nullptr;
    QString img_;

    QQuickWindow* window() const { return qobject_cast<QQuickWindow*>(engine_->rootObjects().first()); }
    QQuickItem* stack() const { return window()->findChild<QQuickItem*>("stack"); }
    QQuickItem* verkh() const { return qvariant_cast<QQuickItem*>(stack()->property("currentItem")); }
    QQuickItem* item(const char* name, bool vydymyi = true) const {
        return znaity(verkh(), QString::fromLatin1(name), vydymyi);
    }
    void pokazaty(int kod) {
        const QVariantMap vlastyvosti{{"kodZbirnyka", kod}};
        QVERIFY(QMetaObject::invokeMethod(window(), "pokazaty", Q_ARG(QVariant, "qrc:/Tovika/EkranTem.qml"),
                                          Q_ARG(QVariant, vlastyvosti)));
        QTRY_VERIFY(!stack()->property("busy").toBool());
    }
    void znimok(const char* imya) {
        // For a person to look at: TOVIKA_SNIMKY=<folder> keeps the frames asserted on.
        if (qEnvironmentVariableIsSet("TOVIKA_SNIMKY"))
            window()->grabWindow().save(qEnvironmentVariable("TOVIKA_SNIMKY") + "/" + imya + ".png");
    }

private slots:
    void initTestCase() {
        QQuickStyle::setStyle("Material");
        QVERIFY(dir_.isValid());
        openOpcii(dir_.filePath("opcii.conf"));
        QVERIFY(sluhach_.listen(QHostAddress::LocalHost));
        connect(&sluhach_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = sluhach_.nextPendingConnection()) {
                ++zapytiv_;
                s->close();
            }
        });
        img_ = QStringLiteral("<img src=\"http://127.0.0.1:%1/t.png\" width=\"300\" height=\"300\">")
                   .arg(sluhach_.serverPort());
        const std::string img = img_.toStdString();
        kopiya("9102", [&](auto& z) {
            for (auto& t : z["topics"]) t["title"] = img + t["title"].template get<std::string>();
        });
        // A name the loader refuses: its error quotes it.
        kopiya("9103", [&](auto& z) { z["topics"][0]["name"] = img + "_x"; });
        engine_ = new QQmlApplicationEngine(this);
        engine_->loadData(R"(
            import QtQuick
            import QtQuick.Controls
            ApplicationWindow {
                width: 1366; height: 768; visible: true
                StackView { id: stack; objectName: "stack"; anchors.fill: parent }
                function pokazaty(url, vlastyvosti) { stack.push(url, vlastyvosti) }
            })");
        QVERIFY(!engine_->rootObjects().isEmpty());
    }

    void aTitleIsShownAsItsTextOnTheTopicsAndGameScreens() {
        pokazaty(9102);
        auto* igry = verkh()->findChild<IgryState*>();
        QTRY_VERIFY(igry && igry->gotovo());
        QTRY_VERIFY(item("nazvaTemyKarusel"));
        QQuickItem* nazva = item("nazvaTemyKarusel");
        QCOMPARE(nazva->property("text").toString(), img_ + "Лічба");
        QCOMPARE(nazva->property("textFormat").toInt(), 0); // Text.PlainText
        znimok("tekst-temy");

        igry->startGry(0, 0);
        QTRY_VERIFY(verkh()->findChild<EkranGryState*>());
        QTRY_VERIFY(!stack()->property("busy").toBool());
        // The title line is in the menu, shown at the end of a task.
        QQuickItem* ryadok = item("nazvaTemy", false);
        QVERIFY(ryadok);
        QCOMPARE(ryadok->property("text").toString(), "1. " + img_ + "Лічба");
        QCOMPARE(ryadok->property("textFormat").toInt(), 0);
        znimok("tekst-gry");
    }

    void theCantOpenPageQuotesTheNameAsText() {
        pokazaty(9103);
        QTRY_VERIFY(item("tekstPomylky"));
        QQuickItem* pomylka = item("tekstPomylky");
        QVERIFY2(pomylka->property("text").toString().contains(img_), qPrintable(pomylka->property("text").toString()));
        QCOMPARE(pomylka->property("textFormat").toInt(), 0);
        znimok("tekst-pomylky");
    }

    void nothingAskedTheListener() {
        // Time for a picture request to arrive, had any been made.
        QTest::qWait(1500);
        QCOMPARE(zapytiv_, 0);
    }
};

QTEST_MAIN(TekstPaketaTest)
#include "TekstPaketaTest.moc"
