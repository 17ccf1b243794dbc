#include "cli/Signals.h"

#include <signal.h>

#include <atomic>

namespace mirelto::cli {

namespace {

std::atomic<int> stopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "read from a signal handler");

void OnStopSignal(int signal) { stopSignal.store(signal); }

}  // namespace

void InstallStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a read waiting on a pipe returns, so the stop is seen.
    // No SA_RESETHAND: a second signal must not end the run before its
    // temporary output is removed.
    action.sa_flags = 0;
    for (int signal : {SIGINT, SIGTERM}) {
        // A signal ignored by whoever started us (a shell's background job)
        // stays ignored, as the shell meant it.
        struct sigaction inherited {};
        if (sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
    }
    signal(SIGPIPE, SIG_DFL);
}

int StopSignal() { return stopSignal.load(); }

int StoppedExitCode(int signal) { return 128 + signal; }

const char* StopSignalName(int signal) { return signal == SIGTERM ? "SIGTERM" : "SIGINT"; }

}  // namespace mirelto::cli
