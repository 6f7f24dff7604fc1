// saoricall(alias, count, array): a SAORI/1.0 request built from a string
// array, its answer written back into the array.
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "kit/number.h"
#include "kit/request_headers.h"
#include "kit/tokenizer.h"
#include "script/commands.h"
#include "script/machine.h"
#include "script/trace.h"
#include "shiori/data/logcode.h"

namespace script {

namespace {

// "#== Error ==#\n 引数は配列のポインタでなければならない。\n\n" (the argument must be an array
// pointer)
const char kNotAnArray[] =
    "#== Error ==#\n "
    "\x88\xf8\x90\x94\x82\xcd\x94\x7a\x97\xf1\x82\xcc\x83\x7c\x83\x43\x83\x93\x83\x5e\x82\xc5\x82"
    "\xc8\x82\xaf\x82\xea\x82\xce\x82\xc8\x82\xe7\x82\xc8\x82\xa2\x81\x42\n\n";
// "#== Error ==#\n 呼び出そうとしたSAORIは定義されていない。\n\n" (the SAORI called is not defined)
const char kNotDefined[] =
    "#== Error ==#\n "
    "\x8c\xc4\x82\xd1\x8f\x6f\x82\xbb\x82\xa4\x82\xc6\x82\xb5\x82\xbd"
    "SAORI\x82\xcd\x92\xe8\x8b\x60\x82\xb3\x82\xea\x82\xc4\x82\xa2\x82\xc8\x82\xa2\x81\x42\n\n";
// "#== Error ==#\n SAORIの返り値が不正である。\n\n" (the SAORI's answer is not valid)
const char kBadAnswer[] =
    "#== Error ==#\n "
    "SAORI\x82\xcc\x95\xd4\x82\xe8\x92\x6c\x82\xaa\x95\x73\x90\xb3\x82\xc5\x82\xa0\x82\xe9\x81\x42"
    "\n\n";

const char kNotFoundText[] = "\"SAORI DLL Not Found.\"";
const char kFailureText[] = "\"SAORI DLL failure.\"";

// The elements of a call, as they were taken from the array: count of them,
// the empty ones left out of values.
struct SentArguments {
    std::int32_t count = 0;
    std::vector<std::pair<std::int32_t, std::string>> values;  // ascending numbers

    // The request: one Argument header per element, without the CR and LF
    // bytes of the element.
    template <typename Out>
    void write_request(Out& out) const {
        out.append("EXECUTE SAORI/1.0\r\n");
        std::string line;
        auto value = values.begin();
        for (std::int32_t i = 0; i < count; ++i) {
            line = "Argument";
            line += std::to_string(i);
            line += ": ";
            if (value != values.end() && value->first == i) {
                kit::append_header_value(line, value->second);
                ++value;
            }
            line += "\r\n";
            out.append(line);
        }
        out.append("Sender: vetrel\r\nCharset: Shift_JIS\r\n\r\n");
    }
};

// The status of the call and the array it fills.
class SaoriArray {
  public:
    SaoriArray(Machine& m, std::int32_t array, std::int32_t count)
        : m_(m), array_(array), count_(std::min(count, Symbol::kMaxStrdimIndex + 1)) {}

    std::string get(std::int32_t i) const { return m_.symbols.get_symbol_strdim(array_, i); }
    void set(std::int32_t i, const std::string& text) {
        m_.symbols.set_symbol_strdim(array_, i, text);
    }
    // Takes the elements sent out of the array, each emptied once it is
    // taken.
    SentArguments take_arguments() {
        SentArguments sent;
        sent.count = count_;
        for (std::int32_t i = 0; i < count_; ++i) {
            std::string element = get(i);
            m_.log.write(element + "\n", 10);
            set(i, "");
            if (!element.empty()) sent.values.emplace_back(i, std::move(element));
        }
        return sent;
    }
    // Result into element 0, Value0 into element 1 and so on, reading the
    // values in order from behind the Result; the first number missing ends
    // the reading.
    void take_values(kit::TextSource& answer) {
        std::size_t at = answer.view().find("Result:");
        if (at == std::string_view::npos) {
            std::printf("No Result!\n");
            return;
        }
        std::printf("pos:%d\n", static_cast<int>(at));
        answer.skip(at + 7);
        take_line(answer, 0);
        for (std::int32_t n = 0; n < Symbol::kMaxStrdimIndex; ++n) {
            const std::string header = "Value" + std::to_string(n) + ":";
            at = answer.view().find(header);
            if (at == std::string_view::npos) return;
            answer.skip(at + header.size());
            take_line(answer, n + 1);
        }
    }

