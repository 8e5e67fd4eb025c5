#pragma once
// The notice overlay that shows the run's announcements, and the countdown it announces.

#include <memory>

#include "engine/scene/object.h"

class HeroNode;
class StageNoticeOverlay;

class RunAnnouncer {
public:
    explicit RunAnnouncer(HeroNode& hero);
    RunAnnouncer(const RunAnnouncer&) = delete;
    RunAnnouncer& operator=(const RunAnnouncer&) = delete;
    ~RunAnnouncer();

    // Made at set-up; it joins the run scene at the end of that frame.
    void _build_announcer();
    // Each watched second once: the last minute, the last 30 seconds, and every one of the last ten.
    void _check_time_announce();
    // Null before the overlay is made and once it is gone.
    StageNoticeOverlay* notices() const;

private:
    HeroNode& hero_;
    engine::Weak<StageNoticeOverlay> _announce_layer;
    std::unique_ptr<StageNoticeOverlay> pending_announcer_;
};
