// F1: the help screen, drawn over whatever wait it interrupts.
#pragma once

namespace clc {

class Lister;

void helpScreen(Lister& lister);
// Registers the help screen as the command of F1.
void registerHelpScreen(Lister& lister);

}  // namespace clc
