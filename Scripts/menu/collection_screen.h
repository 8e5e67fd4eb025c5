#pragma once
// The Collection scene: three tabs over the tier backdrop. Run items is the reference of the 60 run items, what each
// does at every run level, with the switch that keeps an unlocked item out of the runs' drops; Equipment is the
// book of the set items with the collection and set bonuses; Monsters is the monster collection. Opened through the
// scene transition, it builds a few slots a frame under the transition's cover and says when it is done; opened
// any other way it builds at once. Back returns straight to the hub. Main thread only.

#include <array>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/config_file.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/task.h"
#include "engine/ui/control.h"

namespace engine {
class Button;
class Label;
class Panel;
class RichTextLabel;
class ScrollContainer;
class TextureRect;
class VBoxContainer;
}  // namespace engine

class CollectionScreen final : public engine::Control, public engine::ProgressiveScene {
public:
    static constexpr int64_t MAX_LEVEL = 5;
    static constexpr int SLOTS_PER_YIELD = 5;
    static constexpr int PORTRAITS_PER_YIELD = 3;
    static constexpr std::array<std::string_view, 3> KIND_NAMES = {"weapon", "armor", "trinket"};
    static constexpr std::array<std::string_view, 3> SECTION_TITLES = {"Weapons", "Armor", "Trinkets"};
    static constexpr std::array<std::string_view, 3> TAB_NAMES = {"RunItemsTab", "EquipmentTab", "MonstersTab"};

    CollectionScreen();

    bool is_built() const override { return is_built_; }

    // The info panel's body for an unlocked item: "[b]Lv N[/b]" blocks, a blank line apart.
    static std::string level_text(std::string_view id);

    void select_tab(int index);
    void select_item(const std::string& id);
    void toggle_drop();
    const std::string& selected() const { return selected_; }

protected:
    void _enter_tree() override;

private:
    struct Slot {
        engine::Button* button = nullptr;
        engine::Panel* outline = nullptr;
        engine::Label* tag = nullptr;
    };

    engine::Task<> build();
    engine::Task<> pause();
    void build_run_items_page();
    void add_run_slot(engine::Control& grid, std::string_view id);
    void build_info_panel(engine::Control& page);
    void build_equipment_page();
    void refresh_tags();
    void refresh_info();
    void mark(const std::string& id, bool selected);

    bool started_ = false;
    bool is_built_ = false;
    engine::ConfigFile save_;
    std::string selected_;
    std::map<std::string, Slot> slots_;
    std::array<engine::Label*, 3> headings_{};
    std::array<engine::Control*, 3> pages_{};
    std::array<engine::Button*, 3> tabs_{};
    engine::Control* area_ = nullptr;
    engine::VBoxContainer* run_column_ = nullptr;
    std::array<engine::Control*, 3> grids_{};

    engine::TextureRect* info_icon_ = nullptr;
    engine::Label* info_name_ = nullptr;
    engine::Label* info_level_ = nullptr;
    engine::Button* drop_toggle_ = nullptr;
    engine::Label* drop_notice_ = nullptr;
    engine::ScrollContainer* description_scroll_ = nullptr;
    engine::RichTextLabel* description_ = nullptr;
};
