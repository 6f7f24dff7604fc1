#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <vector>

#include "script/save_file.h"
#include "script/tests/machine_fixture.h"
#include "shiori/data/random.h"
#include "shiori/data/scramble.h"

namespace {

using scripttest::MachineFixture;

const std::string kCannotSave =
    "#== Error ==#\n \x83\x5a\x81\x5b\x83\x75\x82\xb7\x82\xe9\x83\x74\x83\x40\x83\x43\x83\x8b\x82"
    "\xaa\x83\x49\x81\x5b\x83\x76\x83\x93\x82\xc5\x82\xab\x82\xc8\x82\xa2\x81\x42\n\n";  // セーブするファイルがオープンできない。
const std::string kCannotLoad = "#== Error ==#\n Datafile can not open.\n\n";

// Checks the line that names a file that could not be written and why; the
// reason's text is the system's, compared on POSIX only, where the error
// numbers are known.
void expect_unwritable_line(const std::string& printed, const std::string& path, int error) {
    const std::string head = "File Write Error : " + path + " : ";
#ifdef _WIN32
    (void)error;
    EXPECT_NE(printed.find(head), std::string::npos) << printed;
#else
    EXPECT_NE(printed.find(head + std::strerror(error) + "\n"), std::string::npos) << printed;
#endif
}

#ifndef _WIN32
// Checks the line that names the save's new file beside `path` as one that
// could not be written and why: the new file's name is the save file's
// name, a dot, the process id, a dash, a number and ".tmp".  (The tests
// that make a new file fail, by a file size limit or by a name too long for
// one, run on POSIX only.)
void expect_new_file_unwritable(const std::string& printed, const std::string& path, int error) {
    const std::string head = "File Write Error : " + path + ".";
    const std::size_t at = printed.find(head);
    ASSERT_NE(at, std::string::npos) << printed;
    const std::size_t tail = printed.find(".tmp : ", at);
    ASSERT_NE(tail, std::string::npos) << printed;
    const std::string middle = printed.substr(at + head.size(), tail - at - head.size());
    const std::size_t dash = middle.find('-');
    EXPECT_TRUE(dash > 0 && dash + 1 < middle.size() &&
                middle.find_first_not_of("0123456789-") == std::string::npos &&
                middle.find('-', dash + 1) == std::string::npos)
        << middle;
    expect_unwritable_line(printed.substr(at), path + "." + middle + ".tmp", error);
}
#endif

// The names in the folder that begin with name and a dot: what a save may
// leave beside its file.
std::vector<std::string> beside(const std::string& folder, const std::string& name) {
    return testsupport::names_beginning_with(folder, name + ".");
}

// A script that saves its variables when mode is 1 and loads them when mode
// is 2, run with the values a test gives it.
class SaveFile : public MachineFixture {
  protected:
    void SetUp() override {
        configure("");
        run("int mode; int count; char name; char list[];"
            " if (mode == 1) save(\"s.txt\"); if (mode == 2) load(\"s.txt\");");
    }
    void save() {
        symbols_.set_symbol_val(number("mode"), 1);
        rerun();
    }
    void load() {
        symbols_.set_symbol_val(number("mode"), 2);
        rerun();
    }
    std::string saved() { return testsupport::read_text_file(dir_.file("s.txt")); }
};

TEST_F(SaveFile, WritesOneLinePerVariable) {
    symbols_.set_symbol_val(number("count"), 3);
    symbols_.set_symbol_str(number("name"), "hi");
    symbols_.set_symbol_strdim(number("list"), 1, "b");
    symbols_.set_symbol_strdim(number("list"), 0, "a");
    symbols_.add_symbol("System.Request.Event", 0);
    save();
    EXPECT_EQ(saved(),
              "INT : mode : 1\nINT : count : 3\nCHAR : name : \"hi\"\n"
              "CHARDIM : list : 2 : \"a\" : \"b\"\n");
    EXPECT_NE(output_.find("System.Request.Event : System Symbol.\n"), std::string::npos);
}

TEST_F(SaveFile, RoundTripRestoresEveryVariable) {
    const std::string awkward = "q\"uo\\te\nline\rend \x95\x5c";
    symbols_.set_symbol_val(number("count"), INT_MIN);
    symbols_.set_symbol_str(number("name"), awkward);
    symbols_.set_symbol_strdim(number("list"), 2, "c");
    save();
    EXPECT_NE(saved().find("INT : count : -2147483648\n"), std::string::npos);
    symbols_.set_symbol_val(number("count"), 0);
    symbols_.set_symbol_str(number("name"), "other");
    symbols_.set_symbol_strdim(number("list"), 2, "d");
    load();
    EXPECT_EQ(int_of("count"), INT_MIN);
    EXPECT_EQ(str_of("name"), awkward);
    EXPECT_EQ(element("list", 2), "c");
}

// A reference cut inside a double-byte character leaves a lead byte with
// nothing after it: the closing quote must not become its second byte.
TEST_F(SaveFile, LoneLeadByteIsDroppedAndNothingElseChanges) {
    const struct {
        const char* label;
        std::string saved;
        std::string loaded;
    } cases[] = {
        {"at_the_end", "x\x81", "x"},
        {"alone", "\xe0", ""},
        {"before_a_line_feed", "a\x9f\nb", "a\nb"},
        {"after_a_whole_character", "\x95\x5c\xfc", "\x95\x5c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        symbols_.set_symbol_strdim(number("list"), 0, c.saved);
        symbols_.set_symbol_strdim(number("list"), 1, "y");
        symbols_.set_symbol_str(number("name"), c.saved);
        symbols_.set_symbol_val(number("count"), 7);
        save();
        symbols_.set_symbol_strdim(number("list"), 0, "old");
        symbols_.set_symbol_strdim(number("list"), 1, "old");
        symbols_.set_symbol_str(number("name"), "old");
        symbols_.set_symbol_val(number("count"), 0);
        load();
        EXPECT_EQ(element("list", 0), c.loaded.empty() ? "old" : c.loaded);
        EXPECT_EQ(element("list", 1), "y");
        EXPECT_EQ(size_of("list"), 2);
        EXPECT_EQ(str_of("name"), c.loaded);
        EXPECT_EQ(int_of("count"), 7);
    }
}

TEST_F(SaveFile, EmptyElementLeavesTheElementEmptyTextSetsTheVariable) {
    symbols_.set_symbol_strdim(number("list"), 1, "b");
    save();
    symbols_.set_symbol_strdim(number("list"), 0, "kept");
    symbols_.set_symbol_str(number("name"), "gone");
    load();
    EXPECT_EQ(element("list", 0), "kept");
    EXPECT_EQ(str_of("name"), "");
}

TEST_F(SaveFile, CryptModeScramblesEveryLineAndReadsItBack) {
    configure("savemode : crypt\n");
    symbols_.set_symbol_str(number("name"), "hi");
    save();
    const std::string text = saved();
    std::size_t lines = 0;
    for (std::size_t at = 0; at < text.size(); at = text.find('\n', at) + 1, ++lines) {
        EXPECT_EQ(text.compare(at, 9, "!REDE0000"), 0) << text;
    }
    EXPECT_EQ(lines, 4u);
    symbols_.set_symbol_str(number("name"), "");
    load();
    EXPECT_EQ(str_of("name"), "hi");
}

TEST_F(SaveFile, CapitalCryptWritesPlainLines) {
    configure("savemode : CRYPT\n");
    save();
    EXPECT_EQ(saved().compare(0, 6, "INT : "), 0) << saved();
}

TEST_F(SaveFile, MissingFileIsReportedAndChangesNothing) {
    open_log(0);
    symbols_.set_symbol_val(number("count"), 4);
    load();
    EXPECT_EQ(int_of("count"), 4);
    EXPECT_NE(log_text().find(kCannotLoad), std::string::npos);
}

TEST_F(SaveFile, FileThatDoesNotOpenIsReported) {
    std::filesystem::create_directory(dir_.file("s.txt"));
    open_log(0);
    save();
    EXPECT_NE(log_text().find(kCannotSave), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(dir_.file("s.txt")));
    EXPECT_TRUE(beside(dir_.path(), "s.txt").empty());
    expect_unwritable_line(output_, dir_.file("s.txt"), EISDIR);
}

// A name as long as a file's name may be leaves no room for the new file's
// longer one.
TEST_F(MachineFixture, NewFileThatCannotBeCreatedLeavesTheOldOne) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows' limit on a whole path would stop the old file too";
#else
    configure("");
    const std::string name(250, 'l');
    testsupport::write_file(dir_.file(name), "INT : count : 3\n");
    open_log(0);
    run("int count; count = 4; save(\"" + name + "\");");
    EXPECT_EQ(testsupport::read_file(dir_.file(name)), "INT : count : 3\n");
    EXPECT_NE(log_text().find(kCannotSave), std::string::npos);
    expect_new_file_unwritable(output_, dir_.file(name), ENAMETOOLONG);
#endif
}

// Mended: each save removed what stood at "<name>.tmp" before it made its
// new file there, a file of the ghost's own too; and two hosts saving one
// file removed each other's new files.  A save removes only what it made.
TEST_F(SaveFile, SaveNeverRemovesAFileItDidNotMake) {
    testsupport::write_file(dir_.file("s.txt.tmp"), "the ghost's own\n");
    std::filesystem::create_directory(dir_.file("s.txt.1-1.tmp"));
    symbols_.set_symbol_val(number("count"), 3);
    save();
    EXPECT_NE(saved().find("INT : count : 3\n"), std::string::npos) << saved();
    EXPECT_EQ(testsupport::read_file(dir_.file("s.txt.tmp")), "the ghost's own\n");
    EXPECT_TRUE(std::filesystem::is_directory(dir_.file("s.txt.1-1.tmp")));
    EXPECT_EQ(beside(dir_.path(), "s.txt").size(), 2u);
}

// A disk that fills up part-way through a save must not cost the ghost what
// it saved before.
TEST_F(SaveFile, WriteThatFailsPartWayLeavesTheOldFileWhole) {
#ifdef _WIN32
    GTEST_SKIP() << "needs a file size limit, which only POSIX has";
#else
    symbols_.set_symbol_str(number("name"), std::string(6000, 'a'));
    save();
    const std::string before = testsupport::read_file(dir_.file("s.txt"));
    symbols_.set_symbol_str(number("name"), std::string(20000, 'b'));
    open_log(0);
    const int result = testsupport::run_with_file_size_limit(8192, [&] {
        save();
        testsupport::write_file(dir_.file("printed.txt"), output_);
        return 0;
    });
    ASSERT_EQ(result, 0);
    // Compared whole without printing them: both are many kilobytes.
    EXPECT_TRUE(testsupport::read_file(dir_.file("s.txt")) == before);
    EXPECT_TRUE(beside(dir_.path(), "s.txt").empty());
    EXPECT_NE(log_text().find(kCannotSave), std::string::npos);
    expect_new_file_unwritable(testsupport::read_file(dir_.file("printed.txt")), dir_.file("s.txt"),
                               EFBIG);
    load();
    EXPECT_TRUE(str_of("name") == std::string(6000, 'a'));
#endif
}

TEST_F(SaveFile, LastLineWithoutLineEndIsRead) {
    testsupport::write_file(dir_.file("s.txt"), "INT : count : 5\nCHAR : name : \"x\"");
    load();
    EXPECT_EQ(int_of("count"), 5);
    EXPECT_EQ(str_of("name"), "x");
}

struct LineCase {
    const char* label;
    friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.label; }
    std::string line;
    std::string name;    // the symbol the line reaches ("" when none may appear)
    std::int32_t type;   // its type afterwards
    std::int32_t value;  // its integer value
    std::string text;    // its string value, or element 1 of an array
};

