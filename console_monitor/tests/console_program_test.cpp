// The real program, run as a child process in a fresh working directory
// that holds its host list "galvory.cfg".
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "console_monitor/tests/console_texts.h"
#include "testing/test_support.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using testsupport::read_file;
using testsupport::TempDir;
using testsupport::write_file;

using console_texts::kHelp;
using console_texts::kVersion;

// The text as the program wrote it, with the line ends of the Windows
// runtime's text mode turned back into LF.
std::string program_text(std::string text) {
#ifdef _WIN32
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) plain += text[i];
    }
    text = plain;
#endif
    return text;
}

// Runs the program in dir with the arguments (already quoted for the shell)
// and returns its standard output.
std::string run_console(const TempDir& dir, const std::string& args) {
#ifdef _WIN32
    // cmd strips one pair of outer quotes from the whole command.
    std::string command = "\"cd /d \"" + dir.path() + "\" && \"" CONSOLE_PROGRAM "\" " + args +
                          " > \"" + dir.file("out.txt") + "\"\"";
#else
    std::string command = "cd '" + dir.path() + "' && '" CONSOLE_PROGRAM "' " + args + " > '" +
                          dir.file("out.txt") + "'";
#endif
    int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << command;
    return program_text(read_file(dir.file("out.txt")));
}

class ConsoleProgram : public testing::Test {
  protected:
    // The sample host list and client folders, copied into the working
    // directory.
    void copy_examples() { dir_.copy_from(CONSOLE_EXAMPLES); }
    void make_client(const std::string& folder, const std::string& state_line) {
        fs::create_directories(dir_.file(folder));
        write_file(dir_.file(folder + "/version.sah"), "");
        write_file(dir_.file(folder + "/work_unit.sah"), "");
        write_file(dir_.file(folder + "/state.sah"), state_line);
    }

    TempDir dir_;
};

TEST_F(ConsoleProgram, NoArgumentsMakesOnePassOverTheSampleHosts) {
    copy_examples();
    EXPECT_EQ(run_console(dir_, ""), kVersion +
                                         "home\t25.000000%\n"
                                         "office\t50.000000%\n"
                                         "laptop\t0.000000%\n"
                                         "\n");
}

TEST_F(ConsoleProgram, SampleHostsWithEveryColumn) {
    copy_examples();
    EXPECT_EQ(run_console(dir_, "-totaltime -endhour -state -spike -userinfo"),
              kVersion +
                  "home\t25.000000%\tTT:   4h0m0.00sec\tEH:   3h0m0.00sec"
                  "\tSpike: Score= 1.204417 ,Power= 21.385719\t**********\t1047\tData_Calculation\n"
                  "office\t50.000000%\tTT:   3h0m0.00sec\tEH:   1h30m0.00sec"
                  "\tSpike: Score= 0.771835 ,Power= 14.062113\t********\t733"
                  "\tData_Calculation_completion\n"
                  "laptop\t0.000000%\t******\t2218\tData_Receiving\n"
                  "\n");
}

TEST_F(ConsoleProgram, SetilogPrintsTheUserBlocks) {
    copy_examples();
    std::string shown = run_console(dir_, "-version off -setilog -host office");
    EXPECT_EQ(shown,
              "office\tid:733\n\tkey:********\n\temail_addr:office@example.com\n"
              "\tuser_name:Office Desk\n\turl:\n\tcountry:Japan\n\tpostal_code:\n"
              "\tshow_name:\n\tshow_email:\n\tvenue:\n\tregister_time:\n\tlast_wu_time:\n"
              "\tlast_result_time:\n\n");
}

TEST_F(ConsoleProgram, MissingHostListIsReported) {
    EXPECT_EQ(run_console(dir_, ""), kVersion + "galvory.cfg open error!!\n");
    EXPECT_EQ(run_console(dir_, "-version off"), "galvory.cfg open error!!\n");
}

TEST_F(ConsoleProgram, HostListThatIsNotAFileIsReportedAsNotOpening) {
    for (const testsupport::NotAFile& kind : testsupport::not_a_file_kinds()) {
        SCOPED_TRACE(kind.label);
        TempDir here;
        kind.make(here.file("galvory.cfg"));
        EXPECT_EQ(run_console(here, "-version off"), "galvory.cfg open error!!\n");
    }
}

TEST_F(ConsoleProgram, HelpThenStateStillMakesAPass) {
    write_file(dir_.file("galvory.cfg"), "");
    EXPECT_EQ(run_console(dir_, "-help -state"), kHelp + kVersion + "\n");
    EXPECT_EQ(run_console(dir_, "-version maybe"), "bad arg: maybe\n" + kHelp + kVersion);
    EXPECT_EQ(run_console(dir_, "-time0"), "bad arg: -time TIME\n" + kHelp + kVersion);
}

