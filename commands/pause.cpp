#include "commands/pause.h"

#include "console/console.h"
#include "lister/lister.h"

namespace clc {

void pause(Lister& lister) {
    // Every turn of the wait is a check point, so other trapped keys still
    // run their commands inside the pause.
    lister.console().waitKey();
}

void registerPause(Lister& lister) {
    lister.setCommand(FunctionKey::Pause, [&lister] { pause(lister); });
}

}  // namespace clc
