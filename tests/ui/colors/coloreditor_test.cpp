// SPDX-License-Identifier: GPL-3.0-or-later
/* The interface colour editor: its attributes (a theme colour's first and second colour, the
   default style's colours), what setting them tells and changes, colour files loaded from the
   interfaces folder before the customized one, saved under the entered name, refused when a
   name reaches outside its folder, and the receiver's menu of colour files. Folders are
   temporary trees. */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "kernel/files/dialogs/dialogsettings_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "support/console_capture.h"
#include "support/dialog_standin.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "support/temp_folder.h"
#include "support/test_class.h"
#include "graphics/colors/colorregistry_internal.h"
#include "ui/colors/coloreditor.h"
#include "ui/colors/colortools.h"
#include "ui/windows/keys/command_internal.h"
#include "ui/windows/menus/menu_internal.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_jcolor.h"
#include "zol_path.h"
#include "zol_prefs.h"
#include "zol_style.h"
#include "zol_sysmem.h"

namespace coloreditor_test {
namespace {

using Rgba = std::array<double, 4>;

// A listener to be attached to the colour registry. The t_object has to stay the first member,
// because object_alloc's result is cast straight to Client. heard is borrowed from the fixture and
// is not owned here.
struct Client {
    t_object ob;
    std::vector<t_symbol *> *heard;
};

void *client_notify(Client *x, t_symbol *, t_symbol *message, void *, void *data) noexcept
{
    // Only "color_modified" counts, and its data is taken as the symbol naming the changed colour.
    // A null heard makes the listener deaf instead of crashing it.
    if (x->heard && message == gensym("color_modified"))
        x->heard->push_back(static_cast<t_symbol *>(data));
    return nullptr;
}

t_class *client_class()
{
    // The static makes the class on the first call only, so the SetUp of each later test gets the
    // same class back.
    static t_class *c = test_class_new("tst_coloreditor_client", sizeof(Client), [](t_class *k) {
        class_addmethod(k, as_method(client_notify), "notify", ZOL_ARG_CANT, 0);
    });
    return c;
}

std::vector<t_atom> floats(const Rgba &v)
{
    // Returned by value, so a caller that passes data() on must keep the vector alive for the
    // whole call, by a name or within one full expression.
    std::vector<t_atom> out(4);
    for (size_t i = 0; i < 4; ++i) atom_setfloat(&out[i], v[i]);
    return out;
}

// The attribute's value, or {-1} when it reads as failure.
std::vector<double> value_of(t_object *x, const char *name)
{
    // A zero count and a null pointer leave the allocation to the attribute call, so the atoms are
    // released here with sysmem_freeptr. The failure value has one element and so can never equal
    // a colour of four.
    int32_t n = 0;
    t_atom *av = nullptr;
    if (object_attr_getvalueof(x, gensym(name), &n, &av) != ZOL_ERR_NONE) return {-1};
    std::vector<double> out;
    for (int32_t i = 0; i < n; ++i) out.push_back(atom_getfloat(av + i));
    sysmem_freeptr(av);
    return out;
}

std::vector<double> style_value(const char *key)
{
    // Unlike value_of, this offers its own room: n goes in as the capacity of 4 and comes back as
    // the number of values. They are read through out, and nothing is freed.
    t_atom buffer[4];
    int32_t n = 4;
    t_atom *out = buffer;
    if (style_getvalue(style_default(), gensym(key), nullptr, nullptr, &n, &out, nullptr) !=
        ZOL_ERR_NONE)
        return {-1};
    std::vector<double> v;
    for (int32_t i = 0; i < n; ++i) v.push_back(atom_getfloat(out + i));
    return v;
}

// Each test gets two fresh folders, a reset colour table and an attached listener. A test that
// calls load or savecolors therefore works on the temporary trees, and heard holds only what was
// sent after SetUp attached the client.
class ColorEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reset before the client is attached below, so nothing the reset might send can land in
        // heard.
        jcolor_reset();
        editor = coloreditor_get();
        ASSERT_NE(nullptr, editor);
        interfaces = path_folderid(interfacesFolder.path().c_str(), 0);
        customized = path_folderid(customizedFolder.path().c_str(), 0);
        // A folder id of 0 means the folder was not found. Going on with it would let the tests
        // run against no folder at all.
        ASSERT_NE(0, interfaces);
        ASSERT_NE(0, customized);
        coloreditor_setfolders(interfaces, customized);
        client = static_cast<Client *>(object_alloc(client_class()));
        // Set before attaching, since client_notify may run from the moment the client is
        // attached.
        client->heard = &heard;
        ASSERT_EQ(ZOL_ERR_NONE, object_attach_byptr(client, jcolor_registry()));
    }
    void TearDown() override
    {
        // Detach before freeing, or the registry would be left notifying a freed client. It also
        // comes before the reset, which then has no listener here.
        object_detach_byptr(client, jcolor_registry());
        object_free(client);
        jcolor_reset();
        // The default style lives outside the colour table, so jcolor_reset does not undo what the
        // tests set there; this message to the "zol" object does.
        typedmess(gensym("zol")->s_thing, gensym("resetdefaultstyle"), 0, nullptr);
        // The temporary folders go away with the fixture, so the editor must not keep their ids
        // for the next test.
        coloreditor_forgetfolders();
    }
    void load(const char *name)
    {
        // The name travels as a typed message with one symbol, the way a message from outside
        // would arrive. The result is dropped, so tests judge a load by the colours it leaves.
        t_atom a;
        atom_setsym(&a, gensym(name));
        object_method_typed(editor, gensym("loadcolorfile"), 1, &a, nullptr);
    }
    t_object *editor = nullptr;
    TempFolder interfacesFolder, customizedFolder;
    int16_t interfaces = 0, customized = 0;
    Client *client = nullptr;
    std::vector<t_symbol *> heard;
};

