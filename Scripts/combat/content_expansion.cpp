#include "Scripts/combat/content_expansion.h"

#include "Scripts/combat/item_rows.h"

namespace content_expansion {

using engine::Dictionary;
using item_rows::ability;
using item_rows::Kind;
using item_rows::row;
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

constexpr std::array ROWS = {
    weapon("wep_11", "Blastcap Bomb", "Lobbed bombs burst and burn", "bomb", "ranged", 70, 1.6, 240, "burn", "#ffb347",
           {{C::Ammo, 1}, {C::Speed, 300.0}, {C::Size, 70.0}, {C::Art, "bomb"}}),
    weapon("wep_12", "Runaway Minecart", "A minecart rolls through foes", "cart", "ranged", 130, 2.2, 260, "hit",
           "#d8a25a",
           {{C::Ammo, 1},
            {C::Speed, 240.0},
            {C::Duration, 2.4},
            {C::Size, 80.0},
            {C::Knockback, 200.0},
            {C::Art, "minecart"}}),
    weapon("wep_13", "Thornbloom Staff", "3 piercing petals that cause bleeding", "petals", "magic", 24, 0.9, 280,
           "bleed", "#ff8fc8", {{C::Ammo, 3}, {C::Speed, 460.0}, {C::Pierce, 1}, {C::Art, "petal"}}),
    weapon("wep_14", "Magma Maul", "Molten chunks rain down and burn", "debris", "ranged", 21, 1.7, 220, "burn",
           "#ff7a3d", {{C::Ammo, 2}, {C::Duration, 2.0}, {C::Size, 18.0}, {C::Art, "magma_chunk"}}),
    weapon("wep_15", "Crossfire Repeater", "Bolts fly in a cross", "crossfire", "ranged", 60, 0.8, 300, "hit",
           "#ffe1a0", {{C::Ammo, 1}, {C::Speed, 640.0}, {C::Art, "bolt"}}),
    weapon("wep_16", "Wispcaller Staff", "2 wisps hunt nearby foes", "wisps", "magic", 45, 0.35, 260, "hit", "#8dffb0",
           {{C::Ammo, 2}, {C::Speed, 250.0}, {C::Art, "wisp"}}),
    weapon("wep_17", "Skyfall Trident", "Lightning pillars shock foes", "pillar", "magic", 22, 1.5, 260, "zap",
           "#9fe0ff", {{C::Ammo, 1}, {C::Size, 22.0}, {C::Duration, 1.0}, {C::Tick, 0.25}, {C::Art, "pillar"}}),
    weapon("wep_18", "Stormclaw Gauntlet", "3 lightning strikes every second", "thunder", "magic", 90, 1.0, 280, "zap",
           "#ffe45c", {{C::Ammo, 3}, {C::Size, 40.0}, {C::Art, "lightning"}}),
    weapon("wep_19", "Phantom Flail", "Quick lashes, +10% critical chance", "lash", "melee", 46, 0.65, 175, "hit",
           "#9ef0ff", {{C::Width, 34.0}, {C::Crit, 0.1}}),
    weapon("wep_20", "Dawnbreaker", "3 beams of light smite foes", "judgement", "melee", 40, 2.2, 220, "hit", "#ffd86b",
           {{C::Ammo, 3}, {C::Size, 90.0}}),
};
static_assert(item_rows::numbered_from(ROWS, "wep", 11));

constexpr std::array ARMOR_ROWS = {
    ArmorRow("armor_11", "Gravewatch Helm", "15% damage reduction below 35% HP",
             {{AC::Defense, 4.0}, {AC::ExecuteGuard, 0.15}}),
    ArmorRow("armor_12", "Sovereign's Crown", "18% damage reduction against bosses",
             {{AC::Defense, 2.0}, {AC::BossGuard, 0.18}}),
    ArmorRow("armor_13", "Bloodbound Wraps", "Kills heal 0.4% max HP", {{AC::Defense, 2.0}, {AC::KillHeal, 0.004}}),
    ArmorRow("armor_14", "Spellguard Gauntlets", "-6% weapon cooldown", {{AC::Defense, 3.0}, {AC::Cooldown, 0.06}}),
    ArmorRow("armor_15", "Trailrunner Boots", "+12% move speed", {{AC::Defense, 2.0}, {AC::Speed, 0.12}}),
    ArmorRow("armor_16", "Phasewalker Boots", "6% dodge, +5% move speed",
             {{AC::Defense, 2.0}, {AC::Dodge, 0.06}, {AC::Speed, 0.05}}),
    ArmorRow("armor_17", "Silverward Shield", "A 4% max HP shield every 8s", {{AC::Defense, 5.0}, {AC::Ward, 0.04}}),
    ArmorRow("armor_18", "Reprisal Bulwark", "Hits on you deal 3% max HP and 50% of the hit back",
             {{AC::Defense, 4.0}, {AC::Thorns, 0.03}, {AC::Reflect, 0.5}}),
    ArmorRow("armor_19", "Verdant Mantle", "+12% max HP, regenerate 0.4% max HP per second",
             {{AC::Defense, 2.0}, {AC::Hp, 0.12}, {AC::Regen, 0.004}}),
    ArmorRow("armor_20", "Bastion Aegis", "+8 defense, 6% damage reduction, -6% move speed",
             {{AC::Defense, 8.0}, {AC::Speed, -0.06}, {AC::Reduction, 0.06}}),
};
static_assert(item_rows::numbered_from(ARMOR_ROWS, "armor", 11));

constexpr std::array TRINKET_ROWS = {
    TrinketRow("trinket_11", "Ember Stone", "+15% burn weapon damage", {{TC::FireDamage, 0.15}}),
    TrinketRow("trinket_12", "Rime Flake", "+15% ice weapon damage", {{TC::IceDamage, 0.15}}),
    TrinketRow("trinket_13", "Mossheart Leaf", "Regenerate 0.5 HP per second", {{TC::Regen, 0.5}}),
    TrinketRow("trinket_14", "Witchglass", "+10% magic, +5% melee and projectile damage",
               {{TC::MagicDamage, 0.1}, {TC::MeleeDamage, 0.05}, {TC::RangedDamage, 0.05}}),
    TrinketRow("trinket_15", "Moontear", "+5% dodge chance", {{TC::Dodge, 0.05}}),
    TrinketRow("trinket_16", "Sunstone", "+15% damage to bosses", {{TC::BossDamage, 0.15}}),
    TrinketRow("trinket_17", "Eclipse Orb", "+20% damage to foes below 35% HP", {{TC::Execute, 0.2}}),
    TrinketRow("trinket_18", "Huntmaster's Fang", "+12% projectile, +6% melee damage, +10% reach",
               {{TC::RangedDamage, 0.12}, {TC::MeleeDamage, 0.06}, {TC::Reach, 0.1}}),
    TrinketRow("trinket_19", "Ironheart Medallion", "+12% melee, +6% projectile damage, 0.5% lifesteal",
               {{TC::MeleeDamage, 0.12}, {TC::RangedDamage, 0.06}, {TC::Lifesteal, 0.005}}),
    TrinketRow("trinket_20", "Wayfarer's Codex", "+12% EXP gain, +12% luck", {{TC::Exp, 0.12}, {TC::Luck, 0.12}}),
};
static_assert(item_rows::numbered_from(TRINKET_ROWS, "trinket", 11));

constexpr std::array WEAPON_STEPS = {
    WeaponUpgrades{"wep_11",
                   {WeaponStep({{B::Size, 0.25}}), WeaponStep({{B::Ammo, 1.0}}), WeaponStep({{B::Cooldown, 0.2}}),
                    WeaponStep({{B::Cluster, 3.0}}, "Cluster Bomb: each bomb scatters 3 small bombs")}},
    WeaponUpgrades{"wep_12",
                   {WeaponStep({{B::Speed, 0.25}}), WeaponStep({{B::Ammo, 1.0}}), WeaponStep({{B::Size, 0.3}}),
                    WeaponStep({{B::Ammo, 1.0}, {B::Evolve, 1.0}}, "Doom Train: carts couple into a burning train")}},
    WeaponUpgrades{
        "wep_13",
        {WeaponStep({{B::Ammo, 2.0}}), WeaponStep({{B::Size, 0.2}, {B::Damage, 0.2}}), WeaponStep({{B::Cooldown, 0.2}}),
         WeaponStep({{B::Split, 1.0}}, "Bloomstorm: petals split on every hit")}},
    WeaponUpgrades{"wep_14",
                   {WeaponStep({{B::Ammo, 1.0}}), WeaponStep({{B::Size, 0.25}, {B::Damage, 0.25}}),
                    WeaponStep({{B::Duration, 0.3}}),
                    WeaponStep({{B::Ammo, 2.0}, {B::Evolve, 1.0}}, "Eruption: +2 chunks that leave lava behind")}},
    WeaponUpgrades{"wep_15",
                   {WeaponStep({{B::Ammo, 1.0}}), WeaponStep({{B::Cooldown, 0.2}}), WeaponStep({{B::Pierce, 1.0}}),
                    WeaponStep({{B::Ammo, 2.0}, {B::Evolve, 1.0}}, "Bolt Hell: bolts fly in all eight directions")}},
    WeaponUpgrades{"wep_16",
                   {WeaponStep({{B::Ammo, 1.0}}), WeaponStep({{B::Speed, 0.25}}), WeaponStep({{B::CanCrit, 1.0}}),
                    WeaponStep({{B::Ammo, 2.0}, {B::Evolve, 1.0}}, "Wild Hunt: +2 wisps that burst on impact")}},
    WeaponUpgrades{"wep_17",
                   {WeaponStep({{B::Size, 0.2}}), WeaponStep({{B::Damage, 0.25}}), WeaponStep({{B::Ammo, 1.0}}),
                    WeaponStep({{B::Size, 0.3}, {B::Evolve, 1.0}}, "Heavenfall: pillars chain to a second foe")}},
    WeaponUpgrades{"wep_18",
                   {WeaponStep({{B::Strikes, 1.0}}), WeaponStep({{B::Size, 0.25}}), WeaponStep({{B::Ammo, 2.0}}),
                    WeaponStep({{B::Ammo, 2.0}, {B::Evolve, 1.0}}, "Overcharge: strikes leave shocking ground")}},
    WeaponUpgrades{"wep_19",
                   {WeaponStep({{B::Cooldown, 0.17}}), WeaponStep({{B::Lashes, 1.0}}), WeaponStep({{B::Crit, 0.15}}),
                    WeaponStep({{B::Evolve, 1.0}}, "Phantom Frenzy: a phantom flail lashes behind you")}},
    WeaponUpgrades{"wep_20",
                   {WeaponStep({{B::Damage, 0.25}}), WeaponStep({{B::Ammo, 1.0}}), WeaponStep({{B::Size, 0.25}}),
                    WeaponStep({{B::Ammo, 2.0}, {B::Evolve, 1.0}}, "Final Judgement: +2 beams and a closing blast")}},
};
static_assert(item_rows::numbered_from(WEAPON_STEPS, "wep", 11));

}  // namespace

