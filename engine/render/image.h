#pragma once
// CPU pictures: pixel access, copies and blends, transforms, PNG/JPEG decode and PNG encode.
//
// Images are shared by std::shared_ptr (so metadata written on one is seen by every holder) and are copied only
// through duplicate(). They never touch the GPU and keep no global state, so any thread may create, decode, edit
// and encode them. One image is not locked: const members may run concurrently, an edit needs the image to itself.
//
// Storage, row by row from the top-left, no padding:
//   RGBA8  4 bytes per pixel in the order R, G, B, A (straight, not premultiplied, alpha)
//   L8     1 byte per pixel, a grey level; it reads as an opaque grey (l, l, l, 1)
// Reals become bytes as round(clamp(v, 0, 1) · 255) (Color::to_8bit) and bytes read back as b / 255.
// Writing a colour into an L8 image stores its luma, 0.2126 R + 0.7152 G + 0.0722 B (alpha dropped); the same
// weights drive to_greyscale() and the RGBA8 → L8 conversion.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/error.h"
#include "engine/core/geometry.h"
#include "engine/core/resource.h"

namespace engine {

// One stored RGBA8 pixel, straight alpha.
struct Rgba8 {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;
    friend bool operator==(const Rgba8&, const Rgba8&) = default;
};
static_assert(sizeof(Rgba8) == 4, "pixels are stored without padding");

// Rows of an image's pixels in place, top to bottom. Valid until the image changes size or format.
template <typename Pixel>
class PixelRows {
public:
    PixelRows() = default;
    PixelRows(Pixel* first, int width, int height) : first_(first), width_(width), height_(height) {}

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    std::span<Pixel> operator[](int y) const {
        return {first_ + static_cast<size_t>(y) * static_cast<size_t>(width_), static_cast<size_t>(width_)};
    }

private:
    Pixel* first_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

class Image : public Resource {
public:
    enum class Format { L8, RGBA8 };
    enum class Interpolation { Nearest, Bilinear, Lanczos };
    // How a filtered resize treats alpha: Premultiplied weighs each colour by its alpha, so transparent pixels lend
    // no colour; Straight filters every channel on its own, so colour under any alpha stays what it was.
    enum class AlphaFiltering { Premultiplied, Straight };

    // Limits on any image, made or decoded: a side of at most MAX_SIDE and at most MAX_PIXELS pixels in all.
    static constexpr int MAX_SIDE = 16384;
    static constexpr int64_t MAX_PIXELS = int64_t{1} << 26;

    static int bytes_per_pixel(Format format) { return format == Format::RGBA8 ? 4 : 1; }

    // A transparent (all bytes zero) image; 0 on a side gives an empty image. Null, with an error logged, for a
    // negative or too large size.
    static std::shared_ptr<Image> create(int width, int height, Format format);
    // Takes the bytes as they are stored (see above); null with an error when their count does not match.
    static std::shared_ptr<Image> create_from_data(int width, int height, Format format, std::vector<uint8_t> data);

    // Decoders (PNG, JPEG by signature). Decoded images are RGBA8; null, with an error logged, on any failure.
    static std::shared_ptr<Image> load_from_memory(std::span<const uint8_t> bytes);
    static std::shared_ptr<Image> load_png_from_memory(std::span<const uint8_t> bytes);
    // The size a decode of the bytes would give, read from the header alone (PNG, JPEG); none, without a log line,
    // when the header is not one or names a size no image may have. The rest of the data is not checked.
    static std::optional<Vector2i> read_size(std::span<const uint8_t> bytes);
    // A regular file on disk within the image file cap, read whole.
    static std::shared_ptr<Image> load_from_file(const std::string& path);
    // PNG of the image's own format (L8 as one-channel grey). An empty image cannot be saved.
    Error save_png(const std::string& path) const;
    std::vector<uint8_t> save_png_to_memory() const;  // empty on failure

    Image& operator=(const Image&) = delete;

    // A new image with the same pixels, format and metadata; made in code, so without a resource path.
    std::shared_ptr<Image> duplicate() const;

    int width() const { return width_; }
    int height() const { return height_; }
    Vector2i size() const { return {width_, height_}; }
    Format format() const { return format_; }
    bool is_empty() const { return data_.empty(); }
    const std::vector<uint8_t>& get_data() const { return data_; }

