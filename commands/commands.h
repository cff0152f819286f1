// The four function-key commands entering themselves in the lister's table.
#pragma once

namespace clc {

class Lister;

// F1 help screen, F2 closing screen, F3 pause, F4 letter jump.
void enterCommands(Lister& lister);

}  // namespace clc
