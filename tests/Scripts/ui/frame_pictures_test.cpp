// A picture tool that fails says what failed and keeps the frame it failed on, naming where it lies.

#include "Scripts/ui/dev/frame_pictures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../../engine/core/temp_folder.h"
#include "engine/ui/panel.h"

namespace {

TEST(FramePictures, AFailureNamesWhatFailedAndKeepsTheLastFrameBesideThePictures) {
    // Declared before the pictures, so the folder is destroyed after them.
    const engine::testing::TempFolder out;
    const std::unique_ptr<FramePictures> pictures = FramePictures::open(out.path(), "some_pictures");
    ASSERT_NE(pictures, nullptr) << "no headless GL";
    auto* shown = pictures->tree().get_root()->add_child(
        std::make_unique<engine::ColorRect>("Shown", engine::Color(1.0F, 0.0F, 0.0F, 1.0F)));
    // Red fills the whole view, so the centre pixel read back below is red whatever the frame's
    // size.
    shown->set_anchors_and_offsets_preset(engine::Control::LayoutPreset::FullRect);
    // Draws the frames that the failure can keep; the next test leaves this step out and gets the
    // other message.
    pictures->run_for(0.1);

    ::testing::internal::CaptureStderr();
    // The capture surrounds this call alone, because the text is compared in full, down to the
    // path of the kept picture and the final newline.
    pictures->report_failure("no level reward card");
    const std::string said = ::testing::internal::GetCapturedStderr();

    const std::string kept = out / "failed.png";
    EXPECT_EQ(said, "some_pictures: no level reward card (its frame: " + kept + ")\n");
    const std::shared_ptr<engine::Image> frame = engine::Image::load_from_file(kept);
    ASSERT_NE(frame, nullptr);
    // Reading the file back proves that it holds the drawn scene and not just that it exists.
    EXPECT_EQ(frame->get_pixel(frame->width() / 2, frame->height() / 2), engine::Color(1.0F, 0.0F, 0.0F, 1.0F));
}

TEST(FramePictures, AFailureBeforeAnyFrameSaysNoFrameWasKept) {
    const engine::testing::TempFolder out;
    const std::unique_ptr<FramePictures> pictures = FramePictures::open(out.path(), "some_pictures");
    ASSERT_NE(pictures, nullptr) << "no headless GL";
    ::testing::internal::CaptureStderr();
    // Nothing has been run since opening, so there is no picture to write, and the message has to
    // say so instead of naming a file.
    pictures->report_failure("the run scene has no hero");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "some_pictures: the run scene has no hero (no frame kept)\n");
    EXPECT_FALSE(engine::testing::exists(out / "failed.png"));
}

}  // namespace
