#pragma once
// A node for scene tests that writes each callback it gets into a shared journal as "Name:event", and can run a
// test's action from any callback.

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/input_event.h"
#include "engine/scene/node.h"

namespace engine::testing {

using Journal = std::vector<std::string>;

// The entries of `journal` whose event is `event`, as "Name".
inline std::vector<std::string> names_with(const Journal& journal, const std::string& event) {
    std::vector<std::string> names;
    for (const std::string& entry : journal) {
        const size_t colon = entry.rfind(':');
        if (entry.compare(colon + 1, std::string::npos, event) == 0) {
            names.push_back(entry.substr(0, colon));
        }
    }
    return names;
}

class Probe : public Node {
public:
    Probe(std::string name, Journal& journal) : Node(std::move(name)), journal_(journal) {}

    // Runs after the callback of that name is journalled.
    std::function<void(Probe&)> on_enter, on_ready, on_exit, on_process, on_physics;
    // Return true to mark the event handled.
    std::function<bool(Probe&)> on_input, on_unhandled_input;

protected:
    void _enter_tree() override { note("enter", on_enter); }
    void _ready() override { note("ready", on_ready); }
    void _exit_tree() override { note("exit", on_exit); }
    void _process(double) override { note("process", on_process); }
    void _physics_process(double) override { note("physics", on_physics); }
    void _input(InputEvent& event) override { route("input", on_input, event); }
    void _unhandled_input(InputEvent& event) override { route("unhandled", on_unhandled_input, event); }
    void _notification(int what) override {
        if (what == NotificationPaused) {
            journal_.push_back(get_name() + ":paused");
        } else if (what == NotificationUnpaused) {
            journal_.push_back(get_name() + ":unpaused");
        } else if (what >= NotificationFocusIn) {
            journal_.push_back(get_name() + ":n" + std::to_string(what));
        }
    }

private:
    void note(const char* event, const std::function<void(Probe&)>& action) {
        journal_.push_back(get_name() + ":" + event);
        if (action) {
            action(*this);
        }
    }
    void route(const char* stage, const std::function<bool(Probe&)>& handles, InputEvent& event) {
        journal_.push_back(get_name() + ":" + stage);
        if (handles && handles(*this)) {
            event.set_handled();
        }
    }

    Journal& journal_;
};

}  // namespace engine::testing