std::span<const item_rows::WeaponRow> WEAPONS() { return ROWS; }

std::span<const item_rows::ArmorRow> ARMORS() { return ARMOR_ROWS; }

std::span<const item_rows::TrinketRow> TRINKETS() { return TRINKET_ROWS; }

std::span<const item_rows::WeaponUpgrades> WEAPON_UPGRADES() { return WEAPON_STEPS; }

const Dictionary& ARMOR_UPGRADES() {
    static const Dictionary table{
        {"armor_11", steps({{2, step(A, {{"execute_guard", 0.05}})},
                            {3, step(A, {{"defense", 3.0}})},
                            {4, step(A, {{"hp", 0.1}})},
                            {5, step(A, {{"last_stand", 0.25}}, "Last Stand: +25% damage below 35% HP")}})},
        {"armor_12", steps({{2, step(A, {{"boss_guard", 0.06}})},
                            {3, step(A, {{"boss_damage", 0.15}})},
                            {4, step(A, {{"defense", 3.0}})},
                            {5, step(A, {{"boss_damage", 0.2}, {"boss_chill", 1.0}},
                                     "Kingslayer: +20% boss damage, hits chill bosses")}})},
        {"armor_13", steps({{2, step(A, {{"kill_heal", 0.003}})},
                            {3, step(A, {{"lifesteal", 0.01}})},
                            {4, step(A, {{"kill_heal", 0.003}})},
                            {5, step(A, {{"feast", 25.0}}, "Feast: every 25th kill heals 10% and bursts in blood")}})},
        {"armor_14", steps({{2, step(A, {{"cooldown", 0.03}})},
                            {3, step(A, {{"defense", 3.0}})},
                            {4, step(A, {{"cooldown", 0.04}})},
                            {5, step(A, {{"surge", 8.0}}, "Arcane Surge: all weapons are ready again every 8s")}})},
        {"armor_15", steps({{2, step(A, {{"speed", 0.05}})},
                            {3, step(A, {{"dodge", 0.04}})},
                            {4, step(A, {{"speed", 0.05}})},
                            {5, step(A, {{"stride_damage", 0.15}}, "Windrunner: +15% damage while moving")}})},
        {"armor_16", steps({{2, step(A, {{"dodge", 0.03}})},
                            {3, step(A, {{"speed", 0.04}})},
                            {4, step(A, {{"dodge", 0.03}})},
                            {5, step(A, {{"dodge_haste", 1.0}}, "Blink: a dodge gives +40% move speed for 2s")}})},
        {"armor_17", steps({{2, step(A, {{"ward", 0.02}})},
                            {3, step(A, {{"defense", 3.0}})},
                            {4, step(A, {{"ward_cap", 0.15}})},
                            {5, step(A, {{"ward_burst", 1.0}}, "Bulwark Burst: a broken shield blasts foes away")}})},
        {"armor_18", steps({{2, step(A, {{"thorns", 0.02}})},
                            {3, step(A, {{"reduction", 0.06}})},
                            {4, step(A, {{"thorns", 0.02}})},
                            {5, step(A, {{"thorns_stun", 1.0}}, "Retribution: thorns freeze attackers")}})},
        {"armor_19", steps({{2, step(A, {{"hp", 0.08}})},
                            {3, step(A, {{"regen", 0.003}})},
                            {4, step(A, {{"hp", 0.08}})},
                            {5, step(A, {{"overgrowth", 1.0}}, "Overgrowth: healing past full HP becomes shield")}})},
        {"armor_20", steps({{2, step(A, {{"defense", 4.0}})},
                            {3, step(A, {{"reduction", 0.06}})},
                            {4, step(A, {{"speed", 0.06}})},
                            {5, step(A, {{"ward", 0.05}}, "Aegis: a 5% max HP shield every 8s")}})},
    };
    return table;
}

