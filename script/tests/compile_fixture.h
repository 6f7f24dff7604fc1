// A fresh compiler state for each test: symbol table, scanner, code array,
// node pool of 1000 nodes, label table and a script log that stays off
// unless a test opens it in the test's own folder.
#ifndef VETREL_SCRIPT_TESTS_COMPILE_FIXTURE_H
#define VETREL_SCRIPT_TESTS_COMPILE_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/platform.h"
#include "script/code.h"
#include "script/code_dump.h"
#include "script/compiler.h"
#include "shiori/data/logcode.h"
#include "testing/test_support.h"

namespace scripttest {

class CompileFixture : public testing::Test {
  protected:
    CompileFixture() { nodes_.init_node_area(1000); }
    ~CompileFixture() override { log_.close(); }

    // Compiles text as a script file; the parser's result.  What the
    // compilation prints goes to `output_`.
    int compile(const std::string& text) {
        std::FILE* file = script_file(text);
        scanner_.set_input(file);
        testsupport::StdoutCapture capture;
        int result = compiler_.parse();
        output_ = capture.take();
        std::fclose(file);
        return result;
    }
    // Compiles text as the engine compiles a ghost's script: a fresh node
    // pool, the parse, the labels, the listing.  The parser's result; what
    // the compilation prints goes to `output_`.
    int compile_whole(const std::string& text) {
        std::FILE* file = script_file(text);
        testsupport::StdoutCapture capture;
        int result = script::compile_script(file, scanner_, symbols_, code_, nodes_, script_, log_);
        output_ = capture.take();
        std::fclose(file);
        return result;
    }

    // Resolves the labels; what that prints.
    std::string resolve() {
        testsupport::StdoutCapture capture;
        code_.resolve_labels(script_, log_);
        return capture.take();
    }

    // What dump_code prints.
    std::string dump() {
        testsupport::StdoutCapture capture;
        script::dump_code(code_, script_, symbols_, log_);
        return capture.take();
    }

    // The instruction lines of the listing, after resolving the labels.
    std::string listing() {
        resolve();
        std::string whole = dump();
        std::size_t start = whole.find("\n\n");
        return start == std::string::npos ? whole : whole.substr(start + 2);
    }

    // Switches the script log on at level, as a STATIC log in the test's folder.
    void open_log(int level) {
        log_.set_mode(0);
        log_.set_level(level);
        log_.set_enabled(1);
        log_.open(dir_.path(), "script_log2.txt");
    }
    std::string log_text() {
        log_.close();
        return testsupport::read_text_file(dir_.file("script_log2.txt"));
    }

    testsupport::TempDir dir_;
    script::Symbol symbols_;
    script::Scanner scanner_;
    script::Code code_;
    script::NodeArea nodes_;
    script::Script script_;
    shiori::logcode log_;
    script::Compiler compiler_{scanner_, symbols_, code_, nodes_, script_, log_};
    std::string output_;

  private:
    // A new script file holding text, open for reading.
    std::FILE* script_file(const std::string& text) {
        std::string path = dir_.file("script" + std::to_string(++files_) + ".vtl");
        testsupport::write_file(path, text);
        std::FILE* file = platform::open_read(path);
        EXPECT_NE(file, nullptr);
        return file;
    }

    int files_ = 0;
};

}  // namespace scripttest

#endif  // VETREL_SCRIPT_TESTS_COMPILE_FIXTURE_H
