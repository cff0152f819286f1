#include "console/key_traps.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "tests/support/keys.h"
#include "tests/support/scripted_device.h"

namespace clc {
namespace {

using testing::altFKey;
using testing::ch;
using testing::ctrlFKey;
using testing::fKey;
using testing::ScriptedDevice;
using testing::ScriptExhausted;
using testing::shiftFKey;

// A console with traps, and handlers that log what they do.
class KeyTrapsTest : public ::testing::Test {
protected:
    ScriptedDevice device;
    Console console{device};
    KeyTraps traps{console};
    std::string log;

    void armAll() {
        for (int key = 1; key <= 4; ++key) traps.trapOn(key);
    }
    void logOnly(int key) {
        traps.setHandler(key, [this, key] { log += "<" + std::to_string(key) + ">"; });
    }
};

TEST_F(KeyTrapsTest, OffKeysAreOrdinaryKeysWithTheirOwnCodes) {
    device.typeAhead({fKey(1), shiftFKey(3), ctrlFKey(2), altFKey(4), ch('a')});
    EXPECT_EQ(console.pollKey(), fKey(1));
    EXPECT_EQ(console.pollKey(), shiftFKey(3));
    EXPECT_EQ(console.pollKey(), ctrlFKey(2));
    EXPECT_EQ(console.pollKey(), altFKey(4));
    EXPECT_EQ(console.pollKey(), ch('a'));
    EXPECT_EQ(console.pollKey(), std::nullopt);
}

TEST_F(KeyTrapsTest, ArmedKeyIsClaimedWithAnyModifierAndServicedOnce) {
    armAll();
    logOnly(3);
    // Every modifier form is key 3; repeats before a check point merge.
    device.typeAhead({fKey(3), shiftFKey(3), ctrlFKey(3), altFKey(3), ch('x')});
    // The check point that begins the poll takes the presses in and services
    // key 3 once; the ordinary key is left for the poll.
    EXPECT_EQ(console.pollKey(), ch('x'));
    EXPECT_EQ(log, "<3>");
    EXPECT_EQ(console.pollKey(), std::nullopt);
    EXPECT_EQ(log, "<3>");
    EXPECT_EQ(traps.state(3), TrapState::On);
}

TEST_F(KeyTrapsTest, RoutingIsDecidedWhenThePressIsTakenIn) {
    device.typeAhead({fKey(1)});
    console.takeInKeys();  // queued while Off
    traps.trapOn(1);
    logOnly(1);
    EXPECT_EQ(console.pollKey(), fKey(1));
    EXPECT_EQ(log, "");
}

TEST_F(KeyTrapsTest, HandlerRunsStoppedAndItsOwnPressesAreRememberedForLater) {
    armAll();
    traps.setHandler(3, [this] {
        log += "[pause";
        EXPECT_EQ(traps.state(3), TrapState::Stopped);
        device.typeAhead({fKey(3)});  // pressed while the handler runs
        console.waitKey();
        log += "]";
    });
    device.typeAhead({fKey(3)});
    device.type({ch('a')});  // ends the first pause
    device.type({ch('b')});  // ends the second one
    traps.checkEvents();     // collects and runs the first pause
    EXPECT_EQ(log, "[pause]");
    EXPECT_TRUE(traps.pending(3));  // remembered, serviced by the next check point only
    EXPECT_EQ(traps.serviceQueueSize(), 1);
    traps.checkEvents();
    EXPECT_EQ(log, "[pause][pause]");
}

TEST_F(KeyTrapsTest, WaitTurnsAgainInsteadOfBlockingWhileAServiceIsQueued) {
    // A pause that returns with a remembered press of its own key: the
    // second pause must start without another key having to arrive first.
    armAll();
    int pauses = 0;
    traps.setHandler(3, [&] {
        ++pauses;
        if (pauses == 1) device.typeAhead({fKey(3)});
        console.waitKey();
    });
    device.typeAhead({fKey(3)});
    device.type({ch('a')});  // ends pause 1
    device.type({ch('b')});  // ends pause 2
    device.type({ch('c')});  // ends the outer wait
    EXPECT_EQ(console.waitKey(), ch('c'));
    EXPECT_EQ(pauses, 2);
    EXPECT_EQ(device.waits, 3);
}

TEST_F(KeyTrapsTest, LatchesAreCollectedInKeyOrderAndNestAtTheNextCheckPoint) {
    armAll();
    traps.setHandler(1, [this] {
        log += "<1";
        console.write("x");  // its first operation's check point runs key 3
        log += "1>";
    });
    logOnly(3);
    device.typeAhead({fKey(3), fKey(1)});
    traps.checkEvents();
    EXPECT_EQ(log, "<1<3>1>");
}

TEST_F(KeyTrapsTest, TrapOffForgetsUnservicedPresses) {
    armAll();
    logOnly(1);
    device.typeAhead({fKey(1)});
    console.takeInKeys();
    traps.trapOff(1);  // its own check point runs first and would service...
    // ...so the press was serviced before the trap went Off; a later one
    // taken in while Off is an ordinary key.
    EXPECT_EQ(log, "<1>");
    device.typeAhead({fKey(1)});
    EXPECT_EQ(console.pollKey(), fKey(1));

    // A press remembered while Stopped is forgotten by trapOff.
    traps.trapOn(2);
    traps.setHandler(2, [this] {
        device.typeAhead({fKey(2)});
        console.write("");  // takes the press in: remembered
        EXPECT_TRUE(traps.pending(2));
        traps.trapOff(2);
        log += "<2>";
    });
    device.typeAhead({fKey(2)});
    traps.checkEvents();
    traps.checkEvents();
    EXPECT_EQ(log, "<1><2>");
    EXPECT_EQ(traps.state(2), TrapState::Off);
    EXPECT_FALSE(traps.pending(2));
}

TEST_F(KeyTrapsTest, PressBeforeItsHandlerIsSetWaitsUntilOneIs) {
    traps.trapOn(1);
    device.typeAhead({fKey(1)});
    traps.checkEvents();
    EXPECT_TRUE(traps.pending(1));
    EXPECT_EQ(traps.serviceQueueSize(), 0);
    logOnly(1);  // queued by setHandler, serviced at the next check point
    EXPECT_EQ(log, "");
    traps.checkEvents();
    EXPECT_EQ(log, "<1>");
}

TEST_F(KeyTrapsTest, HandlerTurningItsKeyOffLeavesItOff) {
    armAll();
    traps.setHandler(1, [this] { traps.trapOff(1); });
    device.typeAhead({fKey(1)});
    traps.checkEvents();
    EXPECT_EQ(traps.state(1), TrapState::Off);
}

TEST_F(KeyTrapsTest, AbandonedHandlerLeavesTrapsAsItSetThem) {
    struct Abandon {};
    armAll();
    traps.setHandler(4, [this] {
        traps.trapsAllOff();
        throw Abandon{};
    });
    device.typeAhead({fKey(4)});
    EXPECT_THROW(traps.checkEvents(), Abandon);
    for (int key = 1; key <= 4; ++key) EXPECT_EQ(traps.state(key), TrapState::Off);
    EXPECT_EQ(traps.serviceQueueSize(), 0);
    // And the table works as before afterwards.
    armAll();
    logOnly(4);
    device.typeAhead({fKey(4)});
    traps.checkEvents();
    EXPECT_EQ(log, "<4>");
}

TEST_F(KeyTrapsTest, WaitWithNothingToDoBlocksOnTheDevice) {
    device.type({ch('q')});
    EXPECT_EQ(console.waitKey(), ch('q'));
    EXPECT_EQ(device.waits, 1);
    EXPECT_THROW(console.waitKey(), ScriptExhausted);
}

}  // namespace
}  // namespace clc