const Dictionary& TRINKET_UPGRADES() {
    static const Dictionary table{
        {"trinket_11", steps({{3, step(T, {{"fire_damage", 0.1}})},
                              {5, ability(18, "firegarden", "Fire Garden: flames burst under 8 foes every 18s")}})},
        {"trinket_12", steps({{3, step(T, {{"ice_damage", 0.1}})},
                              {5, ability(22, "iceprison", "Ice Prison: freeze 5 nearby foes every 22s")}})},
        {"trinket_13", steps({{3, step(T, {{"regen", 0.3}})},
                              {5, ability(24, "renewal", "Renewal: heal 12% and gain an 8% shield every 24s")}})},
        {"trinket_14", steps({{3, step(T, {{"magic_damage", 0.06}, {"melee_damage", 0.04}, {"ranged_damage", 0.04}})},
                              {5, ability(20, "hexstorm", "Hexstorm: corrode 6 nearby foes every 20s")}})},
        {"trinket_15", steps({{3, step(T, {{"dodge", 0.03}})},
                              {5, ability(20, "moonveil", "Moonveil: gain a 12% max HP shield every 20s")}})},
        {"trinket_16",
         steps({{3, step(T, {{"boss_damage", 0.1}})},
                {5, ability(18, "sunlance", "Sun Lance: a lance of light strikes the nearest boss every 18s")}})},
        {"trinket_17", steps({{3, step(T, {{"execute", 0.15}})},
                              {5, ability(20, "reaping", "Reaping: strike 6 weakened foes every 20s")}})},
        {"trinket_18", steps({{3, step(T, {{"ranged_damage", 0.08}, {"melee_damage", 0.04}})},
                              {5, ability(16, "huntvolley", "Hunt Volley: 4 foes bleed from a volley every 16s")}})},
        {"trinket_19", steps({{3, step(T, {{"melee_damage", 0.08}, {"ranged_damage", 0.04}})},
                              {5, ability(18, "ironpulse", "Iron Pulse: a close blast and a 6% shield every 18s")}})},
        {"trinket_20", steps({{3, step(T, {{"exp", 0.08}, {"luck", 0.08}})},
                              {5, ability(30, "pilgrimage", "Pilgrimage: bonus EXP and an 8% heal every 30s")}})},
    };
    return table;
}

const Dictionary& SFX() {
    static const Dictionary table{
        {"wep_11", "shot_mortar"},  {"wep_12", "shot_boomerang"}, {"wep_13", "shot_bolt"}, {"wep_14", "shot_mortar"},
        {"wep_15", "shot_bolt"},    {"wep_16", "shot_rune"},      {"wep_17", "shot_zap"},  {"wep_18", "shot_zap"},
        {"wep_19", "swing_cleave"}, {"wep_20", "swing_whirl"},
    };
    return table;
}

Dictionary extend(const Dictionary& base, const Dictionary& additions) {
    Dictionary out = base;
    for (const auto& [key, value] : additions) {
        if (!out.has(key)) out.set(key, value);
    }
    return out;
}

}  // namespace content_expansion
