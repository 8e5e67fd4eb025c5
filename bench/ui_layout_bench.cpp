// Screens as the game builds them: cards added one by one to a live column, and a theme swapped over a page of
// buttons, each settled as a frame would. Each run also times the same work at a small size, so `growth` is the
// cost per item against that reference (1.0 = linear) and `ms` the absolute time on this machine.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "../tests/engine/text/test_fonts.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/range.h"
#include "engine/ui/simple_containers.h"
#include "engine/ui/theme.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

std::shared_ptr<Theme> make_theme(int font_size) {
    auto theme = std::make_shared<Theme>();
    theme->set_default_font(testing::make_block_font());
    theme->set_default_font_size(font_size);
    return theme;
}

struct Screen {
    SceneTree tree;
    Control* root = nullptr;
    VBoxContainer* column = nullptr;

    Screen() {
        root = tree.get_root()->add_child<Control>("Screen");
        root->set_anchors_and_offsets_preset(Control::LayoutPreset::FullRect);
        root->set_theme(make_theme(10));
        column = root->add_child<VBoxContainer>("Column");
        column->set_anchors_and_offsets_preset(Control::LayoutPreset::FullRect);
        Control::settle_layouts();
    }
};

void add_card(VBoxContainer& column, int index) {
    // Distinct names: a repeated name costs the scene a search for a free one, which is not what is measured.
    auto* card = column.add_child<PanelContainer>(std::string("Card").append(std::to_string(index)));
    auto* rows = card->add_child<VBoxContainer>("Rows");
    rows->add_child<Label>("Title", "Card title");
    auto* text = rows->add_child<Label>("Text", "A line of text that wraps inside the card");
    text->set_autowrap_mode(WrapMode::Word);
    rows->add_child<Button>("Action", "Open");
    auto* bar = rows->add_child<ProgressBar>("Progress");
    bar->set_value(index % 100);
    rows->add_child<ColorRect>("Stripe")->set_custom_minimum_size({0, 4});
}

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double build_cards(int count) {
    Screen screen;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < count; ++i) add_card(*screen.column, i);
    Control::settle_layouts();
    return seconds_since(start);
}

double swap_theme(int count) {
    Screen screen;
    for (int i = 0; i < count; ++i) screen.column->add_child<Button>(std::string("Button").append(std::to_string(i)), "Press me");
    Control::settle_layouts();
    const std::shared_ptr<Theme> larger = make_theme(20);
    const Clock::time_point start = Clock::now();
    screen.root->set_theme(larger);
    Control::settle_layouts();
    return seconds_since(start);
}

template <double (*Work)(int)>
void run_against_reference(benchmark::State& state, int reference_count) {
    const auto count = static_cast<int>(state.range(0));
    double total = 0.0;
    double reference = 0.0;
    for (auto _ : state) {
        reference += Work(reference_count);
        const double seconds = Work(count);
        total += seconds;
        state.SetIterationTime(seconds);
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["ms"] = total / runs * 1e3;
    state.counters["growth"] = (total / count) / (reference / reference_count);
}

void BM_BuildCardsIntoLiveColumn(benchmark::State& state) { run_against_reference<build_cards>(state, 50); }
void BM_SwapThemeOverButtons(benchmark::State& state) { run_against_reference<swap_theme>(state, 100); }

BENCHMARK(BM_BuildCardsIntoLiveColumn)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwapThemeOverButtons)->Arg(250)->Arg(500)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
