#pragma once
// LoopbackCloud: the identity service and the game's cloud API as two HTTP servers on 127.0.0.1, for tests and
// for playing against them (the `cloud_servers` program). State lives in memory for the servers' lifetime.
//
// - The identity server takes POST <auth_url><call>?key=<API_KEY> with JSON bodies and the token call as a form;
//   its errors are 400 {"error": {"message": CODE}}. `expiresIn` and `expires_in` are texts of whole seconds.
// - The cloud API wants "Authorization: Bearer <idToken>"; a missing, unknown or expired ID token answers 401.
//   Its errors are {"error": "<user text>"}.
// - Bodies over 1 MiB answer 413. Faults injected for a call answer in place of its next requests.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Scripts/cloud/cloud_config.h"

namespace cloud_servers {

// What a faulted call answers instead of its normal answer.
enum class Fault {
    Timeout,        // answers only after 25 s (past the client's 20 s limit)
    ServerError,    // 500 {"error": "Server is busy."}
    Unauthorized,   // 401 {"error": "Unauthorized."}
    BadRequest,     // 400 with the identity error shape {"error":{"message":"..."}}
    Conflict,       // 409 {"error": "..."}
    MalformedJson,  // 200 with a body that is not JSON
    HugeBody,       // 200 with a 50 MB body
    WrongTypes,     // 200 with every expected key of the wrong JSON type
    MarkupText,     // 500 whose error text holds markup, "[b]x[/b] <i>y</i>"
    NeverAnswers,   // holds the connection open and never answers (until the server stops)
};

class LoopbackCloud {
public:
    static constexpr std::string_view API_KEY = "loopback-web-key";
    // Entries on one page of a ranking board.
    static constexpr int BOARD_PAGE_SIZE = 20;

    LoopbackCloud();   // both servers on 127.0.0.1, each on a free port, serving on their own threads
    ~LoopbackCloud();  // stops both, also with connections held open
    LoopbackCloud(const LoopbackCloud&) = delete;
    LoopbackCloud& operator=(const LoopbackCloud&) = delete;

    std::string auth_url() const;   // "http://127.0.0.1:P/v1/accounts:"  (the call name and "?key=" follow)
    std::string token_url() const;  // "http://127.0.0.1:P/v1/token?key="
    std::string api_url() const;    // "http://127.0.0.1:Q"
    cloud_config::Settings settings() const;  // all four above plus a fixed account_salt and privacy_url

    // Calls: "signUp" "signInWithPassword" "update" "sendOobCode" "token" "PUT /save" "GET /save"
    // "POST /save/reset" "GET /ranking/profile" "PUT /ranking/username" "GET /rankings" "POST /purchase"
    // "GET /grants" "POST /grants/ack" "DELETE /account". Another name throws std::invalid_argument.
    // The next `times` requests of the call after the next `after` ones.
    void inject(std::string_view call, Fault fault, int times = 1, int after = 0);
    void inject_error(std::string_view call, int status, std::string body, int times = 1);  // any answer
    void clear_faults();
    int requests(std::string_view call) const;  // requests of that call received so far, faulted included

    // ---- identity
    std::string add_account(std::string email, std::string password);  // an e-mail account; its uid
    void revoke_refresh_tokens();              // every refresh token issued so far now answers 400
    void set_token_lifetime(int64_t seconds);  // expiresIn of tokens issued from now (default 3600)
    bool has_account(std::string_view uid) const;

    // ---- cloud API
    struct CloudCopy {
        std::string data;
        int64_t revision = 0;
    };
    std::optional<CloudCopy> cloud_save(std::string_view uid) const;
    void upload_elsewhere(std::string_view uid, std::string data);  // another phone's upload: new revision
    void add_grant(std::string_view uid, std::string id, int64_t crystals);
    std::vector<std::string> open_grants(std::string_view uid) const;  // issued, not yet acknowledged
    void set_pending(std::string purchase_token, bool pending);  // POST /purchase answers pending:true
    // After an account's `uploads`th accepted PUT /save another phone uploads the same text, so the next upload
    // from this phone meets 409. 0: never.
    void set_conflict_after(int uploads);

private:
    struct Servers;
    std::unique_ptr<Servers> servers_;
};

}  // namespace cloud_servers
