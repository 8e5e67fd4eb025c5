/*
 * Fills a scrolling column from the state read when the page is built, and keeps its countdowns
 * current afterwards. Presses go to the progress modules or the store; their outcome returns
 * through _result or _purchase_result, which tell the host of a change or show a notice at the top
 * of the column. _process polls and rewrites the countdown rows in place, and hands a new day to
 * the host. _animating holds back pulls and polling while a chest opens, and kept_view and
 * restore_view carry the scroll offset across a rebuild.
 */
#include "Scripts/menu/shop_page.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Scripts/cloud/cloud_config.h"
#include "Scripts/cloud/store_billing.h"
#include "Scripts/ui/menu_currency_art.h"
#include "Scripts/menu/scenery_screen.h"
#include "Scripts/progress/chest_progress.h"
#include "Scripts/ui/chest_art.h"
#include "Scripts/ui/menu_page_ui.h"
#include "Scripts/ui/touch_scroll_container.h"
#include "engine/core/resource_cache.h"
#include "engine/core/strings.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/services.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/panel.h"
#include "engine/ui/label.h"
#include "engine/ui/texture_rect.h"

namespace {

constexpr engine::Color SHADE{0.02F, 0.01F, 0.03F, 0.65F};
constexpr float ROW_HEIGHT = 44.0F;
constexpr float CHEST_SIDE = 72.0F;
constexpr float CHEST_TEXT_HEIGHT = 126.0F;

namespace CHESTS = chest_progress;

// chest_card gives the chest picture this name and pull_chest finds it again by the same call, so
// both have to go through here. Any kind other than VAULT answers the cache's name.
std::string icon_name(std::string_view kind) {
    return kind == CHESTS::VAULT ? "WardenVaultIcon" : "WayfarerCacheIcon";
}

}  // namespace

ShopPage::ShopPage(HubHost& host) : HubPage("ShopOffers"), host_(host) {}

// Answers the offset as an integer Variant, the one type restore_view accepts.
engine::Variant ShopPage::kept_view() const {
    // Until the kept offset is back in place the scroll reads 0, and a rebuild then must not lose it.
    if (!scroll_ || !scroll_restored_) return static_cast<int64_t>(scroll_position);
    return static_cast<int64_t>(scroll_->get_v_scroll());
}

// Only stores the offset; _restore_scroll applies it once the column stands, so this has to be
// called before then. Anything but an integer is ignored, and a negative offset becomes 0.
void ShopPage::restore_view(const engine::Variant& view) {
    if (view.is_int()) scroll_position = static_cast<int>(std::max<int64_t>(0, view.as_int()));
}

std::string ShopPage::_cooldown_text(double seconds) {
    const auto whole = static_cast<int64_t>(std::ceil(std::max(0.0, seconds)));
    if (whole >= 86400) return engine::format("%lldd", static_cast<long long>(whole / 86400));
    if (whole >= 3600) return engine::format("%lldh", static_cast<long long>(whole / 3600));
    if (whole >= 60) return engine::format("%lldm", static_cast<long long>(whole / 60));
    return engine::format("%llds", static_cast<long long>(whole));
}

// Rounds up like the cooldowns, so 3661.2 becomes 3662 and reads 01:01:02. The hours are not
// wrapped: a full day reads 24:00:00.
std::string ShopPage::_reset_text(double reset_in) {
    const auto whole = static_cast<long long>(std::ceil(std::max(0.0, reset_in)));
    return engine::format("Daily gear resets in %02lld:%02lld:%02lld UTC", whole / 3600, (whole / 60) % 60, whole % 60);
}

