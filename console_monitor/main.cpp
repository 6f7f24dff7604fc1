// galvory-console: prints one line per SETI@home client folder of the host
// list "galvory.cfg", once or every few seconds.
#include "console_monitor/console_main.h"

int main(int argc, char** argv) { return console::console_main(argc, argv); }
