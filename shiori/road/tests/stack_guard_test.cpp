// The stack guard: the type itself, and end to end, ghosts whose sentences
// nest as deep as they can, each in another way that spends the machine
// stack, driven through the real library's exports as the host drives them.
// Inline events do not repeat there, so only the stack guard stops them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#ifndef _WIN32
#include <pthread.h>
#endif

#include "host/library_client.h"
#include "shiori/road/stack_guard.h"
#include "testing/test_support.h"

namespace {

using shiori::StackGuard;

std::uintptr_t here() { return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)); }

// Goes down frame by frame, entering the guard at every level as each inline
// event's expansion does, until the guard refuses a level; returns how far
// below top that level stood.
[[gnu::noinline]] std::uintptr_t refused_below(StackGuard& guard, std::uintptr_t top) {
    const StackGuard::Entry entry(guard);
    volatile char frame[256] = {};
    if (!guard.has_room()) return top - here();
    return refused_below(guard, top) + frame[0];
}

TEST(StackGuardType, MeasuresFromTheOutermostEntryOnly) {
    StackGuard guard;
    // Nothing to measure from yet.
    EXPECT_TRUE(guard.has_room());
    for (int request = 0; request < 2; ++request) {
        const StackGuard::Entry entry(guard);
        const std::uintptr_t refused = refused_below(guard, here());
        // Within a frame or two, whichever frame the build measures from.
        EXPECT_GT(refused, StackGuard::kLimit - 1024) << "request " << request;
        EXPECT_LT(refused, StackGuard::kLimit + 4096) << "request " << request;
    }
}

// Half of the 1 MB stack a host thread has on 32-bit Windows: what the
// library may take of it at most.
constexpr std::size_t kHalfAHostThread = 512 * 1024;

// Every level of a chain of inline events OnK, OnKx, OnKxx ...: its sentence
// is "." and, nested in the kind's way, the inline event of the next level,
// whose event and first reference is the level's event with one more "x".
// The last level says "end".  The levels are identical, so that what the
// guard leaves shows where it cut.
const char kNextLevel[] =
    "$(vetrel_event OnK${System.Request.Reference0}x ${System.Request.Reference0}x)";

std::string times(const std::string& text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += text;
    return out;
}

std::string nested(const std::string& open, const std::string& inner, const std::string& close,
                   int count) {
    return times(open, count) + inner + times(close, count);
}

// A chain of references, first to last, whose last word is inner.
std::string reference_chain(const std::string& name, int count, const std::string& inner) {
    std::string words;
    for (int k = 1; k < count; ++k)
        words += name + std::to_string(k) + " : ${" + name + std::to_string(k + 1) + "}\n";
    return words + name + std::to_string(count) + " : " + inner + "\n";
}

struct NestingCase {
    const char* label;
    friend void PrintTo(const NestingCase& c, std::ostream* os) { *os << c.label; }
    // The sentence of every level but the last.
    std::string sentence;
    // Further dictionary lines.
    std::string words;
    // Levels in the chain: more than the guard lets through in any build.
    int levels;
    // A script that runs at every level, calling the plug-in galvory.
    bool script;
};

const char kMixScript[] =
    "char seti[];\n"
    "int n;\n"
    "n = n + 1;\n"
    "strcpy(seti[0], \"set_path\");\n"
    "strcpy(seti[1], get_initfiledata(\"seti_folder\"));\n"
    "saoricall(\"galvory\", 2, seti);\n"
    "strcpy(seti[0], \"cpu_time\");\n"
    "saoricall(\"galvory\", 1, seti);\n"
    "strcpy(seti[2], itoa(n));\n";

const NestingCase kNestingCases[] = {
    {"inline_events_at_the_top", std::string(".") + kNextLevel, "", 400, false},
    {"reference_chains", ".${c1}", reference_chain("c", 95, kNextLevel), 40, false},
    {"nested_names", "." + nested("${n", kNextLevel, "}", 95), "", 40, false},
    {"nested_inline_codes", "." + nested("$(x ", kNextLevel, ")", 95), "", 40, false},
    {"inline_event_arguments", "." + nested("$(vetrel_event OnA ", kNextLevel, ")", 95),
     "vetrel event OnA : a\n", 40, false},
    {"mixed_with_a_script", ".${m1}",
     reference_chain(
         "m", 24,
         nested("${n", nested("$(x ", nested("$(vetrel_event OnA ", kNextLevel, ")", 20), ")", 24),
                "}", 24)) +
         "vetrel event OnA : a\n",
     40, true},
};

