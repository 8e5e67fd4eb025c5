#pragma once
// Tween: changes values over time, in steps made of tweeners.
//
// - Made by node->create_tween() (bound to the node: it dies with it) or tree.create_tween(). Pause modes:
//   Bound (the default: runs while the bound node can process; without a node, like Stop), Stop (stands still while
//   the tree is paused), Process (runs paused or not).
// - Tweens run in the frame step, at the tree's process_frame (before the nodes' _process), in the order they were
//   made, starting with the frame step after the one they were made in.
// - Steps run in sequence, the tweeners of one step side by side (set_parallel, parallel, chain). The time left over
//   when a step ends runs the next step (or loop) in the same frame; a step that ends exactly with the frame's time
//   shows its end value for that frame and the next one begins in the next frame. A duration 0 takes no time: it
//   applies as soon as it is reached.
// - A tweener whose target object is freed ends at once, without applying its value; the tween goes on.
// - A bound tween dies the moment its node goes, even in the middle of a step: nothing after the callback that freed
//   the node runs.
// - `finished` is emitted once, after the last loop; never for endless loops or a killed tween. Then, when killed
//   or when its node goes, the tween is dead: the tree drops it (keep the pointer only to query it) and `finished`
//   is closed (signal.h), so `co_await tween->finished` in a task (task.h) resumes when it finishes and is cancelled
//   when it dies any other way or is dead already.
// - Tweeners can be appended at any time; they run when the sequence reaches them. References to tweeners are good
//   while their tween lives.

#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/scene/object.h"
#include "engine/scene/signal.h"

namespace engine {

class Node;
class SceneTree;

enum class Trans { Linear, Sine, Quad, Cubic, Quart, Back, Bounce };
// InOut is the In curve over the first half and the Out curve over the second.
enum class Ease { In, Out, InOut };

// The curve's value at `t` in [0, 1]: 0 at 0 and 1 at 1 exactly (Back overshoots in between).
double ease_curve(Trans trans, Ease ease, double t);

// The value kinds a tween can move: interpolation and, for as_relative, addition.
template <typename T>
struct TweenValue;
template <>
struct TweenValue<double> {
    static double lerp(double a, double b, double w) { return a + (b - a) * w; }
    static double add(double a, double b) { return a + b; }
};
template <>
struct TweenValue<float> {
    static float lerp(float a, float b, double w) { return static_cast<float>(a + (b - a) * w); }
    static float add(float a, float b) { return a + b; }
};
template <>
struct TweenValue<Vector2> {
    static Vector2 lerp(Vector2 a, Vector2 b, double w) { return a.lerp(b, static_cast<float>(w)); }
    static Vector2 add(Vector2 a, Vector2 b) { return a + b; }
};
template <>
struct TweenValue<Color> {
    static Color lerp(const Color& a, const Color& b, double w) { return a.lerp(b, static_cast<float>(w)); }
    static Color add(const Color& a, const Color& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
};

template <typename T>
concept Tweenable = requires(const T& a, double w) {
    { TweenValue<T>::lerp(a, a, w) } -> std::convertible_to<T>;
    { TweenValue<T>::add(a, a) } -> std::convertible_to<T>;
};

class Tweener {
public:
    Tweener(const Tweener&) = delete;
    Tweener& operator=(const Tweener&) = delete;
    virtual ~Tweener() = default;

protected:
    explicit Tweener(double duration);

    void set_delay_seconds(double seconds);
    // At the start of its step, on every loop.
    virtual void on_start() {}
    // Moves to the eased weight (0..1, 1 at the end); false when its target is gone.
    virtual bool apply(double weight) = 0;

    Trans trans_ = Trans::Linear;
    Ease ease_ = Ease::InOut;

private:
    friend class Tween;

    void start();
    // The part of `delta` left once it has finished, or nothing while it runs.
    std::optional<double> advance(double delta);

