/*
 * Decodes zstd data into one buffer allocated at the expected size and hands it back only when the
 * decoder fills it exactly. Checks on the input and its first frame header come first, then the
 * context and the output are allocated, then one call decodes everything. Each failure goes
 * through one helper that logs the reason and yields nullopt.
 */
#include "engine/core/zstd.h"

#include <zstd.h>

#include <memory>
#include <new>

#include "engine/core/log.h"
#include "engine/core/strings.h"

namespace engine {

namespace {
struct DctxDeleter {
    void operator()(ZSTD_DCtx* context) const { ZSTD_freeDCtx(context); }
};

std::nullopt_t fail(const std::string& reason) {
    log_warning("zstd_decompress: " + reason);
    return std::nullopt;
}
}  // namespace

std::optional<PackedByteArray> zstd_decompress(std::span<const uint8_t> data, size_t expected_size) {
    if (data.empty()) return fail("no input data.");
    // A first frame that declares more than expected is refused before the output is allocated.
    const unsigned long long declared = ZSTD_getFrameContentSize(data.data(), data.size());
    if (declared == ZSTD_CONTENTSIZE_ERROR) return fail("the data is not a zstd frame.");
    // An unknown size passes, since a frame may omit it. Two frames of 60 and 40 bytes with 100
    // expected pass too: only the first one's 60 is seen here.
    if (declared != ZSTD_CONTENTSIZE_UNKNOWN && declared > expected_size) {
        return fail(format("the frame holds %llu bytes, %zu were expected.", declared, expected_size));
    }

    const std::unique_ptr<ZSTD_DCtx, DctxDeleter> context(ZSTD_createDCtx());
    if (!context) return fail("no decompression context (out of memory).");
    PackedByteArray output;
    try {
        output.resize(expected_size);
    } catch (const std::bad_alloc&) {
        return fail(format("cannot allocate %zu bytes.", expected_size));
    }
    // One-shot decoding writes straight into the output, so no window buffer is kept beside it.
    const size_t written =
        ZSTD_decompressDCtx(context.get(), output.data(), output.size(), data.data(), data.size());
    if (ZSTD_isError(written)) {
        return fail(format("%s (%zu bytes expected).", ZSTD_getErrorName(written), expected_size));
    }
    // Overrunning the buffer is already a decoder error, so a mismatch here means too few bytes.
    if (written != expected_size) {
        return fail(format("the data holds %zu bytes, %zu were expected.", written, expected_size));
    }
    return output;
}

}  // namespace engine
