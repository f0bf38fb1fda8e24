// SPDX-License-Identifier: GPL-3.0-or-later
/* The clipboard's image: offered or not, decoded into an image surface with a handle, refused
   when the bytes offered are no image; first from an in-process source, then from another
   program holding a PNG on the X clipboard, in one piece and in many, and none once text was
   copied. */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "hosting/clipboard/clipboard_imagesource.h"
#include "hosting/clipboard/selection_owner.h"
#include "hosting/clipboard/sysclipboard_internal.h"
#include "zol_jgraphics.h"
#include "zol_jsurface.h"
#include "zol_sysmem.h"

namespace {
namespace sysclipboard_image_test {

// A PNG file of width by height pixels, all of colour.
std::string png_file(int width, int height, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    image.clear(image.getBounds(), colour);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(image, out);
    return std::string(static_cast<const char *>(out.getData()), out.getDataSize());
}

class FakeSource : public ClipboardImageSource {
public:
    FakeSource() { sysclipboard_setimagesource(this); }
    ~FakeSource() override { sysclipboard_setimagesource(nullptr); }
    bool readPng(std::string &png) override
    {
        ++asked;
        png = offered;
        return !offered.empty();
    }
    std::string offered;
    int asked = 0;
};

// getimage's answer and, with a handle, the size of the surface it handed out (0 0 for none).
struct Answer {
    int32_t result;
    int32_t width, height;
};

Answer ask(bool handle)
{
    t_handle h = handle ? sysmem_newhandle(0) : nullptr;
    Answer answer{sysclipboard_getimage(h), 0, 0};
    if (h && answer.result == 0) {
        EXPECT_EQ(sizeof(t_jsurface *), sysmem_handlesize(h));
        t_jsurface *image = nullptr;
        std::memcpy(&image, *h, sizeof image);
        answer.width = jgraphics_image_surface_get_width(image);
        answer.height = jgraphics_image_surface_get_height(image);
        jgraphics_surface_destroy(image);
    }
    if (h) sysmem_freehandle(h);
    return answer;
}

TEST(SysClipboardImage, TheSourcesImageIsOfferedAndDecoded)
{
    FakeSource source;
    struct Case {
        const char *name;
        std::string offered;
        Answer without_handle, with_handle;
    };
    const Case cases[] = {
        {"nothing offered", "", {-1, 0, 0}, {-1, 0, 0}},
        {"a PNG", png_file(7, 3, juce::Colours::red), {0, 0, 0}, {0, 7, 3}},
        {"bytes that are no image", "\x89PNG not really", {0, 0, 0}, {-1, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        source.offered = c.offered;
        const Answer without = ask(false), with = ask(true);
        EXPECT_EQ(c.without_handle.result, without.result);
        EXPECT_EQ(c.with_handle.result, with.result);
        EXPECT_EQ(c.with_handle.width, with.width);
        EXPECT_EQ(c.with_handle.height, with.height);
    }
    EXPECT_EQ(6, source.asked);
}

TEST(SysClipboardImage, AnotherProgramsPngComesFromTheXClipboard)
{
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    juce::ScopedJuceInitialiser_GUI toolkit;
    const std::string png = png_file(40, 30, juce::Colours::blue);
    struct Case {
        const char *name;
        size_t piece;
    };
    const Case cases[] = {{"in one property", 1 << 20}, {"in pieces", 64}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SelectionOwner other(png, c.piece, "image/png");
        ASSERT_TRUE(other.ready());
        const Answer without = ask(false), with = ask(true);
        EXPECT_EQ(0, without.result);
        EXPECT_EQ(0, with.result);
        EXPECT_EQ(40, with.width);
        EXPECT_EQ(30, with.height);
    }
    // Text copied since: the clipboard offers no image.
    ASSERT_EQ(0, sysclipboard_settext("words", 5));
    EXPECT_EQ(-1, ask(false).result);
    EXPECT_EQ(-1, ask(true).result);
    // A program that offers text only has no image either.
    SelectionOwner text("just text", 1 << 20);
    ASSERT_TRUE(text.ready());
    EXPECT_EQ(-1, ask(false).result);
}

}  // namespace sysclipboard_image_test
}  // namespace
