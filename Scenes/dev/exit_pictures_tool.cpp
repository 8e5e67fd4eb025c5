// Development tool: `exit_pictures OUT_DIR [--res DIR]` plays stage 1-1 (the castle gate) and stage 1-2 (the throne
// gate) from a fresh save on headless GL, stands the hero before the exit and writes what a player sees:
// <stage>_closed.png, then the stage clear opens the exit: <stage>_opening.png a moment later, <stage>_open.png once
// it has settled, with the exit marker, and <stage>_marker_far.png with the hero walked away so that the marker
// stands on the screen's edge. No stage builds the throne gate's causeway and palace or the outdoor exits yet, so
// those are shown on fixture records, zoomed out to the whole exit: throne_causeway_*, dock_*, portal_* and
// tunnel_* (closed, opening and open, the markers from the opening on). Exits 1 when a run did not start or a
// picture was not written.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "Scenes/node_2d.h"
#include "Scripts/field/exit_markers.h"
#include "Scripts/maps/castle/stage_map_props.h"
#include "Scripts/maps/castle/throne_gate_scene.h"
#include "Scripts/maps/outdoor/map_image_loader.h"
#include "Scripts/run/node_2d.h"
#include "Scripts/ui/dev/picture_tool.h"
#include "Scripts/ui/story_dialogue.h"
#include "engine/audio/audio_server.h"
#include "engine/canvas/canvas_layer.h"
#include "engine/render/gl/window.h"
#include "engine/render/image.h"
#include "engine/render/stretch.h"
#include "engine/renderer/renderer.h"
#include "engine/scene/scene_tree.h"

