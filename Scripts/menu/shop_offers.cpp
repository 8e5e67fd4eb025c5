// The shop's sections after the daily gear header: the day's two gear offers, reroll cubes, floor wipes, ticket
// bundles, champions and borders with the purchase preview. Each is built once per page from the state read then.

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "Scripts/art/menu_frames.h"
#include "Scripts/menu/scenery_screen.h"
#include "Scripts/menu/shop_page.h"
#include "Scripts/progress/champion_catalog.h"
#include "Scripts/progress/champion_progress.h"
#include "Scripts/progress/equipment_catalog.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/play_tickets.h"
#include "Scripts/ui/menu_page_ui.h"
#include "Scripts/ui/popup_motion.h"
#include "Scripts/ui/touch_scroll_container.h"
#include "Scripts/ui/ui_theme.h"
#include "engine/core/resource_cache.h"
#include "engine/core/strings.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/services.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/panel.h"
#include "engine/ui/label.h"
#include "engine/ui/simple_containers.h"
#include "engine/ui/style_box.h"
#include "engine/ui/texture_rect.h"

namespace {

constexpr engine::Color OFFER_BACKGROUND{0.08F, 0.06F, 0.13F, menu_page_ui::TEXT_PANEL_ALPHA};
constexpr engine::Color PREVIEW_SHADE{0.02F, 0.015F, 0.03F, 0.94F};
// Dims the picture of a border not yet owned in the bundle card; the purchase preview shows them
// all at full strength.
constexpr float NOT_OWNED_ALPHA = 0.72F;
constexpr float BUY_HEIGHT = 46.0F;

namespace CATALOG = equipment_catalog;

// menu_page_ui::card answers the inner column, so the panel that carries the section's name is its
// parent. Precondition: `card` comes straight from card(), so that its parent is a Control.
engine::Control* panel_of(engine::VBoxContainer& card, std::string name) {
    auto* panel = dynamic_cast<engine::Control*>(card.get_parent());
    panel->set_name(std::move(name));
    return panel;
}

// Precondition: `tier` is below ui_theme::TIERS.size(). The entry in that table is also the folder
// name, so renaming a tier there moves the path its picture is loaded from.
std::shared_ptr<engine::Texture> border_picture(size_t tier) {
    return engine::ResourceCache::load<engine::Texture>(
        engine::format("UI/overlays/%s/hud.png", std::string(ui_theme::TIERS[tier]).c_str()));
}

// The same id is drawn twice on the page, small in the bundle and large on its own card, so a
// search by this name from the page itself would meet two nodes.
engine::TextureRect* portrait(engine::Control& parent, std::string_view id, engine::Vector2 bounds) {
    engine::TextureRect* picture = menu_page_ui::icon(parent, presentation_frames::selection_portrait(id), bounds);
    picture->set_name("Portrait_" + std::string(id));
    picture->set_h_size_flags(engine::Control::SizeShrinkCenter);
    return picture;
}

engine::HBoxContainer* centred_row(engine::Control& parent, std::string name, int separation) {
    auto* row = parent.add_child<engine::HBoxContainer>(std::move(name));
    row->set_alignment(engine::BoxContainer::Alignment::Center);
    row->add_theme_constant_override("separation", separation);
    return row;
}

}  // namespace

// ---------------------------------------------------------------- daily gear

