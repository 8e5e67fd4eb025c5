/*
 * Checks tweens by running a SceneTree frame by frame and reading the values they write into small
 * test nodes. The easing curves are first compared with closed formulas; then a table of scenarios
 * builds one tween each on a fresh `Bench`, steps it, and compares both dials after each frame and
 * the number of `finished` signals. Separate tests cover the frame in which a new tween begins,
 * the value types and accessors it accepts, and tweens that cannot run normally. Frame lengths are
 * mostly 0.25 s, so the expected values can be worked out by hand and compared exactly.
 */
#include "engine/scene/tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/scene/scene_tree.h"

namespace engine {
namespace {

// A base class's members tween a derived target.
class Placed : public Node {
public:
    using Node::Node;

    void set_position(Vector2 position) { position_ = position; }
    Vector2 get_position() const { return position_; }

private:
    Vector2 position_;
};

class Dial : public Placed {
public:
    using Placed::Placed;

    void set_value(double value) { value_ = value; }
    double get_value() const { return value_; }
    // Takes and returns a const reference, while the other accessors work by value, so the tweens
    // here must accept both forms of member function.
    void set_tint(const Color& tint) { tint_ = tint; }
    const Color& get_tint() const { return tint_; }

private:
    double value_ = 0.0;
    Color tint_;
};

TEST(TweenCurve, MatchesTheClosedForms) {
    const double c1 = 1.70158;
    const double c3 = c1 + 1.0;
    // At t = 0.5 this is 1 − 2.70158 × 0.125 + 1.70158 × 0.25, about 1.0877.
    const auto back_out = [&](double t) { return 1.0 + c3 * std::pow(t - 1.0, 3) + c1 * std::pow(t - 1.0, 2); };
    const auto sine_in_out = [](double t) { return -(std::cos(PI * t) - 1.0) / 2.0; };
    struct Case {
        Trans trans;
        Ease ease;
        double t;
        double expected;
    };
    // The two inner bounce rows lie on different arcs: 0.2 is below 1 / 2.75 (about 0.364) and
    // uses the plain parabola, giving 0.3025, while 0.5 is on the second arc and gives 0.765625.
    const Case cases[] = {
        {Trans::Linear, Ease::In, 0.0, 0.0},
        {Trans::Linear, Ease::InOut, 0.3, 0.3},
        {Trans::Linear, Ease::Out, 1.0, 1.0},
        {Trans::Sine, Ease::InOut, 0.0, 0.0},
        {Trans::Sine, Ease::InOut, 0.25, sine_in_out(0.25)},
        {Trans::Sine, Ease::InOut, 0.5, 0.5},
        {Trans::Sine, Ease::InOut, 1.0, 1.0},
        {Trans::Back, Ease::Out, 0.0, 0.0},
        {Trans::Back, Ease::Out, 0.5, back_out(0.5)},  // overshoots: about 1.0877
        {Trans::Back, Ease::Out, 1.0, 1.0},
        {Trans::Bounce, Ease::Out, 0.0, 0.0},
        {Trans::Bounce, Ease::Out, 0.5, 7.5625 * std::pow(0.5 - 1.5 / 2.75, 2) + 0.75},
        {Trans::Bounce, Ease::Out, 0.2, 7.5625 * 0.2 * 0.2},
        {Trans::Bounce, Ease::Out, 1.0, 1.0},
        {Trans::Quad, Ease::In, 0.5, 0.25},
        {Trans::Cubic, Ease::Out, 0.5, 1.0 - 0.125},
        {Trans::Quart, Ease::In, 0.5, 0.0625},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "trans " << static_cast<int>(test.trans) << " ease "
                                        << static_cast<int>(test.ease) << " at " << test.t);
        EXPECT_NEAR(ease_curve(test.trans, test.ease, test.t), test.expected, 1e-12);
    }
    // Checks the local formula itself: its value must really pass 1, or the Back row would not
    // show that overshoot is kept.
    EXPECT_GT(back_out(0.5), 1.08);
}

// Two dials in a tree; a case builds its tween, then frames of `delta` run and both values are noted after each.
struct Bench {
    // Must stay the first member: the initializers of `a` and `b` add nodes to it, and members are
    // initialized in order of declaration.
    SceneTree tree;
    Dial* a = tree.get_root()->add_child<Dial>("A");
    Dial* b = tree.get_root()->add_child<Dial>("B");
    // Tells whether `a` still exists, since the raw pointer cannot be tested once a case has freed
    // the node.
    Weak<Dial> weak_a = a;
};

using Values = std::vector<std::pair<double, double>>;

template <typename Target>
PropertyTweener<double>& value_of(Tween& tween, Target* dial, double to, double seconds) {
    // Hands back the tweener so that a case can go on to chain `from`, `as_relative` or
    // `set_delay`.
    return tween.tween_property(dial, &Dial::set_value, &Dial::get_value, to, seconds);
}

TEST(Tween, StepsOverTime) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<Tween>(Bench&)> build;
        double delta;
        // Its length also sets how many frames the case runs, so an extra repeated entry checks
        // that nothing moves after the end.
        Values values;  // a's and b's after each frame; −1 for a freed dial
        int finished;
        // Runs after the frame's values are noted, so what it does shows from the next frame on.
        std::function<void(Bench&, Tween&, int frame)> after_frame = nullptr;
    };
    const Case cases[] = {
        {"sequence",
         [](Bench& s) {
             // The second tweener takes its start when its step begins: from 1 to 3, so halfway it
             // reads 2.
             auto t = s.tree.create_tween();
             value_of(*t, s.a, 1.0, 0.5);
             value_of(*t, s.a, 3.0, 0.5);
             return t;
         },
         0.25, {{0.5, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 0}}, 1},
        {"parallel mode",
         [](Bench& s) {
             // Both start together and the step lasts as long as its longest tweener, so
             // `finished` waits for b's full second.
             auto t = s.tree.create_tween();
             t->set_parallel();
             value_of(*t, s.a, 1.0, 0.5);
             value_of(*t, s.b, 2.0, 1.0);
             return t;
         },
         0.25, {{0.5, 0.5}, {1, 1}, {1, 1.5}, {1, 2}, {1, 2}}, 1},
        {"parallel for one step, then chained",
         [](Bench& s) {
             auto t = s.tree.create_tween();
             value_of(*t, s.a, 1.0, 0.5);
             // Joins only the next tweener to the step before it. b is done after 0.25 s, yet a's
             // return to 0 waits until the shared step ends at 0.5 s.
             t->parallel();
             value_of(*t, s.b, 1.0, 0.25);
             value_of(*t, s.a, 0.0, 0.5);
             return t;
         },
         0.25, {{0.5, 1}, {1, 1}, {0.5, 1}, {0, 1}}, 1},
        {"chain in parallel mode",
         [](Bench& s) {
             auto t = s.tree.create_tween();
             t->set_parallel();
             value_of(*t, s.a, 1.0, 0.5);
             value_of(*t, s.b, 1.0, 0.5);
             // Makes the next tweener open a new step although parallel mode is on, so a turns
             // back only after both have reached 1.
             t->chain();
             value_of(*t, s.a, 0.0, 0.5);
             return t;
         },
         0.25, {{0.5, 0.5}, {1, 1}, {0.5, 1}, {0, 1}}, 1},
        {"two loops",
         [](Bench& s) {
             auto t = s.tree.create_tween();
             t->set_loops(2);
             // The fixed start makes the second pass climb from 0 again, giving 0.5 and 1 twice;
             // `finished` comes once, after the last pass.
             value_of(*t, s.a, 1.0, 0.5).from(0.0);
             return t;
         },
         0.25, {{0.5, 0}, {1, 0}, {0.5, 0}, {1, 0}, {1, 0}}, 1},
        {"endless loops",
         [](Bench& s) {
             auto t = s.tree.create_tween();
             // With no count the loop has no end, so `finished` must stay at 0 however many frames
             // run.
             t->set_loops();
             value_of(*t, s.a, 1.0, 0.5).from(0.0);
             return t;
         },
         0.25, {{0.5, 0}, {1, 0}, {0.5, 0}, {1, 0}, {0.5, 0}}, 0},
        {"interval, then a delayed tweener",
         [](Bench& s) {
             auto t = s.tree.create_tween();
             // The interval uses up frame 1 and the delay frame 2, so a moves in frames 3 and 4
             // only.
             t->tween_interval(0.25);
             value_of(*t, s.a, 1.0, 0.5).set_delay(0.25);
             return t;
         },
         0.25, {{0, 0}, {0, 0}, {0.5, 0}, {1, 0}}, 1},
        {"duration 0 applies at once and the frame goes on",
         [](Bench& s) {
             auto t = s.tree.create_tween();
             // Sets 5 without using any time, so the whole 0.25 s goes to the next tweener:
             // halfway from 5 to 6 is 5.5.
             value_of(*t, s.a, 5.0, 0.0);
             value_of(*t, s.a, 6.0, 0.5);
             return t;
         },
         0.25, {{5.5, 0}, {6, 0}}, 1},
        {"the time left over goes to the next step",
         [](Bench& s) {
             auto t = s.tree.create_tween();
             // a needs 0.375 s of the 0.5 s frame. The 0.125 s left is half of b's 0.25 s, so b
             // reads 0.5 in the same frame.
             value_of(*t, s.a, 1.0, 0.375);
             value_of(*t, s.b, 1.0, 0.25);
             return t;
         },
         0.5, {{1, 0.5}, {1, 1}}, 1},
        {"relative, and from an explicit value",
         [](Bench& s) {
             s.a->set_value(10.0);
             auto t = s.tree.create_tween();
             t->set_parallel();
             // Adds 2 to the value found at the start: 10 goes to 12, passing 11. b ignores its
             // current 0 and goes from 4 to 8, passing 6.
             value_of(*t, s.a, 2.0, 0.5).as_relative();
             value_of(*t, s.b, 8.0, 0.5).from(4.0);
             return t;
         },
         0.25, {{11, 6}, {12, 8}}, 1},
        {"a freed target ends its tweener",
         [](Bench& s) {
             auto t = s.tree.create_tween();
             // Without the freeing this step would last four frames. With its target gone it ends,
             // and b gets the whole of frame 2, reaching 0.5.
             value_of(*t, s.a, 1.0, 1.0);
             value_of(*t, s.b, 1.0, 0.5);
             return t;
         },
         0.25, {{0.25, 0}, {-1, 0.5}, {-1, 1}}, 1,
         [](Bench& s, Tween&, int frame) {
             if (frame == 1) {
                 // `gone` owns the removed node and destroys it at the closing brace, between two
                 // frames.
                 std::unique_ptr<Node> gone = s.tree.get_root()->remove_child(s.a);
             }
         }},
        {"bound to a node that stops processing",
         [](Bench& s) {
             // Made by the node and not by the tree, so the tween follows whether a can process;
             // pausing the tree holds it at 0.5.
             auto t = s.a->create_tween();
             value_of(*t, s.a, 1.0, 0.5);
             return t;
         },
         0.25, {{0.5, 0}, {0.5, 0}, {0.5, 0}}, 0,
         [](Bench& s, Tween&, int frame) {
             if (frame == 1) {
                 s.tree.set_paused(true);
             }
         }},
        {"a bound tween dies with its node",
         [](Bench& s) {
             auto t = s.a->create_tween();
             // Bound to a but moving b, which shows that the bound node, not the target, decides
             // the tween's life. a still exists during frame 2, so b reaches 0.5 and then stops
             // there without a `finished`.
             value_of(*t, s.b, 1.0, 1.0);
             return t;
         },
         0.25, {{0, 0.25}, {-1, 0.5}, {-1, 0.5}}, 0,
         [](Bench& s, Tween&, int frame) {
             if (frame == 1) {
                 s.a->queue_free();  // gone at the end of frame 2
             }
         }},
        {"process mode runs while paused",
         [](Bench& s) {
             s.tree.set_paused(true);
             auto t = s.tree.create_tween();
             // Lets the tween advance although the tree has been paused since before it was made.
             t->set_pause_mode(Tween::PauseMode::Process);
             value_of(*t, s.a, 1.0, 0.5);
             return t;
         },
         0.25, {{0.5, 0}, {1, 0}}, 1},
        {"stop mode stands still while paused",
         [](Bench& s) {
             s.tree.set_paused(true);
             auto t = s.tree.create_tween();
             t->set_pause_mode(Tween::PauseMode::Stop);
             value_of(*t, s.a, 1.0, 0.5);
             return t;
         },
         0.25, {{0, 0}, {0, 0}}, 0},
        {"method and callback",
         [](Bench& s) {
             auto t = s.tree.create_tween();
             Dial* b = s.b;
             // The method tween uses up frames 1 and 2 exactly. No time is left over in frame 2,
             // so the callback runs in frame 3.
             t->tween_method(b, [b](double v) { b->set_value(v); }, 2.0, 4.0, 0.5);
             t->tween_callback(s.a, [a = s.a] { a->set_value(7.0); });
             return t;
         },
         0.25, {{0, 3}, {0, 4}, {7, 4}}, 1},
        {"killed",
         [](Bench& s) {
             // Killing it after frame 1 leaves a where it was, at 0.25, and sends no `finished`.
             auto t = s.tree.create_tween();
             value_of(*t, s.a, 1.0, 1.0);
             return t;
         },
         0.25, {{0.25, 0}, {0.25, 0}}, 0,
         [](Bench&, Tween& t, int) { t.kill(); }},
        {"paused, then played",
         [](Bench& s) {
             // Frame 2 runs while the tween is paused and changes nothing; played again after it,
             // the tween completes the remaining half in frame 3.
             auto t = s.tree.create_tween();
             value_of(*t, s.a, 1.0, 0.5);
             return t;
         },
         0.25, {{0.5, 0}, {0.5, 0}, {1, 0}}, 1,
         [](Bench&, Tween& t, int frame) {
             if (frame == 1) {
                 t.pause();
             } else {
                 t.play();
             }
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Bench bench;
        const std::shared_ptr<Tween> tween = test.build(bench);
        int finished = 0;
        // Connected before the first frame, because some tweens end within one or two frames.
        tween->finished.connect(nullptr, [&finished] { ++finished; });
        Values values;
        for (int frame = 1; frame <= static_cast<int>(test.values.size()); ++frame) {
            bench.tree.iterate(test.delta);
            // Only `a` is guarded by a weak reference; `b` is read directly, so no case may free
            // it.
            values.emplace_back(bench.weak_a ? bench.weak_a->get_value() : -1.0, bench.b->get_value());
            if (test.after_frame) {
                test.after_frame(bench, *tween, frame);
            }
        }
        EXPECT_EQ(values, test.values);
        EXPECT_EQ(finished, test.finished);
        // A tween that has finished by itself must also have become invalid.
        if (finished > 0) {
            EXPECT_FALSE(tween->is_valid());
        }
    }
}

TEST(Tween, StartsAtTheFrameStepAfterTheOneItWasMadeIn) {
    SceneTree tree;
    Dial* dial = tree.get_root()->add_child<Dial>("Dial");
    std::shared_ptr<Tween> tween;
    tree.process_frame.connect(nullptr, [&](double) {
        // The signal comes with each frame, so this guard makes the tween once only, inside the
        // first frame.
        if (!tween) {
            tween = tree.create_tween();
            value_of(*tween, dial, 1.0, 0.5);
        }
    });
    tree.iterate(0.25);
    // The frame that created the tween must not move it; the next one covers 0.25 of 0.5 s and
    // gives 0.5.
    EXPECT_EQ(dial->get_value(), 0.0);
    tree.iterate(0.25);
    EXPECT_EQ(dial->get_value(), 0.5);
}

TEST(Tween, MovesVectorsColoursAndFloatsThroughMembersOrCallables) {
    SceneTree tree;
    Dial* dial = tree.get_root()->add_child<Dial>("Dial");
    float strength = 0.0F;  // a shader parameter, reached through callables
    const auto tween = dial->create_tween();
    tween->set_parallel();
    // The accessors belong to the base class while the target is a `Dial`. Starting at the default
    // position, half the time gives (5, 0).
    tween->tween_property(dial, &Placed::set_position, &Placed::get_position, Vector2(10, 0), 0.5);
    tween->tween_property(dial, &Dial::set_tint, &Dial::get_tint, Color(1, 1, 1, 0), 0.5)
        .from(Color(0, 0, 0, 1))
        .set_trans(Trans::Sine)
        .set_ease(Ease::InOut);
    // The setter and getter do not touch `dial`, which serves only as the target object. At 0.25
    // of 1 s the value is 0.25.
    tween->tween_property(dial, [&strength](float v) { strength = v; }, [&strength] { return strength; }, 1.0F, 1.0);
    tree.iterate(0.25);
    EXPECT_EQ(dial->get_position(), Vector2(5, 0));
    // The tint runs from opaque black to clear white, so its colour channels equal the eased
    // fraction and its alpha is one minus that.
    const auto eased = static_cast<float>(ease_curve(Trans::Sine, Ease::InOut, 0.5));
    EXPECT_EQ(dial->get_tint(), Color(eased, eased, eased, 1.0F - eased));
    EXPECT_EQ(strength, 0.25F);
}

TEST(Tween, EdgeCasesEndCleanly) {
    LogCapture log;
    SceneTree tree;
    Dial dial_outside("Outside");
    // Outside a tree the node still returns a tween object, but an invalid one, and logs an error.
    const auto inert = dial_outside.create_tween();
    EXPECT_FALSE(inert->is_valid());
    EXPECT_TRUE(log.contains(LogLevel::Error, "create_tween outside the tree"));

    int finished = 0;
    // With no steps at all, it finishes in the first frame it is run.
    const auto empty = tree.create_tween();
    empty->finished.connect(nullptr, [&finished] { ++finished; });
    const auto spinning = tree.create_tween();
    // An endless loop of a callback that takes no time would never use up the frame. The tween has
    // to notice this, log an error and become invalid so that `iterate` can return.
    spinning->set_loops();
    spinning->tween_callback([] {});
    tree.iterate(0.25);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(spinning->is_valid());
    EXPECT_TRUE(log.contains(LogLevel::Error, "endless loop that takes no time"));
}

}  // namespace
}  // namespace engine
