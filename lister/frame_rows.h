// The rows of the listing's frame, which the help screen and the letter jump
// draw over too.
#pragma once

namespace clc::frame {

// The banner stands on rows 1 to 3, the entries on the body rows, the
// prompt on the footer row; the screen's last row stays blank.
inline constexpr int firstBodyRow = 5;
inline constexpr int lastBodyRow = 22;
inline constexpr int bodyRows = lastBodyRow - firstBodyRow + 1;
inline constexpr int footerRow = 23;

}  // namespace clc::frame
