#pragma once
// The hub under a null renderer, over the baked resources, with a save of the test's own and pages that tests can
// stand in.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "Scripts/menu/hub_page.h"
#include "Scripts/menu/menu_hub.h"
#include "engine/core/resource_cache.h"
#include "engine/core/resources.h"
#include "engine/render/resource_loaders.h"
#include "engine/text/resource_loaders.h"
#include "engine/ui/base_button.h"
#include "engine/ui/label.h"
#include "tests/Scripts/pages/pages_fixture.h"

namespace hub_testing {

struct HubFixture : pages_testing::ScreenFixture {
    hub_pages::Factory pages = hub_pages::make;
    MenuHub* hub = nullptr;

    HubFixture() {
        engine::set_resource_dir(MK_RES_DIR);
        engine::register_render_loaders();
        engine::register_text_loaders();
    }
    // What this test loaded from the baked resources must not answer another test's fixture files.
    ~HubFixture() {
        engine::ResourceCache::reset();
        engine::register_render_loaders();
        engine::register_text_loaders();
    }

    // The hub as a scene change shows it: told its first tab, if any, before it enters the tree.
    MenuHub& open(std::optional<int> tab = std::nullopt) {
        auto made = std::make_unique<MenuHub>(pages);
        if (tab) made->open_on_tab(*tab);
        hub = screen->add_child(std::move(made));
        frames(2);
        return *hub;
    }
    engine::Node* child(const char* name) const { return hub->find_child(name, false); }
    engine::Node* node(const char* name) const { return hub->find_child(name, true); }
    std::string label(const char* name) const {
        const auto* found = dynamic_cast<engine::Label*>(node(name));
        return found ? found->get_text() : "<none>";
    }
    // Frames (with the transfers' threads given time) until `done`; bounded, so a hang fails the test.
    bool until(const std::function<bool()>& done, double seconds = 15.0) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    void press(const char* name) {
        auto* found = dynamic_cast<engine::BaseButton*>(node(name));
        ASSERT_NE(found, nullptr) << name;
        found->pressed.emit();
        frames(2);
    }
};

}  // namespace hub_testing