void ShopPage::build_daily_gear(engine::VBoxContainer& column, const commerce_progress::DailyShop& shop,
                                int64_t balance) {
    // `shop` and `balance` are what _ready read, so prices, sold marks and affordability stand
    // still until the page is rebuilt. _ready sets _day before it calls this, and the buy buttons
    // rely on that.
    auto* row = column.add_child<engine::HBoxContainer>("DailyGearOffers");
    row->add_theme_constant_override("separation", 12);
    for (size_t index = 0; index < shop.offers.size(); ++index) {
        const commerce_progress::DailyOffer& offer = shop.offers[index];
        // Null for an id the catalogue does not know; the cell then shows the raw id as its name
        // and an inspect button without a picture.
        const CATALOG::EquipmentItem* item = CATALOG::item(offer.id);
        // Clamped because it indexes the name and colour tables: -1 becomes 0, and a tier past the
        // end becomes the last one. The inspect key further down keeps the offer's own tier.
        const size_t tier = static_cast<size_t>(std::clamp<int64_t>(offer.tier, 0, CATALOG::TIER_NAMES.size() - 1));
        const engine::Color colour = CATALOG::TIER_COLORS[tier];
        const std::string name = item ? std::string(item->name) : offer.id;

        auto* panel = row->add_child<engine::PanelContainer>(engine::format("DailyOffer%zu", index));
        panel->set_h_size_flags(SizeExpandFill);
        panel->set_theme(menu_page_ui::inventory_theme());
        auto frame = std::make_shared<engine::StyleBoxFlat>();
        frame->set_bg_color(OFFER_BACKGROUND);
        frame->set_border_width_all(2);
        frame->set_border_color(colour);
        frame->set_corner_radius_all(8);
        frame->set_content_margin_all(8.0F);
        panel->add_theme_stylebox_override("panel", frame);
        auto* cell = panel->add_child<engine::VBoxContainer>("Column");
        cell->add_theme_constant_override("separation", 6);
        menu_page_ui::text(*cell, ui_theme::capitalised(CATALOG::TIER_NAMES[tier]), 16)
            ->add_theme_color_override("font_color", colour);

        // Id and tier joined by a colon, so id "x" at tier 2 gives "x:2". The lambda holds a copy,
        // since `shop` is a local of _ready and is gone by the time the button is pressed.
        const std::string key = offer.id + ":" + std::to_string(offer.tier);
        engine::Button* inspect = button(*cell, engine::format("InspectOffer%zu", index), "", 72,
                                         [this, key] { menu_page_ui::inspect_equipment(*this, key); });
        inspect->set_tooltip_text("Inspect " + name);
        if (item) {
            auto* picture = inspect->add_child<engine::TextureRect>("OfferPicture");
            picture->set_texture(engine::ResourceCache::load<engine::Texture>(std::string(item->icon)));
            picture->set_ignore_texture_size(true);
            picture->set_stretch_mode(engine::StretchMode::KeepAspectCentered);
            picture->set_texture_filter(engine::TextureFilter::Nearest);
            // Lets a press on the picture reach the inspect button under it.
            picture->set_mouse_filter(MouseFilter::Ignore);
            picture->set_anchors_preset(LayoutPreset::FullRect);
            // Insets from the full rect: 18 at the sides and 4 above and below, which leaves a
            // picture 64 high in a button 72 high.
            picture->set_offset(engine::Side::Left, 18);
            picture->set_offset(engine::Side::Right, -18);
            picture->set_offset(engine::Side::Top, 4);
            picture->set_offset(engine::Side::Bottom, -4);
        }
        // The minimum height keeps the buy buttons of both cells level, whether a name is short or
        // wraps, as long as it fits in 46.
        menu_page_ui::text(*cell, name, 14)->set_custom_minimum_size({0, 46});

        const int64_t offer_index = static_cast<int64_t>(index);
        // The offer is named by its place in the day's list, so _day goes along to say which day's
        // list is meant. The result is reported first, and the reveal is asked for only when the
        // purchase went through.
        engine::Button* buy = button(*cell, engine::format("BuyOffer%zu", index), "", 44, [this, offer_index] {
            const result_record::Result bought = commerce_progress::buy_daily(offer_index, _day);
            _result(bought);
            if (bought.ok) host_.reveal_requested();
        });
        // Sold is tested before the balance: a sold offer is disabled whatever the player could
        // afford, and shows no price.
        if (offer.sold) {
            _owned_button(*buy, "Sold");
        } else {
            _price_button(*buy, offer.price, name, 20);
            menu_page_ui::set_actionable(*buy, balance >= offer.price);
        }
    }
}

// ---------------------------------------------------------------- cubes and wipes

