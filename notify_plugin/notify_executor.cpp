/*
 * Answers EXECUTE requests by mode: basic and advanced send Argument2 to the local port in
 * Argument1, and test sends a fixed Shift_JIS NOTIFY to port 9801. Each send's result is mapped to
 * a status.
 */
#include "notify_plugin/notify_executor.h"

#include <cstdio>

#include "kit/number.h"
#include "kit/status_text.h"

namespace notify {

namespace {

const char kTestText[] =
    "NOTIFY SSTP/1.0\r\n"
    "Sender: \x8e\xc0\x8c\xb1\r\n"  // Sender: 実験
    "Event: OnFirstBoot\r\n"
    "Charset: Shift_JIS\r\n"
    "\r\n";
constexpr std::int32_t kTestPort = 9801;

// Only a 1 from send_notify counts as success; anything else is 500.
int status_of(int sent) { return sent == 1 ? kit::kStatusOk : kit::kStatusInternalServerError; }

}  // namespace

NotifyMessage test_message() {
    NotifyMessage message;
    message.port = kTestPort;
    // sizeof counts the terminating NUL, so subtracting 1 sends the 73 text bytes without it.
    message.text.assign(kTestText, sizeof kTestText - 1);
    return message;
}

int notify_load(std::string text) {
    (void)text;
    return 1;
}

void notify_unload() {}

int notify_execute(kit::Saori_data* data) {
    const std::string mode = data->get_argument(0);
    int status;
    // An empty mode gives 500, not the 400 of an unknown word.
    if (mode.empty()) {
        status = kit::kStatusInternalServerError;
    } else if (mode == "basic" || mode == "advanced") {
        // The request names only a port and a text: the listener is always
        // the local machine (the empty host).
        NotifyMessage message;
        message.port = kit::to_long(data->get_argument(1));
        message.text = data->get_argument(2);
        status = status_of(send_notify(message));
    } else if (mode == "test") {
        status = status_of(send_notify(test_message()));
    } else {
        status = kit::kStatusBadRequest;
    }
    // Printed for every mode, refused ones included.
    std::printf("ret: %d: exec_ret: %d\n", status, 0);
    return status;
}

}  // namespace notify
