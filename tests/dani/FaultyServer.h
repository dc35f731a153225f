// FaultyServer: misbehaves on purpose.
#pragma once

// A small HTTP service of the tests' own on loopback. It speaks the service's protocol well
// enough to sign in, keep marks and serve packages, and can misbehave on purpose.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <cstdint>

class QTcpSocket;

enum class Povedinka : std::uint8_t {
    Normalno,           // answers as the service does
    Status500Json,      // 500 with a JSON body
    Html200,            // an HTML page with status 200
    ObirvaneTilo,       // announces a body and closes halfway through it
    ZatrymkaZagolovkiv, // reads the request and never answers
    Krapli,             // sends the head, then one byte a second
    Gigabait,           // announces 1 GB and stalls
    // Hostile answers, one per way a service answer can hurt the device:
    GlybokaVkladenist,      // a field nested 70,000 deep ("SALT", "home", "PRIZNAK")
    RozmitkaVNazvakh,       // class, subject and collection names holding markup and a remote picture
    MiljonyChleniv,         // answers with `chleniv` extra members (catalogue) or tasks (results)
    NeskinchennyiZagolovok, // a response header that never ends
    NaInsheDzherelo,        // 307 to `inshaAdresa`, another origin, for every request
    PetliaPerenapravlen,    // 302 to itself, for ever
    NepryhodnyiKatalog,     // a success catalogue whose parts have the wrong types
    ZipsovaniKody,          // collection codes that wrap, repeat or are negative
    LokalniObkladynky,      // "PICTURES" at a file:// address
    NeskinchennaVersiya,    // "VERSION" "inf"
    NeskinchennyiArkhiv,    // a package that streams without end
    KrapliArkhivu,          // a package that comes at a byte a second
};

/// One answer given as is, for the faults a script wants to show.
struct GotovaVidpovid {
    int status = 200;
    QByteArray typ;
    QByteArray tilo;
};

struct Zapyt {
    QByteArray metod;
    QString shlyakh;              // with its query
    QMap<QString, QString> polya; // form fields of a POST, decoded
};

class FaultyServer : public QObject {
    Q_OBJECT
public:
    explicit FaultyServer(QObject* parent = nullptr);
    bool zapustyty(quint16 port = 0);
    void zupynyty();
    quint16 port() const { return port_; }
    /// Connections the clients still hold open.
    qsizetype vidkrytykhZyednan() const { return zyednannya_.size(); }
    QString adresa() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }

    Povedinka povedinka = Povedinka::Normalno;
    /// Misbehaviour of one address only (its path, e.g. "/api3/check_uncript.php").
    QMap<QString, Povedinka> povedinkaDlya;
    /// Answers given to mark reports in place of the usual one, first to last; each is used once.
    QList<GotovaVidpovid> vidpovidiNaZvity;
    /// The same for results checks: something in between answers them, the service sees nothing.
    QList<GotovaVidpovid> vidpovidiNaPerevirky;
    /// Answers as a PHP script that sets no header does: every answer is `text/html;
    /// charset=UTF-8` whatever its body, and a taken mark report gets an empty body.
    bool yakPhp = false;
    /// The canned report answers were given by the service itself, which stored the marks
    /// first (a PHP service's empty answer); otherwise by something in between, which did not.
    bool gotoviVidSluzhby = false;
    /// The canned answers are given again and again instead of once each.
    bool gotoviNazavzhdy = false;
    QString login = QStringLiteral("pupil");
    QString parol = QStringLiteral("Sekret-Parol-7731");
    /// Further accounts: login -> password; they see the same collections.
    QMap<QString, QString> inshiAkaunty;
    QList<int> kolekcii{9001, 101, 102, 103, 104};
    QString paketyKatalog;                               // where <code>.zip files are served from
    QMap<QString, QString> ocinky;                       // "9001tt501" -> best mark, of the account `login`
    QMap<QString, QMap<QString, QString>> ocinkyInshykh; // the further accounts' marks, by login
    QMap<QString, QString> domashni;                     // "9001home501" -> marker
    QList<Zapyt> zapyty;                                 // every request, in order of arrival
    /// The marks of an account, whichever it is.
    QMap<QString, QString>& ocinkyDlya(const QString& l);
    /// Extra members of `MiljonyChleniv`.
    int chleniv = 200000;
    /// Where `NaInsheDzherelo` sends every request.
    QString inshaAdresa;
    /// The markup `RozmitkaVNazvakh` puts into every name.
    QString rozmitka;
    /// Cover bytes served at "/cover.png".
    QByteArray obkladynka = "\x89PNG obkladynka";

private:
    void obrobyty(QTcpSocket* s);
    void vidpovisty(QTcpSocket* s, const Zapyt& z);
    QByteArray katalog(const QString& login, const QString& parol) const;
    QByteArray vorozhyiKatalog(Povedinka p, const QString& login, const QString& parol) const;
    QByteArray perevirka(const QMap<QString, QString>& polya);
    bool pravylnyi(const QString& login, const QString& parol) const;
    QByteArray typJson() const;
    void onovyty(const QMap<QString, QString>& polya);

    QTcpServer server_;
    quint16 port_ = 0;
    QHash<QTcpSocket*, QByteArray> bufery_;
    QSet<QTcpSocket*> zyednannya_;
};
