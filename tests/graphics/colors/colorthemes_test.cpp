// SPDX-License-Identifier: GPL-3.0-or-later
/* The colour themes at start-up, on a fixture "interfaces" folder in a temporary application
   folder and home: which files become themes and in what order, the theme names, the default
   theme read from the first "themes" folder, and the "colortheme" preference with its menu and
   setter. Also the font chooser's colours, which come from four theme colours. */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/prefs/packages/packages_internal.h"
#include "graphics/colors/colorregistry_internal.h"
#include "graphics/colors/defaultstyle_internal.h"
#include "graphics/fonts/FontPanelColorProvider.h"
#include "kernel/files/folder_fixtures.h"
#include "support/application_folder.h"
#include "support/temp_folder.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_jcolor.h"
#include "zol_path.h"
#include "zol_prefs.h"
#include "zol_string.h"
#include "zol_sysmem.h"

namespace {
namespace colorthemes_test {

// Builds the text of a theme file that sets one colour, with green and blue 0 and alpha 1. The red
// is the file's mark: each fixture file gets its own red or its own colour name, so a test can
// tell from the loaded value which file was read. std::to_string writes six decimals, so 0.25 goes
// out as 0.250000 and reads back equal.
std::string theme_setting(const char *colour, double red)
{
    return std::string("{ \"colors\" : [ { \"id\" : \"") + colour + "\", \"oncolor\" : [ " +
           std::to_string(red) + ", 0.0, 0.0, 1.0 ] } ], \"styledefaults\" : {} }";
}

// The array starts at -1, outside the 0 to 1 range of the fixture's reds, so a lookup that writes
// nothing cannot pass for a loaded colour.
double red_of(const char *colour)
{
    double rgba[4] = {-1, -1, -1, -1};
    jcolor_getcolor(gensym(colour), rgba, nullptr);
    return rgba[0];
}

// The preference's value as text, or "(none)" when it is not one symbol.
std::string preference()
{
    int32_t count = 0;
    t_atom *atoms = nullptr;
    std::string got = "(none)";
    if (preferences_getatoms("colortheme", &count, &atoms) == ZOL_ERR_NONE && count == 1 &&
        atom_gettype(atoms) == atomtype_sym)
        got = atom_getsym(atoms)->s_name;
    // The text is already copied into a std::string, so the atoms, which belong to the caller, can
    // go before the return.
    sysmem_freeptr(atoms);
    return got;
}

// An attribute of the preference, its atoms as one text joined by blanks.
std::string preference_detail(const char *name)
{
    // The preference is an attribute of the application object, which the symbol "zol" points to.
    // Its enumvals, style, category, label and basic are in turn attributes of that attribute,
    // hence the double "attr_attr" getter.
    t_object *application = gensym("zol")->s_thing;
    int32_t count = 0;
    t_atom *atoms = nullptr;
    if (!application ||
        class_attr_attr_getvalueof(object_class(application), gensym("colortheme"), gensym(name),
                                   &count, &atoms) != ZOL_ERR_NONE)
        return "(none)";
    std::string text;
    for (int32_t i = 0; i < count; ++i) {
        if (i) text += " ";
        // Whatever is not a symbol is read as an integer, so a long 1 gives "1"; a float would
        // lose its fraction here.
        if (atom_gettype(atoms + i) == atomtype_sym) text += atom_getsym(atoms + i)->s_name;
        else text += std::to_string(atom_getlong(atoms + i));
    }
    sysmem_freeptr(atoms);
    return text;
}

// Sets up two theme folders, the application's own and one in the package "pk", both holding a
// default.zoltheme but with different reds (0.25 and 0.9). The package registry, the colour
// registry and the default style are shared by the whole process, so both SetUp and TearDown clear
// what the themes touch.
class ColourThemes : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // The package list may still describe another test's folders; it is dropped so that "pk"
        // below is found.
        packages_forgetregistry();
        jcolor_reset();
        application = std::make_unique<AsApplicationFolder>(path_folderid(app.path().c_str(), 0));
        app.addFolder("interfaces/themes");
        app.addFile("interfaces/themes/default.zoltheme",
                    theme_setting("toolbar_background_active", 0.25));
        app.addFile("interfaces/themes/dark.zoltheme",
                    theme_setting("toolbar_background_active", 0.75));
        // A name with an inner dot: only the last suffix is cut, so this theme is called
        // "dark.old".
        app.addFile("interfaces/themes/dark.old.zoltheme", theme_setting("refbar_stripe2", 0.5));
        app.addFile("interfaces/themes/notes.txt", "not a theme");
        app.addFolder("packages/pk/interfaces/themes");
        // The colour tst_pk is defined in this file alone, so finding it in the registry would
        // mean that a theme other than a default was loaded.
        app.addFile("packages/pk/interfaces/themes/pk.zoltheme", theme_setting("tst_pk", 1.0));
        app.addFile("packages/pk/interfaces/themes/default.zoltheme",
                    theme_setting("toolbar_background_active", 0.9));
        // The folder id can only be asked for once the folder exists; 0 means that none was found.
        interfaces = path_folderid(app.at("interfaces").c_str(), 0);
        ASSERT_NE(0, interfaces);
    }
    void TearDown() override
    {
        application.reset();
        packages_forgetregistry();
        jcolor_reset();
        // A theme file carries "styledefaults" as well as colours, so the built-in style set is
        // put back along with the colour registry.
        style_makedefaults();
        TempHomeTest::TearDown();
    }
    // Counts up from index 0 until the getter reports an error, so it relies on the indexes having
    // no gaps and on the first one past the end failing.
    std::vector<std::string> theme_names()
    {
        std::vector<std::string> names;
        t_symbol *name = nullptr;
        for (int32_t i = 0; jcolor_themes_get(i, &name, nullptr, nullptr) == ZOL_ERR_NONE; ++i)
            names.push_back(name->s_name);
        return names;
    }
    TempFolder app;
    std::unique_ptr<AsApplicationFolder> application;
    int16_t interfaces = 0;
};

