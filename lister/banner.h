// The constant texts of the frame that the lister and the help screen share.
#pragma once

#include <string_view>

namespace clc::banner {

// The makers' credit on row 3, from column 24.
inline constexpr std::string_view makersCredit = "Written by Sombre Weatherbottom";
static_assert(makersCredit.size() == 31);

}  // namespace clc::banner
