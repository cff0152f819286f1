#include "tests/e2e/launched_program.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>

#include "tests/e2e/child_process.h"
#include "tests/support/test_terminfo.h"

#ifndef CLC_BINARY
#error "CLC_BINARY must name the program under test"
#endif

namespace clc::e2e {
namespace {

std::optional<int> numberIn(const std::string& path) {
    std::ifstream in(path);
    long long number = 0;
    if (!(in >> number)) return std::nullopt;
    return static_cast<int>(number);
}

}  // namespace

LaunchedProgram::LaunchedProgram(std::string_view prefix, bool asksCursorStyle) {
    std::string name = std::string(prefix) + "XXXXXX";
    if (::mkdtemp(name.data()) == nullptr) return;
    folder_ = name;
    // The inner shell writes its own process id, which the program takes
    // over with exec; the outer one waits for it. The program alone reads
    // the tests' terminfo database: the terminal it runs in reads the host's.
    std::ofstream script(file("run"));
    script << "export TERMINFO='" << testing::testTerminfo << "'\n"
           << "sh -c 'echo $$ >\"$0.new\" && mv \"$0.new\" \"$0\" && exec \"$1\"' '" << file("pid")
           << "' '" << CLC_BINARY << "'\n"
           << "status=$?\n";
    if (asksCursorStyle) {
        // Raw, unechoed, and a read that waits at most a second for the
        // answer's first bytes.
        script << "stty -icanon -echo min 0 time 10\n"
               << "printf '\\033P$q q\\033\\\\'\n"
               << "dd bs=64 count=1 2>/dev/null >'" << file("cursor.new") << "' && mv '"
               << file("cursor.new") << "' '" << file("cursor") << "'\n"
               << "stty sane\n";
    }
    script << "echo $status >'" << file("status.new") << "' && mv '" << file("status.new") << "' '"
           << file("status") << "'\n";
    if (!script.flush()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        folder_.clear();
    }
}

LaunchedProgram::~LaunchedProgram() {
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

std::string LaunchedProgram::file(std::string_view name) const {
    return (folder_ / name).string();
}

std::vector<std::string> LaunchedProgram::command() const {
    return {"/bin/sh", file("run")};
}

std::optional<pid_t> LaunchedProgram::pid() const {
    const auto pid = numberIn(file("pid"));
    if (!pid) return std::nullopt;
    return static_cast<pid_t>(*pid);
}

std::optional<long long> LaunchedProgram::bytesRead() const {
    const auto started = pid();
    return started ? bytesReadBy(*started) : std::nullopt;
}

std::optional<int> LaunchedProgram::exitStatus() const {
    return numberIn(file("status"));
}

std::optional<std::string> LaunchedProgram::cursorStyleAfter() const {
    std::ifstream in(file("cursor"), std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace clc::e2e
