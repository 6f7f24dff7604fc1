// The console monitor's reader of one SETI@home client folder: which of the
// client's data files are present, and the values of its state file and its
// user information file.
//
// Two generations of the client are told apart by their file names: files
// ending in ".sah" (the folder holds "version.sah") and older ones ending in
// ".txt".  The folder names its separator at the end and is joined to the
// file names directly.  A folder too long to be joined with the longest file
// name within FILE_NAME_SIZE - 1 bytes reads as a folder that holds nothing.
//
// State and user information files are lines of key=value, read in pieces of
// at most 254 bytes: the key is the line's first token, the byte after it
// (normally '=') is dropped and the value follows directly, so "cpu = 12"
// reads as 0.  Lines with keys of no table are skipped.
#ifndef VETREL_CONSOLE_MONITOR_CLIENT_DIR_H
#define VETREL_CONSOLE_MONITOR_CLIENT_DIR_H

#include <cstddef>
#include <cstdint>

#include "console_monitor/key_table.h"

namespace console {

const std::size_t FILE_NAME_SIZE = 256;
const std::size_t EXTENSION_SLOT = 6;
const std::size_t USER_TEXT_SIZE = 255;
const std::size_t USER_FLAG_SIZE = 32;
// The largest key=value piece read at once, plus its terminator.
const std::size_t PIECE_SIZE = 255;

// Client generations, as indexes of file_extensions.
const std::int32_t EXTENSION_TXT = 0;
const std::int32_t EXTENSION_SAH = 1;

inline constexpr char file_extensions[2][EXTENSION_SLOT] = {".txt", ".sah"};

// Keys of the state file in table order; the first twenty are doubles kept
// in ClientData::state, bg_pot fills ClientData::pot.
enum StateKey {
    STATE_NCFFT,
    STATE_CR,
    STATE_FL,
    STATE_CPU,
    STATE_PROG,
    STATE_BS_POWER,
    STATE_BS_SCORE,
    STATE_BS_BIN,
    STATE_BS_FFT_IND,
    STATE_BS_CHIRP_RATE,
    STATE_BS_FFT_LEN,
    STATE_BG_SCORE,
    STATE_BG_SIGMA,
    STATE_BG_POWER,
    STATE_BG_TRUE_MEAN,
    STATE_BG_CHISQ,
    STATE_BG_BIN,
    STATE_BG_FFT_IND,
    STATE_BG_CHIRP_RATE,
    STATE_BG_FFT_LEN,
    STATE_BG_POT,
    STATE_KEY_COUNT
};
const int STATE_VALUE_COUNT = STATE_BG_POT;
const int POT_SLOTS = 64;

inline constexpr char state_keys[STATE_KEY_COUNT + 1][KEY_SLOT] = {
    "ncfft",      "cr",       "fl",         "cpu",           "prog",
    "bs_power",   "bs_score", "bs_bin",     "bs_fft_ind",    "bs_chirp_rate",
    "bs_fft_len", "bg_score", "bg_sigma",   "bg_power",      "bg_true_mean",
    "bg_chisq",   "bg_bin",   "bg_fft_ind", "bg_chirp_rate", "bg_fft_len",
    "bg_pot",     ""};

// Keys of the user information file in table order.
enum UserInfoKey {
    USER_ID,
    USER_KEY,
    USER_EMAIL_ADDR,
    USER_NAME,
    USER_URL,
    USER_COUNTRY,
    USER_POSTAL_CODE,
    USER_SHOW_NAME,
    USER_SHOW_EMAIL,
    USER_VENUE,
    USER_REGISTER_TIME,
    USER_LAST_WU_TIME,
    USER_LAST_RESULT_TIME,
    USER_NWUS,
    USER_NRESULTS,
    USER_TOTAL_CPU,
    USER_PARAMS_INDEX,
    USER_KEY_COUNT
};

inline constexpr char user_info_keys[USER_KEY_COUNT + 1][KEY_SLOT] = {"id",
                                                                      "key",
                                                                      "email_addr",
                                                                      "name",
                                                                      "url",
                                                                      "country",
                                                                      "postal_code",
                                                                      "show_name",
                                                                      "show_email",
                                                                      "venue",
                                                                      "register_time",
                                                                      "last_wu_time",
                                                                      "last_result_time",
                                                                      "nwus",
                                                                      "nresults",
                                                                      "total_cpu",
                                                                      "params_index",
                                                                      ""};

// The account's user information, as the client file gives it.
struct UserInfo {
    char id[USER_TEXT_SIZE];
    char key[USER_TEXT_SIZE];
    char email_addr[USER_TEXT_SIZE];
    char name[USER_TEXT_SIZE];
    char url[USER_TEXT_SIZE];
    char country[USER_TEXT_SIZE];
    char postal_code[USER_TEXT_SIZE];
    char show_name[USER_FLAG_SIZE];
    char show_email[USER_FLAG_SIZE];
    char venue[USER_TEXT_SIZE];
    char register_time[USER_TEXT_SIZE];
    char last_wu_time[USER_TEXT_SIZE];
    char last_result_time[USER_TEXT_SIZE];
    std::int32_t nwus;
    std::int32_t nresults;
    double total_cpu;
    std::int32_t params_index;
};

// The raw values of one client folder.  One record serves every host of a
// run: only cpu and prog are cleared between hosts, so a value that a host's
// files do not give keeps what an earlier host gave.
struct ClientData {
    std::int32_t extension;   // EXTENSION_TXT or EXTENSION_SAH
    std::int32_t state_code;  // 2 "prog" line read, 1 no state file, else 0
    std::int32_t work_unit;   // 2 work_unit present, else 1 wtemp present, else 0
    std::int32_t result;      // result file present
    std::int32_t outfile;     // outfile file present
    std::int32_t user_code;   // 1 no user information file or an "id" line, else 0
    double state[STATE_VALUE_COUNT];
    double pot[POT_SLOTS];
    UserInfo user;
};

// Joins folder, base name and extension into out (FILE_NAME_SIZE bytes).
// Returns 0, leaving out empty, when the folder is too long to be joined
// with the longest client file name ("user_info" and an extension), so that
// such a folder reads as empty for every file alike.
int join_file_name(char* out, const char* folder, const char* base, const char* extension);

// Fills the client record from the folder (ending with its separator).
void read_client_dir(const char* folder, ClientData* client);

// 2 when work_unit is present, else 1 when wtemp is, else 0.
std::int32_t check_work_unit(const char* folder, std::int32_t extension);
// 1 when the result file is present, else 0.
std::int32_t check_result(const char* folder, std::int32_t extension);
// 1 when the outfile file is present, else 0.
std::int32_t check_outfile(const char* folder, std::int32_t extension);

// Reads the state file into client->state and client->pot.  Returns 2 once a
// "prog" line was read, 1 when the file does not open, else 0.
std::int32_t read_state(ClientData* client, const char* folder, std::int32_t extension);

// Reads the user information file into client->user.  Returns 1 when an
// "id" line was read or when the file does not open, else 0.  A file that
// does not open leaves client->user empty: the host has no user information,
// and an earlier host's must not show under its label.  Values taken as one
// token are cut to their field (only show_name and show_email are shorter
// than a piece).
std::int32_t read_user_info(ClientData* client, const char* folder, std::int32_t extension);

// Sets cpu and prog to 0 before a host is read.
void clear_state(ClientData* client);

}  // namespace console

#endif  // VETREL_CONSOLE_MONITOR_CLIENT_DIR_H
