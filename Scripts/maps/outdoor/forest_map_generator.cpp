/*
 * Takes the finished base record and reworks it in a fixed sequence: grove trees snap to a ring
 * round the chest, undergrowth and woodland get drawn art, loose pieces gather into clusters, then
 * shadows and lily pads join the decals. The dressing hook stores a copy of the plan, which later
 * steps read for roads, foliage and the gate. Positions are canvas pixels, while sizes and
 * collisions are world units, WORLD_SCALE times larger, so tests that mix them divide by that
 * factor.
 */
#include "Scripts/maps/outdoor/forest_map_generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "Scripts/maps/castle/stage_map_catalog.h"
#include "Scripts/maps/outdoor/map_image_loader.h"
#include "engine/core/log.h"

namespace maps {
namespace {

using engine::Vector2;

// Each is XORed with the build seed to start its own random stream, so a change in the number of
// woodland draws leaves undergrowth and lily pads as they were.
constexpr int64_t UNDERGROWTH_STREAM = 68137;
constexpr int64_t WOODLAND_STREAM = 91753;
// Canvas pixels from the chest to a ring tree: 3.4 cells of 32 px.
constexpr float RING_RADIUS = 108.8F;
constexpr double SLOT_ANGLE = 2.0 * std::numbers::pi / 12.0;

struct Variants {
    const char* kind;
    std::vector<const char*> names;
};

// The static rows live as long as the process, which variants_of needs because it returns a
// pointer into them. No kind is in both this table and the woodland one, so a piece is dressed at
// most once.
const std::vector<Variants>& undergrowth_variants() {
    static const std::vector<Variants> rows{
        {"bush", {"bush_spreading", "bush_medium", "bush_tall", "shrub"}},
        {"bush_berry", {"bush_berry", "bush_medium", "bush_tiny"}},
        {"bush_flower", {"bush_flower", "bush_spreading", "shrub"}},
        {"fern", {"fern", "grass", "groundcover", "weeds"}},
    };
    return rows;
}

const std::vector<Variants>& woodland_variants() {
    static const std::vector<Variants> rows{
        {"tree", {"oak_small", "oak_broad", "oak_old"}},
        {"tree2", {"tree_slender", "birch", "tree_multistem"}},
        {"pine", {"pine_young", "pine_mature"}},
        {"log", {"log_short", "log_mossy", "log_hollow", "log_branched"}},
        {"rock", {"stones", "boulder_mossy", "rock_cracked", "rock_tall"}},
        {"rock_big", {"stones", "boulder_mossy", "rock_cracked", "rock_tall"}},
    };
    return rows;
}

const Variants* variants_of(const std::vector<Variants>& rows, const std::string& kind) {
    for (const Variants& row : rows) {
        if (kind == row.kind) return &row;
    }
    return nullptr;
}

// The names must not be empty: the upper bound is inclusive, so size minus one is the last valid
// index.
std::string pick(const std::vector<const char*>& names, engine::Rng& stream) {
    return names[static_cast<size_t>(stream.randi_range(0, static_cast<int64_t>(names.size()) - 1))];
}

constexpr std::array<const char*, 4> LILYPADS{"lilypad", "lilypad_pair", "lilypad_cluster", "lilypad_flower"};

float length(Vector2 v) { return std::hypot(v.x, v.y); }

// The mask's green (pond) or red (water) channel at a canvas pixel; none off the mask.
std::optional<uint8_t> mask_channel(const engine::Image& mask, int x, int y, int channel) {
    // Callers decide what the edge means: the pad search reads none as no pond, while the cluster
    // test rejects the position.
    if (x < 0 || y < 0 || x >= mask.width() || y >= mask.height()) return std::nullopt;
    const engine::Rgba8 p = mask.pixel_rows()[y][static_cast<size_t>(x)];
    return channel == 0 ? p.r : p.g;
}

// atan2 gives −180 to 180 degrees, so the rounded slot runs from −6 to 6 and the double modulo
// folds it into 0 to 11. An offset straight up, (0, −108.8), gives −3 and becomes slot 9, the 270
// degrees that _fill_grove_gaps computes for it.
int slot_of(Vector2 offset) {
    const double slot = std::round(std::atan2(offset.y, offset.x) / SLOT_ANGLE);
    return ((static_cast<int>(slot) % 12) + 12) % 12;
}

}  // namespace

// The smaller ratio wins, so neither side exceeds the target: a 100 × 200 image in a 50 × 50
// target gets factor 0.25 and becomes 25 × 50.
Vector2 ForestMapGenerator::_fit_art(const engine::Image& image, Vector2 target) {
    const Vector2 size = image.size().to_vector2();
    const float factor = std::min(target.x / size.x, target.y / size.y);
    return size * factor;
}

const ImagePtr& ForestMapGenerator::shadow_image() {
    static const ImagePtr shadow = [] {
        ImagePtr image = engine::Image::create(48, 16, engine::Image::Format::RGBA8);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 48; ++x) {
                // Distance from the centre, where 1 is the rim of the ellipse. Alpha is 0.2 up to
                // 0.45, then falls along a smoothstep to 0; at 0.725, halfway, it is 0.1.
                const float r = std::hypot((x - 23.5F) / 24.0F, (y - 7.5F) / 8.0F);
                if (r >= 1.0F) continue;
                const float t = std::clamp((r - 0.45F) / (1.0F - 0.45F), 0.0F, 1.0F);
                const float smooth = t * t * (3.0F - 2.0F * t);
                image->set_pixel(x, y, {0.06F, 0.09F, 0.04F, 0.2F * (1.0F - smooth)});
            }
        }
        return image;
    }();
    return shadow;
}

