#pragma once
// The border selector: the full-screen chooser of the interface border, one card per tier with a preview of its
// frame. Equipping another tier plays the border change presentation and closes the selector at its peak, so the
// opener rebuilds in the new tier. Main thread only.

#include <functional>

#include "engine/scene/signal.h"
#include "engine/scene/task.h"
#include "engine/ui/control.h"

namespace engine {
class Label;
class ScrollContainer;
}  // namespace engine

class BorderSelector final : public engine::Control {
public:
    BorderSelector();

    // Adds one covering `parent` unless it already has one; `on_close` runs when it closes.
    static void open(engine::Control& parent, std::function<void()> on_close);

    engine::Signal<> closed;

protected:
    void _enter_tree() override;

private:
    void build();
    engine::Task<> equip(int64_t tier);
    void close();

    bool built_ = false;
    engine::Label* notice_ = nullptr;
    engine::ScrollContainer* scroll_ = nullptr;
};
