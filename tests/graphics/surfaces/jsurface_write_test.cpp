// SPDX-License-Identifier: GPL-3.0-or-later
/* Writing surfaces as files and memory blocks: the physical size chunk by dpi (read back with
   libpng), the same pixels reloaded, JPEG dropping alpha, a failed write leaving the old file
   whole, the memory block by type, and the list of readable file types. */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/path_ids.h"
#include "support/temp_folder.h"
#include "tests/graphics/surfaces/jsurface_fixture.h"
#include "zol_fileformat.h"
#include "zol_sysmem.h"

namespace {
namespace jsurface_write_test {

using namespace jsurface_fixture;

// A 3 x 2 picture with a half-transparent pixel.
t_jsurface *picture(int32_t format = 0)
{
    // The three pixels left unset keep the 0 bytes of a new surface, so with format 0 the picture
    // mixes opaque, half-transparent and clear pixels, which the round trip below compares by
    // different rules.
    t_jsurface *s = jgraphics_image_surface_create(format, 3, 2);
    jgraphics_image_surface_set_pixel(s, 0, 0, t_jrgba{1, 0, 0, 1});
    jgraphics_image_surface_set_pixel(s, 1, 0, t_jrgba{0, 1, 0, 0.5});
    jgraphics_image_surface_set_pixel(s, 2, 1, t_jrgba{0.2, 0.4, 0.6, 1});
    return s;
}

Bytes file_bytes(const std::string &fullname)
{
    std::string text = file_contents(fullname);
    return Bytes(text.begin(), text.end());
}

TEST(JsurfaceWrite, PngCarriesThePhysicalSizeOfItsDpi)
{
    struct Case {
        int32_t dpi;
        bool chunk;
        png_uint_32 per_metre;
    };
    // The chunk counts pixels per metre, dpi / 0.0254 rounded to the nearest whole number: 72
    // gives 2834.6, so 2835, and 144 gives 5669.3, so 5669. A dpi of 0 or less is no error: the
    // file is written without the chunk.
    const Case cases[] = {{72, true, 2835}, {144, true, 5669}, {300, true, 11811},
                          {0, false, 0},    {-5, false, 0}};
    TempFolder folder;
    int16_t path = id_of(folder.path());
    ASSERT_NE(0, path);
    t_jsurface *s = picture();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dpi);
        ASSERT_EQ(ZOL_ERR_NONE, jgraphics_image_surface_writepng(s, "out.png", path, c.dpi));
        // The header is parsed from the raw file, because loading it as a surface would not show
        // whether the chunk is there.
        PngRead read = png_header(file_bytes(folder.path() + "/out.png"));
        ASSERT_TRUE(read.ok);
        EXPECT_EQ(PNG_COLOR_TYPE_RGB_ALPHA, read.colour_type);
        EXPECT_EQ(c.chunk, read.has_phys);
        if (c.chunk) {
            EXPECT_EQ(c.per_metre, read.x_per_unit);
            EXPECT_EQ(c.per_metre, read.y_per_unit);
            EXPECT_EQ(PNG_RESOLUTION_METER, read.unit);
        }
        // Reloaded, the pixels are the ones written (a half-transparent colour within the
        // steps of premultiplying it again).
        t_jsurface *again = jgraphics_image_surface_create_from_file("out.png", path);
        ASSERT_NE(nullptr, again);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                std::array<int, 4> want = pixel8(s, x, y), got = pixel8(again, x, y);
                // Opaque and clear pixels must come back exactly. At half alpha the colour is
                // divided by alpha for the file and multiplied again on loading, and both steps
                // round, so a difference of up to 3 is allowed.
                int slack = want[3] == 255 || want[3] == 0 ? 0 : 3;
                for (int i = 0; i < 4; ++i)
                    EXPECT_NEAR(want[i], got[i], slack) << x << ", " << y << " channel " << i;
            }
        jgraphics_surface_destroy(again);
    }
    jgraphics_surface_destroy(s);
}

