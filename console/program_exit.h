// The end of the program from anywhere inside it. Thrown once the console has
// been given back; the entry point catches it and returns its status, so that
// every object on the way out is destroyed in order.
//
// Nothing below main may catch everything (catch (...), or a base class that
// ProgramExit might one day derive from): an end of the program caught on
// the way would be taken for something else, and the program would go on
// with its terminal already given back. Code below main catches only its own
// exception types, as the lister does to resume its listing.
#pragma once

namespace clc {

struct ProgramExit {
    int status;
};

[[noreturn]] inline void endProgram(int status) {
    throw ProgramExit{status};
}

}  // namespace clc