void ShopPage::build_cubes_and_wipes(engine::VBoxContainer& column, int64_t balance) {
    // One entry makes one card: `node` and `button` become node names, `words` the card's text and
    // `description` the start of the price tooltip. `buy` is a plain function pointer, which keeps
    // the table constexpr, so a new consumable needs a free function that answers a Result.
    struct Consumable {
        std::string_view title, node, picture, words, button, description;
        int64_t price;
        result_record::Result (*buy)();
    };
    static constexpr std::array<Consumable, 2> CONSUMABLES = {{
        {"Reroll cubes", "RerollCubeShop", "Icons/UI/die.png",
         "Reset Skills: one cube per spent point.\nAlso used to reroll run loot.", "BuyCube", "1 reroll cube",
         commerce_progress::CUBE_PRICE, &commerce_progress::buy_cube},
        {"Floor wipes", "FloorWipeShop", "Icons/floor wipe.png",
         "Defeats visible enemies, including bosses.\nOne use per stage attempt. Saved between runs.",
         "BuyFloorWipe", "1 floor wipe", commerce_progress::FLOOR_WIPE_PRICE, &commerce_progress::buy_floor_wipe},
    }};
    for (const Consumable& offer : CONSUMABLES) {
        engine::VBoxContainer* card = menu_page_ui::card(column, offer.title);
        panel_of(*card, std::string(offer.node));
        menu_page_ui::icon(*card, engine::ResourceCache::load<engine::Texture>(std::string(offer.picture)), {48, 48})
            ->set_h_size_flags(SizeShrinkCenter);
        menu_page_ui::text(*card, offer.words, 14);
        // Copied out so that the button's lambda holds the function pointer itself and not a
        // reference to the loop variable.
        auto* const buy = offer.buy;
        engine::Button* pressed = button(*card, offer.button, "", BUY_HEIGHT, [this, buy] { _result(buy()); });
        _price_button(*pressed, offer.price, offer.description);
        menu_page_ui::set_actionable(*pressed, balance >= offer.price);
    }
}

// ---------------------------------------------------------------- play tickets

void ShopPage::build_tickets(engine::VBoxContainer& column) {
    // Tickets come from the save, read here apart from the shop state _ready holds. A failure
    // shows the notice and leaves out this card only; _ready goes on to the champions and borders.
    const std::optional<engine::ConfigFile> save = equipment_progress::read();
    if (!save) {
        _error("Tickets could not load. Please retry.");
        return;
    }
    const play_tickets::TicketState tickets = play_tickets::state(*save);
    if (!tickets.ok) {
        _error(tickets.message);
        return;
    }
    engine::VBoxContainer* card = menu_page_ui::card(column, "Play ticket bundles");
    panel_of(*card, "TicketShop");
    // Bundle size and price are written out in words here, while the buttons take theirs from
    // play_tickets::PRICE, so a new price has to be changed in both places.
    menu_page_ui::text(*card, "10 tickets for 300 crystals.\nFree plays are used before tickets.", 14);
    auto* rows = card->add_child<engine::VBoxContainer>("TicketRows");
    rows->add_theme_constant_override("separation", 12);
    engine::HBoxContainer* row = nullptr;
    for (size_t index = 0; index < play_tickets::GAMES.size(); ++index) {
        // Two cells to a row: indices 0 and 1 go into TicketRow0, 2 and 3 into TicketRow1. Index 0
        // opens the first row, so `row` is set before its first use, and an odd count leaves one
        // cell filling the last row.
        if (index % 2 == 0) row = centred_row(*rows, engine::format("TicketRow%zu", index / 2), 8);
        // GAMES and NAMES are read with the same index, so an entry added to one needs its partner
        // at the same place in the other. `kind` is the key for the count, the picture and the
        // purchase; `name` is only shown.
        const std::string kind(play_tickets::GAMES[index]);
        const std::string name(play_tickets::NAMES[index]);
        auto* cell = row->add_child<engine::VBoxContainer>("Ticket_" + kind);
        cell->set_h_size_flags(SizeExpandFill);
        cell->add_theme_constant_override("separation", 4);
        std::shared_ptr<engine::Texture> art;
        // When there is no image `art` stays null, and the cell is still built with its name,
        // count and button.
        if (std::shared_ptr<engine::Image> image = play_tickets::texture(kind)) {
            art = engine::ImageTexture::create_from_shared(std::move(image));
        }
        menu_page_ui::icon(*cell, std::move(art), {40, 40})->set_h_size_flags(SizeShrinkCenter);
        engine::Label* title = menu_page_ui::text(*cell, name, 14);
        title->set_custom_minimum_size({0, 40});
        title->set_vertical_alignment(engine::VerticalAlignment::Center);
        // A kind missing from the counts reads as 0. The cast makes the argument match %lld on
        // platforms where int64_t is not long long.
        menu_page_ui::text(*cell, engine::format("Owned: %lld", static_cast<long long>(tickets.counts.get(kind, 0).as_int())),
                     13);
        engine::Button* buy = button(*cell, "BuyTickets_" + kind, "", 44, [this, kind] { _result(play_tickets::buy(kind)); });
        buy->add_theme_font_size_override("font_size", 12);
        _price_button(*buy, play_tickets::PRICE, engine::format("10 %s tickets", name.c_str()), 20);
        menu_page_ui::set_actionable(*buy, false);
    }
}

