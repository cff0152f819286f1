// SIGIO is ignored while a wait watches the input itself and caught again
// afterwards: a mute that leaked past the wait would leave every later key
// that comes during a page unseen until the next wait.
#include <gtest/gtest.h>
#include <signal.h>

#include "terminal/signal_watch.h"

namespace clc {
namespace {

TEST(SignalWatchInputMute, SigioRaisesTheFlagOnlyWhileNotMuted) {
    SignalWatch watch;
    ASSERT_TRUE(watch.start());
    ASSERT_TRUE(watch.catchesInputSignal());
    watch.inputArrived();

    ::raise(SIGIO);
    EXPECT_TRUE(watch.inputArrived());

    watch.muteInputSignal();
    ::raise(SIGIO);  // ignored: neither the flag nor the default action
    EXPECT_FALSE(watch.inputArrived());

    watch.unmuteInputSignal();
    ::raise(SIGIO);
    EXPECT_TRUE(watch.inputArrived());
    EXPECT_FALSE(watch.inputArrived());
}

TEST(SignalWatchInputMute, StopPutsThePreviousDispositionBackEvenWhenMuted) {
    struct sigaction before {};
    ASSERT_EQ(::sigaction(SIGIO, nullptr, &before), 0);
    {
        SignalWatch watch;
        ASSERT_TRUE(watch.start());
        watch.muteInputSignal();
    }
    struct sigaction after {};
    ASSERT_EQ(::sigaction(SIGIO, nullptr, &after), 0);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

TEST(SignalWatchInputMute, DoesNothingWithoutAStartedWatch) {
    struct sigaction before {};
    ASSERT_EQ(::sigaction(SIGIO, nullptr, &before), 0);
    SignalWatch watch;
    watch.muteInputSignal();
    struct sigaction after {};
    ASSERT_EQ(::sigaction(SIGIO, nullptr, &after), 0);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
}  // namespace clc
