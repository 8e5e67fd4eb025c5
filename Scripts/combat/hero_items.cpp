// The base half of the run-item tables, the joined tables and the upgrade queries.

#include "Scripts/combat/content_expansion.h"
#include "Scripts/combat/item_rows.h"
#include "Scripts/combat/run_item_tables.h"
#include "Scripts/run/node_2d.h"

using engine::Dictionary;
using item_rows::ability;
using item_rows::Kind;
using item_rows::step;
using item_rows::steps;
using item_rows::weapon;

namespace {

constexpr Kind A = Kind::Armor;
constexpr Kind T = Kind::Trinket;
using C = item_rows::WeaponColumn;
using B = item_rows::WeaponBoost;
using item_rows::WeaponStep;
using item_rows::WeaponUpgrades;
using AC = item_rows::ArmorColumn;
using TC = item_rows::TrinketColumn;
using item_rows::ArmorRow;
using item_rows::TrinketRow;

constexpr std::array BASE_WEAPON_ROWS = {
    weapon("wep_01", "Whirlwind Greatsword", "Spins around you, knocks foes back", "orbit", "melee", 60, 1.0, 140,
           "hit", "#dfe6ee", {{C::Knockback, 260.0}}),
    weapon("wep_02", "Ironhide Cleaver", "Wide cleave, makes foes bleed", "sweep", "melee", 64, 1.1, 150, "bleed",
           "#c9d3dc", {{C::HalfArc, 1.25}, {C::Knockback, 120.0}}),
    weapon("wep_03", "Shadow Daggers", "Throws 3 daggers that cause bleeding", "daggers", "ranged", 30, 0.85, 260,
           "bleed", "#8a6bd9", {{C::Ammo, 3}, {C::Speed, 720.0}, {C::Art, "dagger"}}),
    weapon("wep_04", "Runespark Wand", "Fast shocking bolts", "shot", "magic", 55, 0.55, 280, "zap", "#bf82ff",
           {{C::Ammo, 1}, {C::Projectile, "Arcane Bolt"}, {C::ProjectileFrames, 4}}),
    weapon("wep_05", "Hexbound Grimoire", "2 skulls circle you", "tomes", "magic", 45, 0.5, 70, "hit", "#b07cff",
           {{C::Ammo, 2}, {C::Speed, 3.4}, {C::Art, "hexbound_skull"}}, "hexbound_skull"),
    weapon("wep_06", "Blightspill Staff", "Acid pools that corrode and slow", "pools", "magic", 16, 1.5, 240, "acid",
           "#7be05a", {{C::Ammo, 1}, {C::Size, 46.0}, {C::Duration, 2.6}, {C::Tick, 0.5}, {C::Art, "toxic_pool"}}),
    weapon("wep_07", "Umbral Staff", "Dark aura hurts foes near you", "aura", "magic", 22, 0.5, 85, "hit", "#8a4fd8",
           {{C::Knockback, 0.0}}),
    weapon("wep_08", "Glacial Spear", "Wide long thrust, freezes 1s", "stab", "melee", 65, 0.9, 200, "freeze",
           "#9fe8ff", {{C::Width, 45.0}}),
    weapon("wep_09", "Wildfire Staff", "Fireballs that explode and burn", "fireball", "magic", 91, 1.25, 300, "burn",
           "#ff654f",
           {{C::Ammo, 1}, {C::Speed, 380.0}, {C::Size, 60.0}, {C::Projectile, "Fire Ball"}, {C::ProjectileFrames, 8}},
           "wildfire_blade"),
    weapon("wep_10", "Rattlebone Blade", "A bone that flies out and back", "bones", "ranged", 115, 1.5, 260, "hit",
           "#f1ead2", {{C::Ammo, 1}, {C::Speed, 380.0}, {C::Duration, 3.0}, {C::Art, "bone"}}),
};
static_assert(item_rows::numbered_from(BASE_WEAPON_ROWS, "wep", 1));

constexpr std::array BASE_ARMOR_ROWS = {
    ArmorRow("armor_01", "Ironclad Breastplate", "+8 defense, 10% damage reduction, -5% move speed",
             {{AC::Defense, 8.0}, {AC::Speed, -0.05}, {AC::Reduction, 0.1}}),
    ArmorRow("armor_02", "Thornspike Mail", "Hits on you deal 4% max HP and 40% of the hit back",
             {{AC::Defense, 4.0}, {AC::Thorns, 0.04}, {AC::Reflect, 0.4}}),
    ArmorRow("armor_03", "Renewal Vestments", "Regenerate 0.6% max HP per second",
             {{AC::Defense, 3.0}, {AC::Regen, 0.006}}),
    ArmorRow("armor_04", "Ghostweave Hood", "12% dodge, phase for 1s after a hit",
             {{AC::Defense, 2.0}, {AC::Dodge, 0.12}, {AC::Phase, 1.0}}),
    ArmorRow("armor_05", "Magma Core Plate", "Burning aura hurts foes near you",
             {{AC::Defense, 5.0}, {AC::Aura, 0.35}}),
    ArmorRow("armor_06", "Bloodsoaked Hauberk", "+15% max HP, 5% max HP shield every 10 kills",
             {{AC::Defense, 4.0}, {AC::Hp, 0.15}, {AC::KillShield, 0.05}}),
    ArmorRow("armor_07", "Frostguard Carapace", "Chilling pulse every 4s", {{AC::Defense, 6.0}, {AC::Pulse, 1.0}}),
    ArmorRow("armor_08", "Stormstride Boots", "+6% move speed, +10% lightning damage, freezing wave as you run",
             {{AC::Defense, 2.0}, {AC::Speed, 0.06}, {AC::Lightning, 0.1}, {AC::Wave, 1.0}}),
    ArmorRow("armor_09", "Gravekeeper's Shroud", "2% lifesteal, more defense as your HP drops",
             {{AC::Defense, 3.0}, {AC::Lifesteal, 0.02}, {AC::Desperate, 1.0}}),
    ArmorRow("armor_10", "Gilded Emperor's Belt", "Defense grows with every kill, up to +20",
             {{AC::Defense, 2.0}, {AC::Gilded, 1.0}}),
};
static_assert(item_rows::numbered_from(BASE_ARMOR_ROWS, "armor", 1));

constexpr std::array BASE_TRINKET_ROWS = {
    TrinketRow("trinket_01", "Amplifying Lens", "+25% weapon area, +2 projectiles",
               {{TC::Area, 0.25}, {TC::Ammo, 2.0}}),
    TrinketRow("trinket_02", "Sage's Scroll", "+25% EXP gain", {{TC::Exp, 0.25}}),
    TrinketRow("trinket_03", "Lodestone Compass", "+50% weapon reach", {{TC::Reach, 0.5}}),
    TrinketRow("trinket_04", "Chronal Hourglass", "-15% cooldown, +10% move speed",
               {{TC::Cooldown, 0.15}, {TC::Speed, 0.1}}),
    TrinketRow("trinket_05", "Ruin Ruby", "+20% critical chance", {{TC::Crit, 0.2}}),
    TrinketRow("trinket_06", "Soul Tome", "+10% EXP gain; stronger weapons every 10 levels",
               {{TC::Tome, 1.0}, {TC::Exp, 0.1}}),
    TrinketRow("trinket_07", "Gale Feather", "+20% move speed", {{TC::Speed, 0.2}}),
    TrinketRow("trinket_08", "Fortune Clover", "+30% luck for better chest tiers", {{TC::Luck, 0.3}}),
    TrinketRow("trinket_09", "Bloodheart Locket", "2% lifesteal, +25% damage below 50% HP",
               {{TC::Lifesteal, 0.02}, {TC::Berserk, 1.0}}),
    TrinketRow("trinket_10", "Void Orb", "+15% weapon area, bolts pull foes in", {{TC::Area, 0.15}, {TC::Pull, 1.0}}),
};
static_assert(item_rows::numbered_from(BASE_TRINKET_ROWS, "trinket", 1));

constexpr std::array BASE_WEAPON_STEPS = {
    WeaponUpgrades{"wep_01",
                   {WeaponStep({{B::Damage, 0.2}}), WeaponStep({{B::Area, 0.2}, {B::Knock, 0.5}}),
                    WeaponStep({{B::Cooldown, 0.15}}),
                    WeaponStep({{B::Spin, 2.0}}, "Spectral Cyclone: two spectral greatswords orbit you constantly")}},
    WeaponUpgrades{
        "wep_02",
        {WeaponStep({{B::Damage, 0.2}}), WeaponStep({{B::Double, 1.0}}), WeaponStep({{B::Area, 0.2}, {B::Knock, 0.6}}),
         WeaponStep({{B::Slashes, 1.0}, {B::Evolve, 1.0}}, "Whirlwind Edge: a full-circle slash follows each cleave")}},
    WeaponUpgrades{"wep_03",
                   {WeaponStep({{B::Ammo, 2.0}}), WeaponStep({{B::Speed, 0.3}}), WeaponStep({{B::Pierce, 2.0}}),
                    WeaponStep({{B::Ammo, 2.0}, {B::Evolve, 1.0}}, "Blade Frenzy: +2 daggers that return to you")}},
    WeaponUpgrades{"wep_04",
                   {WeaponStep({{B::Cooldown, 0.15}}), WeaponStep({{B::Ammo, 1.0}}),
                    WeaponStep({{B::Speed, 0.25}, {B::Damage, 0.2}}),
                    WeaponStep({{B::Split, 2.0}}, "Arcane Split: bolts split into 2 on impact")}},
    WeaponUpgrades{"wep_05",
                   {WeaponStep({{B::Ammo, 1.0}}), WeaponStep({{B::Speed, 0.2}, {B::Size, 0.2}}),
                    WeaponStep({{B::Ammo, 1.0}, {B::Damage, 0.2}}),
                    WeaponStep({{B::Ammo, 2.0}, {B::Evolve, 1.0}}, "Forbidden Library: +2 skulls in a wider orbit")}},
    WeaponUpgrades{"wep_06",
                   {WeaponStep({{B::Size, 0.25}}), WeaponStep({{B::Duration, 0.4}}),
                    WeaponStep({{B::Ammo, 1.0}, {B::Cooldown, 0.15}}),
                    WeaponStep({{B::Damage, 0.25}, {B::Evolve, 1.0}}, "Plague Pools: pools spread to nearby foes")}},
    WeaponUpgrades{
        "wep_07",
        {WeaponStep({{B::Size, 0.2}}), WeaponStep({{B::Damage, 0.25}, {B::Knock, 1.0}}), WeaponStep({{B::Drain, 1.0}}),
         WeaponStep({{B::Size, 0.3}, {B::Evolve, 1.0}}, "Abyssal Field: the aura pulls foes inward")}},
    WeaponUpgrades{"wep_08",
                   {WeaponStep({{B::Damage, 0.2}}), WeaponStep({{B::Width, 25.0}, {B::Area, 0.2}}),
                    WeaponStep({{B::Cooldown, 0.15}}),
                    WeaponStep({{B::Tipblast, 1.0}}, "Frost Burst: the spear tip bursts in freezing ice")}},
    WeaponUpgrades{"wep_09",
                   {WeaponStep({{B::Damage, 0.25}}), WeaponStep({{B::Ammo, 1.0}}), WeaponStep({{B::Explode, 1.0}}),
                    WeaponStep({{B::Ammo, 2.0}, {B::Size, 0.3}}, "Inferno Barrage: +2 fireballs, +30% blast area")}},
    WeaponUpgrades{"wep_10",
                   {WeaponStep({{B::Ammo, 1.0}}), WeaponStep({{B::Speed, 0.3}}), WeaponStep({{B::Pierce, 2.0}}),
                    WeaponStep({{B::Ammo, 2.0}, {B::Evolve, 1.0}}, "Bone Rampage: +2 bones that bounce between foes")}},
};
static_assert(item_rows::numbered_from(BASE_WEAPON_STEPS, "wep", 1));

}  // namespace

