/*
 * Places the scenery of a stage, its exit and its walls, and answers where things may stand or
 * walk. On entering the tree it turns either a generated layout or the fixed map's table into
 * definitions, then into bodies added beside this node and recorded in entry lists. Those lists
 * drive the later work: moving fixed props to the wrap copy nearest the hero, fading what hides
 * the hero, finding free spots and marking the navigation grid. The exit must exist before the
 * definitions are made, because its corridor decides which blockers are cut. Unlocking replaces
 * the gate's colliders.
 */
#include "Scripts/maps/castle/stage_map_props.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>

#include "Scripts/maps/castle/castle_gate_scene.h"
#include "Scripts/maps/castle/castle_map_builder.h"
#include "Scripts/maps/castle/stage_interior_layout.h"
#include "Scripts/maps/castle/stage_map_catalog.h"
#include "Scripts/maps/castle/throne_gate_scene.h"
#include "Scripts/maps/outdoor/approved_landscapes.h"
#include "Scripts/maps/outdoor/exit_foreground.h"
#include "Scripts/maps/outdoor/forest_map_base.h"
#include "Scripts/maps/outdoor/map_image_loader.h"
#include "Scripts/maps/outdoor/outdoor_exit.h"
#include "Scripts/maps/sewer/sewer_map_builder.h"
#include "engine/canvas/sprite_2d.h"
#include "engine/core/log.h"
#include "engine/core/resource_cache.h"
#include "engine/core/resources.h"
#include "engine/core/strings.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/physics/physics_body_2d.h"
#include "engine/render/shader.h"
#include "engine/render/shader_material.h"
#include "engine/render/texture.h"