  private:
    void take_line(kit::TextSource& answer, std::int32_t element) {
        std::string value;
        kit::get_token(value, answer, kit::TOKEN_SAORI_LINE);
        print(value + "\n");
        set(element, value);
    }

    Machine& m_;
    std::int32_t array_;
    std::int32_t count_;
};

// A request already composed, for trace_request.
struct ComposedRequest {
    const std::string& text;

    template <typename Out>
    void write_request(Out& out) const {
        out.append(text);
    }
};

// The traces of a request, the same whether it was composed to be sent
// (ComposedRequest) or is written from its arguments as it is traced
// (SentArguments, when there is no plug-in to send it to).
template <typename Request>
void trace_request(shiori::logcode& log, const Request& request) {
    std::string buffer;
    {
        PieceWriter out(buffer);
        out.append("buffer:");
        request.write_request(out);
        out.append("\n");
    }
    if (log.passes(10)) {
        std::string message = " send data:\n";
        request.write_request(message);
        log.write(message, 10);
    }
    PieceWriter out(buffer);
    out.append(" send data:\n");
    request.write_request(out);
}

}  // namespace

int vetrel_sccom_saoricall(Machine& m, std::int32_t& sp) {
    report(m.log, " -- vetrel_sccom_saoricall --\n", 10);
    const std::int32_t array = m.stack_top_value(sp);
    --sp;
    const std::int32_t index = m.stack_int(sp);
    --sp;
    const std::int32_t count = m.stack_int(sp);
    --sp;
    const std::string alias = m.vetrel_script_getstackstring(sp);
    report(m.log,
           "dllname: " + alias + "\nsaori_argv: " + std::to_string(count) + "\nsaori_argc: " +
               std::to_string(array) + "\nsaori_argcp: " + std::to_string(index) + "\n",
           10);
    SaoriArray elements(m, array, count);
    m.log.write("tes: " + elements.get(0) + "\n", 10);
    if (index != -1) {
        report(m.log, kNotAnArray, 0);
        m.stack_set(sp, -2, TAG_NUMBER);
        return 0;
    }
    SentArguments sent = elements.take_arguments();
    std::string text;
    if (m.saori.has_alias(alias)) {
        sent.write_request(text);
        sent = SentArguments();
        trace_request(m.log, ComposedRequest{text});
    } else {
        // Nothing will be sent, and a count from the script may ask for
        // 65,536 arguments at every run: the request is only traced, as it
        // is composed.
        trace_request(m.log, sent);
    }
    std::int32_t status = 0;
    if (m.saori.call_saori(alias, text) != 1) {
        report(m.log, kNotDefined, 0);
        status = -1;
        elements.set(0, kNotFoundText);
        elements.set(1, kNotFoundText);
    } else {
        report(m.log, " return data:\n" + text, 10);
        kit::TextSource answer(text);
        std::string word;
        kit::get_token(word, answer, kit::TOKEN_SAORI_WORD);
        if (word != "SAORI/1.0") {
            report(m.log, kBadAnswer, 0);
            elements.set(0, kFailureText);
            elements.set(1, kFailureText);
        } else {
            kit::get_token(word, answer, kit::TOKEN_SAORI_WORD);
            status = kit::to_long(word);
            elements.take_values(answer);
        }
    }
    m.stack_set(sp, status, TAG_NUMBER);
    return 1;
}

}  // namespace script
