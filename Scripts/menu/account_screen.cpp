/*
 * Lays out the account page from the cloud service's current state and runs the page's actions as
 * coroutines behind one busy flag. _ready makes the lasting parts once, then _build fills
 * content_, and does so again when the service reports a status change or an action ends. An
 * action's callback asks the service for a task and hands it to start, which launches _run to
 * lock, await, rebuild and report. _build frees the old widgets, so notice_ and the field pointers
 * last just until the next rebuild, and a result must be shown after it. The callbacks hold the
 * service weakly and do nothing once it is gone.
 */
#include "Scripts/menu/account_screen.h"

#include <cmath>
#include <memory>
#include <utility>

#include "Scripts/cloud/cloud_service.h"
#include "Scripts/menu/scenery_screen.h"
#include "Scripts/ui/menu_page_ui.h"
#include "Scripts/ui/touch_scroll_container.h"
#include "engine/core/clock.h"
#include "engine/core/strings.h"
#include "engine/platform/open_url.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/services.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/line_edit.h"

namespace {

constexpr engine::Color SHADE{0.015F, 0.025F, 0.06F, 0.72F};

constexpr std::string_view UNAVAILABLE =
    "Cloud save is not switched on in this build yet. Your progress is saved on this phone.";
constexpr std::string_view SWITCHED_OFF =
    "Cloud backup is off because the account was deleted. Progress is saved on this phone.";
constexpr std::string_view GUEST =
    "Playing as a guest. Progress is backed up automatically, but you need an email and password to restore it "
    "after reinstalling or on a new phone.";
// Starts with a space because it is appended straight after a sentence that ends in a full stop.
constexpr std::string_view KEPT_AS_COPY = " This phone's save is kept as a copy first.";

// Walks the tree depth first, visiting a button before its own children, so buttons nested in
// cards and dialogs are reached too. The starting node itself is not visited.
void for_each_button(engine::Node& node, const std::function<void(engine::BaseButton&)>& visit) {
    for (engine::Node* child : node.get_children()) {
        if (auto* button = dynamic_cast<engine::BaseButton*>(child)) visit(*button);
        for_each_button(*child, visit);
    }
}

}  // namespace

AccountScreen::AccountScreen() : HubPage("AccountScreen") {}

// Both times are in seconds. The age is rounded down to whole minutes: 59 seconds gives 0 and
// reads "just now", 150 seconds gives 2 and reads "2 min ago", and 3600 seconds gives 60 and falls
// through to the date. If the clock was set back, the age is negative and also reads "just now".
std::string AccountScreen::last_backup_text(double last_sync, double now) {
    // Zero or less stands for no backup. Without this check it would be printed as a date near the
    // start of the Unix epoch.
    if (last_sync <= 0.0) return "Not backed up yet.";
    const double minutes = std::floor((now - last_sync) / 60.0);
    if (minutes < 1.0) return "Last backup: just now";
    if (minutes < 60.0) return engine::format("Last backup: %d min ago", static_cast<int>(minutes));
    return "Last backup: " + engine::utc_datetime_text(last_sync);
}

void AccountScreen::_ready() {
    set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    set_theme(menu_page_ui::inventory_theme());
    set_texture_filter(engine::TextureFilter::Nearest);

    scenery_screen::add_scenery(*this, "Account", SHADE);

    engine::Label* title = menu_page_ui::text(*this, "Account & cloud save", 20);
    title->set_name("AccountTitle");
    title->set_anchors_preset(LayoutPreset::TopWide);
    title->set_offset(engine::Side::Top, 46);
    title->set_offset(engine::Side::Bottom, 80);

    TouchScrollContainer* scroll = scenery_screen::add_scroll(*this, "AccountScroll", 92, 100);
    content_ = scroll->add_child<engine::VBoxContainer>("AccountContent");
    content_->set_h_size_flags(SizeExpandFill);
    content_->add_theme_constant_override("separation", 12);

    scenery_screen::add_back_button(*this, [this] {
        if (!busy_) _return_to_menu();
    });

    // A status change during an action is skipped, because _run rebuilds the content itself when
    // the action ends. Rebuilding here as well would bring back enabled buttons while the lock is
    // still held.
    if (Cloud* service = cloud()) {
        service->status_changed.connect(this, [this] {
            if (!busy_) _build();
        });
    }
    // Comes last because _build returns at once while content_ is null.
    _build();
}

