// The game's entry: command line, global settings, the window, the scene tree and the main loop.

#include <SDL.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Scenes/account_screen.h"
#include "Scenes/collection_screen.h"
#include "Scenes/credits_screen.h"
#include "Scenes/main_menu.h"
#include "Scenes/node_2d.h"
#include "Scripts/cloud/cloud_config.h"
#include "Scripts/cloud/cloud_service.h"
#include "Scripts/cloud/store_billing.h"
#include "Scripts/field/stage_transition.h"
#include "Scripts/menu/menu_hub.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/run/node_2d.h"
#include "Scripts/run/prepared_stage_map.h"
#include "Scripts/run/run_world.h"
#include "Scripts/ui/audio_manager.h"
#include "Scripts/ui/button_feedback.h"
#include "Scripts/ui/inventory_pixel_font.h"
#include "Scripts/ui/kit_gallery.h"
#include "Scripts/ui/scene_transition.h"
#include "Scripts/ui/ui_theme.h"
#include "app/command_line.h"
#include "app/frame_stats.h"
#include "engine/audio/audio_server.h"
#include "engine/canvas/viewport.h"
#include "engine/core/clock.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/os.h"
#include "engine/core/resource_cache.h"
#include "engine/core/resources.h"
#include "engine/core/rng.h"
#include "engine/core/strings.h"
#include "engine/input/input_script.h"
#include "engine/input/sdl_input.h"
#include "engine/net/curl_transport.h"
#include "engine/platform/billing.h"
#include "engine/platform/close_guard.h"
#include "engine/platform/fake_billing.h"
#include "engine/platform/libsecret_store.h"
#include "engine/platform/secret_store.h"
#include "engine/render/gl/window.h"
#include "engine/render/resource_loaders.h"
#include "engine/render/stretch.h"
#include "engine/renderer/renderer.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/services.h"
#include "engine/text/fallback_font.h"
#include "engine/text/resource_loaders.h"
#include "engine/text/truetype_font.h"
#include "engine/ui/control.h"
#include "engine/ui/gui.h"
#include "engine/ui/theme.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
const engine::Color kBootBackground = engine::Color::from_rgba8(0x17, 0x1b, 0x1c);

bool save_screenshot(engine::Renderer& renderer, const std::string& path) {
    const std::shared_ptr<engine::Image> frame = renderer.capture();
    if (!frame) {
        engine::log_error("Screenshot: no frame was drawn, so there is nothing to save to '" + path + "'.");
        return false;
    }
    if (frame->save_png(path) != engine::Error::Ok) {
        engine::log_error("Screenshot: the frame could not be saved to '" + path + "'.");
        return false;
    }
    return true;
}

// Window events become the tree's application events (a new size reaches the renderer first); input goes through
// the adapter to the tree.
void pump_window_events(engine::Window& window, engine::Renderer& renderer, engine::SceneTree& tree,
                        engine::SdlInputAdapter& input) {
    const auto to_input = [&input](const SDL_Event& event) { input.handle(event); };
    for (const engine::SceneTree::AppEvent event : window.poll_events(to_input)) {
        if (event == engine::SceneTree::AppEvent::SizeChanged) renderer.set_window_size(window.pixel_size());
        tree.notify_app_event(event);
    }
}

// Headless runs use a fixed frame time so that scripted runs are the same every time; otherwise frames follow the
// monotonic clock and sleep away what is left of their time slot. Each frame reads the save once; the first frame
// goes on with the reads of the start (`start_reads`). Answers the exit code.
int run_main_loop(engine::SceneTree& tree, engine::Window& window, engine::Renderer& renderer,
                  engine::SdlInputAdapter& input, engine::InputScriptPlayer* script, const app::Options& options,
                  std::optional<equipment_progress::ReadOnce>& start_reads) {
    const bool fixed_frames = options.headless && (options.frames.has_value() || script != nullptr);
    const auto slot_usec = static_cast<int64_t>(kFrameSeconds * 1e6);
    long frames_left = options.frames.value_or(-1);
    bool screenshot_ok = true;
    bool marked = false;
    app::FrameStats stats;
    int64_t frame_start = engine::monotonic_usec();
    while (frames_left != 0) {
        const equipment_progress::ReadOnce frame_reads;
        const int64_t now = engine::monotonic_usec();
        const double delta = fixed_frames ? kFrameSeconds : static_cast<double>(now - frame_start) / 1e6;
        frame_start = now;
        pump_window_events(window, renderer, tree, input);
        if (script != nullptr) script->begin_frame(tree);
        if (tree.should_quit() || !tree.iterate(delta)) break;
        start_reads.reset();
        if (script != nullptr) {
            script->end_frame();
            if (script->finished() && !options.frames) break;
        }
        if (frames_left > 0) --frames_left;
        if (options.mark_first_frame && !marked && renderer.get_frames_drawn() > 0) {
            // Read back first, so that the mark follows finished pixels rather than queued commands.
            renderer.capture();
            std::printf("%s\n", app::FIRST_FRAME_MARK);
            std::fflush(stdout);
            marked = true;
        }
        if (!options.screenshot_path.empty() && options.screenshot_frame == renderer.get_frames_drawn()) {
            screenshot_ok = save_screenshot(renderer, options.screenshot_path);
        }
        const int64_t spent = engine::monotonic_usec() - frame_start;
        if (options.frame_stats) stats.add(spent);
        if (!fixed_frames && spent < slot_usec) {
            std::this_thread::sleep_for(std::chrono::microseconds(slot_usec - spent));
        }
    }
    if (options.frame_stats) std::printf("%s\n", stats.report(app::peak_resident_kib()).c_str());
    if (!options.screenshot_path.empty()) {
        if (!options.screenshot_frame) {
            screenshot_ok = save_screenshot(renderer, options.screenshot_path);
        } else if (*options.screenshot_frame > renderer.get_frames_drawn()) {
            engine::log_error(engine::format("Screenshot: the run ended after %lld frames, before frame %ld.",
                                             static_cast<long long>(renderer.get_frames_drawn()),
                                             *options.screenshot_frame));
            screenshot_ok = false;
        }
    }
    return tree.exit_code() != 0 ? tree.exit_code() : (screenshot_ok ? 0 : 1);
}