class SaveLine : public testing::TestWithParam<LineCase> {};

TEST_P(SaveLine, Loads) {
    script::Symbol symbols;
    const std::int32_t declared = symbols.add_symbol("declared", script::TYPE_CHAR);
    symbols.set_symbol_str(declared, "before");
    testsupport::StdoutCapture quiet;
    script::load_line(symbols, GetParam().line);
    const LineCase& c = GetParam();
    if (c.name.empty()) {
        EXPECT_EQ(symbols.symbol_count(), 1);
        EXPECT_EQ(symbols.get_symbol_str(declared), "before");
        return;
    }
    auto found = symbols.by_name().find(c.name);
    ASSERT_NE(found, symbols.by_name().end());
    const script::Symbol::symbol_value& value = symbols.record(found->second);
    EXPECT_EQ(value.type, c.type);
    EXPECT_EQ(value.val, c.value);
    if (c.type == script::TYPE_CHARDIM) {
        EXPECT_EQ(symbols.get_symbol_strdim(found->second, 1), c.text);
    } else {
        EXPECT_EQ(value.str, c.text);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SaveLine,
    testing::Values(LineCase{"int_with_trailing_letters", "INT : count : 12abc\n", "count", 1, 12,
                             ""},
                    LineCase{"int_without_value", "INT : count", "count", 1, 0, ""},
                    LineCase{"int_into_a_string_variable_keeps_its_type", "INT : declared : 7\n",
                             "declared", 2, 7, "before"},
                    LineCase{"char", "CHAR : s : \"a\\\"b\"\n", "s", 2, 0, "a\"b"},
                    LineCase{"escaped_backslash_n_reads_as_line_feed", "CHAR : s : \"a\\\\nb\"\n",
                             "s", 2, 0, "a\nb"},
                    LineCase{"chardim_skips_empty_elements",
                             "CHARDIM : l : 3 : \"\" : \"y\" : \"z\"\n", "l", 6, 0, "y"},
                    LineCase{"system_symbol_is_set", "CHAR : System.UserEvent : \"OnX\"\n",
                             "System.UserEvent", 2, 0, "OnX"},
                    LineCase{"unknown_kind", "REAL : x : 1\n", "", 0, 0, ""},
                    LineCase{"kind_is_case_sensitive", "int : x : 1\n", "", 0, 0, ""},
                    LineCase{"comment", "# INT : x : 1\n", "", 0, 0, ""},
                    LineCase{"empty_line", "\n", "", 0, 0, ""}));

TEST(SaveLineLimits, HugeCountStopsAtTheEndOfTheLine) {
    script::Symbol symbols;
    script::load_line(symbols, "CHARDIM : l : 2000000000 : \"a\" : \"b\"\n");
    std::int32_t count = 0;
    symbols.get_symbol_strdim_size(0, count);
    EXPECT_EQ(count, 2);
}

TEST(SaveLineLimits, ScrambledAndPlainLinesReadAlike) {
    script::Symbol plain;
    script::Symbol scrambled;
    const std::string line = "CHARDIM : l : 2 : \"a\" : \"b\"\n";
    script::load_line(plain, line);
    script::load_line(scrambled, shiori::scramble_line(line) + "\n");
    ASSERT_EQ(scrambled.symbol_count(), 1);
    EXPECT_EQ(scrambled.record(0).strdim, plain.record(0).strdim);
}

struct UnsafeCase {
    const char* label;
    friend void PrintTo(const UnsafeCase& c, std::ostream* os) { *os << c.label; }
    std::string name;
    bool through_a_link;
};

class UnsafeName : public MachineFixture, public testing::WithParamInterface<UnsafeCase> {};

// The file name may come from a request: a name that leads out of the ghost
// folder, by its text or through a link among its folders, is neither
// written nor read, and is refused before anything is tried (nothing on
// standard output).  The ghost holds "up" and "data/up", links to the folder
// around it, where outside.txt stands.
TEST_P(UnsafeName, IsNeitherSavedNorLoaded) {
    namespace fs = std::filesystem;
    fs::create_directories(dir_.file("ghost/data"));
    testsupport::write_file(dir_.file("outside.txt"), "INT : x : 5\n");
    std::error_code no_link;
    for (const char* link : {"ghost/up", "ghost/data/up"})
        if (!no_link) fs::create_directory_symlink(fs::path(dir_.path()), dir_.file(link), no_link);
    if (GetParam().through_a_link && no_link)
        GTEST_SKIP() << "this system makes no symbolic link here: " << no_link.message();
    {
        testsupport::StdoutCapture quiet;
        base_.load_config(config_, dictionary_, log_, dir_.file("ghost/"));
    }
    open_log(0);
    run("int x; char f; strcpy(f, \"" + GetParam().name + "\"); save(f); load(f);");
    EXPECT_EQ(int_of("x"), 0);
    EXPECT_EQ(testsupport::read_file(dir_.file("outside.txt")), "INT : x : 5\n");
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "ghost" || name == "outside.txt" || name == "script_log2.txt" ||
                    name.rfind("script", 0) == 0)
            << "made outside: " << name;
    }
    const std::string log = log_text();
    EXPECT_NE(log.find(kCannotSave), std::string::npos);
    EXPECT_NE(log.find(kCannotLoad), std::string::npos);
    EXPECT_EQ(output_.find("File Write Error"), std::string::npos) << output_;
}