// ---------------------------------------------------------------- champions

void ShopPage::build_champions(engine::VBoxContainer& column, int64_t balance) {
    // One read serves the bundle and the single cards, so both agree on who is owned. A failure
    // leaves out the whole section with its heading, and the borders still follow.
    const champion_progress::ChampionShop shop = champion_progress::shop_offers();
    if (!shop.ok) {
        _error(shop.message);
        return;
    }
    menu_page_ui::text(column, "Champions", 20)->set_name("ChampionsHeading");
    menu_page_ui::text(column,
                 engine::format("All champions are always available.\nEach unlock costs %s crystals.",
                                std::to_string(champion_progress::PRICE).c_str()),
                 14);

    engine::VBoxContainer* bundle = menu_page_ui::card(column, "All Champions");
    panel_of(*bundle, "AllChampions");
    engine::HBoxContainer* heroes = centred_row(*bundle, "BundleHeroes", 6);
    // The row goes through the catalogue and not the offers, so it shows each champion, owned or
    // not.
    for (const std::string_view id : champion_catalog::IDS) portrait(*heroes, id, {44, 48});
    menu_page_ui::text(*bundle, "Unlocks every champion you do not own.", 14);
    engine::Button* all = button(*bundle, "BuyAllChampions", "", BUY_HEIGHT,
                                 [this] { _result(champion_progress::buy_all()); });
    // The bundle counts as owned only when no offer is left to unlock: with one champion still
    // locked it stays on sale at the full ALL_PRICE. all_of is also true for an empty list, which
    // would show "Owned".
    const bool every = std::all_of(shop.offers.begin(), shop.offers.end(),
                                   [](const champion_progress::ChampionOffer& offer) { return offer.owned; });
    if (every) {
        _owned_button(*all, "Owned");
    } else {
        _price_button(*all, champion_progress::ALL_PRICE, "Every champion");
        menu_page_ui::set_actionable(*all, balance >= champion_progress::ALL_PRICE);
    }

    for (const champion_progress::ChampionOffer& offer : shop.offers) {
        const champion_catalog::ChampionRow* row = champion_catalog::find(offer.id);
        // Name and texts come from the catalogue row, so an offer without one gets no card. It
        // still counts in `every` above.
        if (!row) continue;
        engine::VBoxContainer* card = menu_page_ui::card(column, row->name);
        panel_of(*card, "Champion_" + offer.id);
        portrait(*card, offer.id, {80, 80});
        menu_page_ui::text(*card,
                     engine::format("%s\n%s", std::string(row->passive).c_str(), std::string(row->description).c_str()),
                     14);
        // A copy for the lambda, because `shop` ends with this method while the button lives on.
        const std::string id = offer.id;
        engine::Button* buy = button(*card, "BuyChampion_" + id, "", BUY_HEIGHT,
                                     [this, id] { _result(champion_progress::buy(id)); });
        if (offer.owned) {
            _owned_button(*buy, "Owned");
        } else {
            _price_button(*buy, offer.price, row->name);
            menu_page_ui::set_actionable(*buy, balance >= offer.price);
        }
    }
}

