// tests/server/server_process.cpp — fork and exec with the child's stdout on a pipe and stderr in a file.
#include "tests/server/server_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace testserver {

// Starts the score server as a child process and learns its port from the first line it prints.
// The constructor blocks until that line or the end of output, so afterwards port() tells whether
// the server is up. stop() and wait() collect the exit status once and keep it in status_; later
// calls, the destructor's included, answer from there instead of waiting for a process already
// gone. The stderr file lives until the destructor.
std::string serverProgram() {
    return VAROK_SCORE_SERVER_PROGRAM;
}

ServerProcess::ServerProcess(const std::vector<std::string>& args, const std::string& secret) {
    // Keeps the files apart when one test process runs several servers.
    static int serial = 0;
    errFile_ = std::filesystem::temp_directory_path() /
               ("varok-score-server-" + std::to_string(::getpid()) + "-" + std::to_string(++serial) + ".err");
    int out[2];
    if (::pipe(out) != 0) return;
    std::vector<std::string> argvText{serverProgram()};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argvText)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const int err = ::open(errFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(out[1], 1);
        ::dup2(err, 2);
        ::close(out[0]);
        // A secret inherited from the caller's environment would otherwise reach a server that is
        // meant to have none.
        if (secret.empty())
            ::unsetenv("VAROK_SCORE_SECRET");
        else
            ::setenv("VAROK_SCORE_SECRET", secret.c_str(), 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err);
    // Read up to the first line's end, or to the end of output when the server stops first.
    std::string line;
    char c = 0;
    // This sees the end of output only because the parent closed its own copy of the pipe's
    // writing end above.
    while (::read(out[0], &c, 1) == 1 && c != '\n')
        line += c;
    ::close(out[0]);
    const std::string mark = "listening on ";
    if (const std::size_t at = line.find(mark); at != std::string::npos) {
        const std::size_t colon = line.rfind(':');
        port_ = std::atoi(line.c_str() + colon + 1);
    }
}

ServerProcess::~ServerProcess() {
    (void)stop();
    std::error_code ec;
    std::filesystem::remove(errFile_, ec);
}

int ServerProcess::stop() {
    if (pid_ > 0 && status_ == -1) ::kill(pid_, SIGTERM);
    return wait();
}

int ServerProcess::wait() {
    if (pid_ > 0 && status_ == -1) {
        int status = 0;
        // A signal's number is added to 128, so a death by SIGTERM (15) reads as 143.
        if (::waitpid(pid_, &status, 0) == pid_)
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return status_;
}

int ServerProcess::stopWithin(std::chrono::milliseconds limit) {
    if (pid_ <= 0 || status_ != -1) return status_;
    ::kill(pid_, SIGTERM);
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return status_;
        }
        ::usleep(5000);
    }
    ::kill(pid_, SIGKILL);
    (void)wait();
    return -1;
}

void ServerProcess::signal(int signal) {
    if (pid_ > 0 && status_ == -1) ::kill(pid_, signal);
}

std::string ServerProcess::errors() const {
    std::ifstream in(errFile_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace testserver
