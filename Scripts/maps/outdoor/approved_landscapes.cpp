/*
 * Loads a zone's landscape from its JSON file, checks it and keeps the result in a map shared by
 * the whole process. `layout` looks in the map first and otherwise reads, validates and converts
 * the file, turning number pairs into points, before it stores the record. One mutex guards the
 * map for both `layout` and `forget_cached`. A failure at any check goes through `failed`, which
 * leaves the map untouched, so the next call for that zone reads the file again.
 */
#include "Scripts/maps/outdoor/approved_landscapes.h"

#include <cmath>
#include <map>
#include <mutex>
#include <string>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace approved_landscapes {
namespace {

// The map build on its worker and the run scene on the main thread read the same layouts. An entry, once in,
// stays where it is until forget_cached, so its reference outlives the lock.
struct Layouts {
    std::mutex mutex;
    // The nodes of a `std::map` do not move when other zones are added, which keeps the references
    // handed out by `layout` good.
    std::map<int, engine::Dictionary> by_zone;
};
Layouts& cache() {
    static Layouts layouts;
    return layouts;
}

// The empty record is static because callers receive a reference, which must outlive this call.
const engine::Dictionary& failed(const std::string& message) {
    static const engine::Dictionary EMPTY;
    engine::log_error(message);
    return EMPTY;
}

// Indexes the pair without checking, so the value must have passed `valid_vector` first.
engine::Vector2 point_of(const engine::Variant& value) {
    const engine::Array& pair = value.as_array();
    return {static_cast<float>(pair[0].as_real()), static_cast<float>(pair[1].as_real())};
}

}  // namespace

bool valid_vector(const engine::Variant& value) {
    if (!value.is_array() || value.as_array().size() != 2) return false;
    for (const engine::Variant& member : value.as_array()) {
        if (!member.is_number() || !std::isfinite(member.as_real())) return false;
    }
    return true;
}

const engine::Dictionary& layout(int zone) {
    Layouts& layouts = cache();
    // Held through the file read as well, so two threads asking for the same zone load it once:
    // the second waits and then finds the entry.
    const std::lock_guard lock(layouts.mutex);
    if (const auto found = layouts.by_zone.find(zone); found != layouts.by_zone.end()) return found->second;
    const std::string path = std::string(DIRECTORY) + "layout_" + std::to_string(zone) + ".json";
    const engine::ReadResult read = engine::resource_exists(path)
                                        ? engine::read_resource(path, static_cast<size_t>(MAX_FILE_BYTES))
                                        : engine::ReadResult{};
    if (!engine::resource_exists(path) || !read.ok()) {
        return failed("Cannot load installed landscape: " + path);
    }
    const engine::JsonResult parsed = engine::parse_json(read.data);
    if (parsed.error != engine::Error::Ok || !parsed.value.is_dictionary()) return failed("Invalid installed landscape: " + path);
    const engine::Dictionary& root = parsed.value.as_dictionary();
    const engine::Variant props = root.get("props");
    const engine::Variant chest = root.get("chest");
    // Exactly `MAX_PROPS` props are still accepted; one more refuses the file.
    if (!props.is_array() || !valid_vector(chest) || props.as_array().size() > MAX_PROPS) {
        return failed("Invalid landscape props/chest: " + path);
    }
    engine::Array loaded;
    for (const engine::Variant& entry : props.as_array()) {
        // One bad prop rejects the whole landscape, so callers do not get a partly filled list.
        if (!entry.is_dictionary()) return failed("Invalid landscape entry: " + path);
        engine::Dictionary prop = entry.as_dictionary();
        for (const char* member : {"at", "size", "collision", "collision_offset"}) {
            engine::Variant* value = prop.find(member);
            // Only `collision_offset` may be missing. When present it is checked like the others,
            // and a valid pair such as [12, 3.5] is replaced in the prop by the point (12, 3.5).
            if (value == nullptr && std::string(member) == "collision_offset") continue;
            if (value == nullptr || !valid_vector(*value)) {
                return failed(std::string("Invalid landscape vector ") + member + ": " + path);
            }
            *value = point_of(*value);
        }
        if (!prop.get("kind").is_string()) return failed("Invalid landscape prop kind: " + path);
        loaded.push_back(std::move(prop));
    }
    // Only the props and the chest go into the record; other members at the file's top level are
    // dropped.
    engine::Dictionary record{{"props", std::move(loaded)}, {"chest", point_of(chest)}};
    return layouts.by_zone.emplace(zone, std::move(record)).first->second;
}

// References that `layout` returned from the cache dangle after this, so no caller may still be
// using one.
void forget_cached() {
    Layouts& layouts = cache();
    const std::lock_guard lock(layouts.mutex);
    layouts.by_zone.clear();
}

}  // namespace approved_landscapes
