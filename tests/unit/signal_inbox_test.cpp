// Signals taken in by one look of the inbox and by the next, before the flow
// answers them: the first ending signal to come keeps its place, whatever
// comes in the later looks; a stop, a resume and a resize add to it.
#include "terminal/signal_inbox.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <ostream>
#include <string>
#include <vector>

namespace clc {
namespace {

struct Looks {
    const char* name;
    // Raised one after the other, each group taken in by a look of its own.
    std::vector<std::vector<int>> raised;
    int terminate;
    bool stop;
    bool resized;
};

void PrintTo(const Looks& c, std::ostream* out) {
    *out << c.name;
}

const Looks looks[] = {
    {"TerminateThenHangUp", {{SIGTERM}, {SIGHUP}}, SIGTERM, false, false},
    {"HangUpThenTerminate", {{SIGHUP}, {SIGTERM}}, SIGHUP, false, false},
    {"InterruptAndQuitThenAlarm", {{SIGINT, SIGQUIT}, {SIGALRM}}, SIGINT, false, false},
    {"StopThenTerminateThenHangUp", {{SIGTSTP}, {SIGTERM}, {SIGHUP}}, SIGTERM, true, false},
    {"ResizeThenUser2ThenUser1", {{SIGWINCH}, {SIGUSR2}, {SIGUSR1}}, SIGUSR2, false, true},
};

class SignalInboxLooks : public ::testing::TestWithParam<Looks> {};

TEST_P(SignalInboxLooks, KeepTheFirstEndingSignalUntilCleared) {
    const Looks& c = GetParam();
    SignalInbox inbox;
    ASSERT_TRUE(inbox.watch().start());
    for (const std::vector<int>& group : c.raised) {
        for (const int signal : group) ASSERT_EQ(::raise(signal), 0);
        inbox.collect();
    }
    const PendingSignals& pending = inbox.collect();
    EXPECT_EQ(pending.terminate, c.terminate);
    EXPECT_EQ(pending.stop, c.stop);
    EXPECT_EQ(pending.resized, c.resized);
    inbox.clear();
    EXPECT_FALSE(inbox.collect().any()) << "answered, nothing is left";
}

INSTANTIATE_TEST_SUITE_P(Sequences, SignalInboxLooks, ::testing::ValuesIn(looks),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace clc
