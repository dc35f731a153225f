// Installing a 50 MB package of 2,000 entries, next to `unzip -q` on the same archive.
#include "ustanovka/Unpacker.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <zip.h>
#include <random>

namespace {

// 2,000 entries of 25 KB: scenes (wrapped, as the service sends them), text, and pictures
// that do not compress, so that both inflating and copying count.
QString zrobytyPaket(const QString& kudy) {
    // Builds the archive in two stages: the loop registers the entries with libzip, and zip_close
    // reads their bytes, compresses them and writes the file. The 2,000 entries of 25,600 bytes
    // come to 51.2 MB unpacked.
    const QString shlyakh = kudy + QStringLiteral("/paket.zip");
    int kod = 0;
    zip_t* za = zip_open(QFile::encodeName(shlyakh).constData(), ZIP_CREATE | ZIP_TRUNCATE, &kod);
    // The fixed seed gives the same contents on each run, which keeps results comparable.
    std::mt19937 gen(7);
    std::vector<QByteArray> dani;
    for (int i = 0; i < 2000; ++i) {
        QByteArray d;
        QString imya;
        switch (i % 3) {
        case 0:
            imya = QStringLiteral("materials/html_file/scena_%1.svg").arg(i);
            d = "<div><svg xmlns=\"http://www.w3.org/2000/svg\">";
            while (d.size() < 25 * 1024 - 12)
                d += "<rect x=\"" + QByteArray::number(static_cast<int>(gen() % 1366)) +
                     "\" y=\"10\" width=\"5\" height=\"7\"/>";
            // The closing tags take 12 bytes, so cutting the body to 25,588 brings the entry to
            // exactly 25,600.
            d = d.left(25 * 1024 - 12) + "</svg></div>";
            break;
        case 1:
            imya = QStringLiteral("materials/storage/text_%1.json").arg(i);
            while (d.size() < 25 * 1024)
                d += "{\"id\":" + QByteArray::number(static_cast<int>(gen() % 100000)) + ",\"name\":\"zavdannya\"},";
            d.truncate(25 * 1024);
            break;
        default:
            imya = QStringLiteral("materials/storage/audio/zvuk_%1.mp3").arg(i);
            d.resize(25 * 1024);
            for (auto& c : d) c = static_cast<char>(gen());
            break;
        }
        // libzip gets only a pointer, and the final 0 tells it not to free the bytes, so dani must
        // own them until zip_close. Growth of the vector moves the QByteArray handles, not the
        // bytes they point to.
        dani.push_back(d);
        zip_source_t* src = zip_source_buffer(za, dani.back().constData(), static_cast<zip_uint64_t>(d.size()), 0);
        const zip_int64_t idx = zip_file_add(za, imya.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
        // The random third is stored as it is: 666 entries, about 17 MB. The others are deflated
        // at level 6.
        zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), i % 3 == 2 ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 6);
    }
    zip_close(za);
    return shlyakh;
}

void BM_InstallNextToUnzip(benchmark::State& state) {
    QTemporaryDir dir;
    const QString paket = zrobytyPaket(dir.path());
    const QString igry = dir.filePath(QStringLiteral("igry"));
    const QString rozpak = dir.filePath(QStringLiteral("unzip"));
    double nashe = 0, unzip = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QDir(igry + QStringLiteral("/5")).removeRecursively();
        QDir(rozpak).removeRecursively();
        // QFile::copy creates no folders, so the target must exist first. It also never overwrites
        // a file already there.
        QDir().mkpath(igry);
        QFile::copy(paket, igry + QStringLiteral("/5.zip"));
        state.ResumeTiming();

        // The benchmark's own time covers both unpackings together, so this timer splits it into
        // the two sums behind the counters.
        QElapsedTimer t;
        t.start();
        const auto vstanovleno = vstanovytyZArkhivu(igry, QStringLiteral("5"), 1.0, 1LL << 32);
        nashe += static_cast<double>(t.nsecsElapsed()) / 1e9;
        if (!vstanovleno) state.SkipWithError(vstanovleno.error().toUtf8().constData());

        t.restart();
        // Waits for the child process to end, so its start-up is part of the measured time.
        QProcess::execute(QStringLiteral("unzip"), {QStringLiteral("-q"), paket, QStringLiteral("-d"), rozpak});
        unzip += static_cast<double>(t.nsecsElapsed()) / 1e9;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["install_s"] = nashe / n;
    state.counters["unzip_q_s"] = unzip / n;
    // Above 1 the install is the slower one: 3 s against 2 s gives 1.5.
    state.counters["ratio"] = nashe / unzip;
    state.counters["archive_MB"] = static_cast<double>(QFileInfo(paket).size()) / 1e6;
}
// unzip works in a child process, whose CPU time would not show up in this thread's, hence wall
// time.
BENCHMARK(BM_InstallNextToUnzip)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace
