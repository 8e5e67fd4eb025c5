#pragma once
// The smithy over the hub: three identical copies of a set item (same item, same tier) are forged into one of the
// next tier. Forge starts the goblin's strike; the merge is committed at the impact, sparks fly, and at the end of
// the strike the smithy opens its own treasure reveal. Back (and the cancel key) work only while nothing is being
// forged; the screen then emits `closed` and frees itself. Main thread only.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/render/texture.h"
#include "engine/scene/signal.h"
#include "engine/ui/control.h"

namespace engine {
class Button;
class GridContainer;
class Label;
class TextureRect;
}  // namespace engine

// The forge's smoke and the spark burst of a strike, drawn over the painting.
class SmithingAmbience final : public engine::Control {
public:
    static constexpr double SMOKE_CYCLE = 7.0;
    static constexpr double PUFF_LIFE = 2.8;
    static constexpr double SPARK_LIFE = 0.45;

    SmithingAmbience();

    double elapsed = 0.0;
    // Seconds since the last strike; far past a spark's life until the first one.
    double impact_age = 10.0;
    void burst() { impact_age = 0.0; }

protected:
    void _process(double delta) override;
    void _draw() override;
};

class SmithingScreen final : public engine::Control {
public:
    static constexpr const char* NODE_NAME = "SmithingScreen";
    static constexpr double IMPACT_TIME = 0.5;
    static constexpr double STRIKE_DURATION = 1.0;
    // The painting's own frame, which every position of the forge is given in.
    static constexpr engine::Vector2 PAINTING{941, 1672};
    static constexpr int IDLE_FRAMES = 8;
    static constexpr int STRIKE_FRAMES = 12;
    static constexpr int FIRE_FRAMES = 5;

    SmithingScreen();

    // Set before the screen enters the tree: preselected when it can be merged.
    std::string initial_key;

    const std::string& selected_key() const { return selected_key_; }
    bool busy() const { return busy_; }

    // "3 %s %s\nForge 1 %s" for a key, with the line about the equipped copy when it is the one worn.
    static std::string selection_text(std::string_view key, bool worn);

    engine::Signal<> closed;

protected:
    void _enter_tree() override;
    void _process(double delta) override;

private:
    void build();
    bool load_frames();
    void build_back();
    void layout();
    void refresh_list();
    void select(const std::string& key);
    void update_selection();
    void forge();
    void commit();
    void open_reveal();
    void finish();
    void close();
    void show_notice(const std::string& text, bool failed);

    bool built_ = false;
    std::string selected_key_;
    std::vector<std::string> mergeable_;
    bool busy_ = false;
    bool merged_ = false;
    bool revealing_ = false;
    double clock_ = 0.0;
    double elapsed_ = 0.0;

    std::vector<std::shared_ptr<engine::Texture>> idle_;
    std::vector<std::shared_ptr<engine::Texture>> strike_;
    std::vector<std::shared_ptr<engine::Texture>> fire_;
    engine::TextureRect* fire_rect_ = nullptr;
    engine::TextureRect* goblin_ = nullptr;
    SmithingAmbience* ambience_ = nullptr;
    engine::Button* back_ = nullptr;
    engine::Control* ingredients_ = nullptr;
    std::array<engine::TextureRect*, 3> ingredient_icons_{};
    engine::Control* body_ = nullptr;
    engine::Label* selection_ = nullptr;
    engine::Button* forge_ = nullptr;
    engine::Label* notice_ = nullptr;
    engine::GridContainer* grid_ = nullptr;
};