std::span<const item_rows::WeaponRow> HeroNode::BASE_WEAPONS() { return BASE_WEAPON_ROWS; }

std::span<const item_rows::ArmorRow> HeroNode::BASE_ARMORS() { return BASE_ARMOR_ROWS; }

std::span<const item_rows::TrinketRow> HeroNode::BASE_TRINKETS() { return BASE_TRINKET_ROWS; }

std::span<const item_rows::WeaponUpgrades> HeroNode::BASE_WEAPON_UPGRADES() { return BASE_WEAPON_STEPS; }

const Dictionary& HeroNode::BASE_ARMOR_UPGRADES() {
    static const Dictionary table{
        {"armor_01", steps({{2, step(A, {{"defense", 4.0}})},
                            {3, step(A, {{"reduction", 0.06}})},
                            {4, step(A, {{"hp", 0.15}})},
                            {5, step(A, {{"block", 10.0}}, "Unbreakable: fully block one hit every 10s")}})},
        {"armor_02", steps({{2, step(A, {{"thorns", 0.03}})},
                            {3, step(A, {{"thorn_area", 0.4}})},
                            {4, step(A, {{"defense", 4.0}})},
                            {5, step(A, {{"reflect", 0.3}, {"thorn_bleed", 1.0}},
                                     "Briar Burst: +30% reflected, thorns cause bleeding")}})},
        {"armor_03", steps({{2, step(A, {{"regen", 0.003}})},
                            {3, step(A, {{"hp", 0.12}})},
                            {4, step(A, {{"regen", 0.003}})},
                            {5, step(A, {{"second_wind", 1.0}}, "Second Wind: survive a lethal hit once at 40% HP")}})},
        {"armor_04", steps({{2, step(A, {{"dodge", 0.04}})},
                            {3, step(A, {{"speed", 0.08}})},
                            {4, step(A, {{"dodge", 0.04}})},
                            {5, step(A, {{"phase_rate", 0.5}, {"dodge_burst", 1.0}},
                                     "Spectral Veil: phase twice as often, dodges burst with shadow")}})},
        {"armor_05",
         steps({{2, step(A, {{"aura", 0.15}})},
                {3, step(A, {{"aura_area", 0.3}})},
                {4, step(A, {{"defense", 4.0}})},
                {5, step(A, {{"aura", 0.3}, {"aura_burn", 1.0}}, "Inferno Heart: +30% aura damage, the aura burns")}})},
        {"armor_06", steps({{2, step(A, {{"hp", 0.1}})},
                            {3, step(A, {{"kill_shield", 0.05}})},
                            {4, step(A, {{"defense", 4.0}})},
                            {5, step(A, {{"shield_fury", 0.2}}, "Blood Pact: +20% damage while shielded")}})},
        {"armor_07", steps({{2, step(A, {{"defense", 3.0}})},
                            {3, step(A, {{"pulse_area", 0.3}})},
                            {4, step(A, {{"pulse_rate", 0.25}})},
                            {5, step(A, {{"pulse_freeze", 1.0}}, "Glacial Nova: the pulse freezes and hurts foes")}})},
        {"armor_08",
         steps({{2, step(A, {{"speed", 0.04}})},
                {3, step(A, {{"wave_area", 0.3}})},
                {4, step(A, {{"lightning", 0.1}})},
                {5, step(A, {{"wave_strike", 1.0}}, "Thunderstep: each wave calls down five lightning strikes")}})},
        {"armor_09",
         steps({{2, step(A, {{"lifesteal", 0.01}})},
                {3, step(A, {{"defense", 4.0}})},
                {4, step(A, {{"lifesteal", 0.01}})},
                {5, step(A, {{"kill_heal_low", 0.015}}, "Undying Hunger: kills heal 1.5% max HP below 50% HP")}})},
        {"armor_10",
         steps({{2, step(A, {{"defense", 3.0}})},
                {3, step(A, {{"gilded_rate", 1.0}})},
                {4, step(A, {{"hp", 0.1}})},
                {5, step(A, {{"tribute", 1.0}}, "Imperial Tribute: +5% damage per 50 kills, up to +25%")}})},
    };
    return table;
}

