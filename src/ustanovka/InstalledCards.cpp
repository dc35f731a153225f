/*
 * Keeps a small JSON record for each installed package, so that its card can be listed from disk
 * alone. zapamiatatyKartku writes the record, zabutyKartku removes it, and kartkyUstanovlenykh
 * scans the package folders and reads the records back. The folders decide what is listed: a
 * record without its folder is ignored, and a folder without a usable record still gets a card
 * with default values.
 */
#include "ustanovka/InstalledCards.h"

#include "ustanovka/Installer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>

namespace {

// The record lies beside the package folder, not in it: package 12 has the folder "12" and the
// file "12.kartka.json".
QString failKartky(const QString& igry, int kod) {
    return igry + QLatin1Char('/') + QString::number(kod) + QStringLiteral(".kartka.json");
}

// The same codes the catalogue accepts: 1 to 9 digits, no sign, no leading zero.
int kodPaketu(const QString& imya) {
    // Zero means "not a package code". Nine digits give at most 999999999, which fits an int, so
    // toInt() cannot overflow.
    if (imya.isEmpty() || imya.size() > 9 || imya.front() == QLatin1Char('0')) return 0;
    if (!std::all_of(imya.cbegin(), imya.cend(),
                     [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }))
        return 0;
    return imya.toInt();
}

Zbirnyk kartkaZFailu(const QString& igry, int kod) {
    Zbirnyk z;
    z.id = kod;
    // The defaults are set first, so every early return below still yields a card, named by its
    // code.
    z.name = QString::number(kod);
    z.predmetId = QStringLiteral("-1");
    z.year = {-1};
    QFile f(failKartky(igry, kod));
    // A record is a few hundred bytes; anything far larger is not ours.
    if (!f.open(QIODevice::ReadOnly) || f.size() > 64 * 1024) return z;
    const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    // Broken JSON gives an empty object, whose id reads as 0; codes here are above 0, so it is
    // turned down too.
    if (o.value(QStringLiteral("id")).toInt() != kod) return z;
    if (const QString imya = o.value(QStringLiteral("name")).toString(); !imya.isEmpty()) z.name = imya;
    z.predmetId = o.value(QStringLiteral("predmetId")).toString(z.predmetId);
    z.taskCount = std::clamp(o.value(QStringLiteral("taskCount")).toInt(), 0, 1000000);
    z.mova = movaZNazvy(o.value(QStringLiteral("mova")).toString());
    if (z.mova == Mova::vsi) z.mova = Mova::uk;
    QList<int> roky;
    for (const auto& r : o.value(QStringLiteral("year")).toArray()) roky.append(std::clamp(r.toInt(), -1, 1000));
    if (!roky.isEmpty()) z.year = roky;
    z.pictures = o.value(QStringLiteral("pictures")).toString();
    // The version stays 0: without the service there is nothing newer to offer.
    return z;
}

} // namespace

void zabutyKartku(int kod) {
    QFile::remove(failKartky(katalogIgor(), kod));
}

void zapamiatatyKartku(const Zbirnyk& zbirnyk) {
    QJsonArray roky;
    for (int r : zbirnyk.year) roky.append(r);
    const QJsonObject o{
        {QStringLiteral("id"), zbirnyk.id},
        {QStringLiteral("name"), zbirnyk.name},
        {QStringLiteral("predmetId"), zbirnyk.predmetId},
        {QStringLiteral("taskCount"), zbirnyk.taskCount},
        {QStringLiteral("mova"), movaNazva(zbirnyk.mova)},
        {QStringLiteral("year"), roky},
        {QStringLiteral("pictures"), zbirnyk.pictures},
    };
    // QSaveFile writes to a temporary file and replaces the record only on commit, so an
    // interrupted write leaves the old one whole.
    QSaveFile f(failKartky(katalogIgor(), zbirnyk.id));
    if (f.open(QIODevice::WriteOnly)) {
        f.write(QJsonDocument(o).toJson(QJsonDocument::Compact));
        (void)f.commit();
    }
}

QList<Zbirnyk> kartkyUstanovlenykh() {
    const QString igry = katalogIgor();
    QList<int> kody;
    for (const QString& imya : QDir(igry).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const int kod = kodPaketu(imya);
        // A numbered folder counts as installed only once it holds versia.txt.
        if (kod > 0 && QFileInfo(igry + QLatin1Char('/') + imya + QStringLiteral("/versia.txt")).isFile())
            kody.append(kod);
    }
    // Sorted as numbers, so 9 comes before 10, which an order by folder name would reverse.
    std::sort(kody.begin(), kody.end());
    QList<Zbirnyk> karty;
    for (int kod : kody) karty.append(kartkaZFailu(igry, kod));
    return karty;
}
