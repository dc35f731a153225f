// OcinkaNaServisi: "the mark on the service". A mark earned on the real game screen travels the
// app's own send path over HTTP to the local demo service, and is still there after a restart:
// in the results table read back from the secure store, and on the service for a bare device.
#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

#include "core/Opcii.h"
#include "core/ResultsTable.h"
#include "core/SecureStore.h"
#include "app/Startup.h"
#include "dani/BooksRepository.h"
#include "dani/Shov.h"
#include "ui/ekrany/ekran_2_tem/IgryState.h"
#include "gra/SharedPictures.h"
#include "ui/ekrany/ekran_3_gry/EkranGryState.h"
#include "gra/TemplateRegistry.h"
#include "ustanovka/Installer.h"

Q_IMPORT_QML_PLUGIN(TovikaPlugin)

namespace {
const QUrl kZamina =
    QUrl::fromLocalFile(QStringLiteral(TOVIKA_SOURCE_DIR "/tests/ui/ekrany/ekran_3_gry/ShablonZamina.qml"));
const QString kLogin = QStringLiteral("uchen@example.com");
const QString kParol = QStringLiteral("Tajnyi Parol&7731=ї");
const QString kKod = QStringLiteral("9001");
const QString kZada4a = QStringLiteral("620"); // the first task of the second topic

bool vdalosya(const Result<void, ServiceStatus>& r) {
    if (!r) qWarning().noquote() << "sign-in failed with" << r.error().text;
    return bool(r);
}
} // namespace

class OcinkaNaServisiTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QTemporaryDir dani_; // the service's database
    std::unique_ptr<QProcess> servis_;
    QString baza_;
    QQmlApplicationEngine* engine_ = nullptr;

    static QString prohrama() { return QStringLiteral(TOVIKA_DEMO_SERVICE_EXE); }

    int komanda(QStringList argumenty, const QByteArray& vvid = {}, QByteArray* vyvid = nullptr) {
        argumenty.insert(1, QStringLiteral("--data-dir"));
        argumenty.insert(2, dani_.path());
        QProcess p;
        p.start(prohrama(), argumenty);
        p.write(vvid);
        p.closeWriteChannel();
        if (!p.waitForFinished(30000)) p.kill();
        if (vyvid) *vyvid = p.readAllStandardOutput();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    // The mark the service holds for the task, as the service's own tool lists it; empty when none.
    QString ocinkaNaServisi() {
        QByteArray vyvid;
        if (komanda({QStringLiteral("marks"), QStringLiteral("--login"), kLogin}, {}, &vyvid) != 0) return {};
        for (const QJsonValue kn : QJsonDocument::fromJson(vyvid).object()[QStringLiteral("books")].toArray()) {
            if (kn[QStringLiteral("book_ID")].toVariant().toString() != kKod) continue;
            for (const QJsonValue z : kn[QStringLiteral("task")].toArray())
                if (z[QStringLiteral("task_ID")].toVariant().toString() == kZada4a)
                    return z[QStringLiteral("mark")].toVariant().toString();
        }
        return {};
    }

    void zapustytyServis() {
        servis_ = std::make_unique<QProcess>();
        servis_->start(prohrama(), {QStringLiteral("serve"), QStringLiteral("--data-dir"), dani_.path(),
                                    QStringLiteral("--content"), QStringLiteral(TOVIKA_CONTENT_DIR),
                                    QStringLiteral("--port"), QStringLiteral("0")});
        static const QRegularExpression adresa(QStringLiteral("listening on (http://[0-9.:]+)"));
        QByteArray vyvid;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 15000 && servis_->state() != QProcess::NotRunning) {
            servis_->waitForReadyRead(200);
            vyvid += servis_->readAllStandardOutput();
            const auto m = adresa.match(QString::fromUtf8(vyvid));
            if (m.hasMatch()) {
                baza_ = m.captured(1);
                return;
            }
        }
        QFAIL(qPrintable("the demo service did not start: " + servis_->readAllStandardError()));
    }

    // The topics screen of the collection, as the app shows it after the catalogue.
    void vidkrytyTemy() {
        engine_ = new QQmlApplicationEngine(this);
        engine_->loadData(R"(
            import QtQuick
            import QtQuick.Controls
            ApplicationWindow {
                width: 1366; height: 768; visible: true
                StackView { id: stack; objectName: "stack"; anchors.fill: parent }
                Component.onCompleted: stack.push("qrc:/Tovika/EkranTem.qml", { kodZbirnyka: 9001 })
            })");
        QVERIFY(!engine_->rootObjects().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(igry() && igry()->gotovo(), 10000);
    }
    void zakryty() {
        delete engine_;
        engine_ = nullptr;
    }
    QQuickWindow* window() const { return qobject_cast<QQuickWindow*>(engine_->rootObjects().first()); }
    QQuickItem* stack() const { return window()->findChild<QQuickItem*>(QStringLiteral("stack")); }
    IgryState* igry() const { return window()->findChild<IgryState*>(); }
    QQuickItem* verkh() const { return qvariant_cast<QQuickItem*>(stack()->property("currentItem")); }
    EkranGryState* gra() const { return verkh() ? verkh()->findChild<EkranGryState*>() : nullptr; }
    // Items are found through the item tree, where the screen's loaders put them.
    static QQuickItem* znaity(QQuickItem* korin, const QString& name) {
        if (!korin) return nullptr;
        if (korin->objectName() == name) return korin;
        for (QQuickItem* dytyna : korin->childItems())
            if (QQuickItem* z = znaity(dytyna, name)) return z;
        return nullptr;
    }
    QQuickItem* shablon() const {
        QQuickItem* pidstavka = znaity(verkh(), QStringLiteral("shablon"));
        return pidstavka ? qvariant_cast<QQuickItem*>(pidstavka->property("item")) : nullptr;
    }
    // The icon the topics screen shows for the task: the picture of the mark it holds.
    tv::ScalableImageValue ikonkaZada4i() const {
        return igry()
            ->temy()[1]
            .toMap()[QStringLiteral("zada4i")]
            .toList()[0]
            .toMap()[QStringLiteral("ikonka")]
            .value<tv::ScalableImageValue>();
    }

private slots:
    void initTestCase() {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        QVERIFY(dir_.isValid() && dani_.isValid());
        QVERIFY2(QFile::exists(QStringLiteral(TOVIKA_CONTENT_DIR "/9001.zip")), "the reference package was not built");
        openOpcii(dir_.filePath(QStringLiteral("opcii.conf")));
        // A device as on first start, with network limits that end every fault within seconds.
        QCoro::waitFor(secureStore().eraseAll());
        store().clear();
        Shov::zabuty();
        QDir(Shov::katalog()).removeRecursively();
        QDir(katalogIgor()).removeRecursively();
        opcii().setInt(QStringLiteral("merezha_termin_ms"), 5000);
        opcii().setInt(QStringLiteral("merezha_tysha_ms"), 3000);
        opcii().setInt(QStringLiteral("zavantazhennya_termin_ms"), 10000);

        QCOMPARE(komanda({QStringLiteral("add-account"), QStringLiteral("--login"), kLogin,
                          QStringLiteral("--collections"), kKod},
                         kParol.toUtf8() + "\n"),
                 0);
        zapustytyServis();
        booksRepository().setBazovaAdresa(baza_);

        domiky().domik = QCoro::waitFor(zavantazhKartynku(QStringLiteral("assets/domik.svg")));
        domiky().domikGreen = QCoro::waitFor(zavantazhKartynku(QStringLiteral("assets/domikGreen.svg")));
        domiky().domikPusto = QCoro::waitFor(zavantazhKartynku(QStringLiteral("assets/domikPusto.svg")));
        for (const char* nazva : {"Shablon_0_anim", "Shablon_1_vubor_pravilnogo", "Shablon_2_drag_and_drop",
                                  "Shablon_5_drag_and_drop", "Shablon_3_multitach"})
            TemplateRegistry::instance().zareiestruvaty(QString::fromLatin1(nazva), kZamina);
    }

    void theMarkEarnedReachesTheServiceAndSurvivesARestart() {
        // Sign in and install the collection from the service, as the catalogue screen does.
        QVERIFY(vdalosya(QCoro::waitFor(booksRepository().zapytaiZbirnyky(kLogin, kParol))));
        QVERIFY(booksRepository().books());
        double versia = -1;
        for (const Zbirnyk& z : *booksRepository().books())
            if (z.id == kKod.toInt()) versia = z.version;
        QVERIFY2(versia >= 0, "the account's catalogue lacks the collection");
        const auto ustanovka = QCoro::waitFor(rozpakovkaIgor(kKod, booksRepository().path(), versia));
        QVERIFY2(ustanovka.ok(), qPrintable(ustanovka.ok() ? QString() : ustanovka.error()));
        QVERIFY(QCoro::waitFor(perevirUstanovku(kKod)));
        QCOMPARE(ocinkaNaServisi(), QString());

        // The task, finished with one error on the game screen.
        vidkrytyTemy();
        igry()->startGry(1, 0);
        QTRY_VERIFY_WITH_TIMEOUT(gra() && gra()->scena() && !gra()->zavantazhennya(), 10000);
        QTRY_VERIFY(shablon() && shablon()->property("gra").value<QObject*>() == gra());
        QCOMPARE(gra()->indeksZada4i(), 0);
        QVERIFY(QMetaObject::invokeMethod(shablon(), "pomylka", Q_ARG(QVariant, false)));
        QVERIFY(QMetaObject::invokeMethod(shablon(), "gotovo"));
        QCOMPARE(gra()->ocinka(), 3);
        QCOMPARE(opcii_getInt(klyu4(kKod, kZada4a)), 3);

        // The screen does not wait for the report; the service has it within a few seconds.
        QElapsedTimer t;
        t.start();
        QString naServisi;
        while (naServisi.isEmpty() && t.elapsed() < 15000) {
            QTest::qWait(200);
            naServisi = ocinkaNaServisi();
        }
        QCOMPARE(naServisi, QStringLiteral("3"));
        QTRY_VERIFY(booksRepository().nevidpravleni().isEmpty());
        zakryty();

        // Restart: the results table comes back from the secure store, as at start-up (the
        // store runs its operations in order, so this read sees the table the screen wrote).
        store().clear();
        store() = ResultsTable::fromText(QCoro::waitFor(secureStore().read(QStringLiteral("results"))));
        QCOMPARE(opcii_getInt(klyu4(kKod, kZada4a)), 3);
        Shov::zabuty();
        BooksRepository znovu(baza_);
        // The stored account signs in again; its results check puts the service's marks in the table.
        QVERIFY(vdalosya(QCoro::waitFor(znovu.zapytaiZbirnyky(QString(), QString()))));
        QCOMPARE(opcii_getInt(klyu4(kKod, kZada4a)), 3);
        vidkrytyTemy();
        // The topics screen shows the task's icon for mark 3, as its own icon lookup gives it.
        const auto dlyaOcinky = [this](int ocinka) {
            auto& gra = *igry()->gra();
            const auto shablon = gra.zmist["topics"][1]["tasks"][0]["master_template_name"].get<std::string>();
            return tv::ScalableImageValue(ikonka(ocinka, QString::fromStdString(shablon), gra.ui));
        };
        QTRY_VERIFY(!dlyaOcinky(3).isNull() && dlyaOcinky(3) != dlyaOcinky(1));
        QCOMPARE(ikonkaZada4i(), dlyaOcinky(3));
        zakryty();

        // A device that knows nothing gets the mark from the service.
        QCoro::waitFor(znovu.udalitDomaski());
        QCOMPARE(opcii_getInt(klyu4(kKod, kZada4a)), std::nullopt);
        BooksRepository chystyi(baza_);
        QVERIFY(vdalosya(QCoro::waitFor(chystyi.zapytaiZbirnyky(kLogin, kParol))));
        QCOMPARE(opcii_getInt(klyu4(kKod, kZada4a)), 3);
    }

    void cleanupTestCase() {
        zakryty();
        // Writes the repositories left running are done before the application object goes:
        // the secure store runs its operations in order.
        QTest::qWait(100);
        (void)QCoro::waitFor(secureStore().read(QStringLiteral("results")));
        if (!servis_) return;
        servis_->terminate();
        if (!servis_->waitForFinished(10000)) servis_->kill();
    }
};

QTEST_MAIN(OcinkaNaServisiTest)
#include "OcinkaNaServisiTest.moc"
