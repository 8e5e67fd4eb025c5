/*
 * Builds a full-screen page whose frame (title, coin count, tabs, back button) is made once in
 * _ready, while the scrolled body is thrown away and rebuilt by build_body on each change. A tab,
 * a purchase or a changed weekly offer leads into build_body, which takes one snapshot of the
 * fishing state and hands it to build_book or build_shop. build_shop leaves the hero's id, week
 * and ownership in members, and buy and poll_hero work from those. The pointers into the body,
 * notice_ and hero_button_, hold only until the next rebuild.
 */
#include "Scripts/minigames/fishing_hub.h"

#include <algorithm>
#include <memory>
#include <tuple>

#include "Scripts/pages/reward_icons.h"
#include "Scripts/pages/reward_menu.h"
#include "Scripts/pages/reward_portraits.h"
#include "Scripts/progress/champion_catalog.h"
#include "Scripts/progress/equipment_catalog.h"
#include "Scripts/progress/fish_catalog.h"
#include "Scripts/progress/minigame_fishing.h"
#include "Scripts/progress/minigame_plays.h"
#include "Scripts/ui/menu_page_ui.h"
#include "Scripts/ui/touch_scroll_container.h"
#include "engine/core/resource_cache.h"
#include "engine/core/strings.h"
#include "engine/render/texture.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_container.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/simple_containers.h"
#include "engine/ui/style_box.h"
#include "engine/ui/texture_rect.h"

namespace {

constexpr engine::Color FAILURE_TEXT = engine::Color::from_rgba8(0xff, 0xb6, 0x9e);
constexpr engine::Color SILHOUETTE = engine::Color::from_rgba8(0x16, 0x14, 0x11);
constexpr engine::Color CARD_FILL{0.08F, 0.07F, 0.09F, 0.85F};
constexpr float DARKEN = 0.3F;
// A minimum, so cards can grow: two columns and the 8-pixel gap need at least 2 * 160 + 8 = 328
// pixels.
constexpr float CARD_WIDTH = 160.0F;

std::shared_ptr<engine::Texture> packaged(std::string_view path) {
    return engine::ResourceCache::load<engine::Texture>(path);
}

// Takes 30% off red, green and blue alike, so the hue stays, and leaves alpha alone: {1.0, 0.5,
// 0.2, 1} becomes {0.7, 0.35, 0.14, 1}.
engine::Color darker(engine::Color colour) {
    return {colour.r * (1.0F - DARKEN), colour.g * (1.0F - DARKEN), colour.b * (1.0F - DARKEN), colour.a};
}

// Returns the inner column for the card's content, while `name` goes to the outer panel. Callers
// size or rename the card through get_parent_control(), so the column must stay a direct child of
// the panel.
engine::VBoxContainer* framed(engine::Control& parent, const std::string& name, engine::Color edge) {
    auto* panel = parent.add_child<engine::PanelContainer>(name);
    auto box = std::make_shared<engine::StyleBoxFlat>();
    box->set_bg_color(CARD_FILL);
    box->set_border_color(edge);
    box->set_border_width_all(2);
    box->set_corner_radius_all(4);
    box->set_content_margin_all(8.0F);
    panel->add_theme_stylebox_override("panel", box);
    panel->set_h_size_flags(engine::Control::SizeExpandFill);
    auto* column = panel->add_child<engine::VBoxContainer>("Column");
    column->add_theme_constant_override("separation", 4);
    return column;
}

void price_row(engine::Control& parent, int64_t amount) {
    auto* row = parent.add_child<engine::HBoxContainer>("Price");
    row->add_theme_constant_override("separation", 4);
    row->set_mouse_filter(engine::Control::MouseFilter::Ignore);
    menu_page_ui::icon(*row, packaged(reward_icons::FISH_COINS), {20, 20});
    engine::Label* price = menu_page_ui::text(*row, std::to_string(amount), 14);
    // The minimum width gives short and long prices the same room, so the buy buttons after them
    // line up.
    price->set_custom_minimum_size({64, 0});
    price->set_horizontal_alignment(engine::HorizontalAlignment::Left);
}

}  // namespace

FishingHub::FishingHub() : Control(NODE_NAME) {}

