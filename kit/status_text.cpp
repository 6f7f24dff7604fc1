#include "kit/status_text.h"

namespace kit {

const char* status_text(long code) {
    switch (code) {
        case 200:
            return " 200 OK\r\n";
        case 204:
            return " 204 No Content\r\n";
        case 310:
            return " 310 Communicate\r\n";
        case 400:
            return " 400 Bad Request\r\n";
        case 500:
            return " 500 Internal Server Error\r\n";
        default:
            return nullptr;
    }
}

}  // namespace kit
