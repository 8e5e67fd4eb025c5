/*
 * Exercises connecting, emitting and disconnecting on signals, mostly by having handlers append
 * text to a list that is then compared whole, so order and repeats both count. The table-driven
 * tests build a fresh signal for each case and drop or add connections in the middle of an
 * emission, by disconnecting, freeing owners, emitting again or destroying the signal. Later tests
 * cover deferred handlers, whose calls wait in a queue until a SceneTree iterates, and refused
 * connections, which return id 0.
 */
#include "engine/scene/signal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"

namespace engine {
namespace {

using Calls = std::vector<std::string>;

TEST(Signal, HandlersRunInConnectionOrderWithBoundArgumentsAfterEmittedOnes) {
    Signal<int, int, int, int> picked;
    Calls calls;
    picked.connect(nullptr, [&](int a, int b, int c, int d) {
        calls.push_back("plain " + std::to_string(a + b + c + d));
    });
    // Takes the four emitted values first and the bound one last, since bind_extra appends its
    // argument after the emitted ones; 1, 2, 3, 4 with "slot3" gives "slot3 1234".
    const auto on_pick = [&](int a, int b, int c, int d, const std::string& slot) {
        calls.push_back(slot + " " + std::to_string(a) + std::to_string(b) + std::to_string(c) + std::to_string(d));
    };
    picked.connect(nullptr, bind_extra(on_pick, std::string("slot3")));
    picked.connect(nullptr, [&](int, int, int, int) { calls.push_back("last"); });

    picked.emit(1, 2, 3, 4);
    EXPECT_EQ(calls, (Calls{"plain 10", "slot3 1234", "last"}));
}

// Handlers A, B, C (owned by a, b, c) are connected in that order; A acts during the first emission only.
struct EmissionFixture {
    // The signal and the owners are held by pointer so that an action can destroy one of them
    // while the emission is still running.
    std::unique_ptr<Signal<>> signal = std::make_unique<Signal<>>();
    std::unique_ptr<Object> a = std::make_unique<Object>();
    std::unique_ptr<Object> b = std::make_unique<Object>();
    std::unique_ptr<Object> c = std::make_unique<Object>();
    ConnectionId id_a = 0, id_b = 0, id_c = 0;
    Calls calls;
};

struct EmissionCase {
    const char* name;
    std::function<void(EmissionFixture&)> action;
    Calls first;
    Calls second;  // empty when the signal is gone
};

TEST(Signal, SurvivesChangesDuringEmission) {
    // A dropped handler that has not run yet is skipped, so disconnecting C gives A, B at once. A
    // handler connected meanwhile waits for the next emission, so D shows up in the second list
    // but not in the first. Emitting inside A runs A, B, C to the end before the outer emission
    // goes on with B, C, which gives A, A, B, C, B, C.
    const EmissionCase cases[] = {
        {"disconnect a later one", [](EmissionFixture& f) { f.signal->disconnect(f.id_c); }, {"A", "B"}, {"A", "B"}},
        {"disconnect itself", [](EmissionFixture& f) { f.signal->disconnect(f.id_a); }, {"A", "B", "C"}, {"B", "C"}},
        {"connect another",
         [](EmissionFixture& f) { f.signal->connect(nullptr, [&f] { f.calls.push_back("D"); }); },
         {"A", "B", "C"},
         {"A", "B", "C", "D"}},
        {"free the owner of a later one", [](EmissionFixture& f) { f.c.reset(); }, {"A", "B"}, {"A", "B"}},
        {"free its own owner", [](EmissionFixture& f) { f.a.reset(); }, {"A", "B", "C"}, {"B", "C"}},
        {"destroy the signal", [](EmissionFixture& f) { f.signal.reset(); }, {"A"}, {}},
        {"emit again inside", [](EmissionFixture& f) { f.signal->emit(); }, {"A", "A", "B", "C", "B", "C"},
         {"A", "B", "C"}},
    };
    for (const EmissionCase& test : cases) {
        SCOPED_TRACE(test.name);
        EmissionFixture f;
        bool acted = false;
        f.id_a = f.signal->connect(f.a.get(), [&] {
            f.calls.push_back("A");
            if (!acted) {
                // Set before the action runs, because the nested emission calls this handler again
                // from inside the action and would otherwise recurse without end.
                acted = true;
                // Kept as the handler's last statement: the action may destroy the handler's owner
                // or the signal itself, so nothing captured is read afterwards.
                test.action(f);
            }
        });
        f.id_b = f.signal->connect(f.b.get(), [&] { f.calls.push_back("B"); });
        f.id_c = f.signal->connect(f.c.get(), [&] { f.calls.push_back("C"); });

        f.signal->emit();
        EXPECT_EQ(f.calls, test.first);
        f.calls.clear();
        // In the case that destroys the signal there is nothing to emit; calls was just cleared
        // and so equals the empty second list.
        if (f.signal) {
            f.signal->emit();
        }
        EXPECT_EQ(f.calls, test.second);
    }
}

// Five handlers 0..4, owned by objects 0..4, with one-shots at 1 and 3; each case drops some of them, in or out of
// an emission. What stays must keep its order, its ids and its count, emission after emission.
TEST(Signal, WhatStaysAfterDropsKeepsItsOrderIdsAndCount) {
    struct Fixture {
        Signal<> signal;
        std::vector<std::unique_ptr<Object>> owners;
        std::vector<ConnectionId> ids;
        Calls calls;
    };
    struct Case {
        const char* name;
        std::function<void(Fixture&)> during_first;  // run by handler 0 in the first emission
        std::function<void(Fixture&)> after_first;
        Calls second;
        Calls third;
    };
    const auto disconnect = [](std::vector<size_t> which) {
        // The index list is captured by copy, because the returned action outlives the call that
        // builds it.
        return [which](Fixture& f) {
            for (const size_t i : which) f.signal.disconnect(f.ids[i]);
        };
    };
    const auto free_owners = [](std::vector<size_t> which) {
        return [which](Fixture& f) {
            for (const size_t i : which) f.owners[i].reset();
        };
    };
    const std::function<void(Fixture&)> nothing = [](Fixture&) {};
    // Handlers 1 and 3 are one-shots and are spent in the first emission, so at most 0, 2 and 4
    // remain of the original five. The second and third lists are equal in each case: once the
    // first emission and after_first are through, nothing more may drop out or come back. With 2
    // disconnected outside, for example, both later emissions give 0, 4.
    const Case cases[] = {
        {"one-shots only", nothing, nothing, {"0", "2", "4"}, {"0", "2", "4"}},
        {"every other, inside", disconnect({0, 2, 4}), nothing, {}, {}},
        {"middle, outside", nothing, disconnect({2}), {"0", "4"}, {"0", "4"}},
        {"owners, inside", free_owners({2, 4}), nothing, {"0"}, {"0"}},
        {"owners, outside", nothing, free_owners({0}), {"2", "4"}, {"2", "4"}},
        {"a nested emission drops a later one",
         [](Fixture& f) {
             f.signal.disconnect(f.ids[4]);
             // The inner emission spends the one-shots while the outer one still stands at handler
             // 0, so connections drop with two emissions in progress.
             f.signal.emit();
         },
         nothing, {"0", "2"}, {"0", "2"}},
        {"connect while dropped ones wait",
         [](Fixture& f) {
             f.signal.disconnect(f.ids[2]);
             // The new id lands at index 5, matching the text "5", so the is_connected check
             // further down covers this connection too.
             f.ids.push_back(f.signal.connect(nullptr, [&f] { f.calls.push_back("5"); }));
         },
         nothing, {"0", "4", "5"}, {"0", "4", "5"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Fixture f;
        bool acted = false;
        for (size_t i = 0; i < 5; ++i) {
            f.owners.push_back(std::make_unique<Object>());
            const ConnectFlags flags = i % 2 == 1 ? ConnectFlags::OneShot : ConnectFlags::None;
            f.ids.push_back(f.signal.connect(
                f.owners.back().get(),
                [&f, &acted, &test, i] {
                    f.calls.push_back(std::to_string(i));
                    if (i == 0 && !acted) {
                        acted = true;
                        test.during_first(f);
                    }
                },
                flags));
        }
        f.signal.emit();
        test.after_first(f);
        for (const Calls* expected : {&test.second, &test.third}) {
            f.calls.clear();
            f.signal.emit();
            EXPECT_EQ(f.calls, *expected);
            EXPECT_EQ(f.signal.connection_count(), expected->size());
            for (size_t i = 0; i < f.ids.size(); ++i) {
                // An id should be live exactly when its index appears as text among the expected
                // calls: for {"0", "4"}, ids 0 and 4 are connected while 1, 2 and 3 are not.
                const bool expected_connected =
                    std::find(expected->begin(), expected->end(), std::to_string(i)) != expected->end();
                EXPECT_EQ(f.signal.is_connected(f.ids[i]), expected_connected) << "handler " << i;
            }
        }
    }
}

// Whether a few or most connections drop in an emission, their handlers (and what they hold) are gone when it
// ends, and the rest keep running in connection order.
TEST(Signal, DroppedHandlersGoWhenTheEmissionEnds) {
    struct Case {
        const char* name;
        int connections;
        int one_shot_every;  // every how-many-th connection is a one-shot
    };
    // Of 40 connections, every 10th makes 4 one-shots (0, 10, 20, 30), every 2nd makes 20, and
    // every 1st makes all 40.
    const Case cases[] = {{"a few of many", 40, 10}, {"half", 40, 2}, {"all", 40, 1}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Signal<int> frame;
        std::vector<int> ran;
        std::vector<std::weak_ptr<int>> held;
        Calls expected_later;
        for (int i = 0; i < test.connections; ++i) {
            // The local pointer goes at the end of each pass, leaving the handler's capture to
            // keep the value alive. An expired entry in held therefore shows that the handler
            // itself was destroyed, not merely skipped.
            const auto token = std::make_shared<int>(i);
            held.push_back(token);
            const bool one_shot = i % test.one_shot_every == 0;
            frame.connect(nullptr, [token, &ran](int) { ran.push_back(*token); },
                          one_shot ? ConnectFlags::OneShot : ConnectFlags::None);
            if (!one_shot) expected_later.push_back(std::to_string(i));
        }
        frame.emit(1);
        // One-shots still run in the emission that drops them, so all 40 values are expected here.
        EXPECT_EQ(ran.size(), static_cast<size_t>(test.connections));
        for (int i = 0; i < test.connections; ++i) {
            EXPECT_EQ(held[static_cast<size_t>(i)].expired(), i % test.one_shot_every == 0) << "connection " << i;
        }
        for (int emission = 0; emission < 3; ++emission) {
            // A one-shot added each emission, like a task waiting for the next frame.
            auto waiter = std::make_shared<int>(-1);
            // Taken before waiter is moved into the handler; after the move no local strong
            // reference is left to hide a handler that lingers.
            const std::weak_ptr<int> waiting = waiter;
            frame.connect(
                nullptr, [waiter = std::move(waiter), &ran](int) { ran.push_back(*waiter); }, ConnectFlags::OneShot);
            ran.clear();
            frame.emit(2);
            Calls names;
            for (const int value : ran) names.push_back(std::to_string(value));
            Calls expected = expected_later;
            // The waiter was connected last, so its -1 comes after the lasting handlers.
            expected.push_back("-1");
            EXPECT_EQ(names, expected);
            EXPECT_TRUE(waiting.expired());
            // The spent waiter is no longer counted, so the count stays level over the three
            // rounds.
            EXPECT_EQ(frame.connection_count(), expected_later.size());
        }
    }
}

TEST(Signal, ConnectionsGoWithEitherSide) {
    Signal<int> changed;
    auto owner = std::make_unique<Object>();
    const ConnectionId id = changed.connect(owner.get(), [](int) {});
    changed.connect(nullptr, [](int) {});
    EXPECT_TRUE(changed.is_connected(id));
    EXPECT_EQ(changed.connection_count(), 2u);

    owner.reset();
    EXPECT_FALSE(changed.is_connected(id));
    EXPECT_EQ(changed.connection_count(), 1u);
    // The connection went with its owner, so there is nothing left to drop and disconnect reports
    // false.
    EXPECT_FALSE(changed.disconnect(id));

    // The signal going first leaves its owners nothing to drop.
    auto emitter = std::make_unique<Signal<>>();
    auto late_owner = std::make_unique<Object>();
    emitter->connect(late_owner.get(), [] {});
    emitter.reset();
    late_owner.reset();
}

TEST(Signal, OneShotIsDisconnectedBeforeItsCall) {
    Signal<int> hit;
    Calls calls;
    // Declared ahead of connect so that the handler can capture it by reference and read the id
    // that is assigned once connect returns.
    ConnectionId once = 0;
    once = hit.connect(
        nullptr,
        [&](int damage) {
            calls.push_back("once " + std::to_string(damage) + (hit.is_connected(once) ? " connected" : ""));
            hit.emit(damage + 1);  // not called again from inside
        },
        ConnectFlags::OneShot);
    hit.connect(nullptr, [&](int damage) { calls.push_back("always " + std::to_string(damage)); });

    // The one-shot hears 1 and emits 2 from inside. That inner emission reaches just the second
    // handler ("always 2"), and then the outer one goes on to it ("always 1").
    hit.emit(1);
    hit.emit(5);
    EXPECT_EQ(calls, (Calls{"once 1", "always 2", "always 1", "always 5"}));
    EXPECT_FALSE(hit.is_connected(once));
}

TEST(Signal, EmptyHandlerIsRefused) {
    LogCapture log;
    Signal<> signal;
    EXPECT_EQ(signal.connect(nullptr, nullptr), 0u);
    EXPECT_TRUE(log.contains(LogLevel::Error, "empty handler"));
    EXPECT_EQ(signal.connection_count(), 0u);
}

TEST(Signal, DeferredCallsRunAtTheEndOfTheFrameInOrder) {
    SceneTree tree;
    Signal<std::string> said;
    Calls calls;
    auto listener = std::make_unique<Object>();
    auto gone = std::make_unique<Object>();
    said.connect(listener.get(), [&](const std::string& word) { calls.push_back("deferred " + word); },
                 ConnectFlags::Deferred);
    said.connect(gone.get(), [&](const std::string& word) { calls.push_back("gone " + word); },
                 ConnectFlags::Deferred);
    said.connect(nullptr, [&](const std::string& word) { calls.push_back("now " + word); });
    said.connect(
        nullptr, [&](const std::string& word) { calls.push_back("once " + word); },
        ConnectFlags::Deferred | ConnectFlags::OneShot);

    // Runs the plain handler at once and queues a call for each of the three deferred ones. The
    // one-shot is spent by this emission, so emitting "b" queues no second call for it.
    said.emit("a");
    // Joins the same queue, so it runs after the calls queued for "a" and before those for "b".
    call_deferred(nullptr, [&] { calls.push_back("call"); });
    std::string word = "b";
    said.emit(word);
    word = "changed";  // the deferred call holds its own copy
    // Freed while its two calls are still queued, which withdraws both: no "gone" entry appears
    // before or after the flush.
    gone.reset();
    EXPECT_EQ(calls, (Calls{"now a", "now b"}));

    calls.clear();
    // A step of zero seconds is enough to run the queue.
    tree.iterate(0.0);
    EXPECT_EQ(calls, (Calls{"deferred a", "once a", "call", "deferred b"}));
}

TEST(Signal, DisconnectingWithdrawsTheCallsItQueued) {
    SceneTree tree;
    Signal<> ping;
    Calls calls;
    const ConnectionId later = ping.connect(nullptr, [&] { calls.push_back("deferred"); }, ConnectFlags::Deferred);
    const ConnectionId once = ping.connect(
        nullptr, [&] { calls.push_back("deferred once"); }, ConnectFlags::Deferred | ConnectFlags::OneShot);
    ping.emit();
    // Still connected, so this succeeds, and it also takes back the call already waiting in the
    // queue.
    EXPECT_TRUE(ping.disconnect(later));
    EXPECT_FALSE(ping.disconnect(once));  // its emission took it already; its call still runs
    tree.iterate(0.0);
    EXPECT_EQ(calls, (Calls{"deferred once"}));
}

TEST(Signal, AClosedSignalDropsItsConnectionsAndRefusesNewOnes) {
    Signal<> ping;
    int calls = 0;
    ping.connect(nullptr, [&] { ++calls; });
    // A closed signal can still be called: connect returns 0 and emit runs nothing.
    ping.close();
    EXPECT_EQ(ping.connection_count(), 0u);
    EXPECT_EQ(ping.connect(nullptr, [&] { ++calls; }), 0u);
    ping.emit();
    EXPECT_EQ(calls, 0);
}

TEST(Signal, DeferredNeedsCopyableArguments) {
    LogCapture log;
    // A deferred call keeps copies of its arguments until the queue runs, which does not work for
    // a Node&. The refusal comes when connecting, before anything is emitted.
    Signal<Node&> added;
    EXPECT_EQ(added.connect(nullptr, [](Node&) {}, ConnectFlags::Deferred), 0u);
    EXPECT_TRUE(log.contains(LogLevel::Error, "copyable"));
}

}  // namespace
}  // namespace engine