namespace {

namespace fs = std::filesystem;

HeroNode* start_attempt(engine::SceneTree& tree) {
    engine::Node* scene = tree.get_root()->add_child(node_2d_scene::make());
    tree.set_current_scene(scene);
    tree.iterate(0.0);
    auto* hero = dynamic_cast<HeroNode*>(scene->find_child("Hero", false));
    if (hero == nullptr) return nullptr;
    for (engine::Node* child : hero->get_children()) {
        if (auto* story = dynamic_cast<StoryDialogue*>(child)) {
            story->finished.emit();
            story->queue_free();
        }
    }
    tree.iterate(engine::SceneTree::kPhysicsStep);
    hero->start()._show_starting_weapon();
    if (hero->start().choices().empty()) return nullptr;
    hero->start()._choose_starting_weapon(hero->start().choices().front());
    tree.iterate(engine::SceneTree::kPhysicsStep);
    return hero;
}

void play(engine::SceneTree& tree, HeroNode& hero, double seconds, engine::Vector2 stand) {
    for (double t = 0; t < seconds; t += engine::SceneTree::kPhysicsStep) {
        hero.health = hero.max_health;  // the pictures follow the exit, not the hero's end
        hero.set_global_position(stand);
        tree.iterate(engine::SceneTree::kPhysicsStep);
    }
}

bool shoot(engine::Renderer& renderer, const fs::path& path) {
    const std::shared_ptr<engine::Image> frame = renderer.capture();
    if (frame && frame->save_png(path.string()) == engine::Error::Ok) return true;
    std::fprintf(stderr, "exit_pictures: %s not written\n", path.string().c_str());
    return false;
}

bool stage_pictures(engine::Renderer& renderer, engine::SceneTree& tree, const fs::path& out, int stage,
                    const std::string& name) {
    const std::string save = "[progress]\nversion=3\nchapter=1\nstage=" + std::to_string(stage) +
                             "\nhighest_cleared=" + std::to_string(stage - 1) + "\n";
    if (!picture_tool::start_from_save(out, save, "exit_pictures", "user_" + name)) return false;
    HeroNode* hero = start_attempt(tree);
    auto* props = hero != nullptr ? dynamic_cast<maps::StageMapProps*>(hero->_map_props) : nullptr;
    if (props == nullptr || !props->has_castle()) {
        std::fprintf(stderr, "exit_pictures: stage %d has no run with an exit\n", stage);
        return false;
    }
    const maps::StageExitGate* gate = props->exit_structure();
    if (gate == nullptr) gate = props->throne_gate();
    const engine::Vector2 before = gate->bridge_entrance_world_position() + engine::Vector2(0, 200);
    bool ok = true;
    play(tree, *hero, 0.5, before);
    ok = shoot(renderer, out / (name + "_closed.png")) && ok;
    hero->run_exit()._open_castle_gate();
    play(tree, *hero, 0.25, before);
    ok = shoot(renderer, out / (name + "_opening.png")) && ok;
    play(tree, *hero, 2.0, before);
    ok = shoot(renderer, out / (name + "_open.png")) && ok;
    play(tree, *hero, 0.5, before + engine::Vector2(0, 900));
    ok = shoot(renderer, out / (name + "_marker_far.png")) && ok;
    tree.get_current_scene()->queue_free();
    tree.iterate(0.0);
    return ok;
}

// ------------------------------------------------------------------ fixture exits

using engine::Vector2;
using maps::ExitArt;
using maps::MapPiece;
using maps::StageMapRecord;

constexpr float WORLD_SCALE = 2.5F;
const std::string ART = "new map tileset/";

// World position of a canvas pixel of a record at origin (0, 0).
Vector2 world(Vector2 canvas) { return (canvas - Vector2(1024, 1024)) * WORLD_SCALE; }

MapPiece piece(const std::string& kind, const std::string& texture, Vector2 pixel, Vector2 size) {
    MapPiece made;
    made.kind = kind;
    made.texture = ART + texture;
    made.pixel = pixel;
    made.size = size * WORLD_SCALE;
    return made;
}

MapPiece image_piece(const std::shared_ptr<engine::Image>& image, Vector2 pixel, float width) {
    MapPiece made;
    made.image = image;
    made.pixel = pixel;
    made.size = (image ? image->size().to_vector2() * (width / static_cast<float>(image->width())) : Vector2()) *
                WORLD_SCALE;
    return made;
}

// A cell of the caverns' exit atlas as the zone's generator prepares it: faint pixels cleared, cropped to the rest.
std::shared_ptr<engine::Image> cavern_cell(int index) {
    std::shared_ptr<engine::Image> atlas = map_image_loader::load_image(ART + "Water Cavern Cliff and Exit Atlas.png");
    if (!atlas) return nullptr;
    const int w = atlas->width() / 4;
    const int h = atlas->height() / 4;
    std::shared_ptr<engine::Image> cell = atlas->get_region({(index % 4) * w, (index / 4) * h, w, h});
    cell->convert(engine::Image::Format::RGBA8);
    for (int y = 0; y < cell->height(); ++y) {
        for (engine::Rgba8& pixel : cell->pixel_rows()[y]) {
            if (pixel.a < 41) pixel = {0, 0, 0, 0};
        }
    }
    return cell->get_region(cell->get_used_rect());
}

StageMapRecord outdoor_record(maps::StageMapKind kind) {
    StageMapRecord record;
    record.kind = kind;
    record.world_scale = WORLD_SCALE;
    return record;
}

// Dock: the gate on the shore S, the dock 150 px north over the water to the moored ship boarded at B.
StageMapRecord dock_record(Vector2 s) {
    const float end = s.y - 150.0F;
    const Vector2 ship_foot{s.x - (0.517F - 0.5F) * 540.0F, end - 10.0F};
    const Vector2 board{s.x, ship_foot.y - 0.12F * 360.0F};
    StageMapRecord r = outdoor_record(maps::StageMapKind::Desert);
    r.dock_gate_foot = s;
    r.ship_board = board;
    r.dock_gate = {piece("gate_locked", "desert/gate_locked.png", s, {76, 60}),
                   piece("gate_open", "desert/gate_open.png", s, {76, 60})};
    r.ship = piece("galleon", "desert/galleon_moored.png", ship_foot, {540, 360});
    r.gangplank = piece("ship_gangplank", "desert/ship_gangplank.png", {s.x, end + 12.0F},
                        {40, (end + 12.0F) - (board.y - 12.0F)});
    return r;
}

// Portal: the causeway from the shore S 210 px north to the portal's foot F, eight exit lights along it.
StageMapRecord portal_record(Vector2 s) {
    StageMapRecord r = outdoor_record(maps::StageMapKind::Snow);
    const Vector2 foot = s - Vector2(0, 210);
    r.causeway_start = s;
    r.portal_foot = foot;
    r.portal_entry = foot - Vector2(0, 25);
    r.portal = {piece("portal_closed", "snow/portal_closed.png", foot, {200, 240}),
                piece("portal_open", "snow/portal_open.png", foot, {200, 240})};
    const auto light = [&](const char* kind, Vector2 at, Vector2 size) {
        const std::string name(kind);
        r.exit_lights.push_back({piece(name + "_unlit", "snow/" + name + "_unlit.png", at, size),
                                 piece(name + "_lit", "snow/" + name + "_lit.png", at, size)});
    };
    for (const float side : {-1.0F, 1.0F}) {
        light("entrance_brazier", s + Vector2(57 * side, 14), {31, 40});
        light("bridge_lantern", s + Vector2(35 * side, -60), {19, 38});
        light("bridge_lantern", s + Vector2(35 * side, -122), {19, 38});
        light("portal_pillar", foot + Vector2(94 * side, 10), {39, 96});
    }
    return r;
}

// Tunnel: a bridge from the shore S north to the tunnel in the cliff, the rockfall across its shore end.
StageMapRecord tunnel_record(Vector2 s) {
    StageMapRecord r = outdoor_record(maps::StageMapKind::Cavern);
    const Vector2 foot = s - Vector2(0, 174);
    r.bridge_shore = s;
    r.tunnel_foot = foot;
    r.tunnel_entry = foot - Vector2(0, 48);
    const MapPiece mouth = image_piece(cavern_cell(8), foot, 210);
    r.tunnel = {mouth, mouth};
    r.rockfall = {image_piece(cavern_cell(14), s + Vector2(0, 8), 112)};
    return r;
}

struct Ground {
    engine::Color land, water, walk;
    float walk_half;  // half width of the walkway over the water, canvas px
};

// Land south of the shore, water north of it, and the walkway the zone would lay from the exit to the shore.
void add_ground(engine::Node2D& view, Vector2 shore, float north, const Ground& ground) {
    const auto band = [&](Vector2 from, Vector2 to, engine::Color colour) {
        auto rect = std::make_unique<engine::ColorRect>("Ground");
        rect->set_position(world(from));
        rect->set_size((to - from) * WORLD_SCALE);
        rect->set_color(colour);
        rect->set_z_index(-20);
        view.add_child(std::move(rect));
    };
    band({shore.x - 400, north - 400}, {shore.x + 400, shore.y}, ground.water);
    band({shore.x - 400, shore.y}, {shore.x + 400, shore.y + 400}, ground.land);
    band({shore.x - ground.walk_half, north}, {shore.x + ground.walk_half, shore.y + 4}, ground.walk);
}

// Scales and moves the view so that the world rectangle fills the screen.
void frame_view(engine::Node2D& view, const engine::Rect2& focus) {
    const Vector2 screen = engine::kReferenceCanvasSize.to_vector2();
    const float scale = std::min(screen.x / focus.size.x, screen.y / focus.size.y);
    view.set_scale({scale, scale});
    view.set_position(screen / 2.0F - focus.get_center() * scale);
}

class Markers {
public:
    // On a layer of their own, as in a run, so that no arch drawn over the hero covers them.
    Markers(engine::Node& root, int area) {
        engine::CanvasLayer* layer = root.add_child(std::make_unique<engine::CanvasLayer>("ExitMarkerLayer"));
        auto card = std::make_unique<ExitWaypoint>();
        card->area = area;
        _card = layer->add_child(std::move(card));
        auto arrow = std::make_unique<HeroExitArrow>();
        arrow->area = area;
        _arrow = layer->add_child(std::move(arrow));
    }
    // Placed as the run places them, from the hero's and the door's screen points.
    void place(const engine::Node2D& view, Vector2 hero, Vector2 door) {
        const Vector2 hero_screen = view.get_transform().xform(hero);
        const exit_markers::Placement at = exit_markers::place(hero_screen, view.get_transform().xform(door),
                                                               engine::kReferenceCanvasSize.to_vector2());
        _card->set_position(at.card_position);
        if (auto* arrow = dynamic_cast<engine::Control*>(_card->find_child("DirectionArrow", false))) {
            arrow->set_rotation(at.card_arrow_rotation);
        }
        _arrow->set_position(hero_screen);
        _arrow->set_rotation(at.hero_arrow_rotation);
    }

private:
    ExitWaypoint* _card;
    HeroExitArrow* _arrow;
};

struct Fixture {
    std::string name;
    int area;
    engine::Node2D* view;
    engine::Node2D* hero;
    std::function<void()> open;
    std::function<Vector2()> door;
};

engine::Node2D* add_hero(engine::Node2D& view, Vector2 at) {
    auto hero = std::make_unique<engine::Node2D>("Hero");
    hero->set_position(at);
    auto body = std::make_unique<engine::ColorRect>("Body");
    body->set_position({-14, -40});
    body->set_size({28, 40});
    body->set_color(engine::Color::from_rgba8(0xe8, 0x8a, 0x3c));
    hero->add_child(std::move(body));
    return view.add_child(std::move(hero));
}

bool fixture_pictures(engine::Renderer& renderer, engine::SceneTree& tree, const fs::path& out, Fixture fixture) {
    const double frame = engine::SceneTree::kPhysicsStep;
    const auto step = [&](double seconds) {
        for (double t = 0; t < seconds; t += frame) tree.iterate(frame);
    };
    bool ok = true;
    step(0.5);
    ok = shoot(renderer, out / (fixture.name + "_closed.png")) && ok;
    fixture.open();
    Markers markers(*tree.get_root(), fixture.area);
    markers.place(*fixture.view, fixture.hero->get_position(), fixture.door());
    step(0.25);
    ok = shoot(renderer, out / (fixture.name + "_opening.png")) && ok;
    step(2.0);
    ok = shoot(renderer, out / (fixture.name + "_open.png")) && ok;
    for (engine::Node* child : tree.get_root()->get_children()) child->queue_free();
    tree.iterate(0.0);
    return ok;
}

engine::Node2D* add_view(engine::SceneTree& tree) {
    return tree.get_root()->add_child(std::make_unique<engine::Node2D>("View"));
}

bool throne_causeway_pictures(engine::Renderer& renderer, engine::SceneTree& tree, const fs::path& out) {
    engine::Node2D* view = add_view(tree);
    const Vector2 base{640, 700};
    add_ground(*view, base + Vector2(384, 512), base.y + 512 - 500,
               {engine::Color::from_rgba8(0x34, 0x31, 0x3b), engine::Color::from_rgba8(0x12, 0x10, 0x1e),
                engine::Color::from_rgba8(0x1d, 0x1b, 0x22), 0});
    auto gate = std::make_unique<maps::ThroneGateScene>();
    gate->set_position((Vector2(384, 512) - Vector2(1024, 1024)) * WORLD_SCALE);
    gate->set_scale({WORLD_SCALE, WORLD_SCALE});
    gate->set_z_index(-10);
    maps::ThroneGateScene* raw = view->add_child(std::move(gate));
    raw->setup(base);
    const Vector2 top = raw->world_point({base.x, raw->bridge_top() - 300});
    const Vector2 foot = raw->world_point(base + Vector2(0, 60));
    frame_view(*view, {{foot.x - (foot.y - top.y) * 0.3F, top.y}, {(foot.y - top.y) * 0.6F, foot.y - top.y}});
    engine::Node2D* hero = add_hero(*view, raw->bridge_entrance_world_position() + Vector2(0, 250));
    return fixture_pictures(renderer, tree, out,
                            {"throne_causeway", 2, view, hero, [raw] { raw->set_open(true, true); },
                             [raw] { return raw->world_point(raw->door_rect().get_center()); }});
}

bool outdoor_pictures(engine::Renderer& renderer, engine::SceneTree& tree, const fs::path& out, const std::string& name,
                      int area, const StageMapRecord& record, const Ground& ground) {
    engine::Node2D* view = add_view(tree);
    auto props = std::make_unique<maps::StageMapProps>();
    props->zone = area - 1;
    props->generated_layout = record;
    maps::StageMapProps* raw = view->add_child(std::move(props));
    const maps::StageExitGate* exit = raw->exit_structure();
    if (exit == nullptr) {
        std::fprintf(stderr, "exit_pictures: the %s record has no exit\n", name.c_str());
        return false;
    }
    const engine::Rect2 corridor = exit->corridor();
    // The corridor runs from 20 px beyond the door to 32 px inside the island: the shore is 32 px above its end.
    const Vector2 shore = corridor.end() - Vector2(corridor.size.x / 2.0F, 32.0F) + Vector2(384, 512);
    add_ground(*view, shore, corridor.position.y + 512.0F + 20.0F, ground);
    const Vector2 north = exit->world_point(corridor.position + Vector2(corridor.size.x / 2.0F, -140.0F));
    const Vector2 south = exit->world_point(corridor.end() + Vector2(0, 60));
    const float height = south.y - north.y;
    frame_view(*view, {{north.x - height * 0.3F, north.y}, {height * 0.6F, height}});
    engine::Node2D* hero = add_hero(*view, exit->bridge_entrance_world_position() + Vector2(0, 200));
    raw->player = hero;
    return fixture_pictures(
        renderer, tree, out,
        {name, area, view, hero, [raw] { raw->unlock_castle(); }, [raw] { return raw->door_world_position(); }});
}

bool fixture_exit_pictures(engine::Renderer& renderer, engine::SceneTree& tree, const fs::path& out) {
    const Vector2 shore{1008, 672};
    bool ok = throne_causeway_pictures(renderer, tree, out);
    ok = outdoor_pictures(renderer, tree, out, "dock", 4, dock_record(shore),
                          {engine::Color::from_rgba8(0xe2, 0xc0, 0x8d), engine::Color::from_rgba8(0x2f, 0x8f, 0x9a),
                           engine::Color::from_rgba8(0x9c, 0x6a, 0x3e), 31}) &&
         ok;
    ok = outdoor_pictures(renderer, tree, out, "portal", 5, portal_record(shore),
                          {engine::Color::from_rgba8(0xe8, 0xf0, 0xf6), engine::Color::from_rgba8(0x1b, 0x2a, 0x44),
                           engine::Color::from_rgba8(0x6b, 0x44, 0x29), 25}) &&
         ok;
    ok = outdoor_pictures(renderer, tree, out, "tunnel", 3, tunnel_record(shore),
                          {engine::Color::from_rgba8(0x2f, 0x4a, 0x50), engine::Color::from_rgba8(0x12, 0x24, 0x2e),
                           engine::Color::from_rgba8(0x55, 0x57, 0x5f), 30}) &&
         ok;
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const auto args = picture_tool::arguments(argc, argv, "exit_pictures", {"OUT_DIR"});
    if (!args) return 2;
    const fs::path out(args->front());
    std::error_code error;
    fs::create_directories(out, error);
    picture_tool::register_loaders();
    const std::unique_ptr<engine::Window> window = engine::Window::open({"exits", engine::kReferenceCanvasSize, true});
    if (!window) {
        std::fputs("exit_pictures: no OpenGL ES context\n", stderr);
        return 1;
    }
    const std::unique_ptr<engine::AudioServer> audio = engine::AudioServer::create({.headless = true});
    engine::SceneTree tree;
    tree.process_frame.connect(nullptr, [&audio](double delta) { audio->update(delta); });
    engine::Renderer renderer(tree, window->backend());
    renderer.set_window_size(window->pixel_size());
    bool ok = stage_pictures(renderer, tree, out, 1, "castle_grounds");
    ok = stage_pictures(renderer, tree, out, 2, "throne_halls") && ok;
    ok = fixture_exit_pictures(renderer, tree, out) && ok;
    return ok ? 0 : 1;
}
