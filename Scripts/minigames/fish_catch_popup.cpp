/*
 * Builds the catch card as a full-screen overlay and waits for one of its two buttons. Everything
 * shown is read from caught once, in _ready, so changing the dictionary afterwards does not update
 * the card. The sell path goes through minigame_progress and can fail, in which case the card
 * stays up and can be tried again. Both ways out take the card off the tree first and then emit
 * their signal, so the owner reacts to sold or closed with the card already gone. The opening
 * animation comes last and is skipped for reduced motion.
 */
#include "Scripts/minigames/fish_catch_popup.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "Scripts/pages/reward_celebration.h"
#include "Scripts/pages/reward_icons.h"
#include "Scripts/pages/reward_sparkles.h"
#include "Scripts/progress/equipment_catalog.h"
#include "Scripts/progress/fish_catalog.h"
#include "Scripts/progress/minigame_fishing.h"
#include "Scripts/progress/reward_keys.h"
#include "Scripts/progress/saved_settings.h"
#include "Scripts/ui/menu_page_ui.h"
#include "Scripts/ui/popup_motion.h"
#include "Scripts/ui/ui_theme.h"
#include "engine/core/resource_cache.h"
#include "engine/core/strings.h"
#include "engine/render/texture.h"
#include "engine/scene/tween.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/simple_containers.h"
#include "engine/ui/style_box.h"
#include "engine/ui/texture_rect.h"

namespace {

constexpr engine::Color SHADE{0.0F, 0.0F, 0.0F, 0.78F};
constexpr engine::Color FAILURE_TEXT = engine::Color::from_rgba8(0xff, 0xb6, 0x9e);
constexpr float PICTURE_SIDE = 96.0F;

}  // namespace

FishCatchPopup::FishCatchPopup() : Control(NODE_NAME) { add_to_group("reward_presentations"); }

void FishCatchPopup::_ready() {
    set_theme(menu_page_ui::inventory_theme());
    set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    // The card takes the mouse itself, so clicks beside the panel do not fall through to the
    // screen behind it.
    set_mouse_filter(MouseFilter::Stop);
    auto* shade = add_child<engine::ColorRect>("Shade", SHADE);
    shade->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    auto* centre = add_child<engine::CenterContainer>("Centre");
    centre->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    auto* frame = centre->add_child<engine::PanelContainer>("CatchFrame");
    std::shared_ptr<engine::StyleBoxTexture> style = ui_theme::panel_style({320, 460}, 20.0F);
    style->set_content_margin_all(22.0F);
    frame->add_theme_stylebox_override("panel", style);
    // The width is fixed at 320 at least, while the zero height leaves the panel to grow with its
    // column.
    frame->set_custom_minimum_size({320, 0});
    auto* column = frame->add_child<engine::VBoxContainer>("Column");
    column->add_theme_constant_override("separation", 8);

    const fish_catalog::Fish fish = fish_catalog::by_id(caught.get("id", "").as_string());
    // The tier indexes two tables, so it is clamped before the cast: -1 would otherwise become a
    // huge size_t. Here -1 gives 0 and 7 gives 4, which means both tables need at least five
    // entries.
    const auto tier = static_cast<size_t>(std::clamp<int64_t>(fish.tier, 0, 4));
    const engine::Color colour = equipment_catalog::TIER_COLORS[tier];
    menu_page_ui::text(*column, "Nice catch!", 22, colour);
    menu_page_ui::text(*column, equipment_catalog::TIER_TITLES[tier], 16, colour);
    auto* holder = column->add_child<engine::CenterContainer>("PictureHolder");
    holder->set_custom_minimum_size({PICTURE_SIDE, PICTURE_SIDE});
    holder->set_mouse_filter(MouseFilter::Ignore);
    engine::TextureRect* picture = menu_page_ui::icon(
        *holder, engine::ResourceCache::load<engine::Texture>(fish_catalog::texture_path(fish.id)),
        {PICTURE_SIDE, PICTURE_SIDE});
    picture->set_name("CaughtFish");
    menu_page_ui::text(*column, fish.name, 18, colour);
    menu_page_ui::text(*column, engine::format("%d cm   %.1f kg", static_cast<int>(fish.length), fish.weight), 14);
    menu_page_ui::text(*column, "Sell value", 14);
    engine::Dictionary value;
    // The coins go under the shared reward key so that the common reward grid can draw them; a
    // catch without a coin entry shows 0.
    value.set(std::string(reward_keys::FISH_COINS), caught.get("coins", 0));
    reward_icons::grid(*column, value, 1, true);
    notice_ = menu_page_ui::text(*column, "", 14, FAILURE_TEXT);
    notice_->set_name("CatchNotice");
    notice_->hide();
    // The button callbacks hold a weak handle, so a press that arrives after the card is gone does
    // nothing.
    const engine::Weak<FishCatchPopup> weak = this;
    sell_ = menu_page_ui::inventory_button(*column, "SellFish", "SELL", {0, 48}, [weak] {
        if (FishCatchPopup* popup = weak.get()) popup->sell();
    }, true);
    menu_page_ui::back_button(*column, "KeepCatch", "Back to dock", {0, 44}, [weak] {
        if (FishCatchPopup* popup = weak.get()) popup->back_to_dock();
    });

    reward_celebration::sound(*this);
    frame->add_child<RewardSparkles>();
    popup_motion::enter(*frame, shade);
    const std::optional<saved_settings::Settings> settings = saved_settings::current();
    // Without loaded settings, or with reduced motion, the picture keeps its full size because its
    // scale has not been touched yet. Only the grow animation may stand below this return.
    if (!settings || settings->reduced_motion) return;
    // The pivot is the middle of the picture, (48, 48), so it grows evenly on all sides instead of
    // out of its top left corner. It starts at 0.8, about 77 pixels wide, and ends at 96.
    picture->set_pivot_offset({PICTURE_SIDE / 2.0F, PICTURE_SIDE / 2.0F});
    picture->set_scale({GROW_FROM, GROW_FROM});
    create_tween()
        ->tween_property(picture, &engine::Control::set_scale, &engine::Control::get_scale, engine::Vector2{1, 1},
                         GROW_SECONDS)
        .set_trans(engine::Trans::Cubic)
        .set_ease(engine::Ease::Out);
}

void FishCatchPopup::sell() {
    // The button is off while the sale runs, so a second press cannot start another one. It comes
    // back on only after a failure, since success removes the card.
    sell_->set_disabled(true);
    const minigame_progress::FishSale sale = minigame_progress::sell_fish();
    if (!sale.ok) {
        notice_->set_text(sale.message);
        notice_->show();
        sell_->set_disabled(false);
        return;
    }
    detach_and_free();
    sold.emit();
}

void FishCatchPopup::back_to_dock() {
    detach_and_free();
    closed.emit();
}
