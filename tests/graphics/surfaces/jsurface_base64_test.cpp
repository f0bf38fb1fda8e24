// SPDX-License-Identifier: GPL-3.0-or-later
/* Images as Base64 text: the text's form (one line, a PNG inside, a counted terminating zero),
   what a missing output leaves untouched, the round trip, and the placeholder picture for text
   that holds no image. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/graphics/surfaces/jsurface_fixture.h"
#include "zol_base64.h"
#include "zol_sysmem.h"

namespace {
namespace jsurface_base64_test {

using namespace jsurface_fixture;

// Writes small surfaces out as text and reads them back, then feeds the reader text that holds no
// picture. The writer hands over a block that the test frees with sysmem_freeptr, and a surface
// that comes back is the test's to destroy. The writer's length counts the terminating zero, so
// length - 1 is what goes on to the decoder and the reader.
TEST(JsurfaceBase64, TextHoldsAPngAndACountedZero)
{
    struct Case {
        int32_t format, width, height;
    };
    const Case cases[] = {{0, 1, 1}, {1, 3, 2}, {0, 40, 7}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.format) + " " + std::to_string(c.width));
        t_jsurface *s = jgraphics_image_surface_create(c.format, c.width, c.height);
        // These parts are whole bytes, 0.2 * 255 = 51, then 102 and 153, and the pixel is opaque,
        // so the round trip can be compared exactly.
        jgraphics_image_surface_set_pixel(s, 0, 0, t_jrgba{0.2, 0.4, 0.6, 1});
        char *text = nullptr;
        int32_t length = 0;
        jgraphics_write_image_surface_to_base64(s, &text, &length);
        ASSERT_NE(nullptr, text);
        // Stops the test here, because length - 1 is used as an index and as a size below.
        ASSERT_GT(length, 1);
        EXPECT_EQ(static_cast<size_t>(length - 1), std::strlen(text));
        EXPECT_EQ(0, text[length - 1]);
        EXPECT_EQ(nullptr, std::strchr(text, '\n'));
        char *bytes = nullptr;
        t_atom_long decoded = 0;
        ASSERT_EQ(ZOL_ERR_NONE, base64_decode_newptr(text, static_cast<t_ptr_size>(length - 1),
                                                     &bytes, &decoded));
        // memcmp reads eight bytes, so a shorter result has to end the test first.
        ASSERT_GE(decoded, 8);
        EXPECT_EQ(0, std::memcmp(bytes, "\x89PNG\r\n\x1a\n", 8));
        // The written PNG carries no physical size, unlike the built-in placeholder, which does.
        EXPECT_FALSE(png_header(Bytes(bytes, bytes + decoded)).has_phys);
        sysmem_freeptr(bytes);
        // Loaded back: the same size and the same opaque colours.
        t_jsurface *again = jgraphics_image_surface_create_from_base64(text, length - 1);
        ASSERT_NE(nullptr, again);
        EXPECT_EQ(c.width, jgraphics_image_surface_get_width(again));
        EXPECT_EQ(c.height, jgraphics_image_surface_get_height(again));
        EXPECT_EQ(pixel8(s, 0, 0), pixel8(again, 0, 0));
        jgraphics_surface_destroy(again);
        sysmem_freeptr(text);
        jgraphics_surface_destroy(s);
    }
}

TEST(JsurfaceBase64, AMissingOutputLeavesTheOtherAlone)
{
    t_jsurface *s = jgraphics_image_surface_create(0, 1, 1);
    char marker = 'x';
    // Points at a local as a mark: if the call stored anything, the pointer would no longer equal
    // &marker.
    char *text = &marker;
    jgraphics_write_image_surface_to_base64(s, &text, nullptr);
    EXPECT_EQ(&marker, text);
    int32_t length = 99;
    jgraphics_write_image_surface_to_base64(s, nullptr, &length);
    EXPECT_EQ(99, length);
    // Nothing to write: both outputs cleared.
    jgraphics_write_image_surface_to_base64(nullptr, &text, &length);
    // A null surface with both outputs present is another case than a missing output: here the old
    // values must go, so a caller cannot take them for a result.
    EXPECT_EQ(nullptr, text);
    EXPECT_EQ(0, length);
    jgraphics_surface_destroy(s);
}

TEST(JsurfaceBase64, TextWithoutAnImageGivesThePlaceholder)
{
    struct Case {
        const char *what;
        std::string text;
        int32_t length;
        bool placeholder;
    };
    // Text of a real 2 x 2 image, copied without its zero before the writer's block is freed.
    const std::string png_text = [] {
        t_jsurface *s = jgraphics_image_surface_create(0, 2, 2);
        char *text = nullptr;
        int32_t length = 0;
        jgraphics_write_image_surface_to_base64(s, &text, &length);
        std::string kept(text, static_cast<size_t>(length - 1));
        sysmem_freeptr(text);
        jgraphics_surface_destroy(s);
        return kept;
    }();
    // The cut image passes the whole string with half its length, so the reader has to go by the
    // length and not by the terminating zero.
    const Case cases[] = {
        {"abcd", "abcd", 4, true},
        {"not base64", "!!!!", 4, true},
        {"a cut image", png_text, static_cast<int32_t>(png_text.size() / 2), true},
        {"a whole image", png_text, static_cast<int32_t>(png_text.size()), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        t_jsurface *s = jgraphics_image_surface_create_from_base64(c.text.c_str(), c.length);
        ASSERT_NE(nullptr, s);
        // The size tells the two outcomes apart: 512 is the placeholder, 2 the image that was
        // written.
        EXPECT_EQ(c.placeholder ? 512 : 2, jgraphics_image_surface_get_width(s));
        EXPECT_EQ(c.placeholder ? 512 : 2, jgraphics_image_surface_get_height(s));
        if (c.placeholder) {
            // One place inside and one near the left edge have different greys, so a blank picture
            // of the right size would fail.
            EXPECT_EQ((std::array<int, 4>{129, 129, 129, 255}), pixel8(s, 20, 20));
            EXPECT_EQ((std::array<int, 4>{174, 174, 174, 255}), pixel8(s, 4, 100));
            EXPECT_LT(pixel8(s, 0, 0)[3], 255);  // the outer rim fades
        }
        jgraphics_surface_destroy(s);
    }
    // A new placeholder on every call: nothing is shared.
    t_jsurface *a = jgraphics_image_surface_create_from_base64("abcd", 4);
    t_jsurface *b = jgraphics_image_surface_create_from_base64("abcd", 4);
    EXPECT_NE(a, b);
    // One reference, held by the caller: destroying a must leave b usable.
    EXPECT_EQ(1, a->references);
    jgraphics_surface_destroy(a);
    jgraphics_surface_destroy(b);
    // No text or no length gives null and not the placeholder, so a caller still has to check the
    // result.
    EXPECT_EQ(nullptr, jgraphics_image_surface_create_from_base64("abcd", 0));
    EXPECT_EQ(nullptr, jgraphics_image_surface_create_from_base64(nullptr, 4));
}

TEST(JsurfaceBase64, ThePlaceholderIsA72DpiPng)
{
    // This text is not freed here, and its length goes to the decoder as it is, without the - 1
    // that the writer's lengths need.
    const char *text = jsurface_placeholder_base64();
    char *bytes = nullptr;
    t_atom_long decoded = 0;
    ASSERT_EQ(ZOL_ERR_NONE,
              base64_decode_newptr(text, jsurface_placeholder_length(), &bytes, &decoded));
    PngRead read = png_header(Bytes(bytes, bytes + decoded));
    sysmem_freeptr(bytes);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(PNG_COLOR_TYPE_RGB_ALPHA, read.colour_type);
    EXPECT_TRUE(read.has_phys);
    // PNG counts pixels per metre: 72 / 0.0254 = 2834.6, rounded to 2835.
    EXPECT_EQ(2835u, read.x_per_unit);
    EXPECT_EQ(nullptr, std::strchr(text, '\n'));
}

}  // namespace jsurface_base64_test
}  // namespace
