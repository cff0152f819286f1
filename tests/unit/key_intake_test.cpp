// The key intake over a pipe, with the real clock: what the terminal answers
// comes among the keys, and while an answer is awaited the intake keeps it
// apart however the link splits it and however long it pauses in between.
// Keys read while the program waits for an answer are given once, in their
// order.
#include "terminal/key_intake.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/support/fd.h"
#include "tests/support/keys.h"

namespace clc {
namespace {

using namespace std::chrono_literals;
using Keys = std::vector<KeyPress>;
using Answers = std::vector<TerminalAnswer>;
using testing::ch;
using testing::ext;

// Longer than the pause that makes a lone Esc the Esc key.
constexpr auto longPause = KeyDecoder::escapeTimeout + 20ms;

const KeyPress shiftF3 = testing::shiftFKey(3);

struct Pipe {
    Pipe() {
        int ends[2] = {-1, -1};
        EXPECT_EQ(::pipe(ends), 0);
        readEnd.reset(ends[0]);
        writeEnd.reset(ends[1]);
    }
    testing::Fd readEnd, writeEnd;
};

// An intake past the keys typed ahead, reading what the test sends.
class KeyIntakeAnswers : public ::testing::Test {
protected:
    KeyIntakeAnswers() {
        intake_.begin();
        take();
    }
    void send(std::string_view bytes) {
        ASSERT_EQ(::write(pipe_.writeEnd.get(), bytes.data(), bytes.size()),
                  static_cast<ssize_t>(bytes.size()));
    }
    Keys take() {
        Keys keys;
        intake_.take(keys);
        return keys;
    }
    // Takes after a pause long enough to cut a key short.
    Keys takeAfterAPause() {
        std::this_thread::sleep_for(longPause);
        return take();
    }

    Pipe pipe_;
    SignalWatch watch_;
    KeyIntake intake_{pipe_.readEnd.get(), watch_};
};

struct Awaited {
    const char* name;
    std::string_view bytes;
    TerminalAnswer answer;
};

const Awaited awaitedAnswers[] = {
    {"position", "\x1b[2;3R", CursorPosition{2, 3}},
    {"extended position", "\x1b[?2;3;1R", CursorPosition{2, 3}},
    {"position on row 1", "\x1b[1;2R", CursorPosition{1, 2}},
    {"cursor style", "\x1bP1$r2 q\x1b\\", CursorStyleAnswer{2}},
    {"device attributes", "\x1b[?64;1;2;22c", DeviceAttributes{}},
};

TEST_F(KeyIntakeAnswers, AnAwaitedAnswerSplitAtAnyByteWithAPauseIsNoKey) {
    for (const Awaited& a : awaitedAnswers) {
        for (std::size_t at = 1; at < a.bytes.size(); ++at) {
            SCOPED_TRACE(std::string(a.name) + " split at " + std::to_string(at));
            intake_.expectAnswers(true);
            send(a.bytes.substr(0, at));
            EXPECT_EQ(take(), Keys{});
            EXPECT_EQ(takeAfterAPause(), Keys{}) << "the pause cuts no answer short";
            send(a.bytes.substr(at));
            EXPECT_EQ(takeAfterAPause(), Keys{});
            EXPECT_EQ(intake_.takeAnswers(), Answers{a.answer});
        }
    }
}

// Without an answer awaited, the same report for row 1 is Shift+F3, and
// what a pause cut short is keys, as ever.
TEST_F(KeyIntakeAnswers, WithNoAnswerAwaitedRowOneIsAKey) {
    send("\x1b[1;2R");
    EXPECT_EQ(take(), Keys{shiftF3});
    send("\x1b");
    EXPECT_EQ(take(), Keys{});
    EXPECT_EQ(takeAfterAPause(), Keys{ch(0x1B)});
    EXPECT_EQ(intake_.takeAnswers(), Answers{});
}

// DA1's answer comes last: once it has come no answer is awaited any more,
// so a report for row 1 is Shift+F3 again and a lone Esc the Esc key.
TEST_F(KeyIntakeAnswers, NoAnswerIsAwaitedOnceTheDeviceAttributesCame) {
    intake_.expectAnswers(true);
    send("\x1b[?2;2R\x1b[2;2R");
    send("\x1b[?64;1;2c");
    EXPECT_EQ(take(), Keys{});
    EXPECT_FALSE(intake_.answersExpected());
    send("\x1b[1;2R");
    EXPECT_EQ(take(), Keys{shiftF3});
    send("\x1b");
    EXPECT_EQ(take(), Keys{});
    EXPECT_EQ(takeAfterAPause(), Keys{ch(0x1B)});
    EXPECT_EQ(intake_.takeAnswers(),
              (Answers{CursorPosition{2, 2}, CursorPosition{2, 2}, DeviceAttributes{}}));
}

// Two answers with keys between them, in two reads: the keys in their
// order, the answers in theirs.
TEST_F(KeyIntakeAnswers, TwoAnswersAmongKeysKeepTheirOrder) {
    intake_.expectAnswers(true);
    send("a\x1b[2;3R");
    EXPECT_EQ(take(), Keys{ch('a')});
    send("b\x1bP1$r6 q\x1b\\c");
    EXPECT_EQ(take(), (Keys{ch('b'), ch('c')}));
    EXPECT_EQ(intake_.takeAnswers(), (Answers{CursorPosition{2, 3}, CursorStyleAnswer{6}}));
}

// What a wait for answers read is held, and the next take gives it once,
// in its order after nothing else; the take after that gives only what
// came since.
TEST_F(KeyIntakeAnswers, KeysGatheredDuringAWaitAreGivenOnce) {
    send("a\x1b[A");
    intake_.gather();
    send("b");
    intake_.gather();
    EXPECT_TRUE(intake_.holdsKeys());
    send("c");
    EXPECT_EQ(take(), (Keys{ch('a'), ext(key::Up), ch('b'), ch('c')}));
    EXPECT_FALSE(intake_.holdsKeys());
    EXPECT_EQ(take(), Keys{});
    send("d");
    EXPECT_EQ(take(), Keys{ch('d')});
}

// What was typed ahead is complete as it stands: the typed-ahead Esc is the
// Esc key at the first take, with no pause.
TEST(KeyIntakeTypedAhead, TypedAheadEscIsTheEscKeyAtOnce) {
    Pipe pipe;
    SignalWatch watch;
    KeyIntake intake(pipe.readEnd.get(), watch);
    ASSERT_EQ(::write(pipe.writeEnd.get(), "x\x1b", 2), 2);
    intake.begin();
    Keys keys;
    intake.take(keys);
    EXPECT_EQ(keys, (Keys{ch('x'), ch(0x1B)}));
}

}  // namespace
}  // namespace clc