namespace maps {

namespace MAP = stage_map_catalog;
using engine::Vector2;
using engine::Vector2i;

namespace {

// The canvas pixel that falls on the stage origin. World positions of generated pieces are (pixel
// - centre) * scale, so with a scale of 2.5 pixel (1224, 1024) lies 500 to the right of the
// origin.
constexpr Vector2 CANVAS_CENTRE{1024.0F, 1024.0F};
// The canvas pixel at which the exit scenes have their local zero. With a scale of 2.5 that is
// (-640, -512) * 2.5 = (-1600, -1280) from the stage origin.
constexpr Vector2 ISLAND_ORIGIN_PX{384.0F, 512.0F};
constexpr int TUNNEL_ARCH_ROWS = 60;
// Stands for "no position". Its distance to any finite point is infinite, so reach tests against
// it fail by themselves.
constexpr float INF = std::numeric_limits<float>::infinity();
const engine::Color OUTLINE_COLOR = engine::Color::from_rgba8(0x1f, 0x1a, 0x21);

// Turns a kind into a node name, such as "bush_berry" into "Bush Berry". The cast to unsigned char
// is required because toupper is undefined for negative char values.
std::string title_case(const std::string& kind) {
    std::string name;
    bool start = true;
    for (const char c : kind) {
        if (c == '_') {
            name += ' ';
            start = true;
            continue;
        }
        name += start ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        start = false;
    }
    return name;
}

// Halves away from zero, as the wrap copy nearest the hero is chosen.
float nearest_period(float d) { return std::round(d / MAP::PERIOD); }

// Both halves meet at 0.5, and the input must stay within 0 to 1, since pow gives no number for a
// negative base with a fractional exponent. An input of 0.25 gives about 0.14 and 0.75 about 0.86.
float ease_in_out(float p) {
    return p < 0.5F ? 0.5F * std::pow(2.0F * p, 1.8F) : 1.0F - 0.5F * std::pow(2.0F - 2.0F * p, 1.8F);
}

// An entry of the fixed map's table; its glows are pairs of numbers there.
StagePropDefinition fixed_definition(const engine::Dictionary& entry) {
    StagePropDefinition definition;
    MapPiece& piece = definition.piece;
    piece.kind = entry.get("kind", "").as_string();
    piece.texture = entry.get("texture", "").as_string();
    piece.size = entry.get("size").as_vector2();
    piece.collision = entry.get("collision").as_vector2();
    piece.collision_offset = entry.get("collision_offset", Vector2{}).as_vector2();
    piece.exact_collision = entry.get("exact_collision", false).as_bool();
    piece.foot_aligned = entry.get("foot_aligned", false).as_bool();
    piece.flip = entry.get("flip", false).as_bool();
    if (const engine::Variant* glows = entry.find("glows")) {
        // Emplacing before the loop matters: even an empty list in the entry then counts as set,
        // and _add_prop uses it instead of the catalogue's glow points.
        std::vector<Vector2>& points = piece.glows.emplace();
        for (const engine::Variant& point : glows->as_array()) {
            if (point.is_array() && point.as_array().size() == 2) {
                points.emplace_back(static_cast<float>(point.as_array()[0].as_real()),
                                    static_cast<float>(point.as_array()[1].as_real()));
            } else {
                points.push_back(point.as_vector2());
            }
        }
    }
    definition.at = entry.get("at").as_vector2();
    definition.hidden = entry.get("hidden", false).as_bool();
    return definition;
}

// A hidden collider over a blocker row, in world pixels from the stage origin.
StagePropDefinition hidden_definition(const std::string& kind, Vector2 at, Vector2 size, bool gate_part) {
    StagePropDefinition definition;
    definition.piece.kind = kind;
    definition.piece.collision = size;
    definition.at = at;
    definition.hidden = true;
    // Marks the colliders that unlock_castle removes once the exit opens.
    definition.gate_part = gate_part;
    return definition;
}

}  // namespace

StageMapProps::StageMapProps() : engine::Node2D("StageMapProps") {}

// Runs the whole set-up in a fixed order: exit, definitions, bodies, first placement, navigation.
// Without a generated layout the stage counts as Grounds and gets no exit, decals or background
// pieces.
void StageMapProps::_enter_tree() {
    set_name("StageMapProps");
    set_physics_process_priority(-10);
    std::vector<StagePropDefinition> definitions;
    if (generated_layout) {
        _layout = generated_layout;
        _kind = _layout->kind;
        // Before the definitions: blocker rows are sorted against the exit's corridor.
        _create_exit();
        definitions = _generated_prop_definitions();
        _add_decals();
        _add_background_pieces();
    } else {
        _layout.reset();
        _kind = StageMapKind::Grounds;
        for (const engine::Variant& entry : MAP::props(zone)) definitions.push_back(fixed_definition(entry.as_dictionary()));
    }
    // Shared by the props of this one pass, so equal pictures use one texture and equal displayed
    // sizes one outline material. The sprites keep what they use after the caches are gone.
    Caches caches;
    for (const StagePropDefinition& definition : definitions) {
        if (definition.hidden) {
            engine::StaticBody2D* body =
                _add_hidden_blocker(definition.piece.kind, origin + definition.at, definition.piece.collision);
            if (definition.gate_part) _gate_bodies.emplace_back(body);
        } else {
            _add_prop(definition, caches);
        }
    }
    // The first placement moves fixed props next to the hero right away instead of at the first
    // physics step. It does nothing while no player is set.
    sync_positions();
    _schedule_navigation();
}

// The bodies and wall corners are children of this node's parent, so they would outlive it and
// have to be freed here. The exit, decals and background layers are its own children and need no
// such step.
void StageMapProps::_exit_tree() {
    for (std::vector<StagePropEntry>* list : {&_entries, &_enclosure_entries, &_interior_entries}) {
        for (StagePropEntry& entry : *list) {
            if (engine::StaticBody2D* body = entry.body.get()) body->queue_free();
        }
    }
    for (const engine::Weak<engine::Sprite2D>& corner : _corners) {
        if (engine::Sprite2D* picture = corner.get()) picture->queue_free();
    }
}

void StageMapProps::_physics_process(double delta) {
    // Kept in a member because the fade needs the step length, while sync_positions is also called
    // from places that have no delta.
    _step = delta;
    sync_positions();
}

std::vector<StagePropDefinition> StageMapProps::_generated_prop_definitions() {
    std::vector<StagePropDefinition> definitions;
    const Vector2 c = CANVAS_CENTRE;
    const float s = _world_scale();
    for (const MapPiece& piece : _layout->props) {
        // A piece needs a texture path, a ready image or a known forest kind to get a picture. One
        // without any of these is logged and skipped, and the rest of the stage is still built.
        if (piece.texture.empty() && !piece.image && MAP::forest_kind(piece.kind) == nullptr) {
            engine::log_error("Generated island uses an unknown forest prop kind: " + piece.kind);
            continue;
        }
        definitions.push_back({piece, (piece.pixel - c) * s});
    }
    const StageExitGate* exit = _castle.get();
    for (const MapBlocker& row : _layout->blockers) {
        // A blocker that crosses the exit's corridor is held back, since it must be split when the
        // exit opens. _gate_definitions turns these rows into colliders, so it has to be called
        // after this loop.
        if (exit != nullptr && _island_rect(row).intersects(exit->corridor())) {
            _coast_blockers.push_back(row);
            continue;
        }
        // A blocker's position is in canvas pixels but its size is already in world pixels, so
        // only the position is scaled.
        definitions.push_back(hidden_definition(row.kind, (row.pixel - c) * s, row.size, false));
    }
    if (const std::optional<MapBlocker>& gate = _layout->gate_block) {
        definitions.push_back(hidden_definition(gate->kind, (gate->pixel - c) * s, gate->size, true));
    }
    for (StagePropDefinition& definition : _gate_definitions()) definitions.push_back(std::move(definition));
    return definitions;
}

// ------------------------------------------------------------------ the stage exit

float StageMapProps::_world_scale() const { return _layout ? _layout->world_scale : 2.5F; }

Vector2 StageMapProps::_castle_offset() const { return (ISLAND_ORIGIN_PX - CANVAS_CENTRE) * _world_scale(); }

Vector2 StageMapProps::_canvas_world(Vector2 point) const {
    return origin + (point - CANVAS_CENTRE) * _world_scale();
}

// Converts a blocker into the local space of the exit scene, where corridors are given. The size
// is divided by the scale because it is in world pixels. With a scale of 2.5, a blocker at pixel
// (1024, 1024) sized (250, 50) becomes a (100, 20) rectangle starting at (590, 502).
engine::Rect2 StageMapProps::_island_rect(const MapBlocker& row) const {
    const Vector2 span = row.size / _world_scale();
    return {row.pixel - ISLAND_ORIGIN_PX - span / 2.0F, span};
}

// A closed exit keeps the row whole; an open one leaves the parts to the left and right of the
// corridor. A row from x 100 to 300 with a corridor from 180 to 220 gives 100 to 180 and 220 to
// 300. The cut is along x only.
std::vector<engine::Rect2> StageMapProps::barrier_pieces(const engine::Rect2& row, const engine::Rect2& corridor,
                                                         bool open) {
    std::vector<engine::Rect2> pieces;
    if (!open) {
        pieces.push_back(row);
    } else {
        pieces.emplace_back(row.position.x, row.position.y, corridor.position.x - row.position.x, row.size.y);
        pieces.emplace_back(corridor.end().x, row.position.y, row.end().x - corridor.end().x, row.size.y);
    }
    // Also drops pieces of negative width, which arise when the corridor reaches past an end of
    // the row.
    std::erase_if(pieces, [](const engine::Rect2& piece) { return piece.size.x <= 1.0F; });
    return pieces;
}

// Builds the gate's colliders for its present state by asking the exit whether it is opened. It
// therefore serves twice: during set-up, and again in unlock_castle after the gate was switched.
// Without an exit in _castle, as in the throne room and the sewer, the list is empty.
std::vector<StagePropDefinition> StageMapProps::_gate_definitions() const {
    std::vector<StagePropDefinition> definitions;
    const StageExitGate* exit = _castle.get();
    if (exit == nullptr) return definitions;
    const float s = _world_scale();
    const Vector2 offset = _castle_offset();
    const auto add = [&](const std::string& kind, const engine::Rect2& piece) {
        definitions.push_back(hidden_definition(kind, offset + piece.get_center() * s, piece.size * s, true));
    };
    for (const MapBlocker& row : _coast_blockers) {
        for (const engine::Rect2& piece : barrier_pieces(_island_rect(row), exit->corridor(), exit->opened())) {
            add(row.kind, piece);
        }
    }
    for (const engine::Rect2& rect : exit->collision_rects()) add("castle_gate", rect);
    return definitions;
}

// The order of the tests matters: castle and sewer stages are settled first, then the kinds with
// an outdoor exit, and whatever remains gets the castle gate.
void StageMapProps::_create_exit() {
    if (_kind == StageMapKind::Castle) {
        _add_throne_room();
    } else if (_kind == StageMapKind::Sewer) {
        _add_sewer_exit();
    } else if (has_outdoor_exit(_kind)) {
        _add_outdoor_exit();
    } else {
        _add_castle();
    }
}

// Repeats the choice made by _create_exit and the finite check in _add_castle, so sheets are named
// only for a layout that will really get a castle gate. A change to one of these conditions has to
// be made in the others too.
std::vector<std::string> StageMapProps::exit_sheets(const StageMapRecord& layout) {
    const bool castle_gate = layout.kind != StageMapKind::Castle && layout.kind != StageMapKind::Sewer &&
                             !has_outdoor_exit(layout.kind);
    if (!castle_gate || !std::isfinite(layout.gate_base.x) || !std::isfinite(layout.gate_base.y)) return {};
    return CastleGateScene::sheets();
}

// Gives the scene the island's origin and scale, so that everything inside it can work in unscaled
// canvas pixels counted from that origin.
void StageMapProps::_place_exit(StageExitGate& gate) const {
    gate.set_z_index(-10);
    gate.set_position(origin + _castle_offset());
    gate.set_scale({_world_scale(), _world_scale()});
}

// The gate goes into _throne_gate and _castle stays null, so no blocker is split for it and
// unlocking adds no new colliders. The trapdoor is a separate sprite that starts closed.
void StageMapProps::_add_throne_room() {
    auto gate = std::make_unique<ThroneGateScene>();
    gate->gate_only = true;
    gate->crop_curtains = true;
    gate->passage = false;
    _place_exit(*gate);
    _throne_gate = add_child(std::move(gate));
    _throne_gate->setup(_layout->gate_base, false);
    auto trapdoor = std::make_unique<engine::Sprite2D>("Trapdoor");
    trapdoor->set_z_index(-18);
    trapdoor->set_texture_filter(engine::TextureFilter::Nearest);
    _trapdoor = add_child(std::move(trapdoor));
    _set_trapdoor_open(false);
}

void StageMapProps::_add_sewer_exit() {
    // Has to be set before _set_trapdoor_open runs, because the flag decides whether that method
    // takes the tunnel or the trapdoor art. The tunnel picture shares the _trapdoor member.
    _sewer_exit = true;
    auto tunnel = std::make_unique<engine::Sprite2D>("SewerExit");
    tunnel->set_z_index(-18);
    tunnel->set_texture_filter(engine::TextureFilter::Nearest);
    _trapdoor = add_child(std::move(tunnel));
    _set_trapdoor_open(false);
}

void StageMapProps::_add_outdoor_exit() {
    auto exit = std::make_unique<OutdoorExit>();
    _place_exit(*exit);
    OutdoorExit* raw = add_child(std::move(exit));
    raw->setup(*_layout);
    _castle = raw;
}

void StageMapProps::_add_castle() {
    const Vector2 gate_base = _layout->gate_base;
    // A gate base that is not finite means the layout has no gate. _castle then stays null,
    // has_castle is false and door positions are infinite.
    if (!std::isfinite(gate_base.x) || !std::isfinite(gate_base.y)) return;
    auto gate = std::make_unique<CastleGateScene>();
    _place_exit(*gate);
    CastleGateScene* raw = add_child(std::move(gate));
    raw->setup(gate_base, false);
    _castle = raw;
}

// Shows the open or closed art of the sewer tunnel or the throne room trapdoor. A ready image is
// preferred to a texture path; if neither yields a texture, the sprite is left without one and
// keeps its old scale and position.
void StageMapProps::_set_trapdoor_open(bool open) {
    engine::Sprite2D* picture = _trapdoor.get();
    if (picture == nullptr) return;
    const ExitArt& states = _sewer_exit ? _layout->tunnel : _layout->trapdoor;
    const MapPiece& state = open ? states.open : states.closed;
    // The throne gets -17 in _add_prop, so the trapdoor goes from below that value when closed to
    // above it when open.
    if (!_sewer_exit) picture->set_z_index(open ? -16 : -18);
    std::shared_ptr<engine::Texture> texture;
    if (state.image) {
        texture = engine::ImageTexture::create_from_image(*state.image);
    } else if (!state.texture.empty()) {
        texture = _load_texture(state.texture);
    }
    picture->set_texture(texture);
    if (!texture) return;
    // The state's size is the size on screen, so a 64 by 32 texture with a size of 128 by 64 is
    // scaled by 2. The foot marks the bottom edge while a sprite is placed by its centre, hence
    // half the height is subtracted.
    picture->set_scale(state.size / texture->get_size().to_vector2());
    picture->set_position(_canvas_world(_sewer_exit ? _layout->tunnel_foot : _layout->trapdoor_foot) -
                          Vector2(0.0F, 0.5F * state.size.y));
    if (!_sewer_exit) return;
    // The arch is cut from the tunnel picture, so this has to follow the new texture, scale and
    // position. It is created once and matched to the picture on later calls, and it shows only
    // while the tunnel is open.
    if (_tunnel_arch.get() == nullptr) {
        _tunnel_arch = exit_foreground::create(*picture, TUNNEL_ARCH_ROWS, "GateArchForeground");
    } else {
        exit_foreground::sync(*_tunnel_arch, *picture, TUNNEL_ARCH_ROWS);
    }
    _tunnel_arch->set_visible(open);
}

Vector2 StageMapProps::_trapdoor_world_position() const {
    // Uses the height of the open art in both states, so the target does not move when the
    // trapdoor opens. With a height of 100 the point lies 30 above the foot.
    return _canvas_world(_layout->trapdoor_foot) - Vector2(0.0F, 0.3F * _layout->trapdoor.open.size.y);
}

Vector2 StageMapProps::_hero_position() const {
    const engine::Node2D* hero = player.get();
    return hero != nullptr ? hero->get_global_position() : Vector2(INF, INF);
}

bool StageMapProps::has_castle() const {
    return _castle.get() != nullptr || _throne_gate.get() != nullptr || _sewer_exit;
}

bool StageMapProps::castle_open() const {
    if (_sewer_exit) return _sewer_open;
    if (const ThroneGateScene* gate = _throne_gate.get()) return gate->opened();
    if (const StageExitGate* gate = _castle.get()) return gate->opened();
    return false;
}

// Opens the exit once; a stage without an exit or with an open one is left alone. The gate is
// switched first, then its old colliders are removed and new ones are built from its open state.
void StageMapProps::unlock_castle() {
    if (!has_castle() || castle_open()) return;
    // Read by _behind_closed_exit, which from now on lets the hall behind the throne room gate
    // count as reachable.
    _exit_open = true;
    if (_sewer_exit) {
        _sewer_open = true;
        _set_trapdoor_open(true);
        return;
    }
    // One of the two gates must exist here: has_castle was true and the sewer case has already
    // returned.
    StageExitGate* gate = _castle.get();
    if (gate == nullptr) gate = _throne_gate.get();
    gate->set_open(true, true);
    for (const engine::Weak<engine::StaticBody2D>& weak : _gate_bodies) {
        engine::StaticBody2D* body = weak.get();
        if (body == nullptr) continue;
        // The entry must go along with the body. interior_position reads entries without looking
        // at their bodies, so a remaining one would keep the opened gate blocked.
        std::erase_if(_entries, [body](const StagePropEntry& entry) { return entry.body.get() == body; });
        body->queue_free();
    }
    _gate_bodies.clear();
    // The throne room has no corridor to rebuild, so removing its gate colliders is enough. Other
    // exits get their blockers back in split form.
    if (_castle.get() == nullptr) return;
    for (const StagePropDefinition& definition : _gate_definitions()) {
        _gate_bodies.emplace_back(
            _add_hidden_blocker(definition.piece.kind, origin + definition.at, definition.piece.collision));
    }
    sync_positions();
}

// False until the exit is open and a player is set. The gates judge the hero's position
// themselves, while the sewer uses a plain distance to the tunnel mouth.
bool StageMapProps::player_at_bridge_entrance() const {
    if (!castle_open() || player.get() == nullptr) return false;
    if (const ThroneGateScene* gate = _throne_gate.get()) return gate->player_at_bridge_entrance(_hero_position());
    if (_sewer_exit) return _hero_position().distance_to(_canvas_world(_layout->tunnel_mouth)) <= TUNNEL_REACH;
    if (const StageExitGate* gate = _castle.get()) return gate->player_at_bridge_entrance(_hero_position());
    return false;
}

Vector2 StageMapProps::door_world_position() const {
    if (_sewer_exit) return _canvas_world(_layout->tunnel_mouth);
    if (_throne_gate.get() != nullptr) return _trapdoor_world_position();
    if (const StageExitGate* gate = _castle.get()) return gate->world_point(gate->door_rect().get_center());
    return {INF, INF};
}

// The point to walk to when passing through the exit. At the castle gate it lies 60 above the door
// centre in gate units, subtracted before world_point converts. Outdoor exits and the trapdoor use
// the door position itself.
Vector2 StageMapProps::door_entry_world_position() const {
    if (has_outdoor_exit(_kind)) return door_world_position();
    if (_sewer_exit) return _canvas_world(_layout->tunnel_entry);
    if (_throne_gate.get() != nullptr) return _trapdoor_world_position();
    if (const StageExitGate* gate = _castle.get()) {
        return gate->world_point(gate->door_rect().get_center() - Vector2(0.0F, 60.0F));
    }
    return {INF, INF};
}

// A second step after unlock_castle, which opens the throne room gate but leaves the trapdoor
// closed. Called too early, it logs an error and changes nothing.
void StageMapProps::reveal_throne_floor() {
    const ThroneGateScene* gate = _throne_gate.get();
    if (gate == nullptr || !gate->opened()) {
        engine::log_error("Cannot reveal throne floor before the room opens.");
        return;
    }
    _set_trapdoor_open(true);
}

void StageMapProps::_add_body(std::unique_ptr<engine::StaticBody2D> body) {
    engine::Node* parent = get_parent();
    // Deferred because _enter_tree calls this while the parent is still taking in this node. The
    // raw pointers held by the entries are set before the body is handed over.
    if (parent != nullptr) parent->add_child_deferred(std::move(body));
}

// Creates a collider without a picture, with exactly the given size and none of the padding that
// props get. A mask of 0 means the body looks for nothing itself; others meet it through its
// layer. Bodies without a sprite carry a child named Terrain, here and in _add_wall_body.
engine::StaticBody2D* StageMapProps::_add_hidden_blocker(const std::string& kind, Vector2 at, Vector2 size) {
    auto body = std::make_unique<engine::StaticBody2D>(title_case(kind));
    body->set_collision_layer(SCENERY_LAYER_BIT);
    body->set_collision_mask(0);
    body->set_position(at);
    body->add_child(std::make_unique<engine::Node>("Terrain"));
    body->add_child(std::make_unique<engine::CollisionShape2D>("CollisionShape2D", engine::Shape2D::rectangle(size)));
    engine::StaticBody2D* raw = body.get();
    StagePropEntry entry;
    entry.body = raw;
    entry.at = at;
    entry.collider_size = size;
    entry.hidden = true;
    _entries.push_back(std::move(entry));
    _add_body(std::move(body));
    return raw;
}

void StageMapProps::_add_prop(const StagePropDefinition& definition, Caches& caches) {
    const MapPiece& piece = definition.piece;
    const std::string& kind = piece.kind;
    const std::shared_ptr<engine::Image>& picture = piece.image;
    std::string key = piece.texture.empty() ? MAP::scenery_path(zone, kind) : piece.texture;
    // A ready image has no path, so its address serves as the key. Addresses stay distinct because
    // the definitions keep their images alive until all props are added.
    if (picture) key = engine::format("image:%p", static_cast<const void*>(picture.get()));
    std::shared_ptr<engine::Texture>& texture = caches.textures[key];
    if (!texture) texture = picture ? engine::ImageTexture::create_from_image(*picture) : _load_texture(key);
    if (!texture) {
        engine::log_error("Fixed stage prop could not load: " + key);
        return;
    }
    const Vector2 size = piece.size;
    auto body = std::make_unique<engine::StaticBody2D>(title_case(kind));
    if (kind == "throne") body->set_z_index(-17);
    body->set_collision_layer(SCENERY_LAYER_BIT);
    body->set_collision_mask(0);
    const Vector2 at = origin + definition.at;
    body->set_position(at);

    auto sprite = std::make_unique<engine::Sprite2D>("Sprite2D");
    sprite->set_texture(texture);
    sprite->set_texture_filter(engine::TextureFilter::Nearest);
    const Vector2 texture_size = texture->get_size().to_vector2();
    sprite->set_scale({size.x / texture_size.x, size.y / texture_size.y});
    sprite->set_flip_h(piece.flip);
    // The sprite is centred, so -0.5 puts its bottom edge exactly on the body's position, while
    // -0.45 lets 5 percent hang below. For a height of 100 the bottom lies at 0 or at 5.
    const Vector2 picture_at{0.0F, (piece.foot_aligned ? -0.5F : -0.45F) * size.y};
    sprite->set_position(picture_at);
    // The size is part of the key because the outline width depends on how far the texture is
    // scaled. Two props share a material only if both picture and size agree.
    std::shared_ptr<engine::ShaderMaterial>& outline =
        caches.outlines[engine::format("%s|%g|%g", key.c_str(), static_cast<double>(size.x), static_cast<double>(size.y))];
    if (!outline) outline = outline_material(*texture, size);
    sprite->set_material(outline);
    engine::Sprite2D* sprite_raw = body->add_child(std::move(sprite));

    const Vector2 collision = piece.collision + (piece.exact_collision ? Vector2{} : COLLISION_PADDING);
    const Vector2 offset = piece.collision_offset;
    auto collider = std::make_unique<engine::CollisionShape2D>("CollisionShape2D", engine::Shape2D::rectangle(collision));
    collider->set_position(offset);
    body->add_child(std::move(collider));

    if (zone == 1 || zone == 2 || _kind == StageMapKind::Sewer) {
        static const std::vector<Vector2> NONE;
        const std::vector<Vector2>* table = MAP::glow_points(zone, kind);
        // Glow points given with the piece come before the table, even when that list is empty. A
        // kind without a row in the table gets no glow.
        const std::vector<Vector2>& points = piece.glows ? *piece.glows : (table != nullptr ? *table : NONE);
        for (const Vector2 point : points) {
            auto glow = std::make_unique<engine::Sprite2D>("TorchGlow");
            glow->set_texture(_glow_texture());
            glow->set_material(_glow_material(zone));
            glow->set_scale({GLOW_SIZE / 4.0F, GLOW_SIZE / 4.0F});
            // Points are fractions from the top-left corner, so subtracting 0.5 turns them into
            // offsets from the sprite's centre. On a 200 by 100 picture, {0.13, 0.58} becomes
            // (-74, 8).
            glow->set_position(picture_at + Vector2(point.x - 0.5F, point.y - 0.5F) * size);
            body->add_child(std::move(glow));
        }
    }

    StagePropEntry entry;
    entry.body = body.get();
    entry.at = at;
    entry.collider_size = collision;
    entry.collider_offset = offset;
    // The top at -0.95 of the height is the upper edge of a picture centred at -0.45. The
    // rectangle is relative to the body, so it stays correct when the body moves to another wrap
    // copy.
    entry.fade_rect = {{-size.x / 2.0F, -0.95F * size.y}, size};
    entry.fade_item = sprite_raw;
    _entries.push_back(std::move(entry));
    _add_body(std::move(body));
}

void StageMapProps::_add_decals() {
    auto layer = std::make_unique<engine::Node2D>("ForestDecals");
    layer->set_z_index(-19);
    layer->set_texture_filter(engine::TextureFilter::Nearest);
    // The layer stands at the stage origin, so the decals inside it need only their offset from
    // the canvas centre. They are centred on their pixel and get neither body nor entry, so they
    // never block.
    layer->set_position(origin);
    const float s = _world_scale();
    std::map<std::string, std::shared_ptr<engine::Texture>> textures;
    for (const MapPiece& piece : _layout->decals) {
        const std::shared_ptr<engine::Image>& image = piece.image;
        const std::string key = image ? engine::format("image:%p", static_cast<const void*>(image.get())) : piece.texture;
        std::shared_ptr<engine::Texture>& texture = textures[key];
        if (!texture) texture = image ? engine::ImageTexture::create_from_image(*image) : _load_texture(key);
        if (!texture) {
            engine::log_error("Generated ground decal could not load: " + piece.kind);
            continue;
        }
        auto sprite = std::make_unique<engine::Sprite2D>("Decal");
        sprite->set_texture(texture);
        sprite->set_position((piece.pixel - CANVAS_CENTRE) * s);
        const Vector2 size = piece.size;
        sprite->set_scale({size.x / texture->get_size().to_vector2().x, size.y / texture->get_size().to_vector2().y});
        sprite->set_flip_h(piece.flip);
        layer->add_child(std::move(sprite));
    }
    add_child(std::move(layer));
}

// Adds wall and water rocks as pictures only: without entries they neither block nor fade. The
// layer itself is not moved, so the origin is added to each sprite. Pieces without a ready image
// are passed over silently.
void StageMapProps::_add_background_pieces() {
    auto layer = std::make_unique<engine::Node2D>("CavernRockScenery");
    layer->set_z_index(-18);
    layer->set_texture_filter(engine::TextureFilter::Nearest);
    const float s = _world_scale();
    for (const std::vector<MapPiece>* list : {&_layout->cavern_wall, &_layout->water_rocks}) {
        for (const MapPiece& piece : *list) {
            if (!piece.image) continue;
            std::shared_ptr<engine::Texture> texture = engine::ImageTexture::create_from_image(*piece.image);
            const Vector2 size = piece.size;
            auto sprite = std::make_unique<engine::Sprite2D>("Rock");
            sprite->set_texture(texture);
            sprite->set_scale({size.x / texture->get_size().to_vector2().x, size.y / texture->get_size().to_vector2().y});
            sprite->set_flip_h(piece.flip);
            sprite->set_position(origin + (piece.pixel - CANVAS_CENTRE) * s - Vector2(0.0F, 0.45F * size.y));
            if (piece.outline) sprite->set_material(outline_material(*texture, size));
            layer->add_child(std::move(sprite));
        }
    }
    add_child(std::move(layer));
}

// Paths below the tileset folder are read through the image loader and give a new texture on each
// call; others go through the resource cache. Null is returned for a missing or empty picture, and
// callers have to check for it.
std::shared_ptr<engine::Texture> StageMapProps::_load_texture(const std::string& path) {
    if (path.starts_with("new map tileset/")) {
        const std::shared_ptr<engine::Image> image = map_image_loader::load_image(path);
        if (!image || image->is_empty()) return nullptr;
        return engine::ImageTexture::create_from_image(*image);
    }
    if (!engine::resource_exists(path)) return nullptr;
    return engine::ResourceCache::load<engine::Texture>(path);
}

std::shared_ptr<engine::ShaderMaterial> StageMapProps::outline_material(const engine::Texture& picture,
                                                                       Vector2 displayed_size) {
    const std::shared_ptr<engine::Shader> program = engine::Shader::load("Shaders/scenery_outline");
    auto material = engine::ShaderMaterial::create(program);
    if (!program) return material;
    const Vector2 size = picture.get_size().to_vector2();
    material->set_shader_parameter("texture_size", size);
    // Converts the width from screen pixels to texture pixels, separately per axis. A texture 64
    // wide shown 128 wide needs half of OUTLINE_WIDTH, which scaling then doubles back.
    material->set_shader_parameter("outline_width", Vector2(OUTLINE_WIDTH * size.x / displayed_size.x,
                                                            OUTLINE_WIDTH * size.y / displayed_size.y));
    material->set_shader_parameter("outline_color", OUTLINE_COLOR);
    return material;
}

const std::shared_ptr<engine::ShaderMaterial>& StageMapProps::_glow_material(int zone) {
    // One material per zone, kept until the program ends and shared by all glows of that zone. A
    // change to its parameters would therefore show on all of them. Zones other than 2 keep the
    // shader's own glow colour.
    static std::map<int, std::shared_ptr<engine::ShaderMaterial>> materials;
    std::shared_ptr<engine::ShaderMaterial>& material = materials[zone];
    if (!material) {
        material = engine::ShaderMaterial::create(engine::Shader::load("Shaders/torch_glow"));
        material->set_blend_mode(engine::BlendMode::Add);
        if (zone == 2 && material->get_shader()) {
            material->set_shader_parameter("glow_color", engine::Color(0.85F, 1.0F, 0.35F, 1.0F));
        }
    }
    return material;
}

const std::shared_ptr<engine::Texture>& StageMapProps::_glow_texture() {
    static const std::shared_ptr<engine::Texture> texture = [] {
        // The image is plain white, so any shape in the glow comes from the material. Its side of
        // 4 is the number GLOW_SIZE is divided by in _add_prop.
        auto image = engine::Image::create(4, 4, engine::Image::Format::RGBA8);
        image->fill({1.0F, 1.0F, 1.0F, 1.0F});
        return std::shared_ptr<engine::Texture>(engine::ImageTexture::create_from_image(*image));
    }();
    return texture;
}

// Fixed maps repeat with PERIOD, but each prop has a single body, which is moved to the copy
// nearest the hero. With the hero at x 5000 and a prop at 300, 4700 / 4096 rounds to 1 and the
// body goes to 4396. Generated maps do not repeat, so their positions are left as they are.
void StageMapProps::sync_positions() {
    const engine::Node2D* hero = player.get();
    if (hero == nullptr) return;
    const Vector2 hero_at = hero->get_position();
    const bool fixed = !_layout;
    const auto copy_near_hero = [&](Vector2 at) {
        if (!fixed) return at;
        return at + Vector2(nearest_period(hero_at.x - at.x), nearest_period(hero_at.y - at.y)) * MAP::PERIOD;
    };
    for (std::vector<StagePropEntry>* list : {&_entries, &_enclosure_entries, &_interior_entries}) {
        for (StagePropEntry& entry : *list) {
            engine::StaticBody2D* body = entry.body.get();
            if (body == nullptr) continue;
            const Vector2 target = copy_near_hero(entry.at);
            if (body->get_position() == target) continue;
            body->set_position(target);
            // Without the reset, a jump of a whole period would be drawn as a slide across the
            // screen.
            body->reset_physics_interpolation();
        }
    }
    // Comes after the move because the fade compares the hero with the bodies' present positions.
    _update_player_occlusion_fade();
    if (engine::Node2D* chest = _chest.get(); chest != nullptr && !chest->is_queued_for_deletion()) {
        chest->set_position(copy_near_hero(_enclosure_at));
    }
}

// Opens up props that stand in front of the hero. Each entry's reveal value moves steadily towards
// 1 while the hero is behind the picture and back to 0 afterwards. Only _entries is visited, so
// walls do not fade, and hidden blockers drop out for lack of a picture.
void StageMapProps::_update_player_occlusion_fade() {
    const engine::Node2D* hero = player.get();
    if (hero == nullptr) return;
    const Vector2 hero_at = hero->get_position();
    for (StagePropEntry& entry : _entries) {
        engine::Sprite2D* picture = entry.fade_item.get();
        const engine::StaticBody2D* body = entry.body.get();
        if (picture == nullptr || body == nullptr) continue;
        const Vector2 at = body->get_position();
        const engine::Rect2 bounds{entry.fade_rect.position + at, entry.fade_rect.size};
        // A smaller y means farther back, so the hero is covered only when above the prop's foot.
        // The margin of 18 starts the fade shortly before the picture is reached.
        const bool behind = hero_at.y < at.y && bounds.grow(18.0F).has_point(hero_at);
        const float target = behind ? 1.0F : 0.0F;
        float current = entry.reveal;
        if (current == 0.0F && target == 0.0F) continue;
        const auto step = static_cast<float>(_step) * REVEAL_SPEED;
        current = target > current ? std::min(target, current + step) : std::max(target, current - step);
        entry.reveal = current;
        if (current == 0.0F) {
            // Once fully opaque the prop returns to the shared outline, and its private copy is
            // dropped.
            if (entry.shared_outline) picture->set_material(entry.shared_outline);
            entry.shared_outline.reset();
            continue;
        }
        // The outline material is shared by equal props, so setting the reveal on it would open
        // all of them at once. The first fading step therefore gives this sprite its own duplicate
        // and remembers the shared one.
        if (!entry.shared_outline) {
            entry.shared_outline = picture->get_material();
            if (entry.shared_outline) picture->set_material(entry.shared_outline->duplicate());
        }
        const std::shared_ptr<engine::ShaderMaterial>& own = picture->get_material();
        if (own && own->get_shader()) {
            own->set_shader_parameter("reveal", ease_in_out(current));
            own->set_shader_parameter("reveal_center", hero_at + REVEAL_OFFSET);
        }
    }
}

// ---- Walls of an interior layout ----

engine::StaticBody2D* StageMapProps::_add_wall(Vector2 offset, float length, bool vertical) {
    // The offset is counted from the treasure position, so create_enclosure has to run first. The
    // name is more than a label: _add_wall_body tests it to find the side on which the floor lies.
    return _add_wall_body(_enclosure_at + offset, length, vertical, WallSet::Enclosure, TREASURE_WALL_THICKNESS,
                          "TreasureWall");
}

// Builds a wall centred on the point: a collider of the given length and thickness, plus a picture
// repeated along it. Without a parent nothing is made and null is returned. If the picture cannot
// be loaded, the wall still blocks.
engine::StaticBody2D* StageMapProps::_add_wall_body(Vector2 point, float length, bool vertical, WallSet set,
                                                    float thickness, const std::string& name) {
    engine::Node* parent = get_parent();
    if (parent == nullptr) return nullptr;
    auto body = std::make_unique<engine::StaticBody2D>(name);
    body->set_collision_layer(SCENERY_LAYER_BIT);
    body->set_collision_mask(0);
    body->set_position(point);
    const bool sewer = zone == 2;
    // Only the sewer has a separate picture for vertical walls; other zones turn the horizontal
    // one by a quarter.
    const std::string path = MAP::prop_path(zone, sewer && vertical ? "wall_vertical" : "wall");
    std::shared_ptr<engine::Texture> texture = _load_texture(path);
    if (!texture) {
        engine::log_error("Stage wall picture could not load: " + path);
        body->add_child(std::make_unique<engine::Node>("Terrain"));
    } else {
        const Vector2 picture_size = texture->get_size().to_vector2();
        auto sprite = std::make_unique<engine::Sprite2D>("Sprite2D");
        sprite->set_texture(texture);
        sprite->set_texture_filter(engine::TextureFilter::Nearest);
        sprite->set_texture_repeat(engine::TextureRepeat::Enabled);
        // A region longer than the picture repeats it instead of stretching it. With a length of
        // 384 and a scale of 2 the region is 192 texture pixels long, which is shown as 384.
        sprite->set_region_enabled(true);
        if (sewer) {
            // The picture stands on the side away from the floor; the body alone blocks.
            const stage_interior_layout::Layout layout = stage_interior_layout::cells(zone);
            const Vector2 probe = vertical ? Vector2{40.0F, 0.0F} : Vector2{0.0F, 40.0F};
            // True when the floor lies to the right of a vertical wall or below a horizontal one.
            // Treasure walls compare with the treasure position, others probe the layout 40 pixels
            // beyond the wall line. The picture is then shifted the opposite way.
            const bool onward = name == "TreasureWall"
                                    ? (vertical ? _enclosure_at.x > point.x : _enclosure_at.y > point.y)
                                    : stage_interior_layout::contains(layout, point - origin + probe);
            const float scale = vertical ? 64.0F / picture_size.x : 112.0F / picture_size.y;
            sprite->set_scale({scale, scale});
            if (vertical) {
                sprite->set_region_rect({{}, {picture_size.x, length / scale}});
                sprite->set_position({onward ? -32.0F : 32.0F, 0.0F});
                sprite->set_flip_h(!onward);
            } else {
                sprite->set_region_rect({{}, {length / scale, picture_size.y}});
                sprite->set_position({0.0F, onward ? -56.0F : 48.0F});
            }
            sprite->set_visible(false);
        } else {
            const float across = zone == 0 && name == "InteriorWall" ? 52.0F : 36.0F;
            // Zone 0 uses a fixed scale along the wall, so the pattern keeps its length whatever
            // the height across. Elsewhere both axes share one scale and the picture keeps its
            // proportions.
            const float along = zone == 0 ? 2.0F : across / picture_size.y;
            sprite->set_scale({along, across / picture_size.y});
            sprite->set_region_rect({{}, {length / along, picture_size.y}});
            if (vertical) sprite->set_rotation(std::numbers::pi_v<float> / 2.0F);
            sprite->set_position({0.0F, -9.0F});
        }
        body->add_child(std::move(sprite));
    }
    const Vector2 collision = vertical ? Vector2{thickness, length} : Vector2{length, thickness};
    body->add_child(
        std::make_unique<engine::CollisionShape2D>("CollisionShape2D", engine::Shape2D::rectangle(collision)));
    // The set decides who takes notice of the wall: free-spot search and navigation read the
    // enclosure list but not the interior one. Both lists are moved by sync_positions and freed by
    // _exit_tree.
    StagePropEntry entry;
    entry.body = body.get();
    entry.at = point;
    entry.collider_size = collision;
    (set == WallSet::Enclosure ? _enclosure_entries : _interior_entries).push_back(std::move(entry));
    return parent->add_child(std::move(body));
}

void StageMapProps::_add_corners() {
    engine::Node* parent = get_parent();
    if (parent == nullptr) return;
    const stage_interior_layout::Layout layout = stage_interior_layout::cells(zone);
    // Counts how many wall runs end at each point. Two or more ends at one point make a corner,
    // while a lone end gets no picture.
    std::map<std::pair<float, float>, int> ends;
    for (const stage_interior_layout::WallRun& run : stage_interior_layout::walls(layout)) {
        const Vector2 half = run.vertical ? Vector2{0.0F, run.length / 2.0F} : Vector2{run.length / 2.0F, 0.0F};
        for (const Vector2 end : {run.at - half, run.at + half}) {
            // Ends of neighbouring runs agree only to rounding.
            ++ends[{std::round(end.x * 100.0F) / 100.0F, std::round(end.y * 100.0F) / 100.0F}];
        }
    }
    const std::string path = MAP::prop_path(zone, "wall_corner");
    std::shared_ptr<engine::Texture> texture;
    for (const auto& [key, count] : ends) {
        if (count < 2) continue;
        if (!texture) texture = _load_texture(path);
        if (!texture) {
            engine::log_error("Stage wall picture could not load: " + path);
            return;
        }
        const Vector2 point{key.first, key.second};
        const auto inside = [&](float dx, float dy) {
            return stage_interior_layout::contains(layout, point + Vector2{dx, dy}) ? 1 : 0;
        };
        // Probes the four diagonals around the corner to see where the floor lies. At a room's
        // top-left corner only the lower right probe is inside, so below is 1, above is 0 and the
        // picture is lifted by 56. Equal counts give the small lift of 8.
        const int below = inside(-32.0F, 32.0F) + inside(32.0F, 32.0F);
        const int above = inside(-32.0F, -32.0F) + inside(32.0F, -32.0F);
        const float lift = below > above ? -56.0F : (above > below ? 48.0F : -8.0F);
        auto corner = std::make_unique<engine::Sprite2D>("StoneWallCorner");
        corner->set_texture(texture);
        corner->set_texture_filter(engine::TextureFilter::Nearest);
        corner->set_scale(Vector2{64.0F, 112.0F} / texture->get_size().to_vector2());
        corner->set_position(origin + point + Vector2{0.0F, lift});
        // Corners have no body or entry, so they neither block nor follow the hero. This list
        // exists for _exit_tree to free them.
        _corners.emplace_back(parent->add_child(std::move(corner)));
    }
}

// ---- Treasure, clear points, walkability and paths ----

Vector2 StageMapProps::create_enclosure(engine::Rng& /*rng*/) {
    // Sets the treasure position that walls and chest are measured from. Generated layouts give it
    // in canvas pixels, fixed maps as a world offset from the origin. If a fixed map has none, the
    // stored position is left unchanged and infinity is returned.
    if (_layout) {
        _enclosure_at = _canvas_world(_layout->chest);
        return _enclosure_at;
    }
    const engine::Variant* chest = approved_landscapes::layout(zone).find("chest");
    if (chest != nullptr) {
        _enclosure_at = origin + chest->as_vector2();
        return _enclosure_at;
    }
    engine::log_error(engine::format("Approved map has no treasure position for zone %d.", zone));
    return {INF, INF};
}

void StageMapProps::anchor_chest(engine::Node2D* chest) {
    _chest = chest;
    // Puts the chest in place at once; afterwards the same call moves it along with the props at
    // each physics step.
    sync_positions();
}

Vector2 StageMapProps::interior_position(Vector2 near, double distance, engine::Rng& rng) {
    constexpr int ATTEMPTS = 128;
    constexpr float CLEARANCE = 32.0F;
    const bool generated = _layout.has_value();
    for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
        const double angle = rng.randf() * 2.0 * M_PI;
        const double radius = rng.randf_range(0.7 * distance, distance);
        const Vector2 candidate = near + Vector2(static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))) *
                                             static_cast<float>(radius);
        // island_contains expects a position relative to the stage, so the origin is taken off
        // first.
        if (generated && !island_contains(candidate - origin, 48.0F)) continue;
        bool blocked = false;
        for (const std::vector<StagePropEntry>* list : {&_entries, &_enclosure_entries}) {
            for (const StagePropEntry& entry : *list) {
                const Vector2 centre = entry.at + entry.collider_offset;
                // Fixed maps repeat, so the candidate is compared with the nearest copy of the
                // collider. On a generated map the plain difference is the right one.
                const Vector2 d = generated ? candidate - centre : MAP::wrapped_offset(candidate, centre);
                // A collider of 60 by 40 grown by 32 keeps candidates out to 62 sideways and 52 up
                // or down from its centre.
                const engine::Rect2 area = engine::Rect2(entry.collider_size * -0.5F, entry.collider_size).grow(CLEARANCE);
                if (area.has_point(d)) {
                    blocked = true;
                    break;
                }
            }
            if (blocked) break;
        }
        if (!blocked) return candidate;
    }
    engine::log_error("Unable to find clear interior spawn/loot position");
    return {INF, INF};
}

