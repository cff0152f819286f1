// A signal ignored for the life of the guard, as a shell leaves a signal for
// a job, or as a test that has no handler for it needs it; what was there
// before is put back.
#pragma once

#include <signal.h>

namespace clc::testing {

class IgnoredSignal {
public:
    explicit IgnoredSignal(int signal) : signal_(signal) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(signal_, &ignore, &previous_);
    }
    ~IgnoredSignal() { ::sigaction(signal_, &previous_, nullptr); }
    IgnoredSignal(const IgnoredSignal&) = delete;
    IgnoredSignal& operator=(const IgnoredSignal&) = delete;

private:
    int signal_;
    struct sigaction previous_ {};
};

}  // namespace clc::testing