// Builds the parts that outlive each rebuild. coins_, scroll_ and body_ must be set before the
// build_body call at the end, which uses them without a null check.
void FishingHub::_ready() {
    set_theme(menu_page_ui::inventory_theme());
    set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    set_mouse_filter(MouseFilter::Stop);
    menu_page_ui::backdrop(*this);
    auto* column = add_child<engine::VBoxContainer>("NookColumn");
    column->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    column->set_offset(engine::Side::Left, 16.0F);
    column->set_offset(engine::Side::Right, -16.0F);
    column->set_offset(engine::Side::Top, 20.0F);
    // Leaves 90 pixels for the back button, which spans 74 to 26 pixels above the bottom edge, so
    // 16 pixels stay between it and the column.
    column->set_offset(engine::Side::Bottom, -90.0F);
    column->add_theme_constant_override("separation", 8);
    menu_page_ui::text(*column, "Angler's nook", 24);
    auto* wallet = column->add_child<engine::HBoxContainer>("NookWallet");
    wallet->set_alignment(engine::BoxContainer::Alignment::Center);
    wallet->add_theme_constant_override("separation", 6);
    menu_page_ui::icon(*wallet, packaged(reward_icons::FISH_COINS), {26, 26});
    coins_ = menu_page_ui::text(*wallet, "...", 18);
    auto* tabs = column->add_child<engine::HBoxContainer>("NookTabs");
    tabs->set_alignment(engine::BoxContainer::Alignment::Center);
    tabs->add_theme_constant_override("separation", 8);
    // The callbacks hold a weak reference, so a click that arrives after the nook is gone does
    // nothing.
    const engine::Weak<FishingHub> weak = this;
    for (const auto& [name, caption, tab] : {std::tuple{"BookTab", "COLLECTION", "book"}, std::tuple{"ShopTab", "FISH SHOP", "shop"}}) {
        const std::string chosen = tab;
        menu_page_ui::inventory_button(*tabs, name, caption, {160, 44}, [weak, chosen] {
            if (FishingHub* nook = weak.get()) {
                // The mode is set first because build_body reads it to choose the page. The tabs
                // stand outside body_, so the rebuild doesn't remove the button being clicked.
                nook->mode = chosen;
                nook->build_body();
            }
        });
    }
    auto* scroll = column->add_child<TouchScrollContainer>();
    scroll->set_name("FishingScroll");
    scroll->set_v_size_flags(SizeExpandFill);
    scroll_ = scroll;
    body_ = scroll->add_child<engine::VBoxContainer>("Body");
    body_->set_h_size_flags(SizeExpandFill);
    body_->add_theme_constant_override("separation", 10);
    engine::Button* back = menu_page_ui::back_button(*this, "CloseFishingHub", "Back to dock", {220, 48}, [weak] {
        if (FishingHub* nook = weak.get()) nook->close();
    });
    back->set_anchor(engine::Side::Left, 0.5F);
    back->set_anchor(engine::Side::Right, 0.5F);
    back->set_anchor(engine::Side::Top, 1.0F);
    back->set_anchor(engine::Side::Bottom, 1.0F);
    back->set_offset(engine::Side::Left, -110.0F);
    back->set_offset(engine::Side::Right, 110.0F);
    back->set_offset(engine::Side::Top, -74.0F);
    back->set_offset(engine::Side::Bottom, -26.0F);
    build_body();
}

// An empty message keeps the notice hidden. Each rebuild makes a new label, so a caller that wants
// another notice colour must set it after this returns.
void FishingHub::build_body(const std::string& message) {
    for (engine::Node* child : body_->get_children()) child->detach_and_free();
    // The old button went with the body's children, so the pointer is cleared before poll_hero can
    // use it. week_ stays -1 until build_shop makes a hero card; in the book there is none.
    hero_button_ = nullptr;
    week_ = -1;
    // Made even when empty, because build_shop, buy and poll_hero write to it without checking
    // that it exists.
    notice_ = menu_page_ui::text(*body_, message, 14);
    notice_->set_name("NookNotice");
    notice_->set_visible(!message.empty());
    const minigame_progress::FishingState fishing = minigame_progress::fishing_state();
    // Without a state there is nothing to count or to price against, so the body holds just the
    // notice, and the error replaces the caller's message.
    if (!fishing.ok) {
        notice_->set_text(fishing.message);
        notice_->add_theme_color_override("font_color", FAILURE_TEXT);
        notice_->show();
        return;
    }
    coins_->set_text(std::to_string(fishing.coins));
    // The notice is the first child, so going to the top also brings the result of a purchase into
    // view.
    scroll_->scroll_to_top();
    if (mode == "shop") {
        build_shop(fishing.coins, fishing.purchases);
    } else {
        build_book(fishing.collection);
    }
}

