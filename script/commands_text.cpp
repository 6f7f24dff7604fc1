// The commands on numbers, strings, the clock and the random generator.
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

#include "kit/number.h"
#include "platform/platform.h"
#include "script/commands.h"
#include "script/machine.h"
#include "shiori/data/logcode.h"

namespace script {

namespace {

// A binary integer operator: its result replaces the lower operand.
template <typename Operator>
int integer_operator(Machine& m, std::int32_t& sp, Operator op) {
    std::int32_t a = 0;
    std::int32_t b = 0;
    // The result is written at the slot sp points to once pop_two returns, tagged TAG_NUMBER so
    // later reads take it as an immediate integer.
    m.pop_two(sp, a, b);
    m.stack_set(sp, op(a, b), TAG_NUMBER);
    return 1;
}

// Overwrites the slot at sp in place without moving sp; every caller that uses it returns its 1.
int put_number(Machine& m, std::int32_t sp, std::int32_t value) {
    m.stack_set(sp, value, TAG_NUMBER);
    return 1;
}

// The field of the local time that a date word names; false for any other
// word.
bool date_field(const std::string& word, const std::tm& now, std::int32_t& value) {
    struct Field {
        const char* word;
        std::int32_t value;
    };
    // tm_mon counts from 0 and tm_year from 1900, hence the offsets: tm_mon 0 gives "%month" 1.
    // The words must match exactly, so "year" without the percent sign is unknown.
    const Field fields[] = {
        {"%year", now.tm_year + 1900}, {"%month", now.tm_mon + 1}, {"%day", now.tm_mday},
        {"%hour", now.tm_hour},        {"%minute", now.tm_min},    {"%second", now.tm_sec},
        {"%wday", now.tm_wday},
    };
    for (const Field& field : fields) {
        if (word == field.word) {
            value = field.value;
            return true;
        }
    }
    return false;
}

}  // namespace

int vetrel_sccom_add(Machine& m, std::int32_t& sp) {
    return integer_operator(m, sp, [](std::int32_t a, std::int32_t b) {
        // The sum is formed in 64 bits, so 2147483647 + 1 does not overflow before wrap32 receives
        // it.
        return wrap32(static_cast<std::int64_t>(a) + b);
    });
}

int vetrel_sccom_andc(Machine& m, std::int32_t& sp) {
    // Bitwise: 6 andc 3 gives 2, and 6 orc 3 gives 7.
    return integer_operator(m, sp, [](std::int32_t a, std::int32_t b) { return a & b; });
}

int vetrel_sccom_orc(Machine& m, std::int32_t& sp) {
    return integer_operator(m, sp, [](std::int32_t a, std::int32_t b) { return a | b; });
}

int vetrel_sccom_and(Machine& m, std::int32_t& sp) {
    // Any nonzero operand counts as true and the result is 0 or 1: 6 and 3 gives 1 where andc
    // gives 2.
    return integer_operator(
        m, sp, [](std::int32_t a, std::int32_t b) { return std::int32_t{a != 0 && b != 0}; });
}

int vetrel_sccom_or(Machine& m, std::int32_t& sp) {
    return integer_operator(
        m, sp, [](std::int32_t a, std::int32_t b) { return std::int32_t{a != 0 || b != 0}; });
}

int vetrel_sccom_strcpy(Machine& m, std::int32_t& sp) {
    m.log.write(" -- vetrel_sccom_strcpy --\n", 10);
    std::string source = m.vetrel_script_getstackstring(sp);
    m.log.write("word: " + source + "\n", 10);
    // The source slot is dropped so that sp reaches the destination slot before the store.
    --sp;
    int stored = m.vetrel_script_setstackstring(sp, source);
    --sp;
    return stored;
}

int vetrel_sccom_strcat(Machine& m, std::int32_t& sp) {
    // Both texts are read in place where they can be (nothing changes the
    // symbol table until the store), and joined once.
    std::string source_storage;
    const std::string_view source = m.stack_string_view(sp, source_storage);
    --sp;
    // Reading an element consumes its index slot, which the store needs
    // again: both start from the destination's top slot.
    const std::int32_t destination = sp;
    std::string joined;
    const std::string_view front = m.stack_string_view(sp, joined);
    // When the front text could not be read in place, stack_string_view filled joined itself;
    // resizing keeps exactly the viewed text before the source is appended.
    if (front.data() == joined.data()) {
        joined.resize(front.size());
    } else {
        joined.reserve(front.size() + source.size());
        joined.assign(front);
    }
    joined.append(source);
    // Reading the front may have consumed an element's index slot, and the store must start from
    // the same top slot again.
    sp = destination;
    int stored = m.vetrel_script_setstackstring(sp, joined);
    --sp;
    return stored;
}

int vetrel_sccom_strcmp(Machine& m, std::int32_t& sp) {
    std::string b = m.vetrel_script_getstackstring(sp);
    --sp;
    std::string a = m.vetrel_script_getstackstring(sp);
    // std::string::compare orders byte by byte, and the sign is reduced to -1, 0 or 1: "ab"
    // against "abc" gives -1.
    int order = a.compare(b);
    // The result overwrites the first operand's slot, leaving sp one below where the command
    // started.
    return put_number(m, sp, order < 0 ? -1 : (order > 0 ? 1 : 0));
}

int vetrel_sccom_atoi(Machine& m, std::int32_t& sp) {
    std::string text = m.vetrel_script_getstackstring(sp);
    return put_number(m, sp, kit::to_long(text));
}

int vetrel_sccom_itoa(Machine& m, std::int32_t& sp) {
    std::int32_t n = m.stack_int(sp);
    // The number's text becomes a new string constant, and the slot now refers to it: -5 becomes
    // the constant "-5". The engine drops constants made during a run when that run ends.
    m.stack_set(sp, m.symbols.add_string_constant(std::to_string(n)), TYPE_CHAR);
    return 1;
}

int vetrel_sccom_date(Machine& m, std::int32_t& sp) {
    std::string word = m.vetrel_script_getstackstring(sp);
    std::tm now{};
    std::int32_t value = 0;
    // If local_time fails, date_field is never called; a failure and an unknown word both put 0 in
    // the slot and return 0.
    bool known =
        platform::local_time(platform::current_time(), &now) && date_field(word, now, value);
    put_number(m, sp, known ? value : 0);
    return known ? 1 : 0;
}

int vetrel_sccom_rand(Machine& m, std::int32_t& sp) {
    // Widening to 64 bits lets n = -2147483648 be negated without overflow.
    std::int64_t n = m.stack_int(sp);
    std::int64_t r = m.random.next();
    // The remainder of the magnitude, with the sign of n; no remainder by 0.
    std::int64_t magnitude = n < 0 ? -n : n;
    std::int64_t value = magnitude == 0 ? 0 : r % magnitude;
    // The remainder is below the magnitude, so it fits in 32 bits: with n = -10 and r = 37, 37 %
    // 10 = 7, which gives -7.
    return put_number(m, sp, static_cast<std::int32_t>(n < 0 ? -value : value));
}

// Takes three strings, with the text on top, then the port, then the ip, and prints each with its
// slot index and then all three together on standard output.
int vetrel_sccom_sstpsend(Machine& m, std::int32_t& sp) {
    std::string text = m.vetrel_script_getstackstring(sp);
    std::printf("%d:string:%s\n", sp, text.c_str());
    --sp;
    std::string port = m.vetrel_script_getstackstring(sp);
    std::printf("%d:port:%s\n", sp, port.c_str());
    --sp;
    std::string ip = m.vetrel_script_getstackstring(sp);
    std::printf("%d:ip:%s\n", sp, ip.c_str());
    // sp ends three slots below where it started; the command returns 1 whatever was read.
    --sp;
    std::printf("ip:%s port:%s string:%s\n", ip.c_str(), port.c_str(), text.c_str());
    return 1;
}

}  // namespace script
