// The script engine end to end: the real vetrel library opened by path and
// driven through its exports as the host drives it, with a small ghost in a
// fresh folder (configuration, script, plug-ins).
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "host/library_client.h"
#include "platform/platform.h"
#include "shiori/data/scramble.h"
#include "testing/test_support.h"

namespace {

const std::string kLogSettings = "shiori_log : on\nshiori_logmode : DYNAMIC\nshiori_loglv : 2\n";

std::string shiori3(const std::string& id, const std::string& headers = "") {
    return "GET SHIORI/3.0\r\nID: " + id + "\r\n" + headers + "\r\n";
}

std::string answer_200(const std::string& value) {
    return "SHIORI/3.0 200 OK\r\nValue: " + value + "\r\nCharset: Shift_JIS\r\n\r\n";
}

class Engine : public testing::Test {
  protected:
    Engine() { EXPECT_TRUE(library_.open(VETREL_LIBRARY)) << library_.why(); }
    ~Engine() override {
        if (loaded_) unload();
    }

    // Writes the configuration and the script main.vtl, then loads the ghost;
    // what the load printed is in `printed_`.
    void load(const std::string& config, const std::string& script) {
        testsupport::write_file(folder_ + "vetrel.ini", config + "script : main.vtl\n");
        testsupport::write_file(folder_ + "main.vtl", script);
        load_again();
    }
    void load_again() {
        testsupport::StdoutCapture capture;
        EXPECT_EQ(library_.load(folder_), 1);
        printed_ = capture.take();
        loaded_ = true;
    }
    void unload() {
        testsupport::StdoutCapture capture;
        EXPECT_EQ(library_.unload(), 1);
        printed_ = capture.take();
        loaded_ = false;
    }
    // A fresh instance of the library, loaded from the same ghost folder.
    void reopen() {
        unload();
        library_.close();
        ASSERT_TRUE(library_.open(VETREL_LIBRARY));
        load_again();
    }
    std::string send(const std::string& text) {
        testsupport::StdoutCapture capture;
        std::string answer;
        EXPECT_TRUE(library_.request(text, &answer));
        printed_ = capture.take();
        return answer;
    }
    // Copies the echo plug-in of the kit's tests into the ghost folder as
    // echo.dll (echo.so outside Windows).
    void install_echo() {
        const std::string plugin = testsupport::read_file(ECHO_PLUGIN);
        ASSERT_FALSE(plugin.empty());
        testsupport::write_file(ghost_.file(std::string("echo") + PLUGIN_SUFFIX), plugin);
    }
    std::string file(const std::string& name) {
        return testsupport::read_text_file(folder_ + name);
    }
    // After a load whose plain copy could not be written: the script log
    // says the copy does not open and holds no code, and what the load
    // printed names the copy, with the given reason.
    void expect_copy_reported(const std::string& printed_at_load, const std::string& reason) {
        const std::string copy = ghost_.file("script_tmp.vtl");
        const std::string log = file("script_log2.txt");
        // スクリプトファイル <copy> ...
        EXPECT_NE(log.find("#== ERROR ==#\n\x83\x58\x83\x4e\x83\x8a\x83\x76\x83\x67\x83\x74"
                           "\x83\x40\x83\x43\x83\x8b " +
                           copy),
                  std::string::npos)
            << log;
        EXPECT_EQ(log.find("#== Script Dump Code ==#"), std::string::npos) << log;
        EXPECT_NE(printed_at_load.find("File Write Error : " + copy + " : " + reason),
                  std::string::npos)
            << printed_at_load;
    }

    testsupport::TempDir ghost_;
    // The ghost folder that load and file use: ghost_'s unless a test says
    // another.
    std::string folder_ = ghost_.path();
    host::LibraryClient library_;
    std::string printed_;