TEST_F(ColorEditor, IsOneObjectBoundToItsName)
{
    EXPECT_EQ(editor, coloreditor_get());
    EXPECT_EQ(editor, gensym("__coloreditor__")->s_thing);
    t_symbol *title = nullptr, *toolbar = nullptr;
    object_method(editor, gensym("inspector_title"), &title);
    object_method(editor, gensym("inspector_toolbarid"), &toolbar);
    EXPECT_EQ(gensym("Interface Colors"), title);
    EXPECT_EQ(gensym("coloreditorwindow"), toolbar);
}

// A colour of two has a second attribute; a single colour has none, so its second colour is
// neither saved nor loaded.
TEST_F(ColorEditor, OnlyAColourOfTwoHasAnOffAttribute)
{
    struct Case {
        const char *name;
        bool present;
    };
    // object_bogus_color has two colours and so both names; inspector_background has one, so its
    // "_off" name must be missing. bgcolor comes from the default style and not from the colour
    // table.
    for (const Case &c : {Case{"object_bogus_color", true}, Case{"object_bogus_color_off", true},
                          Case{"inspector_background", true},
                          Case{"inspector_background_off", false}, Case{"bgcolor", true},
                          Case{"bgfillcolor_color1", false}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.present, object_attr_get(editor, gensym(c.name)) != nullptr);
        if (c.present) {
            EXPECT_EQ(gensym("rgba"),
                      object_attr_attr_getsym(editor, gensym(c.name), gensym("style")));
        }
    }
    // The label turns the "_off" ending into " (off)" and leaves the rest of the name as it is.
    EXPECT_EQ(gensym("object_bogus_color (off)"),
              object_attr_attr_getsym(editor, gensym("object_bogus_color_off"), gensym("label")));
}

