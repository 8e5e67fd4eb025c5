// Cloud's account and tokens, the shared request steps and the service's own life: start-up, the automatic and
// the background uploads.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Scripts/cloud/cloud_account.h"
#include "Scripts/cloud/cloud_state.h"
#include "Scripts/cloud/cloud_steps.h"
#include "engine/core/clock.h"
#include "engine/core/files.h"
#include "engine/core/file_caps.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/os.h"
#include "engine/core/strings.h"
#include "engine/core/uri.h"

namespace {

constexpr std::string_view REFRESH_TOKEN_SECRET = "refresh_token";
// A token this close to its end counts as expired, so that it does not run out on the way to the
// server. One that expires at 1000 is still used at 939 and renewed at 940.
constexpr double TOKEN_MARGIN_SECONDS = 60.0;
constexpr double DEFAULT_TOKEN_LIFETIME = 3600.0;
constexpr double MIN_TOKEN_LIFETIME = 60.0;
constexpr double MAX_TOKEN_LIFETIME = 86400.0;
// What a server may put on the account screen.
constexpr size_t MAX_SHOWN_TEXT_BYTES = 400;

constexpr std::string_view NO_INTERNET = "No internet connection.";
constexpr std::string_view NOT_SET_UP = "Cloud save is not set up yet.";

// Keyed by the first word of the service's code. A wrong password and an unknown address share one
// text, so a failed sign-in does not say which of the two it was. std::less<> lets auth_message()
// search with a string_view.
const std::map<std::string, std::string, std::less<>> AUTH_ERRORS = {
    {"EMAIL_EXISTS", "That email already has an account. Use Sign in instead."},
    {"INVALID_EMAIL", "Please enter a valid email address."},
    {"MISSING_PASSWORD", "Please enter a password."},
    {"INVALID_PASSWORD", "Email or password is incorrect."},
    {"EMAIL_NOT_FOUND", "Email or password is incorrect."},
    {"INVALID_LOGIN_CREDENTIALS", "Email or password is incorrect."},
    {"USER_DISABLED", "This account has been disabled."},
    {"TOO_MANY_ATTEMPTS_TRY_LATER", "Too many attempts. Please wait a few minutes."},
    {"CREDENTIAL_TOO_OLD_LOGIN_AGAIN", "Please sign in again first."},
};

// A text value of an answer, or "" when it is absent, of another type or too long to be real.
// Bounded as the account file's texts, since the id and the address go there.
std::string credential(const engine::Dictionary& answer, std::string_view key) {
    const engine::Variant value = answer.get(key);
    // An overlong value is dropped whole rather than cut, since a shortened token or id would be a
    // different one.
    if (!value.is_string() || value.as_string().size() > cloud_account::MAX_TEXT_BYTES) return {};
    return value.as_string();
}

// A 200 that hands over no tokens would sign the player out of everything: it counts as a failed sign-in (whose
// text, for a 200, is the unknown code's).
bool is_sign_in_answer(int status, const engine::Dictionary& answer) {
    // credential() gives "" for a token of the wrong type or length, so such an answer fails here
    // as well.
    return status == 200 && !credential(answer, "idToken").empty() && !credential(answer, "refreshToken").empty();
}

// Seconds a token lives, from an answer's expiresIn (the identity service sends a numeric text). Missing: the
// usual hour; anything else is kept within a minute and a day, so a hostile value can neither make every call
// refresh nor keep a token past its day.
double token_lifetime(const engine::Dictionary& answer, std::string_view key) {
    const engine::Variant value = answer.get(key);
    if (value.is_nil()) return DEFAULT_TOKEN_LIFETIME;
    std::optional<double> seconds = value.to_number();
    if (!seconds && value.is_string()) {
        const std::string text = engine::strip_edges(value.as_string());
        char* end = nullptr;
        const double parsed = std::strtod(text.c_str(), &end);
        // The number must fill the whole text: "3600" gives 3600, while "3600s" leaves `seconds`
        // empty and ends at the minimum of 60.
        if (!text.empty() && end == text.c_str() + text.size()) seconds = parsed;
    }
    // NaN has to be caught before the clamp: it compares false with both bounds and would come out
    // unchanged. An infinite value is clamped like other large ones.
    if (!seconds || std::isnan(*seconds)) return MIN_TOKEN_LIFETIME;
    return std::clamp(*seconds, MIN_TOKEN_LIFETIME, MAX_TOKEN_LIFETIME);
}

// At most MAX_SHOWN_TEXT_BYTES, cut at a character boundary.
std::string shown_text(std::string text) {
    if (text.size() <= MAX_SHOWN_TEXT_BYTES) return text;
    // The text is longer than the cap here, so text[cut] exists. Bytes of the form 10xxxxxx
    // continue a UTF-8 character; stepping back over them drops the split character whole. With a
    // three-byte character at 399 to 401, the cut moves from 400 to 399.
    size_t cut = MAX_SHOWN_TEXT_BYTES;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
    return text;
}

// Takes both the variable and a script flag, so a variable left set in the environment does not
// turn the cloud off by itself. "--script x" and "--script=x" both match, "--scripted" does not.
bool offline_switch_on() {
    if (engine::get_environment("MARROWKEEP_OFFLINE_TESTS") != "1") return false;
    for (const std::string& arg : engine::command_line_args()) {
        for (const std::string_view flag : {"--script", "--input-script"}) {
            if (arg == flag || arg.starts_with(std::string(flag) + "=")) return true;
        }
    }
    return false;
}

// Without a "?" find() gives npos, and substr() then keeps the whole address.
std::string without_query(std::string_view url) { return std::string(url.substr(0, url.find('?'))); }

// What a log line may say of an exchange: the call, never the address with its key.
std::string call_name(const cloud_config::Settings& settings, engine::HttpMethod method, std::string_view url) {
    // An identity call comes out as "signUp", a game call as "GET /save". http() also picks its
    // answer cap by this text, so the form of the name matters beyond the log.
    const std::string address = without_query(url);
    // The tests for empty settings are needed: every text starts with "", so an unset address
    // would claim every call that reaches its test.
    if (!settings.auth_url.empty() && address.starts_with(settings.auth_url)) {
        return address.substr(settings.auth_url.size());
    }
    if (!settings.token_url.empty() && address == without_query(settings.token_url)) return "token";
    if (!settings.api_url.empty() && address.starts_with(settings.api_url)) {
        return std::string(engine::http_method_name(method)) + " " + address.substr(settings.api_url.size());
    }
    return engine::http_method_name(method);
}

// A cloud copy is a whole save, escaped as JSON; every other answer holds a few records. Past its cap an answer
// is dropped on the transfer's thread, before it costs the main thread anything.
constexpr size_t kCloudCopyAnswerCap = 2 * engine::kSaveFileCap + 64 * 1024;
constexpr size_t kAnswerCap = 256 * 1024;

std::string identity_address(const cloud_config::Settings& settings, std::string_view call) {
    // The key is escaped because it lands in a query. call_name() cuts this part off again before
    // logging.
    return settings.auth_url + std::string(call) + "?key=" + engine::uri_encode(settings.api_key);
}

// An upload that quitting waits for.
engine::Task<> upload_holding(Cloud& cloud, engine::CloseGuard* guard) {
    // Declared before the await and kept in the coroutine's frame, so the hold lasts as long as
    // the upload. Without a guard it stays empty and the upload runs all the same.
    engine::CloseGuard::Hold hold;
    if (guard != nullptr) hold = guard->hold("cloud upload");
    co_await cloud.sync_now();
}

engine::Task<> start_up(Cloud& cloud, engine::CloseGuard* guard) {
    // Named first: with the await inside the if condition GCC 12 built a coroutine whose body never ran.
    const bool signed_in = value_of(co_await cloud.ensure_signed_in());
    if (!signed_in) co_return;
    // Grants come before the upload, so that the save sent below already holds their crystals.
    // When process_grants() has uploaded that save itself, the later sync can find the digest
    // unchanged and stop early.
    co_await cloud.process_grants();
    co_await upload_holding(cloud, guard);
}

}  // namespace

