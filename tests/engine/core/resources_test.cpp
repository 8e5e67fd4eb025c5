#include "engine/core/resources.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/faulty_file_layer.h"
#include "engine/core/log.h"
#include "temp_folder.h"

namespace engine {
namespace {

using testing::put_file;

constexpr const char* kFont = "Fonts/pixel_font.png";
constexpr const char* kIcons = "Icons/new chest, enhance and key icons.png";

class ResourcesTest : public ::testing::Test {
protected:
    ResourcesTest() {
        put_file(folder / "res/" + kFont, "font bytes");
        put_file(folder / "res/" + kIcons, "icon bytes");
        put_file(folder / "res/Icons/Coin.png", "coin");
        put_file(folder / "outside.txt", "not a resource");
        std::filesystem::create_directory(folder / "res/Icons/large");
        set_resource_dir(folder / "res");
    }

    testing::TempFolder folder;
    LogCapture log;
};

TEST_F(ResourcesTest, PathsAreConfinedToTheResourceFolder) {
    struct Case {
        std::string_view path;
        std::string_view resolved;  // relative to the resource folder; empty when refused
    };
    const Case cases[] = {
        {"a/../b", ""},
        {"/etc/passwd", ""},
        {"..", ""},
        {"../outside.txt", ""},
        {"Icons/../../outside.txt", ""},
        {"res://../outside.txt", ""},
        {"res:///etc/passwd", ""},
        {"ok/name.cfg", "/ok/name.cfg"},
        {kIcons, "/Icons/new chest, enhance and key icons.png"},
        {"res://Fonts/pixel_font.png", "/Fonts/pixel_font.png"},
        {"..hidden", "/..hidden"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path));
        log.clear();
        const std::string resolved = resolve_resource_path(c.path);
        if (c.resolved.empty()) {
            EXPECT_EQ(resolved, "");
            EXPECT_TRUE(log.contains(LogLevel::Error, "refused"));
            EXPECT_FALSE(resource_exists(c.path));
            EXPECT_EQ(read_resource(c.path, kImageFileCap).error, Error::FileNotFound);
        } else {
            EXPECT_EQ(resolved, folder / "res" + std::string(c.resolved));
            EXPECT_TRUE(log.texts(LogLevel::Error).empty());
        }
    }
}

TEST_F(ResourcesTest, ExistsOnlyForFilesWithTheExactName) {
    struct Case {
        std::string_view path;
        bool exists;
    };
    const Case cases[] = {
        {kFont, true},
        {kIcons, true},
        {"res://Icons/Coin.png", true},
        {"fonts/pixel_font.png", false},
        {"Icons/coin.png", false},
        {"Icons/new chest,enhance and key icons.png", false},
        {"Icons", false},
        {"Icons/large", false},
        {"", false},
        {"Fonts/missing.png", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path));
        EXPECT_EQ(resource_exists(c.path), c.exists);
    }
}

TEST_F(ResourcesTest, ReadGivesTheBytesOrTellsWhyNot) {
    EXPECT_EQ(read_resource(kIcons, kImageFileCap).data, "icon bytes");
    EXPECT_EQ(read_resource("res://Fonts/pixel_font.png", kImageFileCap).data, "font bytes");
    EXPECT_EQ(read_resource("Fonts/missing.png", kImageFileCap).error, Error::FileNotFound);
    EXPECT_EQ(read_resource("Icons/large", kImageFileCap).error, Error::FileNotRegular);
}

TEST_F(ResourcesTest, ReadsGoThroughTheFileLayer) {
    FaultyFileLayer faulty(file_layer());
    const ScopedFileLayer scope(faulty);
    faulty.fail_on(FileStep::Read, "pixel_font");
    EXPECT_EQ(read_resource(kFont, kImageFileCap).error, Error::FileCantRead);
    EXPECT_EQ(read_resource(kFont, kImageFileCap).data, "font bytes");
}

TEST_F(ResourcesTest, ListingIsSortedFilesOnly) {
    EXPECT_EQ(list_resource_folder("Icons"),
              (std::vector<std::string>{"Coin.png", "new chest, enhance and key icons.png"}));
    EXPECT_EQ(list_resource_folder("res://Fonts"), std::vector<std::string>{"pixel_font.png"});
    EXPECT_TRUE(list_resource_folder("").empty());  // only folders at the top
    EXPECT_TRUE(list_resource_folder("Missing").empty());
    EXPECT_TRUE(list_resource_folder("..").empty());
}

TEST_F(ResourcesTest, RelativeResourceFolderIsMadeAbsolute) {
    set_resource_dir("res/");
    EXPECT_EQ(resource_dir(), std::filesystem::current_path().string() + "/res");
    EXPECT_EQ(resolve_resource_path(kFont), std::filesystem::current_path().string() + "/res/" + kFont);
}

}  // namespace
}  // namespace engine
