#pragma once
// `RunSceneRoot`: the run scene's root, which a scene change may show progressively; it is built once its hero's
// set-up has taken every step.

#include "Scripts/run/node_2d.h"
#include "engine/canvas/node_2d.h"
#include "engine/scene/scene_registry.h"

class RunSceneRoot final : public engine::Node2D, public engine::ProgressiveScene {
public:
    RunSceneRoot() : engine::Node2D("Node2D") {}

    bool is_built() const override {
        for (engine::Node* child : get_children()) {
            if (const auto* hero = dynamic_cast<const HeroNode*>(child); hero && hero->runs_stage_attempt) {
                return hero->set_up_done();
            }
        }
        return true;
    }
};