TEST_F(ColourThemes, EveryThemeFileIsListedOwnFolderFirst)
{
    // Shows that ".zoltheme" need not be the end of the file name. Cutting the last suffix leaves
    // "x.zoltheme" as the theme name, while notes.txt is left out of the list.
    app.addFile("interfaces/themes/x.zoltheme.bak", theme_setting("tst_bak", 0.1));
    jcolor_themes_init(interfaces);
    // Within a folder the files come sorted by their full names: "dark.old.zoltheme" precedes
    // "dark.zoltheme" because 'o' sorts before 'z'. The package's files follow, and its second
    // "default" is kept as an entry of its own.
    EXPECT_EQ((std::vector<std::string>{"dark.old", "dark", "default", "x.zoltheme", "default",
                                        "pk"}),
              theme_names());
    struct Case {
        int32_t index;
        const char *file;
        const char *folder;  // relative to the application folder
    };
    const Case cases[] = {
        {0, "dark.old.zoltheme", "interfaces/themes"},
        {3, "x.zoltheme.bak", "interfaces/themes"},
        {5, "pk.zoltheme", "packages/pk/interfaces/themes"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        t_symbol *file = nullptr;
        int16_t folder = 0;
        // Any of the outputs may be null when the caller does not want it; here the name is left
        // out.
        ASSERT_EQ(ZOL_ERR_NONE, jcolor_themes_get(c.index, nullptr, &folder, &file));
        EXPECT_EQ(gensym(c.file), file);
        EXPECT_EQ(path_folderid(app.at(c.folder).c_str(), 0), folder);
    }
    // Six themes take the indexes 0 to 5, so 6 is the first past the end.
    EXPECT_EQ(ZOL_ERR_GENERIC, jcolor_themes_get(6, nullptr, nullptr, nullptr));
    EXPECT_EQ(ZOL_ERR_GENERIC, jcolor_themes_get(-1, nullptr, nullptr, nullptr));
}

TEST_F(ColourThemes, TheDefaultThemeComesFromTheFirstThemesFolder)
{
    struct Case {
        const char *what;
        bool own_themes;
        double red;
    };
    // The order matters: the second case deletes the own themes folder and nothing restores it, so
    // the case that needs that folder has to run first.
    const Case cases[] = {
        {"the interfaces folder's own", true, 0.25},
        {"the package's, when the own folder has none", false, 0.9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the first case's 0.25 could still be registered when the second one looks
        // for 0.9.
        jcolor_reset();
        if (!c.own_themes) std::filesystem::remove_all(app.at("interfaces/themes"));
        jcolor_themes_init(interfaces);
        EXPECT_DOUBLE_EQ(c.red, red_of("toolbar_background_active"));
        EXPECT_EQ(nullptr, jcolor_lookup(gensym("tst_pk")));  // only the default is read
    }
}

TEST_F(ColourThemes, ThePreferenceNamesTheChosenThemeAndLoadsNothing)
{
    jcolor_themes_init(interfaces);
    EXPECT_EQ("default", preference());
    // The menu lists the themes in index order, with "default" twice because two files have that
    // name.
    EXPECT_EQ("dark.old dark default default pk", preference_detail("enumvals"));
    EXPECT_EQ("enum", preference_detail("style"));
    EXPECT_EQ("Interface", preference_detail("category"));
    EXPECT_EQ("Color Theme", preference_detail("label"));
    EXPECT_EQ("1", preference_detail("basic"));

    t_string *text = string_new("dark.old");
    struct Case {
        const char *what;
        t_atom value;
        std::string want;
    };
    t_atom as_symbol, as_string, as_number, as_float;
    atom_setsym(&as_symbol, gensym("dark"));
    // The atom only points at the string object, so the object has to outlive the loop and is
    // freed after it.
    atom_setobj(&as_string, text);
    atom_setlong(&as_number, 3);
    atom_setfloat(&as_float, 1.5);
    const Case cases[] = {
        {"a symbol", as_symbol, "dark"},
        {"a string", as_string, "dark.old"},
        {"a number", as_number, ""},
        {"a float", as_float, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // All four kinds of atom are accepted without an error; what differs is the name that is
        // stored.
        EXPECT_EQ(ZOL_ERR_NONE, preferences_setatoms("colortheme", 1, &c.value));
        EXPECT_EQ(c.want, preference());
        EXPECT_DOUBLE_EQ(0.25, red_of("toolbar_background_active"));  // still the default's
    }
    object_free(text);
    // Starting the themes again discards the choice made through the setter and names the default
    // theme once more.
    jcolor_themes_init(interfaces);
    EXPECT_EQ("default", preference());
}

TEST_F(ColourThemes, TheFontChooserTakesFourThemeColours)
{
    struct Case {
        const char *colour;
        double rgba[4];
        juce::uint32 argb;
    };
    // The rows are in the provider's index order, 0 to 3. Each channel becomes a byte and alpha
    // leads: 0.2, 0.4 and 0.6 times 255 are 0x33, 0x66 and 0x99, which with alpha 1 make
    // 0xFF336699. In the second row the alpha of 0.2 gives the leading 0x33.
    const Case cases[] = {
        {"toolbar_background_active", {0.2, 0.4, 0.6, 1.0}, 0xFF336699},
        {"refbar_stripe2", {1.0, 0.0, 0.0, 0.2}, 0x33FF0000},
        {"zolwindow_posttext", {0.0, 0.8, 0.0, 1.0}, 0xFF00CC00},
        {"inspector_selectedrow", {0.0, 0.0, 1.0, 0.6}, 0x990000FF},
    };
    // The colours have to be registered before the provider is built, since updateColours is not
    // called before the first round of checks.
    for (const Case &c : cases) jcolor_setoncolor(gensym(c.colour), c.rgba);
    FontPanelColorProvider provider;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].colour);
        EXPECT_EQ(cases[i].argb, provider.getARGB(i));
    }
    // An index past the four colours gives 0, which is fully transparent black.
    EXPECT_EQ(0u, provider.getARGB(4));

    // Missing colours keep what the provider had; the others are read again.
    jcolor_clear();
    // Only this colour is registered again after the clearing, so index 2 alone turns white and
    // the other three keep their earlier values.
    const double white[4] = {1, 1, 1, 1};
    jcolor_define(gensym("zolwindow_posttext"), white, nullptr, 0, nullptr, nullptr);
    provider.updateColours();
    const juce::uint32 want[] = {0xFF336699, 0x33FF0000, 0xFFFFFFFF, 0x990000FF};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].colour);
        EXPECT_EQ(want[i], provider.getARGB(i));
    }
}

}  // namespace colorthemes_test
}  // namespace