void FishingHub::build_book(const engine::Dictionary& collection) {
    const auto times = [&collection](std::string_view id) {
        // A missing id and a negative count both become 0, so the two cases below, 0 and above 0,
        // cover everything.
        return std::max<int64_t>(0, collection.get(std::string(id), 0).as_int());
    };
    // Counts kinds of fish, not catches: five of one kind and one of another give 2.
    const auto found = static_cast<int>(std::count_if(fish_catalog::FISH.begin(), fish_catalog::FISH.end(),
                                                      [&times](const fish_catalog::Fish& fish) { return times(fish.id) > 0; }));
    menu_page_ui::text(*body_, engine::format("Collection  %d/%d", found, static_cast<int>(fish_catalog::FISH.size())), 20);
    menu_page_ui::text(*body_, "Discover fish by landing a catch.\nLegendary fish: 0.4% combined.", 14);
    for (size_t tier = 0; tier < equipment_catalog::TIER_TITLES.size(); ++tier) {
        const engine::Color colour = equipment_catalog::TIER_COLORS[tier];
        menu_page_ui::text(*body_, equipment_catalog::TIER_TITLES[tier], 18, colour);
        auto* grid = body_->add_child<engine::GridContainer>(engine::format("FishTier%d", static_cast<int>(tier)));
        grid->set_columns(2);
        grid->add_theme_constant_override("h_separation", 8);
        grid->add_theme_constant_override("v_separation", 8);
        for (const fish_catalog::Fish& fish : fish_catalog::FISH) {
            // Going through the catalogue once per tier keeps its order inside each grid. A fish
            // whose tier has no title would count in the total but get no card.
            if (fish.tier != static_cast<int64_t>(tier)) continue;
            const int64_t count = times(fish.id);
            engine::VBoxContainer* card = framed(*grid, std::string(fish.id), darker(colour));
            card->get_parent_control()->set_custom_minimum_size({CARD_WIDTH, 0});
            engine::TextureRect* picture =
                menu_page_ui::icon(*card, packaged(fish_catalog::texture_path(fish.id)), {48, 48});
            // The modulate colour multiplies the picture, which leaves a near-black outline of the
            // same shape.
            if (count == 0) picture->set_modulate(SILHOUETTE);
            if (count > 0) {
                menu_page_ui::text(*card, fish.name, 14, colour);
                menu_page_ui::text(*card, engine::format("%d cm / %.1f kg", static_cast<int>(fish.length), fish.weight), 12);
                price_row(*card, fish_catalog::sell_coins(fish));
                menu_page_ui::text(*card, engine::format("Caught %d", static_cast<int>(count)), 12);
            } else {
                menu_page_ui::text(*card, "???", 14);
                menu_page_ui::text(*card, "Not caught yet", 12);
            }
        }
    }
}

