#include "platform/platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "testing/test_support.h"

namespace {

using testsupport::TempDir;
using namespace std::chrono_literals;

TEST(MemoryBlock, TakeBlockCopiesExactlyTheLengthAndAcceptsBadArguments) {
    platform::memory_handle block = platform::make_block(testsupport::bytes("abc\0def"));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(platform::take_block(block, 7), testsupport::bytes("abc\0def"));

    block = platform::make_block("abcdef");
    EXPECT_EQ(platform::take_block(block, 3), "abc");
    block = platform::make_block("abc");
    EXPECT_EQ(platform::take_block(block, -5), "");
    EXPECT_EQ(platform::take_block(nullptr, 10), "");
    block = platform::make_block("");
    ASSERT_NE(block, nullptr);
    platform::block_free(block);
}

TEST(Files, FolderCountsAsPresentAndBackslashActsAsSeparator) {
    TempDir dir;
    testsupport::write_file(dir.file("a.txt"), "x");
    EXPECT_TRUE(platform::path_exists(dir.path()));
    EXPECT_TRUE(platform::path_exists(dir.file("a.txt")));
    EXPECT_FALSE(platform::path_exists(dir.file("b.txt")));
#ifndef _WIN32
    std::string windows_style = dir.path();
    for (char& c : windows_style) c = c == '/' ? '\\' : c;
    EXPECT_TRUE(platform::path_exists(windows_style + "a.txt"));
    std::FILE* f = platform::open_read(windows_style + "a.txt");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
#endif
}

std::string read_pieces(const std::string& path, std::size_t size) {
    std::FILE* f = platform::open_read(path);
    std::string all;
    std::string buffer(size, '\0');
    std::size_t n;
    while ((n = platform::read_text_piece(&buffer[0], size, f)) > 0) {
        all.append(buffer.data(), n);
        all += '|';
    }
    std::fclose(f);
    return all;
}

TEST(Files, TextModeReadingTurnsCrLfIntoLfAndKeepsLoneCr) {
    TempDir dir;
    testsupport::write_file(dir.file("t.txt"), testsupport::bytes("ab\r\ncd\rx\n\r\n\0z"));
    EXPECT_EQ(read_pieces(dir.file("t.txt"), 1024), testsupport::bytes("ab\n|cd\rx\n|\n|\0z|"));
    // A piece ends at the buffer's limit as fgets does.
    EXPECT_EQ(read_pieces(dir.file("t.txt"), 3), testsupport::bytes("ab|\n|cd|\rx|\n|\n|\0z|"));
}

TEST(Files, TextBlocksReadAsPiecesDo) {
    TempDir dir;
    const std::string text = testsupport::bytes("ab\r\ncd\rx\n\r\n\0z\r\r\n\r");
    testsupport::write_file(dir.file("t.txt"), text);
    const std::string expected = testsupport::bytes("ab\ncd\rx\n\n\0z\r\n\r");
    // The CR before a CR LF stays: a line that ends in CR, written in text
    // mode on Windows, ends in CR CR LF and reads back as it was.
    EXPECT_EQ(read_pieces(dir.file("t.txt"), 1024),
              testsupport::bytes("ab\n|cd\rx\n|\n|\0z\r\n|\r|"));
    // Every block size puts a block's end at another place, a CR among them.
    for (std::size_t size = 1; size <= text.size() + 1; ++size) {
        std::FILE* f = platform::open_read(dir.file("t.txt"));
        ASSERT_NE(f, nullptr);
        std::string all;
        std::string buffer(size, '\0');
        std::size_t n;
        while ((n = platform::read_text_block(&buffer[0], size, f)) > 0)
            all.append(buffer.data(), n);
        std::fclose(f);
        EXPECT_EQ(all, expected) << size;
    }
}

// A device that never ends would be read until memory runs out, and a FIFO
// without a writer would block the open itself.
TEST(Files, ReadingOpensOnlyRegularFilesAndLinksToThem) {
    TempDir dir;
    for (const testsupport::NotAFile& kind : testsupport::not_a_file_kinds()) {
        SCOPED_TRACE(kind.label);
        const std::string path = dir.file(kind.label);
        kind.make(path);
        ASSERT_TRUE(platform::path_exists(path));
        EXPECT_EQ(platform::open_read(path), nullptr);
    }
    testsupport::write_file(dir.file("real.txt"), "line\r\n");
#ifndef _WIN32
    ASSERT_EQ(::symlink(dir.file("real.txt").c_str(), dir.file("link.txt").c_str()), 0);
    EXPECT_EQ(read_pieces(dir.file("link.txt"), 64), "line\n|");
#endif
    EXPECT_EQ(read_pieces(dir.file("real.txt"), 64), "line\n|");
}

using Reach = platform::ConfinedFile::Reach;

// What a ghost folder prepared by someone else may hold at the name of a
// file the library writes or a script names.
struct Stale {
    const char* label;
    // Makes it at path; outside is a file in a folder of its own.
    void (*make)(const std::string& path, const std::string& outside);
    int append_error;  // errno of open_append there
    int read_error;    // errno of ConfinedFile::open_read there
    Reach as_folder;   // ConfinedFile::reach of a name that has it as a folder part
};

// Windows opens no folder as a file.
#ifdef _WIN32
constexpr int kFolderRefused = EACCES;
#else
constexpr int kFolderRefused = EISDIR;
#endif

const Stale kStale[] = {
    {"folder",
     [](const std::string& path, const std::string&) { std::filesystem::create_directory(path); },
     kFolderRefused, kFolderRefused, Reach::inside},
    // Another name of the file outside: what is written here lands there.
    {"hard_link_to_a_file_outside",
     [](const std::string& path, const std::string& outside) {
         std::filesystem::create_hard_link(outside, path);
     },
     EMLINK, EMLINK, Reach::failed},
#ifndef _WIN32
    // Nobody opens the other end: an open that waited for it would never
    // return.
    {"fifo", [](const std::string& path, const std::string&) { ::mkfifo(path.c_str(), 0600); },
     ENXIO, EINVAL, Reach::failed},
    {"link_to_a_file_outside",
     [](const std::string& path, const std::string& outside) {
         ::symlink(outside.c_str(), path.c_str());
     },
     ELOOP, ELOOP, Reach::outside},
    {"link_to_the_folder_outside",
     [](const std::string& path, const std::string& outside) {
         ::symlink(std::filesystem::path(outside).parent_path().c_str(), path.c_str());
     },
     ELOOP, ELOOP, Reach::outside},
    {"link_to_nothing",
     [](const std::string& path, const std::string& outside) {
         ::symlink((outside + ".none").c_str(), path.c_str());
     },
     ELOOP, ELOOP, Reach::outside},
    {"link_to_dev_zero",
     [](const std::string& path, const std::string&) { ::symlink("/dev/zero", path.c_str()); },
     ELOOP, ELOOP, Reach::outside},
#endif
};

// A folder holding one of each kind, each at a name of its own, and a file
// outside that the links point to, which must stay as it was.
class StaleNames : public testing::Test {
  protected:
    void SetUp() override { testsupport::write_file(outside_, "kept"); }
    void TearDown() override {
        EXPECT_EQ(testsupport::read_file(outside_), "kept");
        EXPECT_FALSE(testsupport::file_exists(outside_ + ".none"));
    }
    // Makes each kind in the folder and hands it to check with its path.
    void for_each_stale(const std::function<void(const Stale&, const std::string&)>& check) {
        for (const Stale& stale : kStale) {
            SCOPED_TRACE(stale.label);
            const std::string path = dir_.file(stale.label);
            stale.make(path, outside_);
            check(stale, path);
        }
    }

#ifndef _WIN32
    testsupport::Watchdog watchdog_{60, "a file was opened for writing on a FIFO"};
#endif
    TempDir outer_;
    TempDir dir_;
    const std::string outside_ = outer_.file("outside.txt");
};

// A log line may carry request text: a link at a log's name, or another name
// of a file elsewhere, would let it be appended to any file, and a FIFO
// would hold the writer for good.
TEST_F(StaleNames, WritingNeverOpensALinkOrAFileThatIsNotRegular) {
    for_each_stale([](const Stale& stale, const std::string& path) {
        errno = 0;
        EXPECT_EQ(platform::open_append(path), nullptr);
        EXPECT_EQ(errno, stale.append_error);
        errno = 0;
        EXPECT_EQ(platform::create_new(path), nullptr);
        EXPECT_EQ(errno, EEXIST);
    });
    testsupport::write_file(dir_.file("log.txt"), "one\n");
    std::FILE* log = platform::open_append(dir_.file("log.txt"));
    ASSERT_NE(log, nullptr);
    EXPECT_GE(std::fputs("two\n", log), 0);
    EXPECT_EQ(std::fclose(log), 0);
    EXPECT_EQ(testsupport::read_text_file(dir_.file("log.txt")), "one\ntwo\n");
    EXPECT_EQ(platform::create_new(dir_.file("log.txt")), nullptr);
    EXPECT_EQ(errno, EEXIST);
    std::FILE* made = platform::create_new(dir_.file("new.txt"));
    ASSERT_NE(made, nullptr);
    EXPECT_GE(std::fputs("new\n", made), 0);
    EXPECT_EQ(std::fclose(made), 0);
    EXPECT_EQ(testsupport::read_text_file(dir_.file("new.txt")), "new\n");
}

// A temporary file belongs to its writer: whatever stands at the name (a
// file of the folder, another writer's, a link, a FIFO, a folder) stays as
// it is, and the writer makes its own regular file beside it.
TEST_F(StaleNames, FileWriterMakesAFileOfItsOwnBesideWhatStandsAtTheName) {
    namespace fs = std::filesystem;
    const auto write_beside = [](const std::string& path) {
        platform::FileWriter writer;
        EXPECT_TRUE(writer.open(path));
        EXPECT_EQ(writer.path().compare(0, path.size() + 1, path + "."), 0) << writer.path();
        writer.write("new");
        EXPECT_TRUE(writer.close());
        EXPECT_EQ(fs::symlink_status(writer.path()).type(), fs::file_type::regular);
        EXPECT_EQ(testsupport::read_file(writer.path()), "new");
        return writer.path();
    };
    for_each_stale([&](const Stale&, const std::string& path) {
        const fs::file_type kind = fs::symlink_status(path).type();
        write_beside(path);
        EXPECT_EQ(fs::symlink_status(path).type(), kind) << "left as it was";
    });
    testsupport::write_file(dir_.file("old.txt"), "old");
    EXPECT_NE(write_beside(dir_.file("old.txt")), write_beside(dir_.file("old.txt")))
        << "each writer a name of its own";
    EXPECT_EQ(testsupport::read_file(dir_.file("old.txt")), "old");
    // A free name is taken as it is.
    platform::FileWriter writer;
    ASSERT_TRUE(writer.open(dir_.file("free.txt")));
    EXPECT_EQ(writer.path(), dir_.file("free.txt"));
    writer.write("new");
    EXPECT_TRUE(writer.close());
    EXPECT_EQ(testsupport::read_file(dir_.file("free.txt")), "new");
}

// A script's save and load name a file inside the ghost folder: it is
// reached without going through a link, as its own name or as a folder on
// the way, and read only when it is a regular file of one name.
TEST_F(StaleNames, ConfinedFileGoesThroughNoLinkAndReadsOnlyARegularFile) {
    for_each_stale([&](const Stale& stale, const std::string&) {
        platform::ConfinedFile file;
        ASSERT_EQ(file.reach(dir_.path(), stale.label), Reach::inside);
        errno = 0;
        EXPECT_EQ(file.open_read(), nullptr);
        EXPECT_EQ(errno, stale.read_error);
        for (const char* separator : {"/", "\\"}) {
            SCOPED_TRACE(separator);
            platform::ConfinedFile deeper;
            errno = 0;
            EXPECT_EQ(
                deeper.reach(dir_.path(), std::string(stale.label) + separator + "outside.txt"),
                stale.as_folder);
            if (stale.as_folder == Reach::failed) {
                EXPECT_EQ(errno, ENOTDIR);
            }
        }
    });
}

#ifdef _WIN32
// Mended: under Wine a Unix symbolic link is no reparse point, and a handle
// opened at a name itself held what a link there pointed to: a folder of the
// name that was such a link led a save or a load out of the folder, a link
// at a file's name was read, and a log was appended to through one.  Each
// is refused as a link is, while the folder that the name is in may still
// be reached through links.  The links are the Windows run's Unix ones.
TEST(UnixLinks, LeadNoFileOutOfTheFolderItsNameIsIn) {
    const std::string set = testsupport::unix_links("platform");
    if (set.empty())
        GTEST_SKIP() << "no Unix links beside the test program: the Windows run under Wine "
                        "(scripts/windows-tests.sh) makes them";
    const std::string ghost = set + "ghost\\";
    testsupport::write_file(set + "outside\\secret.txt", "secret");
    testsupport::write_file(set + "outside\\log.txt", "kept\n");
    for (const char* name : {"sub\\secret.txt", "sub/new.txt"}) {
        SCOPED_TRACE(name);
        platform::ConfinedFile through;
        EXPECT_EQ(through.reach(ghost, name), Reach::outside);
    }
    platform::ConfinedFile direct;
    ASSERT_EQ(direct.reach(ghost, "direct.txt"), Reach::inside);
    errno = 0;
    EXPECT_EQ(direct.open_read(), nullptr);
    EXPECT_EQ(errno, EINVAL);
    errno = 0;
    EXPECT_EQ(platform::open_append(ghost + "vetrel_log.txt"), nullptr);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(testsupport::read_file(set + "outside\\log.txt"), "kept\n");
    EXPECT_FALSE(testsupport::file_exists(set + "outside\\new.txt"));

    // Through "linked", a link to the ghost folder: the host's business.
    const std::string linked = set + "linked\\";
    testsupport::write_file(ghost + "real\\own.txt", "old");
    platform::ConfinedFile own;
    ASSERT_EQ(own.reach(linked, "real\\own.txt"), Reach::inside);
    std::FILE* read = own.open_read();
    ASSERT_NE(read, nullptr);
    std::fclose(read);
    platform::FileReplacement out(own);
    ASSERT_TRUE(out.open());
    out.write("new\n");
    EXPECT_TRUE(out.commit()) << out.failed_path() << ": " << std::strerror(out.error());
    EXPECT_EQ(testsupport::read_text_file(ghost + "real\\own.txt"), "new\n");
    std::FILE* log = platform::open_append(linked + "real\\log.txt");
    ASSERT_NE(log, nullptr) << std::strerror(errno);
    EXPECT_GE(std::fputs("line\n", log), 0);
    EXPECT_EQ(std::fclose(log), 0);
    EXPECT_EQ(testsupport::read_text_file(ghost + "real\\log.txt"), "line\n");
}
#endif

// A save's new file takes the place of whatever stood at the name, a link or
// a FIFO itself, never writing through it; a folder stays, and the new file
// goes.  Nothing but what the table made is left in the folder.
TEST_F(StaleNames, FileReplacementTakesThePlaceOfWhatStoodThere) {
    std::size_t made = 0;
    for_each_stale([&](const Stale& stale, const std::string& path) {
        ++made;
        platform::ConfinedFile target;
        ASSERT_EQ(target.reach(dir_.path(), stale.label), Reach::inside);
        platform::FileReplacement out(target);
        ASSERT_TRUE(out.open());
        out.write("new\n");
        if (stale.append_error == kFolderRefused) {
            EXPECT_FALSE(out.commit());
            EXPECT_EQ(out.failed_path(), path);
            EXPECT_EQ(out.error(), kFolderRefused);
            EXPECT_TRUE(std::filesystem::is_directory(path));
            return;
        }
        ASSERT_TRUE(out.commit());
        EXPECT_EQ(std::filesystem::symlink_status(path).type(),
                  std::filesystem::file_type::regular);
        EXPECT_EQ(testsupport::read_text_file(path), "new\n");
    });
    EXPECT_EQ(testsupport::names_beginning_with(dir_.path(), "").size(), made);
}

// True when a program started now would not get the file or socket:
// close-on-exec on POSIX, a handle that is not inheritable on Windows.
bool kept_from_children(std::intptr_t handle) {
#ifdef _WIN32
    DWORD flags = 0;
    return ::GetHandleInformation(reinterpret_cast<HANDLE>(handle), &flags) != 0 &&
           (flags & HANDLE_FLAG_INHERIT) == 0;
#else
    const int flags = ::fcntl(static_cast<int>(handle), F_GETFD);
    return flags != -1 && (flags & FD_CLOEXEC) != 0;
#endif
}

std::intptr_t handle_of(std::FILE* file) {
#ifdef _WIN32
    return ::_get_osfhandle(::_fileno(file));
#else
    return ::fileno(file);
#endif
}

// A program that the host starts after loading a library holds none of the
// library's files or connections open.
TEST(Files, NothingOpenedGoesToAProgramStartedLater) {
    TempDir dir;
    testsupport::write_file(dir.file("read.txt"), "x");
    const struct {
        const char* label;
        std::FILE* file;
    } opened[] = {
        {"open_read", platform::open_read(dir.file("read.txt"))},
        {"open_append", platform::open_append(dir.file("log.txt"))},
        {"create_new", platform::create_new(dir.file("new.txt"))},
    };
    for (const auto& o : opened) {
        SCOPED_TRACE(o.label);
        ASSERT_NE(o.file, nullptr);
        EXPECT_TRUE(kept_from_children(handle_of(o.file)));
        std::fclose(o.file);
    }
    ASSERT_TRUE(platform::net_startup());
    std::uint16_t port = 0;
    const platform::socket_handle listener = platform::tcp_listen_loopback(0, &port);
    ASSERT_NE(listener, platform::invalid_socket);
    std::uint32_t address = 0;
    ASSERT_TRUE(platform::resolve_host("127.0.0.1", &address));
    const platform::socket_handle client = platform::tcp_socket();
    ASSERT_TRUE(platform::tcp_connect(client, address, port, 5s));
    const platform::socket_handle accepted = platform::tcp_accept(listener, 5s);
    ASSERT_NE(accepted, platform::invalid_socket);
    EXPECT_TRUE(kept_from_children(listener)) << "tcp_listen_loopback";
    EXPECT_TRUE(kept_from_children(client)) << "tcp_socket";
    EXPECT_TRUE(kept_from_children(accepted)) << "tcp_accept";
    for (platform::socket_handle s : {accepted, client, listener}) platform::tcp_close(s);
    platform::net_cleanup();
}

// A name a script may take from a request, tried by its text alone.
struct NameCase {
    const char* label;
    friend void PrintTo(const NameCase& c, std::ostream* os) { *os << c.label; }
    std::string name;
    bool stays;
};

class FileName : public testing::TestWithParam<NameCase> {};

TEST_P(FileName, StaysInTheGhostFolder) {
    EXPECT_EQ(platform::stays_in_folder(GetParam().name), GetParam().stays);
}

INSTANTIATE_TEST_SUITE_P(
    Names, FileName,
    testing::Values(NameCase{"plain", "save.txt", true},
                    NameCase{"subfolder", "data\\save.txt", true},
                    NameCase{"dots_in_a_name", "a..b.txt", true},
                    NameCase{"single_dot_part", ".\\save.txt", true}, NameCase{"empty", "", false},
                    NameCase{"parent", "..\\save.txt", false},
                    NameCase{"parent_with_slash", "../save.txt", false},
                    NameCase{"parent_at_the_end", "data/..", false},
                    NameCase{"parent_deeper", "data\\..\\..\\save.txt", false},
                    NameCase{"three_dots", ".../save.txt", false},
                    NameCase{"dots_and_blanks", ". . /save.txt", false},
                    NameCase{"absolute", "/etc/passwd", false},
                    NameCase{"root_of_the_drive", "\\save.txt", false},
                    NameCase{"drive", "C:save.txt", false},
                    NameCase{"drive_path", "C:\\save.txt", false},
                    NameCase{"double_byte_with_backslash_byte", "\x95\x5c.txt", true}));

TEST(Files, ConfinedFileReachesTheFoldersOfItsName) {
    TempDir dir;
    std::filesystem::create_directories(dir.file("data/deeper"));
    testsupport::write_file(dir.file("data/deeper/s.txt"), "INT : x : 1\r\n");
    const struct {
        const char* label;
        const char* name;
        Reach reach;
        int error;  // errno when it failed
    } cases[] = {
        {"slashes", "data/deeper/s.txt", Reach::inside, 0},
        {"backslashes_and_dot_parts", ".\\data\\.\\deeper\\s.txt", Reach::inside, 0},
        {"missing_folder", "none/s.txt", Reach::failed, ENOENT},
        {"no_file_name", "data/deeper/", Reach::failed, EISDIR},
        {"parent", "data/../data/deeper/s.txt", Reach::outside, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        platform::ConfinedFile file;
        errno = 0;
        ASSERT_EQ(file.reach(dir.path(), c.name), c.reach);
        EXPECT_EQ(file.path(), dir.path() + c.name);
        if (c.reach == Reach::failed) {
            EXPECT_EQ(errno, c.error);
            continue;
        }
        if (c.reach == Reach::outside) continue;
        std::FILE* in = file.open_read();
        ASSERT_NE(in, nullptr);
        char line[64];
        EXPECT_EQ(platform::read_text_piece(line, sizeof line, in), 12u);
        EXPECT_STREQ(line, "INT : x : 1\n");
        std::fclose(in);
    }
}

// A save that stops before its new file is put in place leaves the old file
// as it was and nothing beside it.
TEST(Files, FileReplacementNotPutInPlaceLeavesNothingBehind) {
    TempDir dir;
    testsupport::write_file(dir.file("s.txt"), "old");
    {
        platform::ConfinedFile target;
        ASSERT_EQ(target.reach(dir.path(), "s.txt"), Reach::inside);
        platform::FileReplacement out(target);
        ASSERT_TRUE(out.open());
        out.write("new");
    }
    EXPECT_EQ(testsupport::read_file(dir.file("s.txt")), "old");
    EXPECT_EQ(testsupport::names_beginning_with(dir.path(), "").size(), 1u);
}

std::vector<std::string> names_in(const std::string& folder) {
    return testsupport::names_beginning_with(folder, "");
}

// A new file's name belongs to its writer: "<name>.<process id>-<number>.tmp".
// A name that is taken (the new file of another copy of the library in this
// process, or one left by a crash) is passed over for the next number, and
// what stands there is left as it is.
TEST(Files, FileReplacementPassesOverNamesThatAreTaken) {
    TempDir dir;
    platform::ConfinedFile target;
    ASSERT_EQ(target.reach(dir.path(), "s.txt"), Reach::inside);
    std::vector<std::string> names;
    {
        platform::FileReplacement first(target);
        ASSERT_TRUE(first.open());
        names = names_in(dir.path());
    }
    ASSERT_EQ(names.size(), 1u);
    const std::string& made = names[0];
    const std::size_t dash = made.rfind('-');
    ASSERT_EQ(made.compare(0, 6, "s.txt."), 0) << made;
    ASSERT_NE(dash, std::string::npos) << made;
    ASSERT_EQ(made.compare(made.size() - 4, 4, ".tmp"), 0) << made;
    const std::string process = made.substr(6, dash - 6);
    const std::string number = made.substr(dash + 1, made.size() - 4 - dash - 1);
    ASSERT_FALSE(process.empty() || number.empty()) << made;
    ASSERT_EQ((process + number).find_first_not_of("0123456789"), std::string::npos) << made;
    std::vector<std::string> taken;
    for (unsigned long next = std::stoul(number) + 1; taken.size() < 3; ++next) {
        taken.push_back("s.txt." + process + "-" + std::to_string(next) + ".tmp");
        testsupport::write_file(dir.file(taken.back()), taken.back());
    }
    platform::FileReplacement out(target);
    ASSERT_TRUE(out.open());
    out.write("saved\n");
    ASSERT_TRUE(out.commit());
    EXPECT_EQ(testsupport::read_text_file(dir.file("s.txt")), "saved\n");
    for (const std::string& name : taken) EXPECT_EQ(testsupport::read_file(dir.file(name)), name);
    taken.push_back("s.txt");
    std::sort(taken.begin(), taken.end());
    EXPECT_EQ(names_in(dir.path()), taken);
}

TEST(Files, RemoveFile) {
    TempDir dir;
    testsupport::write_file(dir.file("gone.txt"), "x");
    EXPECT_TRUE(platform::remove_file(dir.file("gone.txt")));
    EXPECT_FALSE(platform::path_exists(dir.file("gone.txt")));
    EXPECT_FALSE(platform::remove_file(dir.file("gone.txt")));
}

TEST(Time, LocalTimeOfAnOrdinaryDate) {
    std::tm t;
    ASSERT_TRUE(platform::local_time(86400 * 365, &t));
    EXPECT_TRUE(t.tm_year == 70 || t.tm_year == 71);
}

// A 32-bit Windows runtime's time_t ends at 2038-01-19 03:14:07 UTC.  Each
// moment is far enough from a month's end that every time zone gives the
// same year and month.
TEST(Time, LocalTimeAfter2038) {
    struct Case {
        const char* label;
        platform::calendar_time when;
        int year;   // tm_year
        int month;  // tm_mon
    };
    const Case cases[] = {
        {"last_32_bit_second", 2147483647, 138, 0},
        {"first_second_after_it", 2147483648, 138, 0},
        {"july_2100", 4119336000, 200, 6},
        {"beyond_32_bits_unsigned", 4294967296, 206, 1},
    };
    for (const Case& c : cases) {
        std::tm t{};
        ASSERT_TRUE(platform::local_time(c.when, &t)) << c.label;
        EXPECT_EQ(t.tm_year, c.year) << c.label;
        EXPECT_EQ(t.tm_mon, c.month) << c.label;
    }
}

TEST(Libraries, MissingLibraryFailsCleanly) {
    TempDir dir;
    EXPECT_EQ(platform::library_open(dir.file("nothing.dll")), nullptr);
    EXPECT_EQ(platform::library_symbol(nullptr, "load"), nullptr);
    platform::library_close(nullptr);
}

#ifndef _WIN32
// The loader reads a plug-in's file: a FIFO would hold it until a writer
// came.  Each is refused as a plug-in that cannot be loaded, with a reason.
TEST(Libraries, PlugInThatIsNotARegularFileIsNotOpened) {
    testsupport::Watchdog watchdog(60, "library_open waited on a FIFO");
    TempDir dir;
    for (const testsupport::NotAFile& kind : testsupport::not_a_file_kinds()) {
        SCOPED_TRACE(kind.label);
        const std::string path = dir.file(std::string(kind.label) + ".so");
        kind.make(path);
        EXPECT_EQ(platform::library_open(path), nullptr);
        EXPECT_NE(platform::library_error().find(path + ": "), std::string::npos)
            << platform::library_error();
    }
}
#endif

TEST(Sockets, LoopbackExchangeAndTimeouts) {
    ASSERT_TRUE(platform::net_startup());
    std::uint16_t port = 0;
    platform::socket_handle listener = platform::tcp_listen_loopback(0, &port);
    ASSERT_NE(listener, platform::invalid_socket);
    ASSERT_NE(port, 0);

    std::string received;
    std::thread server([&] {
        platform::socket_handle peer = platform::tcp_accept(listener, 10s);
        ASSERT_NE(peer, platform::invalid_socket);
        char buffer[64];
        long n;
        while ((n = platform::tcp_recv(peer, buffer, sizeof buffer, 10s)) > 0) {
            received.append(buffer, static_cast<std::size_t>(n));
            if (received.size() >= 5) break;
        }
        platform::tcp_send(peer, "pong", 4, 5s);
        platform::tcp_shutdown(peer);
        platform::tcp_close(peer);
    });

    std::uint32_t address = 0;
    ASSERT_TRUE(platform::resolve_host("127.0.0.1", &address));
    platform::socket_handle s = platform::tcp_socket();
    ASSERT_TRUE(platform::tcp_connect(s, address, port, 5s));
    EXPECT_EQ(platform::tcp_send(s, "hello", 5, 5s), 5);
    char reply[16];
    long n = platform::tcp_recv(s, reply, sizeof reply, 5s);
    ASSERT_EQ(n, 4);
    EXPECT_EQ(std::string(reply, 4), "pong");
    EXPECT_EQ(platform::tcp_recv(s, reply, sizeof reply, 5s), 0);
    server.join();
    EXPECT_EQ(received, "hello");

    // Sending to a peer that has gone away reports an error, never a signal.
    long last = 0;
    for (int i = 0; i < 50 && last >= 0; ++i) last = platform::tcp_send(s, "xxxxxxxx", 8, 5s);
    EXPECT_EQ(last, -1);
    platform::tcp_close(s);

    // A peer that never answers makes recv time out, when the wait given to
    // the millisecond has run out: not at once, and not at the next whole
    // second.  The bounds are loose, for a loaded machine and for timers
    // that end a wait up to a tick early.
    platform::socket_handle quiet = platform::tcp_socket();
    ASSERT_TRUE(platform::tcp_connect(quiet, address, port, 5s));
    platform::socket_handle accepted = platform::tcp_accept(listener, 5s);
    ASSERT_NE(accepted, platform::invalid_socket);
    const auto waited_from = std::chrono::steady_clock::now();
    EXPECT_EQ(platform::tcp_recv(quiet, reply, sizeof reply, 300ms), platform::tcp_timed_out);
    const std::int64_t waited_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                       std::chrono::steady_clock::now() - waited_from)
                                       .count();
    EXPECT_GE(waited_ms, 250);
    EXPECT_LT(waited_ms, 450);
    // A peer that never reads makes send time out once the buffers between
    // are full, however much is still to go.
    const std::string lot(1024 * 1024, 'x');
    long sent;
    while ((sent = platform::tcp_send(quiet, lot.data(), lot.size(), 300ms)) > 0) {
    }
    EXPECT_EQ(sent, platform::tcp_timed_out);
    platform::tcp_close(accepted);
    platform::tcp_close(quiet);
    platform::tcp_close(listener);

    // Nobody listens on the port any more.
    platform::socket_handle refused = platform::tcp_socket();
    EXPECT_FALSE(platform::tcp_connect(refused, address, port, 5s));
    platform::tcp_close(refused);
    EXPECT_FALSE(platform::resolve_host("no-such-host.invalid", &address));
    platform::net_cleanup();
}

// A test listener on a fixed port must be able to listen there again right
// after a run in which its side closed the connection first, while a port
// that another listener holds stays taken.
TEST(Sockets, ListenerPortIsFreeAgainAfterItsSideClosedFirstButNeverShared) {
    ASSERT_TRUE(platform::net_startup());
    std::uint16_t port = 0;
    platform::socket_handle listener = platform::tcp_listen_loopback(0, &port);
    ASSERT_NE(listener, platform::invalid_socket);
    std::uint16_t again_port = 0;
    EXPECT_EQ(platform::tcp_listen_loopback(port, &again_port), platform::invalid_socket);

    std::uint32_t address = 0;
    ASSERT_TRUE(platform::resolve_host("127.0.0.1", &address));
    platform::socket_handle client = platform::tcp_socket();
    ASSERT_TRUE(platform::tcp_connect(client, address, port, 5s));
    platform::socket_handle served = platform::tcp_accept(listener, 5s);
    ASSERT_NE(served, platform::invalid_socket);
    platform::tcp_shutdown(served);
    platform::tcp_close(served);
    char byte;
    EXPECT_EQ(platform::tcp_recv(client, &byte, 1, 5s), 0);
    platform::tcp_close(client);
    platform::tcp_close(listener);

    platform::socket_handle again = platform::tcp_listen_loopback(port, &again_port);
    EXPECT_NE(again, platform::invalid_socket);
    EXPECT_EQ(again_port, port);
    platform::tcp_close(again);
    platform::net_cleanup();
}

}  // namespace
