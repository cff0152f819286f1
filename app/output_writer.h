// Writing the program's plain output (the listing, the usage, the version)
// where a reader may go away or the output may fill up.
#pragma once

#include <string_view>

namespace clc {

// Writes all of `text` to `fd` and gives the status to end with:
// - 0 once it is written;
// - when the reader went away (EPIPE, `clc | head -1`), 128 plus SIGPIPE and
//   nothing said, the status a shell shows for a lister that SIGPIPE ended:
//   the reader has what it wanted;
// - after any other failure, writeFailedStatus with one line on the
//   standard error.
int writeOutput(int fd, std::string_view text);

inline constexpr int writeFailedStatus = 1;

}  // namespace clc