  private:
    bool loaded_ = false;
};

// The script picks the event that the dictionary answers: here the built-in
// event "name", with the request's first reference moved to the second.
const std::string kRedirect =
    "if (strcmp(System.Request.Event, \"OnTest\") == 0) {\n"
    "    strcpy(System.UserEvent, \"name\");\n"
    "    strcpy(System.UserReference1, System.Request.Reference0);\n"
    "}\n";

TEST_F(Engine, ScriptReplacesTheEventAndReferences) {
    load(kLogSettings, kRedirect);
    EXPECT_EQ(send(shiori3("OnTest", "Reference0: a\r\n")), answer_200("Vetrel"));
    EXPECT_NE(file("vetrel_log.txt")
                  .find("=== script return\nevent : name\nreference0 : \n"
                        "reference1 : a\n"),
              std::string::npos);
    // The System symbols are emptied after every run: the next request
    // starts from its own event.
    EXPECT_EQ(send(shiori3("OnOther", "Reference0: b\r\n")),
              "SHIORI/3.0 204 No Content\r\nCharset: Shift_JIS\r\n\r\n");
    EXPECT_NE(printed_.find("System.Request.Event:\t0:\t2:\t0:\tOnOther:\n"), std::string::npos)
        << printed_;
}

TEST_F(Engine, ScriptLogFollowsTheRun) {
    load("script_log : on\nscript_logmode : dynamic\n", kRedirect);
    send(shiori3("OnTest", "Reference0: a\r\n"));
    const std::string log = file("script_log2.txt");
    for (const char* part :
         {"--- Log Write Start. ---\nLog mode : DYNAMIC.\nLog Lv : 1\nScript Log Write Start.\n"
          "#== vetrel_script_init start. ==#\n#== Script File Open ==#\nVetrel Script : ",
          " Reading.\n\n#== Script Dump Code ==#\n", "#== vetrel_script_init end. ==#\n",
          "#== vetrel_script_execute start. ==#\n-- script inputdata --\nEvent: OnTest\n"
          "Reference0: a\n -- system_entry_output --\n-- script outputdata --\nEvent: name\n"
          "Reference0: \nReference1: a\n#== vetrel_script_execute end. ==#\n\n"}) {
        EXPECT_NE(log.find(part), std::string::npos) << part << "\n---\n" << log;
    }
    EXPECT_EQ(log.find(" -- symbol_view --"), std::string::npos) << "level 2 is above 1";
}

TEST_F(Engine, ScrambledLinesAndALastLineWithoutLineEndAreCompiled) {
    load(kLogSettings, shiori::scramble_line("char e;\n") +
                           "\nif (strcmp(System.Request.Event, \"OnTest\") == 0)\n" +
                           shiori::scramble_line("strcpy(System.UserEvent, \"version\");") +
                           "\nx = 1;");
    EXPECT_FALSE(testsupport::file_exists(ghost_.file("script_tmp.vtl")));
    EXPECT_EQ(send(shiori3("OnTest")), answer_200("2.00.b4"));
    EXPECT_NE(printed_.find("\nx:\t5:\t0:\t1:\t:\n"), std::string::npos)
        << "x = 1 ran: " << printed_;
}

TEST_F(Engine, MissingScriptIsReportedAndRequestsAreStillServed) {
    testsupport::write_file(ghost_.file("vetrel.ini"),
                            "script : none.vtl\nscript_log : on\nscript_logmode : dynamic\n");
    load_again();
    EXPECT_EQ(send(shiori3("name")), answer_200("Vetrel"));
    EXPECT_FALSE(testsupport::file_exists(ghost_.file("script_tmp.vtl")));
    // スクリプトファイル <path> が開けません
    const std::string error =
        "#== ERROR ==#\n\x83\x58\x83\x4e\x83\x8a\x83\x76\x83\x67\x83\x74"
        "\x83\x40\x83\x43\x83\x8b " +
        ghost_.file("none.vtl") + " \x82\xaa\x8a\x4a\x82\xaf\x82\xdc\x82\xb9\x82\xf1\n\n";
    EXPECT_NE(file("script_log2.txt").find(error), std::string::npos) << file("script_log2.txt");
}

// The plain copy is the load's own: what stands at its name (a file of the
// ghost's, a folder, one left by a crash) stays as it is, and the script is
// compiled from a copy made beside it, which is gone after the load.
TEST_F(Engine, CopyIsMadeBesideWhatStandsAtItsName) {
    namespace fs = std::filesystem;
    const struct {
        const char* label;
        void (*make)(const std::string& path);
    } kinds[] = {
        {"a_file_of_the_ghost",
         [](const std::string& path) { testsupport::write_file(path, "mine\n"); }},
        {"a_folder", [](const std::string& path) { fs::create_directory(path); }},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.label);
        const std::string at_name = ghost_.file("script_tmp.vtl");
        kind.make(at_name);
        const fs::file_type made = fs::symlink_status(at_name).type();
        load("", kRedirect);
        EXPECT_EQ(printed_.find("File Write Error"), std::string::npos) << printed_;
        EXPECT_EQ(send(shiori3("OnTest", "Reference0: a\r\n")), answer_200("Vetrel"));
        unload();
        EXPECT_EQ(fs::symlink_status(at_name).type(), made);
        if (made == fs::file_type::regular) {
            EXPECT_EQ(file("script_tmp.vtl"), "mine\n");
        }
        EXPECT_EQ(testsupport::names_beginning_with(ghost_.path(), "script_tmp.vtl."),
                  std::vector<std::string>())
            << "was left";
        fs::remove_all(at_name);
    }
}

