/*
 * Builds the hub's skill tab, which shows the talent tree on a pannable, zoomable canvas and lets
 * the player inspect, learn and refund talents. _refresh reads the skill state into data_, and the
 * canvas, the points line, the Reset button and the modals draw from that one snapshot. A tapped
 * node opens a modal whose button calls skill_progress, and handle() sends success to the hub and
 * shows failure on the page. For a first-time player the same path is led by spotlights, first on
 * the root talent and then on its Learn button. These hang outside the page, so they must be
 * cleared separately from it.
 */
#include "Scripts/menu/skill_page.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "Scripts/ui/menu_guidance.h"
#include "Scripts/menu/menu_tutorial.h"
#include "Scripts/menu/skill_tree_canvas.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/save_keys.h"
#include "Scripts/progress/save_values.h"
#include "Scripts/progress/skill_catalog.h"
#include "Scripts/ui/menu_page_ui.h"
#include "Scripts/ui/ui_theme.h"
#include "engine/core/resource_cache.h"
#include "engine/core/strings.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/scroll_container.h"

namespace {

constexpr engine::Color FAILURE = engine::Color::from_rgba8(0xff, 0xb6, 0x9e);
constexpr engine::Color GUIDE = engine::Color::from_rgba8(0xff, 0xe3, 0x95);
constexpr engine::Color SHADE{0, 0, 0, 0.88F};
constexpr float MARGIN = 12.0F;
// Below the top bar's second row of buttons, which stands over every page.
constexpr float TOP_CLEARANCE = 76.0F;
constexpr float MODAL_SIDE_GAP = 16.0F;
constexpr float TARGET_SIDE = 48.0F;
// The talent the tutorial points at. It must exist in the skill catalogue, or show_guidance stops
// before placing a spotlight.
constexpr std::string_view ROOT_TALENT = "vitality";
constexpr std::string_view HINT =
    "Gold glow: can learn - green tick: learned\nDrag to explore - pinch or +/- to zoom";

// The id is wrapped in a Variant holding a std::string so that it is compared with the array's
// entries as the same kind of value.
bool learned(const engine::Array& unlocked, std::string_view id) {
    return std::find(unlocked.begin(), unlocked.end(), engine::Variant(std::string(id))) != unlocked.end();
}

// The tutorial step held in the save. A save that could not be read gives a default text instead
// of a null dereference.
std::string intro_step() {
    const std::shared_ptr<const engine::ConfigFile> save = equipment_progress::read_shared();
    return save ? save_values::text(*save, save_keys::MENU_INTRO, "") : std::string();
}

}  // namespace

SkillPage::SkillPage(HubHost& host) : HubPage("SkillPageContent"), host_(host) {}

SkillPage::~SkillPage() = default;

// Until _ready has made the canvas, the view handed to restore_view is returned unchanged, so a
// page that never entered the tree does not lose it. With neither a canvas nor a stored view the
// result is a null Variant, which restore_view ignores.
engine::Variant SkillPage::kept_view() const {
    if (!canvas_) return saved_view_.empty() ? engine::Variant() : engine::Variant(saved_view_);
    return canvas_->view_state();
}

// This merely stores the view; _ready passes it to the canvas. It therefore has to be called
// before the page enters the tree to have an effect.
void SkillPage::restore_view(const engine::Variant& view) {
    if (view.is_dictionary()) saved_view_ = view.as_dictionary();
}

