#pragma once
// Signal<Args...>: a typed signal, a public member of the object that emits it.
//
// - Handlers run in connection order. A connection made during an emission first runs at the next one; one removed
//   during an emission does not run if it has not run yet.
// - Every connection has an owner object, or none (then it lasts as long as the signal). It is dropped silently
//   when its owner is destroyed, even in the middle of an emission; all connections go with the signal.
// - OneShot: disconnected just before its call. Deferred: the call, with copies of the arguments, runs in the
//   frame's deferred stage (FIFO with every other deferred call) and is skipped if the owner is freed or the
//   connection disconnected by then (a OneShot one is already disconnected by its emission and still runs).
// - close(): for a source that will never emit again (a dead tween). Its connections are dropped and new ones
//   refused, so a task waiting on it is cancelled at once rather than left hanging.
// - Destroying the signal (its object) while it emits ends that emission; nothing dangles.
// - Bound extra arguments: connect `bind_extra(fn, extra...)`; they are passed after the emitted ones.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/object.h"

namespace engine {

enum class ConnectFlags : unsigned { None = 0, OneShot = 1, Deferred = 2 };

constexpr ConnectFlags operator|(ConnectFlags a, ConnectFlags b) {
    return static_cast<ConnectFlags>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool has_flag(ConnectFlags flags, ConnectFlags flag) {
    return (static_cast<unsigned>(flags) & static_cast<unsigned>(flag)) != 0;
}

// Unique within its signal; 0 is "not connected".
using ConnectionId = uint64_t;

// A callable that calls `fn(emitted..., extra...)`: `hit.connect(this, bind_extra(on_hit, slot))`.
template <typename F, typename... Extra>
auto bind_extra(F fn, Extra... extra) {
    return [fn = std::move(fn), ... extra = std::move(extra)](auto&&... emitted) mutable {
        std::invoke(fn, std::forward<decltype(emitted)>(emitted)..., extra...);
    };
}

namespace detail {
class SignalCore {
public:
    virtual bool disconnect(ConnectionId id) = 0;

protected:
    ~SignalCore() = default;
};
}  // namespace detail

// One connection, named from code that may outlive its signal: disconnecting is a no-op once the signal is gone.
class ConnectionRef {
public:
    ConnectionRef() = default;
    bool disconnect() const {
        const std::shared_ptr<detail::SignalCore> core = core_.lock();
        return core && core->disconnect(id_);
    }

private:
    template <typename...>
    friend class Signal;
    ConnectionRef(std::weak_ptr<detail::SignalCore> core, ConnectionId id) : core_(std::move(core)), id_(id) {}

    std::weak_ptr<detail::SignalCore> core_;
    ConnectionId id_ = 0;
};

template <typename... Args>
class Signal {
public:
    using Handler = std::function<void(Args...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    ~Signal();

    // 0 (and an error line) for an empty handler, or for Deferred when an argument cannot be copied.
    ConnectionId connect(Object* owner, Handler handler, ConnectFlags flags = ConnectFlags::None);
    // False when the id is not connected (any more).
    bool disconnect(ConnectionId id);
    bool is_connected(ConnectionId id) const;
    size_t connection_count() const;
    ConnectionRef connection_ref(ConnectionId id) const { return {state_, id}; }
    void close();

    void emit(Args... args);

private:
    static constexpr bool kCanDefer = (std::is_copy_constructible_v<std::decay_t<Args>> && ...);

    struct Connection {
        ConnectionId id;
        ObjectId owner;
        ConnectFlags flags;
        Handler handler;
        bool active = true;
        // Deferred only: tells its queued calls that it was disconnected.
        std::shared_ptr<bool> withdrawn;
    };

    // Shared with running emissions, so it outlives a signal destroyed by one of its handlers.
    class State final : public ObjectWatcher, public detail::SignalCore {
    public:
        // Connections stay in id order; inactive ones are erased only when no emission runs, so a handler is
        // never destroyed while it runs.
        std::vector<std::unique_ptr<Connection>> connections;
        ConnectionId last_id = 0;
        // Inactive connections still in the list, and those of them whose handlers have not been destroyed yet:
        // an emission that dropped none ends in O(1), and one that dropped a few among many in O(dropped).
        size_t inactive = 0;
        std::vector<Connection*> unreleased;
        int emitting = 0;
        bool signal_destroyed = false;
        bool closed = false;

        Connection* find_active(ConnectionId id) const {
            const auto found = std::lower_bound(connections.begin(), connections.end(), id,
                                                [](const auto& c, ConnectionId wanted) { return c->id < wanted; });
            return found != connections.end() && (*found)->id == id && (*found)->active ? found->get() : nullptr;
        }

        void deactivate(Connection& connection) {
            connection.active = false;
            ++inactive;
            unreleased.push_back(&connection);
        }

        void drop(Connection& connection) {
            deactivate(connection);
            if (Object* owner = object_from_id(connection.owner)) {
                owner->remove_watcher(this, connection.id);
            }
        }

        bool disconnect(ConnectionId id) override {
            Connection* connection = find_active(id);
            if (!connection) {
                return false;
            }
            if (connection->withdrawn) {
                *connection->withdrawn = true;
            }
            drop(*connection);
            erase_dropped();
            return true;
        }

        // The caller holds the state: destroying a handler may cancel a waiting task, which may destroy the signal.
        void erase_dropped() {
            if (emitting != 0 || unreleased.empty()) {
                return;
            }
            if (inactive * 2 <= connections.size()) {
                // Few among many (a waiter's one-shot each frame): their handlers go, their places stay till later.
                std::sort(unreleased.begin(), unreleased.end(),
                          [](const Connection* a, const Connection* b) { return a->id < b->id; });
                std::vector<Handler> released;
                released.reserve(unreleased.size());
                for (Connection* connection : unreleased) {
                    released.push_back(std::exchange(connection->handler, nullptr));
                }
                unreleased.clear();
                return;
            }
            std::vector<std::unique_ptr<Connection>> dropped;
            dropped.reserve(inactive);
            size_t kept = 0;
            for (std::unique_ptr<Connection>& connection : connections) {
                if (connection->active) {
                    connections[kept++] = std::move(connection);
                } else {
                    dropped.push_back(std::move(connection));
                }
            }
            connections.resize(kept);
            inactive = 0;
            unreleased.clear();
            // `dropped` goes here, with the list already whole again for whatever its handlers' ends set off.
        }

        void watched_object_destroyed(ObjectId, uint64_t token) override {
            if (Connection* connection = find_active(token)) {
                deactivate(*connection);
                erase_dropped();
            }
        }
    };

    struct EmitScope {
        explicit EmitScope(State& state) : state(state) { ++state.emitting; }
        ~EmitScope() {
            --state.emitting;
            state.erase_dropped();
        }
        State& state;
    };

    std::shared_ptr<State> state_;
};

template <typename... Args>
Signal<Args...>::~Signal() {
    if (!state_) {
        return;
    }
    // Owners keep only weak links to the state; they lapse with it.
    state_->signal_destroyed = true;
    for (const auto& connection : state_->connections) {
        if (connection->active) {
            state_->deactivate(*connection);
        }
    }
}

template <typename... Args>
ConnectionId Signal<Args...>::connect(Object* owner, Handler handler, ConnectFlags flags) {
    if (!handler) {
        log_error("Signal::connect was given an empty handler; nothing is connected.");
        return 0;
    }
    if constexpr (!kCanDefer) {
        if (has_flag(flags, ConnectFlags::Deferred)) {
            log_error("Signal::connect: a deferred connection needs copyable arguments; nothing is connected.");
            return 0;
        }
    }
    if (owner && !object_from_id(owner->instance_id())) {  // being destroyed
        return 0;
    }
    if (!state_) {
        state_ = std::make_shared<State>();
    }
    if (state_->closed) {
        return 0;
    }
    const ConnectionId id = ++state_->last_id;
    std::shared_ptr<bool> withdrawn;
    if (has_flag(flags, ConnectFlags::Deferred) && !has_flag(flags, ConnectFlags::OneShot)) {
        withdrawn = std::make_shared<bool>(false);
    }
    state_->connections.push_back(std::make_unique<Connection>(
        Connection{id, owner ? owner->instance_id() : 0, flags, std::move(handler), true, std::move(withdrawn)}));
    if (owner) {
        owner->add_watcher(state_, id);
    }
    return id;
}

template <typename... Args>
bool Signal<Args...>::disconnect(ConnectionId id) {
    const std::shared_ptr<State> state = state_;
    return state && state->disconnect(id);
}

template <typename... Args>
void Signal<Args...>::close() {
    if (!state_) {
        state_ = std::make_shared<State>();
    }
    // Held: dropping a waiter's connection cancels its task, which may destroy this signal.
    const std::shared_ptr<State> state = state_;
    state->closed = true;
    for (const auto& connection : state->connections) {
        if (connection->active) {
            state->drop(*connection);
        }
    }
    state->erase_dropped();
}

template <typename... Args>
bool Signal<Args...>::is_connected(ConnectionId id) const {
    return state_ && state_->find_active(id) != nullptr;
}

template <typename... Args>
size_t Signal<Args...>::connection_count() const {
    if (!state_) {
        return 0;
    }
    return state_->connections.size() - state_->inactive;
}

template <typename... Args>
void Signal<Args...>::emit(Args... args) {
    if (!state_) {
        return;
    }
    const std::shared_ptr<State> state = state_;
    const EmitScope scope(*state);
    const size_t count = state->connections.size();
    for (size_t i = 0; i < count && !state->signal_destroyed; ++i) {
        Connection& connection = *state->connections[i];
        if (!connection.active) {
            continue;
        }
        if (has_flag(connection.flags, ConnectFlags::OneShot)) {
            state->drop(connection);
        }
        if constexpr (kCanDefer) {
            if (has_flag(connection.flags, ConnectFlags::Deferred)) {
                call_deferred(object_from_id(connection.owner),
                              [handler = connection.handler, withdrawn = connection.withdrawn,
                               ... copies = args]() mutable {
                                  if (!withdrawn || !*withdrawn) {
                                      handler(copies...);
                                  }
                              });
                continue;
            }
        }
        connection.handler(args...);
    }
}

}  // namespace engine
