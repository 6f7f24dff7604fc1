// The console monitor's program: the command line, the host list and the
// pass loop.
//
// The host list "galvory.cfg" is read from the working directory at the
// start of every pass, in pieces of at most 254 bytes (a longer line goes on
// as entry lines of its own).  Lines that begin with '#' or ';' and empty
// lines are skipped; an entry is a label and a path separated by blanks,
// tabs or commas, and the path is cut after its last '\' or '/', so it may
// name the client's program file or its folder with a trailing separator.
#ifndef VETREL_CONSOLE_MONITOR_CONSOLE_MAIN_H
#define VETREL_CONSOLE_MONITOR_CONSOLE_MAIN_H

namespace console {

// Runs the monitor with the program's arguments: one pass over the host
// list, or passes until the process is stopped when a repeat time is given.
// Writes only to standard output.  Returns 0.
int console_main(int argc, const char* const* argv);

}  // namespace console

#endif  // VETREL_CONSOLE_MONITOR_CONSOLE_MAIN_H
