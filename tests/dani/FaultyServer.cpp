// FaultyServer: misbehaves on purpose.
#include "FaultyServer.h"

#include <QFile>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

namespace {

// Answers HTTP/1.1 requests on a loopback port, correctly or with a chosen fault. Bytes of a
// connection gather in `bufery_` until one whole request is there; it is then recorded in `zapyty`
// and handed to vidpovisty. There canned answers come first, then faults that replace the whole
// answer, then the ordinary routes, whose bodies may still be spoiled. The catalogue, the checks
// and the stored marks all read the public account, collection and mark fields, so a test steers
// answers by setting those before the request arrives. zapustyty has to succeed before adresa()
// gives an address that works.
QByteArray holova(int status, const QByteArray& typ, qint64 dovzhyna) {
    // The length is given by the caller and not measured, so that a fault can announce more than
    // it sends. The reason phrase is a bare "X", since clients go by the status number.
    return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: " + typ +
           "\r\nContent-Length: " + QByteArray::number(dovzhyna) + "\r\nConnection: close\r\n\r\n";
}

// The body is split at '&' and '=' before anything is decoded, so an encoded separator stays
// inside its value: "login=a%26b&pass=x+y" gives login "a&b" and pass "x y". A piece without '='
// is skipped, which also covers an empty body, and the last of two equal names wins.
QMap<QString, QString> rozibratyFormu(const QByteArray& tilo) {
    QMap<QString, QString> polya;
    for (const QByteArray& para : tilo.split('&')) {
        const qsizetype r = para.indexOf('=');
        if (r < 0) continue;
        QByteArray imya = para.left(r), znach = para.mid(r + 1);
        // Plus signs turn into spaces before percent decoding; the other way round, "a%2Bb" would
        // end as "a b" and not as "a+b".
        imya.replace('+', ' ');
        znach.replace('+', ' ');
        polya.insert(QUrl::fromPercentEncoding(imya), QUrl::fromPercentEncoding(znach));
    }
    return polya;
}

} // namespace

FaultyServer::FaultyServer(QObject* parent) : QObject(parent) {
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = server_.nextPendingConnection()) {
            connect(s, &QTcpSocket::readyRead, this, [this, s] { obrobyty(s); });
            // The timers of the slow and endless answers are children of the socket, so deleting
            // it also ends them.
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            zyednannya_.insert(s);
            // By now the socket is being destroyed, so the pointer serves only as a key. A
            // connection therefore counts as open until its socket is deleted, a little after it
            // disconnects.
            connect(s, &QObject::destroyed, this, [this, s] {
                bufery_.remove(s);
                zyednannya_.remove(s);
            });
        }
    });
}

// With port 0 the system picks a free port, which is read back for adresa(). To come back at the
// same address after zupynyty, pass port() again. When listening fails, the old port_ is kept.
bool FaultyServer::zapustyty(quint16 port) {
    if (!server_.listen(QHostAddress::LocalHost, port)) return false;
    port_ = server_.serverPort();
    return true;
}

// Only listening stops: connections already accepted go on, and port_ keeps its value for a later
// restart.
void FaultyServer::zupynyty() {
    server_.close();
}

// Runs for every piece that arrives, and simply returns while the head or the body is incomplete;
// the next readyRead carries on from the same buffer.
void FaultyServer::obrobyty(QTcpSocket* s) {
    QByteArray& buf = bufery_[s];
    buf += s->readAll();
    const qsizetype kinets = buf.indexOf("\r\n\r\n");
    if (kinets < 0) return;
    const QByteArray holovy = buf.left(kinets);
    qint64 dovzhyna = 0;
    // Each line still ends in '\r', which trimmed() removes along with the leading space:
    // "Content-Length: 42\r" gives 42. The name is matched in any case and is 15 characters long
    // with its colon. Without this header, or with an unreadable number, the body counts as empty.
    for (const QByteArray& ryadok : holovy.split('\n')) {
        if (ryadok.toLower().startsWith("content-length:")) dovzhyna = ryadok.mid(15).trimmed().toLongLong();
    }
    // The 4 is the blank line "\r\n\r\n": with the head ending at 100 and a body of 42, at least
    // 146 bytes are needed.
    if (buf.size() < kinets + 4 + dovzhyna) return;
    const QList<QByteArray> pershyi = holovy.left(holovy.indexOf('\r')).split(' ');
    Zapyt z;
    z.metod = pershyi.value(0);
    z.shlyakh = QString::fromUtf8(pershyi.value(1));
    if (z.metod == "POST") z.polya = rozibratyFormu(buf.mid(kinets + 4, dovzhyna));
    // Emptied so that whatever arrives next on this connection starts a new request.
    buf.clear();
    // Recorded before the answer is chosen, so that a test also sees requests that are refused,
    // cut off or never answered.
    zapyty.append(z);
    vidpovisty(s, z);
}