const Dictionary& HeroNode::BASE_TRINKET_UPGRADES() {
    static const Dictionary table{
        {"trinket_01", steps({{3, step(T, {{"area", 0.15}, {"ammo", 1.0}})},
                              {5, ability(15, "beam", "Prism Beam: beams strike 5 nearby foes every 15s")}})},
        {"trinket_02",
         steps({{3, step(T, {{"exp", 0.15}})}, {5, ability(30, "insight", "Insight: gain bonus EXP every 30s")}})},
        {"trinket_03", steps({{3, step(T, {{"reach", 0.2}})},
                              {5, ability(20, "nova", "Compass Nova: a blast pushes nearby foes away every 20s")}})},
        {"trinket_04", steps({{3, step(T, {{"cooldown", 0.1}, {"speed", 0.05}})},
                              {5, ability(30, "frostwave", "Frost Wave: a freezing wave rolls out every 30s")}})},
        {"trinket_05", steps({{3, step(T, {{"crit", 0.15}})},
                              {5, ability(15, "lucky", "Lucky Strike: lightning hits 3 foes every 15s")}})},
        {"trinket_06", steps({{3, step(T, {{"exp", 0.15}})},
                              {5, ability(20, "soulburst", "Soul Burst: eight soul lances fly out every 20s")}})},
        {"trinket_07", steps({{3, step(T, {{"speed", 0.15}})},
                              {5, ability(15, "gale", "Gale Rush: +50% move speed for 4s every 15s")}})},
        {"trinket_08", steps({{3, step(T, {{"luck", 0.2}})},
                              {5, ability(30, "blessing", "Blessing: heal 30% max HP every 30s when hurt")}})},
        {"trinket_09", steps({{3, step(T, {{"lifesteal", 0.02}})},
                              {5, ability(20, "bloodnova", "Blood Nova: a blood blast heals you every 20s")}})},
        {"trinket_10", steps({{3, step(T, {{"area", 0.1}})},
                              {5, ability(25, "blackhole", "Black Hole: a vortex drags foes in every 25s")}})},
    };
    return table;
}

