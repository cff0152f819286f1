// The end of the program from anywhere inside it. Thrown once the console has
// been given back; the entry point catches it and returns its status, so that
// every object on the way out is destroyed in order.
#pragma once

namespace clc {

struct ProgramExit {
    int status;
};

[[noreturn]] inline void endProgram(int status) {
    throw ProgramExit{status};
}

}  // namespace clc
