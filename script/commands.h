// The script's built-in commands and the operators the machine hands over.
//
// Each command works on the machine's evaluation stack only: the compiled
// code has pushed its arguments left to right, so the last one is on top.
// A command takes its arguments from the top, writes its result (if any)
// into the lowest slot it consumed and leaves the stack pointer there; a
// command without a result leaves the stack pointer below its arguments
// (save and load leave it on their argument).  A string argument is read
// with Machine::vetrel_script_getstackstring, which for a string-array
// element also consumes the index slot; an integer with Machine::stack_int.
//
// Every command takes the stack pointer by reference and returns an int,
// which the machine ignores unless the command's row of the opcode table
// (opcodes.h), which names the command of each instruction that runs one,
// has a 0 reported (strcpy: nothing was stored).
#ifndef VETREL_SCRIPT_COMMANDS_H
#define VETREL_SCRIPT_COMMANDS_H

#include <cstdint>
#include <string>

namespace script {

class Machine;

// The shape of every command below.
using Command = int (*)(Machine& m, std::int32_t& sp);

// a + b, a & b, a | b, a && b, a || b: two integers, the result with tag 3.
// Both operands of && and || are evaluated; there is no short cut.
int vetrel_sccom_add(Machine& m, std::int32_t& sp);
int vetrel_sccom_andc(Machine& m, std::int32_t& sp);
int vetrel_sccom_orc(Machine& m, std::int32_t& sp);
int vetrel_sccom_and(Machine& m, std::int32_t& sp);
int vetrel_sccom_or(Machine& m, std::int32_t& sp);

// strcpy(dest, src), strcat(dest, src): the result of the store.
int vetrel_sccom_strcpy(Machine& m, std::int32_t& sp);
// What the report of a strcpy that stored nothing says: the copy
// destination is not a pointer.
inline constexpr char kStrcpyNotDestination[] =
    "\x83\x52\x83\x73\x81\x5b\x90\xe6\x82\xaa\x83\x7c\x83\x43\x83\x93\x83\x5e\x82\xc5\x82\xc8"
    "\x82\xa2\x81\x42";  // コピー先がポインタでない。
int vetrel_sccom_strcat(Machine& m, std::int32_t& sp);
// strcmp(a, b): -1, 0 or 1 by the unsigned bytes of the texts.
int vetrel_sccom_strcmp(Machine& m, std::int32_t& sp);
// atoi(s): the decimal value, as atol reads it.
int vetrel_sccom_atoi(Machine& m, std::int32_t& sp);
// itoa(n): a string constant of the decimal text, referred to with tag 2.
int vetrel_sccom_itoa(Machine& m, std::int32_t& sp);
// date(word): a field of the local time for "%year", "%month", "%day",
// "%hour", "%minute", "%second", "%wday"; 0 (and the result 0) for another
// word.
int vetrel_sccom_date(Machine& m, std::int32_t& sp);
// rand(n): the next number of the machine's generator (0 to 32767) modulo
// n, with the sign of n; 0 for 0.
int vetrel_sccom_rand(Machine& m, std::int32_t& sp);
// sstpsend(ip, port, text): prints its arguments; sends nothing.
int vetrel_sccom_sstpsend(Machine& m, std::int32_t& sp);

// save(file) and load(file): the script's variables to and from a file in
// the ghost directory (see save_file.h).  0 when the file did not open.
int vetrel_sccom_save(Machine& m, std::int32_t& sp);
int vetrel_sccom_load(Machine& m, std::int32_t& sp);
// get_initfiledata(key): a string constant of the configuration value
// (empty for a missing key), referred to with tag 4.
int vetrel_sccom_get_initfiledata(Machine& m, std::int32_t& sp);
// entry_refer(entry): 1 with tag 3 when the dictionary has a word for the
// entry (one random draw, as a sentence expansion makes), else 0; the
// result of the dictionary's pick.
int vetrel_sccom_entry_refer(Machine& m, std::int32_t& sp);

// saoricall(alias, count, array): calls the plug-in of alias with the first
// count elements of the string array as arguments and writes its Result and
// Values back into the array; the status (or -1, 0, -2 for the failures)
// with tag 3.  0 when the third argument was not a bare array name, else 1.
int vetrel_sccom_saoricall(Machine& m, std::int32_t& sp);

}  // namespace script

#endif  // VETREL_SCRIPT_COMMANDS_H