// A copy cut short by a full disk would compile into part of the script:
// events that lose their defaults, parse errors on correct lines.
TEST_F(Engine, CopyCutShortCompilesNothing) {
#ifdef _WIN32
    GTEST_SKIP() << "needs a file size limit, which only POSIX has";
#else
    std::string script = kRedirect;
    while (script.size() < 20000) script += "// a line the copy has to carry as well\n";
    script += "x = ;\n";
    testsupport::write_file(ghost_.file("vetrel.ini"),
                            "script : main.vtl\nscript_log : on\nscript_logmode : dynamic\n");
    testsupport::write_file(ghost_.file("main.vtl"), script);
    const int result = testsupport::run_with_file_size_limit(8192, [&] {
        load_again();
        testsupport::write_file(ghost_.file("printed.txt"), printed_);
        testsupport::write_file(ghost_.file("answer.txt"), send(shiori3("OnTest")));
        return 0;
    });
    ASSERT_EQ(result, 0);
    expect_copy_reported(file("printed.txt"), std::strerror(EFBIG) + std::string("\n"));
    EXPECT_FALSE(testsupport::file_exists(ghost_.file("script_tmp.vtl")));
    EXPECT_EQ(file("answer.txt"), "SHIORI/3.0 204 No Content\r\nCharset: Shift_JIS\r\n\r\n");
#endif
}

// The text itoa makes is a symbol of its run only: each run lists its own,
// and the table stays as large as it was.
TEST_F(Engine, ValuesARunMadeAreGoneFromTheNextRun) {
    load("", "int n;\nchar s;\nn = n + 1;\nstrcpy(s, itoa(n + 100));\n");
    send(shiori3("OnTest"));
    const std::string second = printed_;
    send(shiori3("OnTest"));
    EXPECT_NE(second.find("\n102:\t"), std::string::npos) << second;
    EXPECT_NE(printed_.find("\n103:\t"), std::string::npos) << printed_;
    for (const char* gone : {"\n101:\t", "\n102:\t"}) {
        EXPECT_EQ(printed_.find(gone), std::string::npos) << gone << printed_;
    }
    const auto symbols = [](const std::string& text) {
        std::size_t count = 0;
        for (std::size_t at = text.find("symbol_lo : "); at != std::string::npos;
             at = text.find("symbol_lo : ", at + 1)) {
            ++count;
        }
        return count;
    };
    EXPECT_EQ(symbols(printed_), symbols(second));
}

// The System symbols stop at reference 255; the dictionary still reads the
// request's references beyond.
TEST_F(Engine, DictionaryReadsReferencesThatHaveNoSymbols) {
    testsupport::write_file(ghost_.file("words.txt"),
                            "vetrel event OnFar : ${System.Request.Reference300}\n");
    load("dict : words.txt\n", "");
    EXPECT_EQ(send(shiori3("OnFar", "Reference300: far\r\n")), answer_200("far"));
    EXPECT_NE(printed_.find("\nSystem.Request.Reference255:\t"), std::string::npos) << printed_;
    EXPECT_EQ(printed_.find("System.Request.Reference256"), std::string::npos) << printed_;
}

TEST_F(Engine, ConfigurationValueChoosesTheEvent) {
    load("next : version\n", "strcpy(System.UserEvent, get_initfiledata(\"next\"));\n");
    EXPECT_EQ(send(shiori3("OnTest")), answer_200("2.00.b4"));
}