// Looked up afresh on each call instead of being stored. The result is null outside the tree, so
// callers have to test it.
Cloud* AccountScreen::cloud() const {
    const engine::SceneTree* tree = get_tree();
    return tree ? engine::services::get<Cloud>(*tree, Cloud::SERVICE_NAME) : nullptr;
}

void AccountScreen::_build() {
    if (!content_) return;
    // Has to be read before the children are freed, since the field is one of them. With no form
    // on the page the text is empty.
    const std::string typed_email = email_field_ ? email_field_->get_text() : std::string();
    // Not every state below makes a form, so without this reset the pointers could outlive the
    // freed fields and be read by the next rebuild.
    email_field_ = nullptr;
    password_field_ = nullptr;
    // Passing null spares no child, so the old notice goes too and a new one is made right below.
    content_->free_children_except(nullptr);

    Cloud* service = cloud();
    // Added first so that it stands above the cards. It begins with the service's last error,
    // which _run later replaces with the result of its action.
    notice_ = add_text(*content_, "", 14);
    notice_->set_name("AccountNotice");
    show_notice(service ? service->last_error() : std::string(), false);
    // Tested before availability, so a switched-off service gets its turn-on button whatever
    // is_available answers.
    if (service && service->is_switched_off()) {
        add_switched_off(*service);
    } else if (!service || !service->is_available()) {
        add_text(*content_, UNAVAILABLE, 15);
        // Leaves before the privacy button, whose address comes from the service's settings. The
        // service may be null in this branch, and past it the pointer is known to be set.
        return;
    } else {
        // The conflict card does not depend on the sign-in state, so it can appear above any of
        // the three branches that follow.
        if (service->conflict()) add_conflict_card(*service);
        if (service->is_signed_out()) {
            add_text(*content_,
                     engine::format("Signed out of %s.\nSign in to keep backing up your progress.",
                                    service->email().c_str()),
                     15);
            add_form(*service, true, service->email());
        } else if (service->is_guest()) {
            add_text(*content_, GUEST, 15);
            add_form(*service, false, typed_email);
        } else {
            add_signed_in(*service);
        }
        // Needs an account that is still signed in and has an id. A guest with an id therefore
        // gets the delete card as well.
        if (!service->is_signed_out() && !service->uid().empty()) add_delete_card(*service);
    }
    // Copied so that the button's callback holds its own string and needs neither the service nor
    // its settings when pressed.
    const std::string privacy_url = service->settings().privacy_url;
    add_button(*content_, "PrivacyPolicy", "Privacy policy", 42,
               [privacy_url] { static_cast<void>(engine::open_url(privacy_url)); });
}

// Offers both ways out of a save conflict. Taking the cloud save leads back to the menu on
// success, while keeping the phone's save stays here and shows the result.
void AccountScreen::add_conflict_card(Cloud& cloud) {
    engine::VBoxContainer* card = menu_page_ui::card(*content_, "Save changed on another phone");
    card->get_parent()->set_name("ConflictCard");
    add_text(*card,
             std::string("Your cloud save was updated somewhere else. Choose which progress to keep. The other copy "
                         "is replaced.") +
                 std::string(KEPT_AS_COPY),
             14);
    // The button can outlast the service, so the callback keeps a weak handle and checks it at the
    // moment of the press.
    const engine::Weak<Cloud> weak = &cloud;
    add_button(*card, "UseCloudSave", "Use cloud save", 46, [this, weak] {
        if (Cloud* service = weak.get()) start(service->use_cloud_save(), true);
    });
    add_button(*card, "KeepLocalSave", "Keep this phone's save", 46, [this, weak] {
        if (Cloud* service = weak.get()) start(service->keep_local_save(), false);
    });
}

