/*
 * Turns the passing stream of input events into a list that a test can read after the frame has
 * run.
 */
#pragma once
// A node that keeps a copy of every pointer, key, gesture and text event of the `_input` pass, for tests to inspect.

#include <memory>
#include <vector>

#include "engine/input/input_events.h"
#include "engine/scene/node.h"

namespace engine::testing {

class EventRecorder : public Node {
public:
    // In order of arrival. Readers use dynamic_cast to get back the concrete type of an entry.
    std::vector<std::unique_ptr<InputEvent>> events;

protected:
    // The event comes in as a base reference, so each branch copies through the concrete type;
    // copying the base would lose the derived fields. The copies belong to the recorder and do not
    // depend on the original's lifetime. A type with no branch here is dropped without notice, and
    // the event is not marked handled, so recording does not consume it.
    void _input(InputEvent& event) override {
        if (auto* touch = dynamic_cast<InputEventScreenTouch*>(&event)) {
            events.push_back(std::make_unique<InputEventScreenTouch>(*touch));
        } else if (auto* drag = dynamic_cast<InputEventScreenDrag*>(&event)) {
            events.push_back(std::make_unique<InputEventScreenDrag>(*drag));
        } else if (auto* button = dynamic_cast<InputEventMouseButton*>(&event)) {
            events.push_back(std::make_unique<InputEventMouseButton>(*button));
        } else if (auto* motion = dynamic_cast<InputEventMouseMotion*>(&event)) {
            events.push_back(std::make_unique<InputEventMouseMotion>(*motion));
        } else if (auto* key = dynamic_cast<InputEventKey*>(&event)) {
            events.push_back(std::make_unique<InputEventKey>(*key));
        } else if (auto* magnify = dynamic_cast<InputEventMagnifyGesture*>(&event)) {
            events.push_back(std::make_unique<InputEventMagnifyGesture>(*magnify));
        } else if (auto* pan = dynamic_cast<InputEventPanGesture*>(&event)) {
            events.push_back(std::make_unique<InputEventPanGesture>(*pan));
        } else if (auto* text = dynamic_cast<InputEventText*>(&event)) {
            events.push_back(std::make_unique<InputEventText>(*text));
        }
    }
};

}  // namespace engine::testing
