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
#define CONSOLE_FILE_EXTENSIONS(X) \
    X(EXTENSION_TXT, ".txt")       \
    X(EXTENSION_SAH, ".sah")

enum FileExtension { CONSOLE_FILE_EXTENSIONS(CONSOLE_ROW_NAME) EXTENSION_COUNT };

inline constexpr char file_extensions[EXTENSION_COUNT][EXTENSION_SLOT] = {
    CONSOLE_FILE_EXTENSIONS(CONSOLE_ROW_TEXT)};

// Keys of the state file in table order; the first twenty are doubles kept
// in ClientData::state, bg_pot fills ClientData::pot.
#define CONSOLE_STATE_KEYS(X)               \
    X(STATE_NCFFT, "ncfft")                 \
    X(STATE_CR, "cr")                       \
    X(STATE_FL, "fl")                       \
    X(STATE_CPU, "cpu")                     \
    X(STATE_PROG, "prog")                   \
    X(STATE_BS_POWER, "bs_power")           \
    X(STATE_BS_SCORE, "bs_score")           \
    X(STATE_BS_BIN, "bs_bin")               \
    X(STATE_BS_FFT_IND, "bs_fft_ind")       \
    X(STATE_BS_CHIRP_RATE, "bs_chirp_rate") \
    X(STATE_BS_FFT_LEN, "bs_fft_len")       \
    X(STATE_BG_SCORE, "bg_score")           \
    X(STATE_BG_SIGMA, "bg_sigma")           \
    X(STATE_BG_POWER, "bg_power")           \
    X(STATE_BG_TRUE_MEAN, "bg_true_mean")   \
    X(STATE_BG_CHISQ, "bg_chisq")           \
    X(STATE_BG_BIN, "bg_bin")               \
    X(STATE_BG_FFT_IND, "bg_fft_ind")       \
    X(STATE_BG_CHIRP_RATE, "bg_chirp_rate") \
    X(STATE_BG_FFT_LEN, "bg_fft_len")       \
    X(STATE_BG_POT, "bg_pot")

enum StateKey { CONSOLE_STATE_KEYS(CONSOLE_ROW_NAME) STATE_KEY_COUNT };
const int STATE_VALUE_COUNT = STATE_BG_POT;
const int POT_SLOTS = 64;

inline constexpr char state_keys[STATE_KEY_COUNT + 1][KEY_SLOT] = {
    CONSOLE_STATE_KEYS(CONSOLE_ROW_TEXT) ""};

// Keys of the user information file in table order.
#define CONSOLE_USER_INFO_KEYS(X)                \
    X(USER_ID, "id")                             \
    X(USER_KEY, "key")                           \
    X(USER_EMAIL_ADDR, "email_addr")             \
    X(USER_NAME, "name")                         \
    X(USER_URL, "url")                           \
    X(USER_COUNTRY, "country")                   \
    X(USER_POSTAL_CODE, "postal_code")           \
    X(USER_SHOW_NAME, "show_name")               \
    X(USER_SHOW_EMAIL, "show_email")             \
    X(USER_VENUE, "venue")                       \
    X(USER_REGISTER_TIME, "register_time")       \
    X(USER_LAST_WU_TIME, "last_wu_time")         \
    X(USER_LAST_RESULT_TIME, "last_result_time") \
    X(USER_NWUS, "nwus")                         \
    X(USER_NRESULTS, "nresults")                 \
    X(USER_TOTAL_CPU, "total_cpu")               \
    X(USER_PARAMS_INDEX, "params_index")

enum UserInfoKey { CONSOLE_USER_INFO_KEYS(CONSOLE_ROW_NAME) USER_KEY_COUNT };

inline constexpr char user_info_keys[USER_KEY_COUNT + 1][KEY_SLOT] = {
    CONSOLE_USER_INFO_KEYS(CONSOLE_ROW_TEXT) ""};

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
