#pragma once
// CloseGuard: work that should finish before the game exits (a save upload) holds the guard; at exit the app waits
// a bounded time for it, running frames meanwhile so that answers can arrive:
//
//   CloseGuard::Hold hold = guard.hold("cloud upload");  // released when the upload ends or the Hold goes
//   ...
//   guard.wait(5.0, [&](double delta) { tree.iterate(delta); });
//
// Main thread only. A Hold may outlive its guard; releasing it then does nothing.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace engine {

class CloseGuard {
    struct State {
        std::map<uint64_t, std::string> holds;  // id -> what is pending
        uint64_t last_id = 0;
    };

public:
    // Roughly a frame: how often wait() pumps.
    static constexpr double kPumpIntervalSeconds = 1.0 / 60.0;

    class Hold {
    public:
        Hold() = default;
        Hold(Hold&& other) noexcept;
        Hold& operator=(Hold&& other) noexcept;
        ~Hold() { release(); }

        void release();
        bool is_held() const;

    private:
        friend class CloseGuard;
        Hold(std::weak_ptr<State> state, uint64_t id) : state_(std::move(state)), id_(id) {}

        std::weak_ptr<State> state_;
        uint64_t id_ = 0;
    };

    CloseGuard() : state_(std::make_shared<State>()) {}

    // `what` names the work in the exit log when it is still pending at the end of wait().
    Hold hold(std::string what);
    size_t pending() const { return state_->holds.size(); }

    // Calls pump(seconds since its last call) about every kPumpIntervalSeconds until nothing is held or
    // `limit_seconds` have passed. True when nothing is held any more; otherwise a warning names what was left.
    bool wait(double limit_seconds, const std::function<void(double)>& pump);

private:
    std::shared_ptr<State> state_;
};

}  // namespace engine