void SkillPage::_ready() {
    set_anchors_preset(LayoutPreset::FullRect);
    menu_page_ui::backdrop(*this);
    auto* column = add_child<engine::VBoxContainer>("SkillColumn");
    column->set_anchors_preset(LayoutPreset::FullRect);
    column->set_offset(engine::Side::Left, MARGIN);
    column->set_offset(engine::Side::Top, TOP_CLEARANCE);
    // The anchors sit on the parent's edges, so the right and bottom insets are negative: -12
    // moves those edges 12 units inwards.
    for (const engine::Side side : {engine::Side::Right, engine::Side::Bottom}) column->set_offset(side, -MARGIN);
    column->add_theme_constant_override("separation", 6);
    column->set_mouse_filter(MouseFilter::Ignore);

    engine::Label* title = menu_page_ui::text(*column, "Skills", 24);
    title->set_name("SkillTitle");
    points_ = menu_page_ui::text(*column, "", 16);
    points_->set_name("SkillPoints");
    notice_ = menu_page_ui::text(*column, "", 14);
    notice_->set_name("SkillNotice");
    notice_->set_max_lines_visible(3);
    // A message set before the page entered the tree, such as the result of a purchase, takes the
    // place of the default notice.
    show_notice(message_.empty() ? DEFAULT_NOTICE : std::string_view(message_), false);

    auto canvas = std::make_unique<SkillTreeCanvas>();
    canvas->restore_view(saved_view_);
    canvas->set_v_size_flags(SizeExpandFill);
    canvas->node_selected.connect(this, [this](const std::string& id) { open_talent(id); });
    // The column takes ownership of the canvas here; canvas_ is kept for access and is also the
    // sign that the page has been built.
    canvas_ = column->add_child(std::move(canvas));

    menu_page_ui::text(*column, HINT, 11)->set_name("SkillHint");
    auto* row = column->add_child<engine::HBoxContainer>("TreeControls");
    row->add_theme_constant_override("separation", 6);
    // Measured at each tap and not once here, because the canvas has no laid-out size yet while
    // _ready runs. Zooming around this point keeps the middle of the view in place.
    const auto centre = [this] { return canvas_->get_size() / 2; };
    const auto control = [row](std::string_view name, std::string_view text, menu_page_ui::Action action) {
        engine::Button* button = menu_page_ui::inventory_button(*row, name, text, {0, 44}, std::move(action));
        button->set_h_size_flags(SizeExpandFill);
        return button;
    };
    control("Home", "Home", [this] { canvas_->home(); });
    control("ZoomOut", "-", [this, centre] { canvas_->set_zoom(canvas_->zoom() / ZOOM_STEP, centre()); });
    control("ZoomIn", "+", [this, centre] { canvas_->set_zoom(canvas_->zoom() * ZOOM_STEP, centre()); });
    reset_ = control("ResetSkills", "Reset", [this] { open_reset(); });
    engine::Button* stats =
        menu_page_ui::inventory_button(*column, "TalentStats", "Talent stats", {0, 44}, [this] { open_talent_stats(); });
    menu_page_ui::style_inventory_button(*stats, "Talent stats", {360, 44}, 14);
    // Comes last because it fills the widgets made above. If the state cannot be read, its error
    // replaces the notice set earlier.
    _refresh();
}

void SkillPage::_exit_tree() {
    // The spotlights live on the hub, outside the page.
    clear_guidance();
}

// Does nothing before the label exists. It sets the text colour on each call, so a caller wanting
// another colour must apply it afterwards, as show_guidance does.
void SkillPage::show_notice(std::string_view text, bool failed) {
    if (!notice_) return;
    notice_->set_text(std::string(text));
    notice_->add_theme_color_override("font_color", failed ? FAILURE : menu_page_ui::TEXT_COLOR);
}

// Replaces the snapshot. When the read fails, the points line and the tree keep what they last
// showed, Reset is disabled, and the modals that spend something refuse to open because they test
// data_.ok.
void SkillPage::_refresh() {
    data_ = skill_progress::state();
    if (!data_.ok) {
        show_notice(data_.message, true);
        if (reset_) reset_->set_disabled(true);
        return;
    }
    if (points_) {
        // With 2 points available, 3 spent and level 5 this reads "2 available - 3 / 5 spent".
        points_->set_text(engine::format("%d available - %d / %d spent", static_cast<int>(data_.available),
                                         static_cast<int>(data_.spent), static_cast<int>(data_.level)));
    }
    if (canvas_) {
        // These are plain fields that trigger nothing by themselves, so the redraw must be
        // requested after both are set.
        canvas_->unlocked = data_.unlocked;
        canvas_->points = data_.available;
        canvas_->queue_redraw();
    }
    if (reset_) reset_->set_disabled(data_.spent <= 0);
}

