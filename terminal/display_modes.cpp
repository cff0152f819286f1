#include "terminal/display_modes.h"

namespace clc {

std::string setDisplayModes() {
    std::string bytes;
    for (const DisplayMode& mode : displayModes) bytes += mode.set;
    return bytes;
}

std::string resetDisplayModes() {
    std::string bytes;
    // Reverse iterators rather than a reversed view, which clang 14 cannot
    // build over libstdc++ 12's ranges.
    for (auto mode = displayModes.rbegin(); mode != displayModes.rend(); ++mode) {
        bytes += mode->reset;
    }
    return bytes;
}

}  // namespace clc