// Draws the icon pixel by pixel on a transparent ground: a frame, a darker screen one pixel inside
// it and a play triangle.
std::shared_ptr<engine::Image> ShopPage::_video_ad_icon() {
    auto image = engine::Image::create(24, 18, engine::Image::Format::RGBA8);
    image->fill({0, 0, 0, 0});
    image->fill_rect({2, 3, 16, 12}, engine::Color::from_rgba8(0xd8, 0xb5, 0x76));
    image->fill_rect({3, 4, 14, 10}, engine::Color::from_rgba8(0x21, 0x1b, 0x2a));
    for (int y = 6; y <= 11; ++y) {
        // Each row starts at x 9 and its width rises and falls with the distance to the nearer
        // end: y 6 to 11 gives 2, 4, 6, 6, 4, 2, a triangle pointing right.
        image->fill_rect({9, y, 2 * std::min(y - 5, 12 - y), 1}, engine::Color::from_rgba8(0xf2, 0xd8, 0x9b));
    }
    return image;
}

// ---------------------------------------------------------------- build

void ShopPage::_ready() {
    // The background goes in first so that the column draws over it. The notice is made before any
    // section, because a section that cannot read its state reports through _error, which needs
    // the label.
    set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    set_theme(menu_page_ui::inventory_theme());
    set_texture_filter(engine::TextureFilter::Nearest);
    build_background();

    scroll_ = scenery_screen::add_scroll(*this, "ShopScroll", 82, 12, 14);
    auto* column = scroll_->add_child<engine::VBoxContainer>("ShopColumn");
    column->set_h_size_flags(SizeExpandFill);
    column->add_theme_constant_override("separation", 12);

    menu_page_ui::text(*column, "Shop", 24)->set_name("ShopTitle");
    _notice = menu_page_ui::text(*column, message, 15);
    _notice->set_name("ShopNotice");
    // Run even for an empty `message`: this is what hides the label when there is nothing to say.
    show_notice(message, false);

    build_packs(*column);
    build_chests(*column);
    _reset_label = menu_page_ui::text(*column, "Daily gear - resets at midnight UTC", 20);
    _reset_label->set_name("DailyGearHeader");

    const commerce_progress::DailyShop shop = commerce_progress::daily_shop();
    if (!shop.ok) {
        _error(shop.message);
        // Packs, chests and the gear header are already up and stay usable. The kept offset is not
        // restored on this way out, so scroll_restored_ stays false and kept_view still answers
        // the old offset for the next build.
        return;
    }
    // The day the offers belong to. buy_daily is given it with each purchase, and _refresh
    // compares it with the current day to see when the page is out of date.
    _day = shop.day;
    const int64_t balance = commerce_progress::crystals();
    build_daily_gear(*column, shop, balance);
    build_cubes_and_wipes(*column, balance);
    build_tickets(*column);
    build_champions(*column, balance);
    build_borders(*column, shop, balance);
    // Last, because the offset can only be reached once the column has its full content.
    engine::start(this, _restore_scroll());
}

void ShopPage::build_background() {
    auto* art = add_child<engine::TextureRect>("ShopBackground");
    art->set_texture(engine::ResourceCache::load<engine::Texture>("UI/menu/shop_background.png"));
    art->set_ignore_texture_size(true);
    art->set_stretch_mode(engine::StretchMode::Scale);
    art->set_anchors_preset(LayoutPreset::FullRect);
    art->set_mouse_filter(MouseFilter::Ignore);
    auto* shade = add_child<engine::ColorRect>("ShopShade", SHADE);
    shade->set_anchors_preset(LayoutPreset::FullRect);
    shade->set_mouse_filter(MouseFilter::Ignore);
}

// Waits two frames after the build before it sets the offset. An early return leaves
// scroll_restored_ false, so a rebuild in the meantime still passes on the kept offset.
engine::Task<> ShopPage::_restore_scroll() {
    engine::SceneTree* tree = get_tree();
    if (!tree) co_return;
    co_await engine::next_frame(*tree);
    co_await engine::next_frame(*tree);
    // Tested again because the page may have left the tree during the wait.
    if (!is_inside_tree() || !scroll_) co_return;
    scroll_->set_v_scroll(scroll_position);
    scroll_restored_ = true;
}

