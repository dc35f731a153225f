/*
 * Gives QML one read-only string property per interface text, each backed by an accessor that
 * passes a fixed key on. The object's own state is a single language code, and the one signal
 * movaChanged serves every property, so one emission refreshes all the bound texts together.
 * MovaTema::applyLocale sets the code through setMova, and Dialogs reads mova() and the static
 * text() for strings it hands to dialogs. A new text needs its Q_PROPERTY line, its accessor and
 * its key in the table.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// Forward declarations are enough here, because `create` only takes pointers to the engines.
class QQmlEngine;
class QJSEngine;

/// The interface texts in English and Ukrainian, read through one accessor per shown key.
/// One process-wide object, bound to the language the application resolved; QML reads it as
/// the singleton `L10n`, and every binding re-reads its texts when the language changes.
class L10n : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString mova READ mova NOTIFY movaChanged)
    Q_PROPERTY(QString title READ title NOTIFY movaChanged)
    Q_PROPERTY(QString pleaseWait READ pleaseWait NOTIFY movaChanged)
    Q_PROPERTY(QString language READ language NOTIFY movaChanged)
    Q_PROPERTY(QString subject READ subject NOTIFY movaChanged)
    Q_PROPERTY(QString clas READ clas NOTIFY movaChanged)
    Q_PROPERTY(QString profile READ profile NOTIFY movaChanged)
    Q_PROPERTY(QString login READ login NOTIFY movaChanged)
    Q_PROPERTY(QString authorization READ authorization NOTIFY movaChanged)
    Q_PROPERTY(QString forgot READ forgot NOTIFY movaChanged)
    Q_PROPERTY(QString skip READ skip NOTIFY movaChanged)
    Q_PROPERTY(QString exit READ exit NOTIFY movaChanged)
    Q_PROPERTY(QString register_ READ register_ NOTIFY movaChanged)
    Q_PROPERTY(QString close READ close NOTIFY movaChanged)
    Q_PROPERTY(QString support READ support NOTIFY movaChanged)
    Q_PROPERTY(QString error READ error NOTIFY movaChanged)
    Q_PROPERTY(QString settings READ settings NOTIFY movaChanged)
    Q_PROPERTY(QString theme READ theme NOTIFY movaChanged)
    Q_PROPERTY(QString volume READ volume NOTIFY movaChanged)
    Q_PROPERTY(QString system READ system NOTIFY movaChanged)
    Q_PROPERTY(QString enterTitle READ enterTitle NOTIFY movaChanged)
    Q_PROPERTY(QString delete_ READ delete_ NOTIFY movaChanged)
    Q_PROPERTY(QString deleteQuestion READ deleteQuestion NOTIFY movaChanged)
    Q_PROPERTY(QString back READ back NOTIFY movaChanged)
    Q_PROPERTY(QString message READ message NOTIFY movaChanged)
    Q_PROPERTY(QString no READ no NOTIFY movaChanged)
    Q_PROPERTY(QString download READ download NOTIFY movaChanged)
    Q_PROPERTY(QString updateQuestion READ updateQuestion NOTIFY movaChanged)
    Q_PROPERTY(QString forUsers READ forUsers NOTIFY movaChanged)
    Q_PROPERTY(QString loginLabel READ loginLabel NOTIFY movaChanged)
    Q_PROPERTY(QString passwordLabel READ passwordLabel NOTIFY movaChanged)
    Q_PROPERTY(QString phoneLabel READ phoneLabel NOTIFY movaChanged)
    Q_PROPERTY(QString smsPasswordLabel READ smsPasswordLabel NOTIFY movaChanged)
    Q_PROPERTY(QString needEmail READ needEmail NOTIFY movaChanged)
    Q_PROPERTY(QString nineDigits READ nineDigits NOTIFY movaChanged)
    Q_PROPERTY(QString passwordShort READ passwordShort NOTIFY movaChanged)
    Q_PROPERTY(QString wrongLogin READ wrongLogin NOTIFY movaChanged)
    Q_PROPERTY(QString wrongNumber READ wrongNumber NOTIFY movaChanged)
    Q_PROPERTY(QString noConnection READ noConnection NOTIFY movaChanged)
    Q_PROPERTY(QString retry READ retry NOTIFY movaChanged)
    Q_PROPERTY(QString signOutPrompt READ signOutPrompt NOTIFY movaChanged)
    Q_PROPERTY(QString password READ password NOTIFY movaChanged)
    Q_PROPERTY(QString wrongPassword READ wrongPassword NOTIFY movaChanged)
    Q_PROPERTY(QString success READ success NOTIFY movaChanged)
    Q_PROPERTY(QString signedIn READ signedIn NOTIFY movaChanged)
    Q_PROPERTY(QString fullScreenHint READ fullScreenHint NOTIFY movaChanged)
    Q_PROPERTY(QString topic READ topic NOTIFY movaChanged)
    Q_PROPERTY(QString task READ task NOTIFY movaChanged)
    Q_PROPERTY(QString nothingFound READ nothingFound NOTIFY movaChanged)
    Q_PROPERTY(QString clearSearch READ clearSearch NOTIFY movaChanged)
    Q_PROPERTY(QString search READ search NOTIFY movaChanged)
    Q_PROPERTY(QString showPassword READ showPassword NOTIFY movaChanged)
    Q_PROPERTY(QString hidePassword READ hidePassword NOTIFY movaChanged)
    Q_PROPERTY(QString dark READ dark NOTIFY movaChanged)
    Q_PROPERTY(QString light READ light NOTIFY movaChanged)
    Q_PROPERTY(QString notKept READ notKept NOTIFY movaChanged)
    Q_PROPERTY(QString understood READ understood NOTIFY movaChanged)
    Q_PROPERTY(QString taskButton READ taskButton NOTIFY movaChanged)
    Q_PROPERTY(QString topicButton READ topicButton NOTIFY movaChanged)
    Q_PROPERTY(QString mark READ mark NOTIFY movaChanged)
    Q_PROPERTY(QString notDone READ notDone NOTIFY movaChanged)
    Q_PROPERTY(QString homework READ homework NOTIFY movaChanged)
    Q_PROPERTY(QString previewTitle READ previewTitle NOTIFY movaChanged)
    Q_PROPERTY(QString previewBand READ previewBand NOTIFY movaChanged)

public:
    /// An object bound to a language code ("en" or "uk"; anything else reads as "en").
    /// (No default argument: QML must take the process-wide object from `create`, not make its own.)
    explicit L10n(const QString& mova, QObject* parent = nullptr);

    /// The process-wide object that the screens read.
    static L10n& instance();
    // The factory signature that QML looks for on a singleton type. QML asks once per engine, so a
    // process with two engines calls it twice, and both calls have to lead to the same object for
    // setMova to reach every screen.
    static L10n* create(QQmlEngine*, QJSEngine*);

    /// The table's language codes in table order: "en", "uk".
    static QStringList languages();
    /// The text of a key in a language; empty when either is unknown.
    static QString text(const QString& mova, const QString& key);
    /// Every key of the table, shown or not.
    static QStringList keys();

    // Dialogs::text compares this code with exactly "uk", so a locale name such as "uk_UA" would
    // pick the English text there. MovaTema therefore passes the canonical code.
    QString mova() const { return mova_; }
    /// Binds the object to another language (canonical code); emits when it changes.
    void setMova(const QString& mova);

    // The accessors are neither slots nor Q_INVOKABLE, so QML reads `L10n.title` as a property,
    // without parentheses, and cannot assign to it. The key literals are not checked by the
    // compiler: a misspelt one still builds.
    QString title() const { return t("title"); }
    QString pleaseWait() const { return t("pleaseWait"); }
    // The text under the key "language", not the language in use; that code is `mova`.
    QString language() const { return t("language"); }
    QString subject() const { return t("subject"); }
    // `class` is a C++ keyword too, but here the name loses a letter instead of gaining an
    // underscore. QML reads `L10n.clas`, while the static text() needs the full key "class".
    QString clas() const { return t("class"); }
    QString profile() const { return t("profile"); }
    QString login() const { return t("login"); }
    QString authorization() const { return t("authorization"); }
    QString forgot() const { return t("forgot"); }
    QString skip() const { return t("skip"); }
    // Inside the class an unqualified exit() means this accessor and not the C library's function;
    // the same holds for system() below.
    QString exit() const { return t("exit"); }
    /// "register" and "delete" are C++ keywords; QML reads them as `register_` and `delete_`.
    QString register_() const { return t("register"); }
    QString close() const { return t("close"); }
    QString support() const { return t("support"); }
    QString error() const { return t("error"); }
    QString settings() const { return t("settings"); }
    // A text to show, not the theme in use, which MovaTema::tema() gives.
    QString theme() const { return t("theme"); }
    QString volume() const { return t("volume"); }
    QString system() const { return t("system"); }
    QString enterTitle() const { return t("enterTitle"); }
    // The underscore belongs to the C++ name only: a caller of text() or Dialogs::showMessageOf
    // passes the key "delete", not "delete_".
    QString delete_() const { return t("delete"); }
    QString deleteQuestion() const { return t("deleteQuestion"); }
    // The texts added beside the table's own, for the back control, the dialogs, the sign-in
    // form and the notices; the same accessor style.
    QString back() const { return t("back"); }
    QString message() const { return t("message"); }
    QString no() const { return t("no"); }
    QString download() const { return t("download"); }
    QString updateQuestion() const { return t("updateQuestion"); }
    QString forUsers() const { return t("forUsers"); }
    // Has its own key beside "login", so either text can change without the other; the same goes
    // for passwordLabel and password.
    QString loginLabel() const { return t("loginLabel"); }
    QString passwordLabel() const { return t("passwordLabel"); }
    QString phoneLabel() const { return t("phoneLabel"); }
    QString smsPasswordLabel() const { return t("smsPasswordLabel"); }
    QString needEmail() const { return t("needEmail"); }
    QString nineDigits() const { return t("nineDigits"); }
    QString passwordShort() const { return t("passwordShort"); }
    QString wrongLogin() const { return t("wrongLogin"); }
    QString wrongNumber() const { return t("wrongNumber"); }
    QString noConnection() const { return t("noConnection"); }
    // Only the shown text. The answer that Dialogs::pokazyPomylku compares with "retry" is a fixed
    // word and must not be replaced by this translated one.
    QString retry() const { return t("retry"); }
    QString signOutPrompt() const { return t("signOutPrompt"); }
    QString password() const { return t("password"); }
    QString wrongPassword() const { return t("wrongPassword"); }
    QString success() const { return t("success"); }
    // A string, not a state, like `success` above. A non-empty string counts as true in a QML
    // condition, so testing `L10n.signedIn` says nothing about whether anyone is signed in.
    QString signedIn() const { return t("signedIn"); }
    QString fullScreenHint() const { return t("fullScreenHint"); }
    QString topic() const { return t("topic"); }
    QString task() const { return t("task"); }
    QString nothingFound() const { return t("nothingFound"); }
    QString clearSearch() const { return t("clearSearch"); }
    QString search() const { return t("search"); }
    QString showPassword() const { return t("showPassword"); }
    QString hidePassword() const { return t("hidePassword"); }
    QString dark() const { return t("dark"); }
    QString light() const { return t("light"); }
    QString notKept() const { return t("notKept"); }
    QString understood() const { return t("understood"); }
    // Keyed apart from "task", as topicButton is from "topic", so a button may be worded
    // differently from the plain text.
    QString taskButton() const { return t("taskButton"); }
    QString topicButton() const { return t("topicButton"); }
    QString mark() const { return t("mark"); }
    QString notDone() const { return t("notDone"); }
    QString homework() const { return t("homework"); }
    QString previewTitle() const { return t("previewTitle"); }
    QString previewBand() const { return t("previewBand"); }

signals:
    // Carries no value: a binding that hears it calls its READ accessor again. Without it QML
    // would go on showing the strings it read first, since bindings do not poll.
    void movaChanged();

private:
    QString t(const char* key) const;
    // Change it through setMova. A direct write would send no movaChanged, and the screens would
    // keep the previous language's texts.
    QString mova_;
};