TEST(JsurfaceWrite, RgbSurfacesWriteRgbPngs)
{
    TempFolder folder;
    int16_t path = id_of(folder.path());
    // Format 1 has no alpha channel, so the 0.5 given to one pixel must not turn the file into one
    // with alpha.
    t_jsurface *s = picture(1);
    ASSERT_EQ(ZOL_ERR_NONE, jgraphics_image_surface_writepng(s, "rgb.png", path, 72));
    EXPECT_EQ(PNG_COLOR_TYPE_RGB, png_header(file_bytes(folder.path() + "/rgb.png")).colour_type);
    jgraphics_surface_destroy(s);
}

TEST(JsurfaceWrite, JpegDropsAlpha)
{
    TempFolder folder;
    int16_t path = id_of(folder.path());
    // Red on the left, transparent on the right.
    t_jsurface *s = jgraphics_image_surface_create(0, 32, 16);
    // The edge at x = 16 falls between JPEG blocks, whether they are 8 or 16 pixels wide, so the
    // transparent half does not bleed into the red sample taken at (4, 8).
    s->image.clear({0, 0, 16, 16}, juce::Colours::red);
    ASSERT_EQ(ZOL_ERR_NONE, jgraphics_image_surface_writejpeg(s, "out.jpg", path));
    t_jsurface *again = jgraphics_image_surface_create_from_file("out.jpg", path);
    ASSERT_NE(nullptr, again);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) ASSERT_EQ(255, pixel8(again, x, y)[3]) << x << ", " << y;
    std::array<int, 4> red = pixel8(again, 4, 8);
    // JPEG is lossy, so red is checked by bounds and not as exactly 255, 0, 0.
    EXPECT_GT(red[0], 240);
    EXPECT_LT(red[1], 16);
    jgraphics_surface_destroy(again);
    jgraphics_surface_destroy(s);
}

