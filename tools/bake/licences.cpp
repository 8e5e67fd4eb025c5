// Bakes the licence files the credits show: the Debian copyright file of each library and font the game ships,
// copied as it stands under Licences/.

#include <string_view>

#include "tools/bake/kit/output.h"

namespace {

struct LicenceFile {
    std::string_view output;
    std::string_view package;
};

constexpr LicenceFile FILES[] = {
    {"Licences/dejavu.txt", "fonts-dejavu-core"}, {"Licences/sdl2.txt", "libsdl2-2.0-0"},
    {"Licences/ogg.txt", "libogg0"},              {"Licences/vorbis.txt", "libvorbis0a"},
    {"Licences/freetype.txt", "libfreetype6"},    {"Licences/utf8proc.txt", "libutf8proc2"},
    {"Licences/zstd.txt", "libzstd1"},            {"Licences/libpng.txt", "libpng16-16"},
    {"Licences/zlib.txt", "zlib1g"},              {"Licences/epoxy.txt", "libepoxy0"},
    {"Licences/stb.txt", "libstb0"},
};

void bake_licences(bake::BakeOutput& output) {
    for (const LicenceFile& file : FILES) {
        output.copy_file(file.output, "/usr/share/doc/" + std::string(file.package) + "/copyright");
    }
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_licences); }
