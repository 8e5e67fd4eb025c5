/*
 * An exit is built from a map record and then run as a closed or open gate. setup comes first: it
 * fixes the kind and scale, derives the passage, adds the sprites and ends by closing the gate.
 * set_open changes the state and swaps the art, _process carries the rockfall and the portal's
 * seal through their fades, and _draw paints the seal from the strength and release those two
 * leave behind. The collision and lock tests use the same gate, passage and open flag, so walls
 * and picture change together.
 */
#include "Scripts/maps/outdoor/outdoor_exit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Scripts/maps/castle/stage_exit_gate.h"
#include "Scripts/maps/outdoor/exit_foreground.h"
#include "Scripts/maps/outdoor/map_image_loader.h"
#include "engine/canvas/sprite_2d.h"
#include "engine/core/log.h"
#include "engine/render/image.h"
#include "engine/render/shader.h"
#include "engine/render/shader_material.h"
#include "engine/render/texture.h"
#include "engine/ui/panel.h"

using engine::Rect2;
using maps::ExitArt;
using maps::MapPiece;
using maps::StageMapRecord;
using engine::Vector2;

namespace {

constexpr Vector2 ISLAND_ORIGIN_PX{384.0F, 512.0F};
const engine::Color MAGIC_COLOR = maps::exit_color(5);
constexpr engine::Color SEAL_BRIGHT = engine::Color::from_rgba8(0xf1, 0xdc, 0xff);
constexpr float TAU = 2.0F * std::numbers::pi_v<float>;

engine::Color faded(engine::Color c, float alpha) {
    // The alpha is replaced, not multiplied, so the colour's own alpha has no effect on the
    // result.
    c.a = std::clamp(alpha, 0.0F, 1.0F);
    return c;
}

// The record's parts of one kind of exit.
struct KindParts {
    // The points here are canvas pixels as the record holds them; setup moves them into the node's
    // space with _local.
    Vector2 gate;
    Vector2 entry;
    float width;
    // A reference into the record, so these parts must not outlive it; setup uses them just while
    // it runs.
    const ExitArt& art;
    const char* art_name;
    Vector2 foot;
    int arch_height;  // 0: the whole texture
};

KindParts parts_of(OutdoorExit::Kind kind, const StageMapRecord& record) {
    switch (kind) {
        case OutdoorExit::Kind::Tunnel:
            return {record.bridge_shore, record.tunnel_entry, 52.0F, record.tunnel, "tunnel", record.tunnel_foot, 60};
        case OutdoorExit::Kind::Portal:
            return {record.causeway_start, record.portal_entry, 50.0F, record.portal, "portal", record.portal_foot, 280};
        // Dock leaves the switch for the return below, which also gives the function a result on
        // every path. Its gate and foot are the same point.
        case OutdoorExit::Kind::Dock: break;
    }
    return {record.dock_gate_foot, record.ship_board, 40.0F, record.dock_gate, "dock_gate", record.dock_gate_foot, 0};
}

}  // namespace

OutdoorExit::OutdoorExit() : maps::StageExitGate("OutdoorExit") {}

OutdoorExit::Kind OutdoorExit::kind_of(maps::StageMapKind kind) {
    if (kind == maps::StageMapKind::Cavern) return Kind::Tunnel;
    if (kind == maps::StageMapKind::Snow) return Kind::Portal;
    // Any kind other than Cavern and Snow gets the dock.
    return Kind::Dock;
}

// The island origin becomes (0, 0): canvas (484, 712) is local (100, 200).
Vector2 OutdoorExit::_local(Vector2 canvas_point) const { return canvas_point - ISLAND_ORIGIN_PX; }

