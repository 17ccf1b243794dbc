// Stopping a run from outside: Ctrl-C (SIGINT), SIGTERM, SIGHUP (the
// terminal went away) and SIGQUIT (Ctrl-\).
//
// A stop signal only raises a flag.  Every conversion in progress sees it at
// its next line (or while it waits for a stream) and gives up the way an
// abort does: its temporary output is removed and an earlier output stays as
// it was.  The run then ends with 128 plus the signal's number (130, 143,
// 129).  SIGQUIT keeps its meaning of "quit with a core dump": once the run
// has cleaned up and is leaving, the signal is raised again with its default
// action, so the shell sees 131 (and a core, where core dumps are on).
// A second signal only raises the flag again: the stop is already on its way
// (a line takes microseconds), and ending at once would leave the temporary
// output behind.  A signal that was ignored when the program started (a
// background job of a shell, nohup) stays ignored.
//
// SIGPIPE keeps its default: a reader of standard output that goes away ends
// the program quietly, and a conversion to standard output has nothing on
// disk to leave behind.  SIGXFSZ is ignored: a write past the file size
// limit fails as on a full disk, and nothing is left behind.
#pragma once

namespace mirelto::cli {

// Installs the handlers; call once, before any conversion starts.
void InstallStopSignals();

// The signal that asked the run to stop; 0 while none has.
int StopSignal();

// The exit code for a run stopped by `signal`.
int StoppedExitCode(int signal);

// "SIGINT", "SIGTERM", "SIGHUP" or "SIGQUIT".
const char* StopSignalName(int signal);

}  // namespace mirelto::cli
