#pragma once
// How a scene change opens the hub on a tab. The tab belongs to the change, not to the process: whoever shows the
// hub tells its root which tab comes first before it enters the tree, and a hub told nothing opens on PLAY.

namespace engine {
class Node;
class SceneSwap;
class SceneTree;
}  // namespace engine

namespace hub_tabs {

inline constexpr int SHOP = 0;
inline constexpr int STATS = 1;
inline constexpr int PLAY = 2;
inline constexpr int SKILL = 3;
inline constexpr int EXPEDITION = 4;
inline constexpr int COUNT = 5;

}  // namespace hub_tabs

// Offered by the hub scene's root.
class HubEntry {
public:
    virtual void open_on_tab(int tab) = 0;

    // Tells `scene` its first tab when it is the hub; any other scene, or none, is left as it is.
    static void prepare(engine::Node* scene, int tab);

protected:
    HubEntry() = default;
    HubEntry(const HubEntry&) = default;
    HubEntry& operator=(const HubEntry&) = default;
    ~HubEntry() = default;
};

// The registry's change to the hub, opened on `tab`, swapped in at the end of the frame.
engine::SceneSwap change_to_hub(engine::SceneTree& tree, int tab);
