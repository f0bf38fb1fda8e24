// SPDX-License-Identifier: GPL-3.0-or-later
/* Fonts the application and its packages ship: a font file in the application's "fonts" folder
   or in a package's is found by its family name once the folders are added. The font files are
   made from an installed one whose family name is rewritten in its name table, so the family
   exists nowhere else on the machine. */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/prefs/packages/packages_internal.h"
#include "graphics/fonts/fontfolders.h"
#include "graphics/fonts/fontmap_internal.h"
#include "kernel/files/folder_fixtures.h"
#include "support/application_folder.h"
#include "support/font_caches.h"
#include "support/temp_folder.h"
#include "zol_path.h"

namespace {
namespace fontfolders_test {

namespace {

const char *const installed_font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Replaces every "DejaVu" (six letters) of a name table, in its one- and two-byte forms.
std::string renamed(std::string bytes, const std::string &six)
{
    auto replace_all = [&bytes](const std::string &from, const std::string &to) {
        for (size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at))
            bytes.replace(at, from.size(), to);
    };
    auto wide = [](const std::string &text) {
        std::string out;
        for (char c : text) out += std::string(1, '\0') + c;  // UTF-16, high byte first
        return out;
    };
    replace_all("DejaVu", six);
    replace_all(wide("DejaVu"), wide(six));
    return bytes;
}

class FontFolders : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // Font caches fontconfig writes for the new folders stay in the test's own home.
        env.set("XDG_CACHE_HOME", home.at("cache").c_str());
        packages_forgetregistry();
        application = std::make_unique<AsApplicationFolder>(
            path_folderid(app.path().c_str(), 0));
        fontmap_forgetfolders();
    }
    void TearDown() override
    {
        fontmap_forgetfolders();
        application.reset();
        packages_forgetregistry();
        TempHomeTest::TearDown();
    }
    TempFolder app;
    std::unique_ptr<AsApplicationFolder> application;
};

TEST_F(FontFolders, ShippedFontsAreFoundByTheirFamilyNames)
{
    const std::string original = file_contents(installed_font);
    if (original.empty()) GTEST_SKIP() << "no " << installed_font << " to make fonts from";
    struct Case { const char *folder; const char *six; const char *family; };
    const Case cases[] = {
        {"fonts", "ZolApp", "ZolApp Sans"},                   // the application's own
        {"packages/shipping/fonts", "ZolPkg", "ZolPkg Sans"},  // a package's
    };
    for (const Case &c : cases) {
        app.addFolder(c.folder);
        app.addFile(std::string(c.folder) + "/Shipped.ttf", renamed(original, c.six));
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.family);
        EXPECT_EQ(0, fontmap_isinstalled(gensym(c.family)));
    }
    fonts_addcustomfolders();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.family);
        EXPECT_EQ(1, fontmap_isinstalled(gensym(c.family)));
        EXPECT_EQ(gensym(c.family), fontmap_substitute(gensym(c.family)));
    }
    EXPECT_EQ(1, fontmap_isinstalled(gensym("DejaVu Sans")));  // the machine's stay
}

}  // namespace

}  // namespace fontfolders_test
}  // namespace
