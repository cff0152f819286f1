// The four function-key commands registering themselves with the lister.
#pragma once

namespace clc {

class Lister;

// F1 help screen, F2 closing screen, F3 pause, F4 letter jump.
void registerCommands(Lister& lister);

}  // namespace clc
