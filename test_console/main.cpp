// The test console: runs one fixed SAORI request through the monitor's code
// in its own process and lets the request road print the request, the
// monitor's traces and the answer to standard output.
#include <string>

#include "kit/plugin_frame.h"
#include "monitor_plugin/galvory.h"
#include "test_console/test_execute.h"

namespace test_console {
namespace {

// No load hook runs here: the client folder stays empty until the request
// sets it.
monitor::Galvory galvory;

// Points the monitor at the client folder and reads it.
const char kFixedRequest[] =
    "EXECUTE SAORI/1.0\r\n"
    "SecurityLevel : Local\r\n"
    "Argument0: set_path\r\n"
    "Argument1: C:\\Program Files\\setiathome\r\n"
    "Charset: Shift_JIS\r\n"
    "Sender: vetrel\r\n"
    "\r\n";

int test_main() {
    std::string text = kFixedRequest;
    kit::process_request(text);
    return 0;
}

}  // namespace
}  // namespace test_console

namespace kit {

extern const bool output_trace = true;

int plugin_execute(Saori_data* data) {
    return test_console::test_execute(test_console::galvory, data);
}

}  // namespace kit

int main() { return test_console::test_main(); }
