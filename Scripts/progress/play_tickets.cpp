/*
 * Checks, grows and sells the per-kind ticket counts held in the save, and finds the pictures that
 * go with a kind. The position of a kind in GAMES ties it to its name and icon, so those arrays
 * must stay in the same order. `buy` works on a loaded copy: `add` validates the counts through
 * `state` and raises one of them, then the price is taken off and a single transaction stores both
 * changes.
 */
#include "Scripts/progress/play_tickets.h"

#include <algorithm>
#include <optional>
#include <string>

#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/result_record.h"
#include "Scripts/progress/save_values.h"
#include "engine/core/log.h"
#include "engine/core/resource_cache.h"
#include "engine/core/resources.h"

namespace play_tickets {

using result_record::Result;

namespace {

using engine::ConfigFile;
using engine::Dictionary;

std::optional<size_t> index_of(std::string_view kind) {
    const auto found = std::find(GAMES.begin(), GAMES.end(), kind);
    if (found == GAMES.end()) return std::nullopt;
    return static_cast<size_t>(found - GAMES.begin());
}

// The existence check comes before the cache so that a missing picture is logged with its path.
std::shared_ptr<engine::Image> load_logged(const std::string& path) {
    if (!engine::resource_exists(path)) {
        engine::log_error("Missing play ticket picture: " + path);
        return nullptr;
    }
    return engine::ResourceCache::load<engine::Image>(path);
}

}  // namespace

std::string_view name(std::string_view kind) {
    const std::optional<size_t> index = index_of(kind);
    return index ? NAMES[*index] : std::string_view{};
}

TicketState state(const ConfigFile& copy) {
    TicketState tickets = Result::success();
    for (const std::string_view kind : GAMES) {
        const engine::Variant stored = copy.get_value("play_tickets", kind, 0);
        // A kind with no entry reads as 0 and passes. One bad count fails the whole read, and the
        // plain failure converts to a TicketState with empty counts, so those gathered so far are
        // dropped.
        if (!stored.is_int() || stored.as_int() < 0 || stored.as_int() > save_values::MAX_WHOLE) {
            engine::log_error("Invalid saved play ticket count: " + std::string(kind));
            return Result::failure("Play tickets could not be read. Your tickets were kept.");
        }
        tickets.counts.set(kind, stored);
    }
    return tickets;
}

bool add(ConfigFile& copy, std::string_view kind, int64_t amount) {
    if (!index_of(kind) || amount < 1) {
        engine::log_error("Invalid play ticket reward");
        return false;
    }
    // The counts of the other kinds are checked too, so a damaged one blocks this addition as
    // well.
    const TicketState tickets = state(copy);
    if (!tickets.ok) return false;
    copy.set_value("play_tickets", kind, tickets.counts.get(kind).as_int() + amount);
    return true;
}

Result buy(std::string_view kind) {
    if (!index_of(kind)) {
        engine::log_error("Invalid play ticket purchase");
        return Result::failure("Unknown play ticket.");
    }
    std::optional<ConfigFile> copy = equipment_progress::read();
    if (!copy) return Result::failure("Tickets could not load. Please retry.");
    const int64_t balance = save_values::read(*copy, save_keys::CRYSTALS);
    if (balance < PRICE) return Result::failure("Need 300 crystals for 10 play tickets.");
    // Tickets go in before the charge. Both touch just the loaded copy, so returning here leaves
    // the stored save as it was.
    if (!add(*copy, kind, BUNDLE_SIZE)) {
        return Result::failure("Ticket purchase could not be saved. Nothing was charged.");
    }
    // With a balance of 450, the copy now holds 150 crystals and ten more tickets.
    save_values::write(*copy, save_keys::CRYSTALS, balance - PRICE);
    if (!meta_progress::save_transaction(*copy)) {
        return Result::failure("Could not save. No crystals spent or tickets added. Please retry.");
    }
    return Result::success("10 " + std::string(name(kind)) + " tickets purchased for 300 crystals.");
}

std::shared_ptr<engine::Image> texture(std::string_view kind) {
    if (!index_of(kind)) {
        engine::log_error("Unknown ticket artwork: " + std::string(kind));
        return nullptr;
    }
    // The art for `catch` is stored under the name "snake"; the other kinds use their own key.
    const std::string_view art = kind == "catch" ? "snake" : kind;
    return load_logged("Icons/UI/play_ticket_" + std::string(art) + ".png");
}

std::shared_ptr<engine::Image> icon(std::string_view kind) {
    const std::optional<size_t> index = index_of(kind);
    if (!index) {
        engine::log_error("Unknown minigame icon: " + std::string(kind));
        return nullptr;
    }
    return load_logged(std::string(ICON_PATHS[*index]));
}

}  // namespace play_tickets
