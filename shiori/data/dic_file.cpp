#include "shiori/data/dic_file.h"

#include <cstdio>
#include <deque>
#include <string_view>
#include <vector>

#include "kit/byte_scan.h"
#include "kit/each_line.h"
#include "kit/print.h"
#include "kit/tokenizer.h"
#include "platform/platform.h"
#include "shiori/data/scramble.h"

namespace shiori {
namespace {

const char* const kConfigNames[] = {"vetrel.ini", "dezuva.ini"};

// #== ERROR ==# 設定ファイル vetrel.ini が開けません (the configuration file
// vetrel.ini does not open)
const char kNoConfig[] =
    "#== ERROR ==#\n"
    "\x90\xdd\x92\xe8\x83\x74\x83\x40\x83\x43\x83\x8b vetrel.ini "
    "\x82\xaa\x8a\x4a\x82\xaf\x82\xdc\x82\xb9\x82\xf1\n";

// #== ERROR ==# 辞書ファイル <path> が開けません (the dictionary file <path>
// does not open)
const char kNoDictionaryHead[] = "#== ERROR ==#\n\x8e\xab\x8f\x91\x83\x74\x83\x40\x83\x43\x83\x8b ";
const char kNoDictionaryTail[] = " \x82\xaa\x8a\x4a\x82\xaf\x82\xdc\x82\xb9\x82\xf1\n";

bool is_skipped_line(const std::string& line) {
    return line.empty() || line[0] == '#' || line[0] == '\n' || line[0] == '\0';
}

// A dictionary line is tested before it is unscrambled, and a NUL does not
// make it a comment.
bool is_skipped_dict_line(const std::string& line) {
    return line.empty() || line[0] == '#' || line[0] == '\n';
}

// Takes the character after a token from the front of rest; true when it
// was the ':' that ends the names.
bool take_separator(std::string_view& rest) {
    if (rest.empty()) return false;
    const bool colon = rest.front() == ':';
    rest.remove_prefix(kit::char_length(rest));
    return colon;
}

// Reads a token of the class from the front of text into a view, as
// kit::read_token_view does, and takes it off the text.  The tokenizer
// stores the view in two halves: a copy of it whole is one load that waits
// until those stores, and every store before them, have reached the cache.
// Taken field by field, it waits for nothing.
std::string_view take_token(std::string_view& text, std::string& scratch, int token_class) {
    std::string_view token;
    text.remove_prefix(kit::read_token_view(token, scratch, text, token_class));
    const char* const data = token.data();
    const std::size_t size = token.size();
    return std::string_view(data, size);
}

// Reads "names : values" from a line and calls store(names, value) for every
// value: names are TOKEN_NAME tokens up to the ':', values TOKEN_VALUE tokens
// after it; empty ones are skipped.  The names and the value are views valid
// during the call.  Keeps its lists from line to line, so that reading a file
// does not allocate them anew for every line.
class PairReader {
  public:
    template <typename Store>
    void read(std::string_view line, const Store& store) {
        names_.clear();
        std::size_t held_names = 0;
        bool colon = false;
        do {
            const std::string_view name = take_token(line, token_, kit::TOKEN_NAME);
            if (!name.empty()) {
                // A name read into token_ would change with the next token.
                const char* kept = name.data();
                if (kept == token_.data()) {
                    if (held_names == held_.size()) held_.emplace_back();
                    kept = held_[held_names++].assign(name).data();
                }
                // Made from its fields, not copied whole (see take_token).
                names_.emplace_back(kept, name.size());
            }
            colon = take_separator(line);
        } while (!colon && !line.empty());
        while (!line.empty()) {
            const std::string_view value = take_token(line, token_, kit::TOKEN_VALUE);
            if (!value.empty()) store(names_, value);
            take_separator(line);
        }
    }

  private:
    std::vector<std::string_view> names_;
    // The names that are not views of the line; a deque, so that they stay
    // where they are while more are added.
    std::deque<std::string> held_;
    std::string token_;
};

// Adds the words of dictionary lines.
class DictLineReader {
  public:
    void read(dic_data& dictionary, std::string_view line) {
        // The names of a line find their entries once, for all its words.
        targets_.clear();
        WordList* only = nullptr;
        pairs_.read(line, [&](const std::vector<std::string_view>& names, std::string_view word) {
            if (targets_.empty()) {
                for (std::string_view name : names)
                    targets_.push_back(dictionary.target_of(name, ""));
                // Most lines name one entry, and no condition.
                if (targets_.size() == 1 && targets_[0].condition == nullptr)
                    only = targets_[0].words;
            }
            if (only != nullptr) {
                only->add(dictionary.keep_word(word), nullptr);
            } else {
                dictionary.add_to(targets_, word);
            }
        });
    }

  private:
    PairReader pairs_;
    std::vector<dic_data::Target> targets_;
};

}  // namespace

int dic_file::load_config(ini_data& config, dic_data& dictionary, logcode& log, std::string base) {
    directory = std::move(base);
    if (read_ini(config, log, directory) == 0) return 0;
    std::string name;
    for (unsigned i = 0; i < config.dict_count(); ++i) {
        config.get_dict(name, i);
        read_dict(dictionary, log, directory + name);
    }
    return 1;
}

int dic_file::find_ini(std::string& path, const std::string& base) {
    for (const char* name : kConfigNames) {
        std::FILE* file = platform::open_read(base + name);
        if (file != nullptr) {
            std::fclose(file);
            path = base + name;
            return 1;
        }
    }
    path.clear();
    return 0;
}

int dic_file::read_ini(ini_data& config, logcode& log, const std::string& base) {
    std::string path;
    std::FILE* file = nullptr;
    if (find_ini(path, base) != 0) file = platform::open_read(path);
    if (file == nullptr) {
        log.write(kNoConfig, 0);
        std::fputs(kNoConfig, stdout);
        return 0;
    }
    kit::for_each_line(file, [&](std::string& line) {
        line = unscramble_line(std::move(line));
        if (!is_skipped_line(line)) parse_ini_line(config, std::move(line));
    });
    std::fclose(file);
    return 1;
}

void dic_file::parse_ini_line(ini_data& config, std::string line) {
    PairReader().read(line,
                      [&](const std::vector<std::string_view>& names, std::string_view value) {
                          for (std::string_view name : names)
                              config.set(std::string(name), std::string(value));
                      });
}

void dic_file::read_dict(dic_data& dictionary, logcode& log, const std::string& path) {
    std::FILE* file = platform::open_read(path);
    if (file == nullptr) {
        const std::string message = kNoDictionaryHead + path + kNoDictionaryTail;
        log.write(message, 0);
        kit::print(message);
        return;
    }
    DictLineReader reader;
    kit::for_each_line(file, [&](std::string& line) {
        if (is_skipped_dict_line(line)) return;
        if (is_scrambled_line(line)) line = unscramble_line(std::move(line));
        reader.read(dictionary, line);
    });
    std::fclose(file);
}

void dic_file::parse_dict_line(dic_data& dictionary, std::string line) {
    DictLineReader().read(dictionary, line);
}

}  // namespace shiori
