/*
 * Holds items 11 to 20 of the run's weapons, armours and trinkets as compile-time tables, with
 * their upgrade steps and the weapons' sounds. The tables are private to this unit; callers reach
 * them through the accessors at the end, which return read-only views and copy nothing. One id
 * names an item in its base row, its upgrade row and, for a weapon, its sound row, so an id has to
 * change in all of them together. The tables are constants, so the accessors work in any order,
 * even while other static objects are still being built.
 */
#include "Scripts/combat/content_expansion.h"

#include "Scripts/combat/item_rows.h"

namespace content_expansion {

namespace {

using namespace item_rows::table_words;

// The array's length and row type are deduced from the entries, so a new row needs no count
// changed, but all rows must have one type. The description is a plain literal: editing a number
// does not update it. In wep_13, "3 piercing petals" has to agree with Ammo 3, and in wep_19 "+10%
// critical chance" with Crit 0.1. Values may be whole numbers, fractions or, for Art, a text.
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
// Breaks the build when the ids fail the check for the "wep" prefix and first number 11; the rows
// above run from wep_11 to wep_20 in order. The table has to stay constexpr for this to compile.
static_assert(item_rows::numbered_from(ROWS, "wep", 11));

// Units and signs differ by stat. Defense is in flat points (armor_20 has 8.0 for "+8 defense"),
// while most others are fractions, such as KillHeal 0.004 for 0.4% of max HP. A positive Cooldown
// shortens the wait: armor_14 has 0.06 for "-6% weapon cooldown". Speed carries its own sign, so
// armor_20 has -0.06 for "-6% move speed". In armor_18, Thorns 0.03 is a share of max HP, but
// Reflect 0.5 is a share of the hit. The 35% HP limit of armor_11 and the 8 seconds of armor_17
// stand only in the texts.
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

// Regen here is flat HP per second, 0.5 for trinket_13, unlike the armour table, where 0.004 means
// 0.4% of max HP; a number copied from one table to the other would be far off. The damage bonuses
// are fractions, and RangedDamage is what the texts call projectile damage. A text that joins two
// kinds needs an entry for each: the "+5% melee and projectile damage" of trinket_14 is
// MeleeDamage 0.05 plus RangedDamage 0.05.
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

// Each weapon has four steps in a fixed order, and only the last carries a text, which names the
// final form and tells what it does. Where that text gives a count, the step has to match it:
// Cluster 3.0 is the "3 small bombs" of wep_11, and Ammo 2.0 the "+2 chunks" of wep_14. Most final
// steps also set Evolve to 1.0; wep_11 and wep_13 use Cluster and Split instead.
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

// Built like the weapon steps: three plain ones, then one with a text. The number in the last step
// has a meaning of its own for each stat. Feast 25.0 counts kills, Surge 8.0 is in seconds, and
// LastStand 0.25 is a fraction for +25% damage. BossChill, DodgeHaste, WardBurst, ThornsStun and
// Overgrowth hold 1.0, and the sizes their texts give, such as +40% move speed for 2s, are not in
// the row.
constexpr std::array ARMOR_STEPS = {
    ArmorUpgrades{"armor_11", {ArmorStep({{AB::ExecuteGuard, 0.05}}), ArmorStep({{AB::Defense, 3.0}}), ArmorStep({{AB::Hp, 0.1}}), ArmorStep({{AB::LastStand, 0.25}}, "Last Stand: +25% damage below 35% HP")}},
    ArmorUpgrades{"armor_12", {ArmorStep({{AB::BossGuard, 0.06}}), ArmorStep({{AB::BossDamage, 0.15}}), ArmorStep({{AB::Defense, 3.0}}), ArmorStep({{AB::BossDamage, 0.2}, {AB::BossChill, 1.0}}, "Kingslayer: +20% boss damage, hits chill bosses")}},
    ArmorUpgrades{"armor_13", {ArmorStep({{AB::KillHeal, 0.003}}), ArmorStep({{AB::Lifesteal, 0.01}}), ArmorStep({{AB::KillHeal, 0.003}}), ArmorStep({{AB::Feast, 25.0}}, "Feast: every 25th kill heals 10% and bursts in blood")}},
    ArmorUpgrades{"armor_14", {ArmorStep({{AB::Cooldown, 0.03}}), ArmorStep({{AB::Defense, 3.0}}), ArmorStep({{AB::Cooldown, 0.04}}), ArmorStep({{AB::Surge, 8.0}}, "Arcane Surge: all weapons are ready again every 8s")}},
    ArmorUpgrades{"armor_15", {ArmorStep({{AB::Speed, 0.05}}), ArmorStep({{AB::Dodge, 0.04}}), ArmorStep({{AB::Speed, 0.05}}), ArmorStep({{AB::StrideDamage, 0.15}}, "Windrunner: +15% damage while moving")}},
    ArmorUpgrades{"armor_16", {ArmorStep({{AB::Dodge, 0.03}}), ArmorStep({{AB::Speed, 0.04}}), ArmorStep({{AB::Dodge, 0.03}}), ArmorStep({{AB::DodgeHaste, 1.0}}, "Blink: a dodge gives +40% move speed for 2s")}},
    ArmorUpgrades{"armor_17", {ArmorStep({{AB::Ward, 0.02}}), ArmorStep({{AB::Defense, 3.0}}), ArmorStep({{AB::WardCap, 0.15}}), ArmorStep({{AB::WardBurst, 1.0}}, "Bulwark Burst: a broken shield blasts foes away")}},
    ArmorUpgrades{"armor_18", {ArmorStep({{AB::Thorns, 0.02}}), ArmorStep({{AB::Reduction, 0.06}}), ArmorStep({{AB::Thorns, 0.02}}), ArmorStep({{AB::ThornsStun, 1.0}}, "Retribution: thorns freeze attackers")}},
    ArmorUpgrades{"armor_19", {ArmorStep({{AB::Hp, 0.08}}), ArmorStep({{AB::Regen, 0.003}}), ArmorStep({{AB::Hp, 0.08}}), ArmorStep({{AB::Overgrowth, 1.0}}, "Overgrowth: healing past full HP becomes shield")}},
    ArmorUpgrades{"armor_20", {ArmorStep({{AB::Defense, 4.0}}), ArmorStep({{AB::Reduction, 0.06}}), ArmorStep({{AB::Speed, 0.06}}), ArmorStep({{AB::Ward, 0.05}}, "Aegis: a 5% max HP shield every 8s")}},
};
static_assert(item_rows::numbered_from(ARMOR_STEPS, "armor", 11));

// A trinket has a single stat step, followed by a timed power: its period in seconds, its key and
// its text. The period is written twice and both must agree, as in trinket_11, where 18.0 goes
// with "every 18s". Other amounts in the text, such as the 8 foes of that power, have no field
// here, so rewording the text does not change the power.
constexpr std::array TRINKET_STEPS = {
    TrinketUpgrades{"trinket_11", TrinketStep({{TC::FireDamage, 0.1}}), {18.0, "firegarden", "Fire Garden: flames burst under 8 foes every 18s"}},
    TrinketUpgrades{"trinket_12", TrinketStep({{TC::IceDamage, 0.1}}), {22.0, "iceprison", "Ice Prison: freeze 5 nearby foes every 22s"}},
    TrinketUpgrades{"trinket_13", TrinketStep({{TC::Regen, 0.3}}), {24.0, "renewal", "Renewal: heal 12% and gain an 8% shield every 24s"}},
    TrinketUpgrades{"trinket_14", TrinketStep({{TC::MagicDamage, 0.06}, {TC::MeleeDamage, 0.04}, {TC::RangedDamage, 0.04}}), {20.0, "hexstorm", "Hexstorm: corrode 6 nearby foes every 20s"}},
    TrinketUpgrades{"trinket_15", TrinketStep({{TC::Dodge, 0.03}}), {20.0, "moonveil", "Moonveil: gain a 12% max HP shield every 20s"}},
    TrinketUpgrades{"trinket_16", TrinketStep({{TC::BossDamage, 0.1}}), {18.0, "sunlance", "Sun Lance: a lance of light strikes the nearest boss every 18s"}},
    TrinketUpgrades{"trinket_17", TrinketStep({{TC::Execute, 0.15}}), {20.0, "reaping", "Reaping: strike 6 weakened foes every 20s"}},
    TrinketUpgrades{"trinket_18", TrinketStep({{TC::RangedDamage, 0.08}, {TC::MeleeDamage, 0.04}}), {16.0, "huntvolley", "Hunt Volley: 4 foes bleed from a volley every 16s"}},
    TrinketUpgrades{"trinket_19", TrinketStep({{TC::MeleeDamage, 0.08}, {TC::RangedDamage, 0.04}}), {18.0, "ironpulse", "Iron Pulse: a close blast and a 6% shield every 18s"}},
    TrinketUpgrades{"trinket_20", TrinketStep({{TC::Exp, 0.08}, {TC::Luck, 0.08}}), {30.0, "pilgrimage", "Pilgrimage: bonus EXP and an 8% heal every 30s"}},
};
static_assert(item_rows::numbered_from(TRINKET_STEPS, "trinket", 11));

// Type and length are spelled out because bare braced pairs give the compiler nothing to deduce
// them from. An eleventh entry fails to compile until the 10 is raised. Sounds may repeat, as
// shot_mortar does for wep_11 and wep_14; the ids may not.
constexpr std::array<item_rows::WeaponSound, 10> SOUNDS = {{
    {"wep_11", "shot_mortar"},  {"wep_12", "shot_boomerang"}, {"wep_13", "shot_bolt"}, {"wep_14", "shot_mortar"},
    {"wep_15", "shot_bolt"},    {"wep_16", "shot_rune"},      {"wep_17", "shot_zap"},  {"wep_18", "shot_zap"},
    {"wep_19", "swing_cleave"}, {"wep_20", "swing_whirl"},
}};
static_assert(item_rows::numbered_from(SOUNDS, "wep", 11));

}  // namespace

// The view points into a table that lives as long as the program, so callers may keep it. The rows
// are const; a caller that needs to change or join them has to work on a copy.
std::span<const item_rows::WeaponRow> WEAPONS() { return ROWS; }

std::span<const item_rows::ArmorRow> ARMORS() { return ARMOR_ROWS; }

std::span<const item_rows::TrinketRow> TRINKETS() { return TRINKET_ROWS; }

std::span<const item_rows::WeaponUpgrades> WEAPON_UPGRADES() { return WEAPON_STEPS; }

// The unqualified row type is found through the using-directive in the unnamed namespace above,
// and must remain the same type the header declares.
std::span<const ArmorUpgrades> ARMOR_UPGRADES() { return ARMOR_STEPS; }

std::span<const TrinketUpgrades> TRINKET_UPGRADES() { return TRINKET_STEPS; }


std::span<const item_rows::WeaponSound> SFX() { return SOUNDS; }

}  // namespace content_expansion