// Converts a stage position to a castle cell by undoing the world scale, the canvas centre and the
// castle's origin in turn. True for cells above the gate row and within half the alcove width of
// the gate column, as long as the exit has not been unlocked.
bool StageMapProps::_behind_closed_exit(Vector2 at) const {
    if (_exit_open || _kind != StageMapKind::Castle) return false;
    const Vector2 gate_cell = _layout->gate_cell.to_vector2();
    const Vector2 cell = ((at / CastleMapBuilder::WORLD_SCALE + CANVAS_CENTRE - _layout->castle_origin.to_vector2()) /
                          static_cast<float>(CastleMapBuilder::DISPLAY_TILE))
                             .floor();
    return cell.y < gate_cell.y &&
           std::abs(cell.x - gate_cell.x) <= static_cast<float>(CastleMapBuilder::ALCOVE_WIDTH / 2);
}

bool StageMapProps::island_contains(Vector2 at, float margin) const {
    // A fixed map repeats in all directions and has no edge to leave.
    if (!_layout) return true;
    if (_kind == StageMapKind::Castle) {
        // Loot or an enemy in the throne hall behind the closed gate could never be reached, and the stage clear
        // waits for dropped equipment.
        for (const Vector2 point : {at, at + Vector2(0.0F, margin), at - Vector2(0.0F, margin)}) {
            if (_behind_closed_exit(point)) return false;
        }
        return CastleMapBuilder::walkable(*_layout, at, margin);
    }
    if (_kind == StageMapKind::Sewer) return SewerMapBuilder::walkable(*_layout, at, margin);
    // The cast is null for a castle gate or a missing exit, and the forest test alone then
    // decides.
    if (const auto* outdoor = dynamic_cast<const OutdoorExit*>(_castle.get())) {
        const float s = _world_scale();
        // The corridor is given in the exit's local units, so both the position and the margin are
        // divided by the scale.
        const Vector2 local = (at - _castle_offset()) / s;
        // The locked gate must be tested before the corridor, or a point beyond the gate could be
        // accepted as part of the passage. The corridor in turn is accepted before the forest test
        // is asked.
        if (outdoor->behind_locked_gate(local, margin / s)) return false;
        if (outdoor->corridor().grow(-margin / s).has_point(local)) return true;
    }
    return ForestMapBase::walkable(*_layout, at, margin);
}

