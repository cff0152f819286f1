// Counts the heap blocks that are allocated and not yet freed, through the
// test binary's own global operator new and delete.
#pragma once

#include <cstddef>

namespace clc::testing {

std::ptrdiff_t liveAllocations();

}  // namespace clc::testing
