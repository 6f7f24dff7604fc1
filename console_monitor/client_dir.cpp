/*
 * Fills one ClientData record from one client folder and reports which of the client's files are
 * present. read_client_dir picks the file extension first by probing for "version.sah", because
 * every later presence check and file read builds its names with it. It then clears cpu and prog,
 * checks for the work_unit, wtemp, result and outfile files, and parses the state and user
 * information files into the same record. Each record field is written only when its file or key
 * is found. The record is reused from host to host.
 */
#include "console_monitor/client_dir.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console_monitor/key_table.h"
#include "console_monitor/line_functions.h"
#include "platform/platform.h"

namespace console {
namespace {

// Keys and one-token values longer than this are beyond any table.
const std::size_t KEY_TOKEN_SIZE = 32;
// "user_info" with a four-byte extension: the longest client file name.
const std::size_t LONGEST_FILE_NAME = 9 + 4;

// Checked at compile time so that the index find_key returns can be used directly as the StateKey
// or UserInfoKey value in read_state and read_user_value.
static_assert(keys_are_whole(state_keys, STATE_KEY_COUNT),
              "every state key must be found at its own slot");
static_assert(keys_are_whole(user_info_keys, USER_KEY_COUNT),
              "every user information key must be found at its own slot");

// Any value other than EXTENSION_SAH maps to ".txt", so an unexpected extension never indexes past
// file_extensions.
const char* extension_text(std::int32_t extension) {
    return file_extensions[extension == EXTENSION_SAH ? EXTENSION_SAH : EXTENSION_TXT];
}

bool client_file_exists(const char* folder, const char* base, std::int32_t extension) {
    char name[FILE_NAME_SIZE];
    // A name that cannot be joined counts as a missing file, so an overlong folder looks empty
    // instead of failing.
    if (join_file_name(name, folder, base, extension_text(extension)) == 0) return false;
    return platform::path_exists(name);
}

std::FILE* open_client_file(const char* folder, const char* base, std::int32_t extension) {
    char name[FILE_NAME_SIZE];
    // A join failure returns nullptr, just like a file that does not open; the caller closes any
    // file it gets back.
    if (join_file_name(name, folder, base, extension_text(extension)) == 0) return nullptr;
    return platform::open_read(name);
}

// Cuts the key off a piece and drops the byte after it; -1 when the piece
// holds no key of the table.
int take_key(char* line, const char (*table)[KEY_SLOT]) {
    char key[KEY_TOKEN_SIZE];
    // A key that fills the 32-byte buffer cannot match any table entry, so the whole piece is
    // skipped.
    if (next_token(line, key, sizeof key) >= sizeof key) return -1;
    int index = find_key(table, key);
    // Only a matched key drops the byte after it: "cpu=12" leaves "12" for strtod.
    if (index >= 0) drop_first_char(line);
    return index;
}

// "bg_pot": a slot index, one byte between, and the slot's value.
void read_pot(ClientData* client, const char* line) {
    const char* after = line;
    std::int32_t slot = decimal_value(line, &after);
    // For "bg_pot" with "3,0.5", decimal_value gives 3 and stops at ','; that byte is skipped,
    // strtod reads 0.5, and pot[3] becomes 0.5. Slots outside 0..63 are ignored.
    if (*after != '\0') ++after;
    double value = std::strtod(after, nullptr);
    if (slot >= 0 && slot < POT_SLOTS) client->pot[slot] = value;
}

// Zeroing the whole struct leaves every text field an empty string and every number 0.
void clear_user(UserInfo* user) { std::memset(user, 0, sizeof *user); }

// Stores the value of one user information key; true for the "id" key.
bool read_user_value(UserInfo* user, int index, char* line) {
    // Fields read with next_token keep a single token, cut to the field's size. The name and the
    // three time fields keep the rest of the line, blanks included.
    switch (index) {
        case USER_ID:
            next_token(line, user->id, sizeof user->id);
            return true;
        case USER_KEY:
            next_token(line, user->key, sizeof user->key);
            break;
        case USER_EMAIL_ADDR:
            next_token(line, user->email_addr, sizeof user->email_addr);
            break;
        case USER_NAME:
            rest_of_line(user->name, sizeof user->name, line);
            break;
        case USER_URL:
            next_token(line, user->url, sizeof user->url);
            break;
        case USER_COUNTRY:
            next_token(line, user->country, sizeof user->country);
            break;
        case USER_POSTAL_CODE:
            next_token(line, user->postal_code, sizeof user->postal_code);
            break;
        case USER_SHOW_NAME:
            next_token(line, user->show_name, sizeof user->show_name);
            break;
        case USER_SHOW_EMAIL:
            next_token(line, user->show_email, sizeof user->show_email);
            break;
        case USER_VENUE:
            next_token(line, user->venue, sizeof user->venue);
            break;
        case USER_REGISTER_TIME:
            rest_of_line(user->register_time, sizeof user->register_time, line);
            break;
        case USER_LAST_WU_TIME:
            rest_of_line(user->last_wu_time, sizeof user->last_wu_time, line);
            break;
        case USER_LAST_RESULT_TIME:
            rest_of_line(user->last_result_time, sizeof user->last_result_time, line);
            break;
        case USER_NWUS:
            user->nwus = decimal_value(line, nullptr);
            break;
        case USER_NRESULTS:
            user->nresults = decimal_value(line, nullptr);
            break;
        case USER_TOTAL_CPU:
            user->total_cpu = std::strtod(line, nullptr);
            break;
        case USER_PARAMS_INDEX:
            user->params_index = decimal_value(line, nullptr);
            break;
        default:
            break;
    }
    // Every key except "id" returns false, so only an "id" line sets user_code.
    return false;
}

}  // namespace

int join_file_name(char* out, const char* folder, const char* base, const char* extension) {
    out[0] = '\0';
    // The length is checked against the longest possible file name before joining. A 243-byte
    // folder plus 13 gives 256, which is over 255, so it is refused for every base name alike.
    if (std::strlen(folder) + LONGEST_FILE_NAME > FILE_NAME_SIZE - 1) return 0;
    int length = std::snprintf(out, FILE_NAME_SIZE, "%s%s%s", folder, base, extension);
    // A length below FILE_NAME_SIZE means the whole name and its terminator fit.
    return length >= 0 && static_cast<std::size_t>(length) < FILE_NAME_SIZE ? 1 : 0;
}

void read_client_dir(const char* folder, ClientData* client) {
    client->extension =
        client_file_exists(folder, "version", EXTENSION_SAH) ? EXTENSION_SAH : EXTENSION_TXT;
    // Only cpu and prog are reset. Every other state value and pot slot keeps what an earlier host
    // gave unless this host's file sets it again.
    clear_state(client);
    client->work_unit = check_work_unit(folder, client->extension);
    client->result = check_result(folder, client->extension);
    client->outfile = check_outfile(folder, client->extension);
    client->state_code = read_state(client, folder, client->extension);
    client->user_code = read_user_info(client, folder, client->extension);
}

std::int32_t check_work_unit(const char* folder, std::int32_t extension) {
    // work_unit takes precedence over wtemp when both are present.
    if (client_file_exists(folder, "work_unit", extension)) return 2;
    if (client_file_exists(folder, "wtemp", extension)) return 1;
    return 0;
}

std::int32_t check_result(const char* folder, std::int32_t extension) {
    return client_file_exists(folder, "result", extension) ? 1 : 0;
}

std::int32_t check_outfile(const char* folder, std::int32_t extension) {
    return client_file_exists(folder, "outfile", extension) ? 1 : 0;
}

std::int32_t read_state(ClientData* client, const char* folder, std::int32_t extension) {
    std::FILE* file = open_client_file(folder, "state", extension);
    // Without a state file, cpu and prog stay at the 0 that clear_state set.
    if (file == nullptr) return 1;
    std::int32_t code = 0;
    char line[PIECE_SIZE];
    while (platform::read_text_piece(line, sizeof line, file) > 0) {
        int index = take_key(line, state_keys);
        // bg_pot is handled first because its index, STATE_VALUE_COUNT, is one past the end of
        // state.
        if (index == STATE_BG_POT) {
            read_pot(client, line);
        } else if (index >= 0) {
            client->state[index] = std::strtod(line, nullptr);
            // A "prog" line sets code 2 even when its value is 0. Later lines keep code at 2.
            if (index == STATE_PROG) code = 2;
        }
    }
    std::fclose(file);
    return code;
}

std::int32_t read_user_info(ClientData* client, const char* folder, std::int32_t extension) {
    std::FILE* file = open_client_file(folder, "user_info", extension);
    if (file == nullptr) {
        clear_user(&client->user);
        return 1;
    }
    std::int32_t code = 0;
    char line[PIECE_SIZE];
    while (platform::read_text_piece(line, sizeof line, file) > 0) {
        int index = take_key(line, user_info_keys);
        // Once an "id" line has been read, code stays 1, and the remaining keys are still stored.
        if (index >= 0 && read_user_value(&client->user, index, line)) code = 1;
    }
    std::fclose(file);
    return code;
}

void clear_state(ClientData* client) {
    client->state[STATE_CPU] = 0.0;
    client->state[STATE_PROG] = 0.0;
}

}  // namespace console
