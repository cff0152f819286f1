#include "commands/commands.h"

#include "commands/closing_screen.h"
#include "commands/help_screen.h"
#include "commands/letter_jump.h"
#include "commands/pause.h"

namespace clc {

void enterCommands(Lister& lister) {
    enterHelpScreen(lister);
    enterClosingScreen(lister);
    enterPause(lister);
    enterLetterJump(lister);
}

}  // namespace clc