// Builds the state and nothing more. The account file and the secret store are read in _ready(),
// where the node has its tree.
Cloud::Cloud(cloud_config::Settings settings, std::unique_ptr<engine::HttpTransport> transport,
             std::unique_ptr<engine::SecretStore> secrets, engine::CloseGuard* close_guard, double request_timeout)
    : engine::Node(std::string(SERVICE_NAME)),
      state_(std::make_unique<State>(std::move(settings), std::move(transport), std::move(secrets), close_guard,
                                     request_timeout)) {}

// Defined here because std::unique_ptr needs the complete State to destroy it.
Cloud::~Cloud() = default;

// ---- state

bool Cloud::is_available() const { return !state_->settings.api_key.empty() && !state_->settings.api_url.empty(); }
// No email means guest. This also holds before the first sign-up and after delete_account().
bool Cloud::is_guest() const { return state_->email.empty(); }
// An email without a refresh token: what clear_session(true) leaves of a linked account. token()
// then asks for a sign-in instead of creating a guest.
bool Cloud::is_signed_out() const { return state_->refresh_token.empty() && !state_->email.empty(); }
const std::string& Cloud::uid() const { return state_->uid; }
const std::string& Cloud::email() const { return state_->email; }
int64_t Cloud::revision() const { return state_->revision; }
bool Cloud::conflict() const { return state_->conflict; }
double Cloud::last_sync() const { return state_->last_sync; }
const std::string& Cloud::last_error() const { return state_->last_error; }
const cloud_config::Settings& Cloud::settings() const { return state_->settings; }
bool Cloud::is_switched_off() const { return state_->switched_off; }