// Only zones 1 and 2 get a grid, and caverns are left out. The pending flag folds several requests
// into one build, and deferring it lets the current set-up finish first.
void StageMapProps::_schedule_navigation() {
    if ((zone != 1 && zone != 2) || _kind == StageMapKind::Cavern || _navigation_pending) return;
    _navigation_pending = true;
    engine::call_deferred(this, [this] { _build_navigation(); });
}

void StageMapProps::_build_navigation() {
    _navigation_pending = false;
    // The grid has an odd number of points per side, with id (0, 0) on the stage origin and ids
    // from -NAV_REACH to NAV_REACH.
    _navigation.emplace(engine::Rect2i{-NAV_REACH, -NAV_REACH, 2 * NAV_REACH + 1, 2 * NAV_REACH + 1},
                        Vector2(NAV_STEP, NAV_STEP), origin);
    for (const std::vector<StagePropEntry>* list : {&_entries, &_enclosure_entries}) {
        for (const StagePropEntry& entry : *list) {
            // Each collider is marked in nine copies, one period apart, so that obstacles reaching
            // in from a neighbouring copy also block points near the grid's edge.
            for (int sy = -1; sy <= 1; ++sy) {
                for (int sx = -1; sx <= 1; ++sx) {
                    const Vector2 centre = entry.at - origin + entry.collider_offset +
                                           Vector2(static_cast<float>(sx), static_cast<float>(sy)) * MAP::PERIOD;
                    // The 20 pixels keep paths away from the collider, leaving room for the body
                    // of whoever walks there.
                    const Vector2 half = entry.collider_size * 0.5F + Vector2(20.0F, 20.0F);
                    // Rounding inwards marks only grid points that lie within the grown collider.
                    // With a step of 32, a span from 50 to 130 covers ids 2 to 4. A collider
                    // outside the grid gives left greater than right, and the loops do nothing.
                    const int left = std::max(-NAV_REACH, static_cast<int>(std::ceil((centre.x - half.x) / NAV_STEP)));
                    const int right = std::min(NAV_REACH, static_cast<int>(std::floor((centre.x + half.x) / NAV_STEP)));
                    const int top = std::max(-NAV_REACH, static_cast<int>(std::ceil((centre.y - half.y) / NAV_STEP)));
                    const int bottom = std::min(NAV_REACH, static_cast<int>(std::floor((centre.y + half.y) / NAV_STEP)));
                    for (int y = top; y <= bottom; ++y) {
                        for (int x = left; x <= right; ++x) _navigation->set_solid({x, y});
                    }
                }
            }
        }
    }
}

