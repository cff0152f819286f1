// Text split into its lines as a reader sees them: each line without its LF,
// and a last line without one kept as it is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace clc::testing {

inline std::vector<std::string> linesOf(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string_view::npos;
         end = text.find('\n', start)) {
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

}  // namespace clc::testing
