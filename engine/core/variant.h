#pragma once
// Dynamic values: Variant, Array and Dictionary, for open records (save sections, tables, result records).
// Array and Dictionary have value semantics; Dictionary keeps insertion order. Equality is deep and an int
// equals a real of the same value; `strict_equals` also compares types.

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/geometry.h"

namespace engine {

class Variant;
class Resource;
using PackedByteArray = std::vector<uint8_t>;
using ResourceRef = std::shared_ptr<Resource>;

enum class VariantType {
    Nil, Bool, Int, Real, String, Vector2, Vector2i, Rect2, Rect2i, Vector3, Color,
    Array, Dictionary, PackedByteArray, Resource,
};
const char* variant_type_name(VariantType type);

class Array {
public:
    using Items = std::vector<Variant>;

    Array() = default;
    Array(std::initializer_list<Variant> items);
    explicit Array(Items items);

    size_t size() const;
    bool empty() const { return items_.empty(); }
    // Checked in every build: an index out of range logs an error and answers nil (const) or a scratch value whose
    // writes are lost.
    const Variant& operator[](size_t index) const;
    Variant& operator[](size_t index);
    const Variant& front() const;
    const Variant& back() const;

    void push_back(Variant value);
    void append_array(const Array& other);
    void insert(size_t index, Variant value);
    void remove_at(size_t index);
    // Removes the first element equal to value; false when there is none.
    bool erase(const Variant& value);
    void pop_back();
    void pop_front();
    void clear();
    void resize(size_t size);

    // Index of the first element equal to value at or after from, or -1.
    int64_t find(const Variant& value, size_t from = 0) const;
    bool has(const Variant& value) const { return find(value) >= 0; }
    size_t count(const Variant& value) const;
    // Elements [begin, end), clamped to the array.
    Array slice(size_t begin, size_t end) const;
    void reverse();
    // Stable sort by `less(a, b)`.
    template <typename Less>
    void sort_custom(Less less);
    // Stable natural sort: numbers by value, strings by bytes, other kinds by type.
    void sort();

    Items::const_iterator begin() const { return items_.begin(); }
    Items::const_iterator end() const { return items_.end(); }
    Items::iterator begin() { return items_.begin(); }
    Items::iterator end() { return items_.end(); }
    const Items& items() const { return items_; }

    bool operator==(const Array& other) const;

private:
    Items items_;
};

// A key given as text: looked up as a string key without building a Variant for it.
template <typename Key>
concept TextKey = std::convertible_to<const Key&, std::string_view> && !std::same_as<Key, std::nullptr_t>;

class Dictionary {
public:
    using Entry = std::pair<Variant, Variant>;
    using Entries = std::vector<Entry>;

    Dictionary();
    Dictionary(std::initializer_list<Entry> entries);
    Dictionary(const Dictionary& other);
    Dictionary(Dictionary&& other) noexcept;
    Dictionary& operator=(const Dictionary& other);
    Dictionary& operator=(Dictionary&& other) noexcept;
    ~Dictionary();

    size_t size() const;
    bool empty() const;
    bool has(const Variant& key) const;
    // The value for key, or null.
    const Variant* find(const Variant& key) const;
    Variant* find(const Variant& key);
    Variant get(const Variant& key, const Variant& fallback) const;
    Variant get(const Variant& key) const;
    // The same lookups by a string key, the common case of records and tables.
    template <TextKey Key>
    bool has(const Key& key) const { return index_of_text(key) >= 0; }
    template <TextKey Key>
    const Variant* find(const Key& key) const { return value_at(index_of_text(key)); }
    template <TextKey Key>
    Variant* find(const Key& key) { return value_at(index_of_text(key)); }
    template <TextKey Key>
    Variant get(const Key& key, const Variant& fallback) const;
    template <TextKey Key>
    Variant get(const Key& key) const;
    // Inserts nil at the end when the key is new.
    Variant& operator[](const Variant& key);
    // Overwriting keeps the key's place.
    void set(const Variant& key, Variant value);
    // Erasing keeps the others' order; false when the key was absent.
    bool erase(const Variant& key);
    void clear();
    // Adds other's entries; existing keys are replaced only with overwrite.
    void merge(const Dictionary& other, bool overwrite = false);

    Array keys() const;
    Array values() const;
    Entries::const_iterator begin() const { return entries_.begin(); }
    Entries::const_iterator end() const { return entries_.end(); }
    const Entries& entries() const { return entries_; }

    // Key order does not matter.
    bool operator==(const Dictionary& other) const;

private:
    struct Index;
    int64_t index_of(const Variant& key) const;
    int64_t index_of_text(std::string_view key) const;
    const Variant* value_at(int64_t at) const;
    Variant* value_at(int64_t at);
    void rebuild_index();

