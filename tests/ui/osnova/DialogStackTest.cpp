/*
 * Opens dialogs on a real window through the DialogStack singleton and checks what reaches the
 * caller waiting for the answer. exec() takes a dialog already declared in the window, show()
 * makes one from a QML file; both hand back a task that is not ready while the dialog is open and
 * then yields a QVariant. initTestCase() builds the window and the message file that the tests
 * share. The stack is shared as well, so a test has to leave it empty for the next one.
 */
#include "ui/osnova/DialogStack.h"

#include <QCoro/QCoroTask>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

// Links in the instance of the statically built plugin, which the "import Tovika" lines in the QML
// below rely on.
Q_IMPORT_QML_PLUGIN(TovikaPlugin)

namespace {

// A window with one page, and a question declared on it as the screens declare theirs.
constexpr auto kWindow = R"(
import QtQuick
import QtQuick.Controls
import Tovika
ApplicationWindow {
    width: 800; height: 480; visible: true
    property alias page: page
    property alias question: question
    Page {
        id: page
        anchors.fill: parent
        AppDialog {
            id: question
            title: "Delete?"
            standardButtons: Dialog.Yes | Dialog.No
        }
    }
}
)";

// A dialog in a file of its own, made on demand from C++.
constexpr auto kMessage = R"(
import QtQuick.Controls
import Tovika
AppDialog {
    property string message
    title: "Message"
    Label { text: message }
    footer: DialogButtonBox { Button { text: "OK"; onClicked: finish("ok") } }
}
)";

} // namespace

class TestDialogStack : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Parented to the test object, which deletes it. The window is a root object of the engine, so
    // window_ is only borrowed.
    QQmlApplicationEngine* engine_ = nullptr;
    QQuickWindow* window_ = nullptr;
    QUrl message_;

    QObject* question() const { return qvariant_cast<QObject*>(window_->property("question")); }
    QQuickItem* page() const { return qvariant_cast<QQuickItem*>(window_->property("page")); }

private slots:
    void initTestCase() {
        // The style has to be set before any QML that imports Qt Quick Controls is loaded.
        QQuickStyle::setStyle("Material");
        engine_ = new QQmlApplicationEngine(this);
        engine_->addImportPath("qrc:/");
        engine_->loadData(kWindow);
        // QML that fails to load leaves no root object, and first() must not be called on an empty
        // list. A failure here also keeps Qt Test from running the test functions.
        QVERIFY(!engine_->rootObjects().isEmpty());
        window_ = qobject_cast<QQuickWindow*>(engine_->rootObjects().first());
        QVERIFY(QTest::qWaitForWindowExposed(window_));
        QFile file(dir_.filePath("Message.qml"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kMessage);
        file.close();
        message_ = QUrl::fromLocalFile(file.fileName());
    }

    void testTheAnswerIsHowTheDialogWasClosed() {
        struct Case {
            const char* how;
            std::function<void(QObject*)> close;
            // An invalid QVariant does not equal QVariant(false), so a plain close and a rejection
            // stay two different answers.
            QVariant answer;
        };
        const Case cases[] = {
            {"its own answer", [](QObject* d) { QMetaObject::invokeMethod(d, "finish", Q_ARG(QVariant, "yes")); },
             QVariant(QStringLiteral("yes"))},
            {"accepted", [](QObject* d) { QMetaObject::invokeMethod(d, "accept"); }, QVariant(true)},
            {"rejected", [](QObject* d) { QMetaObject::invokeMethod(d, "reject"); }, QVariant(false)},
            {"closed", [](QObject* d) { QMetaObject::invokeMethod(d, "close"); }, QVariant()},
            {"closed from above", [](QObject*) { QVERIFY(DialogStack::instance().closeTop()); }, QVariant()},
        };
        // The cases run on one and the same dialog object, so each round must end with it hidden
        // and off the stack before the next exec().
        for (const auto& c : cases) {
            auto answer = DialogStack::instance().exec(question());
            QCOMPARE(DialogStack::instance().top(), question());
            // A task that was ready at once would make the wait below pass without the closing
            // having done anything.
            QVERIFY2(!answer.isReady(), c.how);
            c.close(question());
            // The waiting coroutine may resume only after a turn of the event loop, hence the
            // retry instead of a single check.
            QTRY_VERIFY2(answer.isReady(), c.how);
            const QVariant got = QCoro::waitFor(answer);
            QVERIFY2(got == c.answer, qPrintable(QString::fromLatin1(c.how) + ": " + got.toString()));
            QCOMPARE(DialogStack::instance().count(), 0);
            QTRY_VERIFY(!question()->property("visible").toBool());
        }
    }

    void testCloseTopClosesOnlyTheDialogOnTop() {
        // A message over a question, as an error is shown over the sign-in dialog.
        auto lower = DialogStack::instance().exec(question());
        // The map fills the dialog's QML properties by name: "message" here is the string property
        // declared in kMessage.
        auto upper = DialogStack::instance().show(page(), message_, {{"message", "Wrong password"}});
        QCOMPARE(DialogStack::instance().count(), 2);
        // A QPointer turns null when its object is deleted, which is how the test later sees that
        // the made dialog is gone.
        QPointer<QObject> message = DialogStack::instance().top();
        QVERIFY(message && message != question());
        QCOMPARE(message->property("message").toString(), QStringLiteral("Wrong password"));

        QVERIFY(DialogStack::instance().closeTop());
        QTRY_VERIFY(upper.isReady());
        QVERIFY(!QCoro::waitFor(upper).isValid());
        QCOMPARE(DialogStack::instance().top(), question());
        QVERIFY(!lower.isReady());
        // A dialog made for one showing goes once it has closed.
        QTRY_VERIFY(message.isNull());

        // The question is now on top again, so the same call that closed the message ends the
        // lower task.
        QVERIFY(DialogStack::instance().closeTop());
        QTRY_VERIFY(lower.isReady());
        QCOMPARE(DialogStack::instance().count(), 0);
        // With nothing open, closeTop() reports false.
        QVERIFY(!DialogStack::instance().closeTop());
    }

    void testAMadeDialogAnswersAndGoesWithItsPage() {
        auto answered = DialogStack::instance().show(page(), message_, {{"message", "Done"}});
        QPointer<QObject> message = DialogStack::instance().top();
        QVERIFY(message);
        QMetaObject::invokeMethod(message, "finish", Q_ARG(QVariant, "ok"));
        QTRY_VERIFY(answered.isReady());
        QCOMPARE(QCoro::waitFor(answered), QVariant(QStringLiteral("ok")));

        // A page closed under an open dialog takes it along; whoever waited is released.
        auto* shortLived = new QQuickItem(page());
        // The dialog is shown on an item inside the page, so that item can be deleted without
        // harming the window the other tests use.
        auto orphaned = DialogStack::instance().show(shortLived, message_);
        QCOMPARE(DialogStack::instance().count(), 1);
        delete shortLived;
        QTRY_VERIFY(orphaned.isReady());
        QVERIFY(!QCoro::waitFor(orphaned).isValid());
        QCOMPARE(DialogStack::instance().count(), 0);

        // A file that makes no dialog answers nothing, at once.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Cannot make the dialog"));
        // Missing.qml was never written to the directory. The expected warning is registered
        // before this call, because Qt Test matches only messages that come after the
        // registration.
        auto broken = DialogStack::instance().show(page(), QUrl::fromLocalFile(dir_.filePath("Missing.qml")));
        QTRY_VERIFY(broken.isReady());
        QVERIFY(!QCoro::waitFor(broken).isValid());
    }
};

QTEST_MAIN(TestDialogStack)
#include "DialogStackTest.moc"
