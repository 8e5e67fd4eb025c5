/*
 * Maps each page id to a freshly built page owned by the caller; the pages for Account, Quests and
 * Rankings are built without the hub host, the others keep a way to call it.
 */
#include "Scripts/menu/hub_page.h"

#include "Scripts/menu/account_screen.h"
#include "Scripts/menu/expedition_page.h"
#include "Scripts/menu/goals_page.h"
#include "Scripts/menu/leaderboard_page.h"
#include "Scripts/menu/shop_page.h"
#include "Scripts/menu/skill_page.h"
#include "Scripts/menu/stats_page.h"

namespace hub_pages {

std::unique_ptr<HubPage> make(HubPageId id, HubHost& host) {
    if (id == HubPageId::Account) return std::make_unique<AccountScreen>();
    if (id == HubPageId::Shop) return std::make_unique<ShopPage>(host);
    if (id == HubPageId::Stats) return std::make_unique<StatsPage>(host);
    if (id == HubPageId::Skill) return std::make_unique<SkillPage>(host);
    if (id == HubPageId::Expedition) return std::make_unique<ExpeditionPage>(host);
    if (id == HubPageId::Quests) return std::make_unique<GoalsPage>();
    if (id == HubPageId::Rankings) return std::make_unique<LeaderboardPage>();
    // Reached only by a value outside the listed ids, so a caller must test for null.
    return nullptr;
}

}  // namespace hub_pages
