// SPDX-License-Identifier: GPL-3.0-or-later
/* Typeface facts read from the font files: the face a family and style stand for, the names
   and fixed width it reports, the faces of the application's font folders, and a broken font
   file or a folder that is gone, which add nothing and break nothing. The families are those
   setup installs (Liberation, DejaVu, Lato). */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "graphics/fonts/fontmap_internal.h"
#include "graphics/fonts/typefacefacts.h"
#include "support/temp_folder.h"

namespace {
namespace typefacefacts_test {

TEST(TypefaceFacts, AFamilyAndStyleStandForTheFaceTheToolkitDraws)
{
    struct Case {
        const char *family, *style;
        bool found;
        const char *reportedStyle;
        bool fixedWidth;
    };
    const Case cases[] = {
        {"Liberation Mono", "Regular", true, "Regular", true},
        {"Liberation Mono", "BOLD", true, "Bold", true},
        {"Liberation Sans", "Italic", true, "Italic", false},
        {"Liberation Sans", "", true, "Regular", false},
        {"DejaVu Sans Mono", "Regular", true, "Book", true},  // its first face
        {"Lato", "Regular", true, "Regular", false},
        {"liberation mono", "Regular", false, "", false},  // family names are exact
        {"tst_nosuchfamily", "Regular", false, "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.family) + " " + c.style);
        TypefaceFacts facts;
        ASSERT_EQ(c.found, typefacefacts_find(c.family, c.style, &facts));
        if (!c.found) {
            EXPECT_TRUE(facts.family.isEmpty());  // left alone
            continue;
        }
        EXPECT_EQ(c.family, facts.family);
        EXPECT_EQ(c.reportedStyle, facts.style);
        EXPECT_EQ(c.fixedWidth, facts.fixedWidth);
    }
}

TEST(TypefaceFacts, TheApplicationsFolderAddsItsFacesAndBrokenFilesNothing)
{
    TempFolder folder;
    const std::filesystem::path mono =
        "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf";
    if (!std::filesystem::exists(mono)) GTEST_SKIP() << "no " << mono;
    std::filesystem::copy_file(mono, std::filesystem::path(folder.path()) / "copy.ttf");
    std::ofstream(std::filesystem::path(folder.path()) / "broken.ttf") << "not a font";
    typefacefacts_forget();
    const int before = typefacefacts_count();
    fontmap_addfolder(folder.path().c_str());
    typefacefacts_forget();
    EXPECT_EQ(before + 1, typefacefacts_count());
    TypefaceFacts facts;
    EXPECT_TRUE(typefacefacts_find("Liberation Mono", "Regular", &facts));
    EXPECT_TRUE(facts.fixedWidth);
    // A face whose file is gone is gone from the facts.
    std::filesystem::remove(std::filesystem::path(folder.path()) / "copy.ttf");
    typefacefacts_forget();
    EXPECT_EQ(before, typefacefacts_count());
    fontmap_forgetfolders();
    typefacefacts_forget();
}

}  // namespace typefacefacts_test
}  // namespace
