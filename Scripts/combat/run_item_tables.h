#pragma once
// The joined run-item tables by item id (rows as the hero node's `WEAPONS`, `ARMORS` and `TRINKETS` give them), for
// the screens that show run items with no run in play.

#include "engine/core/variant.h"

namespace run_item_tables {

const engine::Dictionary& weapons();
const engine::Dictionary& armors();
const engine::Dictionary& trinkets();

}  // namespace run_item_tables
