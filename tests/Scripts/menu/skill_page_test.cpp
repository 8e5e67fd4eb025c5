// The skill page over a save of the test's own, with a host that records what the page asks of the hub.

#include "Scripts/menu/skill_page.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Scripts/ui/menu_guidance.h"
#include "Scripts/menu/menu_tutorial.h"
#include "Scripts/menu/skill_tree_canvas.h"
#include "Scripts/progress/save_keys.h"
#include "Scripts/progress/skill_progress.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "tests/Scripts/hub/hub_fixture.h"
#include "tests/Scripts/menu/recording_host.h"
#include "tests/Scripts/support/save_builder.h"

namespace {

using save_testing::SaveBuilder;

// The hero's level decides how many skill points exist: level 3 with one learned talent reads as
// "2 available - 1 / 3 spent" on the page. Cubes go in under the rolls key, the balance that a
// reset is paid from.
SaveBuilder skills_save(int64_t level, engine::Array learned = {}, int64_t cubes = 0) {
    return SaveBuilder().welcomed().set(save_keys::HERO_LEVEL, level).set("skills", "unlocked", learned).set(
        save_keys::ROLLS, cubes);
}

struct PageFixture : hub_testing::HubFixture {
    menu_testing::RecordingHost host;
    SkillPage* page = nullptr;

