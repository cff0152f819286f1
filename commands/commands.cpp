/*
 * Passes one lister to four registration functions, each of which sets the command of a different
 * function key.
 */
#include "commands/commands.h"

#include "commands/closing_screen.h"
#include "commands/help_screen.h"
#include "commands/letter_jump.h"
#include "commands/pause.h"

namespace clc {

void registerCommands(Lister& lister) {
    registerHelpScreen(lister);
    registerClosingScreen(lister);
    registerPause(lister);
    registerLetterJump(lister);
}

}  // namespace clc
