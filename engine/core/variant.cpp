/*
 * Implements a value that holds one of several kinds, with the array and the insertion-ordered
 * dictionary built from it. Two equalities run side by side: the loose operator== lets an int
 * equal a real, while strict_equals keeps kinds apart and decides dictionary keys. Variant::hash
 * has to agree with the strict one, since larger dictionaries find keys through a hash index.
 * Printing, hashing and comparing recurse through nested containers. The hash key is shared by the
 * whole process, and accessors that find nothing return fallbacks or shared empty values.
 */
#include "engine/core/variant.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/resource.h"
#include "engine/core/strings.h"

namespace engine {

namespace {

// One shared nil, so a failed read can still return a valid reference.
const Variant& nil_variant() {
    static const Variant nil;
    return nil;
}

// Hashes are keyed by a random number drawn once per process: a stored file cannot then be built to give many
// keys one hash (or one bucket of a dictionary's index), which would make reading it quadratic.
uint64_t hash_key() {
    // A local static is initialised once even when threads race for it. Hashes therefore agree
    // within a process but differ between runs, so they must not be stored or decide an order.
    static const uint64_t key = [] {
        std::random_device device;
        return (static_cast<uint64_t>(device()) << 32U) ^ device();
    }();
    return key;
}

// A bijection that spreads every input bit over the whole word.
uint64_t mix(uint64_t x) {
    // Each step can be undone (a xor with its own right shift, a multiplication by an odd number
    // modulo 2^64), so two different inputs cannot meet.
    x ^= x >> 30U;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27U;
    x *= 0x94d049bb133111ebULL;
    return x ^ (x >> 31U);
}

// One to one in `value` for a given seed, so distinct leaves of one kind never share a hash.
size_t combine(size_t seed, size_t value) { return mix((seed ^ hash_key()) * 0x9e3779b97f4a7c15ULL + value); }

// Takes eight bytes at a time and then a zero-padded tail, starting from a state that already
// holds the length.
size_t hash_bytes(std::string_view bytes) {
    uint64_t state = hash_key() ^ bytes.size();
    size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8) {
        uint64_t word = 0;
        // memcpy, because the text need not be aligned for a 64-bit read.
        std::memcpy(&word, bytes.data() + at, 8);
        state = mix(state ^ word);
    }
    uint64_t tail = 0;
    std::memcpy(&tail, bytes.data() + at, bytes.size() - at);
    // The tail count, 0 to 7, goes into the top bits: "ab" and "ab" plus a zero byte pad to the
    // same word but still hash differently.
    return mix(state ^ tail ^ (static_cast<uint64_t>(bytes.size() - at) << 59U));
}

// Variant::hash of a string, which a lookup by text must match without building the Variant.
size_t string_key_hash(std::string_view text) {
    // Variant::hash mixes in value_.index(), so this matches only while VariantType::String equals
    // the position of std::string in the variant. If they drift apart, indexed lookups by text
    // miss.
    return combine(static_cast<size_t>(VariantType::String), hash_bytes(text));
}

// Must agree with same_real: reals it calls equal have to reach the bit_cast with the same bits.
size_t hash_real(double value) {
    if (value == 0.0) value = 0.0;  // -0.0 equals 0.0
    if (std::isnan(value)) value = std::numeric_limits<double>::quiet_NaN();  // every NaN is one key
    return std::hash<uint64_t>{}(std::bit_cast<uint64_t>(value));
}
// Widening a float to double is exact, so different floats keep different bits.
size_t hash_float(float value) { return hash_real(static_cast<double>(value)); }

// Converts at float precision: 0.1f prints as "0.1", where its double value would print as
// "0.10000000149011612". Whole numbers get no ".0", so 3 prints as "3".
std::string short_float(float value) {
    if (!std::isfinite(value)) return format_real(value);
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return {buffer, result.ptr};
}

// "(a, b, ...)" appended piece by piece: GCC 12 sees a false overlap (-Wrestrict) in a + chain begun by a literal.
std::string float_tuple(std::initializer_list<float> components) {
    std::string out = "(";
    for (const float component : components) {
        // A size above 1 means something already follows the opening parenthesis.
        if (out.size() > 1) out += ", ";
        out += short_float(component);
    }
    out += ')';
    return out;
}

// Gives strings quotes inside a container, so that [1, "1"] shows which item is text. The content
// is not escaped.
std::string quoted(const Variant& value) {
    return value.is_string() ? "\"" + value.as_string() + "\"" : value.to_string();
}

// Ranks kinds for the natural sort: numbers together, then the declaration order.
int sort_rank(const Variant& v) { return v.is_number() ? static_cast<int>(VariantType::Int) : static_cast<int>(v.type()); }

bool natural_less(const Variant& a, const Variant& b) {
    if (sort_rank(a) != sort_rank(b)) return sort_rank(a) < sort_rank(b);
    // Two ints are compared as ints, since doubles cannot tell all neighbours apart beyond 2^53.
    if (a.is_int() && b.is_int()) return a.as_int() < b.as_int();
    // Reached with at least one real. The ranks are equal here, so b is a number too.
    if (a.is_number()) return a.as_real() < b.as_real();
    // Byte order, not alphabetical order: "Z" sorts before "a".
    if (a.is_string()) return a.as_string() < b.as_string();
    if (a.is_bool()) return !a.as_bool() && b.as_bool();
    // Two values of any other kind, such as two arrays, tie: neither is less.
    return false;
}

}  // namespace

