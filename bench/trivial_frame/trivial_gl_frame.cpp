// The floor of a cold start: a program that opens the game's headless SDL window with its GL ES context, clears one
// frame and reads a pixel back (so the driver really draws), prints the game's first-frame mark, then exits.

#include <epoxy/gl.h>

#include <cstdio>

#include "app/command_line.h"
#include "engine/render/gl/window.h"

int main() {
    const auto window = engine::Window::open({"trivial", {390, 844}, true});
    if (!window) {
        std::fputs("No OpenGL ES context.\n", stderr);
        return 1;
    }
    glClearColor(0.09F, 0.11F, 0.11F, 1.0F);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    if (pixel[3] != 255) return 1;
    std::printf("%s\n", app::FIRST_FRAME_MARK);
    return 0;
}
