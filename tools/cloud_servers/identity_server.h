#pragma once
// The identity service: guest and e-mail accounts, their ID tokens (short-lived, checked by the cloud API) and
// refresh tokens (kept until revoked or the account is deleted).

#include <httplib.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "tools/cloud_servers/server_io.h"

namespace cloud_servers {

class IdentityServer {
public:
    explicit IdentityServer(Mint& mint) : mint_(mint) {}

    void mount(httplib::Server& server, FaultTable& faults);

    // The account of an ID token that is known and not expired.
    std::optional<std::string> uid_of(std::string_view id_token) const;
    void remove(std::string_view uid);

    std::string add_account(std::string email, std::string password);
    void revoke_refresh_tokens();
    void set_token_lifetime(int64_t seconds);
    bool has_account(std::string_view uid) const;

private:
    struct Account {
        std::string email;            // "" for a guest
        std::string password_digest;  // of the uid and the password
    };
    struct IdToken {
        std::string uid;
        double expires = 0;  // unix seconds
    };

    void sign_up(const Json& body, httplib::Response& response);
    void sign_in(const Json& body, httplib::Response& response);
    void update(const Json& body, httplib::Response& response);
    void send_oob_code(const Json& body, httplib::Response& response);
    void refresh(std::string_view form, httplib::Response& response);

    // Under the lock: a new ID token and refresh token for the account, as the sign-in answers carry them.
    Json issue(const std::string& uid);
    std::string digest(const std::string& uid, std::string_view password) const;
    // The uid of an e-mail account; "" when there is none.
    std::string uid_of_email(std::string_view email) const;

    Mint& mint_;
    mutable std::mutex mutex_;
    std::map<std::string, Account, std::less<>> accounts_;
    std::map<std::string, IdToken, std::less<>> id_tokens_;
    std::map<std::string, std::string, std::less<>> refresh_tokens_;  // to the uid
    int64_t lifetime_ = 3600;
};

}  // namespace cloud_servers