void OutdoorExit::setup(const StageMapRecord& record) {
    set_texture_filter(engine::TextureFilter::Nearest);
    // Scale and kind are set before any art is added, because the helpers below divide by the
    // scale and the later steps branch on the kind.
    _world_scale = record.world_scale;
    _kind = kind_of(record.kind);
    const KindParts parts = parts_of(_kind, record);
    _gate = _local(parts.gate);
    _entry = _local(parts.entry);
    _width = parts.width;
    // The passage runs from 20 above the entry to 32 below the gate. With the gate at (100, 300),
    // the entry at (100, 200) and a width of 52 it starts at (74, 180) and is 52 × 152. The entry
    // has to lie above the gate for the height to come out right.
    _passage = {_gate.x - _width / 2.0F, _entry.y - 20.0F, _width, _gate.y - _entry.y + 52.0F};
    const Vector2 foot = _local(parts.foot);
    _add_changing_art(parts.art, foot, parts.arch_height, true, parts.art_name);
    if (_kind == Kind::Tunnel) {
        // The rocks hang under one node, so a single modulate and position fade and drop them
        // together.
        _rockfall = add_child(std::make_unique<engine::Node2D>("Rockfall"));
        // The raise lifts a rock by 45% of its height: one 40 high has its centre 38 above its
        // point and its lower edge 18 above.
        for (const MapPiece& piece : record.rockfall) _add_fixed_art(*_rockfall, piece, "rockfall", 0.45F);
    }
    for (const ExitArt& states : record.exit_lights) {
        // The lights swap pictures with the gate but get no foreground arch, as nobody walks
        // through them.
        _add_changing_art(states, _local(states.closed.pixel), 0, false, "exit_light");
    }
    if (record.ship) {
        _add_fixed_art(*this, *record.ship, "ship");
        if (record.gangplank) _add_fixed_art(*this, *record.gangplank, "gangplank");
    }
    for (const MapPiece& piece : record.landmarks) _add_fixed_art(*this, piece, "landmark");
    if (_kind == Kind::Portal) _add_shadow_field(parts.art.closed.size / _world_scale, foot);
    // Comes last because it gives textures, scales and positions to the sprites gathered above;
    // until then they have no place.
    set_open(false);
}

std::shared_ptr<engine::Texture> OutdoorExit::_piece_texture(const MapPiece& piece, const std::string& kind) const {
    // An image made by the map builder wins over a path. When neither gives a picture the reason
    // is logged and null goes back, which the callers must expect.
    if (piece.image) return engine::ImageTexture::create_from_image(*piece.image);
    const std::string& path = piece.texture;
    std::shared_ptr<engine::Image> picture = path.empty() ? nullptr : map_image_loader::load_image(path);
    if (!picture) {
        engine::log_error("Outdoor exit art could not load: " + (path.empty() ? kind : path));
        return nullptr;
    }
    return engine::ImageTexture::create_from_image(*picture);
}

void OutdoorExit::_add_changing_art(const ExitArt& states, Vector2 foot, int arch_height, bool arch,
                                    const std::string& kind) {
    ChangingArt art;
    // Both sizes stay in world units and are divided by the scale when the state is shown.
    art.closed_size = states.closed.size;
    art.open_size = states.open.size;
    art.foot = foot;
    art.closed = _piece_texture(states.closed, kind);
    art.open = _piece_texture(states.open, kind);
    art.foreground_height = arch_height;
    auto sprite = std::make_unique<engine::Sprite2D>("ExitArt");
    art.sprite = add_child(std::move(sprite));
    if (arch && art.closed) {
        // The foreground is made from this sprite, so the sprite gets its closed texture first.
        // Without a closed texture there is no foreground, and _show_state allows for that.
        art.sprite->set_texture(art.closed);
        art.foreground = exit_foreground::create(*art.sprite, arch_height > 0 ? arch_height : art.closed->get_height(),
                                                 "GateArchForeground");
    }
    _sprites.push_back(std::move(art));
}

