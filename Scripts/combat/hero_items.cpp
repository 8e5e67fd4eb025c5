// The base half of the run-item tables, the joined tables and the upgrade queries.

#include "Scripts/combat/content_expansion.h"
#include "Scripts/combat/item_rows.h"
#include "Scripts/combat/run_item_tables.h"
#include "Scripts/run/node_2d.h"

using engine::Dictionary;

namespace {

using namespace item_rows::table_words;

// The description is a separate literal from the values beside it, so a change to one must be made
// in the other by hand: "Throws 3 daggers" on wep_03 stands next to an Ammo of 3, and "2 skulls"
// on wep_05 next to an Ammo of 2. The array takes its size from the rows, so adding one needs no
// count to be updated.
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
// Evaluated while compiling, so a row that breaks the id numbering stops the build instead of
// surfacing as a failed lookup during a run.
static_assert(item_rows::numbered_from(BASE_WEAPON_ROWS, "wep", 1));

// Shares are written as fractions, so 0.1 stands for the 10% in the text and 0.006 for 0.6%, and a
// penalty is negative, as in Speed -0.05. Some texts quote figures their row does not hold:
// armor_10 promises up to +20 defense and armor_07 a pulse every 4s, yet both carry a plain 1.0.
// Editing such a value does not edit the quoted figure.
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
// The upgrade table below is checked with the same prefix and start, which keeps both armor tables
// on one numbering.
static_assert(item_rows::numbered_from(BASE_ARMOR_ROWS, "armor", 1));

// Cooldown is a positive share that the text shows as a cut, so 0.15 reads as "-15% cooldown"; a
// minus sign here would turn the meaning round. Ammo is a count, not a share: 2.0 is the "+2
// projectiles" of trinket_01. The level interval of trinket_06 and the health threshold of
// trinket_09 appear in their texts but not in their values.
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
// Trinket ids follow the same scheme under their own prefix, so an id alone tells which kind of
// item it names.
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
// Ties the steps to the same numbering as the weapon rows, so a weapon's id finds its own steps.
static_assert(item_rows::numbered_from(BASE_WEAPON_STEPS, "wep", 1));

// Laid out like the weapon steps, with four per armor and a text on the last. Several last steps
// only switch on behaviour whose figures live elsewhere: SecondWind is 1.0, while the 40% health
// it restores is set in HeroIntake::take_damage. Block is different, since its 10.0 matches the
// 10s in the text. PhaseRate 0.5 halves the pause between phases, which is the "twice as often" of
// the text. Change figure and text together.
constexpr std::array BASE_ARMOR_STEPS = {
    ArmorUpgrades{"armor_01", {ArmorStep({{AB::Defense, 4.0}}), ArmorStep({{AB::Reduction, 0.06}}), ArmorStep({{AB::Hp, 0.15}}), ArmorStep({{AB::Block, 10.0}}, "Unbreakable: fully block one hit every 10s")}},
    ArmorUpgrades{"armor_02", {ArmorStep({{AB::Thorns, 0.03}}), ArmorStep({{AB::ThornArea, 0.4}}), ArmorStep({{AB::Defense, 4.0}}), ArmorStep({{AB::Reflect, 0.3}, {AB::ThornBleed, 1.0}}, "Briar Burst: +30% reflected, thorns cause bleeding")}},
    ArmorUpgrades{"armor_03", {ArmorStep({{AB::Regen, 0.003}}), ArmorStep({{AB::Hp, 0.12}}), ArmorStep({{AB::Regen, 0.003}}), ArmorStep({{AB::SecondWind, 1.0}}, "Second Wind: survive a lethal hit once at 40% HP")}},
    ArmorUpgrades{"armor_04", {ArmorStep({{AB::Dodge, 0.04}}), ArmorStep({{AB::Speed, 0.08}}), ArmorStep({{AB::Dodge, 0.04}}), ArmorStep({{AB::PhaseRate, 0.5}, {AB::DodgeBurst, 1.0}}, "Spectral Veil: phase twice as often, dodges burst with shadow")}},
    ArmorUpgrades{"armor_05", {ArmorStep({{AB::Aura, 0.15}}), ArmorStep({{AB::AuraArea, 0.3}}), ArmorStep({{AB::Defense, 4.0}}), ArmorStep({{AB::Aura, 0.3}, {AB::AuraBurn, 1.0}}, "Inferno Heart: +30% aura damage, the aura burns")}},
    ArmorUpgrades{"armor_06", {ArmorStep({{AB::Hp, 0.1}}), ArmorStep({{AB::KillShield, 0.05}}), ArmorStep({{AB::Defense, 4.0}}), ArmorStep({{AB::ShieldFury, 0.2}}, "Blood Pact: +20% damage while shielded")}},
    ArmorUpgrades{"armor_07", {ArmorStep({{AB::Defense, 3.0}}), ArmorStep({{AB::PulseArea, 0.3}}), ArmorStep({{AB::PulseRate, 0.25}}), ArmorStep({{AB::PulseFreeze, 1.0}}, "Glacial Nova: the pulse freezes and hurts foes")}},
    ArmorUpgrades{"armor_08", {ArmorStep({{AB::Speed, 0.04}}), ArmorStep({{AB::WaveArea, 0.3}}), ArmorStep({{AB::Lightning, 0.1}}), ArmorStep({{AB::WaveStrike, 1.0}}, "Thunderstep: each wave calls down five lightning strikes")}},
    ArmorUpgrades{"armor_09", {ArmorStep({{AB::Lifesteal, 0.01}}), ArmorStep({{AB::Defense, 4.0}}), ArmorStep({{AB::Lifesteal, 0.01}}), ArmorStep({{AB::KillHealLow, 0.015}}, "Undying Hunger: kills heal 1.5% max HP below 50% HP")}},
    ArmorUpgrades{"armor_10", {ArmorStep({{AB::Defense, 3.0}}), ArmorStep({{AB::GildedRate, 1.0}}), ArmorStep({{AB::Hp, 0.1}}), ArmorStep({{AB::Tribute, 1.0}}, "Imperial Tribute: +5% damage per 50 kills, up to +25%")}},
};
static_assert(item_rows::numbered_from(BASE_ARMOR_STEPS, "armor", 1));

// A trinket has two steps where weapons and armors have four: a set of boosts, then a timed
// ability. The ability's first number is its period in seconds and is repeated in the text, as in
// 15.0 and "every 15s", so both must change together. The 4s of Gale Rush is also the divisor for
// the gale timer in HeroIntake::hero_status_list, where a different length would make the chip's
// fraction wrong.
constexpr std::array BASE_TRINKET_STEPS = {
    TrinketUpgrades{"trinket_01", TrinketStep({{TC::Area, 0.15}, {TC::Ammo, 1.0}}), {15.0, "beam", "Prism Beam: beams strike 5 nearby foes every 15s"}},
    TrinketUpgrades{"trinket_02", TrinketStep({{TC::Exp, 0.15}}), {30.0, "insight", "Insight: gain bonus EXP every 30s"}},
    TrinketUpgrades{"trinket_03", TrinketStep({{TC::Reach, 0.2}}), {20.0, "nova", "Compass Nova: a blast pushes nearby foes away every 20s"}},
    TrinketUpgrades{"trinket_04", TrinketStep({{TC::Cooldown, 0.1}, {TC::Speed, 0.05}}), {30.0, "frostwave", "Frost Wave: a freezing wave rolls out every 30s"}},
    TrinketUpgrades{"trinket_05", TrinketStep({{TC::Crit, 0.15}}), {15.0, "lucky", "Lucky Strike: lightning hits 3 foes every 15s"}},
    TrinketUpgrades{"trinket_06", TrinketStep({{TC::Exp, 0.15}}), {20.0, "soulburst", "Soul Burst: eight soul lances fly out every 20s"}},
    TrinketUpgrades{"trinket_07", TrinketStep({{TC::Speed, 0.15}}), {15.0, "gale", "Gale Rush: +50% move speed for 4s every 15s"}},
    TrinketUpgrades{"trinket_08", TrinketStep({{TC::Luck, 0.2}}), {30.0, "blessing", "Blessing: heal 30% max HP every 30s when hurt"}},
    TrinketUpgrades{"trinket_09", TrinketStep({{TC::Lifesteal, 0.02}}), {20.0, "bloodnova", "Blood Nova: a blood blast heals you every 20s"}},
    TrinketUpgrades{"trinket_10", TrinketStep({{TC::Area, 0.1}}), {25.0, "blackhole", "Black Hole: a vortex drags foes in every 25s"}},
};
// Covers the trinket steps too, so a trinket added above without care for its number is caught
// here.
static_assert(item_rows::numbered_from(BASE_TRINKET_STEPS, "trinket", 1));

}  // namespace

