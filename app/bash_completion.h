// The bash completion of clc's command line: the options, the colour forms
// after --colours, and the catalogue's acronyms as the words to look up.
// The build writes it from the catalogue and the options themselves, so
// that it cannot disagree with the program it completes.
#pragma once

#include <string>

namespace clc {

// A bash script that defines the completion function and registers it for
// the command clc. It needs bash alone, not the bash-completion package.
std::string bashCompletionScript();

}  // namespace clc
