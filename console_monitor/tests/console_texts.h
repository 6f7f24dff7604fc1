// What the console monitor prints, byte for byte, as its tests expect it.
#ifndef VETREL_CONSOLE_MONITOR_TESTS_CONSOLE_TEXTS_H
#define VETREL_CONSOLE_MONITOR_TESTS_CONSOLE_TEXTS_H

#include <string>

namespace console_texts {

const std::string kVersion = "Galvory Version 0.61\n";

const std::string kHelp =
    "options:\n"
    "\t-version  \tshow version info\n"
    "\t-time TIME\tset repeat time(sec)\n"
    "\t-totaltime\tshow total process time\n"
    "\t-endhour\tshow process remain time\n"
    "\t-host HOSTNAME\tshow HOSTNAME info\n"
    "\t-state    \tshow client run mode\n"
    "\t-spike    \tshow spike data\n"
    "\t-gaussian \tshow gaussian data\n"
    "\t-help     \tshow help info\n";

}  // namespace console_texts

#endif  // VETREL_CONSOLE_MONITOR_TESTS_CONSOLE_TEXTS_H
