// The program's screens in rxvt-unicode on an X server of the test's own:
// the function keys and the cursor keys in the rxvt encoding (CSI n ~ for
// F1 to F4 and with Shift, CSI n ^ with Ctrl; CSI 7 ~ and CSI 8 ~ for Home
// and End), typed as key events. The window opens at 80x25 and the program
// grows it for the closing screen, a request rxvt-unicode grants.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>

#include "tests/e2e/command_screens.h"
#include "tests/e2e/listing_screens.h"
#include "tests/e2e/x_terminal_checks.h"

namespace clc::e2e {
namespace {

using Rxvt = OnXServer<Emulator::Rxvt>;

TEST_F(Rxvt, WalksTheShiftAndCtrlFunctionKeysAndHomeAndEnd) {
    XTerminalOptions options;
    options.emulator = Emulator::Rxvt;
    XTerminal rxvt(server(), options);
    ASSERT_EQ(rxvt.failure(), "");

    ASSERT_TRUE(showsEventually(rxvt, framePage(listingPage(1))));
    ASSERT_TRUE(pressed(rxvt, {"ctrl+F1"}));
    ASSERT_TRUE(showsEventually(rxvt, helpScreen()));
    ASSERT_TRUE(pressed(rxvt, {"space"}));
    int page = 2;
    ASSERT_TRUE(showsEventually(rxvt, framePage(listingPage(page))));

    for (const std::string_view key : {"shift+F3", "ctrl+F3"}) {
        ASSERT_TRUE(pausesOnPage(rxvt, key, page));
        ++page;
    }

    // Home before Delete leaves the last letter; End before a letter adds it
    // after it.
    ASSERT_TRUE(pressed(rxvt, {"shift+F4"}));
    ASSERT_TRUE(showsEventually(rxvt, questionScreen()));
    const LineEdit edits[] = {
        {{"x", "m", "Home", "Delete"}, "m"}, {{"End", "j"}, "mj"}, {{"BackSpace"}, "m"}};
    ASSERT_TRUE(editsTheLine(rxvt, edits));
    ASSERT_TRUE(pressed(rxvt, {"Return"}));
    ASSERT_TRUE(showsEventually(rxvt, jumpPage(resumeOf('M'))));

    ASSERT_TRUE(jumpsWith(rxvt, "ctrl+F4", "c", 'C'));

    ASSERT_TRUE(pressed(rxvt, {"ctrl+F2"}));
    ASSERT_TRUE(showsEventually(rxvt, closingScreen()));
    EXPECT_EQ(pressUntilExit(rxvt, "space"), 0);
}

}  // namespace
}  // namespace clc::e2e
