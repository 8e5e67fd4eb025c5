#pragma once
// The hub's SHOP tab: one scrolling column of offers (crystal packs, the two chests and their keys, the day's two
// gear offers, reroll cubes, floor wipes, ticket bundles, champions and borders). Every purchase is one progress
// operation; the page never writes the save itself. A success goes to the hub, which rebuilds every page (this one
// comes back with the message and the scroll offset) and runs the reward screens. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Scripts/cloud/purchase_account.h"
#include "Scripts/menu/hub_page.h"
#include "Scripts/progress/commerce_progress.h"
#include "Scripts/progress/result_record.h"
#include "engine/scene/task.h"

namespace engine {
class Button;
class Image;
class Label;
class ScrollContainer;
class Texture;
class VBoxContainer;
}  // namespace engine

class Store;

class ShopPage final : public HubPage {
public:
    static constexpr engine::Color FAILURE = engine::Color::from_rgba8(0xff, 0xb6, 0x9e);
    static constexpr std::string_view NEW_DAY = "New daily gear offers are available.";
    static constexpr std::string_view OPENING_STORE = "Opening Google Play...";
    static constexpr double POLL_SECONDS = 1.0;

    explicit ShopPage(HubHost& host);

    // Set by the hub before the page enters the tree.
    std::string message;
    int scroll_position = 0;

    void set_message(const std::string& text) override { message = text; }
    engine::Variant kept_view() const override;
    void restore_view(const engine::Variant& view) override;

    // "2d", "5h", "3m", "59s": the seconds rounded up, in their largest whole unit.
    static std::string _cooldown_text(double seconds);
    // "Daily gear resets in 01:00:00 UTC" from the seconds left, rounded up.
    static std::string _reset_text(double reset_in);
    // The 24 × 18 advert badge of the Watch ad row.
    static std::shared_ptr<engine::Image> _video_ad_icon();

    // An operation's answer: success goes to the hub, failure to the notice.
    void _result(const result_record::Result& result);
    // The notice in the failure colour, scrolled into view once the frame has ended.
    void _error(std::string_view text);
    void _plain_notice(std::string_view text);

    // "%d crystals - <price>", or without the price while the store has none.
    static void _set_pack_text(engine::Button& pack, const Store& store, std::string_view product_id, int64_t amount);
    void _buy_pack(std::string product_id);
    void _purchase_result(const PurchaseResult& result);
    void _pull_chest(std::string kind, std::string payment);
    void _use_all_wayfarer_keys();
    void _refresh();
    void _apply_border(int64_t tier);
    void _open_border_purchase();

    bool animating() const { return _animating; }
    int64_t day() const { return _day; }
    engine::ScrollContainer* scroll() const { return scroll_; }
    engine::Label* notice() const { return _notice; }

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    void build_background();
    void build_packs(engine::VBoxContainer& column);
#if MK_DEV_TOOLS
    // Free crystals for testing; a player's build has none.
    void build_test_grants(engine::VBoxContainer& packs);
#endif
    void build_chests(engine::VBoxContainer& column);
    engine::VBoxContainer* chest_card(engine::Control& row, std::string_view kind, std::string_view node,
                                      std::string_view title, std::string_view description);
    void set_free_row(engine::Button& row, double free_in) const;
    void set_ad_row(engine::Button& row, double ad_in) const;
    // The sections after the daily gear header, read from one state of the day.
    void build_daily_gear(engine::VBoxContainer& column, const commerce_progress::DailyShop& shop, int64_t balance);
    void build_cubes_and_wipes(engine::VBoxContainer& column, int64_t balance);
    void build_tickets(engine::VBoxContainer& column);
    void build_champions(engine::VBoxContainer& column, int64_t balance);
    void build_borders(engine::VBoxContainer& column, const commerce_progress::DailyShop& shop, int64_t balance);

    engine::Button* _price_button(engine::Button& button, int64_t price, std::string_view description,
                                  float icon_width = 24.0F);
    engine::Button* _owned_button(engine::Button& button, std::string_view caption);
    engine::Button* _crystal_offer(engine::Control& parent, std::string_view name, int64_t amount,
                                   std::function<void()> action);
    engine::Button* button(engine::Control& parent, std::string_view name, std::string_view caption, float height,
                           std::function<void()> action);
    void show_notice(std::string_view text, bool failure);

    engine::Task<> pull_chest(std::string kind, std::string payment);
    engine::Task<> _restore_scroll();
    engine::Task<> present_border(result_record::Result result);

    HubHost& host_;
    engine::ScrollContainer* scroll_ = nullptr;
    engine::Label* _notice = nullptr;
    engine::Label* _reset_label = nullptr;
    engine::Button* wayfarer_free_ = nullptr;
    engine::Button* warden_free_ = nullptr;
    engine::Button* warden_ad_ = nullptr;
    int64_t _day = -1;
    double _poll = 0.0;
    bool _animating = false;
    bool scroll_restored_ = false;
};