const char* variant_type_name(VariantType type) {
    switch (type) {
        case VariantType::Nil: return "nil";
        case VariantType::Bool: return "bool";
        case VariantType::Int: return "int";
        // The printed name differs from the enumerator.
        case VariantType::Real: return "float";
        case VariantType::String: return "String";
        case VariantType::Vector2: return "Vector2";
        case VariantType::Vector2i: return "Vector2i";
        case VariantType::Rect2: return "Rect2";
        case VariantType::Rect2i: return "Rect2i";
        case VariantType::Vector3: return "Vector3";
        case VariantType::Color: return "Color";
        case VariantType::Array: return "Array";
        case VariantType::Dictionary: return "Dictionary";
        case VariantType::PackedByteArray: return "PackedByteArray";
        case VariantType::Resource: return "Resource";
    }
    return "unknown";
}

// ---- Array

Array::Array(std::initializer_list<Variant> items) : items_(items) {}
Array::Array(Items items) : items_(std::move(items)) {}

// A negative index cast to size_t becomes huge and so ends here as well.
const Variant& Array::operator[](size_t index) const {
    if (index >= items_.size()) {
        log_error(format("Array index %zu is out of range (size %zu).", index, items_.size()));
        return nil_variant();
    }
    return items_[index];
}

Variant& Array::operator[](size_t index) {
    if (index >= items_.size()) {
        // An index can come from a stored value: a bad one must not write past the items.
        log_error(format("Array index %zu is out of range (size %zu); the write is dropped.", index, items_.size()));
        // One slot per thread, so bad writes on different threads do not race. It is reset each
        // time, or the value of an earlier dropped write would show up in the next bad access.
        static thread_local Variant scratch;
        scratch = Variant();
        return scratch;
    }
    return items_[index];
}

// An empty array goes through the range check, which logs and gives nil.
const Variant& Array::front() const { return (*this)[0]; }
// Tests for empty first, because size() - 1 would wrap around.
const Variant& Array::back() const { return items_.empty() ? (*this)[0] : items_.back(); }

void Array::push_back(Variant value) { items_.push_back(std::move(value)); }
void Array::append_array(const Array& other) { items_.insert(items_.end(), other.items_.begin(), other.items_.end()); }

// An index past the end appends: insert(9, v) on three items puts v at 3.
void Array::insert(size_t index, Variant value) {
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(std::min(index, items_.size())), std::move(value));
}

void Array::remove_at(size_t index) {
    if (index < items_.size()) items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
}

// Removes only the first match, and find compares loosely, so erase(1) can take out a 1.0.
bool Array::erase(const Variant& value) {
    const int64_t at = find(value);
    if (at < 0) return false;
    remove_at(static_cast<size_t>(at));
    return true;
}

void Array::pop_back() {
    if (!items_.empty()) items_.pop_back();
}
// Shifts all remaining items down, so the cost grows with the array. On an empty array remove_at
// does nothing.
void Array::pop_front() { remove_at(0); }
// Growing fills the new places with nil.
void Array::resize(size_t size) { items_.resize(size); }

int64_t Array::find(const Variant& value, size_t from) const {
    for (size_t i = from; i < items_.size(); ++i) {
        if (items_[i] == value) return static_cast<int64_t>(i);
    }
    return -1;
}

size_t Array::count(const Variant& value) const {
    return static_cast<size_t>(std::count(items_.begin(), items_.end(), value));
}

