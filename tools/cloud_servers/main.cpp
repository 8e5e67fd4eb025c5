// cloud_servers [--fault CALL=KIND[@AFTER][xTIMES]]... [--conflict-after N]: both loopback servers, serving until
// SIGINT or SIGTERM. The first four lines on stdout are the environment that points the game at them.
#include <signal.h>

#include <charconv>
#include <cstdio>
#include <string_view>
#include <vector>

#include "tools/cloud_servers/fault_table.h"
#include "tools/cloud_servers/loopback_cloud.h"

namespace {

// Returns the exit status, so main can report a problem and leave in one statement. The precision
// in %.*s bounds the text, since a string_view need not end in a zero byte.
int usage(std::string_view problem) {
    std::fprintf(stderr,
                 "cloud_servers: %.*s\n"
                 "usage: cloud_servers [--fault CALL=KIND[@AFTER][xTIMES]]... [--conflict-after N]\n"
                 "  CALL: signUp signInWithPassword update sendOobCode token, or a cloud API call such as\n"
                 "        \"PUT /save\"\n"
                 "  KIND: Timeout ServerError Unauthorized BadRequest Conflict MalformedJson HugeBody WrongTypes\n"
                 "        MarkupText NeverAnswers; the next AFTER requests are answered normally, then TIMES faulted\n",
                 static_cast<int>(problem.size()), problem.data());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Plans are only collected while parsing, so a bad option ends the program before a server
    // starts.
    std::vector<cloud_servers::FaultPlan> faults;
    int conflict_after = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Both options take a value, so one in last place is refused like an unknown one.
        if (i + 1 >= argc || (argument != "--fault" && argument != "--conflict-after"))
            return usage(std::string("unknown or incomplete option ") + argv[i]);
        const std::string_view value = argv[++i];
        if (argument == "--fault") {
            const std::optional<cloud_servers::FaultPlan> plan = cloud_servers::parse_fault_plan(value);
            if (!plan) return usage(std::string("not a fault: ") + argv[i]);
            faults.push_back(*plan);
        } else {
            // from_chars stops quietly at the first character that does not fit: "3x" yields 3
            // with `end` at the x, so the end check refuses it. Zero is refused too; it stays the
            // value for an absent option.
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), conflict_after);
            if (error != std::errc() || end != value.data() + value.size() || conflict_after < 1)
                return usage(std::string("--conflict-after needs a count of at least 1, not ") + argv[i]);
        }
    }

    // Blocked before the servers start their threads, so only sigwait below takes them.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    // New threads inherit this mask. A signal delivered to an unblocked thread would end the
    // process without running destructors.
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

    cloud_servers::LoopbackCloud cloud;
    // Faults are planned before the addresses are printed, so a client that waits for those lines
    // cannot get ahead of them.
    for (const cloud_servers::FaultPlan& plan : faults) cloud.inject(plan.call, plan.fault, plan.times, plan.after);
    cloud.set_conflict_after(conflict_after);

    const cloud_config::Settings settings = cloud.settings();
    std::printf("MARROWKEEP_API_KEY=%s\nMARROWKEEP_API_URL=%s\nMARROWKEEP_AUTH_URL=%s\nMARROWKEEP_TOKEN_URL=%s\n",
                settings.api_key.c_str(), settings.api_url.c_str(), settings.auth_url.c_str(),
                settings.token_url.c_str());
    // Stdout is usually fully buffered when piped, so a waiting reader would see nothing without
    // the flush.
    std::fflush(stdout);

    int received = 0;
    // Returning after the signal destroys `cloud`, which stops both servers.
    sigwait(&stop_signals, &received);
    return 0;
}
