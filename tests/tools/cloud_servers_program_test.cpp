// The cloud_servers program as scripts/run-cloud runs it: its options, the environment it prints, its signals.
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Json = nlohmann::json;

// The program with its stdout on a pipe; killed if a test leaves it running.
class Program {
public:
    // Starts the program with `args` behind its own path. If the pipe cannot be made, both members
    // stay -1 and the destructor has nothing to do; if the spawn fails, only the pipe's read end
    // is kept.
    explicit Program(std::vector<std::string> args) {
        args.insert(args.begin(), MK_CLOUD_SERVERS);
        std::vector<char*> argv;
        // These pointers lead into the strings of `args`, which must not change or go away before
        // posix_spawn has returned.
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        // The pid is not to be relied on after a failed spawn, so it is put back to -1, the mark
        // for no child.
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // With the parent's write end closed, the pipe reports its end once the child's side is
        // closed. Kept open, it would leave lines() waiting out its full ten seconds.
        close(fds[1]);
        out_ = fds[0];
    }
    ~Program() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            // Reaps the killed child so that it does not stay behind as a zombie.
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
    }
    // A copy would kill the same pid and close the same descriptor a second time.
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The lines it printed, until `count` have come, it closed its stdout, or ten seconds passed.
    std::vector<std::string> lines(size_t count) {
        std::string text;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) < count &&
               std::chrono::steady_clock::now() < deadline) {
            pollfd ready{out_, POLLIN, 0};
            // Waiting in slices of 100 ms lets the loop look at the deadline again even when
            // nothing is printed.
            if (poll(&ready, 1, 100) <= 0) continue;
            char buffer[512];
            const ssize_t got = read(out_, buffer, sizeof buffer);
            if (got <= 0) break;
            text.append(buffer, static_cast<size_t>(got));
        }
        std::vector<std::string> out;
        // Takes only lines ended by a newline: "a\nb" gives just "a". One read may bring more than
        // was asked for, so the result can be longer than `count`.
        for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            out.push_back(text.substr(start, end - start));
        return out;
    }

    // Its exit status once it ended, sent `signal` first unless 0; none when it did not end within ten seconds.
    std::optional<int> end(int signal = 0) {
        // Never kill(-1, ...): that would signal every process.
        if (pid_ <= 0) return std::nullopt;
        if (signal != 0) kill(pid_, signal);
        // 1000 tries with 10 ms between them make up the ten seconds.
        for (int i = 0; i < 1000; ++i) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                // Once reaped, the pid may be given to another process, so it is forgotten before
                // the destructor could kill it.
                pid_ = -1;
                // A child ended by a signal answers 128 plus its number, 143 for SIGTERM, which
                // cannot be mistaken for a normal exit with 0.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::nullopt;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
};

// The "=" belongs to the match, so a name never matches a longer one that begins with it. The
// value is all that follows and may hold "=" itself, as the token address does; a missing name
// gives an empty string.
std::string value_of(const std::vector<std::string>& lines, const std::string& name) {
    for (const std::string& line : lines)
        if (line.starts_with(name + "=")) return line.substr(name.size() + 1);
    return {};
}

// POST or GET on an address of the printed environment.
httplib::Result call(const std::string& url, const std::string& method, const std::string& body = {},
                     const std::string& id_token = {}) {
    const size_t path_at = url.find('/', std::string_view("http://").size());
    httplib::Client client(url.substr(0, path_at));
    client.set_read_timeout(5);
    httplib::Headers headers;
    if (!id_token.empty()) headers.emplace("Authorization", "Bearer " + id_token);
    const std::string path = url.substr(path_at);
    if (method == "GET") return client.Get(path, headers);
    if (method == "PUT") return client.Put(path, headers, body, "application/json");
    return client.Post(path, headers, body, "application/json");
}

TEST(CloudServersProgram, PrintsTheGameEnvironmentTakesItsOptionsAndEndsOnSignals) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        // "@1" lets one GET through before the fault, hence 200, 500, 200 below. The conflict is
        // set to come after one upload.
        Program program({"--fault", "GET /save=ServerError@1", "--conflict-after", "1"});
        const std::vector<std::string> lines = program.lines(4);
        ASSERT_EQ(lines.size(), 4u);
        const std::string key = value_of(lines, "MARROWKEEP_API_KEY"), api = value_of(lines, "MARROWKEEP_API_URL"),
                          auth = value_of(lines, "MARROWKEEP_AUTH_URL"),
                          token = value_of(lines, "MARROWKEEP_TOKEN_URL");
        EXPECT_EQ(key, "loopback-web-key");
        EXPECT_TRUE(api.starts_with("http://127.0.0.1:")) << api;
        EXPECT_TRUE(auth.starts_with("http://127.0.0.1:") && auth.ends_with("/v1/accounts:")) << auth;
        EXPECT_TRUE(token.starts_with("http://127.0.0.1:") && token.ends_with("/v1/token?key=")) << token;

        const httplib::Result signed_up = call(auth + "signUp?key=" + key, "POST", "{}");
        ASSERT_TRUE(signed_up && signed_up->status == 200);
        const std::string id_token = Json::parse(signed_up->body)["idToken"];
        EXPECT_EQ(call(api + "/save", "GET", {}, id_token)->status, 200);
        EXPECT_EQ(call(api + "/save", "GET", {}, id_token)->status, 500);
        EXPECT_EQ(call(api + "/save", "GET", {}, id_token)->status, 200);
        const std::string upload = R"({"data": "x", "base_revision": 0, "force": false})";
        EXPECT_EQ(call(api + "/save", "PUT", upload, id_token)->status, 200);
        const std::string next = R"({"data": "y", "base_revision": 1, "force": false})";
        // Base 1 is the revision the first upload made, so the 409 comes from the conflict option
        // and not from an old base.
        EXPECT_EQ(call(api + "/save", "PUT", next, id_token)->status, 409);

        // Exit status 0 shows that the program handled the signal; the default action would give
        // 143 or 130 here.
        EXPECT_EQ(program.end(signal), 0);
    }
}

TEST(CloudServersProgram, RefusesWhatItCannotServe) {
    // In order: an unknown fault, an unknown call, an option without its value, a zero, a word for
    // a number and an unknown option.
    const std::vector<std::vector<std::string>> refused = {
        {"--fault", "PUT /save=Busy"}, {"--fault", "saves=ServerError"}, {"--fault"},
        {"--conflict-after", "0"},     {"--conflict-after", "two"},      {"--headless"},
    };
    for (const std::vector<std::string>& args : refused) {
        SCOPED_TRACE(args.back());
        Program program(args);
        // Returns as soon as the program closes its stdout, so a prompt refusal does not cost the
        // ten seconds.
        EXPECT_TRUE(program.lines(1).empty());
        EXPECT_EQ(program.end(), 2);
    }
}

}  // namespace