// Lifts the hold and stores that; it starts no request itself. The next call that needs a token
// signs in, as a new guest if no account is left.
void Cloud::switch_on() {
    if (!state_->switched_off) return;
    state_->switched_off = false;
    save_account();
    status_changed.emit();
}

// ---- life of the service

void Cloud::_ready() {
    State& s = *state_;
    // An empty key makes is_available() false, on which token(), sign_in() and
    // send_password_reset() stop before a request. It must be cleared before the secret store is
    // considered below.
    if (offline_switch_on()) s.settings.api_key.clear();
    s.http.attach(*get_tree());

    const cloud_account::Loaded loaded = cloud_account::load(engine::user_path(ACCOUNT_PATH));
    const cloud_account::Values& values = loaded.values;
    s.uid = values.uid;
    s.email = values.email;
    s.revision = values.revision;
    s.synced_hash = values.hash;
    s.last_sync = values.last_sync;
    s.conflict = values.conflict;
    s.switched_off = values.switched_off;
    // An unreachable system store can take seconds to say so: not asked when the cloud is off anyway.
    if (is_available()) {
        const engine::SecretLookup stored = s.secrets->get(REFRESH_TOKEN_SECRET);
        if (stored.status == engine::SecretStatus::Ok) {
            s.refresh_token = stored.secret;
            // The copy of what the store holds, which save_account() compares with to see whether
            // a write is due.
            s.stored_refresh_token = stored.secret;
        }
    }
    // A token found in the account file moves to the secret store. It wins over the one read from
    // there, and save_account() then rewrites the file from values that carry no token. The
    // rewrite happens for an empty token too.
    if (loaded.had_refresh_token) {
        if (!loaded.refresh_token.empty()) s.refresh_token = loaded.refresh_token;
        save_account();
    }

    if (is_available() && !s.switched_off) {
        // Deferred, so that the first requests and signals come after _ready() has returned.
        get_tree()->call_deferred(this, [this] { engine::start(start_up(*this, state_->close_guard)); });
    }
}

void Cloud::_process(double delta) {
    State& s = *state_;
    if (!is_available() || s.switched_off) return;
    s.timer += delta;
    if (s.timer < SYNC_INTERVAL) return;
    // Set to zero rather than reduced by the interval, so one very long frame leads to one upload,
    // not to several in a row. Time spent switched off is not counted, as the check above returns
    // first.
    s.timer = 0.0;
    // Cheap when nothing has changed: sync_now() then reads and hashes the file but sends no
    // request.
    engine::start(upload_holding(*this, s.close_guard));
}

void Cloud::_notification(int what) {
    if (what != NotificationAppBackground && what != NotificationCloseRequest) return;
    if (!is_available() || state_->switched_off) return;
    // The timer is left alone, so the automatic uploads keep their own rhythm.
    engine::start(upload_holding(*this, state_->close_guard));
}