// The contains() check matters: value() of an unknown login is a null string, which equals an
// empty password, so any unknown login with no password would pass.
bool FaultyServer::pravylnyi(const QString& l, const QString& p) const {
    return (l == login && p == parol) || (inshiAkaunty.contains(l) && inshiAkaunty.value(l) == p);
}

QByteArray FaultyServer::typJson() const {
    return yakPhp ? QByteArrayLiteral("text/html; charset=UTF-8")
                  : QByteArrayLiteral("application/json; charset=utf-8");
}

// The order decides which setting wins: canned answers, then the fault of the path, then the
// general fault. Branches that end in disconnectFromHost finish the answer; those that return
// without it leave the client waiting on an open connection. Faults that only change a body fall
// through the switch and are applied in the routes below.
void FaultyServer::vidpovisty(QTcpSocket* s, const Zapyt& z) {
    // Without the query, so that "/api3/books.php?login=a" still finds the fault set for
    // "/api3/books.php".
    const QString shlyakhBezZapytu = QUrl(z.shlyakh).path();
    if (shlyakhBezZapytu == QStringLiteral("/api3/update_uncript.php") && !vidpovidiNaZvity.isEmpty()) {
        // Once the last single-use answer is taken the list is empty, and the next report gets the
        // usual treatment.
        const GotovaVidpovid g = gotoviNazavzhdy ? vidpovidiNaZvity.first() : vidpovidiNaZvity.takeFirst();
        // Changes only what is stored; the client still gets the canned body. onovyty checks the
        // password itself.
        if (gotoviVidSluzhby) onovyty(z.polya);
        s->write(holova(g.status, g.typ, g.tilo.size()) + g.tilo);
        s->disconnectFromHost();
        return;
    }
    if (shlyakhBezZapytu == QStringLiteral("/api3/check_uncript.php") && !vidpovidiNaPerevirky.isEmpty()) {
        // No marks are stored here, even for a check with logout=true, because perevirka is not
        // reached.
        const GotovaVidpovid g = gotoviNazavzhdy ? vidpovidiNaPerevirky.first() : vidpovidiNaPerevirky.takeFirst();
        s->write(holova(g.status, g.typ, g.tilo.size()) + g.tilo);
        s->disconnectFromHost();
        return;
    }
    // A fault set for the path beats the general one, and Normalno set for a path spares it while
    // all others misbehave.
    switch (povedinkaDlya.value(shlyakhBezZapytu, povedinka)) {
    case Povedinka::Status500Json: {
        const QByteArray t = R"({"error":"internal"})";
        s->write(holova(500, yakPhp ? typJson() : QByteArrayLiteral("application/json"), t.size()) + t);
        s->disconnectFromHost();
        return;
    }
    case Povedinka::Html200: {
        const QByteArray t = "<html><body><h1>Welcome to the hotel network</h1></body></html>";
        s->write(holova(200, "text/html; charset=UTF-8", t.size()) + t);
        s->disconnectFromHost();
        return;
    }
    case Povedinka::ObirvaneTilo: {
        // Half of a real catalogue, whatever address was asked for, under a head that announces
        // all of it: the client can notice the cut by the length as well as by the broken JSON.
        const QByteArray t = katalog(login, parol);
        s->write(holova(200, "application/json", t.size()) + t.left(t.size() / 2));
        s->flush();
        s->disconnectFromHost();
        return;
    }
    case Povedinka::ZatrymkaZagolovkiv: return;
    case Povedinka::Krapli: {
        // At one byte a second the announced 100000 bytes would take almost 28 hours, yet the
        // connection never falls silent, so a limit on idle time alone does not end it.
        s->write(holova(200, "application/json", 100000));
        auto* t = new QTimer(s);
        connect(t, &QTimer::timeout, s, [s] { s->write("{"); });
        t->start(1000);
        return;
    }
    case Povedinka::Gigabait:
        // Only 4096 bytes follow the announced 1,073,741,824, and the connection stays open.
        s->write(holova(200, "application/octet-stream", 1LL << 30) + QByteArray(4096, '\0'));
        return;
    case Povedinka::NeskinchennyiZagolovok: {
        s->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n");
        // Header lines at about 2 MB/s, a rate a service across the internet can keep up, until
        // the client hangs up.
        auto* t = new QTimer(s);
        connect(t, &QTimer::timeout, s, [s] {
            // The blank line that ends a head is never sent. New data is added only while less
            // than 1 MiB waits, otherwise a client that reads slowly would make this process's own
            // buffer grow without end.
            if (s->bytesToWrite() < (1 << 20)) s->write("X-Bez-Kintsya: " + QByteArray(64 * 1024, 'a') + "\r\n");
        });
        t->start(30);
        return;
    }
    case Povedinka::NaInsheDzherelo: {
        // Path and query are kept, so the other origin is asked for the same thing. A 307 also
        // keeps the method, so a redirected POST is meant to be repeated as a POST.
        const QByteArray kudy = (inshaAdresa + z.shlyakh).toUtf8();
        s->write("HTTP/1.1 307 Temporary Redirect\r\nLocation: " + kudy +
                 "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        s->disconnectFromHost();
        return;
    }
    case Povedinka::PetliaPerenapravlen: {
        s->write("HTTP/1.1 302 Found\r\nLocation: " + z.shlyakh.toUtf8() +
                 "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        s->disconnectFromHost();
        return;
    }
    case Povedinka::NeskinchennyiArkhiv:
        // Only packages are affected; other addresses go on to the ordinary routes, so that a
        // client can still read the catalogue and get as far as the download.
        if (QUrl(z.shlyakh).path().startsWith(QStringLiteral("/paket/"))) {
            // With no Content-Length the body lasts until the connection closes, and this side
            // does not close it.
            s->write("HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\nConnection: close\r\n\r\n");
            auto* t = new QTimer(s);
            connect(t, &QTimer::timeout, s, [s] {
                // Up to 1 MiB a tick, with at most about 5 MiB waiting in the socket.
                if (s->bytesToWrite() < (4 << 20)) s->write(QByteArray(1 << 20, 'z'));
            });
            t->start(1);
            return;
        }
        break;
    case Povedinka::KrapliArkhivu:
        if (QUrl(z.shlyakh).path().startsWith(QStringLiteral("/paket/"))) {
            // 174,080 bytes at one a second come to about 48 hours.
            s->write(holova(200, "application/zip", 170 * 1024));
            auto* t = new QTimer(s);
            connect(t, &QTimer::timeout, s, [s] { s->write("P"); });
            t->start(1000);
            return;
        }
        break;
    default: break;
    }

    const QUrl url(z.shlyakh);
    QByteArray tilo;
    QByteArray typ = typJson();
    int status = 200;
    // Looked up again for the faults that change only the body of an otherwise ordinary answer.
    const Povedinka p = povedinkaDlya.value(shlyakhBezZapytu, povedinka);
    if (url.path() == QStringLiteral("/api3/books.php")) {
        const QUrlQuery q(url);
        tilo = vorozhyiKatalog(p, q.queryItemValue(QStringLiteral("login"), QUrl::FullyDecoded),
                               q.queryItemValue(QStringLiteral("pass"), QUrl::FullyDecoded));
    } else if (url.path() == QStringLiteral("/api3/check_uncript.php")) {
        // Called even when the next lines replace its body, so a check with logout=true stores its
        // marks under these faults too.
        tilo = perevirka(z.polya);
        if (p == Povedinka::GlybokaVkladenist) {
            // The first task's "home" holds the nesting.
            tilo = R"({"books":[{"book_ID":"9001","task":[{"task_ID":"1","mark":4,"home":)" + QByteArray(70000, '[') +
                   QByteArray(70000, ']') + "}]}]}";
        } else if (p == Povedinka::MiljonyChleniv) {
            QByteArray zavdannya;
            // With the default 200000 tasks an entry takes at most 30 bytes with its comma, so the
            // 32 reserved for each are enough.
            zavdannya.reserve(chleniv * 32);
            for (int i = 0; i < chleniv; ++i)
                zavdannya += (i ? "," : "") + QByteArray(R"({"task_ID":")") + QByteArray::number(i) + R"(","mark":3})";
            tilo = R"({"books":[{"book_ID":"9001","task":[)" + zavdannya + "]}]}";
        }
    } else if (url.path() == QStringLiteral("/api3/update_uncript.php") && p == Povedinka::GlybokaVkladenist) {
        // Has to stand before the general branch for the same address. The marks reported are not
        // stored.
        tilo = R"({"PRIZNAK":)" + QByteArray(70000, '[') + QByteArray(70000, ']') + "}";
    } else if (url.path() == QStringLiteral("/api3/update_uncript.php")) {
        // Parsing without exceptions: broken text gives a discarded value, which is not an object
        // and so ends in the 400 below.
        const ordered_json text =
            ordered_json::parse(z.polya.value(QStringLiteral("text")).toStdString(), nullptr, false);
        // The account is checked before the text, so a wrong password gets PRIZNAK "1" with status
        // 200 even when the text is broken too.
        if (!pravylnyi(z.polya.value(QStringLiteral("login")), z.polya.value(QStringLiteral("pass")))) {
            tilo = R"({"PRIZNAK":"1"})";
        } else if (!text.is_object() || !text.contains("books") || !text["books"].is_array()) {
            status = 400;
            tilo = R"({"PRIZNAK":"2"})";
        } else {
            // Stored before the body is built, so that the answer already shows the marks just
            // reported.
            onovyty(z.polya);
            // As the service does: its marks of the collections reported, or nothing from PHP.
            tilo = yakPhp ? QByteArray() : perevirka(z.polya);
        }
    } else if (url.path() == QStringLiteral("/cover.png")) {
        typ = "image/png";
        tilo = obkladynka;
    } else if (url.path().startsWith(QStringLiteral("/paket/"))) {
        // Only the last part of the path names the file: "/paket/9001.zip" opens 9001.zip in
        // `paketyKatalog`.
        QFile f(paketyKatalog + QLatin1Char('/') + url.fileName());
        if (!f.open(QIODevice::ReadOnly)) {
            s->write(holova(404, "text/plain", 9) + "not found");
            s->disconnectFromHost();
            return;
        }
        s->write(holova(200, "application/zip", f.size()));
        // Sent in pieces, so that the client never sees the whole file at once.
        while (!f.atEnd()) s->write(f.read(1 << 20));
        s->disconnectFromHost();
        return;
    } else {
        s->write(holova(404, "text/plain", 9) + "not found");
        s->disconnectFromHost();
        return;
    }
    s->write(holova(status, typ, tilo.size()) + tilo);
    s->disconnectFromHost();
}

// An empty login asks for the public catalogue and needs no password; any other login must match
// its own. The package and cover addresses contain the port, so they are right only once the
// server listens.
QByteArray FaultyServer::katalog(const QString& l, const QString& p) const {
    if (!l.isEmpty() && !pravylnyi(l, p)) return R"({"PRIZNAK":"1"})";
    ordered_json v;
    v["PATH"] = (adresa() + QStringLiteral("/paket/")).toStdString();
    v["SALT"] = "5a17";
    // A braced list of pairs that each start with a string becomes a JSON object, while the single
    // string of "YEAR" below becomes a list.
    v["CLASSES"] = {{"1", {{"name", {{"uk", "1 клас"}, {"en", "Class 1"}}}}},
                    {"2", {{"name", {{"uk", "2 клас"}, {"en", "Class 2"}}}}}};
    v["SUBJECTS"] = {{"7", {{"name", {{"uk", "Математика"}, {"en", "Math"}}}}}};
    int misce = 1;
    // "HACK" counts places from 1 in the order of `kolekcii`: by default 9001 gets "1" and 101
    // gets "2".
    for (const int kod : kolekcii) {
        v[std::to_string(kod)] = {{"NAME", "Збірка " + std::to_string(kod)},
                                  {"PREDMET_ID", "7"},
                                  {"PICTURES", (adresa() + QStringLiteral("/cover.png")).toStdString()},
                                  {"LANG", "українська"},
                                  {"YEAR", {"1"}},
                                  {"VERSION", "1.5"},
                                  {"TASK_COUNT", "9"},
                                  {"HACK", std::to_string(misce++)}};
    }
    return QByteArray::fromStdString(v.dump());
}

// Starts from the ordinary catalogue and spoils it. A refused sign-in is returned untouched, so
// the faults appear only in answers that otherwise succeed. Two faults edit the text and return at
// once; the others change the parsed object, which is written out at the end.
QByteArray FaultyServer::vorozhyiKatalog(Povedinka p, const QString& l, const QString& parol) const {
    const QByteArray zvychainyi = katalog(l, parol);
    if (zvychainyi.contains("PRIZNAK")) return zvychainyi;
    ordered_json v = ordered_json::parse(zvychainyi.toStdString());
    switch (p) {
    case Povedinka::GlybokaVkladenist: {
        // Text is spliced in: the library that would build this nesting would overflow itself.
        const QByteArray hlyboko = QByteArray(70000, '[') + QByteArray(70000, ']');
        QByteArray t = zvychainyi;
        // Matches because dump() without an indent puts no spaces between members; a changed
        // "SALT" in katalog has to be changed here too.
        t.replace(R"("SALT":"5a17")", R"("SALT":)" + hlyboko);
        return t;
    }
    case Povedinka::RozmitkaVNazvakh: {
        const std::string r = rozmitka.toStdString();
        v["CLASSES"]["1"]["name"]["uk"] = r + "клас";
        v["CLASSES"]["1"]["name"]["en"] = r + "class";
        v["SUBJECTS"]["7"]["name"]["uk"] = r + "предмет";
        v["SUBJECTS"]["7"]["name"]["en"] = r + "subject";
        for (const int kod : kolekcii) v[std::to_string(kod)]["NAME"] = r + std::to_string(kod);
        break;
    }
    case Povedinka::MiljonyChleniv: {
        QByteArray t = zvychainyi;
        // The closing brace is cut off, members such as ,"x0":1 are appended, and the brace is put
        // back.
        t.chop(1);
        t.reserve(t.size() + qsizetype(chleniv) * 14);
        for (int i = 0; i < chleniv; ++i) t += ",\"x" + QByteArray::number(i) + "\":1";
        return t + "}";
    }
    case Povedinka::NepryhodnyiKatalog: v["CLASSES"] = "not an object"; break;
    case Povedinka::ZipsovaniKody: {
        // The copies are made from the first collection, so `kolekcii` must not be empty for this
        // fault.
        const ordered_json zrazok = v[std::to_string(kolekcii.first())];
        int misce = 100;
        // 4294967397 is 2^32 + 101 and becomes 101 when cut to 32 bits, a code the default list
        // already has; 2147483648 is one more than a 32-bit int holds. The copies take places from
        // 101 on, after the regular ones.
        for (const char* kod : {"4294967397", "0202", "2147483648", "-5", "+7", " 8", "1e3"}) {
            ordered_json z = zrazok;
            z["HACK"] = std::to_string(++misce);
            v[kod] = z;
        }
        break;
    }
    case Povedinka::LokalniObkladynky:
        for (const int kod : kolekcii) v[std::to_string(kod)]["PICTURES"] = "file:///etc/hostname";
        break;
    case Povedinka::NeskinchennaVersiya:
        for (const int kod : kolekcii) v[std::to_string(kod)]["VERSION"] = "inf";
        break;
    default: break;
    }
    return QByteArray::fromStdString(v.dump());
}

// Lists every book asked about, with an empty task list where there are no marks to show. Text
// that cannot be parsed gives an empty "books". With logout=true the marks sent along are stored
// first, so the answer confirms them.
QByteArray FaultyServer::perevirka(const QMap<QString, QString>& polya) {
    const ordered_json text = ordered_json::parse(polya.value(QStringLiteral("text")).toStdString(), nullptr, false);
    if (polya.value(QStringLiteral("logout")) == QStringLiteral("true")) onovyty(polya);
    // Marks are given to an account only; the public catalogue's check gets empty lists.
    const bool akaunt = pravylnyi(polya.value(QStringLiteral("login")), polya.value(QStringLiteral("pass")));
    ordered_json knygy = ordered_json::array();
    if (text.contains("books")) {
        for (const auto& k : text["books"]) {
            const QString kod = QString::fromStdString(k.value("book_ID", std::string()));
            ordered_json zavdannya = ordered_json::array();
            const QMap<QString, QString>& svoi = ocinkyDlya(polya.value(QStringLiteral("login")));
            for (auto it = svoi.cbegin(); akaunt && it != svoi.cend(); ++it) {
                // For book 9001 the key "9001tt501" passes and leaves the task "501". The "tt" in
                // the prefix keeps book 90 from taking the marks of 9001.
                if (!it.key().startsWith(kod + QStringLiteral("tt"))) continue;
                const QString id = it.key().mid(kod.size() + 2);
                ordered_json t{{"task_ID", id.toInt()}, {"mark", it.value().toInt()}};
                const QString dom = kod + QStringLiteral("home") + id;
                if (domashni.contains(dom)) t["home"] = domashni.value(dom).toInt();
                zavdannya.push_back(t);
            }
            knygy.push_back({{"book_ID", kod.toStdString()}, {"task", zavdannya}});
        }
    }
    return QByteArray::fromStdString(ordered_json{{"books", knygy}}.dump());
}

// Keeps the best mark of each task. A wrong password or unreadable text changes nothing.
void FaultyServer::onovyty(const QMap<QString, QString>& polya) {
    if (!pravylnyi(polya.value(QStringLiteral("login")), polya.value(QStringLiteral("pass")))) return;
    const ordered_json text = ordered_json::parse(polya.value(QStringLiteral("text")).toStdString(), nullptr, false);
    if (!text.contains("books")) return;
    for (const auto& k : text["books"]) {
        const QString kod = QString::fromStdString(k.value("book_ID", std::string()));
        for (const auto& t : k["task"]) {
            const QString id = QString::fromStdString(t["task_ID"].get<std::string>());
            // Marks are accepted as a number or as a string of digits, whereas task_ID has to be a
            // string, since get<std::string>() throws on anything else.
            const int mark = t["mark"].is_string() ? std::stoi(t["mark"].get<std::string>()) : t["mark"].get<int>();
            const QString klyuch = kod + QStringLiteral("tt") + id;
            QMap<QString, QString>& svoi = ocinkyDlya(polya.value(QStringLiteral("login")));
            // A task without a mark counts as 0. With "3" stored, a reported 4 replaces it and a
            // later 2 is ignored.
            if (svoi.value(klyuch).toInt() < mark) svoi.insert(klyuch, QString::number(mark));
        }
    }
}

// Asking for an unknown login adds an empty map for it, and the caller gets a reference through
// which marks can be changed.
QMap<QString, QString>& FaultyServer::ocinkyDlya(const QString& l) {
    return l == login ? ocinky : ocinkyInshykh[l];
}
