/*
 * Turns a reward key into a picture, a title and an amount caption, and builds the tile grid from
 * them. texture() and title() run a key through the same recognisers in one order: play tickets,
 * the exact table, then the gear and champion prefixes, with border overlays recognised by
 * texture() alone. A recogniser answers with nothing for a key that is not its own, which passes
 * the key on. grid() joins the pieces, one tile per positive amount, and hands the finished
 * container back to the caller.
 */
#include "Scripts/pages/reward_icons.h"

#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <string>

#include "Scripts/pages/reward_portraits.h"
#include "Scripts/progress/champion_catalog.h"
#include "Scripts/progress/equipment_catalog.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/play_tickets.h"
#include "Scripts/progress/reward_keys.h"
#include "Scripts/ui/chest_art.h"
#include "Scripts/ui/menu_page_ui.h"
#include "Scripts/ui/ui_theme.h"
#include "engine/core/log.h"
#include "engine/core/resource_cache.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/ui/box_container.h"
#include "engine/ui/grid_container.h"
#include "engine/ui/label.h"
#include "engine/ui/texture_rect.h"

namespace reward_icons {

namespace {

constexpr std::string_view TICKETS_SUFFIX = "_tickets";
constexpr std::string_view OVERLAY_PREFIX = "overlay_";
constexpr std::string_view GEAR_PREFIX = "gear_";
constexpr std::string_view CHAMPION_PREFIX = "champion_";

// One row of the fixed vocabulary: a key matched as a whole, not by prefix or suffix.
struct ExactKey {
    std::string_view key;
    std::string_view title;
    std::string_view icon;  // a packaged path; empty where the chest sheet gives the picture
};

// A row with an empty icon also needs a branch in exact_art(), or it gets the forge stone picture.
constexpr std::array<ExactKey, 10> EXACT_KEYS = {{
    {reward_keys::EXP, "Hero EXP", EXP_REWARD},
    {reward_keys::CRYSTALS, "Crystals", GEMS},
    {reward_keys::FISH_COINS, "Fish coins", FISH_COINS},
    {reward_keys::ROLLS, "Reroll cubes", CUBES},
    {reward_keys::SCREEN_KILLS, "Soul Bursts", BURSTS},
    {reward_keys::LEVELS, "Hero levels", "Icons/UI/menu_skill.png"},
    {reward_keys::EQUIPMENT, "Equipment", "Icons/UI/chest_open.png"},
    {reward_keys::WAYFARER_KEYS, "Wayfarer's Keys", ""},
    {reward_keys::WARDEN_KEYS, "Warden's Keys", ""},
    {reward_keys::ENHANCEMENT_STONES, "Forge Stones", ""},
}};

// The index found here serves both play_tickets::GAMES and play_tickets::NAMES, so the two lists
// must keep the same order. A "_tickets" key with an unlisted game gives nothing and goes on to
// the other recognisers.
std::optional<size_t> game_of(std::string_view key) {
    if (!key.ends_with(TICKETS_SUFFIX)) return std::nullopt;
    const std::string_view game = key.substr(0, key.size() - TICKETS_SUFFIX.size());
    for (size_t i = 0; i < play_tickets::GAMES.size(); ++i) {
        if (play_tickets::GAMES[i] == game) return i;
    }
    return std::nullopt;
}

// The pointer leads into the constant table, so it stays valid for the whole run; null means the
// key has no row.
const ExactKey* exact(std::string_view key) {
    for (const ExactKey& row : EXACT_KEYS) {
        if (row.key == key) return &row;
    }
    return nullptr;
}

// Only a single digit 0..4 names a border tier: "overlay_5", "overlay_-1" and "overlay_04" index no tier.
std::optional<int> overlay_tier(std::string_view key) {
    if (!key.starts_with(OVERLAY_PREFIX)) return std::nullopt;
    const std::string_view rest = key.substr(OVERLAY_PREFIX.size());
    int tier = -1;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), tier);
    // The length test is what refuses "04": from_chars reads it completely as 4 without an error.
    // An empty rest already fails as an invalid number.
    if (error != std::errc() || end != rest.data() + rest.size() || rest.size() != 1) return std::nullopt;
    if (tier < 0 || tier >= ui_theme::TIER_COUNT) return std::nullopt;
    return tier;
}

// Looks an item up by the id between the prefix and an optional colon: "gear_sword:2" and
// "gear_sword" both ask for "sword", because find() gives npos without a colon and substr() then
// takes everything.
const equipment_catalog::EquipmentItem* gear_item(std::string_view key) {
    if (!key.starts_with(GEAR_PREFIX)) return nullptr;
    const std::string_view rest = key.substr(GEAR_PREFIX.size());
    return equipment_catalog::item(rest.substr(0, rest.find(':')));
}

const champion_catalog::ChampionRow* champion_row(std::string_view key) {
    if (!key.starts_with(CHAMPION_PREFIX)) return nullptr;
    return champion_catalog::find(key.substr(CHAMPION_PREFIX.size()));
}

std::shared_ptr<engine::Texture> packaged(std::string_view path) {
    return engine::ResourceCache::load<engine::Texture>(path);
}

