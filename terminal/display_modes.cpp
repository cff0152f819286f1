#include "terminal/display_modes.h"

#include <ranges>

namespace clc {

std::string setDisplayModes() {
    std::string bytes;
    for (const DisplayMode& mode : displayModes) bytes += mode.set;
    return bytes;
}

std::string resetDisplayModes() {
    std::string bytes;
    for (const DisplayMode& mode : displayModes | std::views::reverse) bytes += mode.reset;
    return bytes;
}

}  // namespace clc
