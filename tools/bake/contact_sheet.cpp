// `bake_contact_sheet RES_DIR SHEET_PNG`: every picture of the manifest, read back from RES_DIR, scaled into a
// labelled cell of one sheet, so that a person can look over all baked art at once. Small pictures grow by a whole
// factor (nearest), large ones shrink to fit. A picture that cannot be read gets a crossed-out cell and the exit
// status 1.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/render/image.h"
#include "tools/bake/kit/output.h"
#include "tools/bake/kit/palette.h"
#include "tools/bake/kit/shapes.h"
#include "tools/bake/kit/text.h"
#include "tools/bake/manifest.h"

namespace {

// Collects the manifest entries of kind Picture, lays them out in a grid of at most five columns
// and writes the grid as one PNG. make_sheet sizes the sheet and hands each entry's cell origin to
// draw_cell, which paints straight into the shared sheet: checker first, then the fitted picture
// or the cross, then the label. A picture that fails to load does not stop the run; it only
// changes the exit status once the sheet has been written.
constexpr int MARGIN = 8;
constexpr int BOX = 192;  // the picture's square
// The last of these lines is kept for the size text, so a path gets three at most.
constexpr int LABEL_LINES = 4;
constexpr int LINE_PITCH = 10;
constexpr int CELL_WIDTH = BOX + MARGIN;
// 192 + 6 + 4 × 10 + 8 = 246 rows; the 6 is the gap between box and label that draw_cell adds
// again.
constexpr int CELL_HEIGHT = BOX + 6 + LABEL_LINES * LINE_PITCH + MARGIN;
constexpr int COLUMNS = 5;
constexpr int TITLE_HEIGHT = 32;

constexpr engine::Color BACKGROUND = bake::border_tiers::WOOD.background;
constexpr engine::Color CHECKER_DARK = bake::rgb(0x2b2b33);
constexpr engine::Color CHECKER_LIGHT = bake::rgb(0x36363f);
constexpr engine::Color MUTED_TEXT = bake::border_tiers::WOOD.muted;
constexpr engine::Color MISSING = bake::ramps::RED.mid;

// The path broken at '/' and ' ' into lines that fit the cell; a line that still does not fit is cut.
std::vector<std::string> wrap_label(const std::string& text, int width) {
    std::vector<std::string> lines;
    std::string line;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("/ ", start);
        // The separator stays at the end of its piece, so "desert/pot.png" splits into "desert/"
        // and "pot.png" and the joined lines still spell the path.
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string word = text.substr(start, end - start);
        start = end;
        // An empty line takes any piece, however wide; without that test an over-wide piece would
        // push an empty line first.
        if (!line.empty() && bake::text_width(line + word, 1) > width) {
            lines.push_back(line);
            line.clear();
        }
        line += word;
    }
    if (!line.empty()) lines.push_back(line);
    for (std::string& cut : lines) {
        while (cut.size() > 1 && bake::text_width(cut, 1) > width) cut.pop_back();
    }
    return lines;
}

// The picture at the size it takes in its box.
std::shared_ptr<engine::Image> fitted(const engine::Image& picture) {
    // Works on a copy because draw_cell still prints the original's width and height afterwards.
    auto copy = picture.duplicate();
    copy->convert(engine::Image::Format::RGBA8);
    const int w = copy->width();
    const int h = copy->height();
    if (w <= BOX && h <= BOX) {
        // Whole division gives at least 1 here: 32 × 32 grows by 6 to 192, while 62 × 100 stays at
        // 1 because of its height. A side of zero would divide by zero, so the caller tests
        // is_empty first.
        const int factor = std::min(BOX / w, BOX / h);
        copy->resize(w * factor, h * factor, engine::Image::Interpolation::Nearest);
    } else {
        const double shrink = std::min(static_cast<double>(BOX) / w, static_cast<double>(BOX) / h);
        // 640 × 680 shrinks by 192 / 680, which makes the width 180. A very long, thin picture
        // could round down to 0, hence the floor of 1.
        copy->resize(std::max(1, static_cast<int>(w * shrink)), std::max(1, static_cast<int>(h * shrink)),
                     engine::Image::Interpolation::Lanczos);
    }
    return copy;
}

