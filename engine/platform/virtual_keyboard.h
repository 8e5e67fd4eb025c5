#pragma once
// The on-screen keyboard of a touch screen. Desktops have a real keyboard: DesktopKeyboard shows nothing and is
// always 0 px high.

namespace engine {

enum class KeyboardType { Default, Multiline, Number, Decimal, Phone, Email, Password, Url };

class VirtualKeyboard {
public:
    virtual ~VirtualKeyboard() = default;

    // In screen px; 0 while hidden. Polled each frame: the keyboard slides in and out on its own time.
    virtual int height() const = 0;
    virtual void show(KeyboardType type) = 0;
    virtual void hide() = 0;
};

class DesktopKeyboard final : public VirtualKeyboard {
public:
    int height() const override { return 0; }
    void show(KeyboardType) override {}
    void hide() override {}
};

}  // namespace engine
