#include "terminal/input_wakeup.h"

#include <unistd.h>

namespace clc {

namespace {

bool setOwner(int fd, const f_owner_ex& owner) {
    return ::fcntl(fd, F_SETOWN_EX, &owner) == 0;
}

}  // namespace

bool InputWakeup::enable(int fd) {
    if (enabled()) return true;
    if (::isatty(fd) != 1) return false;
    InputOwnership saved;
    saved.fd = fd;
    saved.statusFlags = ::fcntl(fd, F_GETFL);
    if (saved.statusFlags < 0 || ::fcntl(fd, F_GETOWN_EX, &saved.owner) != 0) return false;
    if ((saved.statusFlags & O_ASYNC) != 0) return false;  // someone else's wake-up

    const f_owner_ex self{F_OWNER_PID, ::getpid()};
    // The owner is named before the flag is set and again after it: a
    // terminal that becomes asynchronous makes its foreground process group
    // the owner, and the other programs of that group (a pipeline's) would
    // die of a SIGIO meant for this one.
    if (!setOwner(fd, self)) return false;
    if (::fcntl(fd, F_SETFL, saved.statusFlags | O_ASYNC) != 0 || !setOwner(fd, self)) {
        giveBack(saved);
        return false;
    }
    saved_ = saved;
    return true;
}

void InputWakeup::disable() {
    if (!enabled()) return;
    giveBack(saved_);
    saved_ = {};
}

void InputWakeup::giveBack(const InputOwnership& saved) {
    // The flag first: from then on no SIGIO is sent, whoever the owner is.
    ::fcntl(saved.fd, F_SETFL, saved.statusFlags);
    ::fcntl(saved.fd, F_SETOWN_EX, &saved.owner);
}

}  // namespace clc