INSTANTIATE_TEST_SUITE_P(
    Names, UnsafeName,
    testing::Values(UnsafeCase{"parent", "../outside.txt", false},
                    UnsafeCase{"parent_backslash", "..\\\\outside.txt", false},
                    UnsafeCase{"link_to_a_file_outside", "up/outside.txt", true},
                    UnsafeCase{"new_file_outside", "up/new.txt", true},
                    UnsafeCase{"link_deeper", "data\\\\up\\\\outside.txt", true}),
    [](const testing::TestParamInfo<UnsafeCase>& info) { return std::string(info.param.label); });

// A link at the save file's own name leads nowhere: load does not read
// through it, and save puts its file in the link's place, leaving what the
// link pointed to as it was.  So with another name of a file outside.
TEST_F(SaveFile, FileWithAnotherNameIsNotReadAndIsReplacedBySave) {
    namespace fs = std::filesystem;
    testsupport::TempDir outer;
    const std::string outside = outer.file("outside.txt");
    testsupport::write_file(outside, "INT : count : 5\n");
    const struct {
        const char* label;
        void (*make)(const std::string& outside, const std::string& path, std::error_code& error);
    } kinds[] = {
        {"symbolic_link", [](const std::string& outside, const std::string& path,
                             std::error_code& error) { fs::create_symlink(outside, path, error); }},
        {"hard_link", [](const std::string& outside, const std::string& path,
                         std::error_code& error) { fs::create_hard_link(outside, path, error); }},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.label);
        fs::remove(dir_.file("s.txt"));
        std::error_code error;
        kind.make(outside, dir_.file("s.txt"), error);
        if (error) {
            std::printf("skipped, as this system makes none here: %s\n", error.message().c_str());
            continue;
        }
        open_log(0);
        load();
        EXPECT_EQ(int_of("count"), 0);
        EXPECT_NE(log_text().find(kCannotLoad), std::string::npos);
        symbols_.set_symbol_val(number("count"), 7);
        save();
        EXPECT_EQ(fs::symlink_status(dir_.file("s.txt")).type(), fs::file_type::regular);
        EXPECT_NE(saved().find("INT : count : 7\n"), std::string::npos) << saved();
        EXPECT_EQ(testsupport::read_file(outside), "INT : count : 5\n");
        symbols_.set_symbol_val(number("count"), 0);
    }
}