void OutdoorExit::_add_fixed_art(engine::Node& parent, const MapPiece& piece, const std::string& kind, float raise) {
    std::shared_ptr<engine::Texture> texture = _piece_texture(piece, kind);
    // The failed load is already logged, so the piece is left out and the exit still works.
    if (!texture) return;
    auto sprite = std::make_unique<engine::Sprite2D>(kind == "gangplank" ? "ShipGangplank" : "ExitPiece");
    const Vector2 size = piece.size / _world_scale;
    sprite->set_texture(texture);
    // The scale stretches the texture to the piece's size: 100 world units at a world scale of 2
    // are 50 pixels, so a texture 64 wide gets 0.78.
    sprite->set_scale(size / texture->get_size().to_vector2());
    sprite->set_flip_h(piece.flip);
    // A sprite is placed by its centre, so half its height is taken off to stand it on its foot;
    // raise adds a further share of the height.
    sprite->set_position(_local(piece.pixel) - Vector2(0.0F, size.y * (0.5F + raise)));
    if (kind == "gangplank") sprite->set_z_index(1);
    parent.add_child(std::move(sprite));
}

void OutdoorExit::_add_shadow_field(Vector2 arch_size, Vector2 foot) {
    // The foot is the middle of the arch's lower edge, hence half the width to the left and the
    // full height up.
    const Rect2 arch{foot - Vector2(arch_size.x / 2.0F, arch_size.y), arch_size};
    const Rect2 crossing{_gate - Vector2(86.0F, 85.0F), {172.0F, 125.0F}};
    const Rect2 both = arch.merge(crossing);
    // The field covers the arch and the crossing and grows by 1.75 about their common centre, so
    // 200 × 160 becomes 350 × 280 and leaves the shader room to fade out.
    const Vector2 size = both.size * 1.75F;
    auto field = std::make_unique<engine::ColorRect>("PortalShadowMagic");
    // Lets mouse input pass through the field, which covers a good part of the view around the
    // gate.
    field->set_mouse_filter(engine::Control::MouseFilter::Ignore);
    field->set_z_index(2);
    field->set_position(both.get_center() - size / 2.0F);
    field->set_size(size);
    auto material = engine::ShaderMaterial::create(engine::Shader::load("Shaders/portal_shadow_magic"));
    // The shader gets the same size as the rectangle; change the two together.
    material->set_shader_parameter("area_size", size);
    material->set_shader_parameter("magic_color", MAGIC_COLOR);
    field->set_material(material);
    _shadow_fields.emplace_back(add_child(std::move(field)));
}

void OutdoorExit::set_open(bool value, bool animate) {
    const bool was_open = _opened;
    _opened = value;
    if (engine::Node2D* rocks = _rockfall.get()) {
        // Any fade under way is cancelled and the rocks put back at full strength in their place,
        // so closing halfway through a fall shows them whole again.
        _rockfall_fade = -1.0;
        rocks->set_modulate(engine::Color(1, 1, 1, 1));
        rocks->set_position({});
        if (value && animate && !was_open) {
            // Zero starts the fade that _process runs; a negative value means none is running. The
            // rocks stay visible until it ends.
            _rockfall_fade = 0.0;
        } else {
            // Closing shows the rocks at once, and opening without a fresh animated start hides
            // them at once.
            rocks->set_visible(!value);
        }
    }
    if (!value) {
        _seal_strength = 1.0F;
        _seal_release = 0.0F;
    } else if (!animate) {
        _seal_strength = 0.0F;
        _seal_release = 0.0F;
    } else if (!was_open) {
        // A small release starts the fade, while the strength stays at 1 until _process lowers it.
        // Opening again while already open touches neither value, so a running release carries on.
        _seal_release = 0.001F;
    }
    _update_shadow_fields();
    if (_kind == Kind::Portal) queue_redraw();
    // _show_state reads _opened, so the sprites are refreshed after it is set.
    for (ChangingArt& art : _sprites) _show_state(art);
}

