// F3: holds the program until one key is pressed.
#pragma once

namespace clc {

class Lister;

void pause(Lister& lister);
// Enters the pause as the command of F3.
void enterPause(Lister& lister);

}  // namespace clc