// A theme colour's first colour tells the colour table's clients, its second tells nobody;
// the default style's colour changes the style.
TEST_F(ColorEditor, SettingAColourWritesItWhereItLives)
{
    const Rgba red = {1, 0, 0, 1}, green = {0, 1, 0, 0.5}, blue = {0, 0, 1, 1};
    std::vector<t_atom> a = floats(red);
    ASSERT_EQ(ZOL_ERR_NONE,
              object_attr_setvalueof(editor, gensym("object_bogus_color"), 4, a.data()));
    // Comparing the whole list also catches a colour announced twice.
    EXPECT_EQ(std::vector<t_symbol *>{gensym("object_bogus_color")}, heard);
    double on[4], off[4];
    ASSERT_EQ(ZOL_ERR_NONE, jcolor_getcolor(gensym("object_bogus_color"), on, off));
    EXPECT_EQ(red, (Rgba{on[0], on[1], on[2], on[3]}));
    // Emptied so that the next check sees only what setting the second colour sends.
    heard.clear();
    a = floats(green);
    object_attr_setvalueof(editor, gensym("object_bogus_color_off"), 4, a.data());
    EXPECT_TRUE(heard.empty());
    jcolor_getcolor(gensym("object_bogus_color"), on, off);
    EXPECT_EQ(green, (Rgba{off[0], off[1], off[2], off[3]}));
    // Both colours share one table entry, so writing the second must write the first back
    // unchanged.
    EXPECT_EQ(red, (Rgba{on[0], on[1], on[2], on[3]}));
    EXPECT_EQ((std::vector<double>{0, 1, 0, 0.5}), value_of(editor, "object_bogus_color_off"));
    a = floats(blue);
    object_attr_setvalueof(editor, gensym("elementcolor"), 4, a.data());
    // Checked by two routes: the style itself, and the editor's getter, which has to read from the
    // same place.
    EXPECT_EQ((std::vector<double>{0, 0, 1, 1}), style_value("elementcolor"));
    EXPECT_EQ((std::vector<double>{0, 0, 1, 1}), value_of(editor, "elementcolor"));
}

// Fewer than four numbers keep the other components; none changes nothing.
TEST_F(ColorEditor, AShortColourKeepsTheComponentsItLeavesOut)
{
    const std::vector<double> before = value_of(editor, "inspector_background");
    t_atom one;
    atom_setfloat(&one, 0.5);
    object_attr_setvalueof(editor, gensym("inspector_background"), 1, &one);
    // With one atom of 0.5, only the first component changes and the other three stay as they were
    // in before.
    EXPECT_EQ((std::vector<double>{0.5, before[1], before[2], before[3]}),
              value_of(editor, "inspector_background"));
    // A count of 0 comes with a null pointer, so the setter must look at the count before it reads
    // any atom.
    object_attr_setvalueof(editor, gensym("inspector_background"), 0, nullptr);
    EXPECT_EQ(0.5, value_of(editor, "inspector_background")[0]);
}

TEST_F(ColorEditor, AColourGoneFromTheTableReadsAsFailureAndIgnoresSets)
{
    // The editor keeps its attributes while the entries behind them disappear. TearDown's reset
    // fills the table again for the tests that follow.
    jcolor_clear();
    EXPECT_EQ(std::vector<double>{-1}, value_of(editor, "inspector_background"));
    std::vector<t_atom> a = floats({1, 1, 1, 1});
    object_attr_setvalueof(editor, gensym("inspector_background"), 4, a.data());
    object_attr_setvalueof(editor, gensym("object_bogus_color_off"), 4, a.data());
    // A set must not bring the entry back: it changes existing colours and adds none.
    EXPECT_EQ(nullptr, jcolor_lookup(gensym("inspector_background")));
    EXPECT_TRUE(heard.empty());
}

// Loading: the interfaces folder first, then the customized one; keys naming no attribute
// change nothing.
TEST_F(ColorEditor, LoadingAFileSetsTheAttributesItNames)
{
    write_file(interfacesFolder.at("mine.zolcolors"),
               R"({"bgcolor": [1, 0, 0, 1], "nosuchcolour": [0, 1, 0, 1],)"
               R"( "object_bogus_color": [0, 0, 1, 1]})");
    // The same name in both folders with different colours: bgcolor is red in the interfaces
    // folder and green here. Red afterwards shows that the first file found wins and that the two
    // are not merged.
    write_file(customizedFolder.at("mine.zolcolors"), R"({"bgcolor": [0, 1, 0, 1]})");
    write_file(customizedFolder.at("theirs.zolcolors"), R"({"textcolor": [0, 1, 0, 1]})");
    load("mine.zolcolors");
    EXPECT_EQ((std::vector<double>{1, 0, 0, 1}), style_value("bgcolor"));
    // The unknown key stands between two known ones, and both of those are still applied.
    EXPECT_EQ(std::vector<t_symbol *>{gensym("object_bogus_color")}, heard);
    EXPECT_EQ(nullptr, object_attr_get(editor, gensym("nosuchcolour")));
    // Only the customized folder has this one, so the search must go on past the first folder.
    // bgcolor stays red, because loading does not reset colours the file leaves out.
    load("theirs.zolcolors");
    EXPECT_EQ((std::vector<double>{0, 1, 0, 1}), style_value("textcolor"));
    EXPECT_EQ((std::vector<double>{1, 0, 0, 1}), style_value("bgcolor"));
    // Values that are no colour change nothing.
    write_file(interfacesFolder.at("odd.zolcolors"),
               R"({"bgcolor": ["red", 1, 1, 1], "textcolor": {"r": 1}, "elementcolor": []})");
    // Taken before the load, since the test has no fixed number for elementcolor. The three bad
    // values are a list starting with a text, a dictionary and an empty list.
    const std::vector<double> text = style_value("textcolor"), element = style_value("elementcolor");
    load("odd.zolcolors");
    EXPECT_EQ((std::vector<double>{1, 0, 0, 1}), style_value("bgcolor"));
    EXPECT_EQ(text, style_value("textcolor"));
    EXPECT_EQ(element, style_value("elementcolor"));
    // Neither folder has it: nothing happens.
    load("missing.zolcolors");
    EXPECT_EQ((std::vector<double>{1, 0, 0, 1}), style_value("bgcolor"));
}

