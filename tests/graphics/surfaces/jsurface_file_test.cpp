// SPDX-License-Identifier: GPL-3.0-or-later
/* Image surfaces read from files and the shared cache of referenced ones: path 0 and missing
   files, RGB files made ARGB, the cache key "<name>_<path>", one surface for two loads, the
   file read again once the last holder has let go, the temporary-copy failure posted, and the
   file-kind icons that load through the cache. */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/console_capture.h"
#include "support/path_ids.h"
#include "support/temp_folder.h"
#include "tests/graphics/surfaces/jsurface_fixture.h"

namespace {
namespace jsurface_file_test {

using namespace jsurface_fixture;

struct Folder {
    TempFolder folder;
    int16_t path = id_of(folder.path());

    void put(const std::string &name, const Bytes &bytes) const
    {
        write_file(folder.path() + "/" + name, text_of(bytes));
    }
};

TEST(JsurfaceFile, LoadsFilesAsArgb)
{
    Folder folder;
    ASSERT_NE(0, folder.path);
    folder.put("rgb.png", png_of(solid(juce::Image::RGB, 3, 2, juce::Colours::blue)));
    folder.put("argb.png", png_of(solid(juce::Image::ARGB, 3, 2, juce::Colours::blue)));
    folder.put("photo.jpg", jpeg_of(solid(juce::Image::RGB, 3, 2, juce::Colours::blue)));
    folder.put("broken.png", Bytes{0x89, 'P', 'N', 'G'});
    struct Case {
        const char *name;
        bool made;
    };
    const Case cases[] = {{"rgb.png", true},     {"argb.png", true}, {"photo.jpg", true},
                          {"broken.png", false}, {"absent.png", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleCapture console;
        t_jsurface *s = jgraphics_image_surface_create_from_file(c.name, folder.path);
        EXPECT_EQ(c.made, s != nullptr);
        if (s) {
            EXPECT_EQ(juce::Image::ARGB, s->image.getFormat());
            EXPECT_EQ(3, jgraphics_image_surface_get_width(s));
            EXPECT_EQ(255, pixel8(s, 1, 1)[3]);
            EXPECT_GT(pixel8(s, 1, 1)[2], 240);
        }
        EXPECT_EQ("", console.joined());
        jgraphics_surface_destroy(s);
    }
}

TEST(JsurfaceFile, PathZeroIsNeverLookedIn)
{
    // The file sits where a search would find it by name: path 0 still answers null.
    Folder folder;
    folder.put("findable.png", png_of(solid(juce::Image::ARGB, 2, 2, juce::Colours::red)));
    std::string current = std::filesystem::current_path();
    std::filesystem::current_path(folder.folder.path());
    t_jsurface *s = jgraphics_image_surface_create_from_file("findable.png", 0);
    std::filesystem::current_path(current);
    EXPECT_EQ(nullptr, s);
    EXPECT_EQ(nullptr, jgraphics_image_surface_create_from_file(
                           (folder.folder.path() + "/findable.png").c_str(), 0));
    EXPECT_EQ(nullptr, jgraphics_image_surface_create_from_file(nullptr, folder.path));
}

TEST(JsurfaceFile, AFailedTemporaryCopyIsPosted)
{
    // Folder ids above 0 are collective volumes; none is open, so the copy cannot be made.
    for (int16_t volume : {1, 7}) {
        ConsoleCapture console;
        EXPECT_EQ(nullptr, jgraphics_image_surface_create_from_file("picture.png", volume));
        EXPECT_EQ(1u, console.count(
                          "jgraphics_image_surface_create_from_file: unable to write temp file"))
            << console.joined();
    }
}

TEST(JsurfaceFile, ReferencedLoadsShareOneSurfaceUnderNameAndPath)
{
    Folder folder;
    ASSERT_NE(0, folder.path);
    folder.put("logo.png", png_of(solid(juce::Image::RGB, 3, 2, juce::Colours::red)));
    t_jsurface *first = jgraphics_image_surface_create_referenced("logo.png", folder.path);
    ASSERT_NE(nullptr, first);
    t_jsurface *second = jgraphics_image_surface_create_referenced("logo.png", folder.path);
    EXPECT_EQ(first, second);
    EXPECT_EQ(2, first->references);
    ASSERT_NE(nullptr, first->key);
    EXPECT_EQ("logo.png_" + std::to_string(folder.path), first->key->s_name);
    EXPECT_EQ(juce::Image::ARGB, first->image.getFormat());
    jgraphics_surface_destroy(first);
    jgraphics_surface_destroy(second);
    // Gone from the cache: the file is read again and its new size shows.
    folder.put("logo.png", png_of(solid(juce::Image::RGB, 7, 5, juce::Colours::red)));
    t_jsurface *third = jgraphics_image_surface_create_referenced("logo.png", folder.path);
    ASSERT_NE(nullptr, third);
    EXPECT_EQ(7, jgraphics_image_surface_get_width(third));
    EXPECT_EQ(1, third->references);
    jgraphics_surface_destroy(third);
}

TEST(JsurfaceFile, CacheKeysTellNamesAndFoldersApart)
{
    Folder a, b;
    a.put("same.png", png_of(solid(juce::Image::ARGB, 1, 1, juce::Colours::red)));
    b.put("same.png", png_of(solid(juce::Image::ARGB, 2, 1, juce::Colours::red)));
    a.put("other.png", png_of(solid(juce::Image::ARGB, 3, 1, juce::Colours::red)));
    struct Case {
        const char *name;
        const Folder *folder;
        int width;
    };
    const Case cases[] = {{"same.png", &a, 1}, {"same.png", &b, 2}, {"other.png", &a, 3}};
    std::vector<t_jsurface *> loaded;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.folder->path));
        t_jsurface *s = jgraphics_image_surface_create_referenced(c.name, c.folder->path);
        ASSERT_NE(nullptr, s);
        EXPECT_EQ(c.width, jgraphics_image_surface_get_width(s));
        EXPECT_EQ(1, s->references);
        loaded.push_back(s);
    }
    for (t_jsurface *s : loaded) jgraphics_surface_destroy(s);
    EXPECT_EQ(nullptr, jgraphics_image_surface_create_referenced("absent.png", a.path));
    EXPECT_EQ(nullptr, jgraphics_image_surface_create_referenced("same.png", 0));
}

}  // namespace jsurface_file_test
}  // namespace
