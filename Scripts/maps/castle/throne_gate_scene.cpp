/*
 * Builds the royal gate exit out of sprites and, unless `gate_only` is set, a causeway and palace
 * to the north of it. `setup` stores the gate base, loads the art, places the causeway and then
 * the gate, and ends with `set_open`, which picks the closed or open pictures. The creator sets
 * the public flags before `setup`, since they are read only while building. The builders append
 * their flame glows to one list, `_glows`, and `_process` animates that list from a running clock.
 * Child nodes are held through weak handles, so the per-frame code tests a glow before using it.
 */
#include "Scripts/maps/castle/throne_gate_scene.h"

#include <algorithm>
#include <cmath>

#include "Scripts/maps/castle/exit_art.h"
#include "Scripts/maps/outdoor/exit_foreground.h"
#include "engine/canvas/animated_sprite_2d.h"
#include "engine/canvas/sprite_2d.h"
#include "engine/render/image.h"
#include "engine/render/shader_material.h"
#include "engine/render/texture.h"
#include "engine/ui/panel.h"

namespace maps {

using engine::Rect2;
using engine::Vector2;

namespace {

// Flame positions are in pixels of the unscaled piece art; `_add_glows` multiplies them by the
// piece's scale, so {194, 108} at 0.35 lies 67.9 px right and 37.8 px below the piece's top-left
// corner.
constexpr std::array<Vector2, 2> SOUTH_FLAMES{{{49, 108}, {194, 108}}};
constexpr std::array<Vector2, 6> MIDDLE_FLAMES{{{26, 21}, {169, 22}, {24, 150}, {171, 150}, {24, 285}, {172, 285}}};
constexpr std::array<Vector2, 6> NORTH_FLAMES{{{59, 23}, {190, 23}, {56, 135}, {195, 135}, {56, 255}, {194, 255}}};

// The causeway is laid out in hundredths of a pixel, where its 0.35 scale is exact, so that a joint falling on a
// half pixel rounds the same way on every machine: half away from zero.
using Hundredths = long long;
// One art pixel covers 0.35 px on the map, which is 35 hundredths. This has to match
// `BRIDGE_SCALE`, because the layout uses this number while the sprites are drawn with that one.
constexpr Hundredths SCALE_HUNDREDTHS = 35;
Hundredths to_hundredths(float v) { return std::llround(static_cast<double>(v) * 100.0); }
// Integer division cuts toward zero, so half the divisor is first added away from zero: -28750 /
// 100 becomes -28800 / 100 = -288, and 28750 gives 288. The divisor must be positive.
float round_div(Hundredths v, Hundredths d) { return static_cast<float>((v >= 0 ? v + d / 2 : v - d / 2) / d); }

}  // namespace

ThroneGateScene::ThroneGateScene() : ArchedGate("ThroneGate", GATE_WIDTH, ARCH_HALF, 40.0F) {}

// The rows of the table stand in the order of the `Piece` enumerators, because the enumerator's
// value is the index.
const ThroneGateScene::PieceArt& ThroneGateScene::piece_art(Piece piece) {
    static const std::array<PieceArt, 3> art{{{"royal_gate/bridge_south.png", 6, 286, SOUTH_FLAMES},
                                              {"royal_gate/bridge_middle.png", 27, 335, MIDDLE_FLAMES},
                                              {"royal_gate/bridge_north.png", 53, 307, NORTH_FLAMES}}};
    return art[static_cast<size_t>(piece)];
}

// Works from the gate northward, so y falls from piece to piece. Take a gate base at y = 0 and a
// south piece 300 rows high: the joint starts at -70 px, the south top is -70 - 105 = -175, and
// its far deck row 6 puts the next joint at -172.9. The middle piece's top is then -172.9 - 336 *
// 0.35 + 3 = -287.5, which rounds to -288.
std::vector<ThroneGateScene::PlacedPiece> ThroneGateScene::causeway_layout(
    Vector2 gate_base, const std::function<engine::Vector2i(Piece)>& art_size) {
    std::vector<Piece> south_first{Piece::South};
    south_first.insert(south_first.end(), MIDDLE_PIECES, Piece::Middle);
    south_first.push_back(Piece::North);
    std::vector<PlacedPiece> placed;
    Hundredths joint = to_hundredths(gate_base.y - BRIDGE_TUCK);
    const Hundredths centre = to_hundredths(gate_base.x) * 2;  // in two-hundredths, where half a width is whole
    for (const Piece piece : south_first) {
        const PieceArt& art = piece_art(piece);
        const engine::Vector2i size = art_size(piece);
        // The first piece rests its bottom edge on the joint. Later ones put the lower edge of
        // their near deck row there, hence the + 1, and are then moved down by `DECK_OVERLAP` so
        // that the decks overlap and leave no gap.
        const Hundredths top = placed.empty()
                                   ? joint - size.y * SCALE_HUNDREDTHS
                                   : joint - (art.near_deck_row + 1) * SCALE_HUNDREDTHS + to_hundredths(DECK_OVERLAP);
        const float top_px = round_div(top, 100);
        placed.push_back({piece, {round_div(centre - size.x * SCALE_HUNDREDTHS, 200), top_px}});
        // The next joint is measured from the rounded top, where the piece is really drawn, so
        // rounding errors do not add up along the causeway.
        joint = to_hundredths(top_px) + art.far_deck_row * SCALE_HUNDREDTHS;
    }
    // `_build_causeway` takes the first entry's top as the bridge top and adds the sprites in this
    // order, so the farthest piece must come first.
    std::reverse(placed.begin(), placed.end());
    return placed;
}

// Changes the image in place. Columns 72 and 500 themselves are kept, so 429 columns remain in a
// picture wide enough.
void ThroneGateScene::crop_to_towers(engine::Image& gate) {
    for (int y = 0; y < gate.height(); ++y) {
        std::span<engine::Rgba8> row = gate.pixel_rows()[y];
        for (int x = 0; x < gate.width(); ++x) {
            if (x < TOWER_LEFT || x > TOWER_RIGHT) row[static_cast<size_t>(x)] = {0, 0, 0, 0};
        }
    }
}

float ThroneGateScene::flicker(double clock, size_t index) {
    const double phase = 1.7 * static_cast<double>(index);
    return static_cast<float>(0.75 + 0.15 * std::sin(9.0 * clock + phase) + 0.1 * std::sin(23.0 * clock + 2.3 * phase));
}

void ThroneGateScene::setup(Vector2 gate_base, bool unlocked) {
    set_texture_filter(engine::TextureFilter::Nearest);
    _gate_base = gate_base;
    RoyalArt art{exit_art::load_sheet("royal_gate/gate_closed.png"), exit_art::load_sheet("royal_gate/gate_open.png"),
                 {}};
    for (const Piece piece : {Piece::South, Piece::Middle, Piece::North}) {
        art.pieces[static_cast<size_t>(piece)] = exit_art::load_sheet(piece_art(piece).file);
    }
    // The palace textures must be in place before `_build_causeway`, which centres the palace by
    // the closed picture's size.
    _palace_closed = exit_art::texture(exit_art::load_sheet("royal_gate/palace_closed.png"));
    _palace_open = exit_art::texture(exit_art::load_sheet("royal_gate/palace_open.png"));
    if (gate_only) {
        // With no causeway to measure, the bridge top is a fixed 60 px above the gate base.
        _bridge_top = gate_base.y - 60.0F;
    } else {
        _build_causeway(art);
    }
    _build_gate(gate_base + Vector2(0.0F, 6.0F), art);
    // Comes last because it works on the sprites built above. `animate` stays false, so a gate
    // that starts unlocked shows open without the sparkle burst.
    set_open(unlocked);
}

void ThroneGateScene::_build_causeway(const RoyalArt& art) {
    const auto image = [&art](Piece piece) -> const std::shared_ptr<engine::Image>& {
        return art.pieces[static_cast<size_t>(piece)];
    };
    // A picture that failed to load counts as size zero, so the layout still returns all its
    // entries.
    const auto art_size = [&image](Piece piece) { return image(piece) ? image(piece)->size() : engine::Vector2i(); };
    const std::vector<PlacedPiece> layout = causeway_layout(_gate_base, art_size);
    _bridge_top = layout.front().position.y;
    for (const PlacedPiece& placed : layout) {
        _pieces.emplace_back(add_child(exit_art::sprite("CausewayPiece", exit_art::texture(image(placed.piece)),
                                                        placed.position, BRIDGE_SCALE)));
        _add_glows(piece_art(placed.piece).flames, placed.position, BRIDGE_SCALE);
    }
    // Row 92 of the farthest piece is where the palace stairs must end: 32.2 px below the bridge
    // top. The stairs' foot is 278 px down the scaled palace, so the palace's top lies 245.8 px
    // above the bridge top.
    const float landing = _bridge_top + CAP_LANDING_ROW * BRIDGE_SCALE;
    const Vector2 palace_size = _palace_closed ? _palace_closed->get_size().to_vector2() : Vector2();
    const Vector2 origin{_gate_base.x - palace_size.x * PALACE_SCALE / 2.0F,
                         landing - PALACE_STAIRS_FOOT * PALACE_SCALE};
    _palace = add_child(exit_art::sprite("Palace", _palace_closed, origin, PALACE_SCALE));
    _add_glows(PALACE_FLAMES, origin, PALACE_SCALE);
}

void ThroneGateScene::_build_gate(Vector2 base, const RoyalArt& art) {
    const std::shared_ptr<engine::Image>& closed = art.gate_closed;
    const std::shared_ptr<engine::Image>& open = art.gate_open;
    if (gate_only || crop_curtains) {
        // The crop has to come before the textures are made from these images.
        for (const auto& image : {closed, open}) {
            if (image) crop_to_towers(*image);
        }
    }
    _gate_closed = exit_art::texture(closed);
    _gate_open = exit_art::texture(open);
    // `base` is the middle of the art's bottom edge. Without the closed picture the usual width of
    // 572 still centres the gate, and the zero height puts its top at the base. The open picture
    // shares this origin.
    const Vector2 art_size = closed ? closed->size().to_vector2() : Vector2(572.0F, 0.0F);
    const Vector2 origin = base - art_size * GATE_SCALE * Vector2(0.5F, 1.0F);
    // The dark panel is added before the gate sprite so that it lies behind it and shows through
    // the arch. Rounding keeps its edges on whole pixels: 122 by 140 art pixels become 43 by 49.
    if (gate_only && passage) {
        auto dark = std::make_unique<engine::ColorRect>("Passage");
        dark->set_color(engine::Color::from_rgba8(0x0d, 0x09, 0x0c));
        dark->set_mouse_filter(engine::Control::MouseFilter::Ignore);
        dark->set_position((origin + ARCH_INTERIOR.position.to_vector2() * GATE_SCALE).round());
        dark->set_size((ARCH_INTERIOR.size.to_vector2() * GATE_SCALE).round());
        add_child(std::move(dark));
    }
    _gate = add_child(exit_art::sprite("Gate", _gate_closed, origin, GATE_SCALE));
    _gate_arch = exit_foreground::create(*_gate, ARCH_FOREGROUND_HEIGHT, "GateArchForeground");
    _add_glows(GATE_FLAMES, origin, GATE_SCALE);
    std::unique_ptr<engine::AnimatedSprite2D> sparkle = exit_art::sparkle(0.2F);
    sparkle->set_position((origin + SEAL_AT * GATE_SCALE).round());
    _sparkle = add_child(std::move(sparkle));
}

// `scale` only places the glows; their size comes from the `base_scale` meta value, which
// `_process` reads back. A call makes one additive material for its whole batch, while the glow
// texture is made once and reused by later calls.
void ThroneGateScene::_add_glows(std::span<const Vector2> points, Vector2 origin, float scale) {
    auto material = engine::ShaderMaterial::create();
    material->set_blend_mode(engine::BlendMode::Add);
    if (!_glow) _glow = _glow_texture();
    for (const Vector2 point : points) {
        auto glow = std::make_unique<engine::Sprite2D>("FlameGlow");
        glow->set_texture(_glow);
        glow->set_position(origin + point * scale);
        glow->set_modulate(GLOW_TINT);
        glow->set_material(material);
        glow->set_texture_filter(engine::TextureFilter::Linear);
        glow->set_meta("base_scale", 1.0);
        _glows.emplace_back(add_child(std::move(glow)));
    }
}

std::shared_ptr<engine::Texture> ThroneGateScene::_glow_texture() {
    auto image = engine::Image::create(GLOW_SIZE, GLOW_SIZE, engine::Image::Format::RGBA8);
    const float radius = static_cast<float>(GLOW_SIZE) / 2.0F;
    for (int y = 0; y < GLOW_SIZE; ++y) {
        for (int x = 0; x < GLOW_SIZE; ++x) {
            // The distance runs from the pixel's centre to the image's centre. Alpha falls evenly
            // from 0.55 in the middle to 0 at 14 px; the corners lie farther out, so the clamp
            // keeps them from going negative.
            const float d = Vector2(static_cast<float>(x) + 0.5F - radius, static_cast<float>(y) + 0.5F - radius).length();
            image->set_pixel(x, y, engine::Color(1.0F, 1.0F, 1.0F, 0.55F * std::max(0.0F, 1.0F - d / radius)));
        }
    }
    return engine::ImageTexture::create_from_image(*image);
}

void ThroneGateScene::_process(double delta) {
    _clock += delta;
    for (size_t i = 0; i < _glows.size(); ++i) {
        engine::Sprite2D* glow = _glows[i].get();
        // A freed glow is skipped but keeps its slot, so the other glows keep their index and with
        // it their phase.
        if (glow == nullptr) continue;
        const float f = flicker(_clock, i);
        const auto base = static_cast<float>(glow->get_meta("base_scale", 1.0).as_real());
        engine::Color tint = GLOW_TINT;
        tint.a = f;
        glow->set_modulate(tint);
        // A flicker of 0.5 to 1 scales the glow between 0.97 and 1 times its base size, so the
        // pulse shows mostly in the alpha.
        glow->set_scale(Vector2(1.0F, 1.0F) * base * (0.94F + 0.06F * f));
    }
}

void ThroneGateScene::set_open(bool value, bool animate) {
    _opened = value;
    // There is no palace sprite when the scene was built gate only.
    if (engine::Sprite2D* palace = _palace.get()) palace->set_texture(value ? _palace_open : _palace_closed);
    exit_art::show_state(_gate.get(), _gate_arch.get(), value ? _gate_open : _gate_closed, ARCH_FOREGROUND_HEIGHT,
                         value);
    exit_art::show_sparkle(_sparkle.get(), value && animate);
}

}  // namespace maps
