/*
 * Maps each of the five status codes to the status-line text that follows the version, and gives
 * null for any other code, which makes the encoders return 0.
 */
#include "kit/status_text.h"

namespace kit {

const char* status_text(long code) {
    switch (code) {
        case kStatusOk:
            return " 200 OK\r\n";
        case kStatusNoContent:
            return " 204 No Content\r\n";
        case kStatusCommunicate:
            return " 310 Communicate\r\n";
        case kStatusBadRequest:
            return " 400 Bad Request\r\n";
        case kStatusInternalServerError:
            return " 500 Internal Server Error\r\n";
        default:
            return nullptr;
    }
}

}  // namespace kit