// The range is half-open and end is clamped: slice(1, 99) of four items gives items 1 to 3. A
// begin past the items gives an empty array.
Array Array::slice(size_t begin, size_t end) const {
    end = std::min(end, items_.size());
    if (begin >= end) return {};
    return Array(Items(items_.begin() + static_cast<std::ptrdiff_t>(begin), items_.begin() + static_cast<std::ptrdiff_t>(end)));
}

void Array::reverse() { std::reverse(items_.begin(), items_.end()); }
void Array::sort() { sort_custom(natural_less); }

// Items are compared with the loose operator==, so [1] equals [1.0].
bool Array::operator==(const Array& other) const { return items_ == other.items_; }

// ---- Dictionary

namespace {
// Smaller dictionaries are scanned from the front. The index is built when an insertion brings the
// size to 12 and dropped when an erase brings it down to 11.
constexpr size_t INDEX_THRESHOLD = 12;
}

// Maps a key's hash to its position in entries_. Positions stay right when the vector reallocates,
// where pointers would not. Different keys may share a hash, hence the multimap and the key check
// on each hit.
struct Dictionary::Index {
    std::unordered_multimap<size_t, size_t> by_hash;
};

Dictionary::Dictionary() = default;
// Goes through set, so a repeated key keeps its first place and takes its last value.
Dictionary::Dictionary(std::initializer_list<Entry> entries) {
    for (const Entry& entry : entries) set(entry.first, entry.second);
}
// The index is owned by one dictionary, so a copy builds its own from the copied entries.
Dictionary::Dictionary(const Dictionary& other) : entries_(other.entries_) { rebuild_index(); }
// A move hands over entries and index together, so the stored positions still fit.
Dictionary::Dictionary(Dictionary&& other) noexcept = default;
Dictionary& Dictionary::operator=(const Dictionary& other) {
    if (this != &other) {
        entries_ = other.entries_;
        rebuild_index();
    }
    return *this;
}
Dictionary& Dictionary::operator=(Dictionary&& other) noexcept = default;
// Defined here because destroying the index needs the complete Index type.
Dictionary::~Dictionary() = default;

// Must run after any change that moves entries to other positions. Hashes every key again, so it
// costs time in proportion to the size.
void Dictionary::rebuild_index() {
    if (entries_.size() < INDEX_THRESHOLD) {
        index_.reset();
        return;
    }
    if (!index_) index_ = std::make_unique<Index>();
    index_->by_hash.clear();
    for (size_t i = 0; i < entries_.size(); ++i) index_->by_hash.emplace(entries_[i].first.hash(), i);
}

int64_t Dictionary::index_of(const Variant& key) const {
    // Text keys take the other path, so a lookup by Variant and one by view find the same entry.
    if (const std::string* text = key.get_if<std::string>()) return index_of_text(*text);
    if (index_) {
        const auto [first, last] = index_->by_hash.equal_range(key.hash());
        for (auto it = first; it != last; ++it) {
            // An equal hash is not yet an equal key. The comparison is strict, so 1 and 1.0 are
            // separate keys.
            if (strict_equals(entries_[it->second].first, key)) return static_cast<int64_t>(it->second);
        }
        // The index covers all entries, so a miss is final and needs no scan.
        return -1;
    }
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (strict_equals(entries_[i].first, key)) return static_cast<int64_t>(i);
    }
    return -1;
}

// Compares against the view directly, so no Variant or string is built for the lookup.
int64_t Dictionary::index_of_text(std::string_view key) const {
    const auto holds = [&](size_t at) {
        const std::string* text = entries_[at].first.get_if<std::string>();
        // Keys of other kinds give a null pointer here and do not match.
        return text != nullptr && *text == key;
    };
    if (index_) {
        const auto [first, last] = index_->by_hash.equal_range(string_key_hash(key));
        for (auto it = first; it != last; ++it) {
            if (holds(it->second)) return static_cast<int64_t>(it->second);
        }
        return -1;
    }
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (holds(i)) return static_cast<int64_t>(i);
    }
    return -1;
}

// Turns the -1 of a failed search into null. The pointer leads into entries_, so adding or erasing
// an entry may invalidate it.
const Variant* Dictionary::value_at(int64_t at) const {
    return at < 0 ? nullptr : &entries_[static_cast<size_t>(at)].second;
}

Variant* Dictionary::value_at(int64_t at) {
    return at < 0 ? nullptr : &entries_[static_cast<size_t>(at)].second;
}