class DeepNesting : public testing::TestWithParam<NestingCase> {
  protected:
    DeepNesting() { EXPECT_TRUE(library_.open(VETREL_LIBRARY)) << library_.why(); }
    ~DeepNesting() override {
        testsupport::StdoutCapture capture;
        library_.unload();
    }
    // Loads the case's ghost, logging at level.
    void load(int level) {
        const NestingCase& c = GetParam();
        std::string words = c.words;
        for (int k = 0; k < c.levels; ++k)
            words += "vetrel event OnK" + std::string(k, 'x') + " : " + c.sentence + "\n";
        words += "vetrel event OnK" + std::string(c.levels, 'x') + " : end\n";
        testsupport::write_file(ghost_.file("words.txt"), words);
        std::string config =
            "dict : words.txt\nshiori_log : ON\nshiori_logmode : DYNAMIC\n"
            "shiori_loglv : " +
            std::to_string(level) + "\n";
        if (c.script) {
            testsupport::write_file(ghost_.file("mix.vtl"), kMixScript);
            std::filesystem::copy(GALVORY_LIBRARY, ghost_.file(GALVORY_FILE_NAME));
            config +=
                "script : mix.vtl\nsaori : galvory.dll galvory loadoncall\n"
                "seti_folder : " SETI_EXAMPLES_DIR "/SetiAtHome/\n";
        }
        testsupport::write_file(ghost_.file("vetrel.ini"), config);
        testsupport::StdoutCapture capture;
        ASSERT_EQ(library_.load(ghost_.path()), 1);
    }
    // The answer to the first level's event.
    std::string ask() {
        std::string answer;
        EXPECT_TRUE(library_.request("GET Sentence SHIORI/2.2\r\nEvent: OnK\r\n\r\n", &answer));
        return answer;
    }
    std::string log_file() const {
        return testsupport::read_text_file(ghost_.file("vetrel_log.txt"));
    }

    testsupport::TempDir ghost_;
    host::LibraryClient library_;
};

// Runs body on a thread whose whole stack is half of a host thread's, so
// that a library that took more would crash.  Windows (and Wine) give a
// thread more stack than asked for; there it runs on the test's thread, and
// the figure test below measures.
void on_half_a_host_thread(const std::function<void()>& body) {
#ifdef _WIN32
    body();
#else
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, kHalfAHostThread), 0);
    pthread_t thread;
    auto run = [](void* argument) -> void* {
        (*static_cast<const std::function<void()>*>(argument))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&body)),
              0);
    pthread_attr_destroy(&attributes);
    ASSERT_EQ(pthread_join(thread, nullptr), 0);
#endif
}

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// The guard cuts the chain: the request's own sentence keeps its text, and
// nothing that the nesting would have inserted after the cut comes through
// (the answer in full would be a dot for every level and "end", or, where
// the levels' answers are names or arguments, one dot all the same).  The
// SHIORI log says once that the request's expansion limit was reached.
TEST_P(DeepNesting, CutsTheChainOnHalfAHostThread) {
    load(1);
    std::string answer;
    {
        testsupport::StdoutCapture capture;
        on_half_a_host_thread([&] { answer = ask(); });
    }
    EXPECT_EQ(answer, "SHIORI/2.2 200 OK\r\nSentence: .\r\nCharset: Shift_JIS\r\n\r\n");
    const std::string log = log_file();
    EXPECT_EQ(count(log, "expansion limit of this request reached"), 1u);
    EXPECT_EQ(log.find("event : OnK" + std::string(GetParam().levels, 'x') + "\n"),
              std::string::npos)
        << "the last level was reached";
    // The next request has all the stack again.
    {
        testsupport::StdoutCapture capture;
        EXPECT_EQ(ask(), answer);
    }
}

// Stack painting: how much of the machine stack below the caller a call
// takes.  Meaningless where the sanitizers move frames around.
constexpr std::size_t kPainted = 960 * 1024;
constexpr unsigned char kPaint = 0xA5;

[[gnu::noinline]] void paint_stack(std::uintptr_t* low) {
    volatile unsigned char area[kPainted];
    for (std::size_t i = 0; i < kPainted; ++i) area[i] = kPaint;
    *low = reinterpret_cast<std::uintptr_t>(&area[0]);
}

[[gnu::noinline]] std::size_t untouched_above(std::uintptr_t low) {
    const volatile unsigned char* p = reinterpret_cast<const volatile unsigned char*>(low);
    std::size_t n = 0;
    while (n < kPainted && p[n] == kPaint) ++n;
    return n;
}

// The figure: the whole request, from the host's call to the answer, the
// SHIORI log at its most talkative, takes at most half of a host thread.
TEST_P(DeepNesting, TakesAtMostHalfOfAHostThread) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the sanitizers change the frames";
#endif
    load(2);
    std::size_t used;
    {
        testsupport::StdoutCapture capture;
        std::uintptr_t low = 0;
        paint_stack(&low);
        ask();
        used = kPainted - untouched_above(low);
    }
    std::printf("%s: %zu bytes of stack\n", GetParam().label, used);
    EXPECT_LE(used, kHalfAHostThread);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DeepNesting, testing::ValuesIn(kNestingCases),
                         [](const testing::TestParamInfo<NestingCase>& info) {
                             return std::string(info.param.label);
                         });

}  // namespace