void OutdoorExit::_show_state(ChangingArt& art) const {
    engine::Sprite2D* sprite = art.sprite.get();
    if (sprite == nullptr) return;
    const std::shared_ptr<engine::Texture>& texture = _opened ? art.open : art.closed;
    sprite->set_texture(texture);
    if (texture) {
        // The two states may differ in size, so scale and position are worked out again on each
        // change. The lower edge stays on the foot: at 60 high the centre is 30 above it.
        const Vector2 size = (_opened ? art.open_size : art.closed_size) / _world_scale;
        sprite->set_scale(size / texture->get_size().to_vector2());
        sprite->set_position(art.foot - Vector2(0.0F, size.y / 2.0F));
    }
    if (engine::Sprite2D* arch = art.foreground.get()) {
        // A stored height of 0 means the whole texture, so it is read from the current one; with
        // no texture it stays 0.
        const int height = art.foreground_height > 0 || !texture ? art.foreground_height : texture->get_height();
        exit_foreground::sync(*arch, *sprite, height);
        // The front copy of the arch is shown just while the gate is open, when someone can walk
        // through behind it.
        arch->set_visible(_opened);
    }
}

void OutdoorExit::_draw() {
    // A spent seal draws nothing, and the other kinds of exit have none.
    if (_kind != Kind::Portal || _seal_strength <= 0.0F) return;
    const float s = _seal_strength;
    const float release = _seal_release;
    const auto t = static_cast<float>(_seal_time);
    // Swings between 0.6 and 1.0 about every two seconds.
    const float pulse = 0.8F + 0.2F * std::sin(3.2F * t);
    const float half = _width / 2.0F + 6.0F;
    // The centre is 26 above the gate, and the strands and edges reach down to +26, so they end
    // exactly on the gate's line.
    const Vector2 centre = _gate - Vector2(0.0F, 26.0F);
    const engine::Color k = MAGIC_COLOR;
    std::vector<Vector2> line;
    // Strands swaying across the passage.
    for (int i = 0; i < 18; ++i) {
        line.clear();
        // Spreads 18 strands evenly from edge to edge: with the portal's width of 50 the half is
        // 31, so the first stands at -31 and the last at 31.
        const float x = -half + 2.0F * half * static_cast<float>(i) / 17.0F;
        for (int j = 0; j < 19; ++j) {
            const float y = -30.0F + 56.0F * static_cast<float>(j) / 18.0F;
            line.push_back(centre +
                           Vector2(x + 1.8F * std::sin(0.14F * y + 3.0F * t + 0.45F * static_cast<float>(i)), y));
        }
        // A wide faint stroke under a thin stronger one makes the strand glow.
        draw_polyline(line, faded(k, 0.12F * s * pulse), 5.0F, true);
        draw_polyline(line, faded(k, 0.25F * s), 1.0F, true);
    }
    // The two jittering edges.
    for (const float side : {-1.0F, 1.0F}) {
        line.clear();
        for (int j = 0; j < 25; ++j) {
            const float y = -31.0F + 57.0F * static_cast<float>(j) / 24.0F;
            // Neighbouring points are 1.9 radians apart in phase, so the line looks jagged instead
            // of waving smoothly.
            line.push_back(centre + Vector2(side * half + 1.3F * std::sin(1.9F * static_cast<float>(j) + 9.0F * t), y));
        }
        draw_polyline(line, faded(k, 0.14F * s), 9.0F, true);
        draw_polyline(line, faded(k, 0.6F * s), 3.0F, true);
        draw_polyline(line, faded(SEAL_BRIGHT, 0.85F * s), 0.8F, true);
    }
    // The ring on the floor.
    line.clear();
    // Index 48 repeats the first point and closes the ring. Adding 26 back below puts it on the
    // gate's line as a flat ellipse.
    for (int j = 0; j <= 48; ++j) {
        const float a = TAU * static_cast<float>(j) / 48.0F;
        line.push_back(centre + Vector2(0.0F, 26.0F) + Vector2((half + 5.0F) * std::cos(a), 7.0F * std::sin(a)));
    }
    draw_polyline(line, faded(k, 0.55F * s), 2.0F, true);
    // Two rune rings turning against each other, widening as the seal lets go.
    const float outer = 20.0F + 28.0F * release;
    const struct {
        float radius;
        float turn;
    } rings[] = {{outer, 0.55F * t}, {outer - 6.0F, -0.8F * t}};
    for (const auto& ring : rings) {
        for (int q = 0; q < 4; ++q) {
            const float start = ring.turn + TAU * static_cast<float>(q) / 4.0F;
            // Four arcs of 0.37 pi start a quarter turn (0.5 pi) apart, which leaves gaps of 0.13
            // pi.
            draw_arc(centre, ring.radius, start, start + 0.37F * std::numbers::pi_v<float>, 12, faded(k, s * pulse),
                     1.3F, true);
        }
        for (int r = 0; r < 6; ++r) {
            const float a = ring.turn + TAU * (static_cast<float>(r) + 0.5F) / 6.0F;
            const Vector2 at = centre + Vector2(ring.radius, 0.0F).rotated(a);
            line.clear();
            for (const Vector2 corner :
                 {Vector2(0, -3), Vector2(2, 0), Vector2(0, 3), Vector2(-2, 0), Vector2(0, -3)}) {
                // The rune turns with its place on the ring, so the diamond keeps the same side
                // towards the centre. Its first corner is listed again at the end to close the
                // outline.
                line.push_back(at + corner.rotated(a));
            }
            draw_polyline(line, faded(SEAL_BRIGHT, 0.9F * s), 0.8F, true);
        }
    }
    // The core.
    draw_circle(centre, 9.0F + 2.0F * pulse, faded(k, 0.12F * s), true, -1.0F, true);
    line.clear();
    for (int j = 0; j <= 16; ++j)
        line.push_back(centre + Vector2(5.0F, 0.0F).rotated(-t + TAU * static_cast<float>(j) / 16.0F));
    draw_polyline(line, faded(SEAL_BRIGHT, s), 1.1F, true);
    // Sparks rising along the edges.
    for (int i = 0; i < 28; ++i) {
        const float fi = static_cast<float>(i);
        // Steps of 0.618 scatter the sparks' starting heights: at time 0 the first three have
        // phases 0, 0.618 and 0.236. Three speeds keep them from rising in rows.
        const float rise = 0.618F * fi + t * (0.24F + 0.04F * static_cast<float>(i % 3));
        const float phase = rise - std::floor(rise);
        const Vector2 at = centre + Vector2((half + 7.0F) * std::sin(12.73F * fi) + 3.0F * std::sin(2.0F * t + fi),
                                            30.0F - 70.0F * phase);
        // The alpha is zero at both ends of the climb, so the jump from 40 above the centre back
        // to 30 below isn't seen.
        const float a = s * std::sin(std::numbers::pi_v<float> * phase);
        const engine::Color colour = i % 4 == 0 ? SEAL_BRIGHT : k;
        draw_line(at, at + Vector2(0.0F, 3.0F), faded(colour, 0.5F * a), 1.0F, true);
        draw_circle(at, 0.6F + 0.25F * static_cast<float>(i % 3), faded(colour, a), true, -1.0F, true);
    }
    if (release > 0.0F) {
        // While the seal lets go, this ring grows from a radius of 20 to 62 as its strength falls
        // to nothing.
        draw_arc(centre, 20.0F + 42.0F * release, 0.0F, TAU, 48, faded(SEAL_BRIGHT, 0.7F * s), 2.0F, true);
    }
}