// glibc raises its threshold for serving a block from fresh pages to the largest block freed so far, so once a
// stage picture is freed, every decode and copy below that size stays in the allocator's heaps after it is freed
// (the worker threads' heaps above all) and a run's resident memory only grows. A fixed threshold hands pictures
// back to the system when they are freed.
void hand_back_freed_pictures() {
#ifdef __GLIBC__
    constexpr int kFreshPagesFrom = 1 << 20;
    mallopt(M_MMAP_THRESHOLD, kFreshPagesFrom);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    hand_back_freed_pictures();
    std::vector<std::string> args(argv + 1, argv + argc);
    const app::ParseResult parsed = app::parse_command_line(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "%s\n%s", parsed.error.c_str(), app::usage_text());
        return 2;
    }
    const app::Options& options = parsed.options;
    if (options.help) {
        std::fputs(app::usage_text(), stdout);
        return 0;
    }

    if (options.replay_seed) engine::replay_entropy(static_cast<uint64_t>(*options.replay_seed));
    engine::set_command_line(std::move(args));
    engine::set_resource_dir(options.res_dir.empty() ? std::string(MK_DEFAULT_RES_DIR) : options.res_dir);
    if (!options.user_dir.empty()) engine::set_user_dir(options.user_dir);
    engine::register_render_loaders();
    engine::register_text_loaders();

    // Read before anything opens, so that a mistyped script costs no window.
    engine::InputScriptParse parsed_script;
    if (!options.input_script.empty()) {
        parsed_script = engine::load_input_script(options.input_script);
        if (!parsed_script.ok()) {
            std::fprintf(stderr, "%s\n", parsed_script.error.c_str());
            return 2;
        }
    }

    // A hub start builds the hub while a worker opens the window and its context (the longest wait of a start),
    // where the platform lets a worker make the window, and the hub's large pictures decode on other workers
    // meanwhile. Other first scenes may need the renderer as they are made, so they wait for the window. Nothing
    // here touches SDL's video until the worker is joined, and the audio server (made before the tree, so that it
    // outlives every player in it) has started SDL's audio before the worker starts SDL's video.
    const std::unique_ptr<engine::AudioServer> audio = engine::AudioServer::create({.headless = options.headless});
    const bool opens_on_hub = !options.kit_gallery_tier && options.scene_path.empty();
    engine::WindowOptions window_options{"Marrowkeep", engine::kReferenceCanvasSize, options.headless};
    if (options.window_size) window_options.size = {options.window_size->width, options.window_size->height};
    std::unique_ptr<engine::Window> window;
    std::jthread opening;
    if (engine::Window::opens_on_worker()) {
        opening = std::jthread([&window, &window_options] {
            window = engine::Window::open(window_options);
            if (window && !window->release_context()) window.reset();
            SDL_TLSCleanup();  // SDL's state for a thread it did not start goes with the thread
        });
    } else {
        window = engine::Window::open(window_options);
    }
    const auto wait_for_window = [&opening, &window, &options]() -> bool {
        if (opening.joinable()) opening.join();
        if (window && window->take_context()) return true;
        std::fputs(options.headless ? "No OpenGL ES context for the headless run.\n"
                                    : "No window could be opened (use --headless where there is no display).\n",
                   stderr);
        return false;
    };
    // The start and its first frame build from one read of the save.
    std::optional<equipment_progress::ReadOnce> start_reads(std::in_place);
    if (opens_on_hub) {
        MenuHub::request_first_build_art();
    } else if (!wait_for_window()) {
        return 1;
    }

    // Made before the tree, so the cloud service's holds on it never outlive it.
    engine::CloseGuard close_guard;
    engine::SceneTree tree;
    tree.process_frame.connect(nullptr, [&audio](double delta) { audio->update(delta); });
    // The canvas takes the requested size before the first scene lays out; the renderer gives it the drawable's
    // (larger on a high-density screen) once the window is open.
    engine::Viewport::of(tree).set_window_size(window ? window->pixel_size() : window_options.size);
    if (const auto body_font = engine::ResourceCache::load<engine::TrueTypeFont>(ui_theme::BODY_FONT)) {
        // What the body font lacks comes from the system's wide-coverage font, where there is one; what the pixel
        // fonts lack, from that chain.
        const std::string wide_path(engine::kSystemFallbackFontPath);
        const auto wide = engine::file_exists(wide_path) ? engine::TrueTypeFont::load_file(wide_path) : nullptr;
        std::shared_ptr<engine::Font> font = body_font;
        if (wide) font = engine::FallbackFont::create({body_font, wide});
        engine::Theme::get_default()->set_default_font(font);
        inventory_pixel_font::set_fallback(font);
    }
    main_menu::register_scene();
    node_2d_scene::register_scene();
    credits_screen::register_scene();
    account_screen::register_scene();
    collection_screen::register_scene();
    engine::services::install(
        tree, {{"UITheme", [] { return std::make_unique<UITheme>(); }},
               {"AudioManager", [] { return std::make_unique<AudioManager>(); }},
               {"SceneTransition",
                [] {
                    auto transition = std::make_unique<SceneTransition>();
                    transition->set_overlay_factory([] { return std::make_unique<StageTransition>(); });
                    prepared_stage_map::install(*transition);
                    return transition;
                }},
               {"ButtonFeedback", [] { return std::make_unique<button_feedback::ButtonFeedback>(); }},
               {"Cloud",
                [&close_guard] {
                    return std::make_unique<Cloud>(
                        cloud_config::settings(), std::make_unique<engine::CurlTransport>(),
                        std::make_unique<engine::FallbackSecretStore>(
                            std::make_unique<engine::LibsecretStore>("Marrowkeep")),
                        &close_guard);
                }},
               {"Store",
                [&tree, &options]() -> std::unique_ptr<engine::Node> {
                    Cloud* const cloud = engine::services::get<Cloud>(tree, Cloud::SERVICE_NAME);
                    if (!cloud) return nullptr;
                    // The desktop has no phone store.
                    std::unique_ptr<engine::BillingPlugin> billing = std::make_unique<engine::NoBillingPlugin>();
#if MK_DEV_TOOLS
                    if (options.fake_store) {
                        auto fake = std::make_unique<engine::FakeBillingPlugin>();
                        fake->attach(tree);
                        billing = std::move(fake);
                    }
#else
                    (void)options;
#endif
                    return std::make_unique<Store>(std::move(billing), *cloud, cloud_config::is_configured());
                }}});