// ---- account and tokens

engine::Task<std::string> Cloud::token() {
    // Gives a usable id token or "". One sign-in or refresh runs at a time: the first caller makes
    // the exchange, later ones wait for auth_finished and share its outcome.
    State& s = *state_;
    if (!is_available()) co_return std::string();
    if (!s.id_token.empty() && s.token_expires - engine::unix_time() > TOKEN_MARGIN_SECONDS) co_return s.id_token;
    if (s.auth_running) {
        // A request that never ends must not hold every later caller: past its time limit they give up.
        if (engine::monotonic_usec() >= s.auth_deadline_usec) co_return std::string();
        // auth_finished also fires when the time limit passes. If the same flight is still running
        // after the wake-up, that was the cause and there is no new token. If it has ended, or a
        // later flight has begun, the waiter takes the token as it stands.
        const uint64_t flight = s.auth_flight;
        co_await s.auth_finished;
        if (s.auth_running && s.auth_flight == flight) co_return std::string();
        co_return s.id_token;
    }
    // A deleted account stays deleted until the player turns the cloud on again.
    if (s.switched_off && s.refresh_token.empty() && s.email.empty()) co_return std::string();

    s.auth_running = true;
    // The number lets waiters and release_token_waiters() tell this exchange from a later one that
    // also has auth_running set.
    const uint64_t flight = ++s.auth_flight;
    const bool signed_out = s.refresh_token.empty() && !s.email.empty();
    // Seconds to microseconds: a timeout of 10 gives 10000000.
    s.auth_deadline_usec = engine::monotonic_usec() + static_cast<int64_t>(s.request_timeout * 1e6);
    // The signed-out path reaches the end without an await, so nobody can be waiting on it and it
    // needs no timer.
    if (!signed_out) engine::start(release_token_waiters(flight));

    if (signed_out) {
        // Signing up a guest here would put a different account in place of the player's linked
        // one.
        s.last_error = "Signed out. Sign in again to keep backing up.";
    } else if (s.refresh_token.empty()) {
        // Sign-up without an email or password gives a guest account: tokens and a user id, with
        // the email left empty by apply_auth().
        const std::string address = identity_address(s.settings, "signUp");
        const engine::Variant body = engine::Dictionary{{"returnSecureToken", true}};
        const Answer answer = value_of(co_await http(engine::HttpMethod::Post, address, body));
        if (is_sign_in_answer(answer.status, answer.json)) {
            apply_auth(answer.json);
        } else {
            s.last_error = auth_message(answer);
        }
    } else {
        const std::string address = s.settings.token_url + engine::uri_encode(s.settings.api_key);
        const std::string form = "grant_type=refresh_token&refresh_token=" + engine::uri_encode(s.refresh_token);
        // The form is a text body, which http() sends as it is and without a content type of its
        // own, so the header is given here.
        const std::vector<std::string> headers{"Content-Type: application/x-www-form-urlencoded"};
        const Answer answer = value_of(co_await http(engine::HttpMethod::Post, address, form, headers));
        if (answer.status == 200) {
            // This call names its fields id_token and expires_in, where the sign-in calls use
            // idToken and expiresIn. apply_auth() cannot take this answer: it would read empty
            // tokens and also blank the email.
            s.id_token = credential(answer.json, "id_token");
            // The service may send a new refresh token or none; without one the present token
            // stays in use.
            if (std::string refreshed = credential(answer.json, "refresh_token"); !refreshed.empty()) {
                s.refresh_token = std::move(refreshed);
            }
            if (std::string user = credential(answer.json, "user_id"); !user.empty()) s.uid = std::move(user);
            s.token_expires = engine::unix_time() + token_lifetime(answer.json, "expires_in");
            save_account();
        } else if (answer.status == 400) {
            // The refresh token was refused, so trying it again is no use. The email is kept,
            // which leaves a linked account in the signed-out state. The message is set
            // afterwards, once the session is gone.
            clear_session(true);
            s.last_error = "Your session ended. Sign in again to keep backing up.";
        } else {
            // The old token is about to expire; the callers learn of the failure rather than get it.
            s.id_token.clear();
            // The refresh token is kept, so the next call can try the exchange again.
            s.token_expires = 0.0;
            s.last_error = auth_message(answer);
        }
    }

    // Lowered before the signal: a woken waiter reads this flag to tell a finished exchange from
    // one that ran out of time.
    s.auth_running = false;
    s.auth_finished.emit();
    status_changed.emit();
    co_return s.id_token;
}

