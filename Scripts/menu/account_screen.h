#pragma once
// The hub's Account page, a scene of its own over the zone scenery: the state of the cloud account and of the
// cloud save, the forms that link an e-mail or sign in, the backup, the save conflict choice, the account's
// deletion and the privacy policy. One action runs at a time; while it runs every button is off and the content
// stands still, and afterwards it is rebuilt from the cloud service with the action's result in the notice.

#include <functional>
#include <string>
#include <string_view>

#include "Scripts/menu/hub_page.h"
#include "Scripts/progress/result_record.h"
#include "Scripts/ui/hub_entry.h"
#include "Scripts/ui/menu_page_ui.h"
#include "engine/scene/task.h"

class Cloud;

namespace engine {
class Button;
class Label;
class LineEdit;
class VBoxContainer;
}  // namespace engine

class AccountScreen final : public HubPage {
public:
    static constexpr engine::Color FAILURE = menu_page_ui::FAILURE_COLOR;
    static constexpr engine::Color SUCCESS = engine::Color::from_rgba8(0xa8, 0xf0, 0xb0);

    AccountScreen();

    // "Not backed up yet.", "Last backup: just now", "... %d min ago" below an hour, else the UTC date and time.
    static std::string last_backup_text(double last_sync, double now);

    // "Back" and the successes open the hub on the tab it was left on.
    int return_tab = hub_tabs::PLAY;
    bool busy() const { return busy_; }
    engine::VBoxContainer* content() const { return content_; }

    // The content anew from the cloud service; the e-mail typed into the form is kept, the password is not.
    void _build();
    void _return_to_menu();

protected:
    void _ready() override;

private:
    // The one way an action runs: nothing while another runs, then the lock, the rebuild and the result.
    engine::Task<> _run(engine::Task<result_record::Result> action, bool return_on_success);
    engine::Task<result_record::Result> back_up(Cloud& cloud);
    void start(engine::Task<result_record::Result> action, bool return_on_success);
    void set_buttons_enabled(bool enabled);
    void show_notice(std::string_view message, bool ok);

    Cloud* cloud() const;
    void add_conflict_card(Cloud& cloud);
    void add_form(Cloud& cloud, bool signed_out, const std::string& typed_email);
    void add_signed_in(Cloud& cloud);
    void add_switched_off(Cloud& cloud);
    void add_delete_card(Cloud& cloud);
    engine::Label* add_text(engine::Control& parent, std::string_view value, int font_size);
    engine::Button* add_button(engine::Control& parent, std::string_view name, std::string_view caption,
                               float height, std::function<void()> action);
    engine::LineEdit* add_field(engine::Control& parent, std::string_view name, std::string_view placeholder);

    engine::VBoxContainer* content_ = nullptr;
    engine::Label* notice_ = nullptr;
    engine::LineEdit* email_field_ = nullptr;
    engine::LineEdit* password_field_ = nullptr;
    bool busy_ = false;
};
