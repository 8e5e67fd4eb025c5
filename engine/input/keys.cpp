/*
 * Translates between Key codes and the lower-case names used in input scripts. Letters and digits
 * are computed from their ASCII order, and the other keys are searched in one table that serves
 * both directions.
 */
#include "engine/input/keys.h"

#include <array>


namespace engine {
namespace {

struct NamedKey {
    std::string_view name;
    Key key;
};

constexpr std::array<NamedKey, 17> kNamedKeys{{
    {"space", Key::Space},
    {"escape", Key::Escape},
    {"tab", Key::Tab},
    {"backspace", Key::Backspace},
    {"enter", Key::Enter},
    {"kp_enter", Key::KpEnter},
    {"delete", Key::Delete},
    {"home", Key::Home},
    {"end", Key::End},
    {"left", Key::Left},
    {"up", Key::Up},
    {"right", Key::Right},
    {"down", Key::Down},
    {"shift", Key::Shift},
    {"ctrl", Key::Ctrl},
    {"alt", Key::Alt},
    {"back", Key::Back},
}};

// Storage for the one-character views that key_name returns, which therefore stay valid for the
// whole run.
constexpr std::string_view kLetterNames = "abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kDigitNames = "0123456789";

}  // namespace

std::optional<Key> key_from_name(std::string_view name) {
    if (name.size() == 1) {
        const char c = name[0];
        // 'w' is 119, and 119 - 97 + 65 = 87, the code of Key::W. An upper-case letter matches
        // nothing and gives nullopt.
        if (c >= 'a' && c <= 'z') return static_cast<Key>(c - 'a' + 'A');
        if (c >= '0' && c <= '9') return static_cast<Key>(c);
    }
    for (const NamedKey& named : kNamedKeys) {
        if (named.name == name) return named.key;
    }
    return std::nullopt;
}

std::string_view key_name(Key key) {
    const auto code = static_cast<int32_t>(key);
    if (code >= 'A' && code <= 'Z') return kLetterNames.substr(static_cast<size_t>(code - 'A'), 1);
    if (code >= '0' && code <= '9') return kDigitNames.substr(static_cast<size_t>(code - '0'), 1);
    for (const NamedKey& named : kNamedKeys) {
        if (named.key == key) return named.name;
    }
    // Not a name that key_from_name accepts, so Key::None does not survive a round trip.
    return "none";
}

}  // namespace engine
