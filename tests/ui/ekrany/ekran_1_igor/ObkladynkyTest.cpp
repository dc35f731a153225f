// Covers: decoded at the card's size, and kept within a budget in memory and on disk.
#include "core/Opcii.h"
#include "dani/Shov.h"
#include "ui/ekrany/ekran_1_igor/CoverImages.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Feeds pictures made in memory to the cover decoder, then overfills the memory and disk caches to
// see that both shrink to their limits. The memory cache is reached through static calls and
// shared by the whole process, so a provider created later serves covers put in before it existed.
// The disk cache takes its limit from the options, which must be opened and set before trimming.
QByteArray png(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(Obkladynky, ACoverIsDecodedAtTheCardsSizeAndAPosterSizedOneNotAtAll) {
    const QImage velyka = CoverImages::dekoduvaty(png(5000, 5000));
    ASSERT_FALSE(velyka.isNull());
    EXPECT_LE(velyka.width(), CoverImages::kMaxRozmir.width());
    EXPECT_LE(velyka.height(), CoverImages::kMaxRozmir.height());
    EXPECT_EQ(CoverImages::dekoduvaty(png(200, 250)).size(), QSize(200, 250));

    // A header that claims 30000 by 30000 pixels over a few bytes of data.
    QByteArray bomba = png(8, 8);
    // The width starts at byte 16, after the 8-byte signature and the chunk's 4-byte length and
    // 4-byte type. Numbers are big-endian: 0x7530 is 30000.
    bomba[16] = 0, bomba[17] = 0, bomba[18] = 0x75, bomba[19] = 0x30; // IHDR width
    bomba[20] = 0, bomba[21] = 0, bomba[22] = 0x75, bomba[23] = 0x30; // IHDR height
    EXPECT_TRUE(CoverImages::dekoduvaty(bomba).isNull());
    EXPECT_TRUE(CoverImages::dekoduvaty("<html>not a picture</html>").isNull());
}

TEST(Obkladynky, DecodedCoversStayWithinTheirBudgetAndComeBackFromDisk) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("cover"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(png(480, 600));
    f.close();
    const QImage cover = CoverImages::dekoduvaty(png(480, 600));
    // At four bytes a pixel a cover takes 480 * 600 * 4 = 1,152,000 bytes, so 200 of them come to
    // about 230 MB. All name the same file as their copy on disk.
    for (int kod = 1; kod <= 200; ++kod) CoverImages::put(kod, cover, file);
    EXPECT_LE(CoverImages::bajtivUPamyati(), CoverImages::kMaxBytes);
    // The first one was evicted long ago; a card that shows it again gets it from the disk.
    CoverImages provider;
    QSize size;
    EXPECT_EQ(provider.requestImage(QStringLiteral("1"), &size, QSize()).size(), QSize(480, 600));
    // A cover read back from disk counts against the budget as well.
    EXPECT_LE(CoverImages::bajtivUPamyati(), CoverImages::kMaxBytes);
}

TEST(Obkladynky, TheDiskCacheKeepsItsBudgetAndTheSavedCatalogue) {
    QTemporaryDir dir;
    openOpcii(dir.filePath(QStringLiteral("opcii.ini")));
    opcii().setInt(QStringLiteral("eskizy_max_bajtiv"), 100 * 1024);
    QDir().mkpath(Shov::katalog());
    auto zapysaty = [](const QString& imya, qsizetype bajtiv) {
        QFile f(Shov::katalog() + QLatin1Char('/') + imya);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(bajtiv, 'x'));
    };
    zapysaty(QStringLiteral("katalog-0123456789abcdef0123456789abcdef"), 40 * 1024);
    // Names are 32 hex digits padded with zeros: 10 gives 31 zeros and an a. With the catalogue
    // the directory holds 40 + 20 * 20 = 440 KB against a limit of 100, so at most three of these
    // can stay.
    for (int i = 0; i < 20; ++i) zapysaty(QStringLiteral("%1").arg(i, 32, 16, QLatin1Char('0')), 20 * 1024);
    Shov::obrizaty();
    qint64 razom = 0;
    for (const QFileInfo& i : QDir(Shov::katalog()).entryInfoList(QDir::Files)) razom += i.size();
    EXPECT_LE(razom, 100 * 1024);
    EXPECT_TRUE(QFile::exists(Shov::katalog() + QStringLiteral("/katalog-0123456789abcdef0123456789abcdef")));
    QDir(Shov::katalog()).removeRecursively();
}

} // namespace
