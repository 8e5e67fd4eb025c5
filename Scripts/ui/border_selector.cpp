/*
 * Builds one card per border tier from the daily shop state and lets the player equip a tier they
 * own. `open` adds the selector to its parent, and entering the tree builds the contents once. A
 * card's button starts `equip` as a task, which passes the choice to `commerce_progress` and then
 * closes the selector, either directly or through the theme's border presentation. A refused
 * choice leaves it open with the reason in the notice.
 */
#include "Scripts/ui/border_selector.h"

#include <string>

#include "Scripts/progress/commerce_progress.h"
#include "Scripts/ui/menu_page_ui.h"
#include "Scripts/ui/ui_theme.h"
#include "engine/core/resource_cache.h"
#include "engine/core/strings.h"
#include "engine/render/texture.h"
#include "engine/scene/services.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/scroll_container.h"

namespace {

constexpr const char* NAME = "BorderSelector";
const engine::Color SHADE{0.03F, 0.02F, 0.04F, 0.96F};

}  // namespace

BorderSelector::BorderSelector() : Control(NAME) {}

void BorderSelector::open(engine::Control& parent, std::function<void()> on_close) {
    // The node name doubles as the duplicate guard: while the parent has a child of this name, a
    // further call returns early and its `on_close` is dropped.
    if (parent.find_child(NAME, false)) return;
    auto selector = std::make_unique<BorderSelector>();
    selector->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    if (on_close) selector->closed.connect(&parent, std::move(on_close));
    parent.add_child(std::move(selector));
}

void BorderSelector::_enter_tree() {
    // Entering the tree a second time must not add another shade and column.
    if (built_) return;
    built_ = true;
    build();
}

void BorderSelector::build() {
    set_name(NAME);
    set_theme(UI::inventory_theme());
    set_texture_filter(engine::TextureFilter::Nearest);
    auto* shade = add_child<engine::ColorRect>("Shade", SHADE);
    shade->set_anchors_and_offsets_preset(LayoutPreset::FullRect);

    engine::VBoxContainer* column = UI::chooser_column(*this, "BorderScroll");
    scroll_ = dynamic_cast<engine::ScrollContainer*>(column->get_parent());
    UI::text(*column, "Choose border", 22);
    UI::text(*column, "Earned borders equip after their reveal.\nPurchased borders stay your choice.", 14);
    // Created before the shop is read, because a load failure and later equip results both go into
    // this label.
    notice_ = UI::text(*column, "", 14);

    const commerce_progress::DailyShop shop = commerce_progress::daily_shop();
    if (!shop.ok) {
        notice_->set_text(shop.message);
    } else {
        const auto& owned = shop.owned;
        const int64_t selected = shop.selected;
        for (int64_t tier = 0; tier < ui_theme::TIER_COUNT; ++tier) {
            const auto index = static_cast<size_t>(tier);
            engine::VBoxContainer* card =
                UI::card(*column, ui_theme::capitalised(ui_theme::TIER_NAMES[index]));
            UI::icon(*card,
                     engine::ResourceCache::load<engine::Texture>(
                         engine::format("UI/overlays/%s/hud.png", std::string(ui_theme::TIERS[index]).c_str())),
                     {260, 86});
            // `owned` may be shorter than the tier list; a tier past its end counts as locked.
            const bool is_owned = index < owned.size() && owned[index];
            const bool is_selected = tier == selected;
            engine::Button* button = UI::inventory_button(
                *card, engine::format("SelectBorder%lld", static_cast<long long>(tier)),
                is_selected ? "Equipped" : (is_owned ? "Equip" : "Locked"), {0, 44},
                [this, tier] { engine::start(this, equip(tier)); });
            button->set_h_size_flags(SizeFill | SizeExpand);
            button->set_disabled(is_selected || !is_owned);
            button->set_mouse_filter(MouseFilter::Pass);
            if (!is_owned) {
                UI::text(*card, engine::format("Clear %lld-5 or unlock in the Shop.", static_cast<long long>(tier)), 14);
            }
        }
    }

    UI::chooser_back(*this, "CloseBorders", "Back", [this] { close(); });
}

engine::Task<> BorderSelector::equip(int64_t tier) {
    auto* theme = engine::services::get<UITheme>("UITheme");
    if (theme && theme->border_transition_busy()) co_return;
    // Read before equipping, since the comparison below decides whether there is a change to
    // animate.
    const int64_t before = ui_theme::tier();
    const result_record::Result result = commerce_progress::equip_border(tier);
    notice_->set_text(result.message);
    if (!result.ok) {
        scroll_->scroll_to_top();
        co_return;
    }
    ui_theme::set_override(-1);
    // The presentation calls `close` between its two flashes, or at once under reduced motion.
    // Without a theme, or with the tier unchanged, the selector closes directly.
    if (theme && ui_theme::tier() != before) {
        co_await theme->present_border_change([this] { close(); });
    } else {
        close();
    }
}

void BorderSelector::close() {
    // A second call before the node is freed must not emit `closed` again.
    if (is_queued_for_deletion()) return;
    closed.emit();
    queue_free();
}