// The base dressing works on the layout through a reference, so the copy is taken after it and
// build sees the result.
void ForestMapGenerator::_dress_layout(IslandLayout& layout, engine::Rng& stream) {
    ForestMapBase::_dress_layout(layout, stream);
    source_layout_ = layout;
}

// Keeps only successful loads, so a missing picture is tried again on the next request; reporting
// it is left to the caller.
ImagePtr ForestMapGenerator::_load_art(const std::string& path) {
    if (const auto found = art_images_.find(path); found != art_images_.end()) return found->second;
    ImagePtr image = map_image_loader::load_image(path);
    if (image) art_images_[path] = image;
    return image;
}

// Without a stored plan the base result is returned unchanged. The order matters: the ring comes
// first so that the woodland pass can skip its trees, art comes before clustering, which uses the
// new collision sizes, and clustering comes before shadows, which copy final positions. A missing
// picture ends the build with no record.
std::optional<StageMapRecord> ForestMapGenerator::build(int64_t seed) {
    std::optional<StageMapRecord> built = ForestMapBase::build(seed);
    if (!built || !source_layout_) return built;
    StageMapRecord& record = *built;
    const IslandLayout& layout = *source_layout_;
    std::vector<MapPiece>& props = record.props;

    const Vector2 chest = record.chest;
    const stage_map_catalog::ForestKind* tree = stage_map_catalog::forest_kind("tree");
    const float display = SCENERY_SCALE * WORLD_SCALE;
    for (const LayoutProp& prop : layout.props) {
        if (!prop.grove) continue;
        // The plan holds cells and the record pixels, so a grove prop finds its piece by kind and
        // by position to within 0.001 px. This has to happen before other steps move pieces. The
        // treasure_grove flag stops a piece from being matched twice.
        const Vector2 expected = canvas_pixel(to_point(prop.cell) + prop.shift);
        for (MapPiece& piece : props) {
            if (piece.kind != prop.kind || piece.treasure_grove) continue;
            if (length(piece.pixel - expected) > 1e-3F) continue;
            const Vector2 offset = piece.pixel - chest;
            // Dividing y by 0.9 stretches the offset vertically before it snaps to a multiple of
            // 30 degrees. An offset of (100, 25) reads as 15.5 degrees and snaps to 30, which puts
            // the tree at about (94.2, 54.4) from the chest; unstretched, its 14 degrees would
            // snap to 0.
            const double angle = std::round(std::atan2(offset.y / 0.9, offset.x) / SLOT_ANGLE) * SLOT_ANGLE;
            piece.treasure_grove = true;
            piece.pixel = Vector2(chest.x + static_cast<float>(std::cos(angle)) * RING_RADIUS,
                                  chest.y + static_cast<float>(std::sin(angle)) * RING_RADIUS);
            piece.kind = "tree";
            piece.size = tree->size * display;
            piece.collision = tree->collision * display;
            piece.flip = false;
            break;
        }
    }
    _fill_grove_gaps(record);
    for (MapPiece& piece : props) {
        if (!piece.treasure_grove) continue;
        const Vector2 offset = piece.pixel - chest;
        // Trees above the chest move down by a fifth of their vertical distance: −108.8 px becomes
        // −87.04. Doing this after the gap filling gives the added trees the same shift.
        if (offset.y < 0.0F) piece.pixel += Vector2(0.0F, 0.2F * std::abs(offset.y));
    }

    engine::Rng undergrowth(seed ^ UNDERGROWTH_STREAM);
    for (MapPiece& piece : props) {
        const Variants* row = variants_of(undergrowth_variants(), piece.kind);
        if (row == nullptr) continue;
        if (!_dress_art(piece, row->names, undergrowth, NEW_ART, "undergrowth", {0.85, 1.15})) return std::nullopt;
        // Separate statements fix the order of the two draws, which C++ leaves open for the
        // arguments of one call. The lily pads continue this stream, so an extra draw here would
        // change them too.
        const auto dx = static_cast<float>(undergrowth.randf_range(-7.0, 7.0));
        const auto dy = static_cast<float>(undergrowth.randf_range(-5.0, 5.0));
        piece.pixel += Vector2(dx, dy);
    }
    engine::Rng woodland(seed ^ WOODLAND_STREAM);
    for (MapPiece& piece : props) {
        // Grove trees have the kind "tree", which the table lists, so without this test they would
        // get mixed art and lose their common size.
        if (piece.treasure_grove) continue;
        const Variants* row = variants_of(woodland_variants(), piece.kind);
        if (row == nullptr) continue;
        if (!_dress_art(piece, row->names, woodland, WOOD_ART, "woodland", {0.95, 1.15})) return std::nullopt;
    }
    _tighten_clusters(record);
    _add_shadows(record);

    const engine::Image& mask = *record.water_mask;
    std::vector<Vector2> candidates;
    for (int y = 512; y <= 1400; y += 8) {
        for (int x = 384; x <= 1656; x += 8) {
            if (mask_channel(mask, x, y, 1).value_or(0) > 127) candidates.push_back({static_cast<float>(x), static_cast<float>(y)});
        }
    }
    std::vector<Vector2> pads;
    // A small pond may end with fewer than five pads. The emptiness test also keeps the index
    // range below valid.
    for (int attempt = 0; attempt < 250 && !candidates.empty() && pads.size() < 5; ++attempt) {
        const Vector2 at =
            candidates[static_cast<size_t>(undergrowth.randi_range(0, static_cast<int64_t>(candidates.size()) - 1))];
        if (std::any_of(pads.begin(), pads.end(), [&](Vector2 p) { return length(p - at) < 42.0F; })) continue;
        const char* kind = LILYPADS[static_cast<size_t>(undergrowth.randi_range(0, 3))];
        const ImagePtr image = _load_art(std::string(NEW_ART) + kind + ".png");
        if (!image) {
            engine::log_error(std::string("Missing Castle grounds lilypad art: ") + kind);
            return std::nullopt;
        }
        // The drawn width is in canvas pixels and the height follows the aspect: a 64 × 32 picture
        // at width 16 becomes 16 × 8.
        const Vector2 size = image->size().to_vector2() *
                             (static_cast<float>(undergrowth.randf_range(13.0, 23.0)) / static_cast<float>(image->width()));
        bool supported = true;
        for (int dy = -1; dy <= 1 && supported; ++dy) {
            for (int dx = -1; dx <= 1 && supported; ++dx) {
                // The centre, corners and edge middles of the pad's box, grown by 3 px, must all
                // lie on the pond. For a 16 × 8 pad the outer probes are 11 px sideways and 7 px
                // up or down.
                const Vector2 probe = at + Vector2(static_cast<float>(dx), static_cast<float>(dy)) *
                                               (size / 2.0F + Vector2(3.0F, 3.0F));
                // The pad needs green of at least 0.5: 128 of 255.
                supported = mask_channel(mask, static_cast<int>(probe.x), static_cast<int>(probe.y), 1).value_or(0) >= 128;
            }
        }
        if (!supported) continue;
        pads.push_back(at);
        MapPiece pad;
        pad.kind = kind;
        pad.image = image;
        pad.pixel = at;
        pad.size = size * WORLD_SCALE;
        pad.flip = undergrowth.randf() < 0.5;
        record.decals.push_back(std::move(pad));
    }
    record.lilypad_count = static_cast<int>(pads.size());
    return built;
}

