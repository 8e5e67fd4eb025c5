#pragma once
// The rankings overlay over the hub: it uploads the save (with its ranking snapshot), then shows the player's own
// entry, the top of the chosen board (Normal or Hard) with a podium of the first three, the username change and
// any player's details with the hero drawn in that player's gear. Everything comes from the cloud service; the
// overlay keeps nothing, and what other players typed is shown as plain text. One load or rename runs at a time;
// a call that ends after the overlay closed changes nothing. Main thread only.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Scripts/menu/hub_page.h"
#include "engine/core/variant.h"
#include "engine/render/texture.h"
#include "engine/scene/task.h"

class Cloud;
class EquipmentHeroIcon;

namespace engine {
class Button;
class Control;
class Label;
class LineEdit;
class ScrollContainer;
class VBoxContainer;
}  // namespace engine

class LeaderboardPage final : public HubPage {
public:
    static constexpr const char* NODE_NAME = "Rankings";
    static constexpr size_t TOP_PLAYER_COUNT = 20;
    static constexpr double PREVIEW_FPS = 5.0;

    LeaderboardPage();

    // "Rank %d" or "Not ranked", with " / You" on the own card and " / Podium" on another card ranked 1 to 3.
    static std::string card_title(const engine::Variant& rank, bool own);

    bool busy() const { return busy_; }
    const std::string& mode() const { return mode_; }

    void load();
    void select_mode(std::string_view mode);
    void save_username();
    void edit_username();
    void show_player(const engine::Dictionary& profile);

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    struct Preview {
        engine::Weak<EquipmentHeroIcon> icon;
        std::vector<std::shared_ptr<engine::Texture>> frames;
    };

    Cloud* cloud() const;
    void set_busy(bool busy);
    void set_status(std::string_view text);
    void clear_lists();
    engine::Task<> load_first();
    engine::Task<> fetch_page();
    engine::Task<> rename(std::string name);
    void add_player(engine::Control& parent, const engine::Dictionary& profile, bool own);
    void build_podium(const engine::Array& entries, size_t shown);
    void add_podium(engine::Control& canvas, engine::Control& captions, int place, const engine::Dictionary* profile);
    void equipped_hero(engine::Control& parent, const engine::Dictionary& profile, float height);

    std::string mode_ = "normal";
    bool busy_ = false;
    engine::Variant profile_;
    std::vector<Preview> previews_;
    double elapsed_ = 0.0;
    bool reduced_motion_ = false;
    engine::Weak<engine::Control> detail_;

    engine::Label* status_ = nullptr;
    engine::VBoxContainer* entries_ = nullptr;
    engine::VBoxContainer* personal_ = nullptr;
    engine::VBoxContainer* podium_ = nullptr;
    engine::Button* normal_button_ = nullptr;
    engine::Button* hard_button_ = nullptr;
    engine::Button* edit_button_ = nullptr;
    engine::Button* save_button_ = nullptr;
    engine::Button* refresh_button_ = nullptr;
    engine::Control* username_card_ = nullptr;
    engine::LineEdit* name_field_ = nullptr;
    engine::ScrollContainer* scroll_ = nullptr;
};
