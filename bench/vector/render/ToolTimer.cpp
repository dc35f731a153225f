// Whole-process timing of two SVG render commands over the same files, side by side:
// each file is drawn once a round by each command, the commands taking turns, and the
// CPU time (user + system) and wall time of every process are summed per command.
// Processes are started with posix_spawn, so the timer's own start-up work is not
// charged to them, as it is when a shell forks each one.
//
//   vector_tool_timer ROUNDS OUT_DIR FILE... -- ENGINE_ARGS... -- RSVG_ARGS...
//
// In the argument lists {in} stands for the input file and {out} for an output path.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

struct Totals {
    double cpu = 0, wall = 0;
    int failures = 0;
};

std::string substituted(const std::string& arg, const std::string& in, const std::string& out) {
    if (arg == "{in}") return in;
    if (arg == "{out}") return out;
    return arg;
}

void runOnce(const std::vector<std::string>& command, const std::string& in, const std::string& out, Totals& t) {
    std::vector<std::string> args;
    for (const auto& a : command) args.push_back(substituted(a, in, out));
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Warnings are not what is measured.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        ++t.failures;
        return;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    t.wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    t.cpu += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
             double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++t.failures;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: %s ROUNDS OUT_DIR FILE... -- ENGINE_ARGS... -- RSVG_ARGS...\n", argv[0]);
        return 2;
    }
    const int rounds = std::atoi(argv[1]);
    const std::string outDir = argv[2];
    std::vector<std::string> files, commands[2];
    int part = -1;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) {
            ++part;
            continue;
        }
        if (part < 0)
            files.emplace_back(argv[i]);
        else if (part < 2)
            commands[part].emplace_back(argv[i]);
    }
    if (rounds < 1 || files.empty() || commands[0].empty() || commands[1].empty()) {
        std::fprintf(stderr, "%s: need at least one round, one file and both commands\n", argv[0]);
        return 2;
    }
    const char* names[2] = {"engine", "rsvg"};
    Totals totals[2];
    for (int r = 0; r < rounds; ++r)
        for (int c = 0; c < 2; ++c)
            for (const auto& f : files) runOnce(commands[c], f, outDir + "/" + names[c] + ".png", totals[c]);
    const double n = double(files.size()) * rounds;
    for (int c = 0; c < 2; ++c)
        std::printf("%-7s %zu files x %d rounds: %.1f ms wall, %.1f ms CPU per file%s\n", names[c], files.size(),
                    rounds, totals[c].wall * 1000 / n, totals[c].cpu * 1000 / n,
                    totals[c].failures ? (" (" + std::to_string(totals[c].failures) + " failed)").c_str() : "");
    std::printf("engine / rsvg: %.2f wall, %.2f CPU\n", totals[0].wall / totals[1].wall, totals[0].cpu / totals[1].cpu);
    return 0;
}