void draw_checker(engine::Image& sheet, const engine::Rect2i& box) {
    for (int y = 0; y < box.size.y; y += 8) {
        for (int x = 0; x < box.size.x; x += 8) {
            const engine::Color& colour = ((x + y) / 8) % 2 == 0 ? CHECKER_DARK : CHECKER_LIGHT;
            sheet.fill_rect({box.position.x + x, box.position.y + y, std::min(8, box.size.x - x),
                             std::min(8, box.size.y - y)},
                            colour);
        }
    }
}

// Answers false when the picture could not be read.
bool draw_cell(engine::Image& sheet, engine::Vector2i origin, const std::string& res_dir,
               const bake::BakedResource& entry) {
    const engine::Rect2i box{origin.x, origin.y, BOX, BOX};
    draw_checker(sheet, box);
    const std::string path(entry.path);
    const std::shared_ptr<engine::Image> picture = engine::Image::load_from_file(res_dir + "/" + path);
    std::string size_text = "MISSING";
    if (picture && !picture->is_empty()) {
        const auto scaled = fitted(*picture);
        // Centres the picture; one 180 wide starts 6 pixels in.
        const engine::Vector2i at{origin.x + (BOX - scaled->width()) / 2, origin.y + (BOX - scaled->height()) / 2};
        sheet.blend_rect(*scaled, {0, 0, scaled->width(), scaled->height()}, at);
        size_text = engine::format("%d x %d", picture->width(), picture->height());
    } else {
        // The box's end lies one past its last pixel, so 1 is taken off to keep the cross's end
        // points inside.
        bake::draw_line(sheet, box.position, box.end() - engine::Vector2i{1, 1}, MISSING, 3);
        bake::draw_line(sheet, {box.position.x, box.end().y - 1}, {box.end().x - 1, box.position.y}, MISSING, 3);
    }
    std::vector<std::string> lines = wrap_label(path, BOX);
    // Cuts a long path but never pads a short one, so the size text follows directly under the
    // last path line.
    lines.resize(std::min<size_t>(lines.size(), LABEL_LINES - 1));
    int y = origin.y + BOX + 6;
    for (const std::string& line : lines) {
        bake::stamp_text(sheet, {origin.x, y}, line, {1, bake::LIGHT_TEXT});
        y += LINE_PITCH;
    }
    bake::stamp_text(sheet, {origin.x, y}, size_text, {1, picture ? MUTED_TEXT : MISSING});
    return picture != nullptr;
}

int make_sheet(const std::string& res_dir, const std::string& sheet_path) {
    std::vector<const bake::BakedResource*> pictures;
    for (const bake::BakedResource& entry : bake::MANIFEST) {
        if (entry.kind == bake::ResourceKind::Picture) pictures.push_back(&entry);
    }
    const int count = static_cast<int>(pictures.size());
    // With no pictures this still gives one column, which keeps the divisions below from dividing
    // by zero.
    const int columns = std::clamp(count, 1, COLUMNS);
    // Rounds up: 12 pictures in 5 columns give (12 + 4) / 5 = 3 rows.
    const int rows = std::max(1, (count + columns - 1) / columns);
    auto sheet = engine::Image::create(MARGIN + columns * CELL_WIDTH, TITLE_HEIGHT + rows * CELL_HEIGHT,
                                       engine::Image::Format::RGBA8);
    sheet->fill(BACKGROUND);
    bake::stamp_text(*sheet, {MARGIN, MARGIN}, engine::format("Baked pictures: %zu", pictures.size()),
                     {2, bake::LIGHT_TEXT});
    bool all_read = true;
    for (size_t i = 0; i < pictures.size(); ++i) {
        const int column = static_cast<int>(i) % columns;
        const int row = static_cast<int>(i) / columns;
        const engine::Vector2i origin{MARGIN + column * CELL_WIDTH, TITLE_HEIGHT + row * CELL_HEIGHT};
        // draw_cell stands left of && so that it still runs, and draws its cell, after an earlier
        // failure.
        all_read = draw_cell(*sheet, origin, res_dir, *pictures[i]) && all_read;
    }
    if (bake::write_png_file(sheet_path, *sheet) != engine::Error::Ok) return 1;
    return all_read ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        engine::log_error(engine::format("Usage: %s RES_DIR SHEET_PNG", argc > 0 ? argv[0] : "bake_contact_sheet"));
        // Status 2 sets a wrong call apart from the 1 of a failed read or write.
        return 2;
    }
    return make_sheet(argv[1], argv[2]);
}
