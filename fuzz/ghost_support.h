// What the targets on the SHIORI side share: loading a fresh ghost from the
// private folder and answering a request with the functions the library's
// exports call.  An exception that leaves them ends the process, which
// libFuzzer and the replay record as a finding (the exports would hide it
// behind their failure answers).
//
// These targets link confined_files.cpp, which stands in front of the
// platform layer's file and library openers (see there): whatever names a
// ghost's configuration, dictionary or script gives, no file outside the
// private folder is opened, and no library is loaded.
#ifndef VETREL_FUZZ_GHOST_SUPPORT_H
#define VETREL_FUZZ_GHOST_SUPPORT_H

#include <string>

#include "shiori/road/ghost.h"

namespace fuzz {

// Loads the ghost from folder (which ends with '/') as the load export does.
void load_ghost(shiori::Ghost& ghost, const std::string& folder);

// Answers a request text through the request export's road; fails
// the input when it is no SHIORI answer ending with its empty line.
void answer(shiori::Ghost& ghost, std::string request);

}  // namespace fuzz

#endif  // VETREL_FUZZ_GHOST_SUPPORT_H
