// The status codes shared by the SHIORI and SAORI answer encoders, and the
// text each is written with.  An answer record carries one of these codes
// (s20_data's command_code, Saori_data::status_code); a plug-in's executor
// returns one.
#ifndef VETREL_KIT_STATUS_TEXT_H
#define VETREL_KIT_STATUS_TEXT_H

#include <cstdint>

namespace kit {

constexpr std::int32_t kStatusOk = 200;
constexpr std::int32_t kStatusNoContent = 204;
constexpr std::int32_t kStatusCommunicate = 310;
constexpr std::int32_t kStatusBadRequest = 400;
constexpr std::int32_t kStatusInternalServerError = 500;

// The text that follows the version in a status line, CR LF included
// (" 200 OK\r\n" and so on), or null for a code without text.
const char* status_text(long code);

}  // namespace kit

#endif  // VETREL_KIT_STATUS_TEXT_H