    double duration_;
    double delay_ = 0.0;
    double elapsed_ = 0.0;
    bool started_ = false;
    bool finished_ = false;
};

// set_trans, set_ease and set_delay for the tweeners that move a value.
template <typename Self>
class EasedTweener : public Tweener {
public:
    Self& set_trans(Trans trans) {
        trans_ = trans;
        return static_cast<Self&>(*this);
    }
    Self& set_ease(Ease ease) {
        ease_ = ease;
        return static_cast<Self&>(*this);
    }
    Self& set_delay(double seconds) {
        set_delay_seconds(seconds);
        return static_cast<Self&>(*this);
    }

protected:
    using Tweener::Tweener;
};

// Moves a property of a target object from its value at the step's start (or from an explicit value) to `to`.
template <Tweenable T>
class PropertyTweener final : public EasedTweener<PropertyTweener<T>> {
public:
    PropertyTweener& from(T value) {
        from_ = std::move(value);
        return *this;
    }
    PropertyTweener& from_current() {
        from_.reset();
        return *this;
    }
    // The end is the start plus `to`.
    PropertyTweener& as_relative() {
        relative_ = true;
        return *this;
    }

private:
    friend class Tween;

    PropertyTweener(ObjectId target, std::function<void(const T&)> set, std::function<T()> get, T to,
                    double duration)
        : EasedTweener<PropertyTweener<T>>(duration),
          target_(target),
          set_(std::move(set)),
          get_(std::move(get)),
          to_(std::move(to)) {}

    void on_start() override {
        if (!is_instance_valid(target_)) {
            return;
        }
        start_ = from_ ? *from_ : get_();
        end_ = relative_ ? TweenValue<T>::add(start_, to_) : to_;
    }
    bool apply(double weight) override {
        if (!is_instance_valid(target_)) {
            return false;
        }
        set_(TweenValue<T>::lerp(start_, end_, weight));
        return true;
    }

    ObjectId target_;
    std::function<void(const T&)> set_;
    std::function<T()> get_;
    T to_;
    std::optional<T> from_;
    bool relative_ = false;
    T start_{};
    T end_{};
};

// Calls a method with the value moving from → to.
template <Tweenable T>
class MethodTweener final : public EasedTweener<MethodTweener<T>> {
private:
    friend class Tween;

    MethodTweener(ObjectId target, std::function<void(const T&)> call, T from, T to, double duration)
        : EasedTweener<MethodTweener<T>>(duration),
          target_(target),
          call_(std::move(call)),
          from_(std::move(from)),
          to_(std::move(to)) {}

    bool apply(double weight) override {
        if (target_ != 0 && !is_instance_valid(target_)) {
            return false;
        }
        call_(TweenValue<T>::lerp(from_, to_, weight));
        return true;
    }

    ObjectId target_;  // 0: none to check
    std::function<void(const T&)> call_;
    T from_;
    T to_;
};

class CallbackTweener final : public Tweener {
public:
    CallbackTweener& set_delay(double seconds) {
        set_delay_seconds(seconds);
        return *this;
    }

private:
    friend class Tween;

    CallbackTweener(ObjectId target, std::function<void()> call);
    bool apply(double weight) override;

    ObjectId target_;  // 0: none to check
    std::function<void()> call_;
};

// Holds the sequence for a while.
class IntervalTweener final : public Tweener {
private:
    friend class Tween;

    explicit IntervalTweener(double duration) : Tweener(duration) {}
    bool apply(double) override { return true; }
};

namespace detail {

// A callable or a member function of `target`, as a plain callable.
template <typename Target, typename F>
auto bind_to_target(Target* target, F f) {
    if constexpr (std::is_member_function_pointer_v<F>) {
        return [target, f](auto&&... args) { return std::invoke(f, target, std::forward<decltype(args)>(args)...); };
    } else {
        return f;
    }
}

template <typename F>
struct SetterValue {
    using type = void;
};
template <typename C, typename V>
struct SetterValue<void (C::*)(V)> {
    using type = std::remove_cvref_t<V>;
};

// A member setter gives the value kind; for a callable setter, the kind of the `to` value.
template <typename Setter, typename To>
using PropertyValue = std::conditional_t<std::is_void_v<typename SetterValue<Setter>::type>, std::remove_cvref_t<To>,
                                         typename SetterValue<Setter>::type>;

}  // namespace detail

class Tween final : public ObjectWatcher {
public:
    enum class PauseMode { Bound, Stop, Process };

    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // `tween_property(sprite, &Node2D::set_position, &Node2D::get_position, Vector2(10, 0), 0.3)`, or with callables
    // for anything else of the target (a shader parameter of its material): the target is checked before each call.
    template <typename Target, typename Setter, typename Getter, typename To>
    PropertyTweener<detail::PropertyValue<Setter, To>>& tween_property(Target* target, Setter setter, Getter getter,
                                                                       To to, double duration) {
        static_assert(std::derived_from<Target, Object>, "a tween target is an engine::Object");
        using T = detail::PropertyValue<Setter, To>;
        static_assert(Tweenable<T>, "tweens move double, float, Vector2 and Color values");
        auto set = [call = detail::bind_to_target(target, setter)](const T& value) { call(value); };
        auto get = [call = detail::bind_to_target(target, getter)]() -> T { return call(); };
        return append(std::unique_ptr<PropertyTweener<T>>(new PropertyTweener<T>(
            target ? target->instance_id() : 0, std::move(set), std::move(get), T(std::move(to)), duration)));
    }

