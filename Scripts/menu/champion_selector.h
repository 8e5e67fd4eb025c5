#pragma once
// The "Choose champion" modal over the hub: one card per champion, choosing an owned one for the next runs; in test
// mode (development builds) any champion is tried without owning it. It emits `closed` and frees itself after a
// choice, after "Back to menu" and after the border selector opened from it closes; the hub then rebuilds, so every
// page shows the new champion. Main thread only.

#include <string>
#include <string_view>

#include "Scripts/progress/champion_progress.h"
#include "engine/scene/signal.h"
#include "engine/ui/control.h"

namespace engine {
class Label;
class ScrollContainer;
}  // namespace engine

class ChampionSelector final : public engine::Control {
public:
    static constexpr const char* NODE_NAME = "ChampionSelector";

    ChampionSelector();

    // Set before the selector enters the tree.
    bool testing = false;

    // The choose button's caption for a champion of that state.
    static std::string_view caption(std::string_view id, const champion_progress::ChampionState& state, bool testing);

    engine::Signal<> closed;

protected:
    void _enter_tree() override;

private:
    void build();
    void build_card(engine::Control& column, std::string_view id, const champion_progress::ChampionState& state);
    void choose(std::string_view id);
    void close();

    bool built_ = false;
    bool closing_ = false;
    engine::Label* notice_ = nullptr;
    engine::ScrollContainer* scroll_ = nullptr;
};
