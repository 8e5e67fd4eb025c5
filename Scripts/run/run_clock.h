#pragma once
// The attempt's clock and the stage's goals: kills and bosses to clear, the time given, the time left and the
// seconds the exit and the bought extra time add.

#include <cstdint>
#include <string>

class HeroNode;

class RunClock {
public:
    static constexpr double ROUND_DURATION = 120.0;
    static constexpr double LONG_RUN_DURATION = 300.0;
    static constexpr int64_t TRAINING_KILL_GOAL = 300;

    explicit RunClock(const HeroNode& hero) : hero_(hero) {}
    RunClock(const RunClock&) = delete;
    RunClock& operator=(const RunClock&) = delete;

    int64_t _kill_goal = 100;
    int64_t _boss_goal = 3;
    double _run_duration = ROUND_DURATION;
    double _time_remaining = ROUND_DURATION;
    double _extra_time_added = 0.0;
    bool _extra_time_used = false;
    // The countdown's last announced second; bought time starts it afresh.
    int64_t _last_second = -1;

    // Answers the clock's ending, or "" while the run goes on; a campaign run without bought time opens the offer.
    std::string _run_clock_ending() const;

private:
    const HeroNode& hero_;
};
