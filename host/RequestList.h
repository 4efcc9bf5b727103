// `archmgr --request-list FILE`: many runs of the program for one start of it. Each line of the file is
// the arguments of one run, split at blanks, with single quotes and backslashes read as a shell reads
// them; leading NAME=value words set that run's environment; blank lines and lines starting with '#' are
// skipped. The library is loaded once, then each run is a child of this process, so that it starts from
// the same state as a run of its own (its own database, log folder and exit status, its own leak check)
// without paying the program's start-up again.
//
// Each run's answer is printed as a line "request N exit STATUS stdout BYTES stderr BYTES" (N is the run's
// line in the file; STATUS is 128 plus the signal for a run that was killed) followed by exactly that many
// bytes of its standard output and then of its standard error. A last line counts the runs by exit status.
// The list exits with the highest status of its runs, so that a script sees a run that failed; with 1 at
// least when the file cannot be read or a run cannot be started, 2 for wrong usage.
#pragma once

// True when argv asks for a request list and this process ran it: `status` is then the exit status. False
// otherwise, and in the child of each run, whose argc and argv then hold the run's own arguments.
bool runRequestList(int& argc, char**& argv, int& status);
