// One program run in a pseudo-terminal of its own, as a user at an 80x25
// xterm would run it: keys written to it, its output read back with the
// time each byte arrived, its processor time and peak memory read from the
// kernel's own accounting. A question for the cursor's position is answered
// as the terminal would answer it, from libvterm fed with what came before.
#pragma once

#include <sys/types.h>
#include <vterm.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace clc::bench {

using Clock = std::chrono::steady_clock;

// What a burst of output came to: its bytes, and when the last of them was
// read.
struct Burst {
    std::string bytes;
    Clock::time_point lastByte{};
};

class PtySession {
public:
    // Starts `argv` on a new pseudo-terminal of `rows` x `columns`, with TERM
    // set to `term` and the rest of the environment as given, less what
    // chooses colours (COLORTERM, NO_COLOR, CLC_COLOURS).
    PtySession(const std::vector<std::string>& argv, int rows, int columns, std::string_view term);
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // When the program was started (just before the fork).
    Clock::time_point started() const { return started_; }
    // Writes `keys` and gives the time just before the write.
    Clock::time_point send(std::string_view keys);
    // Reads what the program writes until it has been quiet for `quiet`
    // (waiting at most `firstByte` for the first byte).
    Burst readBurst(std::chrono::milliseconds quiet, std::chrono::milliseconds firstByte);
    // Reads and drops output for `length`.
    void drain(std::chrono::milliseconds length);
    void resize(int rows, int columns);
    // Processor time the program has used so far, from the scheduler's own
    // count.
    std::chrono::nanoseconds cpuTime() const;
    // The program's peak resident memory so far (VmHWM), in kB. Read while
    // it runs: what the kernel keeps after it ends also counts the forked
    // copy of this process that ran before the exec.
    long peakResidentKb() const;
    // Waits (at most `limit`, then kills it) for the program to end; gives
    // its exit status (128 + signal when killed).
    int finish(std::chrono::milliseconds limit);

private:
    // Answers DSR 6 (CSI 6n) in what was read, if it is there.
    void answerQuestions(std::string_view bytes);

    int rows_;
    int columns_;
    struct EmulatorFree {
        void operator()(VTerm* vt) const { vterm_free(vt); }
    };
    // Everything read, for the emulator to work out an answer from; it is
    // fed only when a question comes, so that the time of each read is the
    // time its bytes came.
    std::string transcript_;
    std::size_t fed_ = 0;
    std::unique_ptr<VTerm, EmulatorFree> emulator_;
    int master_ = -1;
    pid_t child_ = -1;
    Clock::time_point started_{};
};

}  // namespace clc::bench