// Names from messages and prompts are file names only; the file outside is not read.
TEST_F(ColorEditor, ANameReachingOutsideItsFolderIsRefused)
{
    TempFolder outside;
    write_file(outside.at("evil.zolcolors"), R"({"bgcolor": [1, 0, 1, 1]})");
    // Gives "../", the outside folder's own name and the file name. The list below adds an
    // absolute path, a backslash form, ".." alone and an empty name, so each kind of separator is
    // tried.
    const std::string up = "../" + std::filesystem::path(outside.path()).filename().string() +
                           "/evil.zolcolors";
    for (const std::string &name :
         {up, outside.at("evil.zolcolors"), std::string("..\\evil.zolcolors"), std::string(".."),
          std::string("")}) {
        SCOPED_TRACE(name);
        ConsoleCapture console;
        load(name.c_str());
        // Magenta appears only in the outside file, so bgcolor differing from it shows that the
        // file was not applied.
        EXPECT_NE((std::vector<double>{1, 0, 1, 1}), style_value("bgcolor"));
        EXPECT_NE(std::string::npos, console.joined().find("refused colour file name"))
            << console.joined();
    }
    // A bare name may lack the extension and may contain spaces.
    for (const char *name : {"dark", "dark.zolcolors", "my colours"})
        EXPECT_EQ(1, coloreditor_isbarename(name)) << name;
}

// The debugger output the capture kept, as one text.
std::string debug_text(const ConsoleCapture &console)
{
    // Joined without separators, so a phrase is found even when it was printed in several pieces.
    std::string all;
    for (const std::string &text : console.debugTexts()) all += text;
    return all;
}

TEST_F(ColorEditor, SavingWritesTheEnteredNameWithTheExtension)
{
    DialogStandIn dialogs;
    dialogs.entered = 1;
    dialogs.text = "dark";
    ConsoleCapture console;
    object_method(editor, gensym("savecolors"));
    ASSERT_EQ(1u, dialogs.asked.size());
    EXPECT_EQ("Color Filename", dialogs.asked[0].title);
    EXPECT_EQ("untitled", dialogs.asked[0].message);
    EXPECT_NE(std::string::npos, debug_text(console).find("path is ")) << debug_text(console);
    // "dark" becomes "dark.zolcolors", and it is the customized folder that receives it.
    const std::string saved = file_contents(customizedFolder.at("dark.zolcolors"));
    ASSERT_FALSE(saved.empty());
    // Every attribute, the theme colours before the default style's.
    const size_t theme = saved.find("\"inspector_background\"");
    const size_t off = saved.find("\"object_bogus_color_off\"");
    // The quotes are part of the search, so longer keys that merely contain bgcolor do not match.
    const size_t style = saved.find("\"bgcolor\"");
    EXPECT_NE(std::string::npos, theme);
    EXPECT_NE(std::string::npos, off);
    EXPECT_NE(std::string::npos, style);
    EXPECT_LT(theme, style);
    // Searched without quotes, so that no part of the file may contain this name.
    EXPECT_EQ(std::string::npos, saved.find("inspector_background_off"));
    // What was saved loads back.
    object_attr_setvalueof(editor, gensym("bgcolor"), 4, floats({1, 1, 0, 1}).data());
    load("dark.zolcolors");
    EXPECT_NE((std::vector<double>{1, 1, 0, 1}), style_value("bgcolor"));
}

