/*
 * Builds a castle exit and animates its opening: a bridge of stacked pieces runs north from the
 * gate to a castle with flags, and smog covers the castle and the sea while the way is shut. setup
 * has to run once before the rest is useful, because it creates the nodes in drawing order and
 * then applies the starting state. After that set_open swaps textures and records the state,
 * _process moves the shared _smog_strength toward it, and _apply_smog hands the strength and clock
 * to both smog shaders.
 */
#include "Scripts/maps/castle/castle_gate_scene.h"

#include <algorithm>
#include <cmath>

#include "Scripts/maps/castle/exit_art.h"
#include "Scripts/maps/outdoor/exit_foreground.h"
#include "engine/canvas/animated_sprite_2d.h"
#include "engine/canvas/sprite_2d.h"
#include "engine/render/image.h"
#include "engine/render/shader.h"
#include "engine/render/shader_material.h"
#include "engine/render/sprite_frames.h"
#include "engine/render/texture.h"
#include "engine/ui/panel.h"

namespace maps {

using engine::Rect2;
using engine::Vector2;

namespace {

// Ordered-dither thresholds holding 0 to 15 once each; blend_apron tiles them over the gate to
// decide which pixels drop out first.
constexpr std::array<std::array<int, 4>, 4> BAYER{{{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}}};
constexpr float BRIDGE_SCALE = CastleGateScene::BRIDGE_WIDTH / CastleGateScene::BRIDGE_DECK_WIDTH;

// The bridge pieces from south to north: the near cap, the middle pieces, the far cap.
std::vector<engine::Rect2i> bridge_stack() {
    std::vector<engine::Rect2i> pieces{CastleGateScene::BRIDGE_CAP_SOUTH};
    pieces.insert(pieces.end(), CastleGateScene::MIDDLE_PIECES, CastleGateScene::BRIDGE_MIDDLE);
    pieces.push_back(CastleGateScene::BRIDGE_CAP_NORTH);
    return pieces;
}

std::shared_ptr<engine::ShaderMaterial> smog_material(const char* program) {
    return engine::ShaderMaterial::create(engine::Shader::load(std::string("Shaders/") + program));
}

}  // namespace

CastleGateScene::CastleGateScene() : ArchedGate("CastleGate", GATE_WIDTH, ARCH_HALF, 50.0F) {}

// Repeats the layout of _build_bridge without loading images. The start offset, rounding and
// one-unit overlap have to match there, or the castle will not meet the end of the bridge.
float CastleGateScene::bridge_top_for(Vector2 gate_base) {
    float bottom = gate_base.y - 6.0F;
    for (const engine::Rect2i& piece : bridge_stack()) {
        const float top = bottom - static_cast<float>(piece.size.y) * BRIDGE_SCALE;
        // Snaps to a whole unit and tucks the next piece under this one: a top of 100.4 gives a
        // bottom of 101. The overlap is 0.5 to 1.5 units, which hides seams.
        bottom = std::round(top) + 1.0F;
    }
    return bottom;
}

void CastleGateScene::clean_transparent(engine::Image& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (engine::Rgba8& pixel : image.pixel_rows()[y]) {
            // Clears pixels below one fifth opacity (51 of 255), colour included, so that no faint
            // fringe is left around the cut-out art.
            if (pixel.a < 51) pixel = {0, 0, 0, 0};
        }
    }
}