// The kit's echo plug-in answers Result = its second argument.
const std::string kEchoScript =
    "char a[];\n"
    "int r;\n"
    "strcpy(a[0], \"echo\");\n"
    "strcpy(a[1], System.Request.Reference0);\n"
    "r = saoricall(\"echo\", 2, a);\n"
    "if (r == 200) strcpy(System.UserEvent, a[0]);\n";

TEST_F(Engine, SaoriCallToARealPlugIn) {
    install_echo();
    load("saori : echo.dll echo loadoncall\n", kEchoScript);
    // The load request SE.Load has run the script already.
    EXPECT_NE(printed_.find("echo loaded from [" + ghost_.path() + "]\n"), std::string::npos)
        << printed_;
    EXPECT_EQ(send(shiori3("OnTest", "Reference0: name\r\n")), answer_200("Vetrel"));
    EXPECT_EQ(send(shiori3("OnTest", "Reference0: version\r\n")), answer_200("2.00.b4"));
    EXPECT_EQ(printed_.find("echo loaded"), std::string::npos) << "stays loaded";
}

TEST_F(Engine, UpdateReadyReleasesThePlugInsBeforeTheScriptRuns) {
    install_echo();
    load("saori : echo.dll echo loadoncall\n", kEchoScript);
    send(shiori3("OnTest", "Reference0: name\r\n"));
    send(shiori3("OnUpdateReady", "Reference0: name\r\n"));
    const std::size_t unloaded = printed_.find("echo unloaded\n");
    ASSERT_NE(unloaded, std::string::npos) << printed_;
    EXPECT_NE(printed_.find("echo loaded from", unloaded), std::string::npos) << printed_;
    unload();
    EXPECT_NE(printed_.find("echo unloaded\n"), std::string::npos) << "the engine's end";
}

TEST_F(Engine, PreloadedPlugInIsGoneAfterUpdateReady) {
    install_echo();
    load("saori : echo.dll echo preload\n", kEchoScript);
    EXPECT_NE(printed_.find("echo loaded from"), std::string::npos) << printed_;
    EXPECT_EQ(send(shiori3("OnTest", "Reference0: name\r\n")), answer_200("Vetrel"));
    send(shiori3("OnUpdateReady"));
    EXPECT_EQ(send(shiori3("OnTest", "Reference0: name\r\n")),
              "SHIORI/3.0 204 No Content\r\nCharset: Shift_JIS\r\n\r\n");
}

// Saves on OnSave, loads on OnLoad and hands what it read to the request.
const std::string kSaveScript =
    "int count;\n"
    "char word;\n"
    "if (strcmp(System.Request.Event, \"OnSave\") == 0) {\n"
    "    count = 7;\n"
    "    strcpy(word, System.Request.Reference0);\n"
    "    save(\"vars.txt\");\n"
    "}\n"
    "if (strcmp(System.Request.Event, \"OnLoad\") == 0) {\n"
    "    load(\"vars.txt\");\n"
    "    strcpy(System.UserEvent, \"name\");\n"
    "    strcpy(System.UserReference0, word);\n"
    "    strcpy(System.UserReference1, itoa(count));\n"
    "}\n";

TEST_F(Engine, SavedVariablesComeBackScrambledAfterANewLoad) {
    load(kLogSettings + "savemode : crypt\n", kSaveScript);
    send(shiori3("OnSave", "Reference0: hello world\r\n"));
    const std::string saved = file("vars.txt");
    ASSERT_FALSE(saved.empty());
    for (std::size_t at = 0; at < saved.size(); at = saved.find('\n', at) + 1) {
        EXPECT_EQ(saved.compare(at, 9, "!REDE0000"), 0) << saved;
    }
    reopen();
    EXPECT_EQ(send(shiori3("OnLoad")), answer_200("Vetrel"));
    EXPECT_NE(
        file("vetrel_log.txt").find("event : name\nreference0 : hello world\nreference1 : 7\n"),
        std::string::npos)
        << file("vetrel_log.txt");
}

