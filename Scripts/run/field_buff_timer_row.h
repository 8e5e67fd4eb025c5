#pragma once
// The HUD row of the running field buffs' timers, one box per kind, which the field buffs node drives. It detaches
// itself from the field buffs when it goes first, so that they never write to a freed row.

#include <string>
#include <string_view>

#include "Scripts/field/field_buffs.h"
#include "engine/scene/object.h"
#include "engine/ui/box_container.h"

class FieldBuffTimerRow final : public engine::BoxContainer, public FieldBuffTimers {
public:
    explicit FieldBuffTimerRow(FieldBuffs& buffs);
    ~FieldBuffTimerRow() override;

    void show_timer(std::string_view kind, bool visible, const std::string& label) override;

private:
    engine::Weak<FieldBuffs> buffs_;
};
