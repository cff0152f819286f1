#include "console/signal_watch.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace clc {

namespace {

// Everything a handler touches. Lock-free atomics are safe to use from a
// handler; the emergency data is written only while `emergencyArmed` is
// false, so the handler never sees it half-made.
static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<bool>::is_always_lock_free);

std::atomic<int> wakeWriteFd{-1};
std::atomic<bool> anyRaised{false};
std::atomic<int> terminateSignal{0};
std::atomic<bool> stopRaised{false};
std::atomic<bool> resumeRaised{false};
std::atomic<bool> resizeRaised{false};

constexpr std::size_t emergencyCapacity = 256;
std::atomic<bool> emergencyArmed{false};
int emergencyFd = -1;
std::array<char, emergencyCapacity> emergencyBytes{};
std::size_t emergencyLength = 0;
termios emergencyMode{};
bool emergencyHasMode = false;

// The watch that owns the handlers; see the class comment.
const SignalWatch* owner = nullptr;

// Asked for by the program's flow; the first four end the program, the
// crash signals come after.
constexpr std::array<int, 12> watchedSignals = {
    SIGTERM,  SIGHUP,  SIGINT, SIGQUIT, SIGTSTP, SIGCONT,
    SIGWINCH, SIGSEGV, SIGBUS, SIGFPE,  SIGILL,  SIGABRT,
};

bool isCrash(int signal) {
    return signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE || signal == SIGILL ||
           signal == SIGABRT;
}

// A signal that the user or the shell chose to ignore before the program
// started (nohup, a background job) stays ignored.
bool respectsIgnore(int signal) {
    return signal == SIGTERM || signal == SIGHUP || signal == SIGINT || signal == SIGQUIT ||
           signal == SIGTSTP;
}

void onFlagSignal(int signal) {
    const int savedErrno = errno;
    switch (signal) {
        case SIGTSTP:
            stopRaised.store(true);
            break;
        case SIGCONT:
            resumeRaised.store(true);
            break;
        case SIGWINCH:
            resizeRaised.store(true);
            break;
        default:
            terminateSignal.store(signal);
            break;
    }
    anyRaised.store(true);
    if (const int fd = wakeWriteFd.load(); fd >= 0) {
        const char byte = 0;
        // A full pipe already holds a wake-up; nothing is lost.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

void onCrashSignal(int signal) {
    if (emergencyArmed.exchange(false)) {
        std::size_t done = 0;
        while (done < emergencyLength) {
            const ssize_t n =
                ::write(emergencyFd, emergencyBytes.data() + done, emergencyLength - done);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                break;
            }
        }
        if (emergencyHasMode) ::tcsetattr(emergencyFd, TCSANOW, &emergencyMode);
    }
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    // Installed with SA_NODEFER, so the default action happens right here.
    ::raise(signal);
}

}  // namespace

void PendingSignals::merge(const PendingSignals& other) {
    if (other.terminate != 0 && terminate == 0) terminate = other.terminate;
    stop = stop || other.stop;
    resumed = resumed || other.resumed;
    resized = resized || other.resized;
}

bool SignalWatch::SelfPipe::make() {
    int ends[2];
    if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) return false;
    readEnd = ends[0];
    writeEnd = ends[1];
    return true;
}

void SignalWatch::SelfPipe::reset() {
    if (readEnd >= 0) ::close(readEnd);
    if (writeEnd >= 0) ::close(writeEnd);
    readEnd = -1;
    writeEnd = -1;
}

bool SignalWatch::start() {
    static_assert(watchedSignals.size() == watchedCount);
    if (started_) return true;
    if (owner != nullptr) return false;
    if (!pipe_.make()) return false;
    owner = this;
    started_ = true;

    anyRaised.store(false);
    terminateSignal.store(0);
    stopRaised.store(false);
    resumeRaised.store(false);
    resizeRaised.store(false);
    wakeWriteFd.store(pipe_.writeEnd);

    for (std::size_t i = 0; i < watchedSignals.size(); ++i) {
        const int signal = watchedSignals[i];
        installed_[i] = false;
        if (::sigaction(signal, nullptr, &previous_[i]) != 0) continue;
        if (respectsIgnore(signal) && previous_[i].sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        sigemptyset(&action.sa_mask);
        if (isCrash(signal)) {
            action.sa_handler = onCrashSignal;
            action.sa_flags = SA_NODEFER;
        } else {
            action.sa_handler = onFlagSignal;
            action.sa_flags = SA_RESTART;
        }
        installed_[i] = ::sigaction(signal, &action, nullptr) == 0;
    }
    return true;
}

void SignalWatch::stop() {
    if (!started_) return;
    disarmEmergency();
    for (std::size_t i = 0; i < watchedSignals.size(); ++i) {
        if (installed_[i]) ::sigaction(watchedSignals[i], &previous_[i], nullptr);
        installed_[i] = false;
    }
    wakeWriteFd.store(-1);
    pipe_.reset();
    owner = nullptr;
    started_ = false;
}

PendingSignals SignalWatch::take() {
    PendingSignals pending;
    if (!started_ || !anyRaised.load(std::memory_order_relaxed)) return pending;
    // Cleared before the pipe is emptied and the flags are read: a signal
    // that lands in between leaves its byte in the pipe, so it is never
    // lost, only seen once more than needed.
    anyRaised.store(false);
    char sink[64];
    while (::read(pipe_.readEnd, sink, sizeof sink) > 0) {
    }
    pending.terminate = terminateSignal.exchange(0);
    pending.stop = stopRaised.exchange(false);
    pending.resumed = resumeRaised.exchange(false);
    pending.resized = resizeRaised.exchange(false);
    return pending;
}

void SignalWatch::armEmergency(int fd, std::string_view restore, const termios* mode) {
    if (!started_) return;
    emergencyArmed.store(false);
    emergencyFd = fd;
    emergencyLength = std::min(restore.size(), emergencyCapacity);
    std::memcpy(emergencyBytes.data(), restore.data(), emergencyLength);
    emergencyHasMode = mode != nullptr;
    if (mode != nullptr) emergencyMode = *mode;
    emergencyArmed.store(true);
}

void SignalWatch::disarmEmergency() {
    emergencyArmed.store(false);
}

}  // namespace clc