#ifndef _WIN32
// Saves on OnSave and then has the built-in "name" answer, which only a
// compiled script can do.
const std::string kSaveOnRequest =
    "int count;\n"
    "if (strcmp(System.Request.Event, \"OnSave\") == 0) {\n"
    "    count = 7;\n"
    "    save(\"ghost_save.txt\");\n"
    "    strcpy(System.UserEvent, \"name\");\n"
    "}\n";

// A ghost folder prepared by someone else may hold, at the name of a
// temporary file, a FIFO that nobody reads (an open that waited for a reader
// would never return) or a link to a file outside the folder: at the name of
// the script's plain copy, or at "<save file>.tmp", the name that the save's
// new file once had.
struct StaleTemporary {
    const char* label;
    friend void PrintTo(const StaleTemporary& c, std::ostream* os) { *os << c.label; }
    std::string name;
    bool fifo;  // a FIFO, else a link to a file outside
};

class StaleTemporaryFile : public Engine, public testing::WithParamInterface<StaleTemporary> {};

// The script compiles, the save file is a regular file of its own, and
// nothing outside changes: the plain copy and the save each make their new
// file under a name of their own and leave what stands at the other name as
// it is.
TEST_P(StaleTemporaryFile, HoldsNoWriterAndLeadsNoWriteOutside) {
    namespace fs = std::filesystem;
    testsupport::TempDir outer;
    const std::string outside = outer.file("outside.txt");
    testsupport::write_file(outside, "kept\n");
    const std::string path = ghost_.file(GetParam().name);
    if (GetParam().fifo) {
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    } else {
        ASSERT_EQ(::symlink(outside.c_str(), path.c_str()), 0);
    }
    std::string printed_at_load;
    {
        testsupport::Watchdog watchdog(60, "a temporary file was opened on a FIFO");
        load("", kSaveOnRequest);
        printed_at_load = printed_;
        EXPECT_EQ(send(shiori3("OnSave")), answer_200("Vetrel"));
    }
    EXPECT_EQ(printed_at_load.find("File Write Error"), std::string::npos) << printed_at_load;
    EXPECT_EQ(printed_.find("File Write Error"), std::string::npos) << printed_;
    EXPECT_EQ(testsupport::read_file(outside), "kept\n");
    EXPECT_EQ(fs::symlink_status(ghost_.file("ghost_save.txt")).type(), fs::file_type::regular);
    EXPECT_EQ(file("ghost_save.txt"), "INT : count : 7\n");
    EXPECT_EQ(fs::symlink_status(path).type(),
              GetParam().fifo ? fs::file_type::fifo : fs::file_type::symlink);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StaleTemporaryFile,
    testing::Values(StaleTemporary{"script_copy_fifo", "script_tmp.vtl", true},
                    StaleTemporary{"script_copy_link", "script_tmp.vtl", false},
                    StaleTemporary{"save_file_dot_tmp_fifo", "ghost_save.txt.tmp", true},
                    StaleTemporary{"save_file_dot_tmp_link", "ghost_save.txt.tmp", false}),
    [](const testing::TestParamInfo<StaleTemporary>& info) {
        return std::string(info.param.label);
    });

// Calls the plug-in named by the request's first reference and answers the
// built-in "name" when the call found no loaded plug-in.
const std::string kCallFromRequest =
    "char a[];\n"
    "if (saoricall(System.Request.Reference0, 1, a) == -1) strcpy(System.UserEvent, \"name\");\n";

// The loader reads a plug-in's file: a FIFO that nobody writes would hold
// the load for good.  It is a plug-in that does not load, as a missing one.
TEST_F(Engine, PlugInThatIsAFifoIsRefusedAsAMissingOne) {
    ASSERT_EQ(::mkfifo(ghost_.file("p.so").c_str(), 0600), 0);
    testsupport::Watchdog watchdog(60, "a load read a plug-in from a FIFO");
    load("saori : p.so p preload\nsaori : missing.so q preload\n", kCallFromRequest);
    EXPECT_NE(printed_.find("p:\tp.so:\t0\n0\nq:\tmissing.so:\t0\n0\n"), std::string::npos)
        << printed_;
    for (const char* alias : {"p", "q"}) {
        EXPECT_EQ(send(shiori3("OnTest", "Reference0: " + std::string(alias) + "\r\n")),
                  answer_200("Vetrel"))
            << alias;
    }
}