engine::Button* ShopPage::button(engine::Control& parent, std::string_view name, std::string_view caption,
                                 float height, std::function<void()> action) {
    // A minimum width of 0, as the expand flag below takes the width from the parent; only the
    // height is fixed.
    engine::Button* made = menu_page_ui::inventory_button(parent, name, caption, {0, height}, std::move(action));
    made->set_h_size_flags(SizeExpandFill);
    return made;
}

// Dresses an existing button as a price and leaves its action and state alone, so each caller
// decides with set_actionable whether the price can be paid. A price of 300 for "1 reroll cube"
// gives the tooltip "1 reroll cube for 300 crystals".
engine::Button* ShopPage::_price_button(engine::Button& target, int64_t price, std::string_view description,
                                        float icon_width) {
    target.set_text(std::to_string(price));
    target.set_icon(menu_currency_art::crystal_texture());
    target.set_icon_alignment(engine::HorizontalAlignment::Center);
    target.add_theme_constant_override("icon_max_width", static_cast<int>(icon_width));
    target.add_theme_constant_override("h_separation", 4);
    target.set_tooltip_text(engine::format("%s for %lld crystals", std::string(description).c_str(),
                                           static_cast<long long>(price)));
    return &target;
}

// Takes off what _price_button may have put on, the icon and the tooltip, and disables the button
// so that its purchase action can no longer be pressed.
engine::Button* ShopPage::_owned_button(engine::Button& target, std::string_view caption) {
    target.set_text(std::string(caption));
    target.set_icon(nullptr);
    target.set_tooltip_text("");
    target.set_disabled(true);
    menu_page_ui::set_actionable(target, false);
    return &target;
}

// The caption is the bare amount. Test grants keep it, while build_packs replaces it at once
// through _set_pack_text, which can add the store's price.
engine::Button* ShopPage::_crystal_offer(engine::Control& parent, std::string_view name, int64_t amount,
                                         std::function<void()> action) {
    engine::Button* made = button(parent, name, std::to_string(amount), 48, std::move(action));
    made->set_icon(menu_currency_art::crystal_texture());
    made->set_icon_alignment(engine::HorizontalAlignment::Center);
    made->add_theme_constant_override("icon_max_width", 24);
    made->add_theme_constant_override("h_separation", 4);
    made->set_tooltip_text(engine::format("%lld crystals", static_cast<long long>(amount)));
    return made;
}

// ---------------------------------------------------------------- notice

void ShopPage::show_notice(std::string_view text, bool failure) {
    // Null until _ready has made the label; a notice sent before then is dropped.
    if (!_notice) return;
    _notice->set_text(std::string(text));
    _notice->add_theme_color_override("font_color", failure ? FAILURE : menu_page_ui::TEXT_COLOR);
    // An empty text hides the label, so it takes up no room in the column.
    _notice->set_visible(!text.empty());
}

// The common end of purchases and pulls. Success goes to the host with its message and is not
// shown here; failure changes nothing outside and stays on this page as a notice.
void ShopPage::_result(const result_record::Result& result) {
    if (result.ok) {
        host_.commerce_changed(result.message);
    } else {
        _error(result.message);
    }
}

void ShopPage::_error(std::string_view text) {
    show_notice(text, true);
    // The notice stands at the top of the column, out of sight for a player further down. The
    // scroll is put off because the build methods call this while the column is still being
    // filled.
    defer_while_alive([this] {
        if (scroll_) scroll_->scroll_to_top();
    });
}

void ShopPage::_plain_notice(std::string_view text) {
    show_notice(text, false);
    // The theme's label colour, never the failure colour a notice shown before left.
    if (_notice) _notice->remove_theme_color_override("font_color");
}

// ---------------------------------------------------------------- crystal packs

