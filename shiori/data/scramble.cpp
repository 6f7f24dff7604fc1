/*
 * Turns a line into the marker plus base64 of its bytes, each exclusive-ored with scramble_byte,
 * and turns such a line back. scramble_line combines and then encodes. unscramble_line checks the
 * marker, decodes the rest and combines again, which restores the bytes because the same exclusive
 * or applied twice cancels out. The base64 helpers keep no state and work on their own.
 */
#include "shiori/data/scramble.h"

#include <cstdint>

#ifndef VETREL_SCRAMBLE_BYTE
#error "VETREL_SCRAMBLE_BYTE must be set by the build"
#endif
// Stops the build when the setting would not fit the unsigned char it initialises.
static_assert(VETREL_SCRAMBLE_BYTE >= 0 && VETREL_SCRAMBLE_BYTE <= 255,
              "VETREL_SCRAMBLE_BYTE must be one byte");

namespace shiori {

const unsigned char scramble_byte = VETREL_SCRAMBLE_BYTE;

namespace {

const char kMarker[] = "!REDE0000";
const std::size_t kMarkerLength = sizeof kMarker - 1;
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string combine(std::string bytes) {
    for (char& c : bytes) c = static_cast<char>(static_cast<unsigned char>(c) ^ scramble_byte);
    return bytes;
}

// Gives a character's index in kAlphabet; any other character, '=' included, reads as 0.
std::uint32_t sextet(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return 0;
}

}  // namespace

std::string scramble_line(const std::string& text) {
    return kMarker + base64_encode(combine(text));
}

bool is_scrambled_line(std::string_view line) {
    // A line shorter than the marker yields a shorter substring, which compares unequal.
    return line.substr(0, kMarkerLength) == std::string_view(kMarker, kMarkerLength);
}

std::string unscramble_line(std::string line) {
    if (!is_scrambled_line(line)) return line;
    // The marker is cut off before decoding, and the result always gets a "\n" appended, whatever
    // the decoded bytes end with.
    return combine(base64_decode(line.substr(kMarkerLength))) + "\n";
}

std::string base64_encode(const std::string& bytes) {
    std::string out;
    // Four characters for each started group of three bytes: 4 bytes reserve 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        std::uint32_t group = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]))
                              << 16;
        if (left > 1)
            group |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        if (left > 2) group |= static_cast<unsigned char>(bytes[i + 2]);
        out.push_back(kAlphabet[(group >> 18) & 63]);
        out.push_back(kAlphabet[(group >> 12) & 63]);
        // One leftover byte gives two '=' and two leftover bytes give one: "A" encodes as "QQ==".
        out.push_back(left > 1 ? kAlphabet[(group >> 6) & 63] : '=');
        out.push_back(left > 2 ? kAlphabet[group & 63] : '=');
    }
    return out;
}

std::string base64_decode(const std::string& text) {
    std::string out;
    const std::size_t groups = text.size() / 4;
    out.reserve(groups * 3);
    std::size_t padding = 0;
    for (std::size_t g = 0; g < groups; ++g) {
        std::uint32_t value = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const unsigned char c = static_cast<unsigned char>(text[g * 4 + k]);
            if (c == '=') ++padding;
            // '=' still shifts in six zero bits, so every group decodes to three bytes before the
            // trim below.
            value = (value << 6) | sextet(c);
        }
        out.push_back(static_cast<char>(value >> 16));
        out.push_back(static_cast<char>((value >> 8) & 0xFF));
        out.push_back(static_cast<char>(value & 0xFF));
    }
    // "QQ==" gives value 0x410000 and bytes 0x41, 0, 0; its two padding characters trim the result
    // to "A". When there is more padding than bytes, the result is an empty string.
    out.resize(padding < out.size() ? out.size() - padding : 0);
    return out;
}

}  // namespace shiori