// ---------------------------------------------------------------- borders

void ShopPage::build_borders(engine::VBoxContainer& column, const commerce_progress::DailyShop& shop,
                             int64_t balance) {
    menu_page_ui::text(column, "Borders", 22)->set_name("BordersHeading");
    menu_page_ui::text(column, "Unlock every locked border at once.\nEquip any owned border in Hero > Borders.", 14);
    // -1 stands for following the latest stage border, where any other value _apply_border takes
    // is a fixed tier.
    engine::Button* follow = button(column, "FollowProgress", "Equip latest stage border", 44,
                                    [this] { _apply_border(-1); });
    menu_page_ui::set_actionable(*follow, false);

    engine::VBoxContainer* card = menu_page_ui::card(column, "Buy all borders");
    panel_of(*card, "BorderBundle");
    engine::HBoxContainer* frames = centred_row(*card, "BorderPictures", 4);
    // `owned` holds one flag per tier in the order of ui_theme::TIERS. border_picture indexes that
    // table with the same number, so the list must not be the longer of the two.
    for (size_t tier = 0; tier < shop.owned.size(); ++tier) {
        engine::TextureRect* picture = menu_page_ui::icon(*frames, border_picture(tier), {58, 36});
        picture->set_name(engine::format("Border%zu", tier));
        if (!shop.owned[tier]) picture->set_modulate({1, 1, 1, NOT_OWNED_ALPHA});
    }
    menu_page_ui::text(*card, "One purchase unlocks every border still locked.\nCurrent border stays equipped.", 14);
    engine::Button* buy = button(*card, "BuyAllBorders", "", BUY_HEIGHT, [this] { _open_border_purchase(); });
    // Tier 0 has no say here: {false, true, true} counts as all owned, {true, true, false} does
    // not. begin() + 1 needs a list of at least one entry.
    if (std::all_of(shop.owned.begin() + 1, shop.owned.end(), [](bool owned) { return owned; })) {
        _owned_button(*buy, "Owned");
    } else {
        _price_button(*buy, commerce_progress::ALL_BORDERS_PRICE, "Every border");
        menu_page_ui::set_actionable(*buy, balance >= commerce_progress::ALL_BORDERS_PRICE);
    }
}

// Equips `tier` and reports through _result, either from the theme's callback when the look
// changes or straight away. Without a tree or a theme it still equips, only without the flash.
void ShopPage::_apply_border(int64_t tier) {
    UITheme* theme = get_tree() ? engine::services::get<UITheme>(*get_tree(), "UITheme") : nullptr;
    // A press during a running border change is dropped before equip_border is called, so the
    // saved border stays as it was.
    if (theme && theme->border_transition_busy()) return;
    // Read before the equip, so that comparing it with tier() afterwards tells whether the look
    // really changes. Going from 2 to 2 needs no flash and is reported at once; going from 2 to 3
    // takes the animated way.
    const int64_t before = ui_theme::tier();
    const result_record::Result equipped = commerce_progress::equip_border(tier);
    if (equipped.ok) {
        // Done only after a successful equip, so a failure leaves the override alone, and before
        // tier() is read again for the comparison.
        ui_theme::set_override(-1);
        if (theme && ui_theme::tier() != before) {
            // The flash belongs to the theme: the rebuild at its peak frees this page.
            const engine::Weak<ShopPage> weak = this;
            engine::start(theme->present_border_change([weak, equipped] {
                if (ShopPage* page = weak.get()) page->_result(equipped);
            }));
            // The callback reports this result; falling through would report it a second time.
            return;
        }
    }
    _result(equipped);
}

