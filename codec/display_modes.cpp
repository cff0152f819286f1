#include "codec/display_modes.h"

#include <algorithm>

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
    std::for_each(displayModes.rbegin(), displayModes.rend(),
                  [&bytes](const DisplayMode& mode) { bytes += mode.reset; });
    return bytes;
}

std::string setDisplayDefaults() {
    std::string bytes;
    for (const std::string_view state : displayDefaults) bytes += state;
    return bytes;
}

}  // namespace clc
