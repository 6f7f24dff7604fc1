// A ghost folder of a benchmark's own, removed with everything in it at the
// end.
#ifndef VETREL_BENCH_GHOST_FOLDER_H
#define VETREL_BENCH_GHOST_FOLDER_H

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace bench {

class GhostFolder {
  public:
    explicit GhostFolder(const std::string& name)
        : path_(std::filesystem::temp_directory_path() /
                (name + "-" +
                 std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()))) {
        std::filesystem::create_directories(path_);
    }
    ~GhostFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    GhostFolder(const GhostFolder&) = delete;
    GhostFolder& operator=(const GhostFolder&) = delete;

    void write(const std::string& file, const std::string& text) const {
        std::ofstream(path_ / file, std::ios::binary) << text;
    }
    // Copies every file and folder of from into this folder.
    void copy_from(const std::string& from) const {
        std::filesystem::copy(from, path_,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    }
    // With its separator, as a host passes it.
    std::string path() const { return (path_ / "").string(); }

  private:
    std::filesystem::path path_;
};

// A ghost that answers OnTalk from 100 sentences, each with two conditions
// on the references; a request with "Reference0: r3" and "Reference1: loud"
// lets 10 of them be chosen.  A sentence expands three references and an
// inline event (OnAside); it holds no comma, which would cut it in two
// words.  The SHIORI log is off and there is no script.
inline void write_talking_ghost(const GhostFolder& ghost) {
    std::string words;
    for (int i = 0; i < 100; ++i) {
        words += "vetrel event OnTalk reference0[r" + std::to_string(i % 10) +
                 "|all] reference1[!quiet] : \\h\\s[0]Sentence " + std::to_string(i) +
                 ": ${greeting} ${name} on ${topic}. $(vetrel_event OnAside soft)\\e\n";
    }
    words += "vetrel event OnAside reference0[soft] : (quietly) ${greeting}\\e\n";
    words += "greeting : Hello, Good day, Hi, Welcome back\n";
    words += "name : Ann, Bob, Carol, Dave, Eve\n";
    words += "topic : the weather, the news, tea, music, the stars, work\n";
    ghost.write("vetrel.ini", "dict : words.txt\nrandomseed : 7\n");
    ghost.write("words.txt", words);
}

// The request that write_talking_ghost's ghost answers.
inline std::string talk_request(const std::string& reference1 = "loud") {
    return "GET SHIORI/3.0\r\nSender: bench\r\nID: OnTalk\r\nReference0: r3\r\nReference1: " +
           reference1 + "\r\nCharset: Shift_JIS\r\n\r\n";
}

// True when answer is one of the sentences, its inline event expanded.
inline bool is_talk_answer(const std::string& answer) {
    return answer.compare(0, 17, "SHIORI/3.0 200 OK") == 0 &&
           answer.find("(quietly)") != std::string::npos;
}

}  // namespace bench

#endif  // VETREL_BENCH_GHOST_FOLDER_H
