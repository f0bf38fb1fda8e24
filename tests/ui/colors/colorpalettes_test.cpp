// SPDX-License-Identifier: GPL-3.0-or-later
/* The colour palettes: the list a first run builds (user palettes, palettes of the packages'
   folders, host colours, the default style's colours), storing into and clearing slots,
   saving the user palettes to the simple preferences only when changed, import and export of
   palette files (a bad "usercolors" taken in nowhere), and patchers read as palettes. Folders
   are temporary trees. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/filedialog_standin.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "support/temp_folder.h"
#include "ui/colors/colorpalettes.h"
#include "zol_dictionary.h"
#include "zol_parametercolors.h"
#include "zol_path.h"
#include "zol_prefs.h"
#include "zol_style.h"

namespace colorpalettes_test {
namespace {

t_symbol *sym(const char *s)
{
    return gensym(s);
}

std::vector<std::string> labels()
{
    // Copied as strings in index order, so whole runs of the list can be compared at once.
    std::vector<std::string> out;
    for (int32_t i = 0; i < colorpalettes_count(); ++i)
        out.push_back(colorpalettes_label(i)->s_name);
    return out;
}

// Slot i's "colorinfo" of palette p, as numbers and texts; empty without one.
std::vector<std::string> colorinfo(t_dictionary *p, int32_t i)
{
    // The two failures differ on purpose: a missing palette, list or slot gives one marker text,
    // while a slot without a colour gives an empty vector. i must not be negative.
    int32_t n = 0;
    t_atom *slots = nullptr;
    if (!p || dictionary_getatoms(p, sym("usercolors"), &n, &slots) != ZOL_ERR_NONE || i >= n)
        return {"<no slot>"};
    auto *slot = static_cast<t_dictionary *>(atom_getobj(slots + i));
    int32_t m = 0;
    t_atom *av = nullptr;
    if (dictionary_getatoms(slot, sym("colorinfo"), &m, &av) != ZOL_ERR_NONE) return {};
    std::vector<std::string> out;
    for (int32_t k = 0; k < m; ++k) {
        char text[64];
        if (atom_gettype(av + k) == atomtype_sym) {
            out.push_back(atom_getsym(av + k)->s_name);
        } else {
            // Anything that is not a symbol goes through %g, so 1.0 reads "1" and a long 0 reads
            // "0"; the expectations are written in that form.
            std::snprintf(text, sizeof text, "%g", atom_getfloat(av + k));
            out.push_back(text);
        }
    }
    return out;
}

std::vector<t_atom> info(double r, double g, double b)
{
    // A slot's colour is 11 atoms: one rgba at 0 to 3, a second at 4 to 7, then a symbol, a long
    // and a float. The loop writes the same colour twice, the second time from index 4.
    std::vector<t_atom> a(11);
    for (int i = 0; i < 2; ++i) {
        atom_setfloat(&a[4 * i], r);
        atom_setfloat(&a[4 * i + 1], g);
        atom_setfloat(&a[4 * i + 2], b);
        atom_setfloat(&a[4 * i + 3], 1.0);
    }
    atom_setsym(&a[8], sym("mix with black"));
    atom_setlong(&a[9], 0);
    atom_setfloat(&a[10], 0.0);
    return a;
}

// The same 11-atom shape as info gives, for use inside a file: red twice, then a text and two
// numbers.
const std::string slot_text = R"({"colorinfo": [1.0, 0.0, 0.0, 1.0, 1.0, 0.0, 0.0, 1.0, "x", 0, 0.0]})";

std::string palette_file(const std::string &label, const std::string &slots)
{
    // slots is the inside of the array: objects joined by commas, or nothing for an empty list.
    // The label is pasted in unescaped, so it must hold no quotes or backslashes.
    return R"({"label": ")" + label + R"(", "usercolors": [)" + slots + "]}";
}

// Each test starts as a first run, with no kept user palettes and an empty package folder. Files
// must be added before build() is called to be listed by it.
class ColorPalettes : public ::testing::Test {
protected:
    void SetUp() override
    {
        prefs = simpleprefs_dictionary();
        ASSERT_NE(nullptr, prefs);
        // The preferences dictionary outlives a single test, so an entry left by an earlier one
        // would replace the three new user palettes.
        dictionary_deleteentry(prefs, sym("userpalettes"));
        folder = path_folderid(packages.path().c_str(), 0);
        ASSERT_NE(0, folder);
    }
    void TearDown() override
    {
        // The list is freed first and the entry removed last, so nothing kept under that key
        // reaches the next test.
        colorpalettes_free();
        dictionary_deleteentry(prefs, sym("userpalettes"));
    }
    // Scans the temporary folder alone. Tests that want no package palettes call
    // colorpalettes_build with an empty list instead.
    void build() { colorpalettes_build({folder}); }
    t_dictionary *prefs = nullptr;
    TempFolder packages;
    int16_t folder = 0;
};

TEST_F(ColorPalettes, AFirstRunListsTheUserPackageAndBuiltInPalettesInOrder)
{
    packages.addFile("a.zolpalette", palette_file("Warm Things", slot_text));
    // Valid JSON, but without "usercolors" it is no palette and is not listed. The broken file
    // after it must not stop the scan either.
    packages.addFile("b.zolpalette", R"({"label": "No Slots", "colors": [1, 0, 0, 1]})");
    packages.addFile("c.zolpalette", "{not json");
    // A patcher is listed too. It has no label box, so it appears under its file name.
    packages.addFile("d.zolpat", R"({"patcher": {"boxes": [{"box": {"bgcolor": [1, 0, 0, 1]}}]}})");
    packages.addFile("readme.txt", "x");
    build();
    const std::vector<std::string> got = labels();
    // Three user palettes, two from the folder (a and d) and three built-in ones make 8.
    ASSERT_EQ(8u, got.size());
    EXPECT_EQ((std::vector<std::string>{"user palette 1", "user palette 2", "user palette 3"}),
              std::vector<std::string>(got.begin(), got.begin() + 3));
    // Folder order is the file system's: both package palettes are there, between.
    const std::vector<std::string> middle(got.begin() + 3, got.begin() + 5);
    EXPECT_NE(middle.end(), std::find(middle.begin(), middle.end(), "Warm Things"));
    EXPECT_NE(middle.end(), std::find(middle.begin(), middle.end(), "d.zolpat"));
    EXPECT_EQ((std::vector<std::string>{"Stage Colors 1", "Stage Colors 2", "Style Colors"}),
              std::vector<std::string>(got.begin() + 5, got.end()));
    // An index past either end gives the empty symbol and not null, so callers can use the label
    // unchecked.
    EXPECT_EQ(sym(""), colorpalettes_label(99));
    EXPECT_EQ(sym(""), colorpalettes_label(-1));
}

// The host colours: the first 30, then the next 23, read-only; the style's colours as slots.
TEST_F(ColorPalettes, TheBuiltInPalettesHoldTheHostAndStyleColours)
{
    build();
    struct Case {
        int32_t index;
        t_atom_long count;
        int32_t first;
    };
    // With an empty package folder the user palettes take 0 to 2, so the host colours are at 3 and
    // 4 and the style's at 5.
    for (const Case &c : {Case{3, 30, 0}, Case{4, 23, 30}}) {
        t_dictionary *p = colorpalettes_get(c.index);
        ASSERT_NE(nullptr, p);
        t_atom_long count = 0, readonly = 0;
        dictionary_getlong(p, sym("count"), &count);
        dictionary_getlong(p, sym("readonly"), &readonly);
        EXPECT_EQ(c.count, count);
        EXPECT_EQ(1, readonly);
        int32_t n = 0;
        t_atom *av = nullptr;
        ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatoms(p, sym("colors"), &n, &av));
        // Colours lie flat, four numbers each: 30 colours make 120 atoms and 23 make 92.
        EXPECT_EQ(4 * c.count, n);
        double rgba[4];
        // Asked without an object, this gives the default the palette should hold. The first
        // number is compared, which shows that the palette starts at the right colour.
        object_parameter_color_get(nullptr, live_default_color_symbol(c.first), rgba);
        EXPECT_DOUBLE_EQ(rgba[0], atom_getfloat(av));
    }
    EXPECT_EQ(sym("surface_bg"), live_default_color_symbol(0));
    EXPECT_EQ(sym("dial_fg"), live_default_color_symbol(30));
    t_dictionary *style = colorpalettes_get(5);
    t_atom buffer[4];
    int32_t n = 4;
    t_atom *out = buffer;
    ASSERT_EQ(ZOL_ERR_NONE, style_getvalue(style_default(), sym("bgcolor"), nullptr, nullptr,
                                           &n, &out, nullptr));
    const std::vector<std::string> first = colorinfo(style, 0);
    ASSERT_EQ(11u, first.size());
    char red[64];
    // Formatted with %g as in colorinfo, so that the two texts can be compared.
    std::snprintf(red, sizeof red, "%g", atom_getfloat(buffer));
    EXPECT_EQ(red, first[0]);
    // Index 0 and index 4 are the reds of the slot's two colours, which start out equal.
    EXPECT_EQ(first[0], first[4]);
    EXPECT_EQ("mix with black", first[8]);
    EXPECT_EQ("0", first[9]);
    EXPECT_EQ("0", first[10]);
}

TEST_F(ColorPalettes, StoringIntoAUserPaletteIsSavedWhenThePopupCloses)
{
    build();
    // Storing, exporting and the current label all work on the palette chosen here, so it must be
    // set before any of them.
    colorpalettes_setcurrent(0);
    EXPECT_EQ(sym("user palette 1"), colorpalettes_currentlabel());
    // Nothing stored: nothing written.
    colorpalettes_saveuser(0);
    EXPECT_FALSE(dictionary_hasentry(prefs, sym("userpalettes")));
    std::vector<t_atom> red = info(1, 0, 0);
    // Returns 1 when the colour was taken. This changes the list in memory; the preferences get it
    // from colorpalettes_saveuser.
    EXPECT_EQ(1, colorpalettes_storecolorinfo(2, 11, red.data()));
    EXPECT_EQ("1", colorinfo(colorpalettes_get(0), 2)[0]);
    colorpalettes_saveuser(1);
    ASSERT_TRUE(dictionary_hasentry(prefs, sym("userpalettes")));
    // The next run starts from what was kept.
    colorpalettes_build({});
    // The list was built anew, so this red can only have come from the preferences.
    EXPECT_EQ("1", colorinfo(colorpalettes_get(0), 2)[0]);
    // Three kept user palettes, two of host colours and one of the style's: none was doubled by
    // the rebuild.
    EXPECT_EQ(6, colorpalettes_count());
    // A cleared slot loses its colour.
    colorpalettes_setcurrent(0);
    // No atoms means clear. The empty result below also shows that the slot itself remains, since
    // a missing slot would give the marker text.
    EXPECT_EQ(1, colorpalettes_storecolorinfo(2, 0, nullptr));
    EXPECT_TRUE(colorinfo(colorpalettes_get(0), 2).empty());
}

// What the simple preferences keep is outside data too: a bad one gives the three new palettes.
TEST_F(ColorPalettes, BadKeptUserPalettesGiveNewOnes)
{
    // In turn: a number instead of a list, a list of numbers, no "palettes" key, and a slot whose
    // colour has 2 atoms instead of 11.
    for (const char *kept :
         {R"({"palettes": 3})", R"({"palettes": [1, 2]})", R"({"other": []})",
          R"({"palettes": [{"label": "mine", "usercolors": [{"colorinfo": [1, 2]}]}]})"}) {
        SCOPED_TRACE(kept);
        t_dictionary *d = dictionary_fromjsontext(kept);
        ASSERT_NE(nullptr, d);
        // Appended under the same key each round, so every build sees only its own case. The
        // dictionary goes to the preferences and is not freed here.
        dictionary_appenddictionary(prefs, sym("userpalettes"), reinterpret_cast<t_object *>(d));
        colorpalettes_build({});
        EXPECT_EQ(sym("user palette 1"), colorpalettes_label(0));
        // Three new palettes and three built-in ones; the bad "mine" is not kept beside them.
        EXPECT_EQ(6, colorpalettes_count());
    }
    t_dictionary *good = dictionary_fromjsontext(
        (R"({"palettes": [{"label": "mine", "usercolors": [)" + slot_text + "]}]}").c_str());
    ASSERT_NE(nullptr, good);
    dictionary_appenddictionary(prefs, sym("userpalettes"), reinterpret_cast<t_object *>(good));
    colorpalettes_build({});
    EXPECT_EQ(sym("mine"), colorpalettes_label(0));
    // One kept palette and three built-in ones: a good list is used as it is and not filled up to
    // three.
    EXPECT_EQ(4, colorpalettes_count());
}

TEST_F(ColorPalettes, ReadOnlyPalettesAndSlotsPastTheEndStoreNothing)
{
    // Two empty slots, so 1 is the last valid index. As the only package palette it lands at 3 and
    // moves the built-in ones to 4, 5 and 6.
    packages.addFile("short.zolpalette", palette_file("Short", "{}, {}"));
    build();
    std::vector<t_atom> red = info(1, 0, 0);
    struct Case {
        int32_t palette, slot;
    };
    // Stage Colors 1 (read-only, no slots), Style Colors (read-only), a slot past the two of
    // the package palette, one past the 30 of a user palette, a negative one.
    for (const Case &c : {Case{4, 0}, Case{6, 0}, Case{3, 2}, Case{0, 30}, Case{0, -1}}) {
        SCOPED_TRACE(c.palette);
        colorpalettes_setcurrent(c.palette);
        EXPECT_EQ(0, colorpalettes_storecolorinfo(c.slot, 11, red.data()));
    }
    // The counterpart to the refusals: the same palette takes a colour in its last slot, so slot 2
    // was refused for its index alone. An empty slot can be filled.
    colorpalettes_setcurrent(3);
    EXPECT_EQ(1, colorpalettes_storecolorinfo(1, 11, red.data()));
}

// Import takes a palette file only when every slot is a dictionary with no colour or an
// 11-atom one; a bad one is taken in nowhere, nothing of it half-listed.
TEST_F(ColorPalettes, ImportTakesOnlyWellFormedPaletteFiles)
{
    build();
    const int32_t before = colorpalettes_count();
    struct Case {
        const char *text;
        bool taken;
    };
    // One filled slot and one empty one, the two forms a slot may have.
    const std::string good = palette_file("Good", slot_text + ", {}");
    const std::string short_info = palette_file("Bad", R"({"colorinfo": [1, 0, 0]})");
    // The right length of 11 but a text where the first red belongs, so counting the atoms is not
    // enough.
    const std::string bad_kinds =
        palette_file("Bad", R"({"colorinfo": ["a", 0, 0, 1, 1, 0, 0, 1, "x", 0, 0.0]})");
    const std::string not_slots = R"({"label": "Bad", "usercolors": [1, 2, 3]})";
    const std::string no_users = R"({"label": "Bad", "colors": [1, 0, 0, 1], "count": 1})";
    const std::string flat = R"({"label": "Bad", "usercolors": 5})";
    // The cases hold bare pointers into the strings above, which therefore have to be named
    // variables that outlive the loop.
    for (const Case &c : {Case{good.c_str(), true}, Case{short_info.c_str(), false},
                          Case{bad_kinds.c_str(), false}, Case{not_slots.c_str(), false},
                          Case{no_users.c_str(), false}, Case{flat.c_str(), false},
                          Case{"[1, 2]", false}, Case{"", false}}) {
        SCOPED_TRACE(c.text);
        // Counted afresh for each case, so that a wrongly taken file fails its own case and not
        // the following ones.
        const int32_t had = colorpalettes_count();
        write_file(packages.at("in.zolpalette"), c.text);
        EXPECT_EQ(c.taken ? ZOL_ERR_NONE : ZOL_ERR_GENERIC,
                  colorpalettes_importfile("in.zolpalette", folder));
        EXPECT_EQ(had + (c.taken ? 1 : 0), colorpalettes_count());
    }
    EXPECT_EQ(before + 1, colorpalettes_count());
    // An import goes to the end, so the old count is the index of the new palette.
    EXPECT_EQ(sym("Good"), colorpalettes_label(before));
    EXPECT_EQ(ZOL_ERR_GENERIC, colorpalettes_importfile("missing.zolpalette", folder));
}

TEST_F(ColorPalettes, ABadPackagePaletteIsNotListed)
{
    // One file has a slot colour of 1 atom, the other no slots at all. Only the six palettes that
    // need no file remain.
    packages.addFile("bad.zolpalette", palette_file("Bad", R"({"colorinfo": [1]})"));
    packages.addFile("none.zolpalette", R"({"label": "None"})");
    build();
    EXPECT_EQ(6, colorpalettes_count());
}

TEST_F(ColorPalettes, ExportWritesALabelledCopyAndTheListKeepsItsLabel)
{
    build();
    colorpalettes_setcurrent(1);
    // A folder of its own, so the exported files stay apart from the one build() scanned.
    TempFolder out;
    const int16_t to = path_folderid(out.path().c_str(), 0);
    ASSERT_EQ(ZOL_ERR_NONE, colorpalettes_exportfile("warm.zolpalette", to));
    t_dictionary *written = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_read("warm.zolpalette", to, &written));
    t_symbol *label = nullptr;
    dictionary_getsym(written, sym("label"), &label);
    // The label is the file name up to its dot: "warm.zolpalette" gives "warm".
    EXPECT_EQ(sym("warm"), label);
    EXPECT_TRUE(colorpalettes_validusercolors(written));
    // dictionary_read made this dictionary for the caller, so the test frees it.
    object_free(written);
    // The label was written to a copy; the palette in the list must still carry its own.
    EXPECT_EQ(sym("user palette 2"), colorpalettes_label(1));
    // The written file imports again.
    EXPECT_EQ(ZOL_ERR_NONE, colorpalettes_importfile("warm.zolpalette", to));
    EXPECT_EQ(sym("warm"), colorpalettes_label(colorpalettes_count() - 1));
    // No export of a read-only palette, and a name without a dot is the whole label.
    colorpalettes_setcurrent(3);
    // Index 3 is still the first read-only host palette, since the import above went to the end.
    // The refusal must come before a file is created.
    EXPECT_EQ(ZOL_ERR_GENERIC, colorpalettes_exportfile("stage.zolpalette", to));
    EXPECT_FALSE(std::filesystem::exists(out.at("stage.zolpalette")));
    colorpalettes_setcurrent(0);
    ASSERT_EQ(ZOL_ERR_NONE, colorpalettes_exportfile("plain", to));
    // written still holds the freed dictionary's address here, so the ASSERT is needed before it
    // is used: only a successful read replaces it.
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_read("plain", to, &written));
    dictionary_getsym(written, sym("label"), &label);
    EXPECT_EQ(sym("plain"), label);
    object_free(written);
}

TEST_F(ColorPalettes, APatcherGivesAColourPerColouredBoxAndItsLabelBox)
{
    struct Case {
        const char *name;
        const char *text;
        t_atom_long count;
        // Three meanings: null expects a made-up label, an empty text expects no label entry at
        // all, and anything else is the exact label.
        const char *label;  // null: a fresh unique one
        std::vector<double> colours;
    };
    // In two.zolpat the first box gives its red, [0.5] is filled up to 0.5, 0, 0, 1, and "blue"
    // becomes white. The label box, the box without a bgcolor and the bare 7 give nothing, so 3
    // colours or 12 numbers remain.
    const Case cases[] = {
        {"two.zolpat",
         R"({"patcher": {"boxes": [{"box": {"bgcolor": [1, 0, 0, 1]}},)"
         R"( {"box": {"varname": "label", "text": "Reds"}}, {"box": {"bgcolor": [0.5]}},)"
         R"( {"box": {"bgcolor": "blue"}}, {"box": {"text": "plain"}}, 7]}})",
         3, "Reds", {1, 0, 0, 1, 0.5, 0, 0, 1, 1, 1, 1, 1}},
        {"untitled.zolpat",
         R"({"patcher": {"boxes": [{"box": {"varname": "label"}}]}})", 0, nullptr, {}},
        {"noboxes.zolpat", R"({"patcher": {"lines": []}})", 0, "", {}},
        {"nopatcher.zolpat", R"({"other": 1})", 0, "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        packages.addFile(c.name, c.text);
        t_dictionary *p = colorpalettes_frompatcher(c.name, folder);
        // A readable file gives a palette even without boxes or a patcher; only a file that is not
        // there gives null, as checked at the end.
        ASSERT_NE(nullptr, p);
        // Started at values no case expects, so an entry missing from the palette cannot pass as a
        // match.
        t_atom_long count = -1, readonly = 0;
        dictionary_getlong(p, sym("count"), &count);
        dictionary_getlong(p, sym("readonly"), &readonly);
        EXPECT_EQ(c.count, count);
        EXPECT_EQ(1, readonly);
        t_symbol *label = nullptr, *filename = nullptr;
        const bool labelled = dictionary_getsym(p, sym("label"), &label) == ZOL_ERR_NONE;
        dictionary_getsym(p, sym("filename"), &filename);
        EXPECT_EQ(sym(c.name), filename);
        if (!c.label) {
            ASSERT_TRUE(labelled);
            // The label box has no text, so a label must be invented, and the box's own name
            // "label" must not be used for it.
            EXPECT_NE(sym(""), label);
            EXPECT_NE(sym("label"), label);
        } else if (!*c.label) {
            EXPECT_FALSE(labelled);
        } else {
            EXPECT_EQ(sym(c.label), label);
        }
        int32_t n = 0;
        t_atom *av = nullptr;
        std::vector<double> colours;
        // A missing entry leaves colours empty, so a palette without "colors" and one with an
        // empty list compare alike.
        if (dictionary_getatoms(p, sym("colors"), &n, &av) == ZOL_ERR_NONE)
            for (int32_t i = 0; i < n; ++i) colours.push_back(atom_getfloat(av + i));
        EXPECT_EQ(c.colours, colours);
        // The palette belongs to the caller and is not in the list, so colorpalettes_free would
        // not release it.
        object_free(p);
    }
    EXPECT_EQ(nullptr, colorpalettes_frompatcher("missing.zolpat", folder));
}

// Through the dialogs: cancelled does nothing; a chosen file is read or written.
TEST_F(ColorPalettes, TheMenuImportAndExportGoThroughTheFileDialogs)
{
    build();
    packages.addFile("chosen.zolpalette", palette_file("Chosen", slot_text));
    const int32_t before = colorpalettes_count();
    {
        FileDialogStandIn dialogs;
        dialogs.chosen.clear();
        colorpalettes_import();
        EXPECT_EQ(before, colorpalettes_count());
    }
    {
        FileDialogStandIn dialogs;
        dialogs.chosen = packages.at("chosen.zolpalette");
        colorpalettes_import();
        EXPECT_EQ(before + 1, colorpalettes_count());
    }
    // A user palette is chosen because a read-only one would be refused, and then no file would
    // appear.
    colorpalettes_setcurrent(0);
    {
        FileDialogStandIn dialogs;
        dialogs.chosen = packages.at("out.zolpalette");
        colorpalettes_export();
        EXPECT_TRUE(std::filesystem::exists(packages.at("out.zolpalette")));
    }
}

}  // namespace
}  // namespace colorpalettes_test
