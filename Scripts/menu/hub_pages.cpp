#include "Scripts/menu/hub_page.h"

#include "Scripts/menu/account_screen.h"
#include "Scripts/menu/goals_page.h"
#include "Scripts/menu/leaderboard_page.h"
#include "Scripts/menu/shop_page.h"
#include "Scripts/menu/stats_page.h"
#include "Scripts/ui/menu_page_ui.h"
#include "engine/ui/box_container.h"
#include "engine/ui/label.h"
#include "engine/ui/simple_containers.h"

namespace hub_pages {

namespace {

constexpr float NOTICE_WIDTH = 300.0F;

class UnavailablePage final : public HubPage {
public:
    explicit UnavailablePage(HubPageId id) : HubPage(std::string(title(id)) + "Unavailable"), id_(id) {}

protected:
    void _ready() override {
        set_anchors_preset(LayoutPreset::FullRect);
        set_mouse_filter(MouseFilter::Ignore);
        auto* centre = add_child<engine::CenterContainer>("Centre");
        centre->set_anchors_preset(LayoutPreset::FullRect);
        centre->set_mouse_filter(MouseFilter::Ignore);
        engine::VBoxContainer* card = menu_page_ui::card(*centre, std::string(title(id_)));
        engine::Label* notice = menu_page_ui::text(*card, "This page is not open yet.", 15);
        notice->set_name("UnavailableNotice");
        notice->set_custom_minimum_size({NOTICE_WIDTH, 0});
    }

private:
    HubPageId id_;
};

}  // namespace

std::unique_ptr<HubPage> make(HubPageId id, HubHost& host) {
    if (id == HubPageId::Account) return std::make_unique<AccountScreen>();
    if (id == HubPageId::Shop) return std::make_unique<ShopPage>(host);
    if (id == HubPageId::Stats) return std::make_unique<StatsPage>(host);
    if (id == HubPageId::Quests) return std::make_unique<GoalsPage>();
    if (id == HubPageId::Rankings) return std::make_unique<LeaderboardPage>();
    return nullptr;
}

std::unique_ptr<HubPage> unavailable(HubPageId id) { return std::make_unique<UnavailablePage>(id); }

}  // namespace hub_pages