// Punches dithered holes in the bottom middle of the open gate, denser toward the lower edge, so
// the bridge drawn beneath shows through. It edits the image in place.
void CastleGateScene::blend_apron(engine::Image& gate, float gate_scale) {
    const int w = gate.width();
    const int h = gate.height();
    // Size of a dither cell in image pixels, chosen to be about one unit once drawn: a gate scale
    // of 0.25 gives 4.
    const int block = std::max(1, static_cast<int>(std::lround(1.0F / gate_scale)));
    const int band = static_cast<int>(static_cast<float>(h) * 0.16F);
    const int first = static_cast<int>(static_cast<float>(w) * 0.3F);
    const int last = static_cast<int>(static_cast<float>(w) * 0.68F);
    for (int y = h - band; y < h; ++y) {
        // Runs from 0 at the top of the band to just under 1 on the last row. An image too short
        // for a band skips the loop, so band is not zero here.
        const float ramp = static_cast<float>(y - (h - band)) / static_cast<float>(band);
        std::span<engine::Rgba8> row = gate.pixel_rows()[y];
        for (int x = first; x < last; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(w);
            // Softens both sides over 4% of the width: at u = 0.32 the edge is 0.02 / 0.04 = 0.5.
            const float edge = std::min(u - 0.3F, 0.68F - u) / 0.04F;
            const float amount = std::clamp(ramp * std::clamp(edge, 0.0F, 1.0F), 0.0F, 1.0F);
            const int threshold = BAYER[static_cast<size_t>((y / block) % 4)][static_cast<size_t>((x / block) % 4)];
            // An amount of 0.5 gives 8, which clears cells with thresholds 0 to 7, half of them.
            // At 0 nothing is cleared, and at 1 even threshold 15 goes.
            if (amount * 16.0F > static_cast<float>(threshold) + 0.5F) row[static_cast<size_t>(x)] = {0, 0, 0, 0};
        }
    }
}

namespace {

constexpr const char* BRIDGE_SHEET = "Pixel-Art Castle Bridge Tile Set.png";
constexpr const char* CASTLE_SHEET = "Pixel Art Castle with Blue Roofs.png";
constexpr const char* OPEN_CASTLE_SHEET = "Open Castle Doors in Golden Light.png";
constexpr const char* FLAG_SHEET = "Pixel-Art Red Fleur-de-Lis Flag Animation.png";
constexpr const char* GATE_SHEET = "Mossy Medieval Portcullis Gate.png";
constexpr const char* OPEN_GATE_SHEET = "Open Portcullis Castle Gate.png";

}  // namespace

// Full paths of the sheets the builders cut from. The builders pass load_sheet the bare names, so
// a newly used sheet has to be added to this list as well.
std::vector<std::string> CastleGateScene::sheets() {
    std::vector<std::string> paths{exit_art::SPARKLE_SHEET};
    for (const char* sheet : {BRIDGE_SHEET, CASTLE_SHEET, OPEN_CASTLE_SHEET, FLAG_SHEET, GATE_SHEET, OPEN_GATE_SHEET}) {
        paths.push_back(std::string(exit_art::DIR) + sheet);
    }
    return paths;
}

void CastleGateScene::setup(Vector2 gate_base, bool unlocked) {
    set_texture_filter(engine::TextureFilter::Nearest);
    _gate_base = gate_base;
    // Needed before _build_castle, which stands the castle on this height.
    _bridge_top = bridge_top_for(gate_base);
    _build_bridge();
    _build_castle();
    _build_sea_smog();
    _build_gate();
    // Comes last because it changes the sprites, arches and smog that the builders have just
    // created.
    set_open(unlocked);
}

void CastleGateScene::_build_bridge() {
    const std::shared_ptr<engine::Image> sheet = exit_art::load_sheet(BRIDGE_SHEET);
    float bottom = _gate_base.y - 6.0F;
    for (const engine::Rect2i& piece : bridge_stack()) {
        std::shared_ptr<engine::Image> image = exit_art::region(sheet, piece);
        if (image) clean_transparent(*image);
        const Vector2 size = piece.size.to_vector2() * BRIDGE_SCALE;
        const float top = bottom - size.y;
        add_child(exit_art::sprite("BridgePiece", exit_art::texture(image), {_gate_base.x - size.x / 2.0F, top},
                             BRIDGE_SCALE));
        // Advances by the piece's listed size, not the loaded image, so a piece that fails to load
        // does not shift those after it.
        bottom = std::round(top) + 1.0F;
    }
}