const Dictionary& HeroNode::BASE_WEAPON_SFX() {
    static const Dictionary table{
        {"wep_01", "swing_whirl"}, {"wep_02", "swing_cleave"},   {"wep_03", "stab_fast"}, {"wep_04", "shot_zap"},
        {"wep_05", "shot_rune"},   {"wep_06", "shot_mortar"},    {"wep_07", "shot_rune"}, {"wep_08", "stab_long"},
        {"wep_09", "shot_fire"},   {"wep_10", "shot_boomerang"},
    };
    return table;
}

namespace {

// The records of both halves, base rows first.
template <typename Row>
Dictionary records(std::span<const Row> base, std::span<const Row> expansion) {
    Dictionary rows;
    for (const std::span<const Row> half : {base, expansion}) {
        for (const Row& row : half) rows.set(row.id, item_rows::record(row));
    }
    return rows;
}

}  // namespace

const Dictionary& HeroNode::WEAPONS() {
    static const Dictionary joined = records(BASE_WEAPONS(), content_expansion::WEAPONS());
    return joined;
}
const Dictionary& HeroNode::ARMORS() {
    static const Dictionary joined = records(BASE_ARMORS(), content_expansion::ARMORS());
    return joined;
}
const Dictionary& HeroNode::TRINKETS() {
    static const Dictionary joined = records(BASE_TRINKETS(), content_expansion::TRINKETS());
    return joined;
}
const Dictionary& run_item_tables::weapons() { return HeroNode::WEAPONS(); }
const Dictionary& run_item_tables::armors() { return HeroNode::ARMORS(); }
const Dictionary& run_item_tables::trinkets() { return HeroNode::TRINKETS(); }
const Dictionary& HeroNode::ARMOR_UPGRADES() {
    static const Dictionary joined =
        content_expansion::extend(BASE_ARMOR_UPGRADES(), content_expansion::ARMOR_UPGRADES());
    return joined;
}
const Dictionary& HeroNode::TRINKET_UPGRADES() {
    static const Dictionary joined =
        content_expansion::extend(BASE_TRINKET_UPGRADES(), content_expansion::TRINKET_UPGRADES());
    return joined;
}
const Dictionary& HeroNode::WEAPON_SFX() {
    static const Dictionary joined = content_expansion::extend(BASE_WEAPON_SFX(), content_expansion::SFX());
    return joined;
}

