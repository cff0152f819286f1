// F4: asks for a letter and resumes the listing at that letter's section.
#pragma once

namespace clc {

class Lister;

void letterJump(Lister& lister);
// Enters the letter jump as the command of F4.
void enterLetterJump(Lister& lister);

}  // namespace clc
