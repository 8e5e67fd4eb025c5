#pragma once
// A cloud service under a scene tree in a fresh user folder, and a way to run its calls to their end: frames are
// driven (with a short real sleep, so that the transport's threads get answers in) until the call ends or a
// generous real-time limit passes.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "../../engine/core/temp_folder.h"
#include "Scripts/cloud/cloud_service.h"
#include "engine/core/files.h"
#include "engine/net/http_transport.h"
#include "engine/platform/close_guard.h"
#include "engine/platform/secret_store.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/task.h"

namespace cloud_testing {

inline constexpr std::string_view REFRESH_TOKEN_SECRET = "refresh_token";

template <typename T>
engine::Task<> keep_result(engine::Task<T> task, std::optional<T>& out) {
    engine::TaskResult<T> result = co_await std::move(task);
    if (!result.cancelled()) out = std::move(*result);
}

class CloudFixture {
public:
    static constexpr double FRAME = 1.0 / 60.0;

    CloudFixture() { engine::set_user_dir(folder.path()); }
    CloudFixture(const CloudFixture&) = delete;
    CloudFixture& operator=(const CloudFixture&) = delete;

    // A service in the tree, its start-up not yet run (that happens in the next frame).
    Cloud& add(cloud_config::Settings settings, std::unique_ptr<engine::HttpTransport> transport,
               double request_timeout = Cloud::REQUEST_TIMEOUT) {
        auto store = std::make_unique<engine::FakeSecretStore>();
        secrets = store.get();
        auto made = std::make_unique<Cloud>(std::move(settings), std::move(transport), std::move(store), &guard,
                                            request_timeout);
        cloud = tree->get_root()->add_child(std::move(made));
        return *cloud;
    }

    void frame(double delta = FRAME) {
        tree->iterate(delta);
        ++frame_count;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) frame();
    }
    // Frames until `done` holds; false when the real-time limit passed first.
    bool frames_until(const std::function<bool()>& done, double limit_seconds = 30.0) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit_seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            frame();
        }
        return true;
    }

    // The call's answer; fails the test when it did not end in time.
    template <typename T>
    T finish(engine::Task<T> task, double limit_seconds = 30.0) {
        std::optional<T> out;
        engine::start(keep_result(std::move(task), out));
        EXPECT_TRUE(frames_until([&out] { return out.has_value(); }, limit_seconds)) << "the call did not end";
        return out.value_or(T{});
    }

    std::string stored_refresh_token() const {
        const engine::SecretLookup found = secrets->get(REFRESH_TOKEN_SECRET);
        return found.status == engine::SecretStatus::Ok ? found.secret : std::string();
    }
    std::string account_path() const { return folder / Cloud::ACCOUNT_PATH; }

    // In this order, so the tree (and the service in it) goes first.
    engine::testing::TempFolder folder;
    engine::CloseGuard guard;
    std::unique_ptr<engine::SceneTree> tree = std::make_unique<engine::SceneTree>();
    engine::FakeSecretStore* secrets = nullptr;
    Cloud* cloud = nullptr;
    int frame_count = 0;
};

}  // namespace cloud_testing
