/*
 * Supplies textures with their pixels and maps regions of an atlas onto the texture beneath. An
 * ImageTexture holds its pixels, decodes them from a file or has a maker function produce them;
 * the last two wait until somebody asks. For drawing, get_upload_image() fills image_ and
 * uploaded() lets it go again where the pixels can be produced anew or were meant for upload only.
 * Readers use get_pixels(), which leaves image_ as it is. New pixels go through replace_pixels(),
 * which bumps the version and drops any file or maker.
 */
#include "engine/render/texture.h"

#include <atomic>
#include <cmath>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/resource_cache.h"
#include "engine/core/strings.h"

namespace engine {
namespace {

// Atomic, because the Texture constructor itself does not check the thread. The first texture gets
// 1.
std::atomic<TextureId> last_texture_id{0};

// Static initialisation runs on the thread that starts the program.
const std::thread::id main_thread_id = std::this_thread::get_id();

// Logs the refusal under the caller's name, so a caller only has to return its failure value.
bool on_main_thread(const char* operation) {
    if (std::this_thread::get_id() == main_thread_id) {
        return true;
    }
    log_error(format("%s: textures are made and changed on the main thread only; refused.", operation));
    return false;
}

// Both limits are inclusive. This is for textures whose size is stated before any pixels exist.
bool usable_size(Vector2i size) {
    return size.x >= 1 && size.y >= 1 && size.x <= Image::MAX_SIDE && size.y <= Image::MAX_SIDE;
}

// Duplicates before converting, so the caller's image is never altered and later edits to it do
// not reach the texture.
std::shared_ptr<Image> rgba8_copy(const Image& image) {
    std::shared_ptr<Image> copy = image.duplicate();
    copy->convert(Image::Format::RGBA8);
    return copy;
}

}  // namespace

Texture::Texture() : id_(++last_texture_id) {}

// Textures with the same resource path share one key, while the others are told apart by id, as in
// "texture:7". The prefixes keep the two kinds from colliding.
std::string Texture::get_cache_key() const {
    return resource_path().empty() ? "texture:" + std::to_string(id_) : "path:" + resource_path();
}

// A plain texture is its own base, so the rectangles already fit. This ends the chain of calls
// that AtlasTexture::map_to_base starts.
bool Texture::map_to_base(Rect2& /*dest*/, Rect2& /*src*/) const { return true; }

std::shared_ptr<ImageTexture> ImageTexture::create_from_image(const Image& image) {
    if (!on_main_thread("ImageTexture::create_from_image")) {
        return nullptr;
    }
    if (image.is_empty()) {
        log_error("ImageTexture::create_from_image: the image is empty; no texture is made.");
        return nullptr;
    }
    return std::shared_ptr<ImageTexture>(new ImageTexture(rgba8_copy(image), image.size(), false));
}

std::shared_ptr<ImageTexture> ImageTexture::create_from_shared(std::shared_ptr<const Image> image) {
    if (!image) {
        log_error("ImageTexture::create_from_shared: there is no image; no texture is made.");
        return nullptr;
    }
    // An image in another format gets a converted copy; an empty one goes the same way to be
    // refused with an error there. Only filled RGBA8 images are shared without copying.
    if (image->format() != Image::Format::RGBA8 || image->is_empty()) return create_from_image(*image);
    if (!on_main_thread("ImageTexture::create_from_shared")) {
        return nullptr;
    }
    // Read before the pointer is moved: the order in which call arguments are evaluated is not
    // fixed, so `image` could already be empty.
    const Vector2i size = image->size();
    return std::shared_ptr<ImageTexture>(new ImageTexture(std::move(image), size, false));
}

// After the upload these pixels are gone and nothing can produce them again, so get_pixels() then
// answers null until new pixels are set.
std::shared_ptr<ImageTexture> ImageTexture::create_upload_only(std::shared_ptr<const Image> image, Texels texels) {
    std::shared_ptr<ImageTexture> texture = create_from_shared(std::move(image));
    if (texture) {
        texture->upload_only_ = true;
        texture->texels_ = texels;
    }
    return texture;
}

// Nothing is read from disk here. The caller states the size, and decode_file() later refuses a
// picture that does not match it.
std::shared_ptr<ImageTexture> ImageTexture::create_from_file(const std::string& path, Vector2i size) {
    if (!on_main_thread("ImageTexture::create_from_file")) {
        return nullptr;
    }
    if (!usable_size(size)) {
        log_error(format("ImageTexture::create_from_file: \"%s\" cannot be a %d x %d texture.", path.c_str(), size.x,
                         size.y));
        return nullptr;
    }
    std::shared_ptr<ImageTexture> texture(new ImageTexture(nullptr, size, false));
    texture->from_file_ = true;
    texture->set_resource_path(path);
    return texture;
}

// The maker can run many times, for reads as well as uploads, so it must be repeatable. It has to
// return RGBA8 pixels of exactly `size`.
std::shared_ptr<ImageTexture> ImageTexture::create_made(Vector2i size, Maker make) {
    if (!on_main_thread("ImageTexture::create_made")) {
        return nullptr;
    }
    if (!usable_size(size) || !make) {
        log_error(format("ImageTexture::create_made: no %d x %d texture can be made%s.", size.x, size.y,
                         make ? "" : " without a maker"));
        return nullptr;
    }
    std::shared_ptr<ImageTexture> texture(new ImageTexture(nullptr, size, false));
    texture->make_ = std::move(make);
    return texture;
}

// Does not run the maker; dropping the pixels and bumping the version leaves that to the next
// request. Without a maker it does nothing.
void ImageTexture::remake() {
    if (!make_ || !on_main_thread("ImageTexture::remake")) return;
    image_.reset();
    bump_version();
}

std::shared_ptr<const Image> ImageTexture::made() const {
    std::shared_ptr<const Image> image = make_();
    // A null result from the maker is passed on without an error; only pixels of the wrong format
    // or size are reported.
    if (image && (image->format() != Image::Format::RGBA8 || image->size() != size_)) {
        log_error(format("ImageTexture: made pixels of %d x %d are not the texture's RGBA8 %d x %d; not drawn.",
                         image->width(), image->height(), size_.x, size_.y));
        return nullptr;
    }
    return image;
}

std::shared_ptr<const Image> ImageTexture::decode_file(bool kept) const {
    std::shared_ptr<const Image> image =
        kept ? ResourceCache::load<Image>(resource_path()) : ResourceCache::load_unkept<Image>(resource_path());
    if (!image) return nullptr;
    if (image->size() != size_) {
        log_error(format("ImageTexture: \"%s\" is now %d x %d pixels, not the texture's %d x %d; it is not drawn.",
                         resource_path().c_str(), image->width(), image->height(), size_.x, size_.y));
        return nullptr;
    }
    // The loaded image may be shared through the cache, so conversion works on a copy.
    return image->format() == Image::Format::RGBA8 ? image : rgba8_copy(*image);
}

std::shared_ptr<Image> ImageTexture::get_image() const {
    const std::shared_ptr<const Image> pixels = get_pixels();
    return pixels ? pixels->duplicate() : nullptr;
}

std::shared_ptr<const Image> ImageTexture::get_pixels() const {
    // Kept in the cache to the end of the frame: readers often read one picture several times as they build.
    if (!image_ && from_file_) return decode_file(true);
    // The result is not stored, so each read runs the maker again unless get_upload_image() has
    // filled image_.
    if (!image_ && make_) return made();
    return image_;
}

// The pointer stays owned by image_, so it is good only until uploaded(), remake() or new pixels
// replace it. A failed decode leaves image_ null, and the next call tries again.
const Image* ImageTexture::get_upload_image() const {
    // A picture a reader decoded this frame is shared; else the decode lives only until the upload.
    if (!image_ && from_file_) image_ = decode_file(false);
    if (!image_ && make_) image_ = made();
    return image_.get();
}

void ImageTexture::uploaded() const {
    if (upload_only_ || from_file_ || make_) image_.reset();
}

// Expects a filled RGBA8 image. The file flag and the maker must be cleared, or uploaded() would
// drop the new pixels and the next request would bring back the old picture.
void ImageTexture::replace_pixels(std::shared_ptr<const Image> image) {
    image_ = std::move(image);
    size_ = image_->size();
    from_file_ = false;
    make_ = nullptr;
    bump_version();
}

bool ImageTexture::update(const Image& image) {
    if (!on_main_thread("ImageTexture::update")) {
        return false;
    }
    if (image.size() != size_) {
        log_error(format("ImageTexture::update needs a %d x %d image, got %d x %d; use set_image to resize.",
                         size_.x, size_.y, image.width(), image.height()));
        return false;
    }
    replace_pixels(rgba8_copy(image));
    return true;
}

bool ImageTexture::set_image(const Image& image) {
    if (!on_main_thread("ImageTexture::set_image")) {
        return false;
    }
    if (image.is_empty()) {
        log_error("ImageTexture::set_image: the image is empty; the texture keeps its pixels.");
        return false;
    }
    replace_pixels(rgba8_copy(image));
    return true;
}

bool ImageTexture::set_shared(std::shared_ptr<const Image> image) {
    // Null is refused without an error. Other formats go to set_image(), which makes a converted
    // copy.
    if (!image || image->format() != Image::Format::RGBA8) return image && set_image(*image);
    if (!on_main_thread("ImageTexture::set_shared")) {
        return false;
    }
    if (image->is_empty()) {
        log_error("ImageTexture::set_shared: the image is empty; the texture keeps its pixels.");
        return false;
    }
    replace_pixels(std::move(image));
    return true;
}

bool ImageTexture::set_white_texel(Vector2i texel) {
    // Called for its effect as well: it loads image_ for file and maker textures, and the loop
    // below reads image_ directly.
    if (!get_upload_image()) {
        log_error("ImageTexture::set_white_texel: the pixels were let go after their upload; nothing to check.");
        return false;
    }
    // The neighbours are checked too, so that bilinear filtering inside the texel blends white
    // with white. Texel (1, 1) needs (0, 0) to (2, 2); texel (0, 0) would need (-1, -1) and is
    // refused.
    const Rect2i block(texel.x - 1, texel.y - 1, 3, 3);
    const Rect2i whole(Vector2i{}, size_);
    // With two opposite corners inside, the whole block is inside. end() is exclusive, hence the
    // step back by one. A false result also stops the loops before they read outside the image.
    bool white = whole.has_point(block.position) && whole.has_point(block.end() - Vector2i{1, 1});
    for (int y = block.position.y; white && y < block.end().y; ++y) {
        for (int x = block.position.x; white && x < block.end().x; ++x) {
            white = image_->get_pixel(x, y).to_rgba32() == 0xFFFFFFFFU;
        }
    }
    if (!white) {
        log_error(format("ImageTexture::set_white_texel: the texels around (%d, %d) are not all opaque white.",
                         texel.x, texel.y));
        return false;
    }
    white_texel_ = texel;
    return true;
}

std::optional<Vector2> ImageTexture::get_white_uv() const {
    if (!white_texel_) return std::nullopt;
    // The half moves from the texel's corner to its centre: texel (1, 1) of a 4 x 4 texture gives
    // 1.5 / 4 = 0.375 on both axes.
    return (white_texel_->to_vector2() + Vector2{0.5F, 0.5F}) / size_.to_vector2();
}

std::shared_ptr<AtlasTexture> AtlasTexture::create(std::shared_ptr<Texture> atlas, Rect2 region, Rect2 margin) {
    return std::shared_ptr<AtlasTexture>(new AtlasTexture(std::move(atlas), region, margin));
}

void AtlasTexture::set_atlas(std::shared_ptr<Texture> atlas) {
    // A texture that is its own atlas would make get_image(), get_base() and map_to_base() call
    // themselves without end.
    if (atlas.get() == this) {
        log_error("AtlasTexture::set_atlas: a texture cannot be its own atlas; unchanged.");
        return;
    }
    atlas_ = std::move(atlas);
}

Vector2i AtlasTexture::get_size() const {
    // The margin's size is the total padding on each axis, and its position is where the region
    // starts: a 30 x 20 region with a margin size of 4 x 6 gives 34 x 26.
    const Vector2 size = region_.size + margin_.size;
    return {static_cast<int32_t>(std::lround(size.x)), static_cast<int32_t>(std::lround(size.y))};
}

std::shared_ptr<Image> AtlasTexture::get_image() const {
    // Copies the whole atlas to cut out one region, so this is costly for large atlases. An atlas
    // within an atlas is resolved by the same call.
    const std::shared_ptr<Image> atlas = atlas_ ? atlas_->get_image() : nullptr;
    if (!atlas) {
        return nullptr;
    }
    const Vector2i size = get_size();
    std::shared_ptr<Image> image = Image::create(std::max(size.x, 0), std::max(size.y, 0), Image::Format::RGBA8);
    if (!image) {
        return nullptr;
    }
    const Rect2i region{static_cast<int32_t>(std::lround(region_.position.x)),
                        static_cast<int32_t>(std::lround(region_.position.y)),
                        static_cast<int32_t>(std::lround(region_.size.x)),
                        static_cast<int32_t>(std::lround(region_.size.y))};
    image->blit_rect(*atlas, region,
                     {static_cast<int32_t>(std::lround(margin_.position.x)),
                      static_cast<int32_t>(std::lround(margin_.position.y))});
    return image;
}

std::shared_ptr<const Texture> AtlasTexture::get_base() const { return atlas_ ? atlas_->get_base() : nullptr; }

// Trims a draw to the part that shows the region, then moves it into atlas coordinates. With
// region (100, 50, 30, 20) and margin (2, 3, 4, 6), drawing src (0, 0, 34, 26) to dest (0, 0, 68,
// 52) gives src (100, 50, 30, 20) and dest (4, 6, 60, 40). On false nothing is to be drawn, and
// the rectangles may be partly mapped.
bool AtlasTexture::map_to_base(Rect2& dest, Rect2& src) const {
    // A zero source side would be a division by zero in the scale below.
    if (!atlas_ || src.size.x == 0.0F || src.size.y == 0.0F) {
        return false;
    }
    // Where the region lies in this texture's own pixels; the rest is margin and shows nothing.
    const Rect2 shown(margin_.position, region_.size);
    const Rect2 wanted = src.abs();
    const Rect2 kept = wanted.intersection(shown);
    if (!kept.has_area()) {
        return false;
    }
    // The same affine map from src to dest applies to the kept part; flipped sources keep their orientation.
    const Vector2 scale = dest.size / src.size;
    // A negative size starts at the far edge. With src x 34 and width -34 in the example above,
    // the kept part starts at 32 with width -30; the scale is -2, so dest still gets x 4 and width
    // 60.
    const Vector2 kept_start{src.size.x < 0 ? kept.end().x : kept.position.x,
                             src.size.y < 0 ? kept.end().y : kept.position.y};
    const Vector2 kept_size{src.size.x < 0 ? -kept.size.x : kept.size.x, src.size.y < 0 ? -kept.size.y : kept.size.y};
    // dest must be computed first, as it needs the old src.position that the next line overwrites.
    dest = Rect2(dest.position + (kept_start - src.position) * scale, kept_size * scale);
    src = Rect2(kept_start - margin_.position + region_.position, kept_size);
    // The atlas may itself be a region of another atlas, so mapping goes on until a plain texture
    // is reached.
    return atlas_->map_to_base(dest, src);
}

std::shared_ptr<RenderTargetTexture> RenderTargetTexture::create(Vector2i size) {
    // A size outside the limits gives null, so callers must check the result.
    if (!usable_size(size)) {
        log_error(format("RenderTargetTexture::create: a render target cannot be %d x %d pixels.", size.x, size.y));
        return nullptr;
    }
    return std::shared_ptr<RenderTargetTexture>(new RenderTargetTexture(size));
}

}  // namespace engine
