/*
 * Instantiates the hub and gives its root the tab while this code still owns it, before handing
 * ownership to the scene change.
 */
#include "Scripts/ui/hub_entry.h"

#include <memory>
#include <utility>

#include "Scripts/ui/scene_paths.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_registry.h"

void HubEntry::prepare(engine::Node* scene, int tab) {
    // HubEntry is not a Node, so this casts across to a sibling base; a null scene gives null.
    if (auto* hub = dynamic_cast<HubEntry*>(scene)) hub->open_on_tab(tab);
}

engine::SceneSwap change_to_hub(engine::SceneTree& tree, int tab) {
    std::unique_ptr<engine::Node> hub = engine::scene_registry().instantiate(scene_paths::HUB);
    HubEntry::prepare(hub.get(), tab);
    return engine::change_scene_to_node(tree, std::move(hub));
}
