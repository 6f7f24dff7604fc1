// The ghost's base directory and the reading of its configuration.
//
// dic_file holds the directory the host passed to load, exactly as given
// (normally ending with its path separator): every file of the ghost is named
// by that string followed directly by a relative name.  Its operations read
// the configuration file and then every dictionary file the configuration
// names.
//
// Configuration file: "vetrel.ini" in the base directory, else "dezuva.ini".
// Text lines of names, ':' and values:
//
//   names  : value, value        names separated by ',' or '&',
//                                values by ','; blanks around both dropped
//   # comment                    only with '#' in the first column
//   !REDE0000...                 a scrambled line, read as its plain text
//
// A double-quoted part is taken whole, without its quotes (so a value may
// hold a comma).  Each value is stored for every name of its line; a key
// keeps its first value (see ini_data).
//
// Dictionary files have the same lines, read into the dictionary (dic_data):
//
//   greeting : Hello, Good day              words of the entry greeting
//   hi, hello : Hey                         one word for two entries
//   vetrel event OnBoot : Welcome           an answer to the event OnBoot
//   vetrel event OnBoot reference0[night] : Good evening
//                                           an answer with a condition
//
// Names are separated by ',' or '&'; a part of a name in square brackets is
// taken whole, so a condition may hold ',', '&' and ':'.  A line whose first
// byte is '#' is a comment; that test comes before unscrambling, so a
// scrambled line is never a comment.
#ifndef VETREL_SHIORI_DATA_DIC_FILE_H
#define VETREL_SHIORI_DATA_DIC_FILE_H

#include <string>

#include "shiori/data/dic_data.h"
#include "shiori/data/ini_data.h"
#include "shiori/data/logcode.h"

namespace shiori {

class dic_file {
  public:
    // Sets the base directory and reads the configuration file into config,
    // then every dictionary file it names into dictionary (all of them, each
    // time: a second call reads the files of the first call again).  1 when a
    // configuration file was read, 0 when there was none (config is then
    // left as it was and no dictionary is read).  Files that do not open are
    // reported to log.
    int load_config(ini_data& config, dic_data& dictionary, logcode& log, std::string directory);
    // The path of the configuration file in directory: 1 and the path, or 0
    // and the empty path when neither file opens.
    int find_ini(std::string& path, const std::string& directory);
    // Reads the configuration file of directory into config; 1 when found.
    // A missing file is reported to log and standard output.
    int read_ini(ini_data& config, logcode& log, const std::string& directory);
    // Stores the names and values of one configuration line (with or without
    // its line end).
    void parse_ini_line(ini_data& config, std::string line);
    // Reads the dictionary file at path (base directory and file name) into
    // dictionary.  A file that does not open is reported to log and standard
    // output.
    void read_dict(dic_data& dictionary, logcode& log, const std::string& path);
    // Adds the words of one dictionary line (with or without its line end).
    void parse_dict_line(dic_data& dictionary, std::string line);

    // A copy of the base directory.
    std::string get() const { return directory; }

  private:
    std::string directory;
};

}  // namespace shiori

#endif  // VETREL_SHIORI_DATA_DIC_FILE_H