// The kind stays as it was and the drawn name goes into art_variant, because the clustering and
// shadow steps still test pieces by kind.
bool ForestMapGenerator::_dress_art(MapPiece& piece, const std::vector<const char*>& variants, engine::Rng& stream,
                                    const char* folder, const char* family, std::pair<double, double> factor) {
    const std::string variant = pick(variants, stream);
    const ImagePtr image = _load_art(std::string(folder) + variant + ".png");
    if (!image) {
        engine::log_error(std::string("Missing Castle grounds ") + family + " art: " + variant);
        return false;
    }
    const auto scale = static_cast<float>(stream.randf_range(factor.first, factor.second));
    const Vector2 size = _fit_art(*image, piece.size * scale);
    piece.image = image;
    piece.art_variant = variant;
    piece.size = size;
    // The footprint follows the new picture: a 40 × 80 piece collides as 18 × 16.
    piece.collision = Vector2(0.45F * size.x, 0.2F * size.y);
    return true;
}

// Puts a copy of a grove tree in each free slot that is walkable and not close to a road, so the
// ring can stay open where a road passes. With no tree to copy it logs and leaves the record
// alone.
void ForestMapGenerator::_fill_grove_gaps(StageMapRecord& record) const {
    std::vector<MapPiece>& props = record.props;
    const Vector2 chest = record.chest;
    const MapPiece* template_piece = nullptr;
    std::array<bool, 12> taken{};
    for (const MapPiece& piece : props) {
        if (!piece.treasure_grove) continue;
        template_piece = &piece;
        taken[static_cast<size_t>(slot_of(piece.pixel - chest))] = true;
    }
    if (template_piece == nullptr) {
        engine::log_error("Castle grounds has no treasure grove trees.");
        return;
    }
    // Copied by value because push_back below can reallocate props and leave template_piece
    // dangling.
    const MapPiece copy_source = *template_piece;
    const CellSet& roads = source_layout_->roads;
    for (int slot = 0; slot < 12; ++slot) {
        if (taken[static_cast<size_t>(slot)]) continue;
        const double angle = SLOT_ANGLE * slot;
        const Vector2 pixel{chest.x + static_cast<float>(std::cos(angle)) * RING_RADIUS,
                            chest.y + static_cast<float>(std::sin(angle)) * RING_RADIUS};
        // Turns a canvas pixel back into plan cells: (1024, 1024) becomes (640, 512) / 32 − 4 =
        // (16, 12). That same pixel is world offset zero in the walkable test.
        const Vector2 cell = (pixel - ISLAND_ORIGIN_PX) / 32.0F - Vector2(4.0F, 4.0F);
        if (!walkable(record, (pixel - Vector2(1024.0F, 1024.0F)) * WORLD_SCALE, 20.0F)) continue;
        const bool near_road = std::any_of(roads.begin(), roads.end(),
                                           [&](Cell road) { return length(to_point(road) - cell) < 0.9F; });
        if (near_road) continue;
        MapPiece gap = copy_source;
        gap.pixel = pixel;
        props.push_back(std::move(gap));
    }
}

