#include "terminal/signal_watch.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

#include "terminal/bounded_write.h"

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
std::atomic<bool> inputRaised{false};

constexpr std::size_t emergencyCapacity = 256;
std::atomic<bool> emergencyArmed{false};
int emergencyOutputFd = -1;
std::array<char, emergencyCapacity> emergencyBytes{};
std::size_t emergencyLength = 0;
bool emergencyOutputNonBlocking = false;
int emergencyModeFd = -1;
termios emergencyMode{};
bool emergencyHasMode = false;
std::atomic<bool> inputGiveBackArmed{false};
InputOwnership emergencyInput{};

// The watch that owns the handlers; see the class comment.
const SignalWatch* owner = nullptr;

// What the program does with each signal it watches.
enum class Role : std::uint8_t {
    Ends,     // flagged; the flow gives the terminal back and ends
    Stops,    // flagged; the flow gives the terminal back and stops
    Resumes,  // flagged; the flow takes the terminal again
    Resizes,  // flagged; the flow looks at the window size
    Ignored,  // SIG_IGN while started
    Input,    // flagged for the next check point, nothing else
    Crash,    // the emergency handler, then the default action
};

struct Watched {
    int signal;
    Role role;
};

// To watch another signal, add its row and raise SignalWatch::watchedCount,
// which start() checks against the table.
constexpr auto watchedSignals = std::to_array<Watched>({
    {SIGTERM, Role::Ends},
    {SIGHUP, Role::Ends},
    {SIGINT, Role::Ends},
    {SIGQUIT, Role::Ends},
    // Their default action would end the program without giving the
    // terminal back.
    {SIGUSR1, Role::Ends},
    {SIGUSR2, Role::Ends},
    {SIGALRM, Role::Ends},
    {SIGTSTP, Role::Stops},
    {SIGCONT, Role::Resumes},
    {SIGWINCH, Role::Resizes},
    // A reader of the output that goes away is seen as EPIPE, in the flow.
    {SIGPIPE, Role::Ignored},
    {SIGIO, Role::Input},
    {SIGSEGV, Role::Crash},
    {SIGBUS, Role::Crash},
    {SIGFPE, Role::Crash},
    {SIGILL, Role::Crash},
    {SIGABRT, Role::Crash},
});

// A signal that the user or the shell chose to ignore before the program
// started (nohup, a background job) stays ignored.
bool respectsIgnore(Role role) {
    return role == Role::Ends || role == Role::Stops;
}

