/*
 * Stores the configuration values. set puts "dict" and "SAORI" values (either case) into ordered
 * lists and every other key into a map that keeps the first value given. It also turns
 * "shiori_version" into a number once, when that key is first stored. get, setting and the two
 * index readers only read what set stored.
 */
#include "shiori/data/ini_data.h"

#include "kit/number.h"

namespace shiori {
namespace {

const char kShioriVersion[] = "shiori_version";

int entry_at(std::string& out, const std::vector<std::string>& list, unsigned index) {
    if (index >= list.size()) {
        out.clear();
        return 0;
    }
    out = list[index];
    return 1;
}

}  // namespace

int ini_data::set(std::string key, std::string value) {
    if (key == "dict" || key == "DICT") {
        dict_files.push_back(std::move(value));
    } else if (key == "saori" || key == "SAORI") {
        saori_lines.push_back(std::move(value));
    } else {
        const auto [at, stored] = settings.emplace(std::move(key), std::move(value));
        // emplace leaves an existing key unchanged and reports stored as false, so a repeated
        // "shiori_version" line changes neither the stored text nor the cached number.
        if (stored && at->first == kShioriVersion) shiori_version_ = kit::to_long(at->second);
    }
    return 1;
}

int ini_data::get(std::string& value, const std::string& key) const {
    auto found = settings.find(key);
    if (found == settings.end()) return 0;
    value = found->second;
    return 1;
}

std::string ini_data::setting(const std::string& key) const {
    std::string value;
    get(value, key);
    return value;
}

int ini_data::get_dict(std::string& out, unsigned index) const {
    return entry_at(out, dict_files, index);
}

int ini_data::get_saori(std::string& out, unsigned index) const {
    return entry_at(out, saori_lines, index);
}

}  // namespace shiori