    // The RGBA8 pixels to read or write in place, no copy. An L8 image has none to give: empty, with an error.
    PixelRows<Rgba8> pixel_rows();
    PixelRows<const Rgba8> pixel_rows() const;

    // Re-encodes the pixels in another format: L8 → RGBA8 gives opaque greys, RGBA8 → L8 keeps the luma.
    void convert(Format format);

    // Coordinates outside the image log an error; get_pixel then answers transparent black.
    Color get_pixel(int x, int y) const;
    void set_pixel(int x, int y, const Color& color);
    void fill(const Color& color);
    // The part of the rect inside the image.
    void fill_rect(const Rect2i& rect, const Color& color);

    // Copies src_rect of src with its top-left at dst, replacing pixels. Whatever falls outside either image is
    // skipped. The source may be this image; a source of the other format is converted pixel by pixel.
    void blit_rect(const Image& src, const Rect2i& src_rect, Vector2i dst);
    // Like blit_rect, but lays the source over the pixels ("over", straight alpha):
    //   out_a = sa + da·(1 − sa),  out_rgb = (s_rgb·sa + d_rgb·da·(1 − sa)) / out_a  (0 when out_a is 0).
    // An L8 destination counts as opaque.
    void blend_rect(const Image& src, const Rect2i& src_rect, Vector2i dst);

    // A new image of the rect's size holding that part of this one; pixels outside this image are transparent.
    // A rect without area gives an empty image.
    std::shared_ptr<Image> get_region(const Rect2i& rect) const;
    // Keeps the top-left width × height; a larger size pads with transparent pixels.
    void crop(int width, int height);

    void flip_x();  // mirror left ↔ right
    void flip_y();  // mirror top ↔ bottom
    void rotate_90_clockwise();
    void rotate_90_counterclockwise();
    // Sizes below 1 count as 1. Pixel centres map onto pixel centres; Lanczos has a = 3, widened when shrinking.
    // Premultiplied filtering divides the alpha out again afterwards, so sprite edges do not darken. An empty image
    // cannot be resized.
    void resize(int width, int height, Interpolation interpolation,
                AlphaFiltering alpha = AlphaFiltering::Premultiplied);
    // The same resize into a new image, leaving this one as it is (no copy of it first); none where resize fails.
    std::shared_ptr<Image> resized(int width, int height, Interpolation interpolation,
                                   AlphaFiltering alpha = AlphaFiltering::Premultiplied) const;
    // Each colour channel times its alpha: round(c · a / 255). L8 images have nothing to do.
    void premultiply_alpha();
    // The inverse: round(c · 255 / a), at most 255. A pixel of alpha 0 keeps its bytes (nothing to divide by).
    void unpremultiply_alpha();
    // Each pixel's colour becomes its luma; alpha is kept.
    void to_greyscale();

    // Bounding box of the pixels whose alpha (0..1) is above the threshold; an empty rect when there are none.
    Rect2i get_used_rect(float alpha_threshold = 0.0F) const;

private:
    Image(int width, int height, Format format, std::vector<uint8_t> data);
    Image(const Image&) = default;  // images are shared, not copied: duplicate() and self-blits only

    size_t offset(int x, int y) const {
        return (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) *
               static_cast<size_t>(bytes_per_pixel(format_));
    }
    void replace_pixels(int width, int height, std::vector<uint8_t> data);
    // The pixels of the resize to `to`; none when it cannot be made (logged).
    std::optional<std::vector<uint8_t>> resized_pixels(Vector2i& to, Interpolation interpolation,
                                                       AlphaFiltering alpha) const;
    bool has_rows(const char* operation) const;

    int width_ = 0;
    int height_ = 0;
    Format format_ = Format::RGBA8;
    std::vector<uint8_t> data_;
};

// Each colour channel of the RGBA8 pixels in `straight` times its alpha, round(c · a / 255), written to `out`
// (`straight.size()` bytes; it may be `straight` itself). Textures are uploaded this way, so it is kept fast.
void premultiply_rgba8(std::span<const uint8_t> straight, uint8_t* out);

}  // namespace engine
