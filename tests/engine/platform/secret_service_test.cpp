// The libsecret store against a real secret service: a private session bus and a keyring daemon of the
// distribution, each with its own home under a temporary folder, so the user's own bus and keyring are never
// reached. Where they cannot be started the tests are skipped and say why.

#include <fcntl.h>
#include <gio/gio.h>
#include <libsecret/secret.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/libsecret_store.h"
#include "engine/platform/secret_store.h"

extern char** environ;

namespace engine {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// expect_no_secret_logged searches captured log lines for this exact text, so it must be something
// no ordinary message contains.
constexpr const char* kToken = "AMf-vBx_refresh_token_real_service";
constexpr const char* kKeyringPassword = "marrowkeep-test-keyring";
// The bus name a secret service claims; wait_for_service takes its having an owner as the sign
// that the keyring is up.
constexpr const char* kSecretsName = "org.freedesktop.secrets";

// Returns a full path because posix_spawn, unlike posix_spawnp, does not search PATH. For
// "/usr/bin:/bin" the entries are cut at 0 to 8 and 9 to 13; then start is 14, past the size of
// 13, and the loop ends. The last entry has no colon after it, so std::min turns npos into the end
// of the text.
std::optional<std::string> find_program(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (size_t start = 0; start <= dirs.size();) {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const fs::path candidate = fs::path(dirs.substr(start, end - start)) / name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
        start = end + 1;
    }
    return std::nullopt;
}

// A program run in a process group of its own, with exactly the environment given; the group is stopped when
// this goes (TERM, then KILL when it does not end in time).
class Child {
public:
    // Null when the program could not be started. `input` is written to its standard input, which is then closed.
    static std::unique_ptr<Child> spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                                        const std::string& input, const fs::path& error_log) {
        int in[2];
        int out[2];
        // Close-on-exec keeps the original pipe ends out of the child; the copies made by dup2
        // below do not carry the flag. If the child inherited the write end of its own input, it
        // would never see that input end.
        if (pipe2(in, O_CLOEXEC) != 0) return nullptr;
        if (pipe2(out, O_CLOEXEC) != 0) {
            close(in[0]);
            close(in[1]);
            return nullptr;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        // Errors go to a file and not to a pipe, so that the child cannot block on unread output
        // and start() can quote them when something fails.
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, error_log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        // Group 0 means a new group whose id is the child's own pid. The calls to kill with -pid_
        // rely on this to reach the child together with whatever it starts.
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        // These arrays only point into argv and env, which must therefore stay unchanged until
        // posix_spawn returns. Both have to end with a null pointer.
        std::vector<char*> args;
        for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& entry : env) envp.push_back(const_cast<char*>(entry.c_str()));
        envp.push_back(nullptr);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, argv[0].c_str(), &actions, &attributes, args.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        // The child's ends are closed here whether or not it started. With out[1] left open in
        // this process, read_line would not see the output end when the child exits.
        close(in[0]);
        close(out[1]);
        if (spawned != 0) {
            close(in[1]);
            close(out[0]);
            return nullptr;
        }
        // The constructor is private, so make_unique cannot be used. From here the Child owns the
        // pid and the read end of the output.
        auto child = std::unique_ptr<Child>(new Child(pid, out[0]));
        // If the input cannot be written, dropping the Child stops the program and the caller gets
        // null, as for a failed start.
        if (!input.empty() && write(in[1], input.data(), input.size()) < 0) child.reset();
        close(in[1]);
        return child;
    }
    ~Child() {
        // A stopped process only takes TERM once it runs again.
        kill(-pid_, SIGCONT);
        kill(-pid_, SIGTERM);
        const auto deadline = Clock::now() + std::chrono::seconds(3);
        // waitpid returns 0 while the child still runs. Any other result means that it was reaped
        // here or can no longer be waited for, and ends the loop.
        while (waitpid(pid_, nullptr, WNOHANG) == 0) {
            if (Clock::now() > deadline) {
                // KILL cannot be caught or ignored, so the blocking wait after it comes to an end
                // and leaves no zombie.
                kill(-pid_, SIGKILL);
                waitpid(pid_, nullptr, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        close(out_);
    }
    // A copy would signal the same group and close the same descriptor a second time.
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // The first line of its output, waiting for it at most `limit`; empty when none came.
    std::string read_line(std::chrono::milliseconds limit) const {
        std::string line;
        const auto deadline = Clock::now() + limit;
        while (line.size() < 4096) {
            // The remaining time is worked out anew for each byte, so the limit covers the whole
            // line and a slow trickle of output cannot stretch it. A timeout, the end of the
            // output or 4096 bytes without a line break all give an empty string, and the part
            // already read is dropped.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            pollfd ready{out_, POLLIN, 0};
            if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) return {};
            char c = 0;
            if (read(out_, &c, 1) != 1) return {};
            if (c == '\n') return line;
            line += c;
        }
        return {};
    }
    // STOP cannot be caught, so the program freezes with its connections open: callers see
    // silence, not a disconnect.
    void pause() const { kill(-pid_, SIGSTOP); }
    void resume() const { kill(-pid_, SIGCONT); }

private:
    Child(pid_t pid, int out) : pid_(pid), out_(out) {}

    pid_t pid_;
    int out_;
};

// Gives at most the first 2000 characters, enough for a skip message; a file that cannot be opened
// gives an empty text.
std::string read_file(const fs::path& path) {
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.substr(0, 2000);
}

// The private bus and keyring, with this process pointed at them while they run. Started once for all the tests
// of a process: the process's session bus connection is shared with libsecret and outlives a first bus.
class PrivateSecretService {
public:
    // Empty when the service answers; else why it could not be started.
    std::string start() {
        // The steps depend on each other: the bus has to print its address before the keyring can
        // be pointed at it, and this process may connect only after its own environment names that
        // address. An early return leaves the object partly filled, which the destructor allows
        // for.
        const std::optional<std::string> bus_daemon = find_program("dbus-daemon");
        const std::optional<std::string> keyring_daemon = find_program("gnome-keyring-daemon");
        if (!bus_daemon || !keyring_daemon) {
            return "No real secret service to test against: dbus-daemon and gnome-keyring-daemon are needed "
                   "(scripts/setup-deps installs them).";
        }
        char folder_template[] = "/tmp/marrowkeep-secrets-XXXXXX";
        if (!mkdtemp(folder_template)) return "No temporary folder for the secret service.";
        folder_ = folder_template;
        for (const char* sub : {"home", "run", "data", "config", "cache"}) fs::create_directory(folder_ / sub);
        // The runtime folder must be open to its owner alone, whatever the umask made of it.
        fs::permissions(folder_ / "run", fs::perms::owner_all, fs::perm_options::replace);

        // No service activation: only the keyring started here may answer on this bus.
        const fs::path config = folder_ / "bus.conf";
        std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                                 "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                 "<busconfig><type>session</type><listen>unix:path="
                              << (folder_ / "bus").string()
                              << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                                 "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                                 "<allow own=\"*\"/></policy></busconfig>\n";
        // The complete environment of both daemons. Nothing is inherited, so neither the user's
        // home nor the address of the user's session bus can reach them.
        std::vector<std::string> env = {"PATH=/usr/bin:/bin",
                                        "HOME=" + (folder_ / "home").string(),
                                        "XDG_RUNTIME_DIR=" + (folder_ / "run").string(),
                                        "XDG_DATA_HOME=" + (folder_ / "data").string(),
                                        "XDG_CONFIG_HOME=" + (folder_ / "config").string(),
                                        "XDG_CACHE_HOME=" + (folder_ / "cache").string(),
                                        "LANG=C"};
        // With --nofork the daemon remains the process that Child started and can stop. It prints
        // its address on descriptor 1, the pipe that read_line reads.
        bus_ = Child::spawn({*bus_daemon, "--config-file=" + config.string(), "--nofork", "--print-address=1"}, env,
                            {}, folder_ / "bus.log");
        const std::string address = bus_ ? bus_->read_line(std::chrono::seconds(5)) : std::string();
        // Covers both a daemon that was not started and one that printed no address within 5
        // seconds.
        if (address.empty()) return "The private session bus did not start: " + read_file(folder_ / "bus.log");

        env.push_back("DBUS_SESSION_BUS_ADDRESS=" + address);
        // In the foreground the daemon keeps the pid that Child holds. With --unlock it takes the
        // password from its standard input, which spawn closes after writing, so no prompt is
        // needed.
        keyring_ = Child::spawn({*keyring_daemon, "--foreground", "--unlock", "--components=secrets"}, env,
                                kKeyringPassword, folder_ / "keyring.log");
        if (!keyring_) return "gnome-keyring-daemon could not be started.";

        const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        // Copied now, because the setenv below may invalidate the pointer that getenv returned.
        if (old) saved_address_ = old;
        address_set_ = true;
        // Must come before g_bus_get_sync: GIO reads the address when it first connects and then
        // shares that one connection across the process.
        setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
        // The process's session bus, which libsecret shares: stopping the private bus must not end the test
        // process, as a lost session bus would by default.
        GError* error = nullptr;
        connection_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        if (!connection_) {
            const std::string reason = error ? error->message : "unknown error";
            if (error) g_error_free(error);
            return "The private session bus could not be reached: " + reason;
        }
        g_dbus_connection_set_exit_on_close(connection_, FALSE);
        // Spawning returns before the daemon has claimed its name, and a test that ran earlier
        // would find no service.
        if (!wait_for_service(std::chrono::seconds(10))) {
            return "The keyring daemon did not appear on the private bus: " + read_file(folder_ / "keyring.log");
        }
        return {};
    }

    ~PrivateSecretService() {
        // Lets libsecret drop its shared service object while the bus is still there. The keyring
        // goes next, then the bus it talks through, and this process's reference to the connection
        // after them.
        secret_service_disconnect();
        keyring_.reset();
        bus_.reset();
        if (connection_) g_object_unref(connection_);
        // Three cases: an earlier address is put back, one that was added here is removed, and if
        // start() ended before setting it the environment is left alone.
        if (saved_address_) {
            setenv("DBUS_SESSION_BUS_ADDRESS", saved_address_->c_str(), 1);
        } else if (address_set_) {
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
        }
        std::error_code ignored;
        if (!folder_.empty()) fs::remove_all(folder_, ignored);
    }

    // The keyring daemon stops answering, and answers again.
    void pause_keyring() const { keyring_->pause(); }
    void resume_keyring() const { keyring_->resume(); }

private:
    bool wait_for_service(std::chrono::seconds limit) const {
        const auto deadline = Clock::now() + limit;
        while (Clock::now() < deadline) {
            // The question goes to the bus itself, not to the keyring, so it can be answered
            // before the keyring is ready. A failed call or no reply within 1000 ms counts as not
            // yet, and the loop asks again every 50 ms until the limit.
            GVariant* reply = g_dbus_connection_call_sync(
                connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
                g_variant_new("(s)", kSecretsName), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 1000, nullptr,
                nullptr);
            gboolean owned = FALSE;
            if (reply) {
                g_variant_get(reply, "(b)", &owned);
                g_variant_unref(reply);
            }
            if (owned) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    fs::path folder_;
    std::unique_ptr<Child> bus_;
    std::unique_ptr<Child> keyring_;
    GDBusConnection* connection_ = nullptr;
    std::optional<std::string> saved_address_;
    bool address_set_ = false;
};

class SecretServiceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        service_ = std::make_unique<PrivateSecretService>();
        // A failure here is only kept as text. SetUp then skips each test with that reason, so a
        // machine without the daemons shows skipped tests and not failed ones.
        skip_reason_ = service_->start();
    }
    // Destroying the service here stops both daemons and restores the environment as soon as the
    // last test of the suite is done.
    static void TearDownTestSuite() { service_.reset(); }
    void SetUp() override {
        if (!skip_reason_.empty()) GTEST_SKIP() << skip_reason_;
    }

    // Sees only what was logged while the given capture was alive, so a test creates the capture
    // before the calls it wants covered.
    static void expect_no_secret_logged(const LogCapture& log) {
        for (const LogLine& line : log.lines()) EXPECT_EQ(line.text.find(kToken), std::string::npos) << line.text;
    }

    static std::unique_ptr<PrivateSecretService> service_;
    static std::string skip_reason_;
};

std::unique_ptr<PrivateSecretService> SecretServiceTest::service_;
std::string SecretServiceTest::skip_reason_;

TEST_F(SecretServiceTest, StoresReplacesAndRemovesASecret) {
    const LogCapture log;
    LibsecretStore store("marrowkeep-test");
    EXPECT_EQ(store.get("refresh_token").status, SecretStatus::Absent);
    ASSERT_EQ(store.set("refresh_token", kToken), SecretStatus::Ok);
    SecretLookup found = store.get("refresh_token");
    EXPECT_EQ(found.status, SecretStatus::Ok);
    EXPECT_EQ(found.secret, kToken);

    // Setting an existing name replaces its value; a second entry beside the first could make the
    // lookup return the old token.
    ASSERT_EQ(store.set("refresh_token", "the next token"), SecretStatus::Ok);
    EXPECT_EQ(store.get("refresh_token").secret, "the next token");

    // Entries are apart by name and by application.
    EXPECT_EQ(store.get("other").status, SecretStatus::Absent);
    LibsecretStore other_game("another-game");
    EXPECT_EQ(other_game.get("refresh_token").status, SecretStatus::Absent);
    ASSERT_EQ(other_game.set("refresh_token", "theirs"), SecretStatus::Ok);
    EXPECT_EQ(store.get("refresh_token").secret, "the next token");

    EXPECT_EQ(store.remove("refresh_token"), SecretStatus::Ok);
    EXPECT_EQ(store.get("refresh_token").status, SecretStatus::Absent);
    EXPECT_EQ(store.remove("refresh_token"), SecretStatus::Ok);  // nothing left to remove
    EXPECT_EQ(other_game.get("refresh_token").secret, "theirs");
    // Missing entries and removing what is not there are ordinary results and must not be logged
    // as warnings.
    EXPECT_TRUE(log.texts(LogLevel::Warning).empty());
    expect_no_secret_logged(log);
}

TEST_F(SecretServiceTest, TheFallbackStoreKeepsSecretsBeyondItsOwnLife) {
    const LogCapture log;
    {
        // Each of the three stores is a new object with the same application name. The first is
        // destroyed at the end of its block, so the second can have the token only from the
        // keyring; the third shows that the removal reached the keyring as well.
        FallbackSecretStore first(std::make_unique<LibsecretStore>("marrowkeep-fallback-test"));
        ASSERT_EQ(first.set("refresh_token", kToken), SecretStatus::Ok);
        EXPECT_TRUE(first.is_persistent());
    }
    {
        FallbackSecretStore next_run(std::make_unique<LibsecretStore>("marrowkeep-fallback-test"));
        EXPECT_EQ(next_run.get("refresh_token").secret, kToken);
        EXPECT_TRUE(next_run.is_persistent());
        EXPECT_EQ(next_run.remove("refresh_token"), SecretStatus::Ok);
    }
    FallbackSecretStore after_removal(std::make_unique<LibsecretStore>("marrowkeep-fallback-test"));
    EXPECT_EQ(after_removal.get("refresh_token").status, SecretStatus::Absent);
    EXPECT_TRUE(after_removal.is_persistent());
    EXPECT_TRUE(log.texts(LogLevel::Warning).empty());
    expect_no_secret_logged(log);
}

TEST_F(SecretServiceTest, AServiceThatStopsAnsweringCountsAsUnavailableAfterTheTimeLimit) {
    // The second argument is the time limit in seconds, kept short because the test waits it out.
    LibsecretStore store("marrowkeep-timeout-test", 0.5);
    ASSERT_EQ(store.set("refresh_token", kToken), SecretStatus::Ok);
    FallbackSecretStore fallback(std::make_unique<LibsecretStore>("marrowkeep-timeout-test", 0.5));
    // Read while the service still answers, so that the fallback store knows the value before the
    // keyring is paused.
    EXPECT_EQ(fallback.get("refresh_token").secret, kToken);

    const LogCapture log;
    service_->pause_keyring();
    // The plain store has nothing to fall back on: it waits half a second, warns and reports
    // Unavailable, which is distinct from Absent, the answer for a secret that does not exist.
    EXPECT_EQ(store.get("refresh_token").status, SecretStatus::Unavailable);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "did not answer within 0.5 s"));
    // What it read before is still known, and from now on it asks no more.
    EXPECT_EQ(fallback.get("refresh_token").secret, kToken);
    EXPECT_FALSE(fallback.is_persistent());
    // The service is shared by the whole suite, so it has to run again before the test ends. The
    // checks since the pause are EXPECTs, which do not leave the test early, so this line is
    // reached even when one of them fails.
    service_->resume_keyring();
    expect_no_secret_logged(log);
}

}  // namespace
}  // namespace engine