    Entries entries_;
    std::unique_ptr<Index> index_;  // only for larger dictionaries
};

class Variant {
public:
    Variant() = default;
    Variant(std::nullptr_t) {}
    Variant(bool value) : value_(value) {}
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    Variant(T value) : value_(static_cast<int64_t>(value)) {}
    template <std::floating_point T>
    Variant(T value) : value_(static_cast<double>(value)) {}
    Variant(const char* value) : value_(std::string(value)) {}
    Variant(std::string value) : value_(std::move(value)) {}
    Variant(std::string_view value) : value_(std::string(value)) {}
    Variant(Vector2 value) : value_(value) {}
    Variant(Vector2i value) : value_(value) {}
    Variant(Rect2 value) : value_(value) {}
    Variant(Rect2i value) : value_(value) {}
    Variant(Vector3 value) : value_(value) {}
    Variant(Color value) : value_(value) {}
    Variant(Array value) : value_(std::move(value)) {}
    Variant(Dictionary value) : value_(std::move(value)) {}
    Variant(PackedByteArray value) : value_(std::move(value)) {}
    template <std::derived_from<Resource> T>
    Variant(std::shared_ptr<T> value) : value_(ResourceRef(std::move(value))) {}

    VariantType type() const { return static_cast<VariantType>(value_.index()); }
    bool is_nil() const { return type() == VariantType::Nil; }
    bool is_bool() const { return type() == VariantType::Bool; }
    bool is_int() const { return type() == VariantType::Int; }
    bool is_real() const { return type() == VariantType::Real; }
    bool is_number() const { return is_int() || is_real(); }
    bool is_string() const { return type() == VariantType::String; }
    bool is_array() const { return type() == VariantType::Array; }
    bool is_dictionary() const { return type() == VariantType::Dictionary; }

    template <typename T>
    bool is() const { return std::holds_alternative<T>(value_); }
    template <typename T>
    const T* get_if() const { return std::get_if<T>(&value_); }
    template <typename T>
    T* get_if() { return std::get_if<T>(&value_); }

    // Typed reads: the value when it has that type, else the fallback. `as_real` also accepts an int.
    bool as_bool(bool fallback = false) const;
    int64_t as_int(int64_t fallback = 0) const;
    double as_real(double fallback = 0.0) const;
    // An empty string, array or dictionary when the value has another type.
    const std::string& as_string() const;
    const Array& as_array() const;
    const Dictionary& as_dictionary() const;
    Vector2 as_vector2(Vector2 fallback = {}) const;
    Color as_color(Color fallback = {}) const;
    ResourceRef as_resource() const;

    // The int, or a whole finite real as an int; nullopt otherwise (also outside the int64 range).
    std::optional<int64_t> to_whole() const;
    // The number (int or real) as a double; nullopt otherwise.
    std::optional<double> to_number() const;

    // Stable text form: "12", "1.5", "text" (unquoted), "(1, 2)", "[1, 2]", {"k": v} ... used as cache keys too.
    std::string to_string() const;
    // Consistent with strict_equals.
    size_t hash() const;

    bool operator==(const Variant& other) const;

private:
    friend bool strict_equals(const Variant& a, const Variant& b);
    std::variant<std::monostate, bool, int64_t, double, std::string, Vector2, Vector2i, Rect2, Rect2i, Vector3, Color,
                 Array, Dictionary, PackedByteArray, ResourceRef>
        value_;
};

// Equality that also compares types: 1 and 1.0 differ. Dictionary keys use it, so NaN equals NaN (of any sign or
// payload, alone or inside a value): a NaN key is one key.
bool strict_equals(const Variant& a, const Variant& b);
// True for an int, or a finite real with no fraction.
bool is_whole(const Variant& value);

// Defined once Variant is complete: clang instantiates these vector members eagerly.
inline size_t Array::size() const { return items_.size(); }
inline void Array::clear() { items_.clear(); }
inline size_t Dictionary::size() const { return entries_.size(); }
inline bool Dictionary::empty() const { return entries_.empty(); }

template <TextKey Key>
Variant Dictionary::get(const Key& key, const Variant& fallback) const {
    const Variant* value = find(key);
    return value != nullptr ? *value : fallback;
}

template <TextKey Key>
Variant Dictionary::get(const Key& key) const {
    return get(key, Variant());
}

template <typename Less>
void Array::sort_custom(Less less) {
    std::stable_sort(items_.begin(), items_.end(), less);
}

}  // namespace engine
