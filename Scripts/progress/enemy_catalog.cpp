/*
 * Holds the monster tables and answers questions about them: who a monster is, which art it uses,
 * which kinds appear in a stage and which of them shoot. The constant rows are flattened once into
 * entries(), and the id index and the per-zone pools are built from that list on first use and
 * then kept. Row order matters, because it sets the order in which kinds unlock in roster(), and
 * boss_kind() picks from that roster. Pictures are loaded on demand by frames(), cached by art id,
 * and cropped by portrait().
 */
#include "Scripts/progress/enemy_catalog.h"

#include <algorithm>
#include <map>
#include <optional>
#include <span>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/resource_cache.h"
#include "engine/core/resources.h"
#include "engine/core/strings.h"

namespace enemy_catalog {

namespace {

// id, mob name, mob quip, boss name, boss quip, zone, archetype. Goblin rows have no boss of their own.
struct EnemyRow {
    // Also the stem of the picture file names and, outside the goblins, of the boss id, so
    // renaming one means renaming its art. It must be unique, since index_by_id keeps just the
    // first entry of an id.
    std::string_view id;
    std::string_view name;
    std::string_view line;
    // Empty in the goblin rows, whose bosses take name and line from GOBLIN_BOSSES.
    std::string_view boss_name;
    std::string_view boss_line;
    // 0 to 4, one less than the stage area. zone_pool uses it unchecked as an array index, so a
    // larger value would write outside the pools.
    int64_t zone;
    // The key that stats() looks up; several kinds share one.
    std::string_view archetype;
};

constexpr EnemyRow CLASSIC[] = {
    {"croc", "Chomps", "I only bite things that move. So, keep moving.", "Duke Jawbreaker",
     "My dentist quit. Now I check teeth myself.", 0, "croc"},
    {"bat", "Pip Nightwing", "Upside down is the right way up.", "Count Flapula", "Bow before my magnificent wingspan!",
     0, "bat"},
    {"eyeclops", "Peepers", "I saw that. I see everything. Mostly you.", "Lord Unblinking",
     "Blinking is for the weak. And the moist.", 2, "eyeclops"},
    {"mushman", "Button Grumblecap", "Don't step on me. I'm having a bad spore day.", "Baron Sporebelly",
     "Breathe in deeply. It's good for business.", 0, "mushman"},
    {"skelfighter", "Sir Rattle", "I have a bone to pick with you. Several.", "Marshal Boneblade",
     "Ranks of bone, hold the line! I'll hold it too.", 1, "skelfighter"},
    {"flame_slime", "Ember Puddle", "Hot, squishy and in a terrible mood.", "Inferno Blob",
     "I'm not melting. I'm expanding.", 0, "flame_slime"},
};

constexpr EnemyRow RAT[] = {
    {"skelrat", "Nibblebones", "Squeak. That's bone for 'goodbye'.", "King Rattlefang",
     "Kneel, crumb thief, before the Rattle Throne!", 0, "skelrat"},
};

// No earlier group has a kind in zone 3 or 4, so the first three rows of each here are what run 1
// meets there: cinder_imp, land_shark and cactus in area 4, water_slime, eagle and ram in area 5.
constexpr EnemyRow FOREST[] = {
    {"moss_croc", "Mosschomp", "I've been lying in this swamp since Tuesday.", "Old Rootjaw",
     "Roots grow deep. So do my teeth.", 0, "croc"},
    {"wolf", "Grizzle", "Grrr. That's it. That's the whole speech.", "Alpha Moonmaw",
     "The pack eats first. You are the pack's dinner.", 0, "goblin"},
    {"boar", "Tusklet", "Small tusks, very big plans.", "Brambletusk", "I charge first and think never.", 0, "croc"},
    {"violet_bat", "Vesper", "Purple is a mood, and my mood is bitey.", "Queen Duskwing",
     "The night bows to me. So will you.", 1, "bat"},
    {"web_spider", "Spindle", "Eight legs, eight plans, all of them sticky.", "Matron Eightfold",
     "My children are hungry. Be a dear, hold still.", 2, "skelrat"},
    {"bone_clubber", "Clacky", "Club first, questions never.", "Goliath Boneknuckle",
     "My knuckles have knuckles of their own.", 1, "skelfighter"},
    {"purple_snake", "Hissy Fit", "Sssorry, did I ssstartle you? Good.", "Empress Coil",
     "Every circle ends with me squeezing.", 2, "goblin"},
    {"water_slime", "Splish", "Splish was the warning. Splash comes next.", "Tidal Glump",
     "I am the wave that swallows the shore. Glump.", 4, "flame_slime"},
    {"fox", "Rustle", "Catch me if you can. You can't.", "Lady Ninebrush", "Nine tails, nine tricks, no mercy.", 0,
     "goblin"},
    {"moss_golem", "Pebblepatch", "I'm mostly moss. The rest is grudge.", "Granite Gardener",
     "Weeds get pulled. So will you.", 1, "mushman"},
    {"eagle", "Beakley", "I saw you from a mile up. You looked tasty.", "Admiral Talon",
     "All wings, dive! Especially me!", 4, "bat"},
    {"ram", "Wooligan", "Headbutts are my love language.", "Crag Hornking", "The mountain kneels. Then I butt it.", 4,
     "croc"},
    {"violet_mushroom", "Plumcap", "I glow when I'm angry. Look, I'm glowing.", "Mother Mycelia",
     "My roots touch every cave. I felt you coming.", 2, "mushman"},
    {"frog", "Croakley", "Ribbit means 'back off' in frog.", "Prince Bogbelly",
     "Kiss me? Ha! I'd rather swallow you whole.", 2, "goblin"},
    {"cinder_imp", "Soots", "I set things on fire for fun. You're a thing.", "Ashen Overlord",
     "Everything burns eventually. I'm just punctual.", 3, "flame_slime"},
    {"ice_imp", "Chilly", "Chill out. No, really. I'll freeze you.", "Glacier Fist", "One punch. One ice age.", 4,
     "skelfighter"},
    {"land_shark", "Finley", "Who needs water? I swim in sand.", "Reef Terror", "The dunes have teeth now. Mine.", 3,
     "goblin"},
    {"sapling", "Twigbert", "I'm a tree in training. Training on you.", "Elder Barkbrow",
     "I was old when this forest was seeds.", 0, "mushman"},
    {"wisp", "Wispwick", "Follow the pretty light. Closer. Closer...", "Oracle Blueflame",
     "I foresaw this fight. You lose. Sorry.", 4, "bat"},
    {"cactus", "Prickle Pete", "Hugs are free. The bleeding is extra.", "Saguaro Sultan",
     "My palace is sand, my crown is spines.", 3, "mushman"},
};

// A row put in the middle of this table delays the later kinds of the same zone by one place,
// including those of the groups after it.
constexpr EnemyRow WILD[] = {
    {"forest_goblin", "Stumpknock", "This is my stump. Get off my stump.", "Chief Clubroot",
     "The clan needs a new drum. Your head will do.", 0, "goblin"},
    {"stone_golem", "Chip", "I'm a chip off the old boulder.", "Monolith Mossheart",
     "I have stood for ages. I can stand on you.", 1, "mushman"},
    {"hooded_reaper", "Hemlock", "Don't mind me. Just here for the harvest.", "Archreaper Thistle",
     "Your time is up. I brought the scythe anyway.", 1, "eyeclops"},
    {"crab", "Snips", "Snip snip! That was your cape. Next, you.", "King Clack", "Sideways is the royal way!", 3,
     "croc"},
    {"bee", "Buzzby", "Bzz. Bzz. That's bee for 'ouch, soon'.", "Queen Honeywrath",
     "The hive is mine, the meadow is mine. You're next.", 0, "bat"},
    {"bristle_boar", "Gruntle", "Snort. Snort. Charge. Repeat.", "Ironback Grunter",
     "My hide turned the last blade to scrap.", 1, "croc"},
    {"turtle", "Shelldon", "Slow and steady bruises the hero.", "Fortress Shell",
     "Knock all you like. Nobody's home but pain.", 2, "mushman"},
    {"snap_plant", "Nibbleleaf", "Feed me. No, really. Feed me you.", "Venus Mawtrap",
     "Pretty petals, many teeth. Come closer and sniff.", 0, "mushman"},
    {"ghost", "Boo Junior", "Boo! Did it work? Dad says I need practice.", "Dreadsheet",
     "I'm not just a sheet. I'm a fitted sheet of doom.", 4, "bat"},
    {"cave_spider", "Webster", "I spin, you stick, we all have dinner.", "Widow Redglare",
     "Eight red eyes, and all of them on you.", 2, "skelrat"},
    {"sewer_rat", "Scritch", "It's not filth. It's atmosphere.", "Baron Plaguewhisker",
     "I bring gifts. Mostly sneezes.", 2, "skelrat"},
    {"treeling", "Sprout", "I'm small now. Give me a hundred years.", "Oakfather",
     "Every acorn obeys me. So should you.", 0, "mushman"},
    {"shield_skeleton", "Private Clatter", "Reporting for duty! Most of me, anyway.", "Captain Skullguard",
     "Shields up! Now hit them with the shields!", 1, "skelfighter"},
    {"angler", "Glowfin", "See my light? Swim toward it. Trust me.", "Abyss Lantern",
     "Down here, the light is always the bait.", 2, "eyeclops"},
    {"snail", "Sir Slowsworth", "I'll get you. Eventually. Be patient.", "Duchess Spiral",
     "My trail leads to your doom. Slowly.", 2, "mushman"},
    {"ember_demon", "Coalbit", "Warm hands, cold heart, hot temper.", "Duke Brimstone",
     "Smell that? That's victory. And sulphur.", 3, "flame_slime"},
    {"cave_bat", "Flit", "Echo, echo, echo... gotcha!", "Cavern Howler", "My scream hollowed out these caves.", 1,
     "bat"},
    {"acid_slime", "Glorp", "Glorp. Sorry, that used to be your boot.", "Ooze Regent",
     "All that touches me, I digest. Royally.", 2, "flame_slime"},
    {"hedgehog", "Bristle", "Don't pet me. Seriously. Spikes.", "Thornback Titan", "A thousand spines and not one hug.",
     4, "skelrat"},
    {"squid", "Inky", "I ink when I'm nervous. I'm not nervous.", "Admiral Inkstorm",
     "Blot out the sun! Ink the dunes!", 3, "eyeclops"},
};

// The place of a row picks its boss through GOBLIN_PAIRINGS, so inserting or moving a row means
// changing that array in the same way.
constexpr EnemyRow GOBLINS[] = {
    {"goblin", "Grub Clubfoot", "Me hit. You fall. Good plan.", "", "", 0, "goblin"},
    {"goblin_archer", "Fletch", "I never miss! Well, rarely. Sometimes.", "", "", 0, "goblin"},
    {"goblin_spear", "Pokes", "Poke, poke, poke. Pointy end to you.", "", "", 1, "skelfighter"},
    {"goblin_guard", "Buckler Bob", "None shall pass! Unless they pay.", "", "", 1, "skelfighter"},
    {"goblin_flail", "Whirly", "I spin until someone falls. Usually you.", "", "", 1, "goblin"},
    {"goblin_red", "Ruddy", "Red means angry. I'm always red.", "", "", 3, "goblin"},
    {"goblin_shaman", "Hexbert", "My hex is only half done. It still stings.", "", "", 2, "eyeclops"},
    {"goblin_rider", "Saddle Snag", "My steed bites. So do I.", "", "", 0, "goblin"},
    {"goblin_ranger", "Hoodwink", "You didn't see me. You still don't.", "", "", 0, "goblin"},
    {"goblin_raider", "Hornswoggle", "Your shinies are my shinies now.", "", "", 1, "skelfighter"},
    {"goblin_frost", "Icick", "Cold hands, and even colder spells.", "", "", 4, "goblin"},
    {"goblin_bomber", "Fusey", "Is this fuse short? One way to find out!", "", "", 3, "flame_slime"},
    {"goblin_brute", "Loglob", "Me carry log. Log is for you.", "", "", 1, "croc"},
    {"goblin_bone", "Knucklebone", "The bones tell futures. Yours is short.", "", "", 2, "skelrat"},
    {"goblin_hexer", "Violet Vex", "Vexed yet? Give it a second.", "", "", 4, "eyeclops"},
    {"goblin_fire", "Toast", "Everything's better toasted. Even you.", "", "", 3, "flame_slime"},
    {"goblin_viking", "Grimhelm", "My horns are for show. My axe is not.", "", "", 4, "skelfighter"},
    {"goblin_mace", "Dent", "I always leave my mark. It's a dent.", "", "", 1, "skelfighter"},
    {"goblin_rogue", "Sneakle", "Pockets are just tiny treasure chests.", "", "", 2, "goblin"},
    {"goblin_crossbow", "Crank", "Crank, crank, crank... thwip! Ow? Ow.", "", "", 3, "goblin"},
};

// Standing last in ROWS, these kinds close their zones' pools. red_drake is the 21st and last of
// zone 0 and first appears in run 19, where 3 + 18 * 18 / 18 = 21.
constexpr EnemyRow LAST[] = {
    {"red_knight", "Rustguard", "Rust is just armour with a past.", "Lord Crimsonsteel",
     "My steel was red long before I met you.", 1, "skelfighter"},
    {"lava_golem", "Cinderblock", "I'm warm-blooded. Very warm. Molten, really.", "Mount Magmaw",
     "Erupting in three... two...", 3, "mushman"},
    {"void_eye", "Iris Hex", "Stare back at me. I dare you.", "The Violet Vigil",
     "I watch the halls, and the halls watch you.", 1, "eyeclops"},
    {"bone_raven", "Clickbeak", "Caw. Click. Caw. Your bones are next.", "Lord Carrionwing",
     "I circle. I wait. I always get the last bite.", 1, "bat"},
    {"gold_armadillo", "Nugget", "Roll with it. I always do, right at you.", "King Giltback",
     "My shell is solid gold. So is my grudge.", 3, "croc"},
    {"reef_beetle", "Scuttleblue", "Scuttle, scuttle, scuttle, pinch!", "Duke Reefcrusher",
     "Coral cracks. Shells crack. You crack.", 2, "skelrat"},
    {"mole", "Digby", "I dug here first, so it's mine now.", "Foreman Deepclaw", "Back to work! Dig this one a hole!",
     0, "croc"},
    {"crystal_eye", "Facet", "I reflect on things. Mostly your mistakes.", "Prism Overseer",
     "Every facet of me sees you fall.", 4, "eyeclops"},
    {"haunted_lantern", "Wickles", "Lights out? Not while I'm flickering.", "Keeper Coldwick",
     "My flame is cold, and so is my welcome.", 2, "bat"},
    {"frost_wolf", "Snowgrowl", "The snow hides me. The howl doesn't.", "Alpha Rimefang",
     "Winter hunts with me, and winter is hungry.", 4, "goblin"},
    {"grub", "Munchkin", "Munch munch. You look crunchy.", "Grand Grubgullet", "I ate a whole orchard. You're dessert.",
     0, "mushman"},
    {"winged_eye", "Flutterpeek", "Peekaboo! I'm always peeking.", "Empress Allseer",
     "No corner of my halls is dark to me.", 1, "bat"},
    {"armored_rhino", "Rivet", "One horn, zero brakes, all momentum.", "General Ironhorn",
     "Charge! Charge! And then charge again!", 3, "croc"},
    {"sand_sprite", "Dusty", "Sand in your boots? That's me. Hello.", "Sultan Sandshroud",
     "The desert whispers my name. Loudly.", 3, "skelrat"},
    {"toxic_wisp", "Fumey", "Take a deep breath. Actually, don't.", "The Emerald Exhale",
     "One breath and the whole cavern turns green.", 2, "bat"},
    {"snowbird", "Flurry", "Tweet! That's the sound of frostbite.", "Queen Blizzardbeak",
     "Bow down, or be buried in snow.", 4, "bat"},
    {"pufferfish", "Puffbert", "I'm not round. I'm inflated with rage.", "Baron Blowfish",
     "Puff up, spike out, float on.", 2, "flame_slime"},
    {"amethyst_spider", "Gemweb", "My web sparkles. It also traps.", "Duchess Shardlegs",
     "Eight legs of crystal, each one sharp.", 4, "skelrat"},
    {"coin_wraith", "Penny Dreadful", "Spare a coin? I'll take them all.", "The Gilded Collector",
     "Every coin comes back to me. So will you.", 1, "eyeclops"},
    {"red_drake", "Brickscale", "Small dragon, very big fire.", "Crown Cragflame", "Kneel before the crag, worm!", 0,
     "goblin"},
};

// The name is copied into the entries of the group, and build_entries compares it with "goblins"
// to choose the shared bosses, so that name must stay in step with the test.
struct RowGroup {
    std::string_view name;
    std::span<const EnemyRow> rows;
};

// This order is the order of entries() and therefore the unlock order within each zone. Swapping
// two groups changes which monsters a given run meets.
constexpr std::array<RowGroup, 6> ROWS = {
    {{"classic", CLASSIC}, {"rat", RAT}, {"forest", FOREST}, {"wild", WILD}, {"goblins", GOBLINS}, {"last", LAST}}};

// Carries no archetype, because build_entries gives "goblin" to all of them. The zone goes into
// the entry but does not affect the rosters, since zone_pool skips bosses.
struct GoblinBoss {
    std::string_view id;
    std::string_view name;
    std::string_view line;
    int64_t zone;
};

constexpr std::array<GoblinBoss, 5> GOBLIN_BOSSES = {{
    {"goblin_warlord", "Warlord Skullspike", "Goblins! Loot first, then loot again!", 1},
    {"goblin_bloodchief", "Redfang the Furious", "Furious? I'm only getting started!", 3},
    {"goblin_frostking", "King Coldsnout", "My nose is frozen. My heart is worse.", 4},
    {"goblin_firelord", "Lord Cinderhorn", "Burn the banners! Burn the boots!", 3},
    {"goblin_hexking", "High Hex Krag", "Kneel, and I'll curse you gently.", 2},
}};

// The goblin boss of each goblin row, by place in GOBLIN_BOSSES.
constexpr std::array<size_t, 20> GOBLIN_PAIRINGS = {0, 0, 0, 0, 0, 1, 4, 0, 0, 0, 2, 3, 1, 4, 4, 3, 2, 0, 4, 1};
// Stops the build when a goblin row is added without a pairing. It compares the counts alone; the
// order, and that each number is a valid place in GOBLIN_BOSSES, are up to the editor.
static_assert(GOBLIN_PAIRINGS.size() == std::size(GOBLINS));

// Written without the boss suffix, which ranged() strips first, so "ghost" covers "ghost_boss" as
// well.
constexpr std::array<std::string_view, 27> RANGED = {
    "eyeclops",     "mushman",       "violet_mushroom", "hooded_reaper", "snap_plant",   "ghost",
    "angler",       "snail",         "ember_demon",     "cinder_imp",    "wisp",         "cactus",
    "squid",        "goblin_archer", "goblin_shaman",   "goblin_ranger", "goblin_frost", "goblin_bomber",
    "goblin_hexer", "goblin_fire",   "goblin_crossbow", "void_eye",      "crystal_eye",  "haunted_lantern",
    "winged_eye",   "toxic_wisp",    "coin_wraith"};
// Consulted only when the caller passes the boss flag: a plain bee does not shoot, while its boss
// does. The goblin bosses appear under their full ids, as they have no suffix to strip.
constexpr std::array<std::string_view, 4> RANGED_BOSSES = {"bee", "goblin_hexking", "goblin_firelord",
                                                           "goblin_frostking"};

// Upright kinds whose idle pose reads better beside a name than their attack.
constexpr std::array<std::string_view, 47> DIALOGUE_IDLE = {
    "skelfighter",        "skelfighter_boss", "skelrat_boss",         "bone_clubber",
    "bone_clubber_boss",  "moss_golem",       "moss_golem_boss",      "stone_golem",
    "stone_golem_boss",   "shield_skeleton",  "shield_skeleton_boss", "hooded_reaper",
    "hooded_reaper_boss", "forest_goblin",    "forest_goblin_boss",   "hedgehog",
    "hedgehog_boss",      "goblin",           "goblin_archer",        "goblin_spear",
    "goblin_flail",       "goblin_red",       "goblin_rider",         "goblin_ranger",
    "goblin_raider",      "goblin_frost",     "goblin_bomber",        "goblin_brute",
    "goblin_bone",        "goblin_viking",    "goblin_mace",          "goblin_rogue",
    "goblin_crossbow",    "goblin_warlord",   "goblin_bloodchief",    "goblin_frostking",
    "goblin_firelord",    "goblin_hexking",   "red_knight",           "red_knight_boss",
    "lava_golem_boss",    "gold_armadillo",   "gold_armadillo_boss",  "frost_wolf_boss",
    "armored_rhino_boss", "sand_sprite",      "sand_sprite_boss"};

// Zone 0 opens with these four, whatever the row order says.
constexpr std::array<std::string_view, 4> FIRST_ZONE_OPENERS = {"croc", "bat", "flame_slime", "skelrat"};
// Zones count from 0 and stage areas from 1, so area 1 is zone 0 and area 5 is zone 4.
constexpr int64_t ZONES = 5;
// The most kinds a roster holds at once; older kinds drop out as new ones unlock.
constexpr int64_t ROSTER_SIZE = 6;
// Later runs count as this one. The pools are already fully open by run 19, so the limit mainly
// keeps the multiplication in roster() small.
constexpr int64_t LAST_ROSTER_RUN = 20;
// build_entries spells the same ending out when it forms boss ids, so the two must change
// together.
constexpr std::string_view BOSS_SUFFIX = "_boss";

// Each row outside the goblins gives two neighbouring entries, mob then boss, with the same index.
// Goblin rows give the mob alone, and the five shared bosses follow at the end. With 67 ordinary
// rows, 20 goblins and 5 goblin bosses that makes 134 + 20 + 5 = 159 entries.
std::vector<EnemyEntry> build_entries() {
    std::vector<EnemyEntry> built;
    for (const RowGroup& group : ROWS) {
        const bool goblins = group.name == "goblins";
        for (size_t cell = 0; cell < group.rows.size(); ++cell) {
            const EnemyRow& row = group.rows[cell];
            const std::string boss_id =
                goblins ? std::string(GOBLIN_BOSSES[GOBLIN_PAIRINGS[cell]].id) : std::string(row.id) + "_boss";
            const auto index = static_cast<int64_t>(cell);
            built.push_back(
                {std::string(row.id), row.name, row.line, row.zone, row.archetype, false, boss_id, group.name, index});
            if (!goblins) {
                built.push_back(
                    {boss_id, row.boss_name, row.boss_line, row.zone, row.archetype, true, boss_id, group.name, index});
            }
        }
    }
    for (size_t cell = 0; cell < GOBLIN_BOSSES.size(); ++cell) {
        const GoblinBoss& boss = GOBLIN_BOSSES[cell];
        // A boss names itself as its boss_id, so asking for the boss of a boss gives the same
        // entry. The index here is the place among the goblin bosses and repeats numbers used by
        // goblin mobs, so group and index identify an entry only together with the boss flag.
        built.push_back({std::string(boss.id), boss.name, boss.line, boss.zone, "goblin", true, std::string(boss.id),
                         "goblins", static_cast<int64_t>(cell)});
    }
    return built;
}

// Stores positions in entries(), which stay valid because that list is never changed once built.
// The transparent comparison lets find() search with a string_view without making a string.
const std::map<std::string, size_t, std::less<>>& index_by_id() {
    static const std::map<std::string, size_t, std::less<>> index = [] {
        std::map<std::string, size_t, std::less<>> built;
        for (size_t i = 0; i < entries().size(); ++i) built.emplace(entries()[i].id, i);
        return built;
    }();
    return index;
}

// The order in which a zone's mob kinds unlock.
const std::vector<std::string>& zone_pool(int64_t zone) {
    static const std::array<std::vector<std::string>, ZONES> pools = [] {
        std::array<std::vector<std::string>, ZONES> built;
        // Placed before the walk over the entries. By row order alone mushman would come third and
        // push flame_slime and skelrat back; this way it is fifth, and skelrat is the fourth kind
        // that roster() adds during run 1.
        built[0].assign(FIRST_ZONE_OPENERS.begin(), FIRST_ZONE_OPENERS.end());
        for (const EnemyEntry& entry : entries()) {
            std::vector<std::string>& pool = built[static_cast<size_t>(entry.zone)];
            // The search keeps the four openers from entering zone 0 a second time. Bosses are
            // left out, as a roster lists mob kinds and a boss is reached through its mob.
            if (!entry.boss && std::find(pool.begin(), pool.end(), entry.id) == pool.end()) pool.push_back(entry.id);
        }
        return built;
    }();
    // The zone is not checked here; roster() has already refused areas outside 1 to 5.
    return pools[static_cast<size_t>(zone)];
}

// The remainder of a negative number is negative in C++, which would be no use as an index: -1
// with divisor 3 gives 2 here. The divisor must be above 0.
int64_t non_negative_mod(int64_t value, int64_t divisor) { return ((value % divisor) + divisor) % divisor; }

bool contains(std::span<const std::string_view> list, std::string_view id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

std::string pose_path(std::string_view art_id, int pose) {
    // The view need not end in a zero byte, which %s requires, hence the temporary string. croc
    // with pose 1 gives enemies/processed/croc_1.png.
    return engine::format("enemies/processed/%s_%d.png", std::string(art_id).c_str(), pose);
}

}  // namespace

// Built on the first call and kept for the life of the program, so pointers and references into
// it, such as those from find() and definition(), stay valid.
const std::vector<EnemyEntry>& entries() {
    static const std::vector<EnemyEntry> built = build_entries();
    return built;
}

const EnemyEntry* find(std::string_view id) {
    const auto found = index_by_id().find(id);
    return found == index_by_id().end() ? nullptr : &entries()[found->second];
}

const EnemyEntry& definition(std::string_view id, bool boss) {
    // Returned for an unknown id so that callers always get a reference; an empty id is the sign
    // to test for, as artwork_id does.
    static const EnemyEntry empty;
    const EnemyEntry* entry = find(id);
    if (entry == nullptr) {
        engine::log_error("Unknown monster: " + std::string(id));
        return empty;
    }
    // The second lookup cannot miss, because build_entries adds an entry for each boss_id it hands
    // out.
    return boss ? *find(entry->boss_id) : *entry;
}

// Without the boss flag the id comes back untouched and unchecked. With it, an unknown id is
// logged by definition() and then returned as given.
std::string artwork_id(std::string_view id, bool boss) {
    if (!boss) return std::string(id);
    const EnemyEntry& entry = definition(id);
    return entry.id.empty() ? std::string(id) : entry.boss_id;
}

// The pointer leads into the constant table, so nobody has to free it; null means the archetype
// has no row.
const ArchetypeStats* stats(std::string_view archetype) {
    const auto found = std::find_if(STATS.begin(), STATS.end(),
                                    [archetype](const ArchetypeStats& row) { return row.archetype == archetype; });
    return found == STATS.end() ? nullptr : &*found;
}

// Builds the two-picture animation of a monster or of its boss. The cache uses the art id, so croc
// with the boss flag and croc_boss share one object, as do the goblin kinds that have the same
// boss. Callers hold that shared object, and a change made through one of them shows for the
// others.
std::shared_ptr<engine::SpriteFrames> frames(std::string_view id, bool boss) {
    static std::map<std::string, std::shared_ptr<engine::SpriteFrames>, std::less<>> cache;
    // Checked before artwork_id, which would pass an unknown id through and lead to a search for
    // pictures that belong to no monster.
    if (find(id) == nullptr) {
        engine::log_error("Unknown monster: " + std::string(id));
        return nullptr;
    }
    const std::string art = artwork_id(id, boss);
    if (const auto cached = cache.find(art); cached != cache.end()) return cached->second;
    std::shared_ptr<engine::SpriteFrames> animation = engine::SpriteFrames::create();
    animation->rename_animation("default", std::string(IDLE_ANIMATION));
    animation->set_animation_speed(IDLE_ANIMATION, IDLE_FPS);
    // The files count from 1 and the animation from 0, so file _1 becomes frame 0 and file _2
    // frame 1. Both are required.
    for (int pose = 1; pose <= 2; ++pose) {
        const std::string path = pose_path(art, pose);
        std::shared_ptr<engine::Texture> picture =
            engine::resource_exists(path) ? engine::ResourceCache::load<engine::Texture>(path) : nullptr;
        if (!picture) {
            engine::log_error("Missing monster pose: " + art);
            // Nothing is cached on this path, so a later call tries the files again.
            return nullptr;
        }
        animation->add_frame(IDLE_ANIMATION, std::move(picture));
    }
    return cache.emplace(art, std::move(animation)).first->second;
}

// Takes one frame from frames() and cuts it down to the used part of the picture, so empty margins
// do not shrink the figure on screen. The pose is the frame number, 0 or 1, not the number in the
// file name. Results are cached by id and pose; failures are not.
std::shared_ptr<engine::Texture> portrait(std::string_view id, int64_t pose) {
    static std::map<std::pair<std::string, int64_t>, std::shared_ptr<engine::Texture>> cache;
    if (pose < 0 || pose > 1) {
        engine::log_error(engine::format("Invalid monster portrait pose: %lld", static_cast<long long>(pose)));
        return nullptr;
    }
    const std::pair<std::string, int64_t> key{std::string(id), pose};
    if (const auto cached = cache.find(key); cached != cache.end()) return cached->second;
    const std::shared_ptr<engine::SpriteFrames> animation = frames(id);
    if (!animation) return nullptr;
    // The pose check above keeps this index valid, as frames() returns an animation only when both
    // pictures loaded.
    const std::shared_ptr<engine::Image> picture =
        animation->get_frame_texture(IDLE_ANIMATION, static_cast<int>(pose))->get_image();
    const std::shared_ptr<engine::Image> cropped = picture->get_region(picture->get_used_rect());
    std::shared_ptr<engine::Texture> texture = engine::ImageTexture::create_from_image(*cropped);
    if (!texture) return nullptr;
    return cache.emplace(key, std::move(texture)).first->second;
}

std::shared_ptr<engine::Texture> dialogue_portrait(std::string_view id) {
    // The list holds mob and boss ids separately, so the id is compared whole: lava_golem_boss
    // shows its idle pose, lava_golem its attack.
    return portrait(id, contains(DIALOGUE_IDLE, id) ? 0 : 1);
}

// Answers the kinds that may appear, as a window of up to six that slides along the zone's pool.
// For run 10 in area 1 the pool has 21 kinds, 3 + 9 * 18 / 18 = 12 are unlocked, and places 6 to
// 11 come back, wolf through bee. An area outside 1 to 5 is logged and gives an empty list.
std::vector<std::string> roster(int64_t run, int64_t area, int64_t bosses_spawned) {
    if (area < 1 || area > ZONES) {
        engine::log_error(
            engine::format("Invalid stage area for the enemy roster: %lld", static_cast<long long>(area)));
        return {};
    }
    const int64_t zone = area - 1;
    // Run 1 is progress 0, and a run of 0 or below counts the same.
    const int64_t progress = std::clamp<int64_t>(run - 1, 0, LAST_ROSTER_RUN - 1);
    const std::vector<std::string>& pool = zone_pool(zone);
    const auto size = static_cast<int64_t>(pool.size());
    // Starts at three kinds and opens the whole pool at progress 18. The division rounds down, so
    // in a pool of 14 run 2 still has 3 + 11 / 18 = 3 kinds. The minimum holds the count at the
    // pool size in later runs, where the formula would go past it.
    int64_t unlocked = std::min(size, 3 + progress * (size - 3) / 18);
    // In the first area run 1 replaces the formula: croc, bat and flame_slime at first, with
    // skelrat joining once two bosses have spawned. Later runs never fall below those four.
    if (zone == 0) unlocked = run > 1 ? std::max<int64_t>(4, unlocked) : (bosses_spawned >= 2 ? 4 : 3);
    // While fewer than six are unlocked the window starts at 0 and is simply shorter.
    return {pool.begin() + std::max<int64_t>(0, unlocked - ROSTER_SIZE), pool.begin() + unlocked};
}

// Returns the mob id, not the boss id; definition() or artwork_id() with the boss flag leads on to
// the boss. Run 2, area 3, boss 1 gives 2 + 3 - 2 + 1 = 4, and 4 mod 3 = 1 picks web_spider from
// eyeclops, web_spider and purple_snake.
std::string boss_kind(int64_t run, int64_t area, int64_t boss_index) {
    // The opening stage alternates croc and skelrat by boss index, so skelrat can come as a boss
    // before the roster has it as a mob.
    if (run == 1 && area == 1) return non_negative_mod(boss_index, 2) == 0 ? "croc" : "skelrat";
    const std::vector<std::string> kinds = roster(run, area, 2);
    // An area that roster() refused gives an empty id, and the return also avoids a remainder by
    // zero below.
    if (kinds.empty()) return {};
    return kinds[static_cast<size_t>(
        non_negative_mod(run + area - 2 + boss_index, static_cast<int64_t>(kinds.size())))];
}

// The suffix in an id does not set the flag: bee_boss counts as ranged only when boss is true as
// well, while eyeclops_boss does either way.
bool ranged(std::string_view id, bool boss) {
    const std::string_view kind =
        engine::ends_with(id, BOSS_SUFFIX) ? id.substr(0, id.size() - BOSS_SUFFIX.size()) : id;
    return contains(RANGED, kind) || (boss && contains(RANGED_BOSSES, kind));
}

}  // namespace enemy_catalog