// Builds a texture from the game's ticket image once and keeps it in a map for the rest of the
// run. A missing image is stored as null too, so it is not tried again. The index must come from
// game_of(), which keeps it inside GAMES.
std::shared_ptr<engine::Texture> ticket_art(size_t game) {
    static std::map<size_t, std::shared_ptr<engine::Texture>> cache;
    if (const auto found = cache.find(game); found != cache.end()) return found->second;
    const std::shared_ptr<engine::Image> image = play_tickets::texture(play_tickets::GAMES[game]);
    std::shared_ptr<engine::Texture> art;
    if (image) art = engine::ImageTexture::create_from_image(*image);
    return cache.emplace(game, art).first->second;
}

// The packaged path wins; rows without one are told apart by key, and the last return takes
// whatever remains, which in the present table is the enhancement stones.
std::shared_ptr<engine::Texture> exact_art(const ExactKey& row) {
    if (!row.icon.empty()) return packaged(row.icon);
    if (row.key == reward_keys::WAYFARER_KEYS) return chest_art::key("wayfarer");
    if (row.key == reward_keys::WARDEN_KEYS) return chest_art::key("warden");
    return chest_art::stone();
}

// Makes a readable title from a key that has no name of its own: "overlay_3" becomes "Overlay 3".
// Only a to z are raised; a digit at the start of a word stays and still ends the word start, so
// "2nd_prize" gives "2nd Prize".
std::string own_words(std::string_view key) {
    std::string words(key);
    bool word_start = true;
    for (char& c : words) {
        if (c == '_') {
            c = ' ';
            word_start = true;
        } else {
            if (word_start && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            word_start = false;
        }
    }
    return words;
}

// Swaps colons for underscores in the node name, "gear_sword:2" becoming "gear_sword_2". The name
// therefore no longer gives the key back exactly; the tile's metadata does.
std::string tile_name(std::string_view key) {
    std::string name(key);
    for (char& c : name) {
        if (c == ':') c = '_';
    }
    return name;
}

}  // namespace

// Null can also come back without the log line, when the key is known but its ticket image or
// portrait is absent.
std::shared_ptr<engine::Texture> texture(std::string_view key) {
    if (const std::optional<size_t> game = game_of(key)) return ticket_art(*game);
    if (const ExactKey* row = exact(key)) return exact_art(*row);
    if (const std::optional<int> tier = overlay_tier(key)) {
        return packaged("UI/overlays/" + std::string(ui_theme::TIERS[static_cast<size_t>(*tier)]) + "/hud.png");
    }
    if (const auto* item = gear_item(key)) return packaged(item->icon);
    if (const auto* champion = champion_row(key)) return reward_portraits::champion(champion->id);
    engine::log_error("Unknown reward icon: " + std::string(key));
    return nullptr;
}

// Has no failure case: a key that nothing recognises, overlays included, is titled from its own
// words.
std::string title(std::string_view key) {
    if (const std::optional<size_t> game = game_of(key)) {
        return std::string(play_tickets::NAMES[*game]) + " play tickets";
    }
    if (const ExactKey* row = exact(key)) return std::string(row->title);
    if (const auto* item = gear_item(key)) return std::string(item->name);
    if (const auto* champion = champion_row(key)) return std::string(champion->name);
    return own_words(key);
}

std::shared_ptr<engine::Texture> exp_texture() { return packaged(EXP_REWARD); }

// The plus sign is written whatever the amount, so callers should pass amounts above 0, as grid()
// does.
std::string amount_text(std::string_view key, double amount) {
    if (key == reward_keys::EXP) return "+" + meta_progress::format_exp(amount);
    return "+" + std::to_string(std::llround(amount));
}

engine::GridContainer* grid(engine::Control& parent, const engine::Dictionary& rewards, int columns, bool compact) {
    auto* icons = parent.add_child<engine::GridContainer>(std::string(GRID_NAME));
    icons->set_theme(UI::inventory_theme());
    icons->set_columns(columns);
    icons->set_h_size_flags(engine::Control::SizeExpandFill);
    icons->add_theme_constant_override("h_separation", 8);
    icons->add_theme_constant_override("v_separation", 12);
    for (const auto& [key_value, amount_value] : rewards) {
        const std::string key = key_value.to_string();
        const double amount = amount_value.as_real();
        // Written as a negated comparison so that NaN is skipped along with zero and negative
        // amounts; `amount <= 0` would let NaN through.
        if (!(amount > 0)) continue;
        auto* tile = icons->add_child<engine::VBoxContainer>(tile_name(key));
        tile->set_meta(std::string(TILE_KEY), key);
        tile->set_custom_minimum_size(compact ? engine::Vector2{56, 48} : engine::Vector2{68, 78});
        tile->set_h_size_flags(engine::Control::SizeExpandFill);
        const float side = compact ? 36.0F : 48.0F;
        engine::TextureRect* picture = UI::icon(*tile, texture(key), {side, side});
        picture->set_h_size_flags(engine::Control::SizeFill);
        engine::Label* caption = UI::text(*tile, amount_text(key, amount), compact ? 12 : 18);
        caption->set_name("Amount");
        caption->set_autowrap_mode(engine::WrapMode::Off);
    }
    // Returned even when no tile was made. RewardMenu::load_entries() takes the child count as the
    // tile count, so nothing but tiles may be added to the grid here.
    return icons;
}

}  // namespace reward_icons
