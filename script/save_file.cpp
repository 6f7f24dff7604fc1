/*
 * Writes symbols out as save-file text lines and reads such lines back into the symbol table.
 * save_line picks the line form from the symbol's type and quotes every text through quoted.
 * load_line unscrambles the line and skips comment and empty lines. It then reads the kind, the
 * name and the values with the tokenizer, taking one separator character between fields.
 */
#include "script/save_file.h"

#include "kit/number.h"
#include "kit/tokenizer.h"
#include "shiori/data/scramble.h"

namespace script {

namespace {

std::string quoted(const std::string& text) { return "\"" + kit::escape_text(text) + "\""; }

}  // namespace

// The type alone selects the form; a type with no form gives an empty line, so the caller writes
// nothing for that symbol.
std::string save_line(const Symbol& symbols, std::int32_t n) {
    const std::string name = symbols.get_symbol_name(n);
    switch (symbols.get_symbol_type(n)) {
        case TYPE_INT:
            return "INT : " + name + " : " + std::to_string(symbols.get_symbol_val(n)) + "\n";
        case TYPE_CHAR:
            return "CHAR : " + name + " : " + quoted(symbols.get_symbol_str(n)) + "\n";
        case TYPE_CHARDIM: {
            std::int32_t count = 0;
            // count starts at 0 because an invalid n leaves it untouched; such a symbol saves as
            // "CHARDIM : name : 0".
            symbols.get_symbol_strdim_size(n, count);
            std::string line = "CHARDIM : " + name + " : " + std::to_string(count);
            for (std::int32_t i = 0; i < count; ++i) {
                line += " : " + quoted(symbols.get_symbol_strdim(n, i));
            }
            return line + "\n";
        }
        default:
            return "";
    }
}

void load_line(Symbol& symbols, const std::string& line) {
    const std::string plain = shiori::unscramble_line(line);
    // A first byte of line feed or NUL marks a line with nothing on it, which is skipped like a
    // comment.
    if (plain.empty() || plain[0] == '#' || plain[0] == '\n' || plain[0] == '\0') return;
    kit::TextSource rest(plain);
    std::string kind;
    std::string name;
    std::string separator;
    kit::get_token(kind, rest, kit::TOKEN_NAME);
    // The character taken into separator is never compared with ':'; the field order alone decides
    // what each token means.
    kit::take_char(separator, rest);
    kit::get_token(name, rest, kit::TOKEN_NAME);
    kit::take_char(separator, rest);
    std::string value;
    if (kind == "INT") {
        // add_symbol returns the existing number for a known name, so TYPE_INT applies only when
        // the name is new.
        std::int32_t n = symbols.add_symbol(name, TYPE_INT);
        kit::get_token(value, rest, kit::TOKEN_VALUE);
        symbols.set_symbol_val(n, kit::to_long(value));
    } else if (kind == "CHAR") {
        std::int32_t n = symbols.add_symbol(name, TYPE_CHAR);
        kit::get_token(value, rest, kit::TOKEN_VALUE);
        symbols.set_symbol_str(n, value);
    } else if (kind == "CHARDIM") {
        std::int32_t n = symbols.add_symbol(name, TYPE_CHARDIM);
        kit::get_token(value, rest, kit::TOKEN_NAME);
        const std::int32_t count = kit::to_long(value);
        // Once the line is used up every further element would read empty
        // and stay as it is: stop there, whatever count the line claims.
        for (std::int32_t i = 0; i < count && !rest.empty(); ++i) {
            kit::take_char(separator, rest);
            kit::get_token(value, rest, kit::TOKEN_NAME);
            // An empty element leaves the slot as it was; for example "CHARDIM : a : 3 : \"x\""
            // sets element 0 and then stops because the line is used up.
            if (!value.empty()) symbols.set_symbol_strdim(n, i, value);
        }
    }
}

}  // namespace script
