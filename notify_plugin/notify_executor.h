// The EXECUTE modes of the notify plug-in and its load and unload hooks.
//
// The plug-in keeps no state: no global object, no configuration, no files.
// Every EXECUTE stands alone and sends at most one text with send_notify.
//
// Modes (Argument0, compared exactly):
//   "basic", "advanced"  send Argument2 to port Argument1 (decimal value) of
//                        the local machine; 200 when it went out, else 500
//   "test"               send the fixed test message to port 9801 of the
//                        local machine; 200 or 500 as above
//   empty                500, nothing sent
//   any other word       400, nothing sent
// No Result and no Value is set.  Every call prints "ret: <status>:
// exec_ret: 0" to standard output.
#ifndef VETREL_NOTIFY_PLUGIN_NOTIFY_EXECUTOR_H
#define VETREL_NOTIFY_PLUGIN_NOTIFY_EXECUTOR_H

#include <string>

#include "kit/saori_data.h"
#include "notify_plugin/sstp_sender.h"

namespace notify {

// The fixed test message: 73 bytes to 127.0.0.1:9801.
NotifyMessage test_message();

// Load hook: takes the plug-in's folder and does nothing with it; returns 1.
int notify_load(std::string text);
// Unload hook: nothing to release.
void notify_unload();
// Runs one EXECUTE request and returns its status (200, 400 or 500).
// data must not be null.
int notify_execute(kit::Saori_data* data);

}  // namespace notify

#endif  // VETREL_NOTIFY_PLUGIN_NOTIFY_EXECUTOR_H