// The piece itself must not be in the fixed list, or its old position would count as an obstacle.
bool ForestMapGenerator::_cluster_position_clear(const StageMapRecord& record, const MapPiece& piece, Vector2 at,
                                                 const std::vector<const MapPiece*>& fixed) const {
    // Half the collision size in canvas pixels, plus 4 px to spare: a width of 50 gives 50 / 2.5 /
    // 2 + 4 = 14 px.
    const Vector2 half = piece.collision / WORLD_SCALE / 2.0F + Vector2(4.0F, 4.0F);
    for (const Vector2 probe : {at, at + Vector2(half.x, 0.0F), at - Vector2(half.x, 0.0F), at + Vector2(0.0F, half.y),
                                at - Vector2(0.0F, half.y)}) {
        const std::optional<uint8_t> red =
            mask_channel(*record.water_mask, static_cast<int>(std::floor(probe.x)), static_cast<int>(std::floor(probe.y)), 0);
        if (!red || *red > 127) return false;
    }
    const IslandLayout& layout = *source_layout_;
    const Vector2 cell_point = (at - ISLAND_ORIGIN_PX) / 32.0F - Vector2(4.0F, 4.0F);
    const Cell cell{static_cast<int>(std::round(cell_point.x)), static_cast<int>(std::round(cell_point.y))};
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const Cell near = cell + Cell{dx, dy};
            if (layout.roads.contains(near) || (layout.gate && layout.gate->reserved.contains(near))) return false;
        }
    }
    if (length(at - record.spawn) < 80.0F) return false;
    // This keeps clusters outside the 108.8 px grove ring, at the same distance from which
    // _tighten_clusters takes pieces as scattered.
    if (length(at - record.chest) < 130.0F) return false;
    for (const MapPiece* other : fixed) {
        const Vector2 reach = (piece.collision + other->collision) / WORLD_SCALE / 2.0F + Vector2(4.0F, 7.0F);
        const Vector2 gap = at - other->pixel;
        // Boxes clash only when they overlap on both axes.
        if (std::abs(gap.x) < reach.x && std::abs(gap.y) < reach.y) return false;
    }
    return true;
}

