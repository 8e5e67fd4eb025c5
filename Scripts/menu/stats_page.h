#pragma once
// The STATS tab: the chosen champion on its pedestal with the three equipment slots, the hero's stat totals, the
// champion card, the collection bonus, the way into the smithy and the inventory of set equipment, whose detail
// modal equips, clears or enhances an item. Equipment changes update this page in place and are reported to the hub
// without a rebuild. Main thread only.

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Scripts/menu/hub_page.h"
#include "Scripts/progress/chest_progress.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/skill_progress.h"
#include "engine/core/variant.h"
#include "engine/render/texture.h"
#include "engine/scene/task.h"

namespace engine {
class Button;
class GridContainer;
class Label;
class ScrollContainer;
class TextureRect;
class VBoxContainer;
}  // namespace engine

class EquipmentHeroIcon;

class StatsPage final : public HubPage {
public:
    // The shown totals: fractions of the base, except defence (percent, capped).
    struct Totals {
        double speed = 0;
        double health = 0;
        double defence = 0;
        double damage = 0;
        double crit = 0;
        double dodge = 0;
        double lifesteal = 0;
        double recovery = 0;
    };
    static constexpr const char* NODE_NAME = "StatsEquipment";
    static constexpr double DEFENCE_CAP = 60.0;
    static constexpr int PLACEHOLDERS = 6;

    // From the equipment, skill, hero-level and champion bonus maps; a missing stat counts 0.
    static Totals totals(const engine::Dictionary& equipment, const engine::Dictionary& skills,
                         const engine::Dictionary& hero, const engine::Dictionary& champion);
    // The card's first two lines, and the recovery line ("" when there is no recovery).
    static std::vector<std::string> stat_lines(const Totals& totals);
    // Placeholder cells shown under `cells` shown item cells: the last row full, at least two rows.
    static int placeholders_shown(int cells);

    explicit StatsPage(HubHost& host);

    void set_message(const std::string& message) override { message_ = message; }
    void shown() override;
    void refresh_equipment_visuals(const engine::Dictionary& gear) override;

    void acknowledge_inventory();
    const equipment_progress::EquipmentState& data() const { return data_; }
    int visual_revision() const { return visual_revision_; }

protected:
    void _enter_tree() override;
    void _process(double delta) override;

private:
    void build();
    void build_chest_card(engine::VBoxContainer& column, const chest_progress::ChestState& chests);
    void build_pedestal(engine::VBoxContainer& column);
    void build_champion_card(engine::VBoxContainer& column);
    void build_inventory(engine::VBoxContainer& column);
    void ground_hero();
    void refresh_slot_pictures();
    void refresh_stat_text();
    void refresh_inventory();
    void refresh_slot_badges();
    void clear_new_mark(const std::string& key);

    void details(const std::string& key);
    void equip_item(const std::string& key, int64_t requirement);
    void change_result(const result_record::Result& result, bool enhanced);
    void close_details();
    void error(const std::string& text);
    engine::Task<> refresh_visuals(int revision, engine::Dictionary gear);

    HubHost& host_;
    bool built_ = false;
    std::string message_;
    equipment_progress::EquipmentState data_;
    skill_progress::SkillState skills_;
    std::string champion_id_;
    std::vector<std::shared_ptr<engine::Texture>> champion_frames_;
    EquipmentHeroIcon* hero_ = nullptr;
    double elapsed_ = 0.0;
    engine::VBoxContainer* stat_card_ = nullptr;
    std::vector<engine::Control*> stat_lines_;
    engine::Control* pedestal_ = nullptr;
    std::map<std::string, engine::Button*> slot_buttons_;
    std::map<std::string, engine::Control*> inventory_items_;
    std::map<std::string, engine::Label*> inventory_counts_;
    std::map<std::string, engine::Label*> tier_labels_;
    std::array<engine::Control*, PLACEHOLDERS> empty_slots_{};
    engine::Control* smithing_badge_ = nullptr;
    int visual_revision_ = 0;
    engine::Label* notice_ = nullptr;
    engine::ScrollContainer* scroll_ = nullptr;
};
