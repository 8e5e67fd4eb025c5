// The exact paths the finder chooses among equal shortest ones, pinned: enemies' routes must not change when the
// search gets faster.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/hashes.h"
#include "engine/core/rng.h"
#include "engine/nav/grid_path.h"

namespace engine {
namespace {

// Writes one line per path: the cell count, a colon, then the cells. The path (0, 0), (1, 0)
// becomes "2:0,0 1,0 ", and an empty path "0:", so unreachable answers are pinned as well.
void append_path(std::string& journal, const std::vector<Vector2i>& path) {
    journal += std::to_string(path.size()) + ':';
    for (const Vector2i cell : path) journal += std::to_string(cell.x) + ',' + std::to_string(cell.y) + ' ';
    journal += '\n';
}

struct PinnedCase {
    const char* name;
    int solid_percent;  // scattered solid cells
    bool props;         // 5 × 3 blocks on a staggered lattice, as the game's stages place them
    int32_t reach;      // the region runs from -reach to reach on both axes
    // SHA-256 of the whole journal in hex. One different cell in one path changes it, without
    // telling which path it was.
    const char* digest;
};

TEST(GridPathPinned, ChoosesTheSamePathsAsEver) {
    const PinnedCase cases[] = {
        {"open", 0, false, 20, "d76ec2fb3035e3bcaeffd1df2bab996fbebb3ddba03e0e7041148950ce56a8aa"},
        {"scattered", 25, false, 24, "878092041efaa4eb5be0cf0e83c18a7fab7271a1c2751fca3da11303b953c2a6"},
        {"props", 0, true, 40, "42da1fc2f48c560398dbbd7019a9e5620635df426d869c6fd1968c02b0f65376"},
        {"props and scatter", 10, true, 40, "d291171e8ad13f4cccb24538f30ddd10d27e3ed686fabb1e3f3c6328ddd84ee4"},
        {"game grid, corner to corner", 0, false, 192, "6a17c644ed6191853785136f16e5e231ba91e72bf482479f6f4b300a2b194de4"},
    };
    for (const PinnedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t side = 2 * c.reach + 1;
        GridPathFinder finder({-c.reach, -c.reach, side, side}, {16, 16}, {});
        // The scatter and the queries draw from this one seeded sequence, so adding, dropping or
        // reordering a draw changes the digests even when the finder is unchanged.
        Pcg32 rng = Pcg32::seeded(91, 3);
        const auto coordinate = [&] { return static_cast<int32_t>(rng.next() % static_cast<uint32_t>(side)) - c.reach; };
        if (c.props) {
            for (int32_t top = -c.reach + 4; top + 3 <= c.reach; top += 9) {
                // Every other row of blocks shifts by 6 cells. With reach 40 the tops are -36,
                // -27, -18 and so on, and dividing by 9 gives -4, -3, -2: even, odd, even.
                const int32_t stagger = (top / 9) % 2 == 0 ? 0 : 6;
                for (int32_t left = -c.reach + 2 + stagger; left + 5 <= c.reach; left += 12) {
                    for (int32_t y = top; y < top + 3; ++y) {
                        for (int32_t x = left; x < left + 5; ++x) finder.set_solid({x, y});
                    }
                }
            }
        }
        for (int32_t y = -c.reach; y <= c.reach; ++y) {
            for (int32_t x = -c.reach; x <= c.reach; ++x) {
                // Draws for each cell even at 0 percent, so the grid with reach 20 uses 41 × 41 =
                // 1681 draws before its first query.
                if (static_cast<int>(rng.next() % 100) < c.solid_percent) finder.set_solid({x, y});
            }
        }
        std::string journal;
        append_path(journal, finder.id_path({-c.reach, -c.reach}, {c.reach, c.reach}));
        append_path(journal, finder.id_path({c.reach, -c.reach}, {-c.reach, c.reach}));
        for (int query = 0; query < 150; ++query) {
            // Braces evaluate from left to right, so x is drawn before y with every compiler;
            // function arguments would not promise that.
            const Vector2i from{coordinate(), coordinate()};
            const Vector2i to{coordinate(), coordinate()};
            append_path(journal, finder.id_path(from, to));
        }
        EXPECT_EQ(sha256_hex(journal), c.digest);
    }
}

}  // namespace
}  // namespace engine