void CastleGateScene::_build_castle() {
    const float c = CASTLE_WIDTH / static_cast<float>(CASTLE_RECT.size.x);
    // Sits 14 units south of the bridge's top, so the castle overlaps the far cap.
    const Vector2 base{_gate_base.x, _bridge_top + 14.0F};
    const Vector2 origin = base - Vector2(CASTLE_WIDTH / 2.0F, static_cast<float>(CASTLE_RECT.size.y) * c);
    _castle_closed =
        exit_art::texture(exit_art::region(exit_art::load_sheet(CASTLE_SHEET), CASTLE_RECT));
    // Cut with the same rectangle as the closed art, so swapping the textures leaves the castle in
    // place.
    _castle_open =
        exit_art::texture(exit_art::region(exit_art::load_sheet(OPEN_CASTLE_SHEET), CASTLE_RECT));
    _castle = add_child(exit_art::sprite("Castle", _castle_closed, origin, c));
    _castle_arch = exit_foreground::create(*_castle, CASTLE_FOREGROUND_HEIGHT, "CastleArchForeground");
    // Same texture, origin and scale as the castle, so the smog shader works on exactly its
    // outline. set_open leaves this texture alone.
    engine::Sprite2D* smog = add_child(exit_art::sprite("CastleSmog", _castle_closed, origin, c));
    auto material = smog_material("castle_smog");
    material->set_shader_parameter("image_size", CASTLE_RECT.size.to_vector2());
    smog->set_material(material);
    _castle_smog = smog;
    _build_flags(origin, c);
}

void CastleGateScene::_build_flags(Vector2 castle_origin, float castle_scale) {
    auto frames = engine::SpriteFrames::create();
    frames->add_animation("wave");
    frames->set_animation_speed("wave", FLAG_FPS);
    frames->set_animation_loop("wave", true);
    const std::shared_ptr<engine::Image> strip = exit_art::load_sheet(FLAG_SHEET);
    for (const int start : FLAG_STARTS) {
        // Each start is the x of one frame in the strip, and FLAG_CLOTH is measured from there.
        std::shared_ptr<engine::Image> frame =
            exit_art::region(strip, {start + FLAG_CLOTH.position.x, FLAG_CLOTH.position.y, FLAG_CLOTH.size.x,
                                     FLAG_CLOTH.size.y});
        if (!frame) continue;
        clean_transparent(*frame);
        frames->add_frame("wave", exit_art::texture(frame));
    }
    for (size_t i = 0; i < POLES.size(); ++i) {
        const Pole& pole = POLES[i];
        const Vector2 hook = pole.top + Vector2(3.0F, 8.0F * pole.scale);
        auto flag = std::make_unique<engine::AnimatedSprite2D>("Flag");
        flag->set_centered(false);
        flag->set_sprite_frames(frames);
        flag->set_scale(Vector2(1.0F, 1.0F) * pole.scale * castle_scale);
        // The hook is in sheet pixels: taking off the cut-out's corner and scaling puts it on the
        // drawn castle. With a corner of (10, 20), a hook at (60, 70) and scale 0.5, the flag
        // lands (25, 25) from the castle's origin.
        flag->set_position((castle_origin + (hook - CASTLE_RECT.position.to_vector2()) * castle_scale).round());
        flag->set_speed_scale(0.9 + 0.1 * static_cast<double>(i));
        // Frames that failed to load were skipped above, so the count may be 0, and the modulo
        // below would then divide by zero.
        if (frames->get_frame_count("wave") > 0) {
            flag->play("wave");
            // Start frames 0, 2, 4 and so on, together with the slightly different speeds, keep
            // the flags from waving in step.
            flag->set_frame(static_cast<int>(2 * i) % frames->get_frame_count("wave"));
        }
        _flags.emplace_back(add_child(std::move(flag)));
    }
}

