#pragma once
// Cloud: the optional online layer as one global service node. It keeps the identity-service account (a guest made
// without asking, later linked to an e-mail), its tokens and the account file; on top of them the cloud copy of the
// save with its conflict handling, the ranking calls and the crystal grants of store purchases.
//
// Every public call is a coroutine that never throws: a failure sets last_error, emits status_changed and answers
// {ok: false, message}. Everything runs on the main thread; only the HTTP transfers run on the transport's threads.
// With an empty web API key or cloud API address the service is unavailable and sends nothing.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Scripts/cloud/cloud_config.h"
#include "Scripts/cloud/purchase_account.h"
#include "Scripts/progress/result_record.h"
#include "engine/core/variant.h"
#include "engine/net/http_client.h"
#include "engine/platform/close_guard.h"
#include "engine/platform/secret_store.h"
#include "engine/scene/node.h"
#include "engine/scene/signal.h"
#include "engine/scene/task.h"

struct RankingProfileResult : result_record::Result {
    engine::Variant profile;  // a checked ranking profile (Dictionary), or nil when the server has none
};

struct RankingsResult : result_record::Result {
    engine::Array entries;      // checked ranked profiles in board order
    engine::Variant next_cursor;  // text, or nil on the last page
    engine::Variant self;         // the player's own ranked profile, or nil
};

class Cloud final : public engine::Node, public PurchaseAccount {
public:
    static constexpr std::string_view SERVICE_NAME = "Cloud";
    static constexpr std::string_view ACCOUNT_PATH = "cloud_account.cfg";
    static constexpr double SYNC_INTERVAL = 20.0;
    static constexpr double REQUEST_TIMEOUT = 20.0;
    // How long quitting waits for an upload under way.
    static constexpr double CLOSE_WAIT_SECONDS = 3.0;

    // `close_guard` may be null (tests); the game's guard holds quitting while an upload runs. Tests shorten
    // `request_timeout` to meet a server that never answers.
    Cloud(cloud_config::Settings settings, std::unique_ptr<engine::HttpTransport> transport,
          std::unique_ptr<engine::SecretStore> secrets, engine::CloseGuard* close_guard = nullptr,
          double request_timeout = REQUEST_TIMEOUT);
    ~Cloud() override;

    // ---- state
    bool is_available() const;
    bool is_guest() const;
    bool is_signed_out() const;
    const std::string& uid() const;
    const std::string& email() const;
    int64_t revision() const;
    bool conflict() const;
    double last_sync() const;
    const std::string& last_error() const;
    const cloud_config::Settings& settings() const;
    // After the account was deleted no guest is signed up and nothing is uploaded until the player turns the cloud
    // on again from the account screen (kept in the account file).
    bool is_switched_off() const;
    void switch_on();

    // ---- account and tokens
    engine::Task<bool> ensure_signed_in() override;
    engine::Task<result_record::Result> link_email(std::string new_email, std::string password);
    engine::Task<result_record::Result> sign_in(std::string account_email, std::string password);
    engine::Task<result_record::Result> send_password_reset(std::string account_email);
    engine::Task<result_record::Result> delete_account();

    // ---- cloud save
    engine::Task<bool> sync_now(bool force = false);
    engine::Task<result_record::Result> use_cloud_save();
    engine::Task<result_record::Result> keep_local_save();
    engine::Task<result_record::Result> reset_hero();

    // ---- rankings
    engine::Task<RankingProfileResult> ranking_profile();
    engine::Task<RankingProfileResult> rename_ranking(std::string display_name);
    engine::Task<RankingsResult> rankings(std::string mode, std::string after = {});

    // ---- purchases and grants
    std::string obfuscated_account_id() const override;
    engine::Task<PurchaseResult> redeem_purchase(std::string product_id, std::string purchase_token) override;
    engine::Task<int64_t> process_grants();

    // Any change of account, sync or error state.
    engine::Signal<> status_changed;
    // The local save was just replaced by a restore or a hero reset.
    engine::Signal<> save_replaced;
    engine::Signal<int64_t> crystals_delivered;

protected:
    void _ready() override;
    void _process(double delta) override;
    void _notification(int what) override;

private:
    struct State;
    // One exchange as the steps see it: the status (0 when the transfer failed), the answer parsed as a JSON
    // object (else empty) and, for status 0, the transfer's error text.
    struct Answer {
        int status = 0;
        engine::Dictionary json;
        std::string error;
    };

    // The ID token, fetched or refreshed when needed (a guest is signed up when there is no account); "" on failure.
    engine::Task<std::string> token();
    // Once the token request `flight` has run for its time limit in real time, its waiting callers give up.
    engine::Task<> release_token_waiters(uint64_t flight);
    // One request of the game's cloud API: bearer token, the missing-token case and one retry after a 401.
    engine::Task<Answer> api(engine::HttpMethod method, std::string path, engine::Variant body = {});
    // One request with the call's time limit. A text body goes as it is; any other non-nil body as JSON.
    engine::Task<Answer> http(engine::HttpMethod method, std::string url, engine::Variant body = {},
                              std::vector<std::string> headers = {});
    // The user text of a failed cloud API answer, and of a failed identity answer.
    static std::string api_message(const Answer& answer);
    static std::string auth_message(const Answer& answer);
    // Sets last_error, emits status_changed and answers the failure.
    result_record::Result fail(std::string message);
    void apply_auth(const engine::Dictionary& answer);
    void clear_session(bool keep_email);
    void save_account();

    std::unique_ptr<State> state_;
};
