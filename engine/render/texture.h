#pragma once
// Textures: pictures the renderer can draw. They are Resources shared by std::shared_ptr (metadata written on one is
// seen by all its users) and are made only through their create functions.
//
// Upload is lazy: a texture keeps its pixels on the CPU with a version that grows on every change, and the
// renderer hands new versions to the backend when a frame uses them. Nothing here needs a GPU, so logic tests can
// make, update and read back textures freely.
//
// Kinds: ImageTexture (pixels from an Image), AtlasTexture (a region of another texture), GradientTexture2D
// (gradient.h, generated on the CPU) and RenderTargetTexture (drawn into by the backend). Only the first, third and
// fourth hold pixels of their own on the backend ("base" textures); an atlas region draws from its atlas.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/geometry.h"
#include "engine/core/resource.h"
#include "engine/render/draw_list.h"
#include "engine/render/image.h"

namespace engine {

class Texture : public Resource, public std::enable_shared_from_this<Texture> {
public:
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Unique per texture object and never reused (also the backend's id for a base texture).
    TextureId get_id() const { return id_; }
    virtual Vector2i get_size() const = 0;
    int get_width() const { return get_size().x; }
    int get_height() const { return get_size().y; }
    // An RGBA8 copy of the pixels, the caller's to edit; null when the pixels are not on the CPU (a render target).
    virtual std::shared_ptr<Image> get_image() const = 0;
    // The RGBA8 pixels to read, which nobody changes: the texture's own where it keeps them, else as get_image.
    virtual std::shared_ptr<const Image> get_pixels() const { return get_image(); }
    // "path:" + the resource path when it was loaded from one, else "texture:" + the id: equal keys, same picture.
    std::string get_cache_key() const;

    // Drawing. The texture whose pixels the backend holds for this one (itself for a base texture); null when there
    // is nothing to draw (an atlas region without an atlas).
    virtual std::shared_ptr<const Texture> get_base() const { return shared_from_this(); }
    // Turns a draw of `src` (this texture's pixels) into `dest` into a draw from the base texture: `src` becomes base
    // pixels and `dest` shrinks to the part that shows (atlas margins are empty). False when nothing shows.
    virtual bool map_to_base(Rect2& dest, Rect2& src) const;

    // The UV of a texel that is opaque white with opaque white around it, when the texture has one: untextured
    // shapes may draw from it, so that they share batches with the texture's own draws.
    virtual std::optional<Vector2> get_white_uv() const { return std::nullopt; }

    // For the renderer, on base textures: the RGBA8 pixels to upload (null for a render target) and their version.
    virtual const Image* get_upload_image() const { return nullptr; }
    // The renderer has uploaded the current version.
    virtual void uploaded() const {}
    virtual Texels texels() const { return Texels::Colour; }
    virtual bool is_render_target() const { return false; }
    uint64_t get_version() const { return version_; }

protected:
    Texture();
    void bump_version() { ++version_; }

private:
    TextureId id_;
    uint64_t version_ = 1;
};

// A texture from an Image. Created and changed on the main thread only (textures are GPU objects in the end): on
// another thread, create answers null and the setters refuse, each with an error logged.
class ImageTexture final : public Texture {
public:
    // Keeps an RGBA8 copy of `image` (an L8 image becomes opaque greys). Null, with an error, for an empty image.
    static std::shared_ptr<ImageTexture> create_from_image(const Image& image);
    // Takes an RGBA8 `image` as its pixels without copying them (others are copied as above): a cached decode, or
    // a picture its maker hands over. Whoever else holds it must leave it unchanged.
    static std::shared_ptr<ImageTexture> create_from_shared(std::shared_ptr<const Image> image);
    // As create_from_shared, for a large picture nothing reads back (a stage's floor): the texture lets go of its
    // pixels once the renderer has uploaded them, so the picture is held once, by the backend. get_image() then
    // answers null, and a texture drawn by a second renderer has nothing left to upload; update and set_image
    // bring pixels back until the next upload.
    static std::shared_ptr<ImageTexture> create_upload_only(std::shared_ptr<const Image> image,
                                                            Texels texels = Texels::Colour);
    // The texture of the packaged picture `path`, of `size` (read from its header): decoded, through the resource
    // cache's Image of the path (which a threaded request may have decoded ahead), only when a frame first draws it
    // or someone reads its pixels, and let go of once uploaded, so a picture no frame shows costs nothing and one
    // shown is held by the backend alone. get_image decodes it again; update and set_image make it an ordinary
    // texture of the new pixels.
    static std::shared_ptr<ImageTexture> create_from_file(const std::string& path, Vector2i size);
    // The texture of the pixels `make` answers (RGBA8 of `size`, or null when it has none): a picture the caller
    // can make again from what it keeps. Asked for when a frame first draws the texture or someone reads its pixels
    // and let go of once uploaded, so they cost nothing beside the backend's copy; a second renderer or a later
    // reader asks again. Null, with an error, for a size no texture can have. update and set_image make it an
    // ordinary texture of the new pixels.
    using Maker = std::function<std::shared_ptr<const Image>()>;
    static std::shared_ptr<ImageTexture> create_made(Vector2i size, Maker make);
    // On a made texture, after what `make` answers has changed: drawn anew from the next frame.
    void remake();

