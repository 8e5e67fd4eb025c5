// res/ against the manifest: everything listed is baked with its kind and shape, nothing else is there, and the
// build declares exactly the listed outputs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <span>
#include <string>

#include "engine/audio/audio_stream.h"
#include "engine/audio/audio_stream_ogg_vorbis.h"
#include "engine/core/json.h"
#include "engine/core/strings.h"
#include "engine/render/image.h"
#include "tests/bake/theora_probe.h"
#include "tools/bake/manifest.h"

namespace bake {
namespace {

// The folder is compiled in through a macro, so pointing the tests at another res/ takes a
// rebuild.
const std::filesystem::path RES_DIR = MK_RES_DIR;

// Also used for sound, video and fonts, which is why the file is read in binary and whole. A file
// that cannot be opened reads as empty text.
std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A set folds repeated paths into one. The first test uses that to find duplicates by comparing
// its size with the manifest's.
std::set<std::string> manifest_paths() {
    std::set<std::string> paths;
    for (const BakedResource& entry : MANIFEST) paths.emplace(entry.path);
    return paths;
}

// A view that owns nothing: the string must outlive the span and whatever still reads through it,
// so a temporary is good only for the one call.
std::span<const uint8_t> bytes_of(const std::string& file) {
    return {reinterpret_cast<const uint8_t*>(file.data()), file.size()};
}

TEST(Manifest, ListsEachPathOnceWithTheShapeOfItsKind) {
    EXPECT_EQ(manifest_paths().size(), std::size(MANIFEST));
    for (const BakedResource& entry : MANIFEST) {
        const bool picture = entry.kind == ResourceKind::Picture;
        const bool sound = entry.kind == ResourceKind::Audio;
        const bool video = entry.kind == ResourceKind::Video;
        // The checks come in pairs. This one wants both sizes positive exactly for pictures and
        // videos, and the next wants both zero for the rest. A table of 5 × 0 passes here, since
        // it is not a full size, but fails the next line. Rate, length and channels follow the
        // same scheme.
        EXPECT_EQ(picture || video, entry.width > 0 && entry.height > 0) << entry.path;
        EXPECT_EQ(picture || video, entry.width != 0 || entry.height != 0) << entry.path;
        EXPECT_EQ(sound || video, entry.rate > 0 && entry.length > 0) << entry.path;
        EXPECT_EQ(sound || video, entry.rate != 0 || entry.length != 0) << entry.path;
        EXPECT_EQ(sound, entry.channels == 1 || entry.channels == 2) << entry.path;
        EXPECT_EQ(sound, entry.channels != 0) << entry.path;
        // The comparison works both ways: a picture with another ending fails, and so does a .png
        // listed as some other kind. Tables, fonts and texts have no ending of their own to meet.
        EXPECT_TRUE(picture == (engine::ends_with(entry.path, ".png") || engine::ends_with(entry.path, ".jpeg") ||
                                engine::ends_with(entry.path, ".jpg")))
            << entry.path;
        EXPECT_TRUE(sound == (engine::ends_with(entry.path, ".wav") || engine::ends_with(entry.path, ".ogg")))
            << entry.path;
        EXPECT_TRUE(video == engine::ends_with(entry.path, ".ogv")) << entry.path;
        // The lookup must return this very entry, not an equal one elsewhere.
        EXPECT_EQ(find_baked(entry.path), &entry);
    }
    EXPECT_EQ(find_baked("Fonts/PIXEL_FONT.png"), nullptr);
}

// The game's own decoders read the sound with the listed rate, channels and length. A sound effect peaks at
// −3 dBFS and starts and ends at rest, so it never clicks; music stays small enough to ship.
void expect_sound_as_listed(const BakedResource& entry, const std::string& file) {
    // Both branches leave their decoded sound here, so the checks of rate, channels and length at
    // the end are shared. A failed ASSERT leaves only this helper, and the caller's loop goes on
    // to the next entry.
    std::shared_ptr<engine::AudioStream> stream;
    if (engine::ends_with(entry.path, ".wav")) {
        const auto sample = engine::AudioStreamSample::load_wav_from_memory(bytes_of(file), entry.path);
        ASSERT_TRUE(sample) << entry.path;
        const std::vector<int16_t>& samples = sample->samples();
        ASSERT_FALSE(samples.empty()) << entry.path;
        int largest = 0;
        // Widening to int first matters for −32768, whose absolute value does not fit in 16 bits.
        for (const int16_t value : samples) largest = std::max(largest, std::abs(static_cast<int>(value)));
        EXPECT_LE(largest, 23197) << entry.path << " peaks above -3 dBFS";  // 32767 × 10^(−3/20)
        // Half of full scale, which is about −6 dB. Together with the line above, the peak must
        // fall in a band 3 dB wide.
        EXPECT_GT(largest, 16384) << entry.path << " is quieter than -6 dBFS";
        // 64 of 32767 is about −54 dBFS, near enough to silence for a start or an end.
        EXPECT_LE(std::abs(samples.front()), 64) << entry.path;
        EXPECT_LE(std::abs(samples.back()), 64) << entry.path;
        stream = sample;
    } else {
        stream = engine::AudioStreamOggVorbis::load_from_memory(bytes_of(file), entry.path);
        ASSERT_TRUE(stream) << entry.path;
        EXPECT_LT(file.size(), 1000000U) << entry.path;
    }
    EXPECT_EQ(stream->mix_rate(), entry.rate) << entry.path;
    EXPECT_EQ(stream->channel_count(), entry.channels) << entry.path;
    EXPECT_EQ(stream->length_frames(), entry.length) << entry.path;
}

// A silent Theora stream of the listed size, rate and number of pictures, in the 4:2:0 layout every player reads.
void expect_video_as_listed(const BakedResource& entry, const std::string& file) {
    const testing::TheoraProbe video = testing::probe_theora(file);
    // The other fields mean something only if the probe got through the file, so an error stops
    // the checks here.
    ASSERT_EQ(video.error, "") << entry.path;
    EXPECT_EQ(video.picture_width, entry.width) << entry.path;
    EXPECT_EQ(video.picture_height, entry.height) << entry.path;
    // Theora stores the rate as a fraction, and multiplying avoids a rounded division. For a
    // listed rate of 30, both 30/1 and 30000/1000 pass, while 30000/1001 fails because 30 × 1001
    // is 30030.
    EXPECT_EQ(video.fps_numerator, entry.rate * video.fps_denominator) << entry.path;
    EXPECT_EQ(video.pictures, entry.length) << entry.path;
    EXPECT_TRUE(video.four_two_zero) << entry.path;
    EXPECT_TRUE(video.ends_stream) << entry.path;
    EXPECT_EQ(video.other_streams, 0) << entry.path;
}

TEST(Manifest, EveryListedResourceIsBakedAsListed) {
    for (const BakedResource& entry : MANIFEST) {
        const std::filesystem::path path = RES_DIR / std::string(entry.path);
        // A missing file ends the whole test, so entries after it are not looked at until it is
        // baked.
        ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path;
        // There is no default case: a new kind would be checked for existence alone until it gets
        // a case of its own.
        switch (entry.kind) {
            case ResourceKind::Picture: {
                const auto picture = engine::Image::load_from_file(path.string());
                ASSERT_TRUE(picture) << path;
                EXPECT_EQ(picture->size(), engine::Vector2i(entry.width, entry.height)) << path;
                break;
            }
            case ResourceKind::Table: {
                const engine::JsonResult table = engine::parse_json(read_text(path));
                EXPECT_EQ(table.error, engine::Error::Ok) << path << ": " << table.message;
                break;
            }
            case ResourceKind::Font: {
                // OpenType with CFF outlines, or TrueType outlines.
                const std::string head = read_text(path).substr(0, 4);
                // The length is given because the TrueType tag begins with a zero byte; built from
                // the bare literal, the string would be empty.
                EXPECT_TRUE(head == "OTTO" || head == std::string("\0\1\0\0", 4)) << path;
                break;
            }
            case ResourceKind::Text:
                EXPECT_FALSE(read_text(path).empty()) << path;
                break;
            case ResourceKind::Audio:
                expect_sound_as_listed(entry, read_text(path));
                break;
            case ResourceKind::Video:
                expect_video_as_listed(entry, read_text(path));
                break;
        }
    }
}

TEST(Manifest, ResHoldsNothingUnlisted) {
    const std::set<std::string> listed = manifest_paths();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(RES_DIR)) {
        // Folders are skipped, so an empty one is accepted.
        if (!entry.is_regular_file()) continue;
        // The manifest writes its paths with forward slashes, and generic_string gives that form
        // on every platform.
        const std::string path = std::filesystem::relative(entry.path(), RES_DIR).generic_string();
        EXPECT_TRUE(listed.count(path)) << "'" << path << "' is in res/ but not in the manifest";
    }
}

TEST(Manifest, TheBuildDeclaresExactlyTheListedOutputs) {
    const std::string declared_text = read_text(std::filesystem::path(MK_BAKE_LISTS) / "declared_outputs.txt");
    // A multiset keeps repeats, which a set would hide. If two bakers declare the same path, the
    // sets below still match but the declared count is one higher than the listed one.
    std::multiset<std::string> declared;
    // An empty piece, such as one after a final newline, would count as a path that is not listed,
    // so split must not pass any on.
    for (const std::string& line : engine::split(declared_text, "\n", false)) declared.insert(line);
    const std::set<std::string> listed = manifest_paths();
    EXPECT_EQ(std::set<std::string>(declared.begin(), declared.end()), listed);
    EXPECT_EQ(declared.size(), listed.size()) << "a path is declared by two bakers";
}

TEST(Manifest, TheBodyFontLicenceIsTheWholeOpenFontLicence) {
    const std::string licence = read_text(RES_DIR / "Fonts/OFL.txt");
    EXPECT_TRUE(engine::starts_with(licence, "Copyright ")) << licence.substr(0, 80);
    // These phrases come from the beginning, middle and end of the licence, so a text that was cut
    // short misses at least the last. The line breaks in them tie the headings to the end of a
    // line, and TERMINATION to a line of its own.
    for (const char* part : {"SIL OPEN FONT LICENSE Version 1.1", "PREAMBLE\n", "PERMISSION & CONDITIONS\n",
                             "\nTERMINATION\n", "OTHER DEALINGS IN THE FONT SOFTWARE.\n"}) {
        EXPECT_NE(licence.find(part), std::string::npos) << part;
    }
    // Unfolded from the package's copyright file: no continuation marks left, and nothing of the other licences.
    EXPECT_EQ(licence.find("\n ."), std::string::npos);
    // The Open Font License mentions neither of these, so finding one means that the extraction
    // ran on into a neighbouring licence.
    EXPECT_EQ(licence.find("Apache"), std::string::npos);
    EXPECT_EQ(licence.find("GNU General Public License"), std::string::npos);
}

}  // namespace
}  // namespace bake
