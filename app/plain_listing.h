// The catalogue as plain text, for where no screen can be drawn: one line
// per entry in display order, each reading as its screen row does without
// colours, 7-bit, with LF line ends.
#pragma once

#include <string>

namespace clc {

std::string plainListing();

}  // namespace clc