// A plug-in is read, never written: a link to one loads it.
TEST_F(Engine, PlugInReachedThroughALinkLoads) {
    testsupport::TempDir outer;
    const std::string plugin = outer.file(std::string("echo") + PLUGIN_SUFFIX);
    testsupport::write_file(plugin, testsupport::read_file(ECHO_PLUGIN));
    ASSERT_EQ(::symlink(plugin.c_str(), ghost_.file(std::string("echo") + PLUGIN_SUFFIX).c_str()),
              0);
    load("saori : echo.dll echo preload\n", kEchoScript);
    EXPECT_NE(printed_.find("echo loaded from [" + ghost_.path() + "]\n"), std::string::npos)
        << printed_;
    EXPECT_EQ(send(shiori3("OnTest", "Reference0: version\r\n")), answer_200("2.00.b4"));
}
#endif

#ifdef _WIN32
// On Windows a name such as "NUL.tmp" or "COM1.1234-5.tmp" is a device
// wherever it stands: the new save file would be one, and a device may never
// take the bytes.  The save fails as for a file that does not open.
TEST_F(Engine, SaveWhoseNewFileWouldBeADeviceFails) {
    load("", "save(System.Request.Reference0);\n");
    for (const char* device : {"NUL", "COM1"}) {
        send(shiori3("OnTest", "Reference0: " + std::string(device) + "\r\n"));
        const std::size_t at = printed_.find("File Write Error : " + ghost_.file(device) + ".");
        EXPECT_NE(at, std::string::npos) << printed_;
        EXPECT_NE(printed_.find(".tmp : ", at), std::string::npos) << printed_;
    }
}
#endif

TEST_F(Engine, SaveNameFromARequestStaysInTheGhostFolder) {
    load("", "save(System.Request.Reference0);\n");
    send(shiori3("OnTest", "Reference0: ../escaped.txt\r\n"));
    send(shiori3("OnTest", "Reference0: kept.txt\r\n"));
    EXPECT_FALSE(testsupport::file_exists(ghost_.file("../escaped.txt")));
    EXPECT_TRUE(testsupport::file_exists(ghost_.file("kept.txt")));
}

// Saves on OnSave and loads on OnLoad the file that Reference0 names; OnLoad
// then answers the built-in event that the file gave v.
const std::string kSaveOrLoadNamed =
    "char v;\n"
    "if (strcmp(System.Request.Event, \"OnSave\") == 0) {\n"
    "    strcpy(v, \"saved\");\n"
    "    save(System.Request.Reference0);\n"
    "}\n"
    "if (strcmp(System.Request.Event, \"OnLoad\") == 0) {\n"
    "    load(System.Request.Reference0);\n"
    "    strcpy(System.UserEvent, v);\n"
    "}\n";

// Mended: a folder of the ghost that is a link led save and load out of the
// ghost folder: a file there was replaced, a new one made there, and another
// read into the variables.  They are refused as a ".." name is, and a load
// through a link at the file's own name is refused too.  Mended again for
// Wine, where a Unix link is no reparse point and was followed.
TEST_F(Engine, SaveAndLoadGoThroughNoLinkAmongTheFoldersOfTheName) {
    namespace fs = std::filesystem;
    testsupport::TempDir outer;
    std::string outside = outer.path();
    std::error_code no_link;
    fs::create_directory_symlink(fs::path(outer.path()), ghost_.file("sub"), no_link);
    if (!no_link) fs::create_symlink(outer.file("secret.txt"), ghost_.file("direct.txt"), no_link);
    if (no_link) {
        const std::string set = testsupport::unix_links("engine");
        if (set.empty())
            GTEST_SKIP() << "this system makes no symbolic link here (" << no_link.message()
                         << "), and no Unix links of the Windows run lie beside the program";
        folder_ = set + "ghost\\";
        outside = set + "outside\\";
    }
    testsupport::write_file(outside + "victim.txt", "kept\n");
    testsupport::write_file(outside + "secret.txt", "CHAR : v : \"name\"\n");
    fs::create_directory(folder_ + "real");
    testsupport::write_file(folder_ + "real/secret.txt", "CHAR : v : \"version\"\n");
    load("script_log : on\nscript_logmode : dynamic\n", kSaveOrLoadNamed);
    const std::string no_content = "SHIORI/3.0 204 No Content\r\nCharset: Shift_JIS\r\n\r\n";
    for (const char* name : {"sub/victim.txt", "sub/new.txt"}) {
        EXPECT_EQ(send(shiori3("OnSave", "Reference0: " + std::string(name) + "\r\n")), no_content);
        EXPECT_EQ(printed_.find("File Write Error"), std::string::npos) << printed_;
    }
    for (const char* name : {"sub/secret.txt", "direct.txt"})
        EXPECT_EQ(send(shiori3("OnLoad", "Reference0: " + std::string(name) + "\r\n")), no_content);
    EXPECT_EQ(testsupport::read_file(outside + "victim.txt"), "kept\n");
    EXPECT_FALSE(testsupport::file_exists(outside + "new.txt"));
    const std::string log = file("script_log2.txt");
    std::size_t refused = 0;
    for (std::size_t at = log.find("#== Error ==#\n "); at != std::string::npos;
         at = log.find("#== Error ==#\n ", at + 1))
        ++refused;
    EXPECT_EQ(refused, 4u) << log;
    // A folder of the ghost itself is used.
    EXPECT_EQ(send(shiori3("OnLoad", "Reference0: real\\secret.txt\r\n")), answer_200("2.00.b4"));
}