void OutdoorExit::_process(double delta) {
    if (engine::Node2D* rocks = _rockfall.get(); rocks != nullptr && _rockfall_fade >= 0.0) {
        _rockfall_fade += delta;
        // The share is held at 1, so a long frame can't push the rocks past their full drop or the
        // alpha below 0.
        const auto p = static_cast<float>(std::min(1.0, _rockfall_fade / ROCKFALL_FADE_SECONDS));
        rocks->set_modulate(engine::Color(1, 1, 1, 1.0F - p));
        rocks->set_position({0.0F, ROCKFALL_DROP * p});
        if (p >= 1.0F) {
            rocks->hide();
            _rockfall_fade = -1.0;
        }
    }
    if (_kind != Kind::Portal) return;
    const bool seal_shown = _seal_strength > 0.0F;
    _seal_time += delta;
    if (_opened && _seal_strength > 0.0F) {
        // Release and strength add up to 1 from here on: a quarter of the way through, release is
        // 0.25 and strength 0.75. Both stop changing once the strength reaches 0.
        _seal_release = std::min(1.0F, _seal_release + static_cast<float>(delta / SEAL_FADE_SECONDS));
        _seal_strength = 1.0F - _seal_release;
    }
    _update_shadow_fields();
    // The frame the seal fades out still redraws, so that nothing of it stays drawn.
    if (seal_shown) queue_redraw();
}

