// tests/server/server_process.h — runs varok-score-server as a child process and waits for its
// "listening on" line (no sleeping: the read returns when the line comes or the process ends).
#pragma once
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace testserver {

class ServerProcess {
public:
    /// Starts the server with `args` and, when `secret` is not empty, VAROK_SCORE_SECRET set to it.
    ServerProcess(const std::vector<std::string>& args, const std::string& secret);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    /// The port from the readiness line; 0 when the server ended before printing it.
    [[nodiscard]] int port() const { return port_; }
    /// Stops the server with SIGTERM (once) and answers its exit status.
    int stop();
    /// Waits for a server that ends by itself and answers its exit status.
    int wait();
    /// Sends SIGTERM and waits at most `limit` for the server to end: its exit status, or -1 when it is
    /// still running (it is then killed).
    int stopWithin(std::chrono::milliseconds limit);
    /// Sends `signal` to the server (SIGSTOP, SIGCONT).
    void signal(int signal);
    /// Everything the server wrote on stderr so far.
    [[nodiscard]] std::string errors() const;

private:
    pid_t pid_ = -1;
    int port_ = 0;
    int status_ = -1;
    std::filesystem::path errFile_;
};

/// The path of the built server program.
[[nodiscard]] std::string serverProgram();

} // namespace testserver