TEST_F(ColorEditor, SavingAsksNothingWithDialogsSuppressedOrWritesNothingWhenCancelled)
{
    struct Case {
        bool suppressed;
        int32_t entered;
        std::string text;
        size_t asked;
    };
    // The first case would be accepted if asked, so 0 prompts can only come from the suppression.
    // The second is cancelled, and the last two are asked for but refused because their names
    // contain a slash.
    for (const Case &c : {Case{true, 1, "dark", 0}, Case{false, 0, "dark", 1},
                          Case{false, 1, "../dark", 1}, Case{false, 1, "a/dark", 1}}) {
        SCOPED_TRACE(c.text + (c.suppressed ? " suppressed" : ""));
        DialogStandIn dialogs;
        dialogs.entered = c.entered;
        dialogs.text = c.text;
        dialog_setsuppressed(c.suppressed ? 1 : 0);
        ConsoleCapture console;
        object_method(editor, gensym("savecolors"));
        // Suppression is a global switch, so it is turned off before the checks and cannot leak
        // into the next case or test.
        dialog_setsuppressed(0);
        EXPECT_EQ(c.asked, dialogs.asked.size());
        EXPECT_NE(std::string::npos, debug_text(console).find("path is "));
        EXPECT_TRUE(std::filesystem::is_empty(customizedFolder.path()));
        EXPECT_TRUE(std::filesystem::is_empty(interfacesFolder.path()));
    }
}

TEST_F(ColorEditor, TheCustomizedFolderIsMadeInThePreferencesFolder)
{
    // Drops the folders given by SetUp, so that the editor must find its own customized folder.
    coloreditor_forgetfolders();
    const int16_t made = coloreditor_customizedfolder();
    ASSERT_NE(0, made);
    int16_t prefs = 0;
    // Here 0 means success, while for the folder ids around it 0 means failure.
    ASSERT_EQ(0, preferences_path("", 0, &prefs));
    int16_t expected = 0;
    ASSERT_EQ(0, path_getpath(prefs, "customized-interfaces", &expected));
    EXPECT_EQ(expected, made);
    // Asking again must give the same folder id.
    EXPECT_EQ(made, coloreditor_customizedfolder());
}

// "listcolorfiles": the colour files of both folders, without their extension, in folder
// order, each item remembering its file; other files are left out.
TEST_F(ColorEditor, TheColourFilesMenuListsBothFoldersWithoutExtensions)
{
    write_file(interfacesFolder.at("light.zolcolors"), "{}");
    write_file(interfacesFolder.at("notes.txt"), "x");
    write_file(customizedFolder.at("dark.zolcolors"), "{}");
    t_jmenu *menu = jmenu_new(gensym("tst_colorfiles_menu"), gensym("Colors"), 0, nullptr);
    ASSERT_NE(nullptr, menu);
    // The interface definitions name the command; without them it is made once.
    t_jcommand *command = jcommand_lookup(gensym("loadcolorfile"));
    if (!command) command = jcommand_make(gensym("loadcolorfile"), 0);
    ASSERT_NE(nullptr, command);
    t_object *application = gensym("zol")->s_thing;
    ASSERT_NE(nullptr, application);
    // The second round fills the same menu again. Two texts and not four show that the old items
    // are replaced.
    for (int round = 0; round < 2; ++round) {
        object_method(application, gensym("listcolorfiles"), menu, command);
        std::vector<std::string> texts;
        for (const t_jmenuitem *item : menu->items) texts.push_back(item->text);
        EXPECT_EQ((std::vector<std::string>{"light", "dark"}), texts);
        const t_jenum_table *files = colortools_colorfiles();
        ASSERT_EQ(2u, files->entries.size());
        // The menu shows "light", but the entry keeps the full file name and its folder id, which
        // together find the file again.
        EXPECT_EQ(gensym("light.zolcolors"), files->entries[0].second.name);
        EXPECT_EQ(interfaces, files->entries[0].second.path);
        EXPECT_EQ(customized, files->entries[1].second.path);
    }
    jmenu_free(menu);
    // A name without a handler gives null, which is how it differs from a known command.
    EXPECT_EQ(nullptr, colortools_receiver_handler("listcolors"));
    EXPECT_NE(nullptr, colortools_receiver_handler("editcolors"));
}

}  // namespace
}  // namespace coloreditor_test
