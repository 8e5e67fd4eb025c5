/*
 * Plays lists of tweeners over time, driven by the tree's process_frame. The tweeners of one step
 * run side by side and the steps run in sequence: Tween::step hands the frame's time to run_step,
 * which advances each unfinished tweener and reports the time left over, and that remainder flows
 * into the next step or loop within the same frame. Callbacks may append tweeners or kill the
 * tween while it runs, so valid_ is tested again after each call that can reach them. A tween ends
 * through end(), after which its connection is dropped.
 */
#include "engine/scene/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/strings.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_tree.h"

namespace engine {
namespace {

// A time within a nanosecond of the end counts as reached, so frame deltas that add up to a duration end on time.
constexpr double kReachedTolerance = 1e-9;

// Four parabolas that meet at height 1. As n is d squared, the first reaches 1 at t = 1/d; at t =
// 2/d the second gives 0.25 + 0.75 = 1, and the last ends at 0.015625 + 0.984375 = 1.
double bounce_out(double t) {
    constexpr double n = 7.5625;
    constexpr double d = 2.75;
    if (t < 1.0 / d) {
        return n * t * t;
    }
    if (t < 2.0 / d) {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}

// Every curve is given by its In form on [0, 1]; the other easings are built from it.
double ease_in(Trans trans, double t) {
    switch (trans) {
        case Trans::Linear: return t;
        case Trans::Sine: return 1.0 - std::cos(t * PI / 2.0);
        case Trans::Quad: return t * t;
        case Trans::Cubic: return t * t * t;
        case Trans::Quart: return t * t * t * t;
        case Trans::Back: {
            constexpr double c1 = 1.70158;
            return (c1 + 1.0) * t * t * t - c1 * t * t;
        }
        case Trans::Bounce: return 1.0 - bounce_out(1.0 - t);
    }
    return t;
}

double validated_seconds(double seconds, const char* what) {
    if (!(seconds >= 0.0) || !std::isfinite(seconds)) {
        log_error(format("%s: %s seconds counts as 0.", what, format_real(seconds).c_str()));
        return 0.0;
    }
    return seconds;
}

}  // namespace

// The ends are returned exactly, without rounding from the curve, and NaN counts as 0. Out is In
// turned round, and InOut joins a half-size copy of each: for Quad at t = 0.75 it gives 1 - 0.25 /
// 2 = 0.875.
double ease_curve(Trans trans, Ease ease, double t) {
    if (!(t > 0.0)) {
        return 0.0;
    }
    if (t >= 1.0) {
        return 1.0;
    }
    switch (ease) {
        case Ease::In: return ease_in(trans, t);
        case Ease::Out: return 1.0 - ease_in(trans, 1.0 - t);
        case Ease::InOut:
            return t < 0.5 ? ease_in(trans, 2.0 * t) / 2.0 : 1.0 - ease_in(trans, 2.0 - 2.0 * t) / 2.0;
    }
    return t;
}

Tweener::Tweener(double duration) : duration_(validated_seconds(duration, "Tween: a tweener duration of")) {}

void Tweener::set_delay_seconds(double seconds) { delay_ = validated_seconds(seconds, "Tween: a delay of"); }

void Tweener::start() {
    elapsed_ = 0.0;
    started_ = true;
    finished_ = false;
    on_start();
}

// Gives nothing while the tweener still needs time, else the part of delta it did not use. With a
// delay of 0.5, a duration of 1 and 1.4 elapsed, a delta of 0.3 makes moving 1.2 and returns 0.2.
// A duration of 0 is done as soon as the delay is over, so the division by it is never reached.
std::optional<double> Tweener::advance(double delta) {
    elapsed_ += delta;
    if (elapsed_ < delay_ - kReachedTolerance) {
        return std::nullopt;
    }
    const double moving = std::max(0.0, elapsed_ - delay_);
    const bool done = moving >= duration_ - kReachedTolerance;
    if (!apply(done ? 1.0 : ease_curve(trans_, ease_, moving / duration_))) {
        finished_ = true;
        return delta;  // its target is gone: the rest of its time is skipped
    }
    if (!done) {
        return std::nullopt;
    }
    finished_ = true;
    return std::max(0.0, moving - duration_);
}

CallbackTweener::CallbackTweener(ObjectId target, std::function<void()> call)
    : Tweener(0.0), target_(target), call_(std::move(call)) {}

bool CallbackTweener::apply(double) {
    // A target of 0 means the call depends on no object; otherwise it is skipped once the object
    // is gone.
    if (target_ != 0 && !is_instance_valid(target_)) {
        return false;
    }
    call_();
    return true;
}

// bound_ remembers that there was a node, so may_step can tell a node that is gone from a tween
// that never had one.
Tween::Tween(Node* bound) : bound_(bound != nullptr), bound_node_(bound) {}

std::shared_ptr<Tween> Tween::make(SceneTree* tree, Node* bound) {
    std::shared_ptr<Tween> tween(new Tween(bound));
    // Without a tree the caller still gets a usable pointer, to a tween that is already invalid
    // and whose finished signal is closed.
    if (!tree) {
        tween->end(false);
        return tween;
    }
    if (bound) {
        bound->add_watcher(tween, 0);
    }
    // The connection holds the tween until it is done.
    tween->connection_ = tree->process_frame.connect(nullptr, [tree, tween](double delta) {
        if (!tween->step(*tree, delta)) {
            tree->process_frame.disconnect(tween->connection_);
        }
    });
    return tween;
}

std::shared_ptr<Tween> SceneTree::create_tween() { return Tween::make(this, nullptr); }

std::shared_ptr<Tween> Node::create_tween() {
    if (!get_tree()) {
        log_error(format("Node '%s': create_tween outside the tree; that tween never runs.", get_name().c_str()));
    }
    return Tween::make(get_tree(), this);
}

IntervalTweener& Tween::tween_interval(double seconds) {
    return append(std::unique_ptr<IntervalTweener>(new IntervalTweener(seconds)));
}

// The first tweener opens a step whatever the flags say. parallel() and chain() count for one
// tweener only, as the default is restored here: adding a, then parallel() and b, then c gives the
// steps {a, b} and {c}.
void Tween::append_tweener(std::unique_ptr<Tweener> tweener) {
    if (next_parallel_ && !steps_.empty()) {
        steps_.back().push_back(std::move(tweener));
    } else {
        steps_.emplace_back().push_back(std::move(tweener));
    }
    next_parallel_ = parallel_default_;
}

Tween& Tween::set_parallel(bool parallel) {
    parallel_default_ = parallel;
    next_parallel_ = parallel;
    return *this;
}

Tween& Tween::parallel() {
    next_parallel_ = true;
    return *this;
}

Tween& Tween::chain() {
    next_parallel_ = false;
    return *this;
}

void Tween::kill() {
    if (valid_) {
        end(false);
    }
}

void Tween::end(bool finished_all) {
    // Cleared first, so a kill() from a finished handler does nothing. The close follows the emit,
    // so waiting tasks get the emission of a completed tween and are cancelled only when it was
    // killed.
    valid_ = false;
    if (finished_all) {
        finished.emit();
    }
    finished.close();
}

Tween& Tween::set_loops(int loops) {
    if (loops < 0) {
        log_error(format("Tween: set_loops(%d) is refused; 0 is endless.", loops));
        return *this;
    }
    loops_ = loops;
    return *this;
}

Tween& Tween::set_pause_mode(PauseMode mode) {
    pause_mode_ = mode;
    return *this;
}

bool Tween::may_step(const SceneTree& tree) const {
    switch (pause_mode_) {
        case PauseMode::Bound:
            if (bound_) {
                const Node* node = bound_node_.get();
                return node && node->can_process();
            }
            return !tree.is_paused();
        case PauseMode::Stop: return !tree.is_paused();
        case PauseMode::Process: return true;
    }
    return false;
}

// Clears the marks of an earlier loop, or the step would count as finished. The tweeners are
// started later, in run_step, which also catches those appended meanwhile.
void Tween::begin_step() {
    for (const std::unique_ptr<Tweener>& tweener : steps_[current_]) {
        tweener->started_ = false;
        tweener->finished_ = false;
    }
}

std::optional<double> Tween::run_step(double delta) {
    std::optional<double> left;
    bool all_done = true;
    // By index: a callback may append tweeners, to this step too.
    for (size_t i = 0; i < steps_[current_].size(); ++i) {
        // The step holds its tweeners by pointer, so this reference stays good when a callback
        // makes the vector grow.
        Tweener& tweener = *steps_[current_][i];
        if (tweener.finished_) {
            continue;
        }
        if (!tweener.started_) {
            tweener.start();
        }
        const std::optional<double> rest = tweener.advance(delta);
        if (!valid_) {
            return std::nullopt;
        }
        if (!rest) {
            all_done = false;
        } else {
            // The tweener that ends last leaves the least time over.
            left = left ? std::min(*left, *rest) : *rest;
        }
    }
    if (!all_done) {
        return std::nullopt;
    }
    return left.value_or(delta);
}

// False tells the caller to disconnect the tween for good; a paused tween answers true and stays
// connected.
bool Tween::step(const SceneTree& tree, double delta) {
    if (!valid_) {
        return false;
    }
    if (paused_ || !may_step(tree)) {
        return true;
    }
    if (!started_) {
        started_ = true;
        if (steps_.empty()) {
            end(true);
            return false;
        }
        begin_step();
    }
    double left = delta;
    for (;;) {
        const std::optional<double> rest = run_step(left);
        if (!valid_) {
            return false;
        }
        if (!rest) {
            return true;
        }
        // With steps of 0.3 s and 0.5 s, a first frame of 0.4 s leaves 0.1: 0.3 is added here and
        // the second step starts with 0.1 s already run.
        loop_time_ += left - *rest;
        left = *rest;
        if (++current_ < steps_.size()) {
            begin_step();
            // With the frame's time used up, the next step waits for the next frame step, even if
            // it is a callback that takes no time.
            if (left <= kReachedTolerance) {
                return true;
            }
            continue;
        }
        ++loops_done_;
        if (loops_ > 0 && loops_done_ >= loops_) {
            end(true);
            return false;
        }
        // A pass made only of undelayed callbacks hands back all its time, so left would never
        // shrink and this loop would never exit. Tweeners whose targets are gone return their
        // whole delta too and can end up here. A finite loop count needs no such check, as
        // loops_done_ ends it.
        if (loops_ == 0 && loop_time_ <= kReachedTolerance) {
            log_error("Tween: an endless loop that takes no time would never end a frame; the tween is killed.");
            end(false);
            return false;
        }
        loop_time_ = 0.0;
        current_ = 0;
        begin_step();
        if (left <= kReachedTolerance) {
            return true;
        }
    }
}

}  // namespace engine