engine::Task<> Cloud::release_token_waiters(uint64_t flight) {
    // Runs beside the exchange and lets its waiters go at the deadline. It does not cancel the
    // request, which may still finish and store its token.
    const State& s = *state_;
    engine::SceneTree* tree = get_tree();
    if (tree == nullptr) co_return;
    // Frames may run faster than the clock (headless runs), so the wait is measured in real time.
    while (s.auth_running && s.auth_flight == flight) {
        // Worked out anew each round, so a wait that ends early is followed by one for the
        // remainder.
        const double left = static_cast<double>(s.auth_deadline_usec - engine::monotonic_usec()) / 1e6;
        if (left <= 0.0) {
            // auth_running stays set on purpose: it tells the waiters that they were released
            // without a result, and later callers are turned away by the deadline test in token().
            state_->auth_finished.emit();
            co_return;
        }
        co_await engine::wait_seconds(*tree, left, true);
    }
}

engine::Task<bool> Cloud::ensure_signed_in() {
    const std::string id_token = value_of(co_await token());
    co_return !id_token.empty();
}

engine::Task<result_record::Result> Cloud::link_email(std::string new_email, std::string password) {
    State& s = *state_;
    // The token says which account receives the address, so the guest's own account is the one
    // that gets linked. Without a token there is nothing to link.
    const std::string id_token = value_of(co_await token());
    if (id_token.empty()) co_return fail(s.last_error.empty() ? std::string(NO_INTERNET) : s.last_error);
    const std::string address = identity_address(s.settings, "update");
    const engine::Variant body = engine::Dictionary{{"idToken", id_token},
                                  {"email", engine::strip_edges(new_email)},
                                  {"password", password},
                                  {"returnSecureToken", true}};
    const Answer answer =
        value_of(co_await http(engine::HttpMethod::Post, address, body));
    if (!is_sign_in_answer(answer.status, answer.json)) co_return fail(auth_message(answer));
    apply_auth(answer.json);
    status_changed.emit();
    // The outcome is not part of the answer: the address is linked by now, and a failed upload is
    // left for a later sync.
    co_await sync_now();
    co_return result_record::Result::success("Progress saved to " + s.email +
                                             ". Use it to sign in on a new phone.");
}

engine::Task<result_record::Result> Cloud::sign_in(std::string account_email, std::string password) {
    State& s = *state_;
    if (!is_available()) co_return fail(std::string(NOT_SET_UP));
    const std::string address = identity_address(s.settings, "signInWithPassword");
    const engine::Variant body = engine::Dictionary{
        {"email", engine::strip_edges(account_email)}, {"password", password}, {"returnSecureToken", true}};
    const Answer answer =
        value_of(co_await http(engine::HttpMethod::Post, address, body));
    // Up to here the session is untouched, so a mistyped password leaves the present account
    // signed in.
    if (!is_sign_in_answer(answer.status, answer.json)) co_return fail(auth_message(answer));
    apply_auth(answer.json);
    // These three describe the previous account's cloud copy. A kept hash could make this phone's
    // save look uploaded to an account that has not seen it. apply_auth() has already saved the
    // account with the old values, hence the second save below.
    s.revision = 0;
    s.synced_hash.clear();
    s.conflict = false;
    save_account();
    const engine::TaskResult<result_record::Result> restored = co_await use_cloud_save();
    // Cancellation is tested first, since a cancelled task has no result to read. When the restore
    // fails, the caller gets that failure, but the new session stays signed in.
    if (!restored.cancelled() && !restored->ok) co_return *restored;
    // After the restore, so that the crystals are credited to the save just fetched and not to one
    // about to be replaced.
    co_await process_grants();
    status_changed.emit();
    co_return result_record::Result::success("Signed in as " + s.email + ".");
}

