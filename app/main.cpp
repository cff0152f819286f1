// clc: a full-screen viewer of the bulletin-board scene's acronyms.
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "app/acronym_lookup.h"
#include "app/command_line.h"
#include "app/output_writer.h"
#include "app/plain_listing.h"
#include "codec/cursor_style.h"
#include "codec/glyph_encoding.h"
#include "codec/terminal_profile.h"
#include "commands/commands.h"
#include "console/console.h"
#include "console/key_traps.h"
#include "console/program_exit.h"
#include "console/window_size.h"
#include "lister/lister.h"
#include "terminal/size_negotiation.h"
#include "terminal/terminal_device.h"
#include "terminal/terminfo_capabilities.h"

namespace {

// The character set that the terminal is taken to speak: the one of the
// user's locale. The locale is taken up for this question alone and set back
// to "C" at once, so nothing else of the program depends on it.
clc::GlyphEncoding localeEncoding() {
    std::string codeset;
    if (std::setlocale(LC_CTYPE, "") != nullptr) {
        codeset = ::nl_langinfo(CODESET);
    } else {
        // A locale the system lacks (not generated, as in many containers)
        // still names the set the user's terminal speaks: "en_US.UTF-8".
        for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
            const char* name = std::getenv(variable);
            if (name == nullptr || *name == '\0') continue;
            codeset = clc::codesetOfLocaleName(name);
            break;
        }
    }
    std::setlocale(LC_CTYPE, "C");
    return clc::glyphEncodingForCodeset(codeset);
}

// A variable's value; empty where it is not set.
std::string_view environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// What the user and the terminal say of colours. The option is for one run;
// CLC_COLOURS is the user's standing choice for this program alone, and so
// beats NO_COLOR, which asks every program at once. A name it does not know
// is said and passed over, leaving the choice to the rest.
clc::ColourRequest colourRequest(const clc::CommandLine& commandLine) {
    clc::ColourRequest request;
    request.asked = commandLine.colours;
    if (!request.asked) {
        const std::string_view standing = environmentValue("CLC_COLOURS");
        request.asked = clc::colourFormNamed(standing);
        if (!standing.empty() && !request.asked) {
            // Before the display: the user's own screen keeps it in view.
            std::fprintf(stderr, "clc: CLC_COLOURS is %s, not '%.*s'; passed over\n",
                         std::string(clc::colourFormNames).c_str(),
                         static_cast<int>(standing.size()), standing.data());
        }
    }
    request.noColor = environmentValue("NO_COLOR");
    request.colorTerm = environmentValue("COLORTERM");
    request.mlterm = environmentValue("MLTERM");
    return request;
}

int runViewer(const clc::TerminalProfile& profile) {
    clc::TerminalDevice device(STDIN_FILENO, STDOUT_FILENO, profile);
    clc::Console console(device);
    int status = 0;
    try {
        clc::KeyTraps traps(console);
        clc::Lister lister(console, traps);
        clc::registerCommands(lister);
        lister.start();
    } catch (const clc::ProgramExit& exit) {
        status = exit.status;
    } catch (const std::exception& error) {
        device.close();
        std::fprintf(stderr, "clc: %s\n", error.what());
        return 70;
    } catch (...) {
        device.close();
        std::fprintf(stderr, "clc: internal error\n");
        return 70;
    }
    device.close();
    // Said once the terminal is back, where the user can read it, when the
    // user chose a key over a larger window.
    if (const auto window = device.windowSize();
        status == clc::Console::fatalStatus && !clc::hasRoom(window, console.rowsNeeded())) {
        std::fprintf(stderr, "%s\n", clc::sizeProblemText(*window, console.rowsNeeded()).c_str());
    }
    return status;
}

// The words' lines on the standard output, whatever it is (a terminal
// too: a look-up is an answer, not a session), then a line for each word
// that named nothing, where it is still in view.
int runLookUp(const std::vector<std::string>& words) {
    const clc::LookUp found = clc::lookUp(words);
    const int status = clc::writeOutput(STDOUT_FILENO, found.lines);
    if (!found.misses.empty()) std::fputs(found.misses.c_str(), stderr);
    if (status != 0) return status;
    return found.misses.empty() ? 0 : clc::nothingFoundStatus;
}

}  // namespace

int main(int argc, char* argv[]) {
    const clc::CommandLine commandLine = clc::parseCommandLine(argc, argv);
    switch (commandLine.action) {
        case clc::ProgramAction::Refuse:
            std::fprintf(stderr, "%s\n", commandLine.complaint.c_str());
            return clc::usageErrorStatus;
        case clc::ProgramAction::Help:
            return clc::writeOutput(STDOUT_FILENO, clc::usageText());
        case clc::ProgramAction::Version:
            return clc::writeOutput(STDOUT_FILENO, clc::versionText());
        case clc::ProgramAction::List:
            return clc::writeOutput(STDOUT_FILENO, clc::plainListing());
        case clc::ProgramAction::LookUp:
            return runLookUp(commandLine.words);
        case clc::ProgramAction::View:
            break;
    }
    // Output that is no terminal (a pipe, a file) gets the listing as
    // pagers and listers do: plain text, no keyboard read, no wait.
    if (::isatty(STDOUT_FILENO) == 0) return clc::writeOutput(STDOUT_FILENO, clc::plainListing());

    // TERM is how a terminal tells what it can do; the terminfo database
    // says it for the types it knows.
    const clc::TerminalChoice choice =
        clc::chooseTerminal(environmentValue("TERM"), colourRequest(commandLine));
    if (!choice.profile) {
        const int status = clc::writeOutput(STDOUT_FILENO, clc::plainListing());
        // After the listing, where it is still in view.
        std::fprintf(stderr, "clc: plain listing: %s\n", choice.whyNoScreen.c_str());
        return status;
    }
    clc::TerminalProfile profile = *choice.profile;
    profile.encoding = localeEncoding();
    // A real terminal is asked how wide it draws the glyphs of ambiguous
    // width; the device does so where the encoding sends such glyphs.
    profile.asksGlyphWidth = true;
    // And its cursor's style, where it can say it, to give it back as found.
    clc::chooseCursorStyle(profile, environmentValue("TERM"),
                           {.xterm = !environmentValue("XTERM_VERSION").empty(),
                            .mlterm = !environmentValue("MLTERM").empty()});
    return runViewer(profile);
}