void ShopPage::build_packs(engine::VBoxContainer& column) {
    engine::VBoxContainer* packs = menu_page_ui::card(column, "Crystal packs");
    packs->get_parent()->set_name("CrystalPacks");
    // Without a tree or a store service the card still appears, with the line that says where
    // packs are sold.
    Store* store = get_tree() ? engine::services::get<Store>(*get_tree(), Store::SERVICE_NAME) : nullptr;
    if (store && store->is_available()) {
        const engine::Weak<Store> weak_store = store;
        for (const cloud_config::Product& product : cloud_config::PRODUCTS) {
            const std::string id(product.id);
            engine::Button* pack = _crystal_offer(*packs, "Buy_" + id, product.crystals, [this, id] { _buy_pack(id); });
            _set_pack_text(*pack, *store, id, product.crystals);
            const engine::Weak<engine::Button> weak_pack = pack;
            const int64_t amount = product.crystals;
            // A price may arrive or change after the page is built, so each pack rewrites its own
            // caption when the store's products change. The lambda holds the button and the store
            // weakly and copies id and amount, since it can run long after this loop.
            store->products_changed.connect(pack, [weak_pack, weak_store, id, amount] {
                engine::Button* target = weak_pack.get();
                const Store* source = weak_store.get();
                if (target && source) _set_pack_text(*target, *source, id, amount);
            });
        }
        menu_page_ui::text(*packs, "Purchases are verified by Google Play and backed up to your account.", 13);
        // Connected once for the page, outside the loop; inside it, one purchase would be reported
        // once for each product.
        store->purchase_finished.connect(this, [this](const PurchaseResult& result) { _purchase_result(result); });
    } else {
        menu_page_ui::text(*packs, "Crystal packs are sold in the Google Play version of Marrowkeep.", 14);
    }
#if MK_DEV_TOOLS
    build_test_grants(*packs);
#endif
}

#if MK_DEV_TOOLS
void ShopPage::build_test_grants(engine::VBoxContainer& packs) {
    auto* row = packs.add_child<engine::HBoxContainer>("TestGrants");
    row->add_theme_constant_override("separation", 8);
    // These go straight to commerce_progress without the store. The amount 100 has the name
    // BuyCrystals, the others are named by their number, as in TestGems1000.
    for (const int64_t amount : {int64_t{100}, int64_t{1000}, int64_t{10000}}) {
        const std::string name = amount == 100 ? "BuyCrystals" : engine::format("TestGems%lld", static_cast<long long>(amount));
        engine::Button* grant = _crystal_offer(*row, name, amount, [this, amount] {
            _result(commerce_progress::buy_crystals(amount));
        });
        grant->add_theme_font_size_override("font_size", 12);
    }
    menu_page_ui::text(packs, "Test grant - debug builds only, no real payment", 12);
}
#endif

// With no price from the store the amount stands alone: 500 reads "500 crystals", and with a price
// it is followed by " - " and that price as the store wrote it.
void ShopPage::_set_pack_text(engine::Button& pack, const Store& store, std::string_view product_id, int64_t amount) {
    const std::string price = store.price(product_id);
    pack.set_text(price.empty() ? engine::format("%lld crystals", static_cast<long long>(amount))
                                : engine::format("%lld crystals - %s", static_cast<long long>(amount), price.c_str()));
}

void ShopPage::_buy_pack(std::string product_id) {
    // Looked up again at the press, since the store may have gone or become unavailable after the
    // page was built. The press then does nothing.
    Store* store = get_tree() ? engine::services::get<Store>(*get_tree(), Store::SERVICE_NAME) : nullptr;
    if (!store || !store->is_available()) return;
    // Shown before buy, so that a result which comes back at once replaces this text and is not
    // overwritten by it.
    _plain_notice(OPENING_STORE);
    store->buy(std::move(product_id));
}

// Three outcomes: crystals were added, so the host is told and can update what depends on the
// balance; the store succeeded but added none, so only a plain notice is shown; or the purchase
// failed.
void ShopPage::_purchase_result(const PurchaseResult& result) {
    if (result.ok && result.crystals > 0) {
        host_.commerce_changed(result.message);
    } else if (result.ok) {
        _plain_notice(result.message);
    } else {
        _error(result.message);
    }
}