void CastleGateScene::_build_sea_smog() {
    auto rect = std::make_unique<engine::ColorRect>("SeaSmog");
    rect->set_mouse_filter(engine::Control::MouseFilter::Ignore);
    const Vector2 area_origin{0.0F, -512.0F};
    // The extra 512 makes up for the origin above zero, so the smog ends at the gate's base: for a
    // base y of 300, -512 + 812 = 300.
    const Vector2 area_size{sea_width, _gate_base.y + 512.0F};
    rect->set_position(area_origin);
    rect->set_size(area_size);
    auto material = smog_material("sea_smog");
    material->set_shader_parameter("area_origin", area_origin);
    material->set_shader_parameter("area_size", area_size);
    material->set_shader_parameter("gate", _gate_base);
    rect->set_material(material);
    _sea_smog = add_child(std::move(rect));
}

void CastleGateScene::_build_gate() {
    const float g = GATE_WIDTH / static_cast<float>(GATE_RECT.size.x);
    const Vector2 base = _gate_base + Vector2(0.0F, 6.0F);
    const Vector2 origin = base - Vector2(GATE_WIDTH / 2.0F, static_cast<float>(GATE_RECT.size.y) * g);
    _gate_closed =
        exit_art::texture(exit_art::region(exit_art::load_sheet(GATE_SHEET), GATE_RECT));
    std::shared_ptr<engine::Image> open =
        exit_art::region(exit_art::load_sheet(OPEN_GATE_SHEET), GATE_RECT);
    // Done before the texture is made, and only to the open art; the closed gate keeps its solid
    // foot.
    if (open) blend_apron(*open, g);
    _gate_open = exit_art::texture(open);
    _gate = add_child(exit_art::sprite("Gate", _gate_closed, origin, g));
    _gate_arch = exit_foreground::create(*_gate, ARCH_FOREGROUND_HEIGHT, "GateArchForeground");
    _build_sparkle(origin, g);
}

void CastleGateScene::_build_sparkle(Vector2 gate_origin, float gate_scale) {
    std::unique_ptr<engine::AnimatedSprite2D> sparkle = exit_art::sparkle(0.16F);
    // The same mapping from sheet pixels to drawn position as for the flags, here applied to the
    // lock.
    sparkle->set_position((gate_origin + (LOCK_AT - GATE_RECT.position.to_vector2()) * gate_scale).round());
    _sparkle = add_child(std::move(sparkle));
}

void CastleGateScene::set_open(bool value, bool animate) {
    _opened = value;
    // Opening without animation drops the smog at once. In the other cases the strength is left as
    // it is and _process fades it from there.
    if (value && !animate) _smog_strength = 0.0F;
    exit_art::show_state(_castle.get(), _castle_arch.get(), value ? _castle_open : _castle_closed,
                         CASTLE_FOREGROUND_HEIGHT, value);
    exit_art::show_state(_gate.get(), _gate_arch.get(), value ? _gate_open : _gate_closed, ARCH_FOREGROUND_HEIGHT,
                         value);
    // The sparkle belongs to an animated opening only; closing or an instant opening turns it off.
    exit_art::show_sparkle(_sparkle.get(), value && animate);
    _apply_smog();
}

void CastleGateScene::_process(double delta) {
    _clock += delta;
    const float target = _opened ? 0.0F : 1.0F;
    const auto step = static_cast<float>(SMOG_FADE_SPEED * delta);
    // min and max stop the step at the target: a strength of 0.05 with a step of 0.1 going down
    // ends at 0, not -0.05.
    _smog_strength = _smog_strength < target ? std::min(target, _smog_strength + step)
                                             : std::max(target, _smog_strength - step);
    _apply_smog();
}

void CastleGateScene::_apply_smog() {
    // Hides both layers once the smog is too thin to see. The null checks below let this run
    // before setup has built them.
    const bool visible = _smog_strength > 0.01F;
    if (engine::Sprite2D* smog = _castle_smog.get()) {
        smog->set_visible(visible);
        smog->get_material()->set_shader_parameter("elapsed", _clock);
        smog->get_material()->set_shader_parameter("strength", _smog_strength);
    }
    if (engine::ColorRect* smog = _sea_smog.get()) {
        smog->set_visible(visible);
        smog->get_material()->set_shader_parameter("elapsed", _clock);
        smog->get_material()->set_shader_parameter("strength", _smog_strength);
    }
}

}  // namespace maps
