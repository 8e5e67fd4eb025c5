#include "engine/platform/open_url.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <system_error>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/strings.h"

namespace engine {
namespace {

// Plain http would let anyone on the way swap the page; other schemes can start local programs.
bool is_openable_address(std::string_view url) {
    const std::string lower = to_lower(url.substr(0, 8));
    const size_t scheme = starts_with(lower, "https://") ? 8 : starts_with(lower, "mailto:") ? 7 : 0;
    const bool clean = std::none_of(url.begin(), url.end(), [](char c) {
        return static_cast<unsigned char>(c) <= ' ' || c == 0x7f;
    });
    return scheme > 0 && url.size() > scheme && clean;
}

}  // namespace

Error open_url(std::string_view url, const std::string& opener) {
    if (!is_openable_address(url)) {
        log_warning("open_url takes only https and mailto addresses without spaces; nothing was opened.");
        return Error::InvalidParameter;
    }
    std::string program = opener;
    std::string argument(url);
    char* const argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    if (const int failure = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ); failure != 0) {
        log_warning("Cannot start " + opener + " to open a link: " + std::strerror(failure) + ".");
        return Error::CantCreate;
    }
    // The opener may run as long as the browser does; reap it whenever it ends.
    try {
        std::thread([child] { waitpid(child, nullptr, 0); }).detach();
    } catch (const std::system_error&) {
        waitpid(child, nullptr, WNOHANG);
    }
    return Error::Ok;
}

}  // namespace engine