// ---------------------------------------------------------------- chests

void ShopPage::build_chests(engine::VBoxContainer& column) {
    // Reads the chest state and the balance itself, as _ready calls this before it reads the shop.
    // On failure the free and advert rows are never made, which is why _refresh tests their
    // pointers.
    const CHESTS::ChestState chests = CHESTS::state();
    if (!chests.ok) {
        _error(chests.message);
        return;
    }
    const int64_t balance = commerce_progress::crystals();
    menu_page_ui::text(column, "Chests", 22)->set_name("ChestsHeading");
    auto* row = column.add_child<engine::HBoxContainer>("ChestShopRow");
    row->add_theme_constant_override("separation", 8);

    engine::VBoxContainer* cache = chest_card(
        *row, CHESTS::CACHE, "WayfarerCacheShop", "Wayfarer's\nCache",
        engine::format("Common/Great gear\nor Forge Stones\nKeys: %lld   Stones: %lld",
                       static_cast<long long>(chests.wayfarer_keys), static_cast<long long>(chests.enhancement_stones)));
    const std::string cache_kind(CHESTS::CACHE);
    // Kept as a member so that _refresh can count the row down without a rebuild; the key and
    // crystal rows change only when the page is built again.
    wayfarer_free_ = button(*cache, "WayfarerCacheFree", "", ROW_HEIGHT, [this, cache_kind] { _pull_chest(cache_kind, "free"); });
    set_free_row(*wayfarer_free_, chests.wayfarer_free_in);
    // KEY_NAMES goes by chest: 0 is the cache's key and 1 the vault's.
    const std::string cache_key_name(CHESTS::KEY_NAMES[0]);
    engine::Button* cache_key = button(*cache, "WayfarerCacheKey",
                                       engine::format("Use (%lld)", static_cast<long long>(chests.wayfarer_keys)),
                                       ROW_HEIGHT, [this, cache_kind] { _pull_chest(cache_kind, "key"); });
    engine::Button* use_all = button(*cache, "WayfarerCacheUseAll",
                                     engine::format("Use All (%lld)", static_cast<long long>(chests.wayfarer_keys)),
                                     ROW_HEIGHT, [this] { _use_all_wayfarer_keys(); });
    use_all->set_tooltip_text("Use all keys together. Tap one chest to see all the loot.");
    // Both rows spend the same keys, so they share the icon and are disabled together when none is
    // left.
    for (engine::Button* keyed : {cache_key, use_all}) {
        keyed->set_icon(chest_art::key(CHESTS::CACHE));
        keyed->add_theme_constant_override("icon_max_width", 24);
        keyed->add_theme_constant_override("h_separation", 4);
        keyed->set_disabled(chests.wayfarer_keys < 1);
    }
    cache_key->set_tooltip_text("Use one " + cache_key_name);
    engine::Button* paid = button(*cache, "WayfarerCacheCrystals", "", ROW_HEIGHT,
                                  [this, cache_kind] { _pull_chest(cache_kind, "crystals"); });
    _price_button(*paid, CHESTS::CACHE_GEM_PRICE, "One Wayfarer's Cache pull");
    menu_page_ui::set_actionable(*paid, balance >= CHESTS::CACHE_GEM_PRICE);

    engine::VBoxContainer* vault = chest_card(
        *row, CHESTS::VAULT, "WardenVaultShop", "Warden's\nVault",
        engine::format("Rare/Epic gear\nKeys: %lld\nEpic in %lld pulls", static_cast<long long>(chests.warden_keys),
                       static_cast<long long>(chests.warden_pity)));
    const std::string vault_kind(CHESTS::VAULT);
    warden_free_ = button(*vault, "WardenVaultFree", "", ROW_HEIGHT, [this, vault_kind] { _pull_chest(vault_kind, "free"); });
    set_free_row(*warden_free_, chests.warden_free_in);
    engine::Button* vault_key = button(*vault, "WardenVaultKey",
                                       engine::format("Use (%lld)", static_cast<long long>(chests.warden_keys)),
                                       ROW_HEIGHT, [this, vault_kind] { _pull_chest(vault_kind, "key"); });
    vault_key->set_icon(chest_art::key(CHESTS::VAULT));
    vault_key->add_theme_constant_override("icon_max_width", 24);
    vault_key->add_theme_constant_override("h_separation", 4);
    vault_key->set_disabled(chests.warden_keys < 1);
    vault_key->set_tooltip_text("Use one " + std::string(CHESTS::KEY_NAMES[1]));
    // No advert network is wired in, so the row only tells when one would be due.
    warden_ad_ = button(*vault, "WardenVaultAd", "", ROW_HEIGHT, nullptr);
    warden_ad_->set_icon(engine::ImageTexture::create_from_image(*_video_ad_icon()));
    warden_ad_->add_theme_constant_override("icon_max_width", 22);
    warden_ad_->add_theme_constant_override("h_separation", 4);
    warden_ad_->set_tooltip_text("Rewarded ads are not configured in this build yet.");
    set_ad_row(*warden_ad_, chests.warden_ad_free_in);
    // Stands in for a fourth row. The cache has four (free, key, all keys, crystals) and the vault
    // three, so without it the rows of the two cards would not line up.
    auto* spacer = vault->add_child<engine::Control>("WardenVaultActionSpacer");
    spacer->set_custom_minimum_size({0, ROW_HEIGHT});
    spacer->set_mouse_filter(MouseFilter::Ignore);
}

