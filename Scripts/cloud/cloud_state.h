#pragma once
// Cloud's private state, shared by the files that implement it (account and tokens, the cloud save, rankings,
// grants). Nothing outside Scripts/cloud/ includes this.

#include <cstdint>
#include <memory>
#include <string>

#include "Scripts/cloud/cloud_service.h"

struct Cloud::State {
    State(cloud_config::Settings settings_in, std::unique_ptr<engine::HttpTransport> transport,
          std::unique_ptr<engine::SecretStore> secrets_in, engine::CloseGuard* close_guard_in,
          double request_timeout_in)
        : settings(std::move(settings_in)),
          http(std::move(transport)),
          secrets(std::move(secrets_in)),
          close_guard(close_guard_in),
          request_timeout(request_timeout_in) {}

    cloud_config::Settings settings;  // api_key blanked by the offline switch
    engine::HttpClient http;
    std::unique_ptr<engine::SecretStore> secrets;
    engine::CloseGuard* close_guard;
    double request_timeout;

    // The account file's values.
    std::string uid;
    std::string email;
    int64_t revision = 0;
    std::string synced_hash;  // MD5 hex of the save text last uploaded, restored or reset
    double last_sync = 0.0;
    bool conflict = false;
    bool switched_off = false;  // set by a deleted account, cleared by switch_on

    std::string last_error;
    std::string refresh_token;  // mirrored in the secret store, never in the account file
    std::string stored_refresh_token;  // what the secret store was last given or answered
    std::string id_token;       // memory only
    double token_expires = 0.0;
    bool ranking_synced = false;

    bool auth_running = false;
    uint64_t auth_flight = 0;        // counts token requests, so a waiter knows whether its own one ended
    int64_t auth_deadline_usec = 0;  // monotonic; past it, the running request no longer holds callers
    bool syncing = false;
    bool resetting = false;
    bool granting = false;
    double timer = 0.0;
    // When an upload under way has certainly ended (its token request and its request each within the limit);
    // uploads queued behind it give up then.
    int64_t sync_deadline_msec = 0;

    // A token request has ended; the callers that waited on it share its ID token.
    engine::Signal<> auth_finished;
};