// Builds the e-mail and password card for two states. Signed out, it offers a plain sign-in. For a
// guest it offers linking first, then signing in to another account, which goes through a
// confirmation because it replaces the guest's progress.
void AccountScreen::add_form(Cloud& cloud, bool signed_out, const std::string& typed_email) {
    engine::VBoxContainer* card = menu_page_ui::card(*content_, signed_out ? "Sign in" : "Save progress");
    card->get_parent()->set_name(signed_out ? "SignInCard" : "SaveProgressCard");
    email_field_ = add_field(*card, "EmailField", "Email");
    email_field_->set_virtual_keyboard_type(engine::KeyboardType::Email);
    email_field_->set_text(typed_email);
    password_field_ = add_field(*card, "PasswordField", "Password (6+)");
    password_field_->set_secret(true);
    password_field_->set_virtual_keyboard_type(engine::KeyboardType::Password);

    const engine::Weak<Cloud> weak = &cloud;
    if (signed_out) {
        // The fields are read through the members at the press. That works because the fields and
        // this button are made and freed together by _build.
        add_button(*card, "SignIn", "Sign in", 48, [this, weak] {
            if (Cloud* service = weak.get()) {
                start(service->sign_in(email_field_->get_text(), password_field_->get_text()), true);
            }
        });
    } else {
        add_button(*card, "LinkEmail", "Link email", 48, [this, weak] {
            if (Cloud* service = weak.get()) {
                start(service->link_email(email_field_->get_text(), password_field_->get_text()), false);
            }
        });
        add_text(*card, "Already have an account from another phone?", 13);
        add_button(*card, "SignIn", "Sign in instead", 44, [this, weak] {
            // Ignores the press during an action, and also while the dialog is already open, so
            // that a second tap does not stack another one.
            if (busy_ || find_child("SignInConfirm", false)) return;
            // The texts are copied before the dialog opens. The dialog hangs on the page and not
            // on content_, so a status change can rebuild the form and free both fields while the
            // question is still on screen.
            std::string email = email_field_->get_text();
            std::string password = password_field_->get_text();
            menu_page_ui::confirm(
                *this, "SignInConfirm", "Replace this phone's progress?",
                std::string("Signing in loads the progress saved on that account. Guest progress on this phone will "
                            "be replaced.") +
                    std::string(KEPT_AS_COPY),
                "Sign in",
                [this, weak, email = std::move(email), password = std::move(password)] {
                    if (Cloud* service = weak.get()) start(service->sign_in(email, password), true);
                },
                {});
        });
    }
    // Uses the e-mail field alone and stays on the page, so the notice can tell whether the
    // request went through.
    add_button(*card, "ForgotPassword", "Forgot password", 40, [this, weak] {
        if (Cloud* service = weak.get()) start(service->send_password_reset(email_field_->get_text()), false);
    });
}

void AccountScreen::add_signed_in(Cloud& cloud) {
    add_text(*content_, "Signed in as\n" + cloud.email(), 16)->set_name("SignedInAs");
    // The age is worked out when the content is built and does not tick. It is brought up to date
    // by the next rebuild.
    add_text(*content_, last_backup_text(cloud.last_sync(), engine::unix_time()), 14)->set_name("LastBackup");
    const engine::Weak<Cloud> weak = &cloud;
    add_button(*content_, "BackUpNow", "Back up now", 48, [this, weak] {
        if (Cloud* service = weak.get()) start(back_up(*service), false);
    });
}

void AccountScreen::add_switched_off(Cloud& cloud) {
    add_text(*content_, SWITCHED_OFF, 15);
    const engine::Weak<Cloud> weak = &cloud;
    // Switching on is a direct call and not a task, so it bypasses start. It therefore needs its
    // own busy check and its own rebuild.
    add_button(*content_, "TurnOnCloud", "Turn on cloud backup", 48, [this, weak] {
        Cloud* service = weak.get();
        if (busy_ || !service) return;
        service->switch_on();
        _build();
    });
}

void AccountScreen::add_delete_card(Cloud& cloud) {
    engine::VBoxContainer* card = menu_page_ui::card(*content_, "Delete account");
    card->get_parent()->set_name("DeleteCard");
    add_text(*card, "Deletes your cloud save and account. Progress on this phone stays.", 13);
    const engine::Weak<Cloud> weak = &cloud;
    add_button(*card, "DeleteAccount", "Delete account", 44, [this, weak] {
        if (busy_ || find_child("DeleteConfirm", false)) return;
        menu_page_ui::confirm(
            *this, "DeleteConfirm", "Delete your account?",
            "Your cloud save and account are deleted permanently. Purchases already added stay on this phone. This "
            "cannot be undone.",
            "Delete forever",
            [this, weak] {
                // Success does not leave the page: the rebuild shows the account state that
                // follows the deletion, with the result above it.
                if (Cloud* service = weak.get()) start(service->delete_account(), false);
            },
            {});
    });
}