void OutdoorExit::_update_shadow_fields() {
    for (size_t i = 0; i < _shadow_fields.size(); ++i) {
        engine::ColorRect* field = _shadow_fields[i].get();
        if (field == nullptr) continue;
        // A shift of 7.3 seconds for each further field keeps several of them from moving in step.
        field->get_material()->set_shader_parameter("elapsed", _seal_time + 7.3 * static_cast<double>(i));
        // Runs from 1.0 with the seal whole down to 0.38 once it is gone, so some of the shadow
        // stays around an open portal.
        field->get_material()->set_shader_parameter("strength", 0.38F + 0.62F * _seal_strength);
    }
}

// A square 36 wide with the entry at its middle.
Rect2 OutdoorExit::door_rect() const { return {_entry - Vector2(18.0F, 18.0F), {36.0F, 36.0F}}; }

std::vector<Rect2> OutdoorExit::collision_rects() const {
    const Rect2 p = _passage;
    // Two side walls and a cap over the top leave the passage open at its lower end. For a passage
    // at (74, 180) of 52 × 152, the right wall starts at x 126 and the cap's lower edge is at y
    // 180.
    std::vector<Rect2> rects{{p.position.x - WALL, p.position.y, WALL, p.size.y},
                             {p.end().x, p.position.y, WALL, p.size.y},
                             {p.position.x - WALL, p.position.y - WALL, p.size.x + 2.0F * WALL, WALL}};
    // While closed, a bar 16 high crosses the passage from 12 above the gate's line to 4 below it.
    if (!_opened) rects.emplace_back(p.position.x, _gate.y - 12.0F, p.size.x, 16.0F);
    return rects;
}

bool OutdoorExit::behind_locked_gate(Vector2 at, float margin) const {
    // Takes a local point. Anything above the gate's line counts, however far up, as long as it is
    // within half the width plus BASE_CELL to either side; the margin widens the test on those
    // three sides.
    return !_opened && at.y - margin < _gate.y && std::abs(at.x - _gate.x) < _width / 2.0F + BASE_CELL + margin;
}

bool OutdoorExit::player_at_bridge_entrance(Vector2 world_position) const {
    if (!_opened) return false;
    // The band lies from 42 to 10 above the gate, inside the passage, and is local, so the world
    // point is converted before the test.
    return Rect2(_passage.position.x, _gate.y - 42.0F, _passage.size.x, 32.0F).has_point(local_point(world_position));
}

// 26 above the gate is the middle of the band tested in player_at_bridge_entrance, so someone
// standing here passes that test once the gate is open.
Vector2 OutdoorExit::bridge_entrance_world_position() const { return world_point(_gate - Vector2(0.0F, 26.0F)); }
