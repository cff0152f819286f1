// The four function keys that carry the program's commands, by what they do.
#pragma once

#include <array>
#include <cstdint>

namespace clc {

// Each value is the key's number, the number its trap goes by (F1 is 1).
enum class FunctionKey : std::uint8_t {
    Help = 1,   // F1: the help screen
    Close = 2,  // F2: the closing screen, also after the last entry
    Pause = 3,  // F3: holds the listing until a key is pressed
    Jump = 4,   // F4: resumes the listing at a letter's section
};

// In key order, the order in which the lister arms them.
inline constexpr std::array<FunctionKey, 4> allFunctionKeys{FunctionKey::Help, FunctionKey::Close,
                                                            FunctionKey::Pause, FunctionKey::Jump};

// The key's trap number for KeyTraps.
constexpr int trapKey(FunctionKey key) {
    return static_cast<int>(key);
}

}  // namespace clc
