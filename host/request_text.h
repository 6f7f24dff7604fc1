// How the host stand-in turns what a user types into protocol texts.
//
// A request is written as its lines, without caring for line ends: every
// line end of the input (LF or CR LF) is sent as CR LF, and the request is
// closed by an empty line, as a host sends it.  On standard input requests
// follow one another separated by one or more empty lines.
//
// A SAORI request is built from its arguments: "EXECUTE SAORI/1.0", one
// "ArgumentN: value" line per argument, then Sender and Charset and the
// empty line.
#ifndef VETREL_HOST_REQUEST_TEXT_H
#define VETREL_HOST_REQUEST_TEXT_H

#include <string>
#include <vector>

namespace host {

// The request as it is sent: its lines ended by CR LF, then an empty line.
// Empty lines at its start and end are dropped; an empty text gives the
// empty request.
std::string frame_request(const std::string& lines);
// Cuts a whole input into requests at its empty lines (a line holding only
// CR counts as empty) and frames each one.
std::vector<std::string> split_requests(const std::string& input);
// "EXECUTE SAORI/1.0" with Argument0.. set to the arguments in order.
std::string saori_execute_request(const std::vector<std::string>& arguments);

}  // namespace host

#endif  // VETREL_HOST_REQUEST_TEXT_H
