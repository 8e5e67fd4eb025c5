#pragma once
// How a menu page plugs into the hub: the page is a control the hub builds afresh at every build, and the host is
// what the page may ask of the hub. Adding a page means one entry in `hub_pages::make` and nothing else.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/variant.h"
#include "engine/ui/control.h"

enum class HubPageId { Shop, Stats, Skill, Expedition, Rankings, Account, Quests };

// The hub as the pages see it.
class HubHost {
public:
    virtual ~HubHost() = default;
    // A page's success (a purchase, a claim): the message is kept for the tab shown and the hub rebuilds.
    virtual void commerce_changed(const std::string& message) = 0;
    // Rewards were queued in the save: the reward screens run at the end of the frame.
    virtual void reveal_requested() = 0;
    virtual void select_tab(int index) = 0;
    virtual void refresh_equipment_badge() = 0;
    virtual void open_champions(bool testing) = 0;
    // An equipment change made in place: the message is kept for the tab, and the hub updates the hero pictures.
    virtual void equipment_changed(const std::string& message) = 0;
    // Opens the smithy with `key` preselected when it can be merged.
    virtual void open_smithing(const std::string& key) = 0;
    // "Skip tutorial" on a page's own tutorial spotlight.
    virtual void tutorial_skipped() = 0;
};

class HubPage : public engine::Control {
public:
    explicit HubPage(std::string name) : Control(std::move(name)) {}

    // The page's last message, handed back at each build (empty when none).
    virtual void set_message(const std::string& /*message*/) {}
    // What the page keeps across a rebuild (a scroll offset, a zoom and pan), read before and handed back after.
    virtual engine::Variant kept_view() const { return {}; }
    virtual void restore_view(const engine::Variant& /*view*/) {}
    // The hub shows the page's tab.
    virtual void shown() {}
    // The equipped gear changed: a page showing the hero redraws it with this gear record.
    virtual void refresh_equipment_visuals(const engine::Dictionary& /*gear*/) {}
    // The tutorial step a page guides itself (the skill page's first talent), asked for on every guidance poll.
    virtual void show_guidance(const std::string& /*words*/) {}
    virtual void clear_guidance() {}
};

namespace hub_pages {

using Factory = std::function<std::unique_ptr<HubPage>(HubPageId, HubHost&)>;

inline constexpr std::array<std::string_view, 7> TITLES = {"Shop",     "Stats",   "Skill", "Expedition",
                                                           "Rankings", "Account", "Quests"};
inline std::string_view title(HubPageId id) { return TITLES[static_cast<size_t>(id)]; }

// The page of the id; none for an id that names no page.
std::unique_ptr<HubPage> make(HubPageId id, HubHost& host);

}  // namespace hub_pages