// Answers the inner box for the action rows, not the card, so whatever the caller adds lands below
// the picture and text.
engine::VBoxContainer* ShopPage::chest_card(engine::Control& row, std::string_view kind, std::string_view node,
                                            std::string_view title, std::string_view description) {
    engine::VBoxContainer* card = menu_page_ui::card(row, title);
    auto* panel = dynamic_cast<engine::Control*>(card->get_parent());
    panel->set_name(std::string(node));
    panel->set_h_size_flags(SizeExpandFill);
    engine::TextureRect* picture = menu_page_ui::icon(*card, chest_art::chest(kind), {CHEST_SIDE, CHEST_SIDE});
    picture->set_name(icon_name(kind));
    picture->set_h_size_flags(SizeShrinkCenter);
    engine::Label* words = menu_page_ui::text(*card, description, 14);
    // The same minimum height for both chests, so a text with fewer lines does not make its card's
    // upper part shorter.
    words->set_custom_minimum_size({0, CHEST_TEXT_HEIGHT});
    // Pushes the rows to the card's foot, so both cards' rows line up.
    auto* gap = card->add_child<engine::Control>("RowsGap");
    gap->set_v_size_flags(SizeExpandFill);
    gap->set_mouse_filter(MouseFilter::Ignore);
    auto* rows = card->add_child<engine::VBoxContainer>("Rows");
    rows->add_theme_constant_override("separation", 8);
    return rows;
}

// Zero or less means the pull is due, so the row is enabled as "Free pull"; 5400 seconds left
// reads "Free: 1h" and is disabled. _refresh calls this again, which is how the row opens when its
// time is up.
void ShopPage::set_free_row(engine::Button& row, double free_in) const {
    row.set_text(free_in <= 0.0 ? std::string("Free pull") : "Free: " + _cooldown_text(free_in));
    row.set_disabled(free_in > 0.0);
}

// Disabled in both cases, since the row has no action behind it; only the text follows the
// countdown.
void ShopPage::set_ad_row(engine::Button& row, double ad_in) const {
    row.set_text(ad_in <= 0.0 ? std::string("Watch ad") : "Ad in " + _cooldown_text(ad_in));
    row.set_disabled(true);
}

void ShopPage::_pull_chest(std::string kind, std::string payment) {
    // The strings are moved into the task's own parameters. Those must stay values: references
    // would dangle once the button's call returns and the task is still waiting on the animation.
    engine::start(this, pull_chest(std::move(kind), std::move(payment)));
}

