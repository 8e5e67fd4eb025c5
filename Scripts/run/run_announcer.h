#pragma once
// The notice overlay that shows the run's announcements, and the countdown it announces.

#include <cstddef>
#include <memory>
#include <string>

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
    // Shows the exit line on its own panel over the notices (it slides in, holds, fades and goes, also while the
    // tree is paused) and answers how long it stays fully readable, its entrance included; 0 without the overlay.
    double _announce_castle_joke(const std::string& text);
    // How long a line of that many characters holds once it is in.
    static double joke_hold_seconds(size_t characters);

private:
    HeroNode& hero_;
    engine::Weak<StageNoticeOverlay> _announce_layer;
    std::unique_ptr<StageNoticeOverlay> pending_announcer_;
};
