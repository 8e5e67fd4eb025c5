/*
 * Looks champions up in the constant table and turns their rows into bonus maps, frame paths and
 * textures. The id lookup feeds both bonuses and frames, and an unknown id yields an empty result
 * from either. body_anchor stands apart and works on pixels alone.
 */
#include "Scripts/progress/champion_catalog.h"

#include <cmath>

#include "Scripts/progress/campaign_rules.h"
#include "engine/core/log.h"
#include "engine/core/resource_cache.h"
#include "engine/core/strings.h"

namespace champion_catalog {

namespace {

constexpr double BRUNO_MENU_FPS = 18.0;
constexpr int RUN_FRAMES = 4;
constexpr int SCAMP_IDLE_FRAMES = 4;
constexpr int IDLE_FRAMES = 2;
constexpr double HEAD_BAND_START = 0.12;
constexpr double HEAD_BAND_HEIGHT = 0.26;

std::string frame_path(const ChampionRow& champion, bool running, int number) {
    const char* pose = running ? "run" : "idle";
    if (champion.id == "rat") return engine::format("Hero/Scamp/%s_%d.png", pose, number);
    // folder is a string_view with no guaranteed terminating zero, so its length is passed along
    // with the pointer.
    return engine::format("Hero/%.*s/processed/%s_%d.png", static_cast<int>(champion.folder.size()),
                          champion.folder.data(), pose, number);
}

int whole_share(int length, double share) { return static_cast<int>(std::round(length * share)); }

}  // namespace

// The pointer leads into the constant table, so it stays valid for the whole run and is not the
// caller's to free.
const ChampionRow* find(std::string_view id) {
    for (const ChampionRow& champion : CHAMPIONS) {
        if (champion.id == id) return &champion;
    }
    return nullptr;
}

engine::Dictionary bonuses(std::string_view id) {
    engine::Dictionary map;
    if (const ChampionRow* champion = find(id)) {
        for (const StatBonus& bonus : champion->bonuses) map.set(bonus.stat, bonus.value);
    }
    return map;
}

double menu_animation_fps(std::string_view id) { return id == "bruno" ? BRUNO_MENU_FPS : MENU_ANIMATION_FPS; }

std::string milestone_label(int64_t stage_index) {
    // Index 90 gives run 18 and area 5, so the label is 18-5.
    const campaign_rules::StagePosition stage = campaign_rules::position(stage_index);
    return engine::format("%lld-%lld", static_cast<long long>(stage.run), static_cast<long long>(stage.area));
}

std::vector<std::shared_ptr<engine::Texture>> frames(std::string_view id, bool running) {
    const ChampionRow* champion = find(id);
    if (champion == nullptr) {
        engine::log_error("Unknown champion animation: " + std::string(id));
        return {};
    }
    const int count = running ? RUN_FRAMES : (champion->id == "rat" ? SCAMP_IDLE_FRAMES : IDLE_FRAMES);
    std::vector<std::shared_ptr<engine::Texture>> list;
    for (int number = 1; number <= count; ++number) list.push_back(_texture(frame_path(*champion, running, number)));
    return list;
}

// The resource cache keeps what loaded; a missing file is looked for again, in whatever folder is in use then.
std::shared_ptr<engine::Texture> _texture(const std::string& path) {
    return engine::ResourceCache::load<engine::Texture>(path);
}

// For a used rectangle at x 10, y 20, sized 80 by 100, the band starts at y 32 and is 26 high.
// Columns in the band count from its own left edge, so a head from 30 to 49 gives 10 + 30 + 10 =
// 50.
int body_anchor(const engine::Image& image) {
    const engine::Rect2i used = image.get_used_rect();
    const int band_top = used.position.y + whole_share(used.size.y, HEAD_BAND_START);
    // The share rounds to 0 when the drawn part is one pixel high, so at least one row is asked
    // for.
    const int band_height = std::max(1, whole_share(used.size.y, HEAD_BAND_HEIGHT));
    const std::shared_ptr<engine::Image> band = image.get_region({used.position.x, band_top, used.size.x, band_height});
    // An empty band leaves a zero rectangle, and the result is then the used rectangle's left
    // edge.
    const engine::Rect2i head = band && !band->is_empty() ? band->get_used_rect() : engine::Rect2i{};
    return used.position.x + head.position.x + head.size.x / 2;
}

}  // namespace champion_catalog
