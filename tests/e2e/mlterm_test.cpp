// The program in mlterm on an X server of the test's own, as mlterm comes
// out of the box: TERM=xterm, with MLTERM set. mlterm drops every byte that
// follows an OSC 112 up to the next string terminator, so a cursor colour
// given back there would leave the letters typed in the line editor unshown
// and the page after a jump drawn wrong; the program gives it no cursor
// colour. mlterm's snapshot holds the characters alone, which are compared.
#include <gtest/gtest.h>

#include <string_view>

#include "tests/e2e/command_screens.h"
#include "tests/e2e/listing_screens.h"
#include "tests/e2e/x_terminal_checks.h"

namespace clc::e2e {
namespace {

using Mlterm = OnXServer<Emulator::Mlterm>;

TEST_F(Mlterm, TheLineEditorShowsWhatIsTypedAndTheJumpShowsItsPage) {
    XTerminalOptions options;
    options.emulator = Emulator::Mlterm;
    // Its own default, which Debian's configuration changes to mlterm.
    options.resources = {"termtype = xterm"};
    XTerminal mlterm(server(), options);
    ASSERT_EQ(mlterm.failure(), "");

    ASSERT_TRUE(showsEventually(mlterm, framePage(listingPage(1))));
    ASSERT_TRUE(pressed(mlterm, {"F4"}));
    ASSERT_TRUE(showsEventually(mlterm, questionScreen()));
    const LineEdit edits[] = {{{"x"}, "x"},
                              {{"m"}, "xm"},
                              {{"Home", "Delete"}, "m"},
                              {{"End", "j"}, "mj"},
                              {{"BackSpace"}, "m"}};
    ASSERT_TRUE(editsTheLine(mlterm, edits));
    ASSERT_TRUE(pressed(mlterm, {"Return"}));
    ASSERT_TRUE(showsEventually(mlterm, jumpPage(resumeOf('M'))));

    ASSERT_TRUE(jumpsWith(mlterm, "F4", "c", 'C'));
    ASSERT_TRUE(pressed(mlterm, {"space"}));
    ASSERT_TRUE(showsEventually(mlterm, framePage(pageFrom(resumeOf('C'), 2))));

    // The closing screen is not read here: mlterm's snapshot leaves out the
    // first row when it is blank, as that screen's is.
    ASSERT_TRUE(pressed(mlterm, {"F2"}));
    EXPECT_EQ(pressUntilExit(mlterm, "space"), 0);
}

}  // namespace
}  // namespace clc::e2e
