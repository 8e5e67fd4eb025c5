#pragma once
// A hub as a page sees it, recording what the page asks of it.

#include <string>
#include <utility>
#include <vector>

#include "Scripts/menu/hub_page.h"

namespace menu_testing {

struct RecordingHost final : HubHost {
    std::vector<std::string> calls;      // the successes and reveal requests in order: "changed <message>", "reveal"
    std::vector<std::string> successes;  // the messages of commerce_changed
    std::vector<std::string> changed;    // the messages of equipment_changed
    std::vector<int> tabs;
    std::vector<bool> champions;         // open_champions, by its testing flag
    std::vector<std::string> smithing;   // the keys the smithy was opened with
    int reveals = 0;
    int badge_refreshes = 0;
    int skips = 0;

    void commerce_changed(const std::string& message) override {
        successes.push_back(message);
        calls.push_back("changed " + message);
    }
    void reveal_requested() override {
        ++reveals;
        calls.push_back("reveal");
    }
    void select_tab(int index) override { tabs.push_back(index); }
    void refresh_equipment_badge() override { ++badge_refreshes; }
    void open_champions(bool testing) override { champions.push_back(testing); }
    void tutorial_skipped() override { ++skips; }
    void equipment_changed(const std::string& message) override { changed.push_back(message); }
    void open_smithing(const std::string& key) override { smithing.push_back(key); }

    // The calls so far, leaving none.
    std::vector<std::string> take() { return std::exchange(calls, {}); }
};

}  // namespace menu_testing
