// A page of the listing as the program draws it, for the benchmarks that
// render the program's own screens.
#pragma once

#include <cstddef>

#include "catalogue/catalogue.h"
#include "console/console.h"
#include "console/key_traps.h"
#include "console/text_screen.h"
#include "lister/lister.h"
#include "tests/support/inert_device.h"

namespace clc::bench {

// The frame with the 16 entries from `first`, as many as fit without a page
// wait.
inline TextScreen pageFrom(std::size_t first) {
    testing::InertDevice device;
    Console console(device);
    KeyTraps traps(console);
    Lister lister(console, traps);
    console.openConsole();
    lister.drawFrame();
    for (std::size_t index = first; index < first + 16; ++index) {
        lister.printEntry(catalogue::at(index));
    }
    return console.screen();
}

}  // namespace clc::bench
