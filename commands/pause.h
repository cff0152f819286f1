// F3: holds the program until one key is pressed.
#pragma once

namespace clc {

class Lister;

void pause(Lister& lister);
// Registers the pause as the command of F3.
void registerPause(Lister& lister);

}  // namespace clc
