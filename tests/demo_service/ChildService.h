#pragma once

#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

/// One run of tovika-demo-service as a child process. Its log (standard error) is read
/// all along, so that a long run never blocks on a full pipe.
class ChildService {
public:
    explicit ChildService(const std::vector<std::string>& args);
    ~ChildService();
    ChildService(const ChildService&) = delete;
    ChildService& operator=(const ChildService&) = delete;

    /// The first line of standard output, or "" after the timeout.
    std::string firstLine(std::chrono::milliseconds timeout);
    /// The port from the "listening on" line, or -1 when the service did not start in time.
    int waitForPort(std::chrono::milliseconds timeout = std::chrono::seconds(20));

    void signal(int sig);
    /// The exit status, or -1 when the process has not ended within the timeout.
    int exitStatus(std::chrono::milliseconds timeout);
    /// Everything written to standard error so far; all of it once the process ended.
    std::string errors();
    /// The highest resident memory of the process so far, in KiB (0 when unknown).
    long peakResidentKiB() const;

private:
    pid_t pid_ = -1;
    int out_ = -1;
    int status_ = -1;
    std::mutex errMutex_;
    std::string errText_;
    std::thread errReader_;
};

/// The arguments of `serve` on a free port with the built content and a data directory.
std::vector<std::string> serveArgs(const std::filesystem::path& dataDir, std::vector<std::string> extra = {});
