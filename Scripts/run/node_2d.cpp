// The hero node's life and the run controller's operations that combat calls, in the form combat relies on; the
// run controller fills in the rest of each (the announcement overlay, the game over screen, loot, feedback).

#include "Scripts/run/node_2d.h"

#include "Scripts/field/stage_notice_overlay.h"
#include "Scripts/field/starting_weapon_popup.h"
#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"

HeroNode::HeroNode() : CombatHero("Hero") {}

HeroNode::~HeroNode() = default;

// Before the overlay exists a post is dropped.
void HeroNode::_announce(const std::string& text, int font_size, engine::Color colour, double hold) {
    if (StageNoticeOverlay* overlay = announcer_.notices()) overlay->post(text, font_size, colour, hold);
}



