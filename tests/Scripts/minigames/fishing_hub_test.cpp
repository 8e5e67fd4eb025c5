/*
 * Opens the fishing hub inside the host fixture with a prepared save, presses its buttons by
 * emitting their signals, and reads the results from the node tree and the stored save. A test
 * writes the save first, then opens the hub in the shop or the book, and runs frames before it
 * looks anything up. Widgets are found by node name, so renaming one in the hub breaks these
 * tests.
 */
#include "Scripts/minigames/fishing_hub.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Scripts/progress/minigame_fishing.h"
#include "Scripts/progress/minigame_plays.h"
#include "host_fixture.h"

namespace {

using host_testing::HostFixture;
using save_testing::SaveBuilder;

// Walks the whole subtree and counts labels whose text matches exactly, so a longer text that
// merely contains it does not count.
int count_texts(const engine::Node& node, const std::string& text) {
    int found = 0;
    if (const auto* label = dynamic_cast<const engine::Label*>(&node); label && label->get_text() == text) ++found;
    for (const engine::Node* child : node.get_children()) found += count_texts(*child, text);
    return found;
}

// `screen` owns the hub and `nook` only points to it, so the pointer must not be used once the hub
// has been freed.
struct NookTest : HostFixture {
    FishingHub* nook = nullptr;

    void open_nook(const std::string& mode) {
        auto made = std::make_unique<FishingHub>();
        // The mode is set before the node joins the tree, so the hub has it from its first frame.
        made->mode = mode;
        nook = screen->add_child(std::move(made));
        frame();
    }
    engine::Button* nook_button(const std::string& name) const {
        return dynamic_cast<engine::Button*>(nook->find_child(name, true));
    }
    std::string nook_text(const std::string& name) const {
        const auto* label = dynamic_cast<const engine::Label*>(nook->find_child(name, true));
        // A visible marker makes a missing label fail the comparison with a readable message, not
        // crash on a null pointer.
        return label ? label->get_text() : "<missing>";
    }
};

TEST_F(NookTest, BuyNeedsThePriceAndAnOwnedHeroIsOwned) {
    // With 299 coins nothing can be bought, with 300 only the cube, and with 25000 the hero as
    // well.
    for (const int64_t coins : {299, 300, 25000}) {
        SCOPED_TRACE(coins);
        put_save(SaveBuilder().welcomed().set("currency", "fish_coins", coins));
        open_nook("shop");
        ASSERT_NE(nook_button("BuyFish_cube"), nullptr);
        EXPECT_EQ(!nook_button("BuyFish_cube")->is_disabled(), coins >= 300);
        EXPECT_EQ(!nook_button("BuyFish_gems")->is_disabled(), coins >= 500);
        EXPECT_EQ(!nook_button("BuyFish_hero")->is_disabled(), coins >= 25000);
        EXPECT_EQ(nook_button("BuyFish_hero")->get_text(), "BUY");
        nook->detach_and_free();
        frame();
    }
    const minigame_progress::HeroOffer offer = minigame_progress::hero_offer();
    ASSERT_TRUE(offer.ok);
    // There are more than enough coins here, so the disabled button can only come from owning the
    // hero.
    put_save(SaveBuilder().welcomed().set("currency", "fish_coins", 90000).set("champions", "owned",
                                                                               engine::Array{"rat", offer.id}));
    open_nook("shop");
    EXPECT_EQ(nook_button("BuyFish_hero")->get_text(), "OWNED");
    EXPECT_TRUE(nook_button("BuyFish_hero")->is_disabled());
}

TEST_F(NookTest, APurchaseRebuildsWithItsMessageAndRunsTheChain) {
    put_save(SaveBuilder().welcomed().set("currency", "fish_coins", 700));
    open_nook("shop");
    nook_button("BuyFish_cube")->pressed.emit();
    frame();
    EXPECT_EQ(stored().get_value("currency", "fish_coins").as_int(), 400);
    EXPECT_TRUE(nook->find_child("RewardMenu", false) || nook->find_child("RewardReveal", false));
    // The purchase costs 300 of the 700 coins. The buttons are looked up again because the rebuild
    // may have replaced them.
    EXPECT_FALSE(nook_button("BuyFish_cube")->is_disabled());
    EXPECT_TRUE(nook_button("BuyFish_gems")->is_disabled()) << "400 coins left";
}

TEST_F(NookTest, AnEmptyBookShowsEverySilhouette) {
    put_save(SaveBuilder().welcomed());
    open_nook("book");
    EXPECT_NE(nook->find_child("FishTier0", true), nullptr);
    EXPECT_NE(nook->find_child("moss_minnow", true), nullptr);
    EXPECT_EQ(count_texts(*nook, "???"), 29);
    EXPECT_EQ(count_texts(*nook, "Not caught yet"), 29);
    EXPECT_EQ(count_texts(*nook, "Collection  0/29"), 1);
}

TEST_F(NookTest, TheShopFollowsTheWeeklyHeroAcrossMonday) {
    put_save(SaveBuilder().welcomed());
    open_nook("shop");
    const int64_t week = nook->shown_week();
    ASSERT_GE(week, 0);
    const minigame_progress::HeroOffer offer = minigame_progress::hero_offer();
    // Moving the clock one second past the reset crosses the week; the hub stays open and must
    // notice by itself while frames run.
    clock.advance(offer.reset_in + 1.0);
    run_for(1.1);
    EXPECT_EQ(nook->shown_week(), week + 1);
    EXPECT_EQ(nook_text("NookNotice"), "Weekly hero offer refreshed.");
    nook_button("CloseFishingHub")->pressed.emit();
    // The pointer is read right after the press, so closing has to detach the hub at once but not
    // free it yet.
    EXPECT_EQ(nook->get_parent(), nullptr);
}

}  // namespace