// Finds a free grid point by searching square rings outwards from the rounded position, up to 12
// steps away. The first free point of the smallest ring wins, which need not be the nearest by
// straight distance. The grid must already have been built.
Vector2i StageMapProps::_nearest_id(Vector2 p) const {
    const Vector2 local = ((p - origin) / NAV_STEP).round();
    const Vector2i centre{static_cast<int>(local.x), static_cast<int>(local.y)};
    for (int r = 0; r <= 12; ++r) {
        for (int dy = -r; dy <= r; ++dy) {
            const bool edge_row = dy == -r || dy == r;
            // The top and bottom rows of a ring are walked completely; the rows between jump from
            // the left end to the right by 2r. For r = 0 the step has to be 1, as 0 would never
            // advance.
            for (int dx = -r; dx <= r; dx += edge_row || r == 0 ? 1 : 2 * r) {
                const Vector2i point = centre + Vector2i{dx, dy};
                if (_navigation->is_in_bounds(point) && !_navigation->is_solid(point)) return point;
            }
        }
    }
    engine::log_error(engine::format("Interior actor has no reachable navigation point near (%g, %g)",
                                     static_cast<double>(p.x), static_cast<double>(p.y)));
    // This id is used as a mark for failure: navigation_path tests it with is_in_bounds and then
    // returns an empty path.
    return {10000, 10000};
}

