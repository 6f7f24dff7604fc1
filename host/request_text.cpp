/*
 * Turns typed text into CR LF framed requests: lines_of cuts the text into lines, frame_lines ends
 * each with CR LF and adds the closing empty line, and frame_request and split_requests choose
 * which lines go into each request.
 */
#include "host/request_text.h"

namespace host {
namespace {

// The lines of a text, without their line ends (LF, and a CR before it).
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::size_t stop = end;
        // Only a CR right before the LF is dropped, so "a\r\r\n" keeps one CR, while a line of
        // just CR becomes empty.
        if (stop > start && text[stop - 1] == '\r') --stop;
        lines.push_back(text.substr(start, stop - start));
        // A final LF ends the loop without an extra empty line, so "a\n" and "a" both give the one
        // line "a".
        start = end + 1;
    }
    return lines;
}

std::string frame_lines(const std::vector<std::string>& lines) {
    std::string request;
    for (const std::string& line : lines) request += line + "\r\n";
    // An empty list gives the empty string, with no closing empty line.
    return request.empty() ? request : request + "\r\n";
}

}  // namespace

std::string frame_request(const std::string& lines) {
    std::vector<std::string> kept = lines_of(lines);
    std::size_t first = 0;
    while (first < kept.size() && kept[first].empty()) ++first;
    std::size_t last = kept.size();
    while (last > first && kept[last - 1].empty()) --last;
    return frame_lines(std::vector<std::string>(kept.begin() + first, kept.begin() + last));
}

std::vector<std::string> split_requests(const std::string& input) {
    std::vector<std::string> requests;
    std::vector<std::string> current;
    for (const std::string& line : lines_of(input)) {
        if (line.empty()) {
            if (!current.empty()) requests.push_back(frame_lines(current));
            current.clear();
        } else {
            current.push_back(line);
        }
    }
    if (!current.empty()) requests.push_back(frame_lines(current));
    return requests;
}

std::string saori_execute_request(const std::vector<std::string>& arguments) {
    std::string request = "EXECUTE SAORI/1.0\r\n";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        request += "Argument" + std::to_string(i) + ": " + arguments[i] + "\r\n";
    }
    return request + "Sender: shiori-host\r\nCharset: Shift_JIS\r\n\r\n";
}

}  // namespace host
