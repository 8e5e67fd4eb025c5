#pragma once
// The cards of rewards the run hands out by itself (a run level's item, set equipment saved for the hero), shown one
// at a time without stopping play. Cards never take input, step aside while a stage notice shows and freeze while
// the game is paused.

#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "engine/canvas/canvas_layer.h"
#include "engine/core/variant.h"
#include "engine/render/texture.h"
#include "engine/scene/object.h"

namespace engine {
class Control;
class Tween;
}  // namespace engine

struct LevelRewardCard {
    int64_t level = 0;  // 0: a loot card
    std::string words;
    std::shared_ptr<engine::Texture> icon;
    engine::Color color;
};

class LevelRewardOverlay : public engine::CanvasLayer {
public:
    static constexpr int LAYER = 8;
    static constexpr double FADE_IN = 0.18;
    static constexpr double POP = 0.28;
    static constexpr double HOLD = 1.5;
    static constexpr double FADE_OUT = 0.3;

    LevelRewardOverlay();

    void show_reward(int64_t level, const std::string& words, std::shared_ptr<engine::Texture> icon,
                     engine::Color color);
    void show_loot(const std::string& words, std::shared_ptr<engine::Texture> icon, engine::Color color);
    // The rest of the first "Upgrade: " line; else the second non-empty line; else the words themselves.
    static std::string reward_bonus(std::string_view words);

    bool showing() const { return _showing; }
    size_t queued() const { return _queue.size(); }
    // The texts of the card on screen, top to bottom; empty when none shows.
    std::vector<std::string> card_texts() const;

protected:
    void _process(double delta) override;

private:
    void show_next();
    void build_card(const LevelRewardCard& card);
    void start_motion();

    std::deque<LevelRewardCard> _queue;
    bool _showing = false;
    bool waiting_frame_ = false;
    std::shared_ptr<engine::Tween> _tween;
    engine::Weak<engine::Control> holder_;
    engine::Weak<engine::Control> card_;
};