bool Dictionary::has(const Variant& key) const { return index_of(key) >= 0; }
const Variant* Dictionary::find(const Variant& key) const { return value_at(index_of(key)); }
Variant* Dictionary::find(const Variant& key) { return value_at(index_of(key)); }

// Returns a copy, so the result outlives later changes to the dictionary.
Variant Dictionary::get(const Variant& key, const Variant& fallback) const {
    const Variant* value = find(key);
    return value != nullptr ? *value : fallback;
}

Variant Dictionary::get(const Variant& key) const { return get(key, Variant()); }

// A missing key is added at the end with a nil value, so even a read through this operator can
// grow the dictionary. The reference holds only until entries are next added or erased.
Variant& Dictionary::operator[](const Variant& key) {
    if (Variant* value = find(key)) return *value;
    entries_.emplace_back(key, Variant());
    if (index_) {
        // Appending moves no other entry, so one new position is enough.
        index_->by_hash.emplace(key.hash(), entries_.size() - 1);
    } else if (entries_.size() >= INDEX_THRESHOLD) {
        // With 11 entries and no index, adding the twelfth indexes all twelve at once.
        rebuild_index();
    }
    return entries_.back().second;
}

void Dictionary::set(const Variant& key, Variant value) { (*this)[key] = std::move(value); }

bool Dictionary::erase(const Variant& key) {
    const int64_t at = index_of(key);
    if (at < 0) return false;
    entries_.erase(entries_.begin() + at);
    // Entries behind the erased one have moved down by one, so their stored positions would be
    // wrong.
    rebuild_index();
    return true;
}

void Dictionary::clear() {
    entries_.clear();
    // A leftover index would point at entries that no longer exist.
    index_.reset();
}

void Dictionary::merge(const Dictionary& other, bool overwrite) {
    for (const Entry& entry : other.entries_) {
        // New keys are appended in the order of other. Keys already present keep their place, and
        // their value changes only with overwrite.
        if (overwrite || !has(entry.first)) set(entry.first, entry.second);
    }
}

Array Dictionary::keys() const {
    Array out;
    for (const Entry& entry : entries_) out.push_back(entry.first);
    return out;
}

Array Dictionary::values() const {
    Array out;
    for (const Entry& entry : entries_) out.push_back(entry.second);
    return out;
}

// Keys match strictly but values loosely: {1: 2} equals {1: 2.0} but not {1.0: 2}. Keys are
// unique, so equal sizes and finding each key on the other side suffice, whatever the order.
bool Dictionary::operator==(const Dictionary& other) const {
    if (size() != other.size()) return false;
    for (const Entry& entry : entries_) {
        const Variant* theirs = other.find(entry.first);
        if (theirs == nullptr || !(*theirs == entry.second)) return false;
    }
    return true;
}

// ---- Variant

bool Variant::as_bool(bool fallback) const {
    const bool* value = get_if<bool>();
    return value != nullptr ? *value : fallback;
}

// Does not convert: a real 2.0 gives the fallback. to_whole is the one that accepts it.
int64_t Variant::as_int(int64_t fallback) const {
    const int64_t* value = get_if<int64_t>();
    return value != nullptr ? *value : fallback;
}

// Accepts an int too, rounded to the nearest double beyond 2^53.
double Variant::as_real(double fallback) const {
    if (const double* value = get_if<double>()) return *value;
    if (const int64_t* value = get_if<int64_t>()) return static_cast<double>(*value);
    return fallback;
}

// Returns a reference to the stored string, valid only while this Variant keeps it, or to a shared
// empty one for any other kind. as_array and as_dictionary work the same way.
const std::string& Variant::as_string() const {
    static const std::string empty;
    const std::string* value = get_if<std::string>();
    return value != nullptr ? *value : empty;
}

const Array& Variant::as_array() const {
    static const Array empty;
    const Array* value = get_if<Array>();
    return value != nullptr ? *value : empty;
}

const Dictionary& Variant::as_dictionary() const {
    static const Dictionary empty;
    const Dictionary* value = get_if<Dictionary>();
    return value != nullptr ? *value : empty;
}

// A Vector2i is converted, so callers need not care which of the two was stored.
Vector2 Variant::as_vector2(Vector2 fallback) const {
    if (const Vector2* value = get_if<Vector2>()) return *value;
    if (const Vector2i* value = get_if<Vector2i>()) return value->to_vector2();
    return fallback;
}

Color Variant::as_color(Color fallback) const {
    const Color* value = get_if<Color>();
    return value != nullptr ? *value : fallback;
}

