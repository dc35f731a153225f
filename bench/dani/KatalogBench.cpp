// Katalog: "catalogue" (docs/glossary.md).
// Reading a catalogue of 2,000 collections, and filtering it on every keystroke of a search.
#include "dani/BooksRepository.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using nlohmann::ordered_json;

namespace {

// Builds a catalogue in memory and times BooksRepository on it in two ways: reading the whole
// answer, and answering the queries of a search as it is typed. velykyiKatalog derives its entries
// from the index alone, so runs measure the same data. The reading benchmark parses the JSON text
// inside its timed loop, while the filtering one loads the repository once beforehand and times
// only the queries.
ordered_json velykyiKatalog(int skilky) {
    ordered_json v;
    v["PATH"] = "http://127.0.0.1/packages/";
    v["SALT"] = "s";
    for (int k = 1; k <= 11; ++k)
        v["CLASSES"][std::to_string(k)] = {
            {"name", {{"uk", std::to_string(k) + " клас"}, {"en", "Class " + std::to_string(k)}}}};
    const char* predmety[] = {"Математика", "Українська мова", "Я досліджую світ", "Англійська мова"};
    for (int p = 0; p < 4; ++p)
        v["SUBJECTS"][std::to_string(p + 1)] = {{"name", {{"uk", predmety[p]}, {"en", "Subject"}}}};
    for (int i = 0; i < skilky; ++i) {
        const int p = i % 4;
        // For i = 5 this gives subject "2", class 6, part 3 and the years "6" and "7". At i = 10
        // the second year wraps from 11 to "1", so the years stay within the eleven classes above.
        v[std::to_string(1000 + i)] = {{"NAME", std::string(predmety[p]) + ", " + std::to_string(1 + i % 11) +
                                                    " клас&lt;/br&gt;Частина " + std::to_string(1 + i % 3)},
                                       {"PREDMET_ID", std::to_string(p + 1)},
                                       {"PICTURES", "http://127.0.0.1/covers/" + std::to_string(1000 + i) + ".png"},
                                       {"LANG", i % 7 == 0 ? "англійська" : "українська"},
                                       {"YEAR", {std::to_string(1 + i % 11), std::to_string(1 + (i + 1) % 11)}},
                                       {"VERSION", "1." + std::to_string(i % 10)},
                                       {"TASK_COUNT", std::to_string(10 + i % 50)},
                                       {"HACK", std::to_string(skilky - i)}};
    }
    return v;
}

void BM_ReadCatalogue2000(benchmark::State& state) {
    // The text is built once, outside the loop, so generating it adds nothing to the measured
    // time.
    const std::string tekst = velykyiKatalog(2000).dump();
    BooksRepository repo(QStringLiteral("http://127.0.0.1"));
    for (auto _ : state) {
        const ordered_json v = ordered_json::parse(tekst);
        benchmark::DoNotOptimize(repo.rozberySpysok(v));
    }
    state.counters["bytes"] = static_cast<double>(tekst.size());
}
BENCHMARK(BM_ReadCatalogue2000)->Unit(benchmark::kMillisecond);

void BM_FilterPerKeystroke(benchmark::State& state) {
    BooksRepository repo(QStringLiteral("http://127.0.0.1"));
    (void)repo.rozberySpysok(velykyiKatalog(2000));
    // The search has 28 characters, so one iteration makes 28 queries. Commas are stripped from
    // each prefix, so the prefixes ending just before and just after the comma give the same
    // query.
    const QString slovo = QStringLiteral("математика, 3 клас частина 2");
    const Klas klas3{3, {}};
    std::size_t znaideno = 0;
    for (auto _ : state) {
        // One pass types the whole search, a character at a time, with the class filter on.
        for (qsizetype i = 1; i <= slovo.size(); ++i)
            znaideno += static_cast<std::size_t>(
                repo.loadBooks(predmetVsi(), slovo.left(i).remove(QLatin1Char(',')), klas3, Mova::vsi).size());
    }
    benchmark::DoNotOptimize(znaideno);
    // Rate and invert together divide the elapsed time by the keystrokes: 10 iterations count as
    // 280.
    state.counters["per_keystroke_us"] = benchmark::Counter(static_cast<double>(state.iterations() * slovo.size()),
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FilterPerKeystroke)->Unit(benchmark::kMillisecond);

} // namespace