TEST_F(MachineFixture, SaveIntoASubfolderOfTheGhost) {
    configure("");
    std::filesystem::create_directory(dir_.file("data"));
    run("int x; x = 9; save(\"data\\\\s.txt\");");
    EXPECT_EQ(testsupport::read_text_file(dir_.file("data/s.txt")), "INT : x : 9\n");
}

struct SettingCase {
    const char* label;
    friend void PrintTo(const SettingCase& c, std::ostream* os) { *os << c.label; }
    std::string script;
    std::string d;
};

class InitFileData : public MachineFixture, public testing::WithParamInterface<SettingCase> {};

TEST_P(InitFileData, Reads) {
    configure("greeting : hello\nwho : v\n");
    run("char d; char v; strcpy(v, \"current\"); " + GetParam().script);
    EXPECT_EQ(str_of("d"), GetParam().d);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, InitFileData,
    testing::Values(SettingCase{"value", "strcpy(d, get_initfiledata(\"greeting\"));", "hello"},
                    SettingCase{"missing_key",
                                "strcpy(d, \"x\"); strcpy(d, get_initfiledata(\"nothing\"));", ""},
                    SettingCase{"value_naming_a_string_variable",
                                "strcpy(d, get_initfiledata(\"who\"));", "current"},
                    SettingCase{
                        "key_from_an_element",
                        "char k[]; strcpy(k[1], \"greeting\"); strcpy(d, get_initfiledata(k[1]));",
                        "hello"}));

}  // namespace

namespace {

class EntryRefer : public MachineFixture {
  protected:
    void SetUp() override {
        testsupport::write_file(dir_.file("words.txt"), "greeting : A, B\n");
        configure("dict : words.txt\n");
    }
};

TEST_F(EntryRefer, TellsWhetherTheEntryHasAWord) {
    run("int x; int y; int z; x = entry_refer(\"greeting\"); y = entry_refer(\"none\");"
        " char e[]; strcpy(e[0], \"greeting\"); z = entry_refer(e[0]);");
    EXPECT_EQ(int_of("x"), 1);
    EXPECT_EQ(int_of("y"), 0);
    EXPECT_EQ(int_of("z"), 1);
    EXPECT_NE(output_.find("vetrel_sccom_entry_refer\n"), std::string::npos);
    EXPECT_NE(output_.find("greeting\n1\n"), std::string::npos) << output_;
    EXPECT_NE(output_.find("none\n0\n"), std::string::npos) << output_;
}

// Asking for an entry that has words draws from the dictionary's generator,
// as choosing a word in a sentence does; asking for one without draws none.
TEST_F(EntryRefer, DrawsOneNumberOnlyForAnEntryWithWords) {
    run("if (x == 1) entry_refer(\"greeting\"); if (x == 2) entry_refer(\"none\");");
    shiori::mt_real(choices_);  // the generator's state block is in place
    const int left = choices_.left;
    symbols_.set_symbol_val(number("x"), 2);
    rerun();
    EXPECT_EQ(choices_.left, left);
    symbols_.set_symbol_val(number("x"), 1);
    rerun();
    EXPECT_EQ(choices_.left, left - 1);
}

}  // namespace
