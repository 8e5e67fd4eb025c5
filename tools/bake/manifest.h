#pragma once
// Every packaged resource the bakers write into res/: the path the game loads it by, its kind and, for a picture,
// its size. Bakers refuse to write anything not listed here, and the bake tests hold res/ to this table, so code
// that loads a resource can rely on what it lists.

#include <span>
#include <string_view>

namespace bake {

enum class ResourceKind { Picture, Table, Font, Text };

struct BakedResource {
    std::string_view path;
    ResourceKind kind;
    int width = 0;  // pictures only
    int height = 0;
};

inline constexpr BakedResource MANIFEST[] = {
    {"Fonts/pixel_font.png", ResourceKind::Picture, 1024, 320},
    {"Fonts/pixel_font.json", ResourceKind::Table},
    {"Fonts/Inter-SemiBold.otf", ResourceKind::Font},
    {"Fonts/OFL.txt", ResourceKind::Text},
    {"UI/overlays/wood/button.png", ResourceKind::Picture, 96, 48},
    {"UI/overlays/wood/slot.png", ResourceKind::Picture, 64, 64},
    {"UI/overlays/wood/tab.png", ResourceKind::Picture, 78, 110},
    {"UI/overlays/wood/hud.png", ResourceKind::Picture, 1024, 572},
    {"UI/overlays/iron/button.png", ResourceKind::Picture, 96, 48},
    {"UI/overlays/iron/slot.png", ResourceKind::Picture, 64, 64},
    {"UI/overlays/iron/tab.png", ResourceKind::Picture, 78, 110},
    {"UI/overlays/iron/hud.png", ResourceKind::Picture, 1024, 572},
    {"UI/overlays/gold/button.png", ResourceKind::Picture, 96, 48},
    {"UI/overlays/gold/slot.png", ResourceKind::Picture, 64, 64},
    {"UI/overlays/gold/tab.png", ResourceKind::Picture, 78, 110},
    {"UI/overlays/gold/hud.png", ResourceKind::Picture, 1024, 572},
    {"UI/overlays/diamond/button.png", ResourceKind::Picture, 96, 48},
    {"UI/overlays/diamond/slot.png", ResourceKind::Picture, 64, 64},
    {"UI/overlays/diamond/tab.png", ResourceKind::Picture, 78, 110},
    {"UI/overlays/diamond/hud.png", ResourceKind::Picture, 1024, 572},
    {"UI/overlays/bloodmetal/button.png", ResourceKind::Picture, 96, 48},
    {"UI/overlays/bloodmetal/slot.png", ResourceKind::Picture, 64, 64},
    {"UI/overlays/bloodmetal/tab.png", ResourceKind::Picture, 78, 110},
    {"UI/overlays/bloodmetal/hud.png", ResourceKind::Picture, 1024, 572},
    {"Icons/exp.png", ResourceKind::Picture, 26, 32},
    {"Icons/floor wipe.png", ResourceKind::Picture, 26, 26},
    {"Icons/UI/crystal.png", ResourceKind::Picture, 32, 32},
    {"Icons/UI/die.png", ResourceKind::Picture, 32, 32},
    {"Icons/UI/boss_indicator_green.png", ResourceKind::Picture, 52, 43},
    {"Icons/UI/boss_indicator_blue.png", ResourceKind::Picture, 52, 43},
    {"Icons/UI/boss_indicator_red.png", ResourceKind::Picture, 52, 43},
    {"Icons/UI/minigame_darts.png", ResourceKind::Picture, 40, 40},
    {"Icons/UI/minigame_fishing.png", ResourceKind::Picture, 40, 40},
    {"Icons/UI/minigame_dungeon.png", ResourceKind::Picture, 40, 40},
    {"Icons/UI/minigame_stack.png", ResourceKind::Picture, 40, 40},
    {"Icons/UI/minigame_snake.png", ResourceKind::Picture, 40, 40},
    {"Icons/UI/minigame_tower.png", ResourceKind::Picture, 40, 40},
    {"Icons/UI/play_ticket_darts.png", ResourceKind::Picture, 60, 30},
    {"Icons/UI/play_ticket_fishing.png", ResourceKind::Picture, 60, 30},
    {"Icons/UI/play_ticket_dig.png", ResourceKind::Picture, 60, 30},
    {"Icons/UI/play_ticket_stack.png", ResourceKind::Picture, 60, 30},
    {"Icons/UI/play_ticket_snake.png", ResourceKind::Picture, 60, 30},
    {"Icons/UI/play_ticket_tower.png", ResourceKind::Picture, 60, 30},
    {"Icons/Talents/hp.png", ResourceKind::Picture, 32, 32},
    {"Icons/Talents/defense.png", ResourceKind::Picture, 32, 32},
    {"Icons/Talents/damage.png", ResourceKind::Picture, 32, 32},
    {"Icons/Talents/fire_damage.png", ResourceKind::Picture, 32, 32},
    {"Icons/Talents/ice_damage.png", ResourceKind::Picture, 32, 32},
    {"Icons/Talents/lightning_damage.png", ResourceKind::Picture, 32, 32},
    {"Icons/Talents/melee_damage.png", ResourceKind::Picture, 32, 32},
    {"Icons/Talents/ranged_damage.png", ResourceKind::Picture, 32, 32},
    {"Icons/Talents/magic_damage.png", ResourceKind::Picture, 32, 32},
    {"Icons/Talents/burn_chance.png", ResourceKind::Picture, 32, 32},
    {"Icons/Talents/chill_chance.png", ResourceKind::Picture, 32, 32},
    {"Icons/Talents/zap_chance.png", ResourceKind::Picture, 32, 32},
    {"Icons/Talents/crit.png", ResourceKind::Picture, 32, 32},
    {"Icons/Talents/dodge.png", ResourceKind::Picture, 32, 32},
    {"Icons/Talents/lifesteal.png", ResourceKind::Picture, 32, 32},
    {"Icons/Talents/cooldown.png", ResourceKind::Picture, 32, 32},
    {"Icons/Talents/speed.png", ResourceKind::Picture, 32, 32},
    {"Icons/Talents/melee_area.png", ResourceKind::Picture, 32, 32},
    {"Icons/Talents/reach.png", ResourceKind::Picture, 32, 32},
    {"Icons/Talents/area.png", ResourceKind::Picture, 32, 32},
    {"Icons/Talents/exp.png", ResourceKind::Picture, 32, 32},
    {"Icons/Talents/regen.png", ResourceKind::Picture, 32, 32},
    {"Icons/Talents/final_fire.png", ResourceKind::Picture, 32, 32},
    {"Icons/Talents/final_ice.png", ResourceKind::Picture, 32, 32},
    {"Icons/Talents/final_lightning.png", ResourceKind::Picture, 32, 32},
    {"Icons/Talents/final_melee.png", ResourceKind::Picture, 32, 32},
    {"Icons/Talents/final_ranged.png", ResourceKind::Picture, 32, 32},
    {"Icons/Talents/final_mage.png", ResourceKind::Picture, 32, 32},
    {"Icons/Talents/final_utility.png", ResourceKind::Picture, 32, 32},
    {"Icons/InGame/weapons/whirlwind_greatsword.png", ResourceKind::Picture, 32, 32},
    {"Icons/InGame/weapons/ironhide_cleaver.png", ResourceKind::Picture, 32, 32},
    {"Icons/InGame/weapons/shadow_daggers.png", ResourceKind::Picture, 32, 32},
    {"Icons/InGame/weapons/runespark_wand.png", ResourceKind::Picture, 32, 32},
    {"Icons/InGame/weapons/hexbound_skull.png", ResourceKind::Picture, 32, 32},
    {"Icons/InGame/weapons/blightspill_staff.png", ResourceKind::Picture, 32, 32},
    {"Icons/InGame/weapons/glacial_spear.png", ResourceKind::Picture, 32, 32},
    {"Icons/InGame/weapons/wildfire_blade.png", ResourceKind::Picture, 32, 32},
    {"Icons/new chest, enhance and key icons.png", ResourceKind::Picture, 1536, 1024},
    {"UI/menu/shop_background.png", ResourceKind::Picture, 432, 768},
};

constexpr const BakedResource* find_baked(std::string_view path,
                                         std::span<const BakedResource> manifest = MANIFEST) {
    for (const BakedResource& entry : manifest) {
        if (entry.path == path) return &entry;
    }
    return nullptr;
}

}  // namespace bake
