// Peak memory while a 200 MB archive streams from a loopback server to disk.
#include "ustanovka/Installer.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QCoro/QCoroTask>
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <fstream>
#include <string>
#include <thread>

namespace {

// Scans this process's status for the line that begins with pole and converts the rest of it. stol
// skips the padding and stops before the unit, so "VmRSS:   5120 kB" gives 5120. Without such a
// line the result is -1.
long kilobaity(const char* pole) {
    std::ifstream f("/proc/self/status");
    std::string ryadok;
    while (std::getline(f, ryadok)) {
        if (ryadok.rfind(pole, 0) == 0) return std::stol(ryadok.substr(std::string(pole).size()));
    }
    return -1;
}

// Writing 5 here makes Linux lower the peak resident size, VmHWM, to the current one, so that a
// peak read later leaves out earlier rounds.
void skynutyPik() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

void BM_Download200MB(benchmark::State& state) {
    constexpr std::size_t kRozmir = 200u * 1024 * 1024;
    httplib::Server server;
    // The body is made on the fly, so the server holds no copy of it either.
    server.Get("/packages/9.zip", [](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(kRozmir, "application/zip",
                                 [](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                     static const std::string shmatok(64 * 1024, 'z');
                                     const std::size_t n = std::min({length, shmatok.size(), kRozmir - offset});
                                     sink.write(shmatok.data(), n);
                                     return true;
                                 });
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    // listen_after_bind blocks until the server is stopped, so it needs a thread of its own.
    std::thread potik([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));

    QTemporaryDir dir;
    const QString fail = dir.filePath(QStringLiteral("9.zip"));
    const QString adresa = QStringLiteral("http://127.0.0.1:%1/packages/9.zip").arg(port);
    double pik = 0, bazovyi = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(fail);
        bazovyi = static_cast<double>(kilobaity("VmRSS:"));
        skynutyPik();
        state.ResumeTiming();
        const auto r = QCoro::waitFor(downloadFile(adresa, fail));
        if (!r) state.SkipWithError(r.error().toUtf8().constData());
        // Keeps the worst round, in kB: a baseline of 60000 and a peak of 68192 give 8192,
        // reported below as 8 MB. The server shares the process, so its memory counts too.
        pik = std::max(pik, static_cast<double>(kilobaity("VmHWM:")) - bazovyi);
    }
    // Stopping comes first, as it ends the listening call that join waits for.
    server.stop();
    potik.join();
    state.counters["peak_above_baseline_MB"] = pik / 1024.0;
    state.counters["file_MB"] = static_cast<double>(QFileInfo(fail).size()) / (1024.0 * 1024.0);
    state.counters["MB_per_s"] =
        benchmark::Counter(static_cast<double>(kRozmir) / (1024.0 * 1024.0) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
// Wall time is used because much of a transfer is waiting, which the CPU time of this thread would
// miss.
BENCHMARK(BM_Download200MB)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace
