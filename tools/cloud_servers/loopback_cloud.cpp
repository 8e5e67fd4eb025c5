/*
 * Runs two HTTP servers inside the process and lets the owner steer them while they run. Requests
 * arrive on a listener's worker threads and go to the routes that the identity or API object
 * mounted, while the control methods reach those same objects directly from the caller's thread.
 * Both servers share one fault table and one source of ids, and the API object is built on the
 * identity object. Construction and teardown depend on the member order in Servers.
 */
#include "tools/cloud_servers/loopback_cloud.h"

#include <httplib.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>

#include "tools/cloud_servers/api_server.h"
#include "tools/cloud_servers/fault_table.h"
#include "tools/cloud_servers/identity_server.h"

namespace cloud_servers {
namespace {

// One server on 127.0.0.1 at a free port, answering on its own threads until destroyed.
class Listener {
public:
    // Routes are mounted before the port opens, so no request can meet a server without them.
    explicit Listener(const std::function<void(httplib::Server&)>& mount) {
        mount(server_);
        // Enough workers that connections held open by faults do not keep the others waiting.
        server_.new_task_queue = [] { return new httplib::ThreadPool(16); };
        port_ = server_.bind_to_any_port("127.0.0.1");
        // Throwing here needs no cleanup of the thread, which has not started yet.
        if (port_ <= 0) throw std::runtime_error("the loopback cloud cannot bind a port on 127.0.0.1");
        // listen_after_bind blocks until the server stops, hence the separate thread. The port is
        // already known by then, so address() does not depend on the thread's progress.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() only takes once the accept loop runs.
        for (int i = 0; i < 5000 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The wait gives up after 5000 sleeps of 1 ms, at least five seconds. A throwing
        // constructor does not run its own destructor, and destroying a joinable std::thread
        // terminates the process, so the join has to happen here.
        if (!server_.is_running()) {
            thread_.join();
            throw std::runtime_error("the loopback cloud's server did not start");
        }
    }
    // stop() makes the accept loop return; joining first would wait forever.
    ~Listener() {
        server_.stop();
        thread_.join();
    }
    // The running thread holds `this`, so the object must stay at its address. Deleting the copies
    // also leaves no implicit move.
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace

// Members are built from top to bottom, and later ones keep using earlier ones: identity needs
// mint, and api needs both. Destruction runs the other way, after the destructor's body.
struct LoopbackCloud::Servers {
    FaultTable faults;
    Mint mint;
    IdentityServer identity{mint};
    ApiServer api{identity, mint};
    // Last, so they stop before what their handlers use goes.
    Listener identity_listener{[this](httplib::Server& server) { identity.mount(server, faults); }};
    Listener api_listener{[this](httplib::Server& server) { api.mount(server, faults); }};

    // Held requests end first: a server's stop waits for its handlers.
    ~Servers() { faults.stop(); }
};

LoopbackCloud::LoopbackCloud() : servers_(std::make_unique<Servers>()) {}

// Defaulted here rather than in the header because unique_ptr can only delete Servers where the
// type is complete.
LoopbackCloud::~LoopbackCloud() = default;

std::string LoopbackCloud::auth_url() const { return servers_->identity_listener.address() + "/v1/accounts:"; }

std::string LoopbackCloud::token_url() const { return servers_->identity_listener.address() + "/v1/token?key="; }

std::string LoopbackCloud::api_url() const { return servers_->api_listener.address(); }

cloud_config::Settings LoopbackCloud::settings() const {
    return {.api_key = std::string(API_KEY),
            .api_url = api_url(),
            .auth_url = auth_url(),
            .token_url = token_url(),
            .account_salt = "loopbacksal",
            .privacy_url = "https://marrowkeep.invalid/privacy"};
}

void LoopbackCloud::inject(std::string_view call, Fault fault, int times, int after) {
    servers_->faults.plan(call, fault, times, after);
}

void LoopbackCloud::inject_error(std::string_view call, int status, std::string body, int times) {
    servers_->faults.plan_answer(call, status, std::move(body), times);
}

void LoopbackCloud::clear_faults() { servers_->faults.clear(); }

int LoopbackCloud::requests(std::string_view call) const { return servers_->faults.requests(call); }

// From here on, calls may run while worker threads are serving requests that use the same
// accounts.
std::string LoopbackCloud::add_account(std::string email, std::string password) {
    return servers_->identity.add_account(std::move(email), std::move(password));
}

void LoopbackCloud::revoke_refresh_tokens() { servers_->identity.revoke_refresh_tokens(); }

void LoopbackCloud::set_token_lifetime(int64_t seconds) { servers_->identity.set_token_lifetime(seconds); }

bool LoopbackCloud::has_account(std::string_view uid) const { return servers_->identity.has_account(uid); }

std::optional<LoopbackCloud::CloudCopy> LoopbackCloud::cloud_save(std::string_view uid) const {
    return servers_->api.cloud_save(uid);
}

void LoopbackCloud::upload_elsewhere(std::string_view uid, std::string data) {
    servers_->api.upload_elsewhere(uid, std::move(data));
}

void LoopbackCloud::add_grant(std::string_view uid, std::string id, int64_t crystals) {
    servers_->api.add_grant(uid, std::move(id), crystals);
}

std::vector<std::string> LoopbackCloud::open_grants(std::string_view uid) const {
    return servers_->api.open_grants(uid);
}

void LoopbackCloud::set_pending(std::string purchase_token, bool pending) {
    servers_->api.set_pending(std::move(purchase_token), pending);
}

void LoopbackCloud::set_conflict_after(int uploads) { servers_->api.set_conflict_after(uploads); }

}  // namespace cloud_servers