TEST(JsurfaceWrite, AFailedWriteLeavesTheOldFileWhole)
{
    TempFolder folder;
    int16_t path = id_of(folder.path());
    const std::string old = "the old file";
    write_file(folder.path() + "/keep.png", old);
    // A default juce::Image holds no pixel data, which gives a surface that exists but has nothing
    // to encode.
    juce::Image none;
    t_jsurface *empty = jsurface_create_for_image(none);
    struct Case {
        const char *what;
        t_zol_err got;
    };
    // The three writes run while this array is being filled, before the loop, so the one look at
    // keep.png afterwards covers them all.
    const Case cases[] = {
        {"png of no image", jgraphics_image_surface_writepng(empty, "keep.png", path, 72)},
        {"jpeg of no image", jgraphics_image_surface_writejpeg(empty, "keep.png", path)},
        {"png of null", jgraphics_image_surface_writepng(nullptr, "keep.png", path, 72)},
    };
    for (const Case &c : cases) EXPECT_EQ(ZOL_ERR_GENERIC, c.got) << c.what;
    EXPECT_EQ(old, file_contents(folder.path() + "/keep.png"));
    // A folder that cannot be written to: the write fails and the old file stays.
    t_jsurface *s = picture();
    // Read and search rights stay, so the old file can still be reached, but no entry can be added
    // to the folder or replaced in it.
    std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_read |
                                                    std::filesystem::perms::owner_exec);
    // Asked while the folder is locked, since this decides whether the two checks below apply.
    bool writable = juce::File(folder.path()).hasWriteAccess();
    t_zol_err locked = jgraphics_image_surface_writepng(s, "keep.png", path, 72);
    // The rights come back before any check, so that the folder can be read, and removed at the
    // end, even if a check fails.
    std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all);
    if (!writable) { EXPECT_EQ(ZOL_ERR_GENERIC, locked); }  // the superuser writes anyway
    if (!writable) { EXPECT_EQ(old, file_contents(folder.path() + "/keep.png")); }
    EXPECT_EQ(ZOL_ERR_GENERIC, jgraphics_image_surface_writepng(s, "x.png", 0x7000, 72));
    // Nothing but the kept file is left in the folder.
    int files = 0;
    // Counting entries of any name also catches a half-written or temporary file that a failed
    // write left behind. The expected 1 is keep.png.
    for (const auto &entry : std::filesystem::directory_iterator(folder.path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(1, files);
    jgraphics_surface_destroy(s);
    jgraphics_surface_destroy(empty);
}

TEST(JsurfaceWrite, MemoryBlocksByType)
{
    struct Case {
        int32_t type;
        bool written;
        std::string starts;
    };
    // The expected starts are the file signatures of PNG and JPEG. Types other than 0 and 1 give
    // no block.
    const Case cases[] = {{0, true, "\x89PNG"}, {1, true, "\xFF\xD8\xFF"}, {2, false, ""},
                          {-1, false, ""}};
    t_jsurface *s = picture();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        // Neither start value is a possible answer for a refused type, so null and 0 afterwards
        // prove that both outputs were written.
        void *data = reinterpret_cast<void *>(1);
        int32_t size = -1;
        jgraphics_write_image_surface_to_filedata(s, c.type, &data, &size);
        EXPECT_EQ(c.written, data != nullptr);
        if (!c.written) {
            EXPECT_EQ(0, size);
            continue;
        }
        ASSERT_GT(size, 0);
        std::string bytes(static_cast<const char *>(data), static_cast<size_t>(size));
        EXPECT_EQ(c.starts, bytes.substr(0, c.starts.size()));
        // This call takes no dpi, so its PNG has no physical size to carry.
        if (c.type == 0) { EXPECT_FALSE(png_header(Bytes(bytes.begin(), bytes.end())).has_phys); }
        t_jsurface *again = jgraphics_image_surface_create_from_filedata(data, size);
        EXPECT_EQ(3, jgraphics_image_surface_get_width(again));
        jgraphics_surface_destroy(again);
        // The block belongs to the caller and goes back through sysmem_freeptr. Refused types left
        // the loop earlier with nothing to free.
        sysmem_freeptr(data);
    }
    void *data = reinterpret_cast<void *>(1);
    int32_t size = -1;
    // A null surface is answered like an unknown type, with both outputs reset.
    jgraphics_write_image_surface_to_filedata(nullptr, 0, &data, &size);
    EXPECT_EQ(nullptr, data);
    EXPECT_EQ(0, size);
    jgraphics_surface_destroy(s);
}

TEST(JsurfaceWrite, ReadableFileTypes)
{
    int32_t count = 0;
    t_fourcc *types = nullptr;
    // Starts at 1 so that the 0 expected below must come from the call. The test accordingly does
    // not free the table.
    char alloc = 1;
    jgraphics_getfiletypes(nullptr, &count, &types, &alloc);
    ASSERT_EQ(34, count);
    ASSERT_NE(nullptr, types);
    EXPECT_EQ(0, alloc);
    struct Case {
        int index;
        const char *code;
    };
    // "FLI " is expected at both 7 and 30: the list holds a duplicate, and dropping it would shift
    // the later entries and change the count of 34.
    const Case cases[] = {{0, "MooV"}, {7, "FLI "}, {17, "JPEG"}, {24, "PNG "},
                          {30, "FLI "}, {33, "svg "}};
    for (const Case &c : cases) {
        t_fourcc want = ZOL_FOURCC(c.code[0], c.code[1], c.code[2], c.code[3]);
        EXPECT_EQ(want, types[c.index]) << c.index;
    }
    int fli = 0;
    for (int i = 0; i < count; ++i) fli += types[i] == ZOL_FOURCC('F', 'L', 'I', ' ');
    EXPECT_EQ(2, fli);
}

}  // namespace jsurface_write_test
}  // namespace