// The span is a view of a constexpr array with static storage, so it copies nothing and stays
// valid for the whole program. The same holds for the other base accessors. They are the way to
// these rows from outside, since the arrays themselves are local to this source.
std::span<const item_rows::WeaponRow> HeroNode::BASE_WEAPONS() { return BASE_WEAPON_ROWS; }

std::span<const item_rows::ArmorRow> HeroNode::BASE_ARMORS() { return BASE_ARMOR_ROWS; }

std::span<const item_rows::TrinketRow> HeroNode::BASE_TRINKETS() { return BASE_TRINKET_ROWS; }

std::span<const item_rows::WeaponUpgrades> HeroNode::BASE_WEAPON_UPGRADES() { return BASE_WEAPON_STEPS; }

// Hands out typed rows, not dictionary records. The upgrade tables are not joined into
// dictionaries here as the item tables are.
std::span<const ArmorUpgrades> HeroNode::BASE_ARMOR_UPGRADES() { return BASE_ARMOR_STEPS; }

std::span<const TrinketUpgrades> HeroNode::BASE_TRINKET_UPGRADES() { return BASE_TRINKET_STEPS; }


// Built on the first call and kept, so the returned reference stays good and later calls cost only
// a lookup of the static. Sounds may be shared, as wep_05 and wep_07 do with "shot_rune". A new
// base weapon needs its entry here by hand, because no compile-time check ties this table to the
// weapon rows.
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
    // Both spans must have exactly the same row type, since the template deduces Row from each and
    // converts neither. Rows are keyed by id, so the expansion has to use ids the base half does
    // not.
    Dictionary rows;
    for (const std::span<const Row> half : {base, expansion}) {
        // Turns each typed row into a dictionary record, the form in which the joined tables are
        // read.
        for (const Row& row : half) rows.set(row.id, item_rows::record(row));
    }
    return rows;
}

}  // namespace