void FishingHub::build_shop(int64_t coins, int64_t purchases) {
    menu_page_ui::text(*body_, "Fish-coin shop", 20);
    menu_page_ui::text(*body_, "Fish pay only fish coins.\nTrade them here for your loot.", 14);
    for (const minigame_progress::FishShopItem& item : minigame_progress::FISH_SHOP) {
        const std::string id(item.item);
        std::string title(item.name);
        bool owned = false;
        const champion_catalog::ChampionRow* champion = nullptr;
        if (id == "hero") {
            const minigame_progress::HeroOffer offer = minigame_progress::hero_offer();
            // A failed offer drops only the hero card; the other items are still built.
            if (!offer.ok) {
                week_ = -1;
                notice_->set_text(offer.message);
                notice_->add_theme_color_override("font_color", FAILURE_TEXT);
                notice_->show();
                continue;
            }
            champion = champion_catalog::find(offer.id);
            // Kept for later: buy sends the id and week that were on the card, and poll_hero
            // compares week and ownership with a new offer.
            hero_ = offer.id;
            week_ = offer.week;
            owned_ = owned = offer.owned;
            if (champion) title = std::string(champion->name);
        }
        engine::VBoxContainer* card = framed(*body_, "FishItem_" + id, menu_page_ui::palette().edge);
        if (id == "hero") card->get_parent_control()->set_name("FishHeroOffer");
        if (item.reward.ends_with("_keys")) {
            menu_page_ui::text(*card, title, 16);
            engine::Dictionary reward;
            reward.set(std::string(item.reward), item.amount);
            reward_icons::grid(*card, reward, 1);
        } else {
            auto* heading = card->add_child<engine::HBoxContainer>("Heading");
            heading->add_theme_constant_override("separation", 8);
            std::shared_ptr<engine::Texture> picture;
            auto* words = heading->add_child<engine::VBoxContainer>("Words");
            words->set_h_size_flags(SizeExpandFill);
            menu_page_ui::text(*words, title, 16)->set_horizontal_alignment(engine::HorizontalAlignment::Left);
            if (id == "hero") {
                picture = reward_portraits::champion(hero_);
                menu_page_ui::text(*words, "Weekly hero - Monday UTC reset", 12);
                if (champion) menu_page_ui::text(*words, champion->description, 12);
            } else if (item.tier >= 0) {
                // The gear rotates with the number of purchases and wraps at the end of the list:
                // with six ids, 13 purchases would give index 1. Tiered items in one build
                // therefore preview the same gear and differ by tier.
                const std::string_view next =
                    equipment_catalog::IDS[static_cast<size_t>(purchases) % equipment_catalog::IDS.size()];
                const equipment_catalog::EquipmentItem* gear = equipment_catalog::item(next);
                const auto tier = static_cast<size_t>(item.tier);
                if (gear) {
                    menu_page_ui::text(*words, gear->name, 12);
                    picture = packaged(gear->icon);
                }
                menu_page_ui::text(*words, equipment_catalog::TIER_TITLES[tier], 12, equipment_catalog::TIER_COLORS[tier]);
            } else {
                picture = reward_icons::texture(item.reward);
            }
            // The picture is known only after the branches have filled the words, so it is added
            // last and moved to index 0, left of the text.
            heading->move_child(menu_page_ui::icon(*heading, picture, {48, 48}), 0);
        }
        auto* buy_row = card->add_child<engine::HBoxContainer>("BuyRow");
        buy_row->add_theme_constant_override("separation", 10);
        price_row(*buy_row, item.price);
        const engine::Weak<FishingHub> weak = this;
        engine::Button* button = menu_page_ui::inventory_button(*buy_row, "BuyFish_" + id, owned ? "OWNED" : "BUY",
                                                                {120, 40}, [weak, id] {
                                                                    if (FishingHub* nook = weak.get()) nook->buy(id);
                                                                });
        // Having exactly the price is enough: 50 coins buy an item for 50. Only the hero can be
        // owned, so other items can be bought again.
        button->set_disabled(owned || coins < item.price);
        button->set_tooltip_text(title);
        if (id == "hero") hero_button_ = button;
    }
}

// Buys first and rebuilds second, so the new body shows the state after the purchase. hero_ and
// week_ are read before the rebuild because it overwrites them.
void FishingHub::buy(const std::string& item) {
    const result_record::Result result = item == "hero" ? minigame_progress::buy_fishing("hero", hero_, week_)
                                                        : minigame_progress::buy_fishing(item);
    build_body(result.message);
    if (!result.ok) {
        notice_->add_theme_color_override("font_color", FAILURE_TEXT);
        return;
    }
    RewardMenu::show_all_pending(*this);
}

// Rebuilds only when the offer differs from the card on screen, so an unchanged week doesn't throw
// the player back to the top each second.
void FishingHub::poll_hero() {
    const minigame_progress::HeroOffer offer = minigame_progress::hero_offer();
    if (!offer.ok) {
        notice_->set_text(offer.message);
        notice_->add_theme_color_override("font_color", FAILURE_TEXT);
        notice_->show();
        if (hero_button_) hero_button_->set_disabled(true);
        return;
    }
    if (offer.week != week_ || offer.owned != owned_) build_body("Weekly hero offer refreshed.");
}

void FishingHub::_process(double delta) {
    // An open reward view holds off the poll, which might rebuild the body under it. The time
    // gathered so far is kept: after 0.6 seconds in the shop and a visit to the book, the next
    // poll comes 0.4 seconds after the return.
    if (mode != "shop" || find_child("RewardReveal", false) || find_child("RewardMenu", false)) return;
    poll_time_ += delta;
    if (poll_time_ < POLL_SECONDS) return;
    poll_time_ = 0.0;
    poll_hero();
}

void FishingHub::close() {
    detach_and_free();
    closed.emit();
}
