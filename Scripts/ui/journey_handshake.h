#pragma once
// What the scene transition service and a journey overlay exchange while the service drives the journey: the
// overlay plays the zone's trip video over the scene swap and acknowledges its intro lines in the save when done.

#include <cstdint>
#include <string>

#include "engine/core/variant.h"
#include "engine/scene/node.h"
#include "engine/scene/signal.h"

class JourneyHandshake : public engine::Node {
public:
    explicit JourneyHandshake(std::string name = "StageTransition") : Node(std::move(name)) {}

    // Service → overlay.
    int64_t chapter = 0;  // run of the stage reached
    int64_t stage = 0;    // area 1..5; selects the zone's video
    engine::Array lines;  // intro lines to acknowledge once done
    // True: the service loads the next scene; the overlay sits above the transition cover, starts at once and waits
    // for loading_complete before it saves.
    bool managed_loading = false;
    std::string destination_name;  // "menu" or "stage", for the playback-error text
    bool loading_complete = false;

    // Overlay → service: the video ended, was skipped, or failed and the player chose to go on.
    bool footage_ended = false;
    // The acknowledgement is committed and the overlay has faded out; it frees itself after.
    engine::Signal<> finished;
};
