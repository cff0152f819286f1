// F4: asks for a letter and resumes the listing at that letter's section.
#pragma once

namespace clc {

class Lister;

void letterJump(Lister& lister);
// Registers the letter jump as the command of F4.
void registerLetterJump(Lister& lister);

}  // namespace clc
