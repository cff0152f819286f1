// The size of the window the display is shown in, and whether it has room
// for the display.
#pragma once

#include <optional>

#include "console/text_screen.h"

namespace clc {

// In character cells.
struct WindowSize {
    int rows = 0;
    int columns = 0;
    friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// Room for the display's 80 columns by `rows` rows. A window whose size
// cannot be read has room: there is nothing to ask it, and nothing to tell
// its user.
constexpr bool hasRoom(const std::optional<WindowSize>& window, int rows) {
    return !window || (window->columns >= TextScreen::columns && window->rows >= rows);
}

}  // namespace clc
