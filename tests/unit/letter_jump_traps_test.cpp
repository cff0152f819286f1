// The letter jump turns the four traps Off one at a time, each switch with
// its own check point: a function key that arrives between two switches
// meets the traps as they stand at that moment. One that is still On runs its
// command there, nested in the jump; one already Off is an ordinary key that
// the question reads.
#include <gtest/gtest.h>

#include "program_fixture.h"
#include "tests/support/listing_pages.h"

namespace clc {
namespace {

using testing::enter;
using testing::entryText;
using testing::fKey;
using testing::resumeOf;
using testing::space;
using testing::trimmed;

enum class Outcome {
    Closes,    // the closing screen starts inside the jump
    Pauses,    // the pause holds the page before the jump's frame is drawn
    Ordinary,  // the question takes the key and goes on
};

struct Arrival {
    const char* name;
    int offBefore;  // the key whose trap the jump has just turned Off
    KeyPress key;   // taken in at the check point of the next switch
    Outcome outcome;
};

void PrintTo(const Arrival& arrival, std::ostream* out) {
    *out << arrival.name;
}

const Arrival arrivals[] = {
    {"F2WhileOnlyF1IsOff", 1, fKey(2), Outcome::Closes},
    {"F3WhileOnlyF1IsOff", 1, fKey(3), Outcome::Pauses},
    {"F3WhileF1AndF2AreOff", 2, fKey(3), Outcome::Pauses},
    {"F1OnceItsTrapIsOff", 1, fKey(1), Outcome::Ordinary},
    {"F2OnceItsTrapIsOff", 2, fKey(2), Outcome::Ordinary},
    {"F3OnceItsTrapIsOff", 3, fKey(3), Outcome::Ordinary},
};

class LetterJumpTrapSwitches : public testing::ProgramFixture,
                               public ::testing::WithParamInterface<Arrival> {
protected:
    // Makes `key` arrive at the first intake after the letter jump has
    // turned the trap of `offBefore` Off.
    void arriveBetweenSwitches(int offBefore, KeyPress key) {
        device.beforeTake = [this, offBefore, key](int) {
            // F4 is Stopped only while its own command, the jump, runs.
            if (traps.state(4) == TrapState::Stopped) jumpRunning_ = true;
            if (arrived_ || !jumpRunning_ || traps.state(offBefore) != TrapState::Off) return;
            arrived_ = true;
            device.typeAhead({key});
        };
    }

private:
    bool jumpRunning_ = false;
    bool arrived_ = false;
};

TEST_P(LetterJumpTrapSwitches, KeyMeetsTheTrapsAsTheyStandAtItsCheckPoint) {
    const Arrival& arrival = GetParam();
    arriveBetweenSwitches(arrival.offBefore, arrival.key);
    device.type(fKey(4));  // in the first page wait
    switch (arrival.outcome) {
        case Outcome::Closes:
            device.type(space);  // the closing screen's key
            EXPECT_EQ(run(), 0);
            EXPECT_EQ(device.screensAtWaits.back().rows(), 43);
            EXPECT_EQ(device.closes, 1);
            break;
        case Outcome::Pauses:
            device.type(space);  // ends the pause
            typeText("m");
            device.type(enter);
            EXPECT_EQ(run(), scriptRanDry);
            // The pause waited on the first page: no frame had been drawn.
            EXPECT_EQ(trimmed(atWait(1), 5), entryText(0));
            EXPECT_EQ(trimmed(atWait(2), 12), "Enter a letter to jump to:");
            EXPECT_EQ(trimmed(device.shown, 5), entryText(resumeOf('M')));
            break;
        case Outcome::Ordinary:
            typeText("m");
            device.type(enter);
            EXPECT_EQ(run(), scriptRanDry);
            EXPECT_EQ(trimmed(atWait(1), 12), "Enter a letter to jump to:");
            // The function key put nothing into the answer.
            EXPECT_EQ(trimmed(device.shown, 5), entryText(resumeOf('M')));
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Arrivals, LetterJumpTrapSwitches, ::testing::ValuesIn(arrivals),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace clc
