#pragma once
// The hero's cape: the mail worn in the equipment's armour slot. Which set and tier it is, the paths of the baked
// cape art of classic heroes, and signatures that change whenever the worn cape changes (cache keys of caped
// frames). Every answer reads the save afresh.

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "Scripts/progress/result_record.h"
#include "engine/core/variant.h"

namespace cape_wear {

inline constexpr std::string_view BAKED = "Capes/baked";
inline constexpr std::string_view MENU_SWAY = "Capes/menu_sway";
// Champion id → cape art name.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 6> HEROES = {{
    {"rat", "scamp"}, {"brog", "brog"}, {"hedgey", "hedgey"}, {"otto", "otto"}, {"tuck", "tuck"}, {"bruno", "bruno"}}};
// Cape item id → cape set.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 5> ITEMS = {{{"ember_mail", "ember"},
                                                                                        {"storm_mail", "storm"},
                                                                                        {"frost_mail", "frost"},
                                                                                        {"briar_mail", "briar"},
                                                                                        {"dawn_mail", "dawn"}}};

bool supported(std::string_view id);
// The worn cape's set, or empty when nothing (or no cape) is worn or the equipment cannot be read.
std::string variant();
bool worn(std::string_view id);
// The worn cape's tier 0..4; 0 when none or unreadable.
int menu_tier();
std::string run_path(std::string_view id, int index);
std::string idle_path(std::string_view id, int index);
std::string menu_atlas(std::string_view id);
// "set:tier" of the worn cape; ":0" when none.
std::string signature();
std::string menu_signature();
// The icon of a cape item; empty for another item.
std::string icon_path(std::string_view item);
// One copy of each cape at tier 0, committed at once.
result_record::Result admin_grant();

}  // namespace cape_wear