engine::Task<> ShopPage::pull_chest(std::string kind, std::string payment) {
    // One chest at a time: a press while another is opening is dropped before anything is spent.
    if (_animating) co_return;
    // The pull is made before the animation, so leaving the page halfway through cannot undo or
    // repeat it. A failed pull skips the animation and goes straight to the notice.
    const CHESTS::ChestPull pulled = CHESTS::pull(kind, payment);
    if (pulled.ok) {
        if (auto* picture = dynamic_cast<engine::TextureRect*>(find_child(icon_name(kind), true))) {
            // Held only while the animation runs. It also stops _process from refreshing, so a new
            // day cannot make the host replace the page under the opening chest.
            _animating = true;
            co_await chest_art::play_open(picture, kind);
            _animating = false;
            // The reward is saved either way; its reveal waits in the save for the next reward screens.
            if (!is_inside_tree()) co_return;
        }
    }
    _result(pulled);
    // Only equipment has a reveal to show; for any other reward the message in _result is all
    // there is.
    if (pulled.ok && pulled.reward.get("kind", "").as_string() == "equipment") host_.reveal_requested();
}

void ShopPage::_use_all_wayfarer_keys() {
    if (_animating) return;
    // Read afresh, because the count on the button dates from the last build and may no longer be
    // true.
    const CHESTS::ChestState chests = CHESTS::state();
    if (!chests.ok) {
        _error(chests.message);
        return;
    }
    if (chests.wayfarer_keys < 1) {
        _error(engine::format("You need a %s.", std::string(CHESTS::KEY_NAMES[0]).c_str()));
        return;
    }
    const CHESTS::ChestBatch batch = CHESTS::pull_all_keys(CHESTS::CACHE);
    if (!batch.ok) {
        _error(batch.message);
        return;
    }
    // The count comes from the pulls actually made and not from the keys read above. The batch is
    // reported as one success and followed by a single reveal request for all of it.
    _result(result_record::Result::success(engine::format("Opened all %lld %s keys.",
                                                          static_cast<long long>(batch.results.size()),
                                                          std::string(CHESTS::NAMES[0]).c_str())));
    host_.reveal_requested();
}

// ---------------------------------------------------------------- refresh

void ShopPage::_process(double delta) {
    // Time also adds up while the page is hidden or a chest is opening, so the first frame after
    // that refreshes at once and does not wait out another interval.
    _poll += delta;
    if (_poll < POLL_SECONDS || !is_visible_in_tree() || _animating) return;
    _poll = 0.0;
    _refresh();
}

// Brings the countdowns up to date without building anything anew, so the scroll offset and a
// button being pressed are left alone.
void ShopPage::_refresh() {
    // A failure that lasts comes back every second: it is rewritten where it stands, and the column scrolls up to
    // it only when it first shows.
    const auto failed = [this](const std::string& text) {
        const bool shown = _notice && _notice->is_visible() && _notice->get_text() == text;
        if (shown) {
            show_notice(text, true);
        } else {
            _error(text);
        }
    };
    const commerce_progress::DailyShop shop = commerce_progress::daily_shop();
    if (!shop.ok) {
        failed(shop.message);
        return;
    }
    // The offers on show belong to the day before, so the host is told and the rest of this
    // refresh is skipped.
    if (shop.day != _day) {
        host_.commerce_changed(std::string(NEW_DAY));
        return;
    }
    if (_reset_label) _reset_label->set_text(_reset_text(shop.reset_in));
    // Read after the day check, so the chest state is not fetched for a page that is already out
    // of date.
    const CHESTS::ChestState chests = CHESTS::state();
    if (!chests.ok) {
        failed(chests.message);
        return;
    }
    if (wayfarer_free_) set_free_row(*wayfarer_free_, chests.wayfarer_free_in);
    if (warden_free_) set_free_row(*warden_free_, chests.warden_free_in);
    if (warden_ad_) set_ad_row(*warden_ad_, chests.warden_ad_free_in);
}