    // The save is stored before the page is made, so the page cannot read an older one. The tree
    // owns the page after add_child; the raw pointer kept here is null until build has run.
    void build(const SaveBuilder& save, const std::string& message = {}) {
        put_save(save);
        auto made = std::make_unique<SkillPage>(host);
        made->set_message(message);
        page = screen->add_child(std::move(made));
        page->set_size({390, 680});
        frames(2);
    }
    // The search starts at the root of the tree and not at the page, so modals and spotlights are
    // found wherever they are attached. A missing node gives null.
    engine::Node* find(const char* name) const { return tree.get_root()->find_child(name, true); }
    std::string text(const char* name) const {
        const auto* label = dynamic_cast<engine::Label*>(find(name));
        return label ? label->get_text() : "<none>";
    }
    engine::Button* button(const char* name) const { return dynamic_cast<engine::Button*>(find(name)); }
    // Emits the signal itself instead of sending a click, so it proves what the handler does, not
    // that the button can be reached. The assertion leaves only this helper when the button is
    // missing; the calling test goes on.
    void press(const char* name) {
        engine::Button* found = button(name);
        ASSERT_NE(found, nullptr) << name;
        found->pressed.emit();
        frames(1);
    }
    // A node already queued for deletion is left out, so a modal closed and replaced within one
    // frame counts as one. The plain search in find makes no such distinction.
    int count(std::string_view name) const {
        int n = 0;
        std::function<void(engine::Node&)> walk = [&](engine::Node& node) {
            if (node.get_name() == name && !node.is_queued_for_deletion()) ++n;
            for (engine::Node* child : node.get_children()) walk(*child);
        };
        walk(*tree.get_root());
        return n;
    }
};

TEST(SkillPage, TheHeaderAndResetFollowTheSave) {
    struct Case {
        const char* name;
        SaveBuilder save;
        std::string message;
        std::string points;
        // Empty marks the save whose skills cannot be read; the loop then compares the notice with
        // the page's own error message instead of a fixed text.
        std::string notice;
        bool reset_enabled;
    };
    const std::vector<Case> cases = {
        {"nothing spent", skills_save(3), "", "3 available - 0 / 3 spent", std::string(SkillPage::DEFAULT_NOTICE), false},
        {"one spent", skills_save(3, {"vitality"}), "", "2 available - 1 / 3 spent",
         std::string(SkillPage::DEFAULT_NOTICE), true},
        {"a kept message", skills_save(1, {"vitality"}), "Vitality learned. Applies next run.",
         "0 available - 1 / 1 spent", "Vitality learned. Applies next run.", true},
        {"more learned than levels", skills_save(1, {"vitality", "resolve"}), "", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageFixture ui;
        ui.build(c.save, c.message);
        if (!c.points.empty()) {
            EXPECT_EQ(ui.text("SkillPoints"), c.points);
        }
        if (!c.notice.empty()) {
            EXPECT_EQ(ui.text("SkillNotice"), c.notice);
        } else {
            // Two learned talents at level 1 spend more points than the level gives, so the data
            // is refused as a whole. The page must still show why, and must open no detail.
            EXPECT_FALSE(ui.page->data().ok);
            EXPECT_EQ(ui.text("SkillNotice"), ui.page->data().message);
            ui.page->open_talent("vitality");
            EXPECT_EQ(ui.find("SkillDetails"), nullptr) << "no detail over unreadable skills";
        }
        EXPECT_EQ(!ui.button("ResetSkills")->is_disabled(), c.reset_enabled);
    }
}

// Each refused case has a single obstacle: "resolve" at level 2 has points but no learned parent,
// while at level 1 with "vitality" learned it has the parent but 1 - 1 = 0 points.
TEST(SkillPage, LearnIsOfferedOnlyWithAPointAndItsParent) {
    struct Case {
        const char* name;
        SaveBuilder save;
        const char* id;
        bool enabled;
        const char* cost;
    };
    const std::vector<Case> cases = {
        {"the root with a point", skills_save(1), "vitality", true, "Cost: 1 Skill point\nAvailable: 1"},
        {"a child of an unlearned parent", skills_save(2), "resolve", false, "Cost: 1 Skill point\nAvailable: 2"},
        {"a learned talent", skills_save(2, {"vitality"}), "vitality", false, "Learned"},
        {"no point left", skills_save(1, {"vitality"}), "resolve", false, "Cost: 1 Skill point\nAvailable: 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageFixture ui;
        ui.build(c.save);
        ui.page->open_talent(c.id);
        ASSERT_NE(ui.button("LearnSkill"), nullptr);
        EXPECT_EQ(!ui.button("LearnSkill")->is_disabled(), c.enabled);
        bool found = false;
        // The cost line is looked up by its exact text among the direct children of the column, so
        // a changed word or line break fails the case.
        for (engine::Node* child : ui.find("CardColumn")->get_children()) {
            if (const auto* label = dynamic_cast<engine::Label*>(child)) found |= label->get_text() == c.cost;
        }
        EXPECT_TRUE(found) << c.cost;
    }
}

TEST(SkillPage, LearningCommitsOnceAndReportsToTheHub) {
    PageFixture ui;
    ui.build(skills_save(2));
    ui.page->open_talent("vitality");
    ui.press("LearnSkill");
    // Stops the test here if the count is wrong, because the next line indexes the first entry.
    ASSERT_EQ(ui.host.successes.size(), 1U);
    EXPECT_EQ(ui.host.successes[0], "Vitality learned. Applies next run.");
    EXPECT_EQ(ui.stored_value("skills", "unlocked"), engine::Variant(engine::Array{"vitality"}));
}

// The first modal wins: reset, talent stats and a tap on the canvas are all ignored while it is
// open. The save holds a spent point and cubes, so a shortage is not what keeps the reset away.
TEST(SkillPage, OnlyOneModalOpensAtATime) {
    PageFixture ui;
    ui.build(skills_save(3, {"vitality"}, 5));
    ui.page->open_talent("resolve");
    ui.page->open_reset();
    ui.page->open_talent_stats();
    ui.page->canvas()->node_selected.emit("vitality");
    EXPECT_EQ(ui.count("SkillDetails"), 1);
    // The modals share the name "SkillDetails", so the count alone cannot tell which one stayed.
    // The learn button shows it is still the talent's.
    EXPECT_NE(ui.find("LearnSkill"), nullptr);
    ui.press("CloseSkill");
    ui.frames(1);
    ui.page->open_talent_stats();
    EXPECT_EQ(ui.count("SkillDetails"), 1);
    EXPECT_NE(ui.text("TalentStatsText").find("max health"), std::string::npos);
}

// One spent point costs one cube, so 0 cubes disables the confirm button and shows the shortage
// line, while 1 is exactly enough.
TEST(SkillPage, ResetAsksForOneCubePerPointAndRefusesAChangedAllocation) {
    struct Case {
        int64_t cubes;
        bool confirm_enabled;
        bool shortage_line;
    };
    for (const Case& c : std::vector<Case>{{0, false, true}, {1, true, false}, {9, true, false}}) {
        SCOPED_TRACE(c.cubes);
        PageFixture ui;
        ui.build(skills_save(3, {"vitality"}, c.cubes));
        ui.page->open_reset();
        EXPECT_EQ(!ui.button("ConfirmReset")->is_disabled(), c.confirm_enabled);
        EXPECT_EQ(ui.find("CubeShortage") != nullptr, c.shortage_line);
    }
    PageFixture ui;
    ui.build(skills_save(3, {"vitality"}, 9));
    ui.page->open_reset();
    // Another talent learned elsewhere while the modal shows one spent point.
    ASSERT_TRUE(skill_progress::unlock("resolve").ok);
    // The modal was opened for one point but two are now spent. Confirming must neither charge nor
    // refund on the old figure, so both talents stay stored.
    ui.press("ConfirmReset");
    EXPECT_TRUE(ui.host.successes.empty());
    EXPECT_EQ(ui.text("SkillModalError"), "Your Skills changed. Review the reset cost again.");
    EXPECT_EQ(ui.stored_value("skills", "unlocked"), engine::Variant(engine::Array{"vitality", "resolve"}));
    // Going to the shop closes the modal as well as asking the host for tab 0; otherwise the next
    // open_reset would be ignored.
    ui.press("CubeShop");
    EXPECT_EQ(ui.host.tabs, std::vector<int>{0});
    EXPECT_EQ(ui.count("SkillDetails"), 0);
    // Reopening reads the allocation afresh: two spent points now cost 2 of the 9 cubes, and the
    // same button succeeds.
    ui.page->open_reset();
    ui.press("ConfirmReset");
    ASSERT_EQ(ui.host.successes.size(), 1U);
    EXPECT_EQ(ui.host.successes[0], "2 points refunded for 2 reroll cubes. Applies next run.");
    EXPECT_EQ(ui.stored_value("skills", "unlocked"), engine::Variant(engine::Array{}));
}

TEST(SkillPage, TheFirstTalentGuidanceShowsOneSpotlightThenTheLearnStep) {
    PageFixture ui;
    ui.build(skills_save(1).set(save_keys::MENU_INTRO, std::string(menu_tutorial::LEARN)));
    // Asking four times for the same guidance must leave one spotlight and one target, not a stack
    // of them.
    for (int poll = 0; poll < 4; ++poll) {
        ui.page->show_guidance(std::string(menu_tutorial::LEARN_WORDS));
        ui.frames(1);
    }
    EXPECT_EQ(ui.count("SkillGuidance"), 1);
    EXPECT_EQ(ui.count("TutorialTalentTarget"), 1);
    EXPECT_EQ(ui.text("SkillNotice"), std::string(menu_tutorial::LEARN_WORDS));
    auto* spotlight = dynamic_cast<MenuGuidance*>(ui.find("SkillGuidance"));
    ASSERT_NE(spotlight, nullptr);
    EXPECT_EQ(spotlight->heading, "YOUR FIRST TALENT");
    // Activating the spotlight opens the talent's detail and moves the guidance on to the learn
    // button. The node is looked up again afterwards, since the old pointer may no longer be
    // valid.
    spotlight->activated.emit();
    ui.frames(1);
    ASSERT_NE(ui.find("SkillDetails"), nullptr);
    auto* learn = dynamic_cast<MenuGuidance*>(ui.find("SkillGuidance"));
    ASSERT_NE(learn, nullptr);
    EXPECT_EQ(learn->heading, "LEARN YOUR TALENT");
    EXPECT_EQ(ui.count("SkillGuidance"), 1);
    // Skipping only reports to the host here; the step stays in place, which is why the same
    // pointer can still be activated below.
    learn->skipped.emit();
    EXPECT_EQ(ui.host.skips, 1);
    learn->activated.emit();
    ui.frames(1);
    EXPECT_EQ(ui.host.successes, std::vector<std::string>{"Vitality learned. Applies next run."});
    EXPECT_EQ(ui.count("SkillGuidance"), 0);
}

// The count walks the whole tree, so a spotlight attached outside the page would be noticed if it
// outlived it. The page pointer must not be used after detach_and_free.
TEST(SkillPage, LeavingTheTreeTakesItsSpotlightAlong) {
    PageFixture ui;
    ui.build(skills_save(1).set(save_keys::MENU_INTRO, std::string(menu_tutorial::LEARN)));
    ui.page->show_guidance("Words");
    ui.frames(1);
    ASSERT_EQ(ui.count("SkillGuidance"), 1);
    ui.page->detach_and_free();
    ui.frames(2);
    EXPECT_EQ(ui.count("SkillGuidance"), 0);
}

}  // namespace

namespace {

TEST(SkillPage, TheHubHandsTheTreeViewAndTheMessageToTheRebuiltPage) {
    hub_testing::HubFixture ui;
    ui.put_save(skills_save(3, {"vitality"}).set(save_keys::MENU_INTRO, std::string("done")));
    MenuHub& hub = ui.open(MenuHub::SKILL_TAB);
    auto* before = dynamic_cast<SkillTreeCanvas*>(ui.node("SkillTree"));
    ASSERT_NE(before, nullptr);
    before->set_zoom(0.9, {40, 60});
    // The view is copied out before the hub rebuilds the page, because the old canvas may be gone
    // by the time it is compared.
    const engine::Dictionary view = before->view_state();
    ASSERT_TRUE(skill_progress::unlock("resolve").ok);
    static_cast<HubHost&>(hub).commerce_changed("Resolve learned. Applies next run.");
    ui.frames(2);
    auto* after = dynamic_cast<SkillTreeCanvas*>(ui.node("SkillTree"));
    ASSERT_NE(after, nullptr);
    // Only the addresses are compared; the old canvas is not read again. Different ones show that
    // the page really was rebuilt, so the equal view must have been handed over.
    EXPECT_NE(after, before);
    EXPECT_EQ(after->view_state(), view);
    EXPECT_EQ(ui.label("SkillNotice"), "Resolve learned. Applies next run.");
    EXPECT_EQ(ui.label("SkillPoints"), "1 available - 2 / 3 spent");
}

}  // namespace
