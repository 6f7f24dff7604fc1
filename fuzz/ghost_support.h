// What the targets on the SHIORI side share: a fresh ghost loaded from the
// private folder and asked with the functions the library's exports call.
// An exception that leaves them ends the process, which libFuzzer and the
// replay record as a finding (the exports would hide it behind their failure
// answers).
//
// These targets link confined_files.cpp, which stands in front of the
// platform layer's file and library openers (see there): whatever names a
// ghost's configuration, dictionary or script gives, no file outside the
// private folder is opened, and no library is loaded.
#ifndef VETREL_FUZZ_GHOST_SUPPORT_H
#define VETREL_FUZZ_GHOST_SUPPORT_H

#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"

namespace fuzz {

// Writes the files into the private folder (see write_sections), loads a
// fresh ghost from it as the load export does, answers the request through
// the request export's road and unloads the ghost.  Fails the input when the
// answer is no SHIORI answer ending with its empty line.
void run_ghost(const std::vector<Section>& files, const std::string& request);

}  // namespace fuzz

#endif  // VETREL_FUZZ_GHOST_SUPPORT_H