ResourceRef Variant::as_resource() const {
    const ResourceRef* value = get_if<ResourceRef>();
    return value != nullptr ? *value : nullptr;
}

// 2.0 gives 2, while 2.5 and values of other kinds give nullopt.
std::optional<int64_t> Variant::to_whole() const {
    if (const int64_t* value = get_if<int64_t>()) return *value;
    if (const double* value = get_if<double>()) {
        // 2^63 is exactly representable; anything at or past it does not fit.
        if (is_whole_real(*value) && *value >= -9223372036854775808.0 && *value < 9223372036854775808.0) {
            // The range was checked first because casting a double that does not fit is undefined.
            return static_cast<int64_t>(*value);
        }
    }
    return std::nullopt;
}

// Lets a caller tell a missing number from a stored 0, which as_real with its default cannot.
std::optional<double> Variant::to_number() const {
    if (!is_number()) return std::nullopt;
    return as_real();
}

// Visits the stored kind, and containers come back here for each item through quoted. A string
// alone prints bare, but quoted inside an array or dictionary.
std::string Variant::to_string() const {
    struct Printer {
        std::string operator()(std::monostate) const { return "<null>"; }
        std::string operator()(bool v) const { return v ? "true" : "false"; }
        std::string operator()(int64_t v) const { return std::to_string(v); }
        std::string operator()(double v) const { return format_real(v); }
        std::string operator()(const std::string& v) const { return v; }
        std::string operator()(Vector2 v) const { return float_tuple({v.x, v.y}); }
        std::string operator()(Vector2i v) const { return format("(%d, %d)", v.x, v.y); }
        std::string operator()(Vector3 v) const { return float_tuple({v.x, v.y, v.z}); }
        std::string operator()(const Rect2& v) const {
            return "[P: " + (*this)(v.position) + ", S: " + (*this)(v.size) + "]";
        }
        std::string operator()(const Rect2i& v) const {
            return "[P: " + (*this)(v.position) + ", S: " + (*this)(v.size) + "]";
        }
        std::string operator()(Color v) const { return float_tuple({v.r, v.g, v.b, v.a}); }
        std::string operator()(const Array& v) const {
            std::string out = "[";
            for (size_t i = 0; i < v.size(); ++i) out += (i > 0 ? ", " : "") + quoted(v[i]);
            return out + "]";
        }
        std::string operator()(const Dictionary& v) const {
            std::string out = "{";
            bool first = true;
            for (const auto& [key, value] : v) {
                out += (first ? "" : ", ") + quoted(key) + ": " + quoted(value);
                first = false;
            }
            return out + "}";
        }
        std::string operator()(const PackedByteArray& v) const { return format("<%zu bytes>", v.size()); }
        std::string operator()(const ResourceRef& v) const {
            // An empty reference prints just like nil.
            if (!v) return "<null>";
            // A resource without a path is told apart by its address, which changes from run to
            // run.
            return v->resource_path().empty() ? format("<Resource#%p>", static_cast<const void*>(v.get()))
                                              : v->resource_path();
        }
    };
    return std::visit(Printer{}, value_);
}

// Values that strict_equals calls equal must hash alike, or an indexed dictionary would lose keys.
// A change to either one has to be matched in the other.
size_t Variant::hash() const {
    struct Hasher {
        size_t operator()(std::monostate) const { return 0; }
        size_t operator()(bool v) const { return v ? 1 : 2; }
        size_t operator()(int64_t v) const { return std::hash<int64_t>{}(v); }
        size_t operator()(double v) const { return hash_real(v); }
        size_t operator()(const std::string& v) const { return hash_bytes(v); }
        size_t operator()(Vector2 v) const { return combine(hash_float(v.x), hash_float(v.y)); }
        size_t operator()(Vector2i v) const { return combine(std::hash<int32_t>{}(v.x), std::hash<int32_t>{}(v.y)); }
        size_t operator()(Vector3 v) const { return combine(combine(hash_float(v.x), hash_float(v.y)), hash_float(v.z)); }
        size_t operator()(const Rect2& v) const { return combine((*this)(v.position), (*this)(v.size)); }
        size_t operator()(const Rect2i& v) const { return combine((*this)(v.position), (*this)(v.size)); }
        size_t operator()(Color v) const {
            return combine(combine(hash_float(v.r), hash_float(v.g)), combine(hash_float(v.b), hash_float(v.a)));
        }
        size_t operator()(const Array& v) const {
            size_t seed = v.size();
            // Each step feeds on the last, so [1, 2] and [2, 1] hash differently.
            for (const Variant& item : v) seed = combine(seed, item.hash());
            return seed;
        }
        size_t operator()(const Dictionary& v) const {
            // Order-independent, as strict equality ignores key order.
            size_t sum = v.size();
            // A sum gives the same result in any order. Key and value are combined first, so that
            // swapping values between keys changes the terms.
            for (const auto& [key, value] : v) sum += combine(key.hash(), value.hash());
            return sum;
        }
        size_t operator()(const PackedByteArray& v) const {
            return hash_bytes(std::string_view(reinterpret_cast<const char*>(v.data()), v.size()));
        }
        // Uses the address, not the content of the resource.
        size_t operator()(const ResourceRef& v) const { return std::hash<const void*>{}(v.get()); }
    };
    // Mixing in the kind keeps an int 1 apart from true, whose inner hash is also the number 1.
    return combine(value_.index(), std::visit(Hasher{}, value_));
}