const Dictionary& HeroNode::item_table(HeldItems::Slot slot) {
    switch (slot) {
        case HeldItems::Slot::Weapon:
            return WEAPONS();
        case HeldItems::Slot::Trinket:
            return TRINKETS();
        case HeldItems::Slot::Armor:
            break;
    }
    return ARMORS();
}

const Dictionary& HeroNode::_upgrade_table(std::string_view item_id) {
    static const Dictionary none;
    for (const Dictionary* table : {&ARMOR_UPGRADES(), &TRINKET_UPGRADES()}) {
        if (const engine::Variant* steps_of = table->find(item_id)) return steps_of->as_dictionary();
    }
    return none;
}

std::string HeroNode::_upgrade_text(std::string_view item_id, int64_t level) {
    if (const item_rows::WeaponUpgrades* upgrades = item_rows::find_weapon_upgrades(item_id)) {
        const int64_t place = level - item_rows::WeaponUpgrades::FIRST_STEP;
        if (place < 0 || place >= static_cast<int64_t>(upgrades->steps.size())) return {};
        return item_rows::text_of(upgrades->steps[static_cast<size_t>(place)]);
    }
    const engine::Variant* found = _upgrade_table(item_id).find(level);
    return found ? found->as_dictionary().get("text").as_string() : std::string();
}