// ---------------------------------------------------------------- modals

engine::VBoxContainer* SkillPage::open_modal(std::string_view title) {
    // The shade stops input to the page behind it, and its name is how the other methods find an
    // open modal. Callers check that none is open before coming here, which keeps it to one at a
    // time.
    auto* shade = add_child<engine::ColorRect>(std::string(MODAL_NAME), SHADE);
    shade->set_anchors_preset(LayoutPreset::FullRect);
    shade->set_mouse_filter(MouseFilter::Stop);
    auto* panel = shade->add_child<engine::Panel>("SkillModalPanel");
    panel->add_theme_stylebox_override("panel", ui_theme::panel_style({360, 420}));
    panel->set_anchors_preset(LayoutPreset::FullRect);
    panel->set_offset(engine::Side::Left, MODAL_SIDE_GAP);
    panel->set_offset(engine::Side::Right, -MODAL_SIDE_GAP);
    // The panel leaves 15% of the page's height free above and below: on a page 800 high the
    // offsets are 120 and -120, giving a panel of 560.
    panel->set_offset(engine::Side::Top, get_size().y * 0.15F);
    panel->set_offset(engine::Side::Bottom, -get_size().y * 0.15F);
    auto* scroll = panel->add_child<engine::ScrollContainer>("SkillModalScroll");
    scroll->set_anchors_preset(LayoutPreset::FullRect);
    for (const engine::Side side : {engine::Side::Left, engine::Side::Top}) scroll->set_offset(side, MARGIN);
    for (const engine::Side side : {engine::Side::Right, engine::Side::Bottom}) scroll->set_offset(side, -MARGIN);
    scroll->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::Disabled);
    engine::VBoxContainer* column = menu_page_ui::card(*scroll, title);
    // handle() looks the column up by this name to add an error to it.
    column->set_name("CardColumn");
    if (auto* card = dynamic_cast<engine::Control*>(column->get_parent())) card->set_h_size_flags(SizeExpandFill);
    return column;
}

void SkillPage::close_modal() {
    if (engine::Node* modal = find_child(std::string(MODAL_NAME), false)) modal->detach_and_free();
}

// Works from the last snapshot without reading the state again. A second tap while a modal is
// open, or an id the catalogue does not know, is ignored.
void SkillPage::open_talent(const std::string& id) {
    if (find_child(std::string(MODAL_NAME), false) || !data_.ok) return;
    const skill_catalog::SkillNode* node = skill_catalog::find(id);
    if (!node) return;
    engine::VBoxContainer* column = open_modal(node->name);
    const bool known = learned(data_.unlocked, id);
    menu_page_ui::icon(*column, engine::ResourceCache::load<engine::Texture>(node->icon), {64, 64});
    menu_page_ui::text(*column, ui_theme::capitalised(node->branch) + " branch", 16, node->color);
    menu_page_ui::text(*column, skill_catalog::description(node->bonus), 16);
    menu_page_ui::text(*column,
                       known ? std::string("Learned")
                             : engine::format("Cost: 1 Skill point\nAvailable: %d", static_cast<int>(data_.available)),
                       16);
    // Final talents depend on several parent pairs, the others on a single parent. The count is
    // capped, so 5 finished pairs still read "4/4". A talent whose parent is not in the catalogue
    // gets no requirement line.
    if (node->final) {
        const int pairs = std::min(4, skill_catalog::final_pairs(id, data_.unlocked));
        menu_page_ui::text(*column,
                           engine::format("Requires final leaves from 4 different parent pairs.\nProgress: %d/4 pairs",
                                          pairs),
                           14);
    } else if (const skill_catalog::SkillNode* parent = skill_catalog::find(node->parent)) {
        menu_page_ui::text(*column,
                           engine::format("Requires: %s%s", parent->name.c_str(),
                                          learned(data_.unlocked, parent->id) ? " (learned)" : ""),
                           14);
    }
    // The id is captured by copy, since the reference passed in may be gone by the time the button
    // is tapped.
    engine::Button* learn_button =
        menu_page_ui::inventory_button(*column, "LearnSkill", "Learn", {0, 48}, [this, id] { learn(id); });
    const bool can_learn =
        !known && skill_catalog::requirements_met(id, data_.unlocked) && data_.available > 0;
    learn_button->set_disabled(!can_learn);
    menu_page_ui::back_button(*column, "CloseSkill", "Close", {0, 48}, [this] { close_modal(); });
    // The second tutorial step. Any earlier spotlight is removed first because guidance_ tracks a
    // single one, and tapping the overlay runs the same learn() as the button beneath it.
    if (can_learn && intro_step() == menu_tutorial::LEARN) {
        clear_guidance();
        spotlight(*learn_button, "LEARN YOUR TALENT",
                  "Tap Learn to spend one Skill point.\nThis permanent bonus applies next run.",
                  [this, id] { learn(id); });
    }
}