// Room for the crash handler's few calls, with plenty to spare for a
// sanitizer's instrumentation.
constexpr std::size_t minimumStackSize = 64 * 1024;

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
        default: {
            // The first to come wins: one that follows it before the flow
            // looks changes nothing.
            int none = 0;
            terminateSignal.compare_exchange_strong(none, signal);
            break;
        }
    }
    anyRaised.store(true);
    if (const int fd = wakeWriteFd.load(); fd >= 0) {
        const char byte = 0;
        // A full pipe already holds a wake-up; nothing is lost.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

// The whole of the SIGIO handler: no system call, so it touches no errno.
void onInputSignal(int) {
    inputRaised.store(true, std::memory_order_relaxed);
}

void onCrashSignal(int signal) {
    if (inputGiveBackArmed.exchange(false)) InputWakeup::giveBack(emergencyInput);
    if (emergencyArmed.exchange(false)) {
        // The keyboard first: it needs no output, so a terminal that takes
        // nothing more still gets it back.
        if (emergencyHasMode) {
            while (::tcsetattr(emergencyModeFd, TCSANOW, &emergencyMode) != 0 && errno == EINTR) {
            }
        }
        writeWithin(emergencyOutputFd, emergencyBytes.data(), emergencyLength, giveBackWaitMs,
                    emergencyOutputNonBlocking);
    }
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    // Installed with SA_NODEFER, so the default action happens right here.
    ::raise(signal);
}

struct sigaction actionFor(Role role) {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    switch (role) {
        case Role::Ends:
        case Role::Stops:
            // No SA_RESTART: see the class comment.
            action.sa_handler = onFlagSignal;
            break;
        case Role::Resumes:
        case Role::Resizes:
            action.sa_handler = onFlagSignal;
            action.sa_flags = SA_RESTART;
            break;
        case Role::Ignored:
            action.sa_handler = SIG_IGN;
            break;
        case Role::Input:
            action.sa_handler = onInputSignal;
            action.sa_flags = SA_RESTART;
            break;
        case Role::Crash:
            action.sa_handler = onCrashSignal;
            action.sa_flags = SA_NODEFER | SA_ONSTACK;
            break;
    }
    return action;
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
    inputRaised.store(false);
    wakeWriteFd.store(pipe_.writeEnd);

    // The stack first, so that no crash handler is ever without it.
    installStack();
    for (std::size_t i = 0; i < watchedSignals.size(); ++i) {
        const auto [signal, role] = watchedSignals[i];
        installed_[i] = false;
        if (::sigaction(signal, nullptr, &previous_[i]) != 0) continue;
        if (respectsIgnore(role) && previous_[i].sa_handler == SIG_IGN) continue;
        const struct sigaction action = actionFor(role);
        installed_[i] = ::sigaction(signal, &action, nullptr) == 0;
    }
    return true;
}

void SignalWatch::stop() {
    if (!started_) return;
    disarmEmergency();
    disarmInputGiveBack();
    for (std::size_t i = 0; i < watchedSignals.size(); ++i) {
        if (installed_[i]) ::sigaction(watchedSignals[i].signal, &previous_[i], nullptr);
        installed_[i] = false;
    }
    restoreStack();
    wakeWriteFd.store(-1);
    pipe_.reset();
    owner = nullptr;
    started_ = false;
}

void SignalWatch::installStack() {
    if (!stack_) {
        stackSize_ = std::max(minimumStackSize, static_cast<std::size_t>(SIGSTKSZ));
        // Left unwritten where the C++ library can: the stack is touched only
        // when a crash handler runs, and costs no resident memory until then.
        // (libc++ 14 has no make_unique_for_overwrite: there it is zeroed.)
#if defined(__cpp_lib_smart_ptr_for_overwrite)
        stack_ = std::make_unique_for_overwrite<std::byte[]>(stackSize_);
#else
        stack_ = std::make_unique<std::byte[]>(stackSize_);
#endif
    }
    stack_t stack{};
    stack.ss_sp = stack_.get();
    stack.ss_size = stackSize_;
    stack.ss_flags = 0;
    // Without it the crash handler runs on the ordinary stack, as far as that goes.
    stackInstalled_ = ::sigaltstack(&stack, &previousStack_) == 0;
}

void SignalWatch::restoreStack() {
    if (!stackInstalled_) return;
    stackInstalled_ = false;
    if (::sigaltstack(&previousStack_, nullptr) == 0) return;
    // The buffer must not stay in use once the watch may free it.
    stack_t none{};
    none.ss_flags = SS_DISABLE;
    ::sigaltstack(&none, nullptr);
}

PendingSignals SignalWatch::take() {
    PendingSignals pending;
    if (!started_ || !anyRaised.load(std::memory_order_relaxed)) return pending;
    // Cleared before the pipe is emptied and the flags are read: a signal
    // that lands in between leaves its byte in the pipe, so it is never
    // lost, only seen once more than needed.
    anyRaised.store(false);
    char sink[64];
    for (;;) {
        const ssize_t n = ::read(pipe_.readEnd, sink, sizeof sink);
        if (n > 0 || (n < 0 && errno == EINTR)) continue;
        break;
    }
    pending.terminate = terminateSignal.exchange(0);
    pending.stop = stopRaised.exchange(false);
    pending.resumed = resumeRaised.exchange(false);
    pending.resized = resizeRaised.exchange(false);
    return pending;
}

bool SignalWatch::catchesInputSignal() const {
    for (std::size_t i = 0; i < watchedSignals.size(); ++i) {
        if (watchedSignals[i].signal == SIGIO) return installed_[i];
    }
    return false;
}

bool SignalWatch::inputArrived() {
    if (!inputRaised.load(std::memory_order_relaxed)) return false;
    inputRaised.store(false, std::memory_order_relaxed);
    return true;
}

void SignalWatch::muteInputSignal() {
    if (!catchesInputSignal()) return;
    struct sigaction ignored {};
    ignored.sa_handler = SIG_IGN;
    sigemptyset(&ignored.sa_mask);
    ::sigaction(SIGIO, &ignored, nullptr);
}

void SignalWatch::unmuteInputSignal() {
    if (!catchesInputSignal()) return;
    const struct sigaction action = actionFor(Role::Input);
    ::sigaction(SIGIO, &action, nullptr);
}

void SignalWatch::armInputGiveBack(const InputOwnership& saved) {
    if (!started_) return;
    inputGiveBackArmed.store(false);
    emergencyInput = saved;
    inputGiveBackArmed.store(true);
}

void SignalWatch::disarmInputGiveBack() {
    inputGiveBackArmed.store(false);
}

void SignalWatch::armEmergency(int outputFd, std::string_view restore, bool outputNonBlocking,
                               int modeFd, const termios* mode) {
    if (!started_) return;
    emergencyArmed.store(false);
    emergencyOutputFd = outputFd;
    emergencyOutputNonBlocking = outputNonBlocking;
    emergencyLength = std::min(restore.size(), emergencyCapacity);
    std::memcpy(emergencyBytes.data(), restore.data(), emergencyLength);
    emergencyModeFd = modeFd;
    emergencyHasMode = mode != nullptr;
    if (mode != nullptr) emergencyMode = *mode;
    emergencyArmed.store(true);
}

void SignalWatch::disarmEmergency() {
    emergencyArmed.store(false);
}

}  // namespace clc