namespace {
// Compares as ints: converted to double, 9007199254740993 would become 9007199254740992 and equal
// its neighbour. The range test has to come before the cast.
bool int_equals_real(int64_t i, double r) {
    return is_whole_real(r) && r >= -9223372036854775808.0 && r < 9223372036854775808.0 && static_cast<int64_t>(r) == i;
}
}  // namespace

// Int and real compare by value in both directions, so 1 == 1.0. Other pairs need the same kind,
// and a NaN is not equal to itself here.
bool Variant::operator==(const Variant& other) const {
    if (const int64_t* i = get_if<int64_t>()) {
        if (const double* r = other.get_if<double>()) return int_equals_real(*i, *r);
    }
    if (const double* r = get_if<double>()) {
        if (const int64_t* i = other.get_if<int64_t>()) return int_equals_real(*i, *r);
    }
    return value_ == other.value_;
}

namespace {

// NaN equals NaN here: a key must equal itself, or every NaN key would be a new one and no lookup would find it.
bool same_real(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }
bool same_vector2(Vector2 a, Vector2 b) { return same_real(a.x, b.x) && same_real(a.y, b.y); }

}  // namespace

bool strict_equals(const Variant& a, const Variant& b) {
    // Past this line both sides hold the same kind, which is why the get_if results for b are
    // dereferenced without a null check.
    if (a.value_.index() != b.value_.index()) return false;
    if (const double* left = a.get_if<double>()) return same_real(*left, *b.get_if<double>());
    if (const Vector2* left = a.get_if<Vector2>()) return same_vector2(*left, *b.get_if<Vector2>());
    if (const Rect2* left = a.get_if<Rect2>()) {
        const Rect2& right = *b.get_if<Rect2>();
        return same_vector2(left->position, right.position) && same_vector2(left->size, right.size);
    }
    if (const Vector3* left = a.get_if<Vector3>()) {
        const Vector3& right = *b.get_if<Vector3>();
        return same_real(left->x, right.x) && same_real(left->y, right.y) && same_real(left->z, right.z);
    }
    if (const Color* left = a.get_if<Color>()) {
        const Color& right = *b.get_if<Color>();
        return same_real(left->r, right.r) && same_real(left->g, right.g) && same_real(left->b, right.b) &&
               same_real(left->a, right.a);
    }
    if (const Array* left = a.get_if<Array>()) {
        const Array& right = *b.get_if<Array>();
        if (left->size() != right.size()) return false;
        for (size_t i = 0; i < left->size(); ++i) {
            // Recurses strictly, so [1] and [1.0] are different keys, unlike under operator==.
            if (!strict_equals((*left)[i], right[i])) return false;
        }
        return true;
    }
    if (const Dictionary* left = a.get_if<Dictionary>()) {
        const Dictionary& right = *b.get_if<Dictionary>();
        if (left->size() != right.size()) return false;
        for (const auto& [key, value] : *left) {
            // Looks up by key, so order does not matter. With equal sizes and unique keys, one
            // direction is enough.
            const Variant* theirs = right.find(key);
            if (theirs == nullptr || !strict_equals(value, *theirs)) return false;
        }
        return true;
    }
    // The kinds left here hold no floating-point numbers, so NaN needs no special care.
    return a.value_ == b.value_;
}

// Unlike to_whole, this does not ask whether a real fits into an int64.
bool is_whole(const Variant& value) {
    if (value.is_int()) return true;
    return value.is_real() && is_whole_real(value.as_real());
}

}  // namespace engine
