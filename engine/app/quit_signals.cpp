#include "engine/app/quit_signals.h"

#include <csignal>

namespace engine {

namespace {

volatile std::sig_atomic_t received = 0;

extern "C" void onQuitSignal(int signal) {
    received = signal;
}

} // namespace

void installQuitSignals() {
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    // Restarted system calls keep file and database writes whole; the reset lets a second signal kill.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

int quitSignal() {
    return received;
}

} // namespace engine