// Mended: two hosts on one ghost folder (two instances of the library) saving
// one file removed each other's new file: of 2 x 1,000 saves, from 5 % to a
// quarter failed ("File Write Error ... No such file or directory") and a
// reader saw the save file empty or cut short.  Here two copies of the
// library, each its own instance, save one file 1,000 times each from two
// threads while a third reads it: every save lands, every read sees a whole
// file, and no new file is left.
TEST(TwoHosts, SavingOneFileEverySaveLandsAndEveryReadSeesAWholeFile) {
    namespace fs = std::filesystem;
    testsupport::TempDir ghost;
    testsupport::TempDir libraries;
    testsupport::write_file(ghost.file("vetrel.ini"),
                            "script : main.vtl\nscript_log : on\nscript_logmode : dynamic\n"
                            "script_loglv : 0\n");
    testsupport::write_file(ghost.file("main.vtl"),
                            "char word;\nchar pad;\n"
                            "if (strcmp(System.Request.Event, \"OnSave\") == 0) {\n"
                            "    strcpy(word, System.Request.Reference0);\n"
                            "    strcpy(pad, System.Request.Reference1);\n"
                            "    save(\"s.txt\");\n"
                            "}\n");
    // Longer than one buffer of the runtime: a reader could see part of it.
    const std::string pad(6000, 'p');
    const std::string tail = "\"\nCHAR : pad : \"" + pad + "\"\n";
    const auto whole = [&](const std::string& text) {
        const std::string head = "CHAR : word : \"";
        if (text.size() <= head.size() + tail.size() || text.compare(0, head.size(), head) != 0 ||
            text.compare(text.size() - tail.size(), tail.size(), tail) != 0)
            return false;
        const std::string word = text.substr(head.size(), text.size() - head.size() - tail.size());
        return word.find_first_not_of("ab0123456789") == std::string::npos;
    };
    testsupport::write_file(ghost.file("s.txt"), "CHAR : word : \"a" + tail);
    host::LibraryClient hosts[2];
    const char* words[2] = {"a", "b"};
    std::string printed;
    {
        testsupport::StdoutCapture capture;
        for (int i = 0; i < 2; ++i) {
            const std::string copy =
                libraries.file(words[i] + fs::path(VETREL_LIBRARY).filename().string());
            fs::copy_file(VETREL_LIBRARY, copy);
            ASSERT_TRUE(hosts[i].open(copy)) << hosts[i].why();
            ASSERT_EQ(hosts[i].load(ghost.path()), 1);
        }
        std::atomic<int> saving{2};
        std::atomic<int> refused{0};
        std::vector<std::thread> savers;
        for (int i = 0; i < 2; ++i) {
            savers.emplace_back([&, i] {
                for (int n = 0; n < 1000; ++n) {
                    std::string answer;
                    if (!hosts[i].request(shiori3("OnSave", "Reference0: " + std::string(words[i]) +
                                                                std::to_string(n) +
                                                                "\r\nReference1: " + pad + "\r\n"),
                                          &answer))
                        ++refused;
                }
                --saving;
            });
        }
        int reads = 0;
        int torn = 0;
        int unopened = 0;
        while (saving > 0) {
            std::FILE* in = platform::open_read(ghost.file("s.txt"));
            if (in != nullptr) {
                std::string text;
                char piece[4096];
                for (std::size_t n; (n = platform::read_text_block(piece, sizeof piece, in)) > 0;)
                    text.append(piece, n);
                std::fclose(in);
                ++reads;
                if (!whole(text)) ++torn;
            } else {
                ++unopened;
            }
#ifdef _WIN32
            // Windows refuses to put a file in the place of one that is open,
            // and may refuse to open one while it is being replaced: a reader
            // that held the file most of the time would make saves fail by
            // the system's own rule, however long a save tried again.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
#endif
        }
        for (std::thread& saver : savers) saver.join();
        for (host::LibraryClient& host : hosts) EXPECT_EQ(host.unload(), 1);
        printed = capture.take();
        EXPECT_EQ(refused, 0);
        EXPECT_EQ(torn, 0) << "of " << reads << " reads";
        EXPECT_GT(reads, 0);
#ifndef _WIN32
        EXPECT_EQ(unopened, 0);
#endif
    }
    std::size_t failed = 0;
    for (std::size_t at = printed.find("File Write Error"); at != std::string::npos;
         at = printed.find("File Write Error", at + 1)) {
        ++failed;
        std::printf("%s\n", printed.substr(at, printed.find('\n', at) - at).c_str());
    }
    EXPECT_EQ(failed, 0u);
    const std::string log = testsupport::read_text_file(ghost.file("script_log2.txt"));
    EXPECT_EQ(log.find("#== Error ==#"), std::string::npos) << log;
    const std::string last = testsupport::read_text_file(ghost.file("s.txt"));
    EXPECT_TRUE(whole(last));
    EXPECT_TRUE(last.rfind("CHAR : word : \"a999\"", 0) == 0 ||
                last.rfind("CHAR : word : \"b999\"", 0) == 0)
        << last.substr(0, 40);
    EXPECT_EQ(testsupport::names_beginning_with(ghost.path(), "s.txt."), std::vector<std::string>())
        << "left behind";
}

