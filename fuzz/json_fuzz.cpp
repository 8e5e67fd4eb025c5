// JSON: any bytes either fail cleanly (nil, a message and a line) or parse into a value whose JSON text is a
// fixed point: to_json -> parse_json -> to_json gives the same bytes and a strictly equal value; the indented
// form reads back to the same value too.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/json.h"
#include "fuzz/require.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const engine::JsonResult first = engine::parse_json(text);
    if (first.error != engine::Error::Ok) {
        require(first.value.is_nil() && first.line >= 1 && !first.message.empty());
        return 0;
    }
    const std::string encoded = engine::to_json(first.value);
    const engine::JsonResult second = engine::parse_json(encoded);
    require(second.error == engine::Error::Ok);
    require(engine::to_json(second.value) == encoded);
    require(engine::strict_equals(second.value, first.value));

    const engine::JsonResult indented = engine::parse_json(engine::to_json(first.value, "\t"));
    require(indented.error == engine::Error::Ok && engine::to_json(indented.value) == encoded);
    return 0;
}