void SkillPage::open_reset() {
    if (find_child(std::string(MODAL_NAME), false)) return;
    // Points and cubes may have changed since the last read, so the price is worked out from a
    // fresh state.
    _refresh();
    if (!data_.ok || data_.spent <= 0) return;
    engine::VBoxContainer* column = open_modal("Reset Skills");
    const auto spent = static_cast<int>(data_.spent);
    menu_page_ui::text(*column,
                       engine::format("Refund all %d spent points?\nCost: %d reroll cubes\nYou have: %d", spent, spent,
                                      static_cast<int>(data_.cubes)),
                       16);
    menu_page_ui::text(*column, "One cube per spent point. Unspent points are not charged. Applies next run.", 14);
    // Fixed when the modal opens, so that confirming passes on the number the player was shown and
    // not a later one.
    const int64_t shown_spent = data_.spent;
    engine::Button* confirm = menu_page_ui::inventory_button(
        *column, "ConfirmReset", engine::format("Spend %d cubes", spent), {0, 48},
        [this, shown_spent] { confirm_reset(shown_spent); });
    // One cube pays for one point: 5 spent points with 3 cubes disables the button and adds the
    // shortage line, while exactly 5 cubes are enough.
    const bool short_of_cubes = data_.cubes < data_.spent;
    confirm->set_disabled(short_of_cubes);
    if (short_of_cubes) {
        menu_page_ui::text(*column, "Not enough cubes. Shop: 100 crystals each.", 14)->set_name("CubeShortage");
    }
    menu_page_ui::inventory_button(*column, "CubeShop", "Get cubes in Shop", {0, 48}, [this] {
        close_modal();
        host_.select_tab(0);
    });
    menu_page_ui::back_button(*column, "CancelReset", "Cancel", {0, 48}, [this] { close_modal(); });
}

void SkillPage::open_talent_stats() {
    if (find_child(std::string(MODAL_NAME), false)) return;
    _refresh();
    engine::VBoxContainer* column = open_modal("Talent stats");
    // Unlike the other two modals, this one opens even when the state cannot be read, and shows
    // the reason in place of the bonuses.
    if (data_.ok) {
        const engine::Dictionary bonuses = skill_progress::bonuses(data_);
        menu_page_ui::text(*column, bonuses.empty() ? "No talents learned yet." : skill_catalog::description(bonuses),
                           14)
            ->set_name("TalentStatsText");
    } else {
        menu_page_ui::text(*column, data_.message, 14, FAILURE)->set_name("TalentStatsText");
    }
    menu_page_ui::back_button(*column, "CloseTalentStats", "Close", {0, 48}, [this] { close_modal(); });
}

// ---------------------------------------------------------------- learning and resetting

void SkillPage::learn(const std::string& id) { handle(skill_progress::unlock(id)); }

