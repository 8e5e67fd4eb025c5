#pragma once
// The run's one announcement banner. Posts wait in a queue ordered by a priority read from the text itself:
// failures first, then the countdown, then exit messages, then the rest. Failures stay above every popup and keep
// counting while the game is paused; everything else stands still then.

#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "engine/canvas/canvas_layer.h"
#include "engine/core/geometry.h"
#include "engine/scene/object.h"

namespace engine {
class PanelContainer;
}

struct AnnouncementEntry {
    std::string words;
    int size = 18;
    engine::Color color;
    double hold = 0.65;
    int priority = 1;
};

class StageNoticeOverlay : public engine::CanvasLayer {
public:
    static constexpr int LAYER = 9;
    static constexpr int FAILURE_LAYER = 60;
    static constexpr double MIN_HOLD = 0.65;
    static constexpr size_t MAX_WAITING = 16;

    StageNoticeOverlay();

    // 4 failure, 3 countdown, 2 exit, 1 anything else.
    static int priority_of(std::string_view words);
    static bool is_whole_number(std::string_view words);

    void post(const std::string& words, int font_size, engine::Color color, double hold);
    bool has_notice() const;
    void clear_notices();

    const std::optional<AnnouncementEntry>& current() const { return current_; }
    const std::deque<AnnouncementEntry>& queue() const { return queue_; }
    double remaining() const { return remaining_; }

protected:
    void _enter_tree() override;
    void _process(double delta) override;

private:
    void present(AnnouncementEntry entry);
    void drop_banner();

    std::optional<AnnouncementEntry> current_;
    std::deque<AnnouncementEntry> queue_;
    double remaining_ = 0.0;
    engine::Weak<engine::PanelContainer> panel_;
};
