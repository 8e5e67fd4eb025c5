#pragma once
// Countdowns: SceneTreeTimer, a one-off made by SceneTree::create_timer, and Timer, a node.
//
// Both count in the frame step, when the tree emits `process_frame` (before the nodes' `_process`), in the order they
// were made (a Timer node: in the order it entered the tree), together with tweens. One made during a frame counts
// from the next frame step. A time within a nanosecond of the end counts as reached, so that frame deltas adding up
// to the wait fire on time.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/scene/node.h"
#include "engine/scene/signal.h"

namespace engine {

class SceneTree;

// The tree keeps it until it fires (or the tree goes); holding the pointer is only needed to read or change the time
// left. One that nobody holds and nothing is connected to (the timer of a cancelled wait) is dropped unfired at the
// next frame step. `co_await timer->timeout` waits for it in a task (task.h).
class SceneTreeTimer {
public:
    double get_time_left() const { return time_left_; }
    // A non-positive time fires at the next frame step.
    void set_time_left(double seconds);

    Signal<> timeout;

private:
    friend class SceneTree;

    SceneTreeTimer(double seconds, bool process_always);
    // False once fired.
    bool step(const SceneTree& tree, double delta);

    double time_left_;
    bool process_always_;
    ConnectionId connection_ = 0;  // on the tree's process_frame
};

// Counts while it is inside the tree and can process (its process mode and the pause decide; the set_process switch
// does not). One-shot: stops after firing. Repeating: fires at most once per frame step and keeps its phase, so after
// a long frame the ticks it missed are dropped and the next one falls where it would have: a 0.35 s timer given a
// 1 s frame fires once and has 0.05 s left.
class Timer : public Node {
public:
    explicit Timer(std::string name = "Timer");

    // Must be positive; other values are refused with an error.
    void set_wait_time(double seconds);
    double get_wait_time() const { return wait_time_; }
    void set_one_shot(bool one_shot) { one_shot_ = one_shot; }
    // Starts the timer when it is first ready.
    void set_autostart(bool autostart) { autostart_ = autostart; }

    // (Re)starts from the full wait; a positive `seconds` becomes the wait time first. A timer outside the tree keeps
    // its time until it enters.
    void start(double seconds = -1);
    void stop();
    bool is_stopped() const { return stopped_; }
    // 0 while stopped.
    double get_time_left() const { return stopped_ ? 0.0 : time_left_; }

    Signal<> timeout;

protected:
    void engine_notification(int what) override;

private:
    void count(double delta);

    double wait_time_ = 1.0;
    double time_left_ = 0.0;
    bool one_shot_ = false;
    bool autostart_ = false;
    bool stopped_ = true;
    ConnectionId connection_ = 0;
};

}  // namespace engine
