#include "cli/Signals.h"

#include <signal.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "util/Messages.h"

namespace mirelto::cli {

namespace {

struct StopSignalEntry {
    int number;
    const char* name;
};

// Every signal that stops a run the clean way.
constexpr StopSignalEntry kStopSignals[] = {
    {SIGINT, "SIGINT"},
    {SIGTERM, "SIGTERM"},
    {SIGHUP, "SIGHUP"},
    {SIGQUIT, "SIGQUIT"},
};

std::atomic<int> stopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "read from a signal handler");

void OnStopSignal(int signal) { stopSignal.store(signal); }

// Runs when the program leaves, after every conversion has removed its
// temporary output: a SIGQUIT now takes its default course.
void QuitAsAsked() {
    if (stopSignal.load() != SIGQUIT) return;
    std::fflush(nullptr);  // what was printed still reaches its reader
    ::signal(SIGQUIT, SIG_DFL);
    sigset_t quit;
    sigemptyset(&quit);
    sigaddset(&quit, SIGQUIT);
    ::sigprocmask(SIG_UNBLOCK, &quit, nullptr);
    ::raise(SIGQUIT);
}

}  // namespace

void InstallStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a read waiting on a pipe returns, so the stop is seen.
    // No SA_RESETHAND: a second signal must not end the run before its
    // temporary output is removed.
    action.sa_flags = 0;
    for (const StopSignalEntry& entry : kStopSignals) {
        // A signal ignored by whoever started us (a shell's background job,
        // nohup) stays ignored, as they meant it.
        struct sigaction inherited {};
        if (sigaction(entry.number, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) continue;
        sigaction(entry.number, &action, nullptr);
    }
    signal(SIGPIPE, SIG_DFL);
    // Past a file size limit a write fails as on a full disk, and the run
    // cleans up as it does then, instead of being killed with its
    // temporaries left behind.
    signal(SIGXFSZ, SIG_IGN);
    std::atexit(QuitAsAsked);
}

int StopSignal() { return stopSignal.load(); }

int StoppedExitCode(int signal) { return kExitStoppedBase + signal; }

const char* StopSignalName(int signal) {
    for (const StopSignalEntry& entry : kStopSignals)
        if (entry.number == signal) return entry.name;
    return "SIGINT";
}

}  // namespace mirelto::cli
