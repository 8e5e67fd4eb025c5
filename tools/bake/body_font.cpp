// Bakes the body font: the SemiBold face of the system's Inter package, Fonts/Inter-SemiBold.otf, and its licence,
// Fonts/OFL.txt, taken from the package's copyright file. The package ships static OpenType (CFF) faces only.

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/strings.h"
#include "tools/bake/kit/output.h"

namespace {

constexpr const char* FONT_SOURCE = MK_BODY_FONT_SOURCE;
constexpr const char* COPYRIGHT_SOURCE = MK_BODY_FONT_COPYRIGHT;

struct LicenceParts {
    std::string copyright;  // of the font files
    std::string licence;    // the OFL's own text, unfolded
};

// The Debian copyright format: fields start at column 0; continuation lines start with a space and " ." stands
// for an empty line. The copyright is the field of the "Files: *" paragraph, the licence the stand-alone
// "License: OFL-1.1" paragraph.
std::optional<LicenceParts> read_licence_parts(std::string_view copyright_file) {
    LicenceParts parts;
    bool in_font_files = false;
    bool in_licence = false;
    bool licence_seen = false;
    for (const std::string& line : engine::split(copyright_file, "\n")) {
        if (!line.empty() && line[0] == ' ') {
            if (in_licence) parts.licence += (line == " ." ? "" : line.substr(1)) + "\n";
            continue;
        }
        in_licence = false;
        if (line.empty()) {
            in_font_files = false;
        } else if (line == "Files: *") {
            in_font_files = true;
        } else if (in_font_files && engine::starts_with(line, "Copyright:")) {
            parts.copyright = engine::strip_edges(line.substr(10));
        } else if (line == "License: OFL-1.1") {
            in_licence = licence_seen = true;
        }
    }
    if (parts.copyright.empty() || !licence_seen || parts.licence.empty()) return std::nullopt;
    return parts;
}

std::string read_whole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void bake_body_font(bake::BakeOutput& output) {
    output.copy_file("Fonts/Inter-SemiBold.otf", FONT_SOURCE);
    const std::optional<LicenceParts> parts = read_licence_parts(read_whole(COPYRIGHT_SOURCE));
    if (!parts) {
        output.refuse("Fonts/OFL.txt", engine::format("'%s' holds no font copyright and OFL-1.1 licence text",
                                                      COPYRIGHT_SOURCE));
        return;
    }
    output.write_file("Fonts/OFL.txt",
                      "Copyright " + parts->copyright +
                          "\n\nThis Font Software is licensed under the SIL Open Font License, Version 1.1.\n"
                          "This license is copied below, and is also available with a FAQ at:\n"
                          "https://openfontlicense.org\n\n"
                          "-----------------------------------------------------------\n"
                          "SIL OPEN FONT LICENSE Version 1.1 - 26 February 2007\n"
                          "-----------------------------------------------------------\n\n" +
                          parts->licence);
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_body_font); }
