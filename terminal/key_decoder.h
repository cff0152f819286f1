// Turns the bytes a terminal sends for its keys into key presses: characters
// (UTF-8 mapped to code page 437), and the escape sequences of function and
// cursor keys in the encodings of xterm and its kin, VT220, rxvt and the
// Linux console. Given bytes and told when a pause has passed; it never reads
// a clock or a file, so a lone Esc is testable without sleeping.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_press.h"

namespace clc {

class KeyDecoder {
public:
    // How long an incomplete sequence may wait for its next byte before it
    // is taken as it stands (a lone Esc is then the Esc key).
    static constexpr std::chrono::milliseconds escapeTimeout{40};

    // Decodes bytes; every complete key press is appended to `out`.
    void feed(std::string_view bytes, std::vector<KeyPress>& out);
    // True while the bytes of an incomplete sequence wait for more.
    bool pending() const { return !partial_.empty(); }
    // No byte came within escapeTimeout: what waits is taken as it stands.
    void timeout(std::vector<KeyPress>& out);

private:
    // Decodes what `partial_` holds; at a pause nothing is left waiting.
    void decode(bool atPause, std::vector<KeyPress>& out);

    std::string partial_;
    // The sequence in `partial_` outgrew its cap and was cut short: when it
    // ends it is one unknown key, whatever it was.
    bool overlong_ = false;
};

}  // namespace clc
