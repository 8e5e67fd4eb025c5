#pragma once
// Key codes, independent of the window system. Letters and digits carry their upper-case ASCII value; the others
// are numbered above the character range. A physical key is named by the code of the key at that place on a US
// layout (the W of WASD stays where it is on any layout).

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

enum class Key : int32_t {
    None = 0,
    Space = ' ',
    Num0 = '0', Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    A = 'A', B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Escape = 0x400000,
    Tab,
    Backspace,
    Enter,
    KpEnter,
    Delete,
    Home,
    End,
    Left,
    Up,
    Right,
    Down,
    Shift,
    Ctrl,
    Alt,
    // The platform's back key (a phone's back button or gesture).
    Back,
};

// "escape", "w", "left", "back" ... (lower case, as the input script writes them); nullopt for an unknown name.
std::optional<Key> key_from_name(std::string_view name);
std::string_view key_name(Key key);

}  // namespace engine
