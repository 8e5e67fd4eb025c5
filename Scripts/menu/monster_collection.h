#pragma once
// The Monsters tab of the collection: a grid of mobs and one of bosses, every catalogue entry in catalogue order, the
// ones met in battle (the save's seen list) by their portrait and the others as a black silhouette, and a detail
// modal with the name, kind, zone, a fighting hint and the bark line. It only reads the save. Main thread only.

#include <string>
#include <string_view>

#include "engine/core/variant.h"
#include "engine/ui/control.h"

namespace engine {
class Label;
class VBoxContainer;
}  // namespace engine

class MonsterCollection final : public engine::Control {
public:
    static constexpr const char* NODE_NAME = "MonstersPage";
    static constexpr const char* DETAILS_NAME = "MonsterDetails";
    static constexpr int COLUMNS = 4;

    MonsterCollection();

    // "%s / %s\n%s\n\n\"%s\"" of a seen entry, or the encounter hint.
    static std::string details_text(std::string_view id, bool seen);

    // The grids anew from the saved seen list.
    void refresh();
    // The detail modal of a monster, over `details_host`; nothing while one is open.
    void show_details(std::string_view id);

    // What the detail modal covers: the whole screen the page is on; the page itself when unset.
    engine::Weak<engine::Control> details_host;

protected:
    void _ready() override;

private:
    bool is_seen(std::string_view id) const;
    void add_grid(bool bosses);

    engine::Array seen_;
    engine::Label* notice_ = nullptr;
    engine::VBoxContainer* column_ = nullptr;
};
