/*
 * Holds sections in a vector, which keeps their order, beside a hash index from name to vector
 * position, and every change to the section list must keep the two in step. Lookups go through
 * find_section, and loading runs from read_file through parse and the config_text parser into
 * add_section. Saving walks the vector in order, so the text follows insertion order.
 */
#include "engine/core/config_file.h"

#include <utility>

#include "engine/core/config_file_reader.h"
#include "engine/core/config_file_writer.h"
#include "engine/core/files.h"

namespace engine {

// The pointer goes into sections_, so it holds only until a section is added or erased.
const ConfigFile::Section* ConfigFile::find_section(std::string_view name) const {
    const auto found = index_.find(name);
    return found != index_.end() ? &sections_[found->second] : nullptr;
}

ConfigFile::Section* ConfigFile::find_section(std::string_view name) {
    // Casting const away is allowed here because this overload runs only on a non-const object.
    return const_cast<Section*>(std::as_const(*this).find_section(name));
}

ConfigFile::Section& ConfigFile::add_section(std::string name) {
    // The name must not be in the index yet: emplace would keep the old position and the new
    // section could not be found. The size before the append is the position the section is about
    // to take, and the name is copied here before the next line moves it.
    index_.emplace(name, sections_.size());
    return sections_.emplace_back(Section{std::move(name), {}});
}

Variant ConfigFile::get_value(std::string_view section, std::string_view key, const Variant& fallback) const {
    const Section* found = find_section(section);
    return found != nullptr ? found->values.get(Variant(key), fallback) : fallback;
}

void ConfigFile::set_value(std::string_view section, std::string_view key, Variant value) {
    // Handled before the lookup, so setting nil in an absent section does not create that section.
    if (value.is_nil()) {
        erase_section_key(section, key);
        return;
    }
    Section* found = find_section(section);
    if (found == nullptr) found = &add_section(std::string(section));
    found->values.set(Variant(key), std::move(value));
}

bool ConfigFile::has_section(std::string_view section) const { return find_section(section) != nullptr; }

bool ConfigFile::has_section_key(std::string_view section, std::string_view key) const {
    const Section* found = find_section(section);
    return found != nullptr && found->values.has(Variant(key));
}

void ConfigFile::erase_section_key(std::string_view section, std::string_view key) {
    if (Section* found = find_section(section)) found->values.erase(Variant(key));
}

void ConfigFile::erase_section(std::string_view section) {
    const auto found = index_.find(section);
    if (found == index_.end()) return;
    sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(found->second));
    // Sections after the erased one moved down a place, so their stored positions are stale:
    // erasing a from a, b, c leaves b at 0 and c at 1. Rebuilding makes each erase linear in the
    // number of sections.
    index_.clear();
    for (size_t i = 0; i < sections_.size(); ++i) index_.emplace(sections_[i].name, i);
}

std::vector<std::string> ConfigFile::get_sections() const {
    std::vector<std::string> names;
    names.reserve(sections_.size());
    for (const Section& section : sections_) names.push_back(section.name);
    return names;
}

std::vector<std::string> ConfigFile::get_section_keys(std::string_view section) const {
    std::vector<std::string> keys;
    if (const Section* found = find_section(section)) {
        keys.reserve(found->values.size());
        for (const auto& entry : found->values) keys.push_back(entry.first.as_string());
    }
    return keys;
}

void ConfigFile::clear() {
    sections_.clear();
    index_.clear();
    error_message_.clear();
    error_line_ = 0;
}

Error ConfigFile::parse(std::string_view text) {
    clear();
    config_text::ParsedDocument document = config_text::parse_document(text);
    if (!document.error.empty()) {
        error_message_ = std::move(document.error);
        error_line_ = document.error_line;
        return Error::ParseError;
    }
    sections_.reserve(document.sections.size());
    for (config_text::ParsedSection& section : document.sections) {
        // The parser has already refused repeated names, which is what add_section relies on.
        add_section(std::move(section.name)).values = std::move(section.values);
    }
    return Error::Ok;
}

std::string ConfigFile::encode_to_text() const {
    std::string out;
    for (const Section& section : sections_) config_text::append_section(out, section.name, section.values);
    return out;
}

Error ConfigFile::load(const std::string& path, size_t max_bytes) {
    // Cleared before reading, so a failed read also drops the old contents and any earlier parse
    // error.
    clear();
    const ReadResult read = read_file(path, max_bytes);
    if (read.error != Error::Ok) return read.error;
    return parse(read.data);
}

Error ConfigFile::save(const std::string& path) const { return write_file(path, encode_to_text()); }

}  // namespace engine
