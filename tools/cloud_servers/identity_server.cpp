/*
 * Answers the account and token calls over HTTP and keeps accounts, id tokens and refresh tokens
 * in memory. mount() registers the routes, whose handlers check the key and the media type before
 * passing the body to one method per call. Signing up, signing in and updating all end in issue(),
 * which records a fresh pair of tokens; refresh() later trades the refresh token for a new id
 * token, and uid_of() turns an id token back into its account. One mutex guards all the maps and
 * is not recursive, so issue() and uid_of_email() expect it to be held, while uid_of() takes it
 * itself.
 */
#include "tools/cloud_servers/identity_server.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "engine/core/clock.h"
#include "engine/core/hashes.h"
#include "tools/cloud_servers/fault_table.h"

namespace cloud_servers {
namespace {

// A uid is the first 28 characters of a minted string.
constexpr size_t UID_LENGTH = 28;
// Counted in bytes and enforced by update() alone: add_account() takes a shorter password, and
// sign_in() accepts whatever was stored as long as it is not empty.
constexpr size_t MIN_PASSWORD = 6;

void identity_error(httplib::Response& response, std::string_view code) {
    answer_json(response, 400, {{"error", {{"message", code}}}});
}

bool has_key(const httplib::Request& request) {
    return form_value(query_of(request), "key") == LoopbackCloud::API_KEY;
}

// The lower-cased address, or none when it is not one: one "@" between a local part and a dotted domain, no
// blanks or control characters.
std::optional<std::string> email_address(std::string_view text) {
    if (text.size() < 5 || text.size() > 254) return std::nullopt;
    const size_t at = text.find('@');
    if (at == 0 || at == std::string_view::npos || text.find('@', at + 1) != std::string_view::npos)
        return std::nullopt;
    const std::string_view domain = text.substr(at + 1);
    const size_t dot = domain.find('.');
    // A missing dot is tested before back(), which matters because the domain is empty for text
    // ending in "@". "ab@.com" fails on the leading dot, "ab@c." on the trailing one.
    if (dot == 0 || dot == std::string_view::npos || domain.back() == '.') return std::nullopt;
    std::string address;
    for (const char c : text) {
        // std::tolower is undefined for negative values, which a plain char may hold for bytes
        // above 0x7f.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= ' ' || byte == 0x7f) return std::nullopt;
        address += static_cast<char>(std::tolower(byte));
    }
    return address;
}

}  // namespace

void IdentityServer::mount(httplib::Server& server, FaultTable& faults) {
    // Gives error statuses the same nested body as identity_error(), so a client needs only one
    // way to read failures from this server.
    configure(server, [](int status) {
        const char* code = status == 413 ? "PAYLOAD_TOO_LARGE" : status == 404 ? "NOT_FOUND" : "INVALID_ARGUMENT";
        return Json{{"error", {{"message", code}}}};
    });
    using Step = void (IdentityServer::*)(const Json&, httplib::Response&);
    // The handler captures `this` and `step` by value because it runs long after mount() and this
    // local lambda are gone; the IdentityServer must therefore outlive the routes.
    const auto account_call = [&](std::string_view call, Step step) {
        serve(server, "POST", "/v1/accounts:" + std::string(call), call, faults,
              [this, step](const httplib::Request& request, httplib::Response& response) {
                  if (!has_key(request)) return identity_error(response, "API_KEY_INVALID");
                  const std::optional<Json> body = json_object(request.body);
                  if (media_type(request) != "application/json" || !body)
                      return identity_error(response, "INVALID_ARGUMENT");
                  (this->*step)(*body, response);
              });
    };
    account_call("signUp", &IdentityServer::sign_up);
    account_call("signInWithPassword", &IdentityServer::sign_in);
    account_call("update", &IdentityServer::update);
    account_call("sendOobCode", &IdentityServer::send_oob_code);
    // Registered apart from the account calls because its body is a URL-encoded form, not JSON,
    // and its path has no "accounts:" prefix.
    serve(server, "POST", "/v1/token", "token", faults,
          [this](const httplib::Request& request, httplib::Response& response) {
              if (!has_key(request)) return identity_error(response, "API_KEY_INVALID");
              if (media_type(request) != "application/x-www-form-urlencoded")
                  return identity_error(response, "INVALID_ARGUMENT");
              refresh(request.body, response);
          });
}

// Call with the lock held. Adds a new pair beside the account's earlier tokens, so several
// sessions of one account can exist at once. The lifetime is sent as a string of seconds.
Json IdentityServer::issue(const std::string& uid) {
    const std::string id_token = mint_.next();
    const std::string refresh_token = mint_.next();
    id_tokens_[id_token] = {uid, engine::unix_time() + static_cast<double>(lifetime_)};
    refresh_tokens_[refresh_token] = uid;
    return {{"localId", uid}, {"idToken", id_token}, {"refreshToken", refresh_token},
            {"expiresIn", std::to_string(lifetime_)}};
}

std::string IdentityServer::digest(const std::string& uid, std::string_view password) const {
    // The uid is part of the hashed text, so equal passwords give different digests on different
    // accounts, and a digest can only be checked once the uid is known.
    return engine::sha256_hex(uid + ":" + std::string(password));
}

std::string IdentityServer::uid_of_email(std::string_view email) const {
    // A linear scan under the caller's lock; an empty result means no account. Accounts from
    // sign_up() have an empty address, so this must not be asked for "", which would find one of
    // them. Callers pass the result of email_address(), which is never empty.
    for (const auto& [uid, account] : accounts_)
        if (account.email == email) return uid;
    return {};
}

void IdentityServer::sign_up(const Json&, httplib::Response& response) {
    const std::lock_guard lock(mutex_);
    const std::string uid = mint_.next().substr(0, UID_LENGTH);
    // The account starts without address or password, so it cannot be reached through sign_in()
    // until update() gives it both.
    accounts_[uid] = {};
    answer_json(response, 200, issue(uid));
}

void IdentityServer::sign_in(const Json& body, httplib::Response& response) {
    const std::optional<std::string> email = email_address(text_member(body, "email").value_or(""));
    const std::string password = text_member(body, "password").value_or("");
    if (!email) return identity_error(response, "INVALID_EMAIL");
    if (password.empty()) return identity_error(response, "MISSING_PASSWORD");
    const std::lock_guard lock(mutex_);
    // The empty uid has to be tested before accounts_ is indexed below, since operator[] would
    // otherwise create an account under "".
    const std::string uid = uid_of_email(*email);
    // One code for both, so a caller cannot learn which addresses have accounts.
    if (uid.empty() || accounts_[uid].password_digest != digest(uid, password))
        return identity_error(response, "INVALID_LOGIN_CREDENTIALS");
    Json answer = issue(uid);
    answer["email"] = *email;
    answer["registered"] = true;
    answer_json(response, 200, answer);
}

void IdentityServer::update(const Json& body, httplib::Response& response) {
    const std::optional<std::string> id_token = text_member(body, "idToken");
    // uid_of() locks and unlocks the mutex itself, so it must run before the lock below is taken;
    // calling it afterwards would deadlock.
    const std::optional<std::string> uid = uid_of(id_token.value_or(""));
    if (!uid) return identity_error(response, "INVALID_ID_TOKEN");
    const std::optional<std::string> email = email_address(text_member(body, "email").value_or(""));
    const std::string password = text_member(body, "password").value_or("");
    if (!email) return identity_error(response, "INVALID_EMAIL");
    if (password.empty()) return identity_error(response, "MISSING_PASSWORD");
    if (password.size() < MIN_PASSWORD)
        return identity_error(response, "WEAK_PASSWORD : Password should be at least 6 characters");
    const std::lock_guard lock(mutex_);
    // The search and the write below share one lock, so two requests cannot both claim a free
    // address. An account that already owns the address passes, which is how it changes its
    // password alone.
    const std::string owner = uid_of_email(*email);
    if (!owner.empty() && owner != *uid) return identity_error(response, "EMAIL_EXISTS");
    // Looked up again because remove() may have run between uid_of() and the lock.
    const auto account = accounts_.find(*uid);
    if (account == accounts_.end()) return identity_error(response, "USER_NOT_FOUND");
    // Address and digest are replaced together while the uid stays, so whatever is stored under
    // the uid still belongs to the player after registering.
    account->second = {*email, digest(*uid, password)};
    Json answer = issue(*uid);
    answer["email"] = *email;
    answer_json(response, 200, answer);
}

void IdentityServer::send_oob_code(const Json& body, httplib::Response& response) {
    // A missing "requestType" fails this comparison too. The call reads and changes no account, so
    // it needs no lock.
    if (text_member(body, "requestType") != "PASSWORD_RESET") return identity_error(response, "INVALID_REQ_TYPE");
    const std::optional<std::string> email = email_address(text_member(body, "email").value_or(""));
    if (!email) return identity_error(response, "INVALID_EMAIL");
    // Whether or not the address has an account, as the game's text promises.
    answer_json(response, 200, {{"email", *email}});
}

// Only the id token is new: the same refresh token is handed back and stays usable for further
// calls.
void IdentityServer::refresh(std::string_view form, httplib::Response& response) {
    if (form_value(form, "grant_type") != "refresh_token") return identity_error(response, "INVALID_GRANT_TYPE");
    const std::optional<std::string> refresh_token = form_value(form, "refresh_token");
    if (!refresh_token || refresh_token->empty()) return identity_error(response, "MISSING_REFRESH_TOKEN");
    const std::lock_guard lock(mutex_);
    const auto known = refresh_tokens_.find(*refresh_token);
    if (known == refresh_tokens_.end()) return identity_error(response, "INVALID_REFRESH_TOKEN");
    const std::string uid = known->second;
    const std::string id_token = mint_.next();
    id_tokens_[id_token] = {uid, engine::unix_time() + static_cast<double>(lifetime_)};
    // Key names differ from those of issue(): "user_id" and "id_token" here, "localId" and
    // "idToken" there.
    answer_json(response, 200,
                {{"id_token", id_token}, {"refresh_token", *refresh_token}, {"user_id", uid},
                 {"expires_in", std::to_string(lifetime_)}, {"token_type", "Bearer"}});
}

std::optional<std::string> IdentityServer::uid_of(std::string_view id_token) const {
    const std::lock_guard lock(mutex_);
    const auto it = id_tokens_.find(id_token);
    // A token counts as expired from the very second it runs out: with expiry 1000 it is good at
    // 999.9 and refused at 1000.
    if (it == id_tokens_.end() || it->second.expires <= engine::unix_time() || !accounts_.contains(it->second.uid))
        return std::nullopt;
    return it->second.uid;
}

void IdentityServer::remove(std::string_view uid) {
    const std::lock_guard lock(mutex_);
    if (const auto it = accounts_.find(uid); it != accounts_.end()) accounts_.erase(it);
    // Both token maps have to be swept. refresh() does not look at accounts_, so a refresh token
    // left behind would go on producing id tokens for a uid that is gone. An unknown uid changes
    // nothing.
    std::erase_if(id_tokens_, [&](const auto& entry) { return entry.second.uid == uid; });
    std::erase_if(refresh_tokens_, [&](const auto& entry) { return entry.second == uid; });
}

// Creates a registered account directly and returns its uid, without issuing tokens. A malformed
// or already used address throws instead of giving an error answer, as the caller is code and not
// a client.
std::string IdentityServer::add_account(std::string email, std::string password) {
    const std::optional<std::string> address = email_address(email);
    if (!address) throw std::invalid_argument("not an e-mail address: " + email);
    const std::lock_guard lock(mutex_);
    if (!uid_of_email(*address).empty()) throw std::invalid_argument("an account already has " + email);
    const std::string uid = mint_.next().substr(0, UID_LENGTH);
    accounts_[uid] = {*address, digest(uid, password)};
    return uid;
}

void IdentityServer::revoke_refresh_tokens() {
    const std::lock_guard lock(mutex_);
    // Id tokens already issued work until they expire; only the next refresh fails, with
    // INVALID_REFRESH_TOKEN.
    refresh_tokens_.clear();
}

void IdentityServer::set_token_lifetime(int64_t seconds) {
    const std::lock_guard lock(mutex_);
    // Applies to tokens issued from now on, since each stores its own expiry time. With 0 a new id
    // token is already expired when it is first used.
    lifetime_ = seconds;
}

bool IdentityServer::has_account(std::string_view uid) const {
    const std::lock_guard lock(mutex_);
    return accounts_.find(uid) != accounts_.end();
}

}  // namespace cloud_servers
