#pragma once
// Opens a web address in the user's browser.

#include <string>
#include <string_view>

#include "engine/core/error.h"

namespace engine {

// Starts `opener` (found on PATH) with the URL as its one argument, with no shell in between, and does not wait
// for it. Only https:// and mailto: addresses without spaces or control characters are taken (others log a
// warning and give InvalidParameter);
// CantCreate when the opener cannot be started.
Error open_url(std::string_view url, const std::string& opener = "xdg-open");

}  // namespace engine