engine::Task<result_record::Result> Cloud::send_password_reset(std::string account_email) {
    const State& s = *state_;
    // No token is asked for: a player who forgot the password may have no session.
    if (!is_available()) co_return fail(std::string(NOT_SET_UP));
    const std::string address = identity_address(s.settings, "sendOobCode");
    const engine::Variant body =
        engine::Dictionary{{"requestType", "PASSWORD_RESET"}, {"email", engine::strip_edges(account_email)}};
    const Answer answer =
        value_of(co_await http(engine::HttpMethod::Post, address, body));
    if (answer.status != 200) co_return fail(auth_message(answer));
    co_return result_record::Result::success("If that email has an account, a reset link is on its way.");
}

engine::Task<result_record::Result> Cloud::delete_account() {
    const std::string path = "/account";
    const Answer answer = value_of(co_await api(engine::HttpMethod::Delete, path));
    // On failure the session stays as it is, so the player can try again.
    if (answer.status != 200) co_return fail(api_message(answer));
    // Signing a new guest up at once would copy this phone's progress to a fresh account unasked.
    state_->switched_off = true;
    // Dropping the email too gives the state in which token() refuses to sign up a guest: switched
    // off, with neither refresh token nor email.
    clear_session(false);
    status_changed.emit();
    co_return result_record::Result::success("Account and cloud save deleted. Progress on this phone was kept.");
}

// ---- shared steps

engine::Task<Cloud::Answer> Cloud::api(engine::HttpMethod method, std::string path, engine::Variant body) {
    const std::string url = state_->settings.api_url + path;
    // Two attempts at most. A 401 on attempt 0 drops the token and goes round with a renewed one;
    // a 401 on attempt 1 goes back to the caller.
    for (int attempt = 0;; ++attempt) {
        const std::string id_token = value_of(co_await token());
        if (id_token.empty()) {
            Answer missing;
            // The status stays 0, which marks an exchange that did not happen. api_message() then
            // shows this text.
            missing.error = state_->last_error.empty() ? std::string(NO_INTERNET) : state_->last_error;
            co_return missing;
        }
        const std::vector<std::string> headers{"Authorization: Bearer " + id_token};
        // Address and body are not moved from, as a second attempt needs them again.
        Answer answer = value_of(co_await http(method, url, body, headers));
        if (answer.status != 401 || attempt == 1) co_return answer;
        // token() judges by the clock alone and would hand out the refused token again, so it has
        // to be dropped here.
        state_->id_token.clear();
        state_->token_expires = 0.0;
    }
}

engine::Task<Cloud::Answer> Cloud::http(engine::HttpMethod method, std::string url, engine::Variant body,
                                        std::vector<std::string> headers) {
    engine::HttpRequest request{
        .method = method, .url = std::move(url), .timeout_seconds = state_->request_timeout, .parse_json = true};
    // A text body goes out unchanged and its caller names the content type. Another body that is
    // not nil becomes JSON, with the matching header added.
    if (body.is_string()) {
        request.body = body.as_string();
    } else if (!body.is_nil()) {
        request.body = engine::to_json(body);
        headers.emplace_back("Content-Type: application/json");
    }
    request.headers = std::move(headers);
    // Read from the request, since `url` has been moved into it.
    const std::string call = call_name(state_->settings, method, request.url);
    request.max_body_bytes = call == "GET /save" ? kCloudCopyAnswerCap : kAnswerCap;
    const engine::HttpResponse response = co_await state_->http.fetch(request);

    Answer answer;
    if (!response.ok()) {
        engine::log_warning("Cloud: " + call + " did not complete (" + engine::http_result_name(response.result) +
                            ").");
        // Every transport failure ends with status 0 and this text; the exact cause goes to the
        // log alone.
        answer.error = std::string(NO_INTERNET);
        co_return answer;
    }
    answer.status = response.status;
    if (answer.status != 200) {
        engine::log_warning("Cloud: " + call + " answered " + std::to_string(answer.status) + ".");
    }
    // JSON that is not a dictionary leaves `json` empty. A caller then finds its fields missing,
    // which it has to handle anyway.
    if (response.json.is_dictionary()) answer.json = response.json.as_dictionary();
    co_return answer;
}