// Returns the turning points of a path between two world positions, or nothing when there is no
// grid or no free point near an end. The ends are snapped to the grid, so the path need not start
// or stop exactly at the given positions.
std::vector<Vector2> StageMapProps::navigation_path(Vector2 from, Vector2 to) {
    if (!_navigation) return {};
    const Vector2 middle = ((from + to) * 0.5F - origin) / MAP::PERIOD;
    // Moves both ends by whole periods until their midpoint lies near the grid's centre. With
    // origin 0, x from 4000 to 4400 has its middle at 4200, which rounds to one period, so the
    // search runs from -96 to 304. The shift is added back to the points that are kept.
    const Vector2 shift = Vector2(std::round(middle.x), std::round(middle.y)) * MAP::PERIOD;
    const Vector2i start = _nearest_id(from - shift);
    const Vector2i end = _nearest_id(to - shift);
    if (!_navigation->is_in_bounds(start) || !_navigation->is_in_bounds(end)) return {};
    const std::vector<Vector2> full = _navigation->point_path(start, end);
    std::vector<Vector2> kept;
    for (size_t i = 0; i < full.size(); ++i) {
        if (i > 0 && i + 1 < full.size()) {
            const Vector2 in = (full[i] - full[i - 1]).normalized();
            const Vector2 out = (full[i + 1] - full[i]).normalized();
            // A point where the direction does not change adds nothing and is dropped. The first
            // and last points are always kept.
            if (in == out) continue;
        }
        kept.push_back(full[i] + shift);
    }
    return kept;
}

}  // namespace maps
