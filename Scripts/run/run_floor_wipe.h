#pragma once
// The floor wipe: once per stage attempt it defeats every enemy on screen, paid with a soul burst of the save
// outside survival. The HUD's button asks for it through the hero.

class HeroNode;

class RunFloorWipe {
public:
    explicit RunFloorWipe(HeroNode& hero) : hero_(hero) {}
    RunFloorWipe(const RunFloorWipe&) = delete;
    RunFloorWipe& operator=(const RunFloorWipe&) = delete;

    void _use_screen_kill();
    bool used() const { return _floor_wipe_used; }

private:
    HeroNode& hero_;
    bool _floor_wipe_used = false;
};