    // Replaces the pixels with those of a same-size image; false (and an error, nothing changed) otherwise.
    bool update(const Image& image);
    // Replaces the pixels with any non-empty image; the size follows it.
    bool set_image(const Image& image);
    // As set_image, taking an RGBA8 `image` without copying it (others are copied), as create_from_shared does: a
    // video's frames, each a fresh picture.
    bool set_shared(std::shared_ptr<const Image> image);

    // Declares that `texel` and the eight around it are opaque white for the texture's life, whatever updates
    // come (see get_white_uv); false, with an error, when they are not inside the texture or not white now.
    bool set_white_texel(Vector2i texel);
    std::optional<Vector2> get_white_uv() const override;

    Vector2i get_size() const override { return size_; }
    std::shared_ptr<Image> get_image() const override;
    // A texture from a file that has let go of its pixels shares the cache's decode of the path.
    std::shared_ptr<const Image> get_pixels() const override;
    const Image* get_upload_image() const override;
    void uploaded() const override;
    Texels texels() const override { return texels_; }

private:
    ImageTexture(std::shared_ptr<const Image> image, Vector2i size, bool upload_only)
        : image_(std::move(image)), size_(size), upload_only_(upload_only) {}
    void replace_pixels(std::shared_ptr<const Image> image);
    // The file's pixels as RGBA8 of the texture's size; null, with an error, when the file no longer gives them.
    // Unless `kept`, a fresh decode is not left in the resource cache.
    std::shared_ptr<const Image> decode_file(bool kept) const;
    // The maker's pixels; null, with an error, when they are not RGBA8 of the texture's size.
    std::shared_ptr<const Image> made() const;

    // Released once uploaded for an upload-only texture and one from a file: what the texture draws does not
    // change with it.
    mutable std::shared_ptr<const Image> image_;
    Vector2i size_;
    bool upload_only_ = false;
    bool from_file_ = false;  // the pixels are those of the file at resource_path()
    Maker make_;              // else, when set, they are what it answers
    Texels texels_ = Texels::Colour;
    std::optional<Vector2i> white_texel_;
};

// A region of another texture (the atlas), usable wherever a texture is. Its size is the region's plus the
// margin's; the margin is empty space around the region: margin.position is the empty band on the left and top,
// margin.size the extra width and height in all. Region and margin are in pixels and may be fractional.
// A draw that uses UVs beyond the region (repeat) wraps over the whole atlas: repeat wants a texture of its own.
// Changing the region or margin shows in items the next time they redraw.
class AtlasTexture final : public Texture {
public:
    static std::shared_ptr<AtlasTexture> create(std::shared_ptr<Texture> atlas, Rect2 region, Rect2 margin = {});

    void set_atlas(std::shared_ptr<Texture> atlas);
    const std::shared_ptr<Texture>& get_atlas() const { return atlas_; }
    void set_region(Rect2 region) { region_ = region; }
    Rect2 get_region() const { return region_; }
    void set_margin(Rect2 margin) { margin_ = margin; }
    Rect2 get_margin() const { return margin_; }

    // Rounded to whole pixels.
    Vector2i get_size() const override;
    // The region (rounded to whole pixels) of the atlas image inside the margins; null without an atlas image.
    std::shared_ptr<Image> get_image() const override;
    std::shared_ptr<const Texture> get_base() const override;
    bool map_to_base(Rect2& dest, Rect2& src) const override;

private:
    AtlasTexture(std::shared_ptr<Texture> atlas, Rect2 region, Rect2 margin)
        : atlas_(std::move(atlas)), region_(region), margin_(margin) {}

    std::shared_ptr<Texture> atlas_;
    Rect2 region_;
    Rect2 margin_;
};

// An offscreen picture the backend draws into (Renderer::render_to_target) and that items can draw like any
// texture. Its pixels stay on the backend: get_image() is null; read them with Renderer::capture.
class RenderTargetTexture final : public Texture {
public:
    // Sides of 1 .. Image::MAX_SIDE; null, with an error, otherwise.
    static std::shared_ptr<RenderTargetTexture> create(Vector2i size);

    Vector2i get_size() const override { return size_; }
    std::shared_ptr<Image> get_image() const override { return nullptr; }
    bool is_render_target() const override { return true; }

private:
    explicit RenderTargetTexture(Vector2i size) : size_(size) {}

    Vector2i size_;
};

}  // namespace engine