// Each round takes the largest group of scattered pieces within 95 px of one of them, thins it and
// pulls it together, until no group of three is left. A round uses up at least three candidates,
// so the loop ends.
void ForestMapGenerator::_tighten_clusters(StageMapRecord& record) const {
    std::vector<MapPiece>& props = record.props;
    const Vector2 chest = record.chest;
    const IslandLayout& layout = *source_layout_;
    std::vector<size_t> candidates;
    std::vector<size_t> fixed_indices;
    for (size_t i = 0; i < props.size(); ++i) {
        const MapPiece& piece = props[i];
        const Vector2 cell_point = (piece.pixel - ISLAND_ORIGIN_PX) / 32.0F - Vector2(4.0F, 4.0F);
        const Cell cell{static_cast<int>(std::round(cell_point.x)), static_cast<int>(std::round(cell_point.y))};
        // A piece is scattered when its nearest cell is planned as foliage of the same kind, away
        // from the chest and the grove. The rest are obstacles that stay put.
        const bool scattered = !piece.treasure_grove && layout.foliage.contains(cell) &&
                               layout.foliage.at(cell) == piece.kind && length(piece.pixel - chest) > 130.0F;
        (scattered ? candidates : fixed_indices).push_back(i);
    }
    // Pieces are only flagged during the loop, since erasing would shift the indices and pointers
    // into props.
    std::vector<bool> removed(props.size(), false);
    std::vector<MapCluster> clusters;
    while (candidates.size() >= 3) {
        std::vector<size_t> group;
        for (const size_t i : candidates) {
            std::vector<size_t> near;
            for (const size_t j : candidates) {
                if (length(props[j].pixel - props[i].pixel) <= 95.0F) {
                    near.push_back(j);
                }
            }
            // A piece counts itself, so a group of three means two neighbours. The strict
            // comparison keeps the earliest group on a tie.
            if (near.size() > group.size()) group = std::move(near);
        }
        if (group.size() < 3) break;
        Vector2 centre;
        for (const size_t i : group) centre += props[i].pixel;
        centre /= static_cast<float>(group.size());
        std::erase_if(candidates, [&](size_t i) { return std::find(group.begin(), group.end(), i) != group.end(); });
        // Widest first, so the limits below favour large pieces; the stable sort keeps equal
        // widths in record order.
        std::stable_sort(group.begin(), group.end(), [&](size_t a, size_t b) {
            return props[a].size.x > props[b].size.x;
        });
        int kept = 0;
        int trees = 0;
        for (const size_t i : group) {
            MapPiece& piece = props[i];
            const bool tree = is_tree(piece.kind);
            // At most four pieces stay, no more than two of them trees. From three wide trees and
            // two narrower logs, the third tree goes and both logs stay.
            if (kept >= 4 || (tree && trees >= 2)) {
                removed[i] = true;
                continue;
            }
            ++kept;
            if (tree) ++trees;
            std::vector<const MapPiece*> fixed;
            for (const size_t f : fixed_indices) {
                if (!removed[f]) fixed.push_back(&props[f]);
            }
            const Vector2 original = piece.pixel;
            // The strongest pull is tried first: a piece 50 px from the centre is tested at 21,
            // 26, 31, 36 and 41 px. If none is clear it keeps its place.
            for (const float pull : {0.42F, 0.52F, 0.62F, 0.72F, 0.82F}) {
                const Vector2 at = centre + (original - centre) * pull;
                if (_cluster_position_clear(record, piece, at, fixed)) {
                    piece.pixel = at;
                    break;
                }
            }
            // From here on the piece is an obstacle for the rest of its group and for later
            // groups.
            fixed_indices.push_back(i);
        }
        clusters.push_back({centre, kept, trees});
    }
    std::vector<MapPiece> kept_props;
    for (size_t i = 0; i < props.size(); ++i) {
        if (!removed[i]) kept_props.push_back(std::move(props[i]));
    }
    props = std::move(kept_props);
    char line[64];
    std::snprintf(line, sizeof line, "Forest clusters: %d tighter groups.", static_cast<int>(clusters.size()));
    engine::log_print(line);
    record.clusters = std::move(clusters);
}

// Shadow height follows the piece's width, with a minimum of 10. A 100 × 150 tree gets an 80 × 24
// shadow, 3 px right and 150 × 0.04 / 2.5 = 2.4 px down. Rocks drawn as "stones" get none.
void ForestMapGenerator::_add_shadows(StageMapRecord& record) const {
    int shadows = 0;
    for (const MapPiece& piece : record.props) {
        const bool tree = is_tree(piece.kind);
        const bool rock = (piece.kind == "rock" || piece.kind == "rock_big") && piece.art_variant != "stones";
        if (!tree && !rock) continue;
        MapPiece shadow;
        shadow.kind = "scenery_shadow";
        shadow.image = shadow_image();
        shadow.pixel = piece.pixel + Vector2(3.0F, 0.04F * piece.size.y / WORLD_SCALE);
        shadow.size = Vector2(piece.size.x * (tree ? 0.8F : 0.9F), std::max(10.0F, 0.24F * piece.size.x));
        record.decals.push_back(std::move(shadow));
        ++shadows;
    }
    record.shadow_count = shadows;
}

}  // namespace maps