// The join happens on the first call and not at program start, so it does not depend on the order
// in which static objects of different sources are set up. Initialization of a local static is
// also guarded by the language when two threads call at once. Every caller shares one read-only
// table.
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
// Forwards to the same object instead of building a second table, so readers through
// run_item_tables and through HeroNode see identical records. The armor and trinket versions do
// likewise.
const Dictionary& run_item_tables::weapons() { return HeroNode::WEAPONS(); }
const Dictionary& run_item_tables::armors() { return HeroNode::ARMORS(); }
const Dictionary& run_item_tables::trinkets() { return HeroNode::TRINKETS(); }
// Starts from the base sounds and adds the expansion's, kept under its own static; BASE_WEAPON_SFX
// is reached through a const reference.
const Dictionary& HeroNode::WEAPON_SFX() {
    static const Dictionary joined = content_expansion::extend(BASE_WEAPON_SFX(), content_expansion::SFX());
    return joined;
}

// Answers with the joined table of a slot, base and expansion together.
const Dictionary& HeroNode::item_table(HeldItems::Slot slot) {
    switch (slot) {
        case HeldItems::Slot::Weapon:
            return WEAPONS();
        case HeldItems::Slot::Trinket:
            return TRINKETS();
        // Armor leaves the switch for the return at the end, which gives the function a result on
        // every path. With no default label, a compiler can warn when a new slot is added without
        // a case.
        case HeldItems::Slot::Armor:
            break;
    }
    return ARMORS();
}

// Finds the item's kind by trying the weapon, armor and trinket upgrades in turn; the first that
// knows the id decides. No slot has to be passed in, which relies on ids being distinct across the
// three kinds.
std::string HeroNode::_upgrade_text(std::string_view item_id, int64_t level) {
    if (const item_rows::WeaponUpgrades* upgrades = item_rows::find_weapon_upgrades(item_id)) {
        const item_rows::WeaponStep* reached = upgrades->at(level);
        // A level without a step gives a null pointer here and an empty string to the caller. The
        // answer is final for a weapon id and does not fall through to the armor lookup.
        return reached ? item_rows::text_of(*reached) : std::string();
    }
    if (const ArmorUpgrades* upgrades = item_rows::find_armor_upgrades(item_id)) {
        const ArmorStep* reached = upgrades->at(level);
        return reached ? item_rows::text_of(*reached) : std::string();
    }
    if (const TrinketUpgrades* upgrades = item_rows::find_trinket_upgrades(item_id)) {
        // The boosts have no text of their own, so it is made from their values, while the
        // ability's text is copied as written. For trinket_02 the boost step describes Exp 0.15
        // and the ability step returns "Insight: gain bonus EXP every 30s".
        if (level == TrinketUpgrades::BOOST_STEP) return item_rows::text_of(upgrades->boosts);
        if (level == TrinketUpgrades::ABILITY_STEP) return std::string(upgrades->ability.text);
    }
    // Reached by an id that no table knows and by a trinket level that is neither of its two
    // steps. Callers can take an empty string to mean there is nothing to show.
    return {};
}