// Mended: two hosts loading one ghost at once shared the fixed name of the
// script's plain copy, each removing the copy that the other was writing or
// compiling: a load now and then came up without its script, or compiled
// half of it.  Here two copies of the library load the ghost 100 times each
// from two threads: every load compiles the whole script (whose last lines
// are the ones that answer) and no copy is left.
TEST(TwoHosts, LoadingOneGhostEveryLoadCompilesTheWholeScript) {
    namespace fs = std::filesystem;
    testsupport::TempDir ghost;
    testsupport::TempDir libraries;
    std::string script;
    while (script.size() < 20000) script += "// a line the copy has to carry as well\n";
    testsupport::write_file(ghost.file("vetrel.ini"), "script : main.vtl\n");
    testsupport::write_file(ghost.file("main.vtl"), script + kRedirect);
    std::atomic<int> wrong{0};
    {
        testsupport::StdoutCapture capture;
        std::vector<std::thread> hosts;
        for (const char* name : {"a", "b"}) {
            const std::string copy =
                libraries.file(name + fs::path(VETREL_LIBRARY).filename().string());
            fs::copy_file(VETREL_LIBRARY, copy);
            hosts.emplace_back([&, copy] {
                host::LibraryClient host;
                if (!host.open(copy)) {
                    ++wrong;
                    return;
                }
                for (int n = 0; n < 100; ++n) {
                    std::string answer;
                    if (host.load(ghost.path()) != 1 ||
                        !host.request(shiori3("OnTest", "Reference0: a\r\n"), &answer) ||
                        answer != answer_200("Vetrel") || host.unload() != 1)
                        ++wrong;
                }
            });
        }
        for (std::thread& host : hosts) host.join();
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(testsupport::names_beginning_with(ghost.path(), "script_tmp.vtl"),
              std::vector<std::string>())
        << "left behind";
}

}  // namespace