#if MK_DEV_TOOLS
    HeroNode::exit_aid = options.exit_aid;
    RunWorld::sewer_stage = options.sewer_stage;
#endif
    std::unique_ptr<engine::Node> first_scene = engine::scene_registry().instantiate(main_menu::PATH);
    if (options.kit_gallery_tier) first_scene = kit_gallery::make(*options.kit_gallery_tier);
    if (!options.scene_path.empty()) {
        first_scene = engine::scene_registry().instantiate(options.scene_path);
        if (!first_scene) return 2;
    }
    // A scene that can build over frames does so from the start as after a scene change, keeping each frame short.
    if (auto* progressive = dynamic_cast<engine::ProgressiveScene*>(first_scene.get())) {
        progressive->set_progressive(true);
    }
    tree.set_current_scene(tree.get_root()->add_child(std::move(first_scene)));
    if (opens_on_hub && !wait_for_window()) return 1;

    engine::Renderer renderer(tree, window->backend());
    renderer.set_window_size(window->pixel_size());
    renderer.set_clear_color(kBootBackground);
    std::optional<engine::InputScriptPlayer> script;
    if (!options.input_script.empty()) {
        script.emplace(std::move(parsed_script.script),
                       [&renderer](const std::string& path) { save_screenshot(renderer, path); });
    }
    engine::SdlInputAdapter input(tree);
    engine::SdlTextInputKeyboard keyboard;
    engine::Gui::of(tree).set_virtual_keyboard(&keyboard);
    const int code = run_main_loop(tree, *window, renderer, input, script ? &*script : nullptr, options, start_reads);
    // An upload started by the close request gets a few frames to finish.
    close_guard.wait(Cloud::CLOSE_WAIT_SECONDS, [&tree](double delta) { tree.iterate(delta); });
    // Quitting mid-run must not lose a commit still on its way to disk.
    meta_progress::wait_for_commits();
    return code;
}
