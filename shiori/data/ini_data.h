// The ghost's configuration as read from "vetrel.ini" (or "dezuva.ini").
//
// Each key keeps the first value stored for it; keys are compared as bytes.
// Two pairs of keys collect lists instead: every value of "dict" or "DICT"
// names one more dictionary file, every value of "saori" or "SAORI" is one
// more SAORI module line, in the order read, repeats included.
//
// The configuration is filled once at load (dic_file::load_config) and only
// read afterwards.  A second load adds to it; nothing clears it.
//
// One value is kept read as well: every answer carries the configured
// "shiori_version", so set converts it once, when it is stored, and the
// request road reads the number (shiori_version()) instead of the text.
#ifndef VETREL_SHIORI_DATA_INI_DATA_H
#define VETREL_SHIORI_DATA_INI_DATA_H

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace shiori {

class ini_data {
  public:
    // Stores value under key (or appends it to the dictionary or SAORI list).
    // Always 1.
    int set(std::string key, std::string value);
    // 1 and the value when the key is stored; 0 when it is not, and value is
    // then left exactly as the caller passed it.
    int get(std::string& value, const std::string& key) const;
    // The value of key; the empty text when it is not stored.
    std::string setting(const std::string& key) const;
    bool has(const std::string& key) const { return settings.count(key) != 0; }
    // The value stored for "shiori_version" as the C atol conversion reads
    // it; none while the key is not stored.
    const std::optional<std::int32_t>& shiori_version() const { return shiori_version_; }

    unsigned dict_count() const { return static_cast<unsigned>(dict_files.size()); }
    unsigned saori_count() const { return static_cast<unsigned>(saori_lines.size()); }
    // 1 and entry index; 0 and the empty string when index is not below the
    // count.
    int get_dict(std::string& out, unsigned index) const;
    int get_saori(std::string& out, unsigned index) const;

  private:
    std::map<std::string, std::string> settings;
    std::vector<std::string> dict_files;
    std::vector<std::string> saori_lines;
    // Follows settings: set is the only way in.
    std::optional<std::int32_t> shiori_version_;
};

}  // namespace shiori

#endif  // VETREL_SHIORI_DATA_INI_DATA_H
