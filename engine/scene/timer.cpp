/*
 * Counts time down on the tree's process_frame signal and emits timeout at the end. A
 * SceneTreeTimer is held by its own connection, which goes once it has fired, while a Timer node
 * connects on entering the tree and disconnects on leaving it. Both settle their state before they
 * emit, so handlers see the countdown as already over.
 */
#include "engine/scene/timer.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/scene/scene_tree.h"

namespace engine {
namespace {

constexpr double kReachedTolerance = 1e-9;

double valid_seconds(double seconds, const char* what) {
    if (!std::isfinite(seconds)) {
        log_error(format("%s: a time of %s counts as 0.", what, format_real(seconds).c_str()));
        return 0.0;
    }
    return seconds;
}

}  // namespace

SceneTreeTimer::SceneTreeTimer(double seconds, bool process_always)
    : time_left_(valid_seconds(seconds, "SceneTree::create_timer")), process_always_(process_always) {}

void SceneTreeTimer::set_time_left(double seconds) {
    time_left_ = valid_seconds(seconds, "SceneTreeTimer::set_time_left");
}

bool SceneTreeTimer::step(const SceneTree& tree, double delta) {
    if (!process_always_ && tree.is_paused()) {
        return true;
    }
    time_left_ -= delta;
    if (time_left_ > kReachedTolerance) {
        return true;
    }
    // Zeroed before the emit so that handlers read 0. A handler that sets a new time does not
    // revive the timer, since returning false makes the caller disconnect it.
    time_left_ = 0.0;
    timeout.emit();
    return false;
}

std::shared_ptr<SceneTreeTimer> SceneTree::create_timer(double seconds, bool process_always) {
    std::shared_ptr<SceneTreeTimer> timer(new SceneTreeTimer(seconds, process_always));
    // The connection holds the timer: it lives until it fires or the tree goes, or until it could only fire into
    // the void (a cancelled wait leaves it so).
    timer->connection_ = process_frame.connect(nullptr, [this, timer](double delta) {
        const bool unobserved = timer.use_count() == 1 && timer->timeout.connection_count() == 0;
        if (unobserved || !timer->step(*this, delta)) {
            process_frame.disconnect(timer->connection_);
        }
    });
    return timer;
}

Timer::Timer(std::string name) : Node(std::move(name)) {}

void Timer::set_wait_time(double seconds) {
    // The negated test refuses NaN too. count() divides by the wait time in fmod, so it must never
    // be 0.
    if (!(seconds > 0.0) || !std::isfinite(seconds)) {
        log_error(format("Timer '%s': a wait time of %s is refused; it must be positive.", get_name().c_str(),
                         format_real(seconds).c_str()));
        return;
    }
    wait_time_ = seconds;
}

void Timer::start(double seconds) {
    // The default of -1 keeps the wait time. Infinity passes this test but is refused by
    // set_wait_time, so the timer starts with the old wait.
    if (seconds > 0.0) {
        set_wait_time(seconds);
    }
    time_left_ = wait_time_;
    stopped_ = false;
}

void Timer::stop() {
    stopped_ = true;
    time_left_ = 0.0;
}

void Timer::engine_notification(int what) {
    Node::engine_notification(what);
    switch (what) {
        case NotificationEnterTree:
            connection_ = get_tree()->process_frame.connect(this, [this](double delta) { count(delta); });
            break;
        case NotificationExitTree:
            get_tree()->process_frame.disconnect(connection_);
            connection_ = 0;
            break;
        case NotificationReady:
            if (autostart_) {
                start();
            }
            break;
        default: break;
    }
}

void Timer::count(double delta) {
    if (stopped_ || !can_process()) {
        return;
    }
    time_left_ -= delta;
    if (time_left_ > kReachedTolerance) {
        return;
    }
    // Stopping before the emit lets a handler call start() without having it undone afterwards.
    if (one_shot_) {
        stop();
    } else {
        // Past the end by `overshoot`: the next tick keeps the phase of the missed ones.
        const double overshoot = std::fmod(-time_left_, wait_time_);
        // With a wait of 0.5 and 0.1 left, a 0.9 s frame gives -0.8, an overshoot of 0.3 and 0.2
        // left.
        time_left_ = wait_time_ - overshoot;
    }
    timeout.emit();
}

}  // namespace engine