engine::Label* AccountScreen::add_text(engine::Control& parent, std::string_view value, int font_size) {
    engine::Label* label = menu_page_ui::text(parent, value, font_size);
    label->set_autowrap_mode(engine::WrapMode::Word);
    label->set_h_size_flags(SizeExpandFill);
    return label;
}

engine::Button* AccountScreen::add_button(engine::Control& parent, std::string_view name, std::string_view caption,
                                          float height, std::function<void()> action) {
    engine::Button* button = menu_page_ui::inventory_button(parent, name, caption, {0, height}, std::move(action));
    button->add_theme_font_size_override("font_size", 14);
    button->set_autowrap_mode(engine::WrapMode::Word);
    button->set_h_size_flags(SizeExpandFill);
    return button;
}

engine::LineEdit* AccountScreen::add_field(engine::Control& parent, std::string_view name,
                                           std::string_view placeholder) {
    auto* field = parent.add_child<engine::LineEdit>(std::string(name));
    field->set_placeholder(std::string(placeholder));
    field->set_custom_minimum_size({0, 44});
    field->set_h_size_flags(SizeExpandFill);
    field->add_theme_font_size_override("font_size", 16);
    return field;
}

// Lets the buttons' plain callbacks launch the coroutine, since they cannot await it themselves.
void AccountScreen::start(engine::Task<result_record::Result> action, bool return_on_success) {
    engine::start(this, _run(std::move(action), return_on_success));
}

// Takes ownership of the action's task and holds the lock across the await. With return_on_success
// a successful result also leaves for the hub; a failed one stays so that its message can be read.
engine::Task<> AccountScreen::_run(engine::Task<result_record::Result> action, bool return_on_success) {
    if (busy_) co_return;
    // Set before the first await, so no other callback can get in between the check and the lock.
    busy_ = true;
    // Reaches Back and open dialogs as well, because the walk starts at the page and not at
    // content_.
    set_buttons_enabled(false);
    const engine::TaskResult<result_record::Result> result = co_await std::move(action);
    // Released before the tree check, so leaving early cannot keep the page locked.
    busy_ = false;
    // The page may have left the tree during the await. There is then no service to look up and
    // nothing to redraw.
    if (!is_inside_tree()) co_return;
    _build();
    // The rebuild brings new buttons, but Back lives outside content_ and is still disabled from
    // before.
    set_buttons_enabled(true);
    // The task ended without a value, so there is no message, and the notice keeps what _build
    // wrote into it.
    if (!result) co_return;
    // Must follow _build, which replaced the label and filled it with the service's last error.
    show_notice(result->message, result->ok);
    if (return_on_success && result->ok) _return_to_menu();
}

// Turns the sync's outcome into a result with a message. True gives success; false gives the
// service's last error, or the general text if that is empty; a sync that ended without a value
// goes straight to the general text.
engine::Task<result_record::Result> AccountScreen::back_up(Cloud& cloud) {
    const engine::TaskResult<bool> synced = co_await cloud.sync_now();
    if (synced && *synced) co_return result_record::Result::success("Progress backed up.");
    const std::string error = synced ? cloud.last_error() : std::string();
    co_return result_record::Result::failure(error.empty() ? "Backup failed. Please retry." : error);
}

void AccountScreen::set_buttons_enabled(bool enabled) {
    for_each_button(*this, [enabled](engine::BaseButton& button) { button.set_disabled(!enabled); });
}

// An empty message hides the label, so it takes no attention when there is nothing to report.
void AccountScreen::show_notice(std::string_view message, bool ok) {
    if (!notice_) return;
    notice_->set_text(std::string(message));
    notice_->add_theme_color_override("font_color", ok ? SUCCESS : FAILURE);
    notice_->set_visible(!message.empty());
}

void AccountScreen::_return_to_menu() {
    if (engine::SceneTree* tree = get_tree()) change_to_hub(*tree, return_tab);
}
