// A stop or an ending signal that the shell set to be ignored before the
// program started (nohup, a job started in the background) stays ignored
// while the watch is started: it is neither caught nor reported.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>

#include "ignored_signal.h"
#include "terminal/signal_watch.h"

namespace clc {
namespace {

void (*handlerOf(int signal))(int) {
    struct sigaction action {};
    ::sigaction(signal, nullptr, &action);
    return action.sa_handler;
}

TEST(SignalWatchIgnored, SignalsTheShellIgnoredStayIgnored) {
    for (const int signal : {SIGTSTP, SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
        SCOPED_TRACE(sigabbrev_np(signal));
        const testing::IgnoredSignal ignored(signal);
        {
            SignalWatch watch;
            ASSERT_TRUE(watch.start());
            // Checked before it is raised: the default action would stop or
            // end the test.
            ASSERT_EQ(handlerOf(signal), SIG_IGN);
            watch.take();
            ASSERT_EQ(::raise(signal), 0);
            const PendingSignals pending = watch.take();
            EXPECT_FALSE(pending.stop);
            EXPECT_EQ(pending.terminate, 0);
        }
        EXPECT_EQ(handlerOf(signal), SIG_IGN) << "after the watch stopped";
    }
}

}  // namespace
}  // namespace clc
