#pragma once
// The damage chart: a full-screen sheet of one attempt's ledger snapshot, damage done and damage taken with a bar
// per source. Its creator sets `report` before adding it; "Back to victory" removes it.

#include "engine/core/variant.h"
#include "engine/ui/control.h"

class DamageChart : public engine::Control {
public:
    DamageChart();

    engine::Dictionary report;

protected:
    void _ready() override;
};
