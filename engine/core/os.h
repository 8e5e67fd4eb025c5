#pragma once
// Operating-system queries: build kind, command line, environment, launch feature tags, and the engine's licence
// material for the credits screen. The setters are for main (and tests) before other threads start.

#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// True when the engine was built without NDEBUG.
bool is_debug_build();

// main stores its arguments here, without the program name.
void set_command_line(std::vector<std::string> args);
const std::vector<std::string>& command_line_args();
// The arguments after the first "--" (the separator itself excluded); empty when there is no "--".
const std::vector<std::string>& command_line_user_args();

// The variable's value; empty when it is unset (or the name is empty or holds '=').
std::string get_environment(std::string_view name);

// Launch feature tags, such as "muted_test".
void set_feature_tags(std::set<std::string> tags);
bool has_feature(std::string_view tag);

struct LicencePart {
    std::string copyright;
    std::string licence;  // a name listed by licence_texts()
};

struct LicenceComponent {
    std::string name;
    std::vector<LicencePart> parts;
};

// The engine's own licence.
std::string_view engine_licence_text();
// The third-party libraries shipped with the game, in a fixed order.
const std::vector<LicenceComponent>& licence_components();
// Licence name → its text (a short form naming where to find the full text for the long licences), in a fixed
// order.
const std::vector<std::pair<std::string, std::string>>& licence_texts();

}  // namespace engine
