/*
 * Tests of the client folder reader: each test writes client files into the fixture's fresh
 * temporary folder, then calls read_client_dir, read_state, read_user_info, a presence check or
 * join_file_name and compares the ClientData record. The cases fix which file generation is read,
 * how state lines split into key and value, which values are cut or held to range, and that no
 * earlier host's texts survive.
 */
#include "console_monitor/client_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "testing/test_support.h"

namespace {

using console::ClientData;
using testsupport::TempDir;
using testsupport::write_file;

class ClientDir : public testing::Test {
  protected:
    // The record starts as all-zero bytes, so a number no test writes reads 0.0 and every text is
    // empty.
    ClientDir() { std::memset(&client_, 0, sizeof client_); }
    std::string folder() const { return dir_.path(); }
    void put(const std::string& name, const std::string& text = "") {
        write_file(dir_.file(name), text);
    }

    TempDir dir_;
    ClientData client_;
};

// Both state.txt and state.sah exist; the .txt one is read until version.sah appears, as the prog
// values 0.5 and then 0.25 show.
TEST_F(ClientDir, GenerationComesFromVersionSah) {
    put("state.txt", "prog=0.5\n");
    put("state.sah", "prog=0.25\n");
    console::read_client_dir(folder().c_str(), &client_);
    EXPECT_EQ(client_.extension, console::EXTENSION_TXT);
    EXPECT_EQ(client_.state[console::STATE_PROG], 0.5);

    put("version.sah");
    console::read_client_dir(folder().c_str(), &client_);
    EXPECT_EQ(client_.extension, console::EXTENSION_SAH);
    EXPECT_EQ(client_.state[console::STATE_PROG], 0.25);
}

TEST_F(ClientDir, PresenceChecks) {
    const char* f = dir_.path().c_str();
    // The work unit check counts: 0 with no file, 1 with wtemp.sah, 2 once work_unit.sah is there
    // too; a file of the other extension counts for nothing.
    EXPECT_EQ(console::check_work_unit(f, console::EXTENSION_SAH), 0);
    put("wtemp.sah");
    EXPECT_EQ(console::check_work_unit(f, console::EXTENSION_SAH), 1);
    EXPECT_EQ(console::check_work_unit(f, console::EXTENSION_TXT), 0);
    put("work_unit.sah");
    EXPECT_EQ(console::check_work_unit(f, console::EXTENSION_SAH), 2);
    EXPECT_EQ(console::check_result(f, console::EXTENSION_TXT), 0);
    put("result.txt");
    EXPECT_EQ(console::check_result(f, console::EXTENSION_TXT), 1);
    EXPECT_EQ(console::check_result(f, console::EXTENSION_SAH), 0);
    // A folder of that name counts as present, as the client's own check does.
    std::filesystem::create_directory(dir_.file("outfile.sah"));
    EXPECT_EQ(console::check_outfile(f, console::EXTENSION_SAH), 1);
    EXPECT_EQ(console::check_outfile(f, console::EXTENSION_TXT), 0);
}

TEST_F(ClientDir, StateValuesAreReadByKey) {
    put("state.txt",
        "ncfft=1204\r\n"
        "cpu=3600\r\n"
        "unknown=5\n"
        "\n"
        "bs_score=1.5\n"
        "bg_chisq=2.25\n"
        "bg_fft_len=16384\n"
        "prog=0.25");  // the last line has no newline
    // Neither the CR of CRLF lines, the unknown key, the blank line nor the missing last newline
    // stops a value from being read; as in StateCodes, a prog line gives 2.
    EXPECT_EQ(console::read_state(&client_, folder().c_str(), console::EXTENSION_TXT), 2);
    EXPECT_EQ(client_.state[console::STATE_NCFFT], 1204.0);
    EXPECT_EQ(client_.state[console::STATE_CPU], 3600.0);
    EXPECT_EQ(client_.state[console::STATE_BS_SCORE], 1.5);
    EXPECT_EQ(client_.state[console::STATE_BG_CHISQ], 2.25);
    EXPECT_EQ(client_.state[console::STATE_BG_FFT_LEN], 16384.0);
    EXPECT_EQ(client_.state[console::STATE_PROG], 0.25);
}

// The code is 1 without a state file, 0 for a file without prog, and 2 once prog is there, even at
// 0.
TEST_F(ClientDir, StateCodes) {
    EXPECT_EQ(console::read_state(&client_, folder().c_str(), console::EXTENSION_TXT), 1);
    put("state.txt", "cpu=10\n");
    EXPECT_EQ(console::read_state(&client_, folder().c_str(), console::EXTENSION_TXT), 0);
    put("state.txt", "prog=0\ncpu=10\n");
    EXPECT_EQ(console::read_state(&client_, folder().c_str(), console::EXTENSION_TXT), 2);
}

TEST_F(ClientDir, OnlyTheByteAfterTheKeyIsDropped) {
    // After the key token one byte is dropped and the rest read as the number: "cpu = 12" leaves
    // "= 12" and cpu stays 0, "bs_power= 7" leaves " 7", read as 7, and the blanks before "cr" are
    // separators.
    put("state.txt", "cpu = 12\nbs_power= 7\n  cr=3\nfl:4\n");
    console::read_state(&client_, folder().c_str(), console::EXTENSION_TXT);
    EXPECT_EQ(client_.state[console::STATE_CPU], 0.0);
    EXPECT_EQ(client_.state[console::STATE_BS_POWER], 7.0);
    EXPECT_EQ(client_.state[console::STATE_CR], 3.0);
    EXPECT_EQ(client_.state[console::STATE_FL], 0.0);  // the key is "fl:4", no key of the table
}

TEST_F(ClientDir, PotSlotsTakeIndexAndValue) {
    put("state.txt",
        "bg_pot=0,0.5\n"
        "bg_pot=63 1.25\n"
        "bg_pot=64,9\n"
        "bg_pot=-1,9\n"
        "bg_pot=99999999999999999999,9\n"
        "bg_pot=7\n");
    // Every slot starts at -3, so a slot the file never reaches is told apart from one set to 0.
    for (double& slot : client_.pot) slot = -3.0;
    console::read_state(&client_, folder().c_str(), console::EXTENSION_TXT);
    // The index comes before the comma or blank; indexes 64, -1 and the 20-digit one leave slots 1
    // and 62 at -3, and "bg_pot=7" without a value sets slot 7 to 0.
    EXPECT_EQ(client_.pot[0], 0.5);
    EXPECT_EQ(client_.pot[63], 1.25);
    EXPECT_EQ(client_.pot[7], 0.0);
    EXPECT_EQ(client_.pot[1], -3.0);
    EXPECT_EQ(client_.pot[62], -3.0);
}

TEST_F(ClientDir, OverlongStateLineIsReadInPiecesWithoutHarm) {
    // A 300-byte key: its first piece is no key, nor is the rest of it.
    put("state.txt", std::string(300, 'k') + "=1\n" + "prog=" + std::string(400, '5') + "\n");
    // No piece of the 300-byte key matches a key, and the prog line after it is still found, so
    // the result is 2; its value is only checked to be huge.
    EXPECT_EQ(console::read_state(&client_, folder().c_str(), console::EXTENSION_TXT), 2);
    EXPECT_GT(client_.state[console::STATE_PROG], 1e200);
}

TEST_F(ClientDir, UserInfoFieldsAndTheirTokens) {
    put("user_info.sah",
        "id=1047\n"
        "key=5f2a9c\n"
        "email_addr=user@example.com, second@example.com\n"
        "name=A, B\n"
        "url=http://example.com/\n"
        "country= Japan\n"
        "postal_code=100-0001\n"
        "show_name=yes\n"
        "show_email=no extra\n"
        "venue=home\n"
        "register_time=2450000.5 (Sat Oct 10)\r\n"
        "last_wu_time=1\n"
        "last_result_time=2 x\n"
        "nwus=42\n"
        "nresults=99999999999\n"
        "total_cpu=1480233.5\n"
        "params_index=3\n");
    // An existing file with an id gives 1; a file without id gives 0 and a missing file 1, as the
    // next tests show.
    EXPECT_EQ(console::read_user_info(&client_, folder().c_str(), console::EXTENSION_SAH), 1);
    const console::UserInfo& u = client_.user;
    EXPECT_STREQ(u.id, "1047");
    EXPECT_STREQ(u.key, "5f2a9c");
    // Some fields take one token, so the address stops at the comma, show_email at the blank and
    // country loses its leading blank; name, register_time and last_result_time take the rest of
    // the line, without its CR.
    EXPECT_STREQ(u.email_addr, "user@example.com");
    EXPECT_STREQ(u.name, "A, B");
    EXPECT_STREQ(u.url, "http://example.com/");
    EXPECT_STREQ(u.country, "Japan");
    EXPECT_STREQ(u.postal_code, "100-0001");
    EXPECT_STREQ(u.show_name, "yes");
    EXPECT_STREQ(u.show_email, "no");
    EXPECT_STREQ(u.venue, "home");
    EXPECT_STREQ(u.register_time, "2450000.5 (Sat Oct 10)");
    EXPECT_STREQ(u.last_wu_time, "1");
    EXPECT_STREQ(u.last_result_time, "2 x");
    EXPECT_EQ(u.nwus, 42);
    EXPECT_EQ(u.nresults, INT32_MAX);
    EXPECT_EQ(u.total_cpu, 1480233.5);
    EXPECT_EQ(u.params_index, 3);
}

TEST_F(ClientDir, UserInfoWithoutIdGivesZeroAndKeepsOtherFields) {
    std::strcpy(client_.user.id, "earlier");
    put("user_info.txt", "name=Someone\n");
    EXPECT_EQ(console::read_user_info(&client_, folder().c_str(), console::EXTENSION_TXT), 0);
    EXPECT_STREQ(client_.user.name, "Someone");
    // id is not in the file, so it keeps the text it had before the read.
    EXPECT_STREQ(client_.user.id, "earlier");
}

TEST_F(ClientDir, MissingUserInfoLeavesNoEarlierHostsTexts) {
    std::strcpy(client_.user.id, "earlier");
    std::strcpy(client_.user.key, "secret");
    client_.user.nwus = 5;
    // A missing file empties id and key and zeroes nwus, so nothing of an earlier host remains.
    EXPECT_EQ(console::read_user_info(&client_, folder().c_str(), console::EXTENSION_TXT), 1);
    EXPECT_STREQ(client_.user.id, "");
    EXPECT_STREQ(client_.user.key, "");
    EXPECT_EQ(client_.user.nwus, 0);
}

TEST_F(ClientDir, LongValuesStayWithinTheirFields) {
    std::string email = std::string(290, 'e') + "@example.com";
    put("user_info.txt", "email_addr=" + email + "\n" + "show_name=" + std::string(40, 'y') + "\n" +
                             "id=" + std::string(600, '9') + "\n");
    EXPECT_EQ(console::read_user_info(&client_, folder().c_str(), console::EXTENSION_TXT), 1);
    // The first piece of the address line holds 254 bytes, 11 of them the key.
    EXPECT_EQ(std::string(client_.user.email_addr), email.substr(0, 254 - 11));
    EXPECT_EQ(std::string(client_.user.show_name), std::string(31, 'y'));
    // The id line is cut like the address line: 254 bytes less the 3 of "id=".
    EXPECT_EQ(std::string(client_.user.id), std::string(254 - 3, '9'));
}

TEST_F(ClientDir, FolderTooLongForTheFileNamesReadsAsEmpty) {
    // A folder that exists, with client files, but whose name joined with
    // "user_info.sah" would pass 255 bytes.
    std::string folder_name = dir_.path();
    while (folder_name.size() + 13 <= 255) folder_name += "d";
    folder_name += "/";
    std::filesystem::create_directories(folder_name);
    write_file(folder_name + "version.sah", "");
    write_file(folder_name + "state.sah", "prog=0.5\n");
    std::strcpy(client_.user.id, "earlier");
    console::read_client_dir(folder_name.c_str(), &client_);
    // The reader acts as for an empty folder: version.sah is not seen, so the extension stays TXT,
    // both codes are 1 and the earlier id is emptied.
    EXPECT_EQ(client_.extension, console::EXTENSION_TXT);
    EXPECT_EQ(client_.state_code, 1);
    EXPECT_EQ(client_.user_code, 1);
    EXPECT_STREQ(client_.user.id, "");

    std::string six_hundred(600, 'p');
    char name[console::FILE_NAME_SIZE];
    // A 600-byte folder gives 0 and an empty name rather than a cut one.
    EXPECT_EQ(console::join_file_name(name, six_hundred.c_str(), "state", ".sah"), 0);
    EXPECT_STREQ(name, "");
}

TEST_F(ClientDir, ReadClientDirClearsOnlyCpuAndProg) {
    put("state.txt", "cpu=10\nprog=0.5\nbs_score=4\n");
    console::read_client_dir(folder().c_str(), &client_);
    EXPECT_EQ(client_.state_code, 2);
    TempDir other;
    write_file(other.file("state.txt"), "ncfft=1\n");
    // The second folder has no prog line, so its code is 0; cpu and prog are reset to 0 while
    // bs_score keeps the 4 of the first folder.
    console::read_client_dir(other.path().c_str(), &client_);
    EXPECT_EQ(client_.state_code, 0);
    EXPECT_EQ(client_.state[console::STATE_CPU], 0.0);
    EXPECT_EQ(client_.state[console::STATE_PROG], 0.0);
    EXPECT_EQ(client_.state[console::STATE_BS_SCORE], 4.0);
}

}  // namespace