TEST_F(ConsoleProgram, HostListRules) {
    make_client("a", "cpu=10\nprog=0.1\n");
    make_client("b", "cpu=10\nprog=0.2\n");
    make_client("c", "cpu=10\nprog=0.3\n");
    make_client("d", "cpu=10\nprog=0.4\n");
    write_file(dir_.file("galvory.cfg"),
               "# comment line\n"
               ";pc9 a/\n"
               "\n"
               "pc1 a\\setiathome.exe\n"  // the program file names the folder
               "pc2\t\tb/\r\n"            // tabs, a Windows line end
               "pc3,c\\\n"                // comma
               " pc4 , d/sub/more\n"      // the last component is a file name
               "pc5 a\n"                  // no separator: the working directory
               "pc1 b/");                 // same label again, no last newline
    EXPECT_EQ(run_console(dir_, "-state"), kVersion +
                                               "pc1\t10.000000%\tData_Calculation\n"
                                               "pc2\t20.000000%\tData_Calculation\n"
                                               "pc3\t30.000000%\tData_Calculation\n"
                                               "pc4\t0.000000%\tData_nothing\n"
                                               "pc5\t0.000000%\tData_nothing\n"
                                               "pc1\t20.000000%\tData_Calculation\n"
                                               "\n");
    EXPECT_EQ(run_console(dir_, "-host pc1 -version off"), "pc1\t10.000000%\npc1\t20.000000%\n\n");
    EXPECT_EQ(run_console(dir_, "-host PC1 -version off"), "\n");
}

TEST_F(ConsoleProgram, LongHostListLineIsReadInPieces) {
    // 600 bytes of path: the first piece holds the label and 250 bytes of
    // it, too long to be joined with the client file names; each further
    // piece is an entry line of its own whose label is the whole piece.
    std::string path;
    while (path.size() < 600) path += "abcdefghi/";
    write_file(dir_.file("galvory.cfg"), "pc1 " + path + "\n");
    std::string second = path.substr(250, 254);
    std::string third = path.substr(504);
    EXPECT_EQ(run_console(dir_, "-state"), kVersion + "pc1\t0.000000%\tData_nothing\n" + second +
                                               "\t0.000000%\tData_nothing\n" + third +
                                               "\t0.000000%\tData_nothing\n\n");
}

TEST_F(ConsoleProgram, LongArgumentsGiveWellFormedOutput) {
    write_file(dir_.file("galvory.cfg"), "pc1 ./\n");
    std::string argument = "-" + std::string(999, 'q');
    EXPECT_EQ(run_console(dir_, argument), "bad arg: " + argument + "\n" + kHelp + kVersion);
    EXPECT_EQ(run_console(dir_, "-version off -host " + std::string(1000, 'h')), "\n");
}

TEST_F(ConsoleProgram, LongEmailAddressGivesWellFormedOutput) {
    make_client("a", "cpu=10\nprog=0.5\n");
    std::string email = std::string(288, 'e') + "@example.com";
    write_file(dir_.file("a/user_info.sah"), "id=5\nkey=k\nemail_addr=" + email + "\n");
    write_file(dir_.file("galvory.cfg"), "pc1 a/\n");
    EXPECT_EQ(run_console(dir_, "-version off -setilog"),
              "pc1\tid:5\n\tkey:*\n\temail_addr:" + email.substr(0, 254 - 11) +
                  "\n\tuser_name:\n\turl:\n\tcountry:\n\tpostal_code:\n\tshow_name:\n"
                  "\tshow_email:\n\tvenue:\n\tregister_time:\n\tlast_wu_time:\n"
                  "\tlast_result_time:\n\n");
}

TEST_F(ConsoleProgram, HostWithoutUserInformationShowsNoEarlierHostsTexts) {
    make_client("a", "prog=0.5\n");
    make_client("b", "prog=0.5\n");
    write_file(dir_.file("a/user_info.sah"), "id=5\nkey=abc\n");
    write_file(dir_.file("galvory.cfg"), "pc1 a/\npc2 b/\n");
    EXPECT_EQ(run_console(dir_, "-version off -userinfo"),
              "pc1\t50.000000%\t***\t5\npc2\t50.000000%\t\t\n\n");
}

#ifndef _WIN32
// The repeating mode runs until it is stopped from outside.  This case needs
// fork and kill, so the Windows run leaves it out.
TEST_F(ConsoleProgram, RepeatsItsPassAfterTheWait) {
    make_client("a", "cpu=10\nprog=0.5\n");
    write_file(dir_.file("galvory.cfg"), "pc1 a/\n");
    const std::string out = dir_.file("out.txt");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (chdir(dir_.path().c_str()) != 0 || freopen(out.c_str(), "w", stdout) == nullptr) {
            _exit(127);
        }
        execl(CONSOLE_PROGRAM, CONSOLE_PROGRAM, "-time", "1", "-version", "off",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    const std::string pass = "pc1\t50.000000%\n\n";
    const std::string two_passes = "wait_time:1\n" + pass + pass;
    std::string shown;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        shown = read_file(out);
        if (shown.size() >= two_passes.size()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, WNOHANG), 0) << "the program ended by itself";
    kill(child, SIGTERM);
    waitpid(child, &status, 0);
    EXPECT_EQ(shown.substr(0, two_passes.size()), two_passes);
}
#endif

}  // namespace
