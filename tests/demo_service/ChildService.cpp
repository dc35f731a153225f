/*
 * Runs the demo service's program as a child process with a pipe for each output stream. Standard
 * output is read on demand in the caller's thread, while a second thread collects standard error
 * under errMutex_. status_ stays negative until exitStatus() has reaped the child; signal(),
 * errors() and the destructor go by it.
 */
#include "ChildService.h"

#include <csignal>
#include <cstdlib>
#include <fstream>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

ChildService::ChildService(const std::vector<std::string>& args) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        close(out[0]);
        close(err[0]);
        std::vector<char*> argv{const_cast<char*>(TOVIKA_DEMO_SERVICE_EXE)};
        for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only if execv failed; exitStatus() then reports 127.
        _exit(127);
    }
    // The parent must give up its write ends, or the reads would not see the end of the stream
    // after the child has ended.
    close(out[1]);
    close(err[1]);
    out_ = out[0];
    errReader_ = std::thread([this, fd = err[0]] {
        char buffer[4096];
        for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
            std::lock_guard lock(errMutex_);
            errText_.append(buffer, static_cast<std::size_t>(n));
        }
        close(fd);
    });
}

ChildService::~ChildService() {
    if (pid_ > 0 && status_ < 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    // The reader thread ends when the pipe closes, so the child has to be gone first.
    if (errReader_.joinable()) errReader_.join();
    close(out_);
}

std::string ChildService::firstLine(std::chrono::milliseconds timeout) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd fd{out_, POLLIN, 0};
        // Short waits of 50 ms let the loop notice the deadline.
        if (poll(&fd, 1, 50) <= 0) continue;
        char c;
        // Reading single bytes leaves everything after the newline in the pipe.
        if (read(out_, &c, 1) != 1) break;
        if (c == '\n') return line;
        line.push_back(c);
    }
    return {};
}

int ChildService::waitForPort(std::chrono::milliseconds timeout) {
    const std::string line = firstLine(timeout);
    const std::string prefix = "listening on http://127.0.0.1:";
    if (line.rfind(prefix, 0) != 0) return -1;
    return std::atoi(line.c_str() + prefix.size());
}

void ChildService::signal(int sig) {
    // Once reaped, the process id may belong to another process, so nothing is sent.
    if (pid_ > 0 && status_ < 0) kill(pid_, sig);
}

int ChildService::exitStatus(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (status_ < 0 && std::chrono::steady_clock::now() < deadline) {
        int raw = 0;
        // A normal exit gives its own code, an end by signal 128 plus its number: SIGKILL (9)
        // gives 137.
        if (waitpid(pid_, &raw, WNOHANG) == pid_)
            status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status_;
}

std::string ChildService::errors() {
    if (status_ >= 0 && errReader_.joinable()) errReader_.join();
    std::lock_guard lock(errMutex_);
    return errText_;
}

long ChildService::peakResidentKiB() const {
    // This entry disappears once the child is reaped, so ask before exitStatus() has seen the end.
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

std::vector<std::string> serveArgs(const std::filesystem::path& dataDir, std::vector<std::string> extra) {
    std::vector<std::string> args{"serve",  "--data-dir", dataDir.string(), "--content", TOVIKA_CONTENT_DIR,
                                  "--port", "0"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}