std::string Cloud::api_message(const Answer& answer) {
    if (answer.status == 0) return answer.error.empty() ? std::string(NO_INTERNET) : answer.error;
    const engine::Variant error = answer.json.get("error");
    // The game's own server sends its error as plain text meant for the player, so it is shown,
    // cut to the limit.
    if (error.is_string() && !error.as_string().empty()) return shown_text(error.as_string());
    return "Server error, please retry.";
}

std::string Cloud::auth_message(const Answer& answer) {
    if (answer.status == 0) return answer.error.empty() ? std::string(NO_INTERNET) : answer.error;
    const engine::Variant error = answer.json.get("error");
    // The identity service nests its code in an object, {"error": {"message": "EMAIL_EXISTS"}},
    // unlike the plain text that api_message() reads.
    const std::string code = error.is_dictionary() ? error.as_dictionary().get("message").as_string() : "";
    if (code.starts_with("WEAK_PASSWORD")) return "Password must be at least 6 characters.";
    // A code can be followed by an explanation. The part up to the first space is looked up, so
    // "USER_DISABLED : text" finds USER_DISABLED; without a space the whole code is used.
    const auto found = AUTH_ERRORS.find(std::string_view(code).substr(0, code.find(' ')));
    return found != AUTH_ERRORS.end() ? found->second : "Sign-in failed. Please retry.";
}

result_record::Result Cloud::fail(std::string message) {
    // Returning a failure also records it for last_error() and tells the listeners, so callers
    // need not do either.
    state_->last_error = message;
    status_changed.emit();
    return result_record::Result::failure(message);
}

// Expects an answer that passed is_sign_in_answer(). From another one the empty credentials would
// replace a working session.
void Cloud::apply_auth(const engine::Dictionary& answer) {
    State& s = *state_;
    // The ranking part has not been confirmed for this account, so the next sync_now() sends the
    // save even if its digest is unchanged.
    s.ranking_synced = false;
    s.id_token = credential(answer, "idToken");
    s.refresh_token = credential(answer, "refreshToken");
    // An answer without an id keeps the known one, whereas the email is replaced even by nothing.
    if (std::string user = credential(answer, "localId"); !user.empty()) s.uid = std::move(user);
    s.email = credential(answer, "email");
    s.token_expires = engine::unix_time() + token_lifetime(answer, "expiresIn");
    s.last_error.clear();
    // A new sign-in is the player's own choice to use the cloud again.
    s.switched_off = false;
    save_account();
}

// `keep_email` decides what remains: with the email a linked account counts as signed out, without
// it no account is left.
void Cloud::clear_session(bool keep_email) {
    State& s = *state_;
    s.ranking_synced = false;
    s.id_token.clear();
    s.refresh_token.clear();
    s.uid.clear();
    s.token_expires = 0.0;
    if (!keep_email) s.email.clear();
    // Revision, hash and conflict belong to the cloud copy of the session that ends; a later
    // session must not compare with them.
    s.revision = 0;
    s.synced_hash.clear();
    s.conflict = false;
    save_account();
}

void Cloud::save_account() {
    State& s = *state_;
    const cloud_account::Values values{.uid = s.uid,
                                       .email = s.email,
                                       .revision = s.revision,
                                       .hash = s.synced_hash,
                                       .last_sync = s.last_sync,
                                       .conflict = s.conflict,
                                       .switched_off = s.switched_off};
    if (const engine::Error error = cloud_account::save(engine::user_path(ACCOUNT_PATH), values);
        error != engine::Error::Ok) {
        // A failed write is logged and the method goes on, so the refresh token can still reach
        // the secret store.
        engine::log_error(std::string("Cannot save cloud account: ") + engine::error_text(error));
    }
    // Each store call can be a round trip to the system's secret service: only changes go there.
    if (s.stored_refresh_token == s.refresh_token) return;
    // An empty token removes the entry instead of storing an empty text.
    const engine::SecretStatus stored = s.refresh_token.empty()
                                            ? s.secrets->remove(REFRESH_TOKEN_SECRET)
                                            : s.secrets->set(REFRESH_TOKEN_SECRET, s.refresh_token);
    // Updated on success alone: after a failed call the two still differ, and the next
    // save_account() tries again.
    if (stored == engine::SecretStatus::Ok) s.stored_refresh_token = s.refresh_token;
}
