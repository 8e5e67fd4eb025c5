#pragma once
// The cloud service against the loopback servers over a save of the test's own (the save fixture's folder and
// clock), its start-up run to its end before the test acts.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "Scripts/cloud/cloud_service.h"
#include "cloud_fixture.h"
#include "engine/net/curl_transport.h"
#include "tests/Scripts/progress/save_fixture.h"
#include "tests/Scripts/support/save_builder.h"
#include "tools/cloud_servers/loopback_cloud.h"

namespace cloud_testing {

using cloud_servers::Fault;
using cloud_servers::LoopbackCloud;

// Far above what a loopback exchange takes, so that only a fault meets it.
inline constexpr double LOOPBACK_TIMEOUT = 1.5;
inline constexpr double CALL_LIMIT = 15.0;

class LoopbackTest : public progress_testing::SaveTest {
public:
    LoopbackTest() {
        // The service fixture picked a folder of its own; the save fixture's is the one the test looks at.
        engine::set_user_dir(folder.path());
        start_cloud(servers.settings());
    }

    Cloud& cloud() const { return *service.cloud; }

    template <typename T>
    T run(engine::Task<T> task) {
        return service.finish(std::move(task), CALL_LIMIT);
    }
    // Starts a call without waiting; its answer lands in `out`.
    template <typename T>
    void begin(engine::Task<T> task, std::optional<T>& out) {
        engine::start(keep_result(std::move(task), out));
    }
    bool pump_until(const std::function<bool()>& done) {
        const bool ended = service.frames_until(done, CALL_LIMIT);
        EXPECT_TRUE(ended) << "still waiting after " << CALL_LIMIT << " s";
        return ended;
    }

    // A fresh service over the same folder, as after a restart or in a build with other settings.
    void start_cloud(cloud_config::Settings settings, double timeout = LOOPBACK_TIMEOUT) {
        if (service.cloud) {
            service.tree->get_root()->remove_child(service.cloud);
            service.cloud = nullptr;
        }
        const int grant_runs = servers.requests("GET /grants");
        Cloud& added = service.add(std::move(settings), std::make_unique<engine::CurlTransport>(), timeout);
        if (!added.is_available()) return;
        // The start-up signs a guest up and runs its grants. A grant run of the fixture's own is refused while that
        // one is under way, so once one has gone out too, the start-up's is over.
        while (servers.requests("GET /grants") < grant_runs + 2 && !::testing::Test::HasFailure()) {
            run(added.process_grants());
            service.frame();
        }
    }

    void put_played_save(int64_t crystals = 50) {
        save_testing::SaveBuilder save;
        save.set(save_keys::CRYSTALS, crystals).set(save_keys::HIGHEST_CLEARED, 7).set(save_keys::HERO_LEVEL, 9);
        put_save(save);
    }

    LoopbackCloud servers;
    CloudFixture service;
};

}  // namespace cloud_testing
