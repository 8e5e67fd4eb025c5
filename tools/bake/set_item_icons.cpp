// Bakes the icons of the fifteen set equipment items, Hero/directional/{gear,cape,badge}-<set>-icon.png (drawn by
// set_item_art.h).

#include <string>
#include <utility>

#include "tools/bake/kit/output.h"
#include "tools/bake/set_item_art.h"

namespace {

// icon() returns null for an unknown set name and its result is dereferenced here, so the names
// come from SETS, whose five ids are the ones sets() draws. Five sets by three pieces give fifteen
// files, gear-storm-icon.png among them.
void bake_set_item_icons(bake::BakeOutput& output) {
    using set_item_art::Piece;
    const std::pair<const char*, Piece> pieces[] = {{"gear", Piece::Gear}, {"cape", Piece::Cape}, {"badge", Piece::Badge}};
    for (const char* set : set_item_art::SETS) {
        for (const auto& [piece, kind] : pieces) {
            output.write_picture(std::string("Hero/directional/") + piece + "-" + set + "-icon.png",
                                 *set_item_art::icon(set, kind));
        }
    }
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_set_item_icons); }