    // `method` (a callable, or a member function of `target`) is called with the value moving from → to.
    template <typename Target, typename F, Tweenable T>
    MethodTweener<T>& tween_method(Target* target, F method, T from, std::type_identity_t<T> to, double duration) {
        static_assert(std::derived_from<Target, Object>, "a tween target is an engine::Object");
        auto call = [call = detail::bind_to_target(target, method)](const T& value) { call(value); };
        return append(std::unique_ptr<MethodTweener<T>>(new MethodTweener<T>(
            target ? target->instance_id() : 0, std::move(call), std::move(from), std::move(to), duration)));
    }
    // Without a target to check: for callables that hold only what outlives the tween.
    template <typename F, Tweenable T>
    MethodTweener<T>& tween_method(F method, T from, std::type_identity_t<T> to, double duration) {
        return append(std::unique_ptr<MethodTweener<T>>(
            new MethodTweener<T>(0, std::move(method), std::move(from), std::move(to), duration)));
    }

    template <typename Target, typename F>
    CallbackTweener& tween_callback(Target* target, F callback) {
        static_assert(std::derived_from<Target, Object>, "a tween target is an engine::Object");
        return append(std::unique_ptr<CallbackTweener>(new CallbackTweener(
            target ? target->instance_id() : 0, detail::bind_to_target(target, std::move(callback)))));
    }
    template <typename F>
    CallbackTweener& tween_callback(F callback) {
        return append(std::unique_ptr<CallbackTweener>(new CallbackTweener(0, std::move(callback))));
    }

    IntervalTweener& tween_interval(double seconds);

    // In parallel mode every new tweener joins the step of the one before; `parallel()` does that for the next
    // tweener only, `chain()` starts a new step with the next tweener only.
    Tween& set_parallel(bool parallel = true);
    Tween& parallel();
    Tween& chain();
    // How many times the steps run; 0 is endless. An endless tween whose loop takes no time is killed with an error.
    Tween& set_loops(int loops = 0);
    Tween& set_pause_mode(PauseMode mode);

    void pause() { paused_ = true; }
    void play() { paused_ = false; }
    // Ends it without `finished`.
    void kill();
    bool is_running() const { return valid_ && !paused_; }
    // False once finished or killed.
    bool is_valid() const { return valid_; }

    Signal<> finished;

private:
    friend class Node;
    friend class SceneTree;

    using Step = std::vector<std::unique_ptr<Tweener>>;

    explicit Tween(Node* bound);
    void watched_object_destroyed(ObjectId, uint64_t) override { kill(); }
    // Ends it, emitting `finished` first when it ran to its end.
    void end(bool finished_all);
    // Runs it from `tree`'s frame steps; without a tree it is never valid.
    static std::shared_ptr<Tween> make(SceneTree* tree, Node* bound);

    template <typename T>
    T& append(std::unique_ptr<T> tweener) {
        T& added = *tweener;
        append_tweener(std::move(tweener));
        return added;
    }
    void append_tweener(std::unique_ptr<Tweener> tweener);

    // False once it is to be dropped.
    bool step(const SceneTree& tree, double delta);
    bool may_step(const SceneTree& tree) const;
    void begin_step();
    // The time left once the current step has ended, or nothing while it runs.
    std::optional<double> run_step(double delta);

    std::vector<Step> steps_;
    bool parallel_default_ = false;
    bool next_parallel_ = false;
    int loops_ = 1;
    int loops_done_ = 0;
    double loop_time_ = 0.0;
    size_t current_ = 0;
    PauseMode pause_mode_ = PauseMode::Bound;
    bool bound_;
    Weak<Node> bound_node_;
    bool started_ = false;
    bool paused_ = false;
    bool valid_ = true;
    ConnectionId connection_ = 0;  // on the tree's process_frame
};

}  // namespace engine
