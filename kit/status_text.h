// The status codes shared by the SHIORI and SAORI answer encoders.
#ifndef VETREL_KIT_STATUS_TEXT_H
#define VETREL_KIT_STATUS_TEXT_H

namespace kit {

// The text that follows the version in a status line, CR LF included
// (" 200 OK\r\n" and so on), or null for a code without text.
const char* status_text(long code);

}  // namespace kit

#endif  // VETREL_KIT_STATUS_TEXT_H
