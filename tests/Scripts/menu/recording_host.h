#pragma once
// A hub as a page sees it, recording what the page asks of it.

#include <string>
#include <vector>

#include "Scripts/menu/hub_page.h"

namespace menu_testing {

struct RecordingHost final : HubHost {
    std::vector<std::string> successes;
    std::vector<int> tabs;
    int skips = 0;
    void commerce_changed(const std::string& message) override { successes.push_back(message); }
    void reveal_requested() override {}
    void select_tab(int index) override { tabs.push_back(index); }
    void refresh_equipment_badge() override {}
    void open_champions(bool) override {}
    void tutorial_skipped() override { ++skips; }
    void equipment_changed(const std::string& message) override { successes.push_back(message); }
    void open_smithing(const std::string& /*key*/) override {}
};

}  // namespace menu_testing
