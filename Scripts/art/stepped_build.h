#pragma once
// Runs a build made of frame-sized steps either at once or one step per drawn frame, so that a page that asks for
// hero art keeps drawing while it is made. A build offers `done()` (settling what needs no step of its own first),
// `build_next()` and `result()`.

#include <utility>

#include "engine/scene/scene_tree.h"
#include "engine/scene/task.h"

namespace stepped_build {

template <typename Build>
auto run_now(Build& build) {
    while (!build.done()) build.build_next();
    return build.result();
}

// Waits for the next drawn frame before each step.
template <typename Build>
auto run_progressively(engine::SceneTree& tree, Build build) -> engine::Task<decltype(build.result())> {
    while (!build.done()) {
        co_await engine::frame_drawn(tree);
        build.build_next();
    }
    co_return build.result();
}

}  // namespace stepped_build