void SkillPage::confirm_reset(int64_t spent) { handle(skill_progress::reset(spent)); }

void SkillPage::handle(const result_record::Result& result) {
    if (result.ok) {
        // The spotlight goes before the hub is told, because the hub answers a change by
        // rebuilding its pages. Nothing on this page is touched after that call.
        clear_guidance();
        host_.commerce_changed(result.message);
        return;
    }
    // A failure is shown on each layer that is present, since a spotlight or a modal can cover the
    // notice at the top of the page.
    if (MenuGuidance* shown = guidance_.get()) shown->show_error(result.message);
    if (auto* modal = find_child(std::string(MODAL_NAME), false)) {
        if (auto* column = dynamic_cast<engine::VBoxContainer*>(modal->find_child("CardColumn", true))) {
            menu_page_ui::text(*column, result.message, 14, FAILURE)->set_name("SkillModalError");
        }
    }
    show_notice(result.message, true);
}

// ---------------------------------------------------------------- the first-talent tutorial

void SkillPage::spotlight(engine::Control& target, std::string_view heading, std::string_view words,
                          std::function<void()> tapped) {
    engine::SceneTree* tree = get_tree();
    if (!tree) return;
    // The overlay is attached to the current scene, or to the root if there is none, so that it
    // can lie over the whole hub and not just this page.
    engine::Node* scene = tree->get_current_scene() ? tree->get_current_scene() : tree->get_root();
    auto made = std::make_unique<MenuGuidance>();
    // Not the hub's own overlay's name: the hub counts this one as cover and leaves it alone.
    made->set_name("SkillGuidance");
    made->target = &target;
    made->heading = std::string(heading);
    made->words = std::string(words);
    made->activated.connect(this, std::move(tapped));
    made->skipped.connect(this, [this] { host_.tutorial_skipped(); });
    // The scene owns the overlay. guidance_ is a handle that has to be tested through get() before
    // use.
    guidance_ = scene->add_child(std::move(made));
}

void SkillPage::show_guidance(const std::string& words) {
    _refresh();
    if (!data_.ok) return;
    show_notice(words, false);
    notice_->add_theme_font_size_override("font_size", 12);
    notice_->add_theme_color_override("font_color", GUIDE);
    // The notice above is updated on each call, but a second spotlight is not stacked on an
    // existing one, nor placed over an open modal.
    if (guidance_.get() || find_child(std::string(MODAL_NAME), false) || !canvas_) return;
    // The view must be reset before the target is placed, because the position below is computed
    // from the pan and zoom of that moment.
    canvas_->home();
    const skill_catalog::SkillNode* root = skill_catalog::find(ROOT_TALENT);
    if (!root) return;
    auto* target = canvas_->add_child<engine::Control>("TutorialTalentTarget");
    target->set_mouse_filter(MouseFilter::Ignore);
    // Converts tree coordinates to canvas coordinates. With pan (100, 50), zoom 0.5 and a talent
    // at (200, 300) the centre is (200, 200), and the 48-wide target starts at (176, 176).
    const engine::Vector2 at = canvas_->pan() + root->position * static_cast<float>(canvas_->zoom());
    target->set_position(at - engine::Vector2{TARGET_SIDE, TARGET_SIDE} / 2);
    target->set_size({TARGET_SIDE, TARGET_SIDE});
    tutorial_target_ = target;
    spotlight(*target, "YOUR FIRST TALENT", words, [this] {
        // Clearing must come first: open_talent may put up the next spotlight, on Learn, and
        // clearing afterwards would remove it.
        clear_guidance();
        open_talent(std::string(ROOT_TALENT));
    });
}

// Can be called at any time, also with nothing shown. The overlay is freed before the target it
// points at, and both handles are emptied so that a later show_guidance can start again.
void SkillPage::clear_guidance() {
    if (MenuGuidance* shown = guidance_.get()) shown->detach_and_free();
    guidance_ = {};
    if (engine::Control* target = tutorial_target_.get()) target->detach_and_free();
    tutorial_target_ = {};
}
