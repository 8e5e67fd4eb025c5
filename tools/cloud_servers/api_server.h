#pragma once
// The game's cloud API: the cloud copy of each account's save with its revisions, the two ranking boards built
// from the uploads' snapshots, purchase redemption into crystal grants, and account deletion.

#include <httplib.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tools/cloud_servers/identity_server.h"
#include "tools/cloud_servers/loopback_cloud.h"
#include "tools/cloud_servers/server_io.h"

namespace cloud_servers {

class ApiServer {
public:
    ApiServer(IdentityServer& identity, Mint& mint) : identity_(identity), mint_(mint) {}

    void mount(httplib::Server& server, FaultTable& faults);

    std::optional<LoopbackCloud::CloudCopy> cloud_save(std::string_view uid) const;
    void upload_elsewhere(std::string_view uid, std::string data);
    void add_grant(std::string_view uid, std::string id, int64_t crystals);
    std::vector<std::string> open_grants(std::string_view uid) const;
    void set_pending(std::string purchase_token, bool pending);
    void set_conflict_after(int uploads);

private:
    // What the boards show of a player, from the last upload's snapshot.
    struct Snapshot {
        std::string hero;
        int64_t level = 1;
        std::string weapon, armor, trinket;
        int64_t normal = 0, hard = 0;
    };
    struct Grant {
        std::string id;
        int64_t crystals = 0;
    };
    struct Player {
        LoopbackCloud::CloudCopy copy;
        int uploads = 0;  // accepted PUT /save
        std::optional<Snapshot> snapshot;
        std::string display_name;  // "" until the player chooses one
        std::vector<Grant> grants;
    };
    using Handler = void (ApiServer::*)(const std::string& uid, const Json& body, const httplib::Request& request,
                                        httplib::Response& response);

    void put_save(const std::string& uid, const Json& body, const httplib::Request&, httplib::Response& response);
    void get_save(const std::string& uid, const Json&, const httplib::Request&, httplib::Response& response);
    void reset_save(const std::string& uid, const Json&, const httplib::Request&, httplib::Response& response);
    void get_profile(const std::string& uid, const Json&, const httplib::Request&, httplib::Response& response);
    void rename(const std::string& uid, const Json& body, const httplib::Request&, httplib::Response& response);
    void board(const std::string& uid, const Json&, const httplib::Request& request, httplib::Response& response);
    void purchase(const std::string& uid, const Json& body, const httplib::Request&, httplib::Response& response);
    void get_grants(const std::string& uid, const Json&, const httplib::Request&, httplib::Response& response);
    void ack_grants(const std::string& uid, const Json& body, const httplib::Request&, httplib::Response& response);
    void delete_account(const std::string& uid, const Json&, const httplib::Request&, httplib::Response& response);

    // A snapshot the boards can show; none when any part has the wrong type or range.
    static std::optional<Snapshot> read_snapshot(const Json& ranking);
    // Under the lock.
    Json profile(const std::string& uid, const Player& player) const;
    struct Standing {
        int64_t score = 0;
        std::string player_id;
        std::string uid;
    };
    // Everyone with a score above 0 in the mode, best first.
    std::vector<Standing> standings(std::string_view mode) const;

    IdentityServer& identity_;
    Mint& mint_;
    mutable std::mutex mutex_;
    std::map<std::string, Player, std::less<>> players_;  // by uid
    std::map<std::pair<std::string, std::string>, std::string> redeemed_;  // (token, product) to the uid
    std::set<std::string, std::less<>> pending_;
    int conflict_after_ = 0;
};

}  // namespace cloud_servers
