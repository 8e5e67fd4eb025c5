/*
 * Turns libsecret's asynchronous calls into blocking ones with a time limit. Each store method
 * builds a BlockingCall, starts the operation with its cancellable and on_done, turns the private
 * main context in wait() until the result is in, and hands that to the matching finish function.
 * failed() then sorts errors from answers before the value is looked at. The BlockingCall has to
 * exist before the operation starts and outlive its completion, as the callback writes into it.
 */
#include "engine/platform/libsecret_store.h"

#include <libsecret/secret.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/strings.h"

namespace engine {
namespace {

// Built on first use and kept for the life of the process. Attributes not set here stay zeroed,
// which ends the list; the two names must match those passed in get(), set() and remove(), or the
// entries are not found.
const SecretSchema* schema() {
    static const SecretSchema kSchema = [] {
        SecretSchema made{};
        made.name = "org.marrowkeep.Secret";
        made.flags = SECRET_SCHEMA_NONE;
        made.attributes[0] = {"application", SECRET_SCHEMA_ATTRIBUTE_STRING};
        made.attributes[1] = {"name", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return made;
    }();
    return &kSchema;
}

// One asynchronous libsecret call made to wait: start it with cancellable() and on_done, then wait().
// The call runs on a main context of its own, so the game's loop is never entered from here.
class BlockingCall {
public:
    // The limit is rounded to milliseconds and kept within 1 to 600000: 3.0 s gives 3000, 0 gives
    // 1, and an hour is cut to ten minutes.
    explicit BlockingCall(double timeout_seconds)
        : context_(g_main_context_new()),
          cancellable_(g_cancellable_new()),
          timer_(g_timeout_source_new(
              static_cast<guint>(std::clamp(std::lround(timeout_seconds * 1000.0), 1L, 600000L)))) {
        // GLib delivers an asynchronous result to the context that is the thread's default when
        // the call starts. Without this push the answer would go to another context and wait()
        // would never see it.
        g_main_context_push_thread_default(context_);
        g_source_set_callback(timer_, on_timeout, this, nullptr);
        g_source_attach(timer_, context_);
    }
    // The timer goes first because its callback points at this object. The context is popped on
    // the thread that pushed it, before its last reference is dropped.
    ~BlockingCall() {
        g_source_destroy(timer_);
        g_source_unref(timer_);
        if (result_) g_object_unref(result_);
        g_object_unref(cancellable_);
        g_main_context_pop_thread_default(context_);
        g_main_context_unref(context_);
    }
    BlockingCall(const BlockingCall&) = delete;
    BlockingCall& operator=(const BlockingCall&) = delete;

    GCancellable* cancellable() const { return cancellable_; }
    // Runs inside wait(), from the context's iteration. GLib lends the result for the callback
    // only, so a reference is taken here and dropped by the destructor.
    static void on_done(GObject*, GAsyncResult* result, gpointer self) {
        static_cast<BlockingCall*>(self)->result_ = G_ASYNC_RESULT(g_object_ref(result));
    }

    // A cancelled call still completes (with a cancellation error), so this ends soon after the time limit.
    GAsyncResult* wait() {
        while (!result_) g_main_context_iteration(context_, TRUE);
        return result_;
    }
    bool timed_out() const { return timed_out_; }

private:
    // Does not end wait() itself: it cancels the call, whose completion then sets result_. The
    // flag lets failed() tell a timeout from other errors.
    static gboolean on_timeout(gpointer self) {
        auto& call = *static_cast<BlockingCall*>(self);
        call.timed_out_ = true;
        g_cancellable_cancel(call.cancellable_);
        return G_SOURCE_REMOVE;
    }

    GMainContext* context_;
    GCancellable* cancellable_;
    GSource* timer_;
    GAsyncResult* result_ = nullptr;
    bool timed_out_ = false;
};

// True when the call failed; then it is logged and the error freed.
bool failed(const BlockingCall& call, GError* error, double timeout_seconds) {
    if (!error) return false;
    if (call.timed_out()) {
        log_warning(format("The secret store did not answer within %.1f s; it counts as unavailable.", timeout_seconds));
    } else {
        log_warning(std::string("The secret store is unavailable: ") + error->message);
    }
    g_error_free(error);
    return true;
}

}  // namespace

LibsecretStore::LibsecretStore(std::string application, double timeout_seconds)
    : application_(std::move(application)), timeout_seconds_(timeout_seconds) {}

SecretLookup LibsecretStore::get(std::string_view name) {
    // libsecret takes C strings, and a string_view need not end in a null character, hence the
    // copy.
    const std::string key(name);
    BlockingCall call(timeout_seconds_);
    secret_password_lookup(schema(), call.cancellable(), BlockingCall::on_done, &call, "application",
                           application_.c_str(), "name", key.c_str(), nullptr);
    GError* error = nullptr;
    gchar* secret = secret_password_lookup_finish(call.wait(), &error);
    if (failed(call, error, timeout_seconds_)) return {SecretStatus::Unavailable, {}};
    // A failed lookup returns null as well, so this means "no such entry" only after the error
    // check above.
    if (!secret) return {SecretStatus::Absent, {}};
    SecretLookup found{SecretStatus::Ok, secret};
    secret_password_free(secret);  // wipes the copy before freeing it
    return found;
}

SecretStatus LibsecretStore::set(std::string_view name, std::string_view secret) {
    const std::string key(name);
    const std::string value(secret);
    const std::string label = application_ + " " + key;
    BlockingCall call(timeout_seconds_);
    secret_password_store(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.c_str(), call.cancellable(),
                          BlockingCall::on_done, &call, "application", application_.c_str(), "name", key.c_str(),
                          nullptr);
    GError* error = nullptr;
    const gboolean stored = secret_password_store_finish(call.wait(), &error);
    if (failed(call, error, timeout_seconds_)) return SecretStatus::Unavailable;
    return stored ? SecretStatus::Ok : SecretStatus::Unavailable;
}

SecretStatus LibsecretStore::remove(std::string_view name) {
    const std::string key(name);
    BlockingCall call(timeout_seconds_);
    secret_password_clear(schema(), call.cancellable(), BlockingCall::on_done, &call, "application",
                          application_.c_str(), "name", key.c_str(), nullptr);
    GError* error = nullptr;
    secret_password_clear_finish(call.wait(), &error);  // false with no error: there was nothing to remove
    if (failed(call, error, timeout_seconds_)) return SecretStatus::Unavailable;
    return SecretStatus::Ok;
}

}  // namespace engine