// Opens the preview as a child over the whole page. Shop, equipped border and balance are read
// afresh, since what the page was built from may be older than the press. Nothing is bought before
// the confirm button.
void ShopPage::_open_border_purchase() {
    // One preview at a time: a second call finds the open one among the direct children and does
    // nothing.
    if (find_child("BorderPurchase", false)) return;
    const commerce_progress::DailyShop shop = commerce_progress::daily_shop();
    const int64_t equipped = commerce_progress::equipped_border();
    const int64_t balance = commerce_progress::crystals();

    auto* modal = add_child<engine::ColorRect>("BorderPurchase", PREVIEW_SHADE);
    modal->set_anchors_preset(LayoutPreset::FullRect);
    // Keeps presses from reaching the shop underneath while the preview is open.
    modal->set_mouse_filter(MouseFilter::Stop);
    modal->set_theme(menu_page_ui::inventory_theme());
    // The 140 left free at the foot is for the action buttons, which reach 124 up from the edge,
    // so a gap of 16 stays between them and the scroll area.
    TouchScrollContainer* area = scenery_screen::add_scroll(*modal, "BorderPreviewScroll", 72, 140, 18);
    auto* column = area->add_child<engine::VBoxContainer>("BorderPreviewColumn");
    column->set_h_size_flags(SizeExpandFill);
    column->add_theme_constant_override("separation", 12);
    menu_page_ui::text(*column, "Buy all borders", 22);
    menu_page_ui::text(*column, "Preview all border styles. Your equipped border will not change.", 14);
    for (size_t tier = 0; tier < ui_theme::TIERS.size(); ++tier) {
        engine::VBoxContainer* card = menu_page_ui::card(*column, ui_theme::capitalised(ui_theme::TIER_NAMES[tier]));
        panel_of(*card, engine::format("BorderPreview%zu", tier));
        menu_page_ui::icon(*card, border_picture(tier), {260, 86})->set_h_size_flags(SizeShrinkCenter);
        // The loop goes through TIERS, so the styles are listed even when the shop could not be
        // read. `ok` is tested before the index for that reason: after a failed read `owned` is
        // not touched and the tier counts as not owned.
        const bool owned = shop.ok && shop.owned[tier];
        // Equipped is tested first, or an owned border in use would only read "Owned".
        menu_page_ui::text(*card,
                     static_cast<int64_t>(tier) == equipped ? "Equipped" : owned ? "Owned" : "Included", 14);
    }

    auto* actions = modal->add_child<engine::VBoxContainer>("BorderPurchaseActions");
    actions->set_anchors_preset(LayoutPreset::CenterBottom);
    // 280 wide, and 124 - 16 = 108 high: two buttons of 48 with the separation of 12 between them.
    actions->set_offset(engine::Side::Left, -140);
    actions->set_offset(engine::Side::Right, 140);
    actions->set_offset(engine::Side::Top, -124);
    actions->set_offset(engine::Side::Bottom, -16);
    actions->add_theme_constant_override("separation", 12);
    // Both buttons close this modal, and either may find it already gone, so their lambdas hold it
    // weakly.
    const engine::Weak<engine::ColorRect> weak_modal = modal;
    engine::Button* confirm = menu_page_ui::inventory_button(*actions, "ConfirmBuyAllBorders", "", {280, 48},
                                                             [this, weak_modal] {
                                                                 // The preview closes before the purchase is made, so
                                                                 // a failure notice from _result is not hidden
                                                                 // beneath it.
                                                                 if (engine::ColorRect* open = weak_modal.get()) {
                                                                     open->detach_and_free();
                                                                 }
                                                                 _result(commerce_progress::buy_all_borders());
                                                             });
    _price_button(*confirm, commerce_progress::ALL_BORDERS_PRICE, "Every border");
    menu_page_ui::set_actionable(*confirm, balance >= commerce_progress::ALL_BORDERS_PRICE);
    menu_page_ui::back_button(*actions, "CancelBuyAllBorders", "Cancel", {280, 48}, [weak_modal] {
        if (engine::ColorRect* open = weak_modal.get()) open->detach_and_free();
    });
    popup_motion::enter(*modal, nullptr, false);
}
