// SPDX-License-Identifier: GPL-3.0-or-later
/* The receiver's colour messages on real folders: where "loadtheme" looks (support folder,
   application folder, the search path, then the packages), that the windows are refreshed
   whatever happens, that a theme the reader refuses changes nothing and a readable one applies
   entry by entry; where "savetheme" writes for a full path, a split name, a bare name and the
   save dialog, and that a failed write keeps the old file; "setcolor" with its exact argument
   list and notice; the default style's messages; and the favourite fonts. */
#include <gtest/gtest.h>

#include <cstdio>

#include <sys/stat.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/shell/receiver/receiver_internal.h"
#include "app/shell/receiver/receiver_replies.h"
#include "app/shell/receiver/receiver_standin.h"
#include "graphics/colors/colorregistry_internal.h"
#include "graphics/colors/defaultstyle_internal.h"
#include "graphics/fonts/fontpanel_internal.h"
#include "kernel/files/hooks/dialog_hooks.h"
#include "kernel/files/search/pathlist_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "support/console_capture.h"
#include "support/temp_folder.h"
#include "zol_dictionary.h"
#include "zol_fileformat.h"
#include "zol_jcolor.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_windows.h"

namespace {
namespace receiver_themes_test {

using namespace receiver_replies;

// The same name is spelled out inside the JSON that theme_text() builds and in the literal themes
// further down. If one changes, the others have to follow, or colour_red() would read a colour
// that none of the themes sets.
const char colour_name[] = "inspector_background";

// A whole theme that sets the colour's red to red.
std::string theme_text(double red)
{
    // std::to_string writes six decimals, so 0.35 becomes "0.350000", which reads back as the same
    // double as the literal 0.35. A red with more than six decimals would be rounded, and the
    // EXPECT_DOUBLE_EQ checks on it would fail.
    return "{ \"colors\" : [ { \"id\" : \"inspector_background\", \"oncolor\" : [ " +
           std::to_string(red) + ", 0.5, 0.5, 1.0 ] } ], \"styledefaults\" : {} }\n";
}

// Looks the colour up anew on each call instead of keeping a pointer, so it gives the value after
// whatever reset or load came last. An unregistered colour gives -1.0, which differs from every
// red that the themes here set.
double colour_red()
{
    t_jcolor *c = jcolor_lookup(gensym(colour_name));
    return c ? c->oncolor[0] : -1.0;
}

// Kept outside the fixture because the handler is a plain function and cannot reach a test's
// members. SetUp() zeroes it, so a test can compare it with the number of messages it has sent.
int refreshes = 0;
void count_refresh(t_object *) noexcept
{
    ++refreshes;
}

// A temporary application folder (its "resources" the support folder), the colours, the
// default style and the recent fonts put back after, and the windows' refresh counted.
class ReceiverThemes : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(nullptr, zol_receiver());
        // Has to be read before path_setapppath() below. Read afterwards, it would hold the
        // temporary folder, and TearDown() would put that back as the application folder for the
        // tests that follow.
        saved_app = path_getapppath();
        folder.addFolder("resources");
        app = path_folderid(folder.path().c_str(), 0);
        ASSERT_NE(0, app);
        path_setapppath(app);
        jcolor_reset();
        refreshes = 0;
    }
    void TearDown() override
    {
        // The search path is shared by the whole program, so the entries a test added are taken
        // out one by one. The vector itself keeps its ids, so a test that calls TearDown() itself
        // and goes on must clear it.
        for (int16_t path : added) path_removefromlist(pathlist_searchlist(), path);
        path_setapppath(saved_app);
        jcolor_reset();
        style_makedefaults();
        fontpanel_clearrecent();
    }
    void add_theme(const std::string &themes_folder, const std::string &name, double red)
    {
        folder.addFolder(themes_folder);
        folder.addFile(themes_folder + "/" + name, theme_text(red));
    }
    void add_to_search_path(const std::string &relative)
    {
        folder.addFolder(relative);
        int16_t path = path_folderid(folder.at(relative).c_str(), 0);
        // A failed ASSERT leaves this helper but not the test that called it: the failure is
        // recorded, nothing is added to the search path, and the test runs on without the folder.
        ASSERT_NE(0, path);
        path_build(pathlist_searchlist(), path, 1);
        added.push_back(path);
    }
    TempFolder folder;
    int16_t app = 0;
    int16_t saved_app = 0;
    std::vector<int16_t> added;
    ReceiverStandIn refresh{"refresh", as_method(count_refresh), 0};
};

TEST_F(ReceiverThemes, LoadLooksInTheOwnFoldersInOrder)
{
    struct Case {
        const char *name;
        std::vector<std::pair<std::string, double>> themes;  // themes folders and their red
        std::vector<std::string> search;                       // added to the search path
        double want;
    };
    // Each place has its own red, so the colour tells which file was read. In the first case both
    // own folders hold mine.zoltheme with 0.1 and 0.2, and 0.1 shows that the support folder won.
    // In the third neither own folder has a themes folder, and 0.3 rather than 0.4 shows that the
    // theme below resources/support was taken.
    const Case cases[] = {
        {"support before application",
         {{"resources/interfaces/themes", 0.1}, {"interfaces/themes", 0.2}}, {}, 0.1},
        {"application", {{"interfaces/themes", 0.2}}, {}, 0.2},
        {"below the support folder's support",
         {{"resources/support/extra/interfaces/themes", 0.3}, {"elsewhere/interfaces/themes", 0.4}},
         {"resources/support", "elsewhere"}, 0.3},
        {"anywhere along the search path", {{"elsewhere/interfaces/themes", 0.4}},
         {"elsewhere"}, 0.4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a fresh fixture. TearDown() comes first: it takes the last case's
        // folders off the search path before they are deleted, and it restores the real
        // application folder, which SetUp() then saves again. SetUp() must follow the deletions
        // because it makes "resources" anew, and it zeroes the refresh count, which is why each
        // case expects 1.
        TearDown();
        std::filesystem::remove_all(folder.at("resources"));
        std::filesystem::remove_all(folder.at("interfaces"));
        std::filesystem::remove_all(folder.at("elsewhere"));
        // TearDown() has already removed these ids from the search path. Left in the vector, they
        // would be removed a second time at the end of the next case.
        added.clear();
        SetUp();
        for (const auto &[themes, red] : c.themes) add_theme(themes, "mine.zoltheme", red);
        for (const std::string &relative : c.search) add_to_search_path(relative);
        send("loadtheme", {sym_atom("mine.zoltheme")});
        EXPECT_DOUBLE_EQ(c.want, colour_red());
        EXPECT_EQ(1, refreshes);
    }
}

// Start-up reads the default theme of the interfaces folder it finds and lists its themes.
TEST_F(ReceiverThemes, StartUpReadsTheDefaultThemeOfTheInterfacesFolder)
{
    add_theme("resources/interfaces/themes", "default.zoltheme", 0.35);
    add_theme("resources/interfaces/themes", "night.zoltheme", 0.45);
    interface_load();
    EXPECT_DOUBLE_EQ(0.35, colour_red());
    std::vector<t_symbol *> names;
    t_symbol *name = nullptr;
    // The themes have no count to ask for: the index runs up from 0 until the call returns an
    // error, which marks the end of the list.
    for (int32_t i = 0; jcolor_themes_get(i, &name, nullptr, nullptr) == ZOL_ERR_NONE; ++i)
        names.push_back(name);
    // Names are compared as symbol pointers, which works because gensym gives the same pointer for
    // the same text. The listed names come without the ".zoltheme" ending, and default.zoltheme is
    // listed along with the others.
    EXPECT_EQ((std::vector<t_symbol *>{gensym("default"), gensym("night")}), names);
}

// Start-up builds the interface file of that folder before it reads the default theme, so the
// theme's colours win over the interface file's.
TEST_F(ReceiverThemes, StartUpBuildsTheInterfaceFileBeforeTheTheme)
{
    add_theme("resources/interfaces/themes", "default.zoltheme", 0.35);
    folder.addFile("resources/interfaces/zolinterface.json",
                   "{\"interface\": {\"colors\": [{\"id\": \"inspector_background\", "
                   "\"oncolor\": [0.1, 0.5, 0.5, 1.0]}], "
                   "\"commands\": [{\"message\": \"zp_startup_interface_cmd\"}]}}");
    interface_load();
    // The command shows that the interface file really was built. Without this check a start-up
    // that ignored the file would also end with a red of 0.35, and the order of the two steps
    // would not have been tested.
    EXPECT_NE(nullptr, jcommand_lookup(gensym("zp_startup_interface_cmd")));
    EXPECT_DOUBLE_EQ(0.35, colour_red());
}

TEST_F(ReceiverThemes, AnEmptyNameLoadsTheDefaultTheme)
{
    add_theme("resources/interfaces/themes", "default.zoltheme", 0.25);
    for (std::vector<t_atom> atoms : {std::vector<t_atom>{sym_atom("")}, std::vector<t_atom>{},
                                      std::vector<t_atom>{long_atom(3)}}) {
        // Puts the colour back before each message, so that each of the three loads has to set
        // 0.25 itself. Without it the second and third would pass on what the first one left. The
        // refresh count is not reset and adds up to 3.
        jcolor_reset();
        send("loadtheme", atoms);
        EXPECT_DOUBLE_EQ(0.25, colour_red());
    }
    EXPECT_EQ(3, refreshes);
}

TEST_F(ReceiverThemes, APackagesThemeLoadsWhenTheOwnFoldersFail)
{
    folder.addFolder("resources/interfaces/themes");  // found, but without the theme
    add_theme("packages/alpha/interfaces/themes", "other.zoltheme", 0.5);
    // Alpha has a themes folder but not this theme, so the search has to go on past a package that
    // lacks it. Beta and gamma both have pkg.zoltheme, with 0.6 and 0.7, so the red tells which of
    // them was used.
    add_theme("packages/beta/interfaces/themes", "pkg.zoltheme", 0.6);
    add_theme("packages/gamma/interfaces/themes", "pkg.zoltheme", 0.7);
    send("loadtheme", {sym_atom("pkg.zoltheme")});
    EXPECT_DOUBLE_EQ(0.6, colour_red());  // the first package in name order that has it
    EXPECT_EQ(1, refreshes);
}

TEST_F(ReceiverThemes, ABadThemeChangesNothingButStillRefreshes)
{
    // The texts go wrong at different depths: no JSON, an array at the top, "colors" that is no
    // list, no "colors" at all, an entry that is a number, and an entry without an "id".
    const char *const texts[] = {
        "not json at all",
        "[ 1, 2 ]",
        "{ \"colors\" : 5 }",
        "{ \"nocolors\" : [] }",
        "{ \"colors\" : [ 7 ] }",
        "{ \"colors\" : [ { \"oncolor\" : [ 1, 0, 0, 1 ] } ] }",
    };
    folder.addFolder("resources/interfaces/themes");
    // Read once and compared after every text, with no reset in between. A theme that did change
    // the colour would therefore also fail the rounds after it, not just its own.
    double before = colour_red();
    int sent = 0;
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        folder.addFile("resources/interfaces/themes/bad.zoltheme", text);
        ConsoleCapture console;
        send("loadtheme", {sym_atom("bad.zoltheme")});
        ++sent;
        EXPECT_DOUBLE_EQ(before, colour_red());
        EXPECT_EQ(sent, refreshes);
    }
    send("loadtheme", {sym_atom("missing.zoltheme")});
    EXPECT_DOUBLE_EQ(before, colour_red());
    EXPECT_EQ(sent + 1, refreshes);
}

// Past the reader each entry stands alone: a short colour value is black, an entry without a
// name is skipped, a second colour that is not numbers does not keep the first from applying.
TEST_F(ReceiverThemes, EntriesOfAThemeApplyOneByOne)
{
    struct Case {
        const char *text;
        double red;
    };
    // In the first case the list [ 1, 0 ] has a red of 1, yet 0.0 is wanted: a list that is too
    // short is not applied in part. In the other two the good colour has a red of 0.9 and has to
    // survive the bad entry or the bad "offcolor" beside it.
    const Case cases[] = {
        {"{ \"colors\" : [ { \"id\" : \"inspector_background\", \"oncolor\" : [ 1, 0 ] } ] }",
         0.0},
        {"{ \"colors\" : [ { \"id\" : \"inspector_background\", \"oncolor\" : [ 0.9, 0, 0, 1 ] },"
         " { \"oncolor\" : [ 1, 0, 0, 1 ] } ] }",
         0.9},
        {"{ \"colors\" : [ { \"id\" : \"inspector_background\", \"oncolor\" : [ 0.9, 0, 0, 1 ],"
         " \"offcolor\" : \"red\" } ] }",
         0.9},
    };
    folder.addFolder("resources/interfaces/themes");
    int sent = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // The cases share one file name and one colour, so the colour goes back to its default
        // first. Otherwise the 0.9 of the second case would still be there for the third, whether
        // or not that theme applied.
        jcolor_reset();
        folder.addFile("resources/interfaces/themes/partial.zoltheme", c.text);
        send("loadtheme", {sym_atom("partial.zoltheme")});
        EXPECT_DOUBLE_EQ(c.red, colour_red());
        EXPECT_EQ(++sent, refreshes);
    }
}

// What the save dialog was asked, and how the test answers it.
struct DialogCall {
    std::string name;
    t_fourcc type;
};
std::vector<DialogCall> dialog_calls;
int16_t dialog_answer = 1;
std::string dialog_choice;  // full name the "user" picks

int32_t dialog_standin(const t_filedialog_request *request, char *fullname, size_t size)
{
    // Notes the call before it answers, so a cancelled dialog is counted too. The first type is
    // read only when the request has one; otherwise 0 is noted. A dialog_answer other than 0 is
    // returned as it is, and fullname is then left untouched.
    dialog_calls.push_back({request->name, request->count > 0 ? request->types[0] : 0});
    if (dialog_answer != 0) return dialog_answer;
    std::snprintf(fullname, size, "%s", dialog_choice.c_str());
    return 0;
}

bool is_theme_file(const std::string &fullname)
{
    // Reads the file back with the runtime's own dictionary reader and asks for the two top-level
    // keys of a theme. The values are not looked at; the save and load at the end of
    // SaveWritesWhereTheNameSays covers one of those. The dictionary belongs to this function once
    // read, so it is freed before returning.
    t_dictionary *d = nullptr;
    int16_t path = 0;
    char name[ZOL_PATH_MAX];
    if (path_frompathname(fullname.c_str(), &path, name) != 0) return false;
    if (dictionary_read(name, path, &d) != ZOL_ERR_NONE || !d) return false;
    bool has = dictionary_hasentry(d, gensym("colors")) &&
               dictionary_hasentry(d, gensym("styledefaults"));
    object_free(d);
    return has;
}

TEST_F(ReceiverThemes, SaveWritesWhereTheNameSays)
{
    folder.addFolder("resources/interfaces/themes");
    folder.addFolder("out");
    // "old" has neither of the two keys that is_theme_file() asks for, so the first case passes
    // only if the save replaces the contents. A save that left the file alone would be noticed.
    folder.addFile("out/existing.zoltheme", "old");
    struct Case {
        const char *name;
        std::string argument;
        std::string written;
    };
    const Case cases[] = {
        {"an existing file's full path", folder.at("out/existing.zoltheme"),
         folder.at("out/existing.zoltheme")},
        {"a folder and a new name", folder.at("out/new.zoltheme"), folder.at("out/new.zoltheme")},
        {"a bare name", "bare.zoltheme", folder.at("resources/interfaces/themes/bare.zoltheme")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        send("savetheme", {sym_atom(c.argument.c_str())});
        EXPECT_TRUE(is_theme_file(c.written));
    }
    send("setcolor", atom_list({colour_name, 0.75, 0.0, 0.0, 1.0}));
    send("savetheme", {sym_atom("bare.zoltheme")});
    // Needed for the round trip: "setcolor" has already made the red 0.75, so without the reset
    // the last check would pass even if the load did nothing.
    jcolor_reset();
    send("loadtheme", {sym_atom("bare.zoltheme")});
    EXPECT_DOUBLE_EQ(0.75, colour_red());  // what was saved loads back
}

TEST_F(ReceiverThemes, SaveWithoutANameAsksTheDialog)
{
    auto saved_hook = dialog_hooks.filedialog_run;
    dialog_hooks.filedialog_run = dialog_standin;
    dialog_calls.clear();
    folder.addFolder("chosen");

    // A cancelled dialog must have been asked exactly once, with the suggested name and the theme
    // file type, and must leave the folder empty. The folder "chosen" is made beforehand so that
    // is_empty() has something to look at.
    dialog_answer = 1;  // cancel
    send("savetheme");
    ASSERT_EQ(1u, dialog_calls.size());
    EXPECT_EQ("default.zoltheme", dialog_calls[0].name);
    EXPECT_EQ(fileformat_symboltotype(gensym("zxCT")), dialog_calls[0].type);
    EXPECT_TRUE(std::filesystem::is_empty(folder.at("chosen")));

    dialog_answer = 0;
    dialog_choice = folder.at("chosen/picked.zoltheme");
    send("savetheme");
    EXPECT_TRUE(is_theme_file(dialog_choice));

    dialog_calls.clear();
    dialog_answer = 0;
    dialog_setsuppressed(1);  // suppressed dialogs cancel without asking
    std::filesystem::remove(dialog_choice);
    send("savetheme");
    dialog_setsuppressed(0);
    EXPECT_TRUE(dialog_calls.empty());
    EXPECT_FALSE(std::filesystem::exists(dialog_choice));
    dialog_hooks.filedialog_run = saved_hook;
}

// Where the theme cannot be written, the writer says so and what was there stays.
TEST_F(ReceiverThemes, AFailedWriteReportsAndKeepsWhatWasThere)
{
    struct Case {
        const char *name;
        std::string target;
        const char *said;  // the start of the one line posted
    };
    const Case cases[] = {
        {"a folder that does not exist", folder.at("out/none/new.zoltheme"), "error "},
        {"a folder where the file would go", folder.at("out/taken.zoltheme"), ""},
    };
    // The target of the second case is itself a folder with a file in it, so no file can take its
    // place. "out/none" is not made, which leaves the first case without a parent folder.
    folder.addFolder("out/taken.zoltheme");
    folder.addFile("out/taken.zoltheme/inside.txt", "old contents");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so the one line expected is the one this save posted and
        // not a leftover of the case before.
        ConsoleCapture console;
        send("savetheme", {sym_atom(c.target.c_str())});
        ASSERT_EQ(1u, console.lines().size());
        EXPECT_EQ(0u, console.lines()[0].text.find(c.said));
        EXPECT_NE(std::string::npos, console.lines()[0].text.find("error "));
        EXPECT_EQ(POST_KIND_ERROR, console.lines()[0].kind);
    }
    EXPECT_EQ("old contents", file_contents(folder.at("out/taken.zoltheme/inside.txt")));
    size_t left = 0;
    // After both failed saves "out" holds just taken.zoltheme, the folder made above. A count of 2
    // would mean that a temporary file was left or that the missing folder "none" was created.
    for (const auto &entry : std::filesystem::directory_iterator(folder.at("out"))) {
        (void)entry;
        ++left;
    }
    EXPECT_EQ(1u, left);  // no temporary file stays behind
}

// Clients of the registry hear "color_modified" with the colour's name.
std::vector<t_symbol *> modified;
void registry_client_notify(t_object *, t_symbol *, t_symbol *message, void *, void *data)
{
    if (message == gensym("color_modified")) modified.push_back(static_cast<t_symbol *>(data));
}

TEST_F(ReceiverThemes, SetColorNeedsExactlyANameAndFourValues)
{
    // The class is made by a static initialiser, so it is registered once per run of the program
    // even if this test is repeated. It needs no fields of its own, hence the plain t_object size:
    // what it hears goes into the vector above.
    static t_class *client_class = [] {
        t_class *c = class_new("tst_colour_client", nullptr, nullptr, sizeof(t_object), nullptr,
                               0);
        class_addmethod(c, as_method(registry_client_notify), "notify", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), c);
        return c;
    }();
    auto *client = static_cast<t_object *>(object_alloc(client_class));
    ASSERT_NE(nullptr, client);
    ASSERT_EQ(ZOL_ERR_NONE, object_attach_byptr(client, jcolor_registry()));
    modified.clear();

    struct Case {
        const char *name;
        std::vector<t_atom> atoms;
        bool changes;
    };
    // The case names count all atoms, the colour's name included: "four values" is the name and
    // three numbers, "six values" the name and five. In the accepted case green is written as the
    // integer 0, so whole numbers have to be taken as well as fractions.
    const Case cases[] = {
        {"four values", atom_list({colour_name, 0.2, 0.3, 0.4}), false},
        {"six values", atom_list({colour_name, 0.2, 0.3, 0.4, 1.0, 1.0}), false},
        {"a number first", atom_list({1, 0.2, 0.3, 0.4, 1.0}), false},
        {"an unknown colour", atom_list({"tst_no_such_colour", 0.2, 0.3, 0.4, 1.0}), false},
        {"name and four values", atom_list({colour_name, 0.2, 0, 0.4, 0.5}), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        jcolor_reset();
        // Cleared after the reset, so that a notice caused by the reset is not taken for one
        // caused by "setcolor". The accepted case wants exactly one notice, with the colour's own
        // symbol.
        modified.clear();
        double before = colour_red();
        send("setcolor", c.atoms);
        if (!c.changes) {
            EXPECT_DOUBLE_EQ(before, colour_red());
            EXPECT_TRUE(modified.empty());
            continue;
        }
        t_jcolor *colour = jcolor_lookup(gensym(colour_name));
        ASSERT_NE(nullptr, colour);
        EXPECT_EQ((std::array<double, 4>{0.2, 0, 0.4, 0.5}),
                  (std::array<double, 4>{colour->oncolor[0], colour->oncolor[1],
                                         colour->oncolor[2], colour->oncolor[3]}));
        EXPECT_EQ((std::vector<t_symbol *>{gensym(colour_name)}), modified);
    }
    object_detach_byptr(client, jcolor_registry());
    object_free(client);
}

// Gives an empty list both for a missing key and for an entry without values. Where the difference
// matters, the caller asks dictionary_hasentry() first, as the test below does after sending a
// name only.
std::vector<double> numbers_of(t_dictionary *d, const char *key)
{
    int32_t count = 0;
    t_atom *atoms = nullptr;
    std::vector<double> values;
    if (dictionary_getatoms(d, gensym(key), &count, &atoms) != ZOL_ERR_NONE) return values;
    for (int32_t i = 0; i < count; ++i) values.push_back(atom_getfloat(atoms + i));
    return values;
}

TEST_F(ReceiverThemes, DefaultStyleColours)
{
    t_symbol *attribute = gensym("tst_fill");
    send("setdefaultstylecolor", atom_list({"tst_fill", 0.1, 0.2, 0.3, 1.0}));
    EXPECT_EQ((std::vector<double>{0.1, 0.2, 0.3, 1}), numbers_of(style_getdefaults(), "tst_fill"));

    send("setdefaultstylecolor", {sym_atom("tst_fill")});  // a name only: no values
    ASSERT_TRUE(dictionary_hasentry(style_getdefaults(), attribute));
    EXPECT_TRUE(numbers_of(style_getdefaults(), "tst_fill").empty());

    struct Case {
        const char *name;
        std::vector<t_atom> values;
        double angle, proportion;
    };
    // The keyword and two colours of four numbers: 1 + 4 + 4 = 9 atoms. The angle and the
    // proportion are then filled in as 270 and 0.39; with two more atoms, 11 in all, they are
    // taken from the message as 90 and 0.5.
    const std::vector<t_atom> nine =
        atom_list({"gradient", 1.0, 0.0, 0.0, 1.0, 0.0, 0.0, 1.0, 1.0});
    std::vector<t_atom> eleven = nine;
    eleven.push_back(float_atom(90));
    eleven.push_back(float_atom(0.5));
    const Case cases[] = {{"defaults", nine, 270, 0.39}, {"given", eleven, 90, 0.5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<t_atom> atoms = {sym_atom("tst_fill")};
        atoms.insert(atoms.end(), c.values.begin(), c.values.end());
        send("setdefaultstylecolor", atoms);
        t_object *fill = nullptr;
        ASSERT_EQ(ZOL_ERR_NONE, dictionary_getdictionary(style_getdefaults(), attribute, &fill));
        auto *gradient = reinterpret_cast<t_dictionary *>(fill);
        t_symbol *type = nullptr;
        dictionary_getsym(gradient, gensym("type"), &type);
        EXPECT_EQ(gensym("gradient"), type);
        EXPECT_EQ((std::vector<double>{1, 0, 0, 1}), numbers_of(gradient, "color1"));
        EXPECT_EQ((std::vector<double>{0, 0, 1, 1}), numbers_of(gradient, "color2"));
        EXPECT_EQ((std::vector<double>{c.angle}), numbers_of(gradient, "angle"));
        EXPECT_EQ((std::vector<double>{c.proportion}), numbers_of(gradient, "proportion"));
    }
    // Eight atoms led by the keyword are plain values.
    std::vector<t_atom> eight = {sym_atom("tst_fill")};
    // Drops the last number of the second colour, which leaves the keyword and seven numbers. The
    // entry is then no gradient dictionary but a list of 8 atoms, with the keyword counted among
    // them.
    eight.insert(eight.end(), nine.begin(), nine.end() - 1);
    send("setdefaultstylecolor", eight);
    EXPECT_EQ(8u, numbers_of(style_getdefaults(), "tst_fill").size());

    send("resetdefaultstyle", {long_atom(5)});
    // Asked for again after the reset instead of keeping an earlier pointer, so the checks below
    // look at the dictionary that is in force now.
    t_dictionary *style = style_getdefaults();
    EXPECT_FALSE(dictionary_hasentry(style, attribute));
    t_symbol *font = nullptr;
    dictionary_getsym(style, gensym("fontname"), &font);
    EXPECT_EQ(gensym("Arial"), font);
    EXPECT_EQ((std::vector<double>{12}), numbers_of(style, "fontsize"));
    EXPECT_EQ((std::vector<double>{0}), numbers_of(style, "fontface"));

    int32_t entries = dictionary_getentrycount(style);
    send("setdefaultstylecolor");  // no atoms: nothing
    EXPECT_EQ(entries, dictionary_getentrycount(style_getdefaults()));
}

TEST_F(ReceiverThemes, FavouriteFontsGoToTheRecentFonts)
{
    send("favoritefont", {sym_atom("Lato")});
    EXPECT_EQ(gensym("Lato"), fontpanel_recentfont(0));
    send("favoritefont", {sym_atom("Courier")});  // the same targets: replaces the newest
    EXPECT_EQ(gensym("Courier"), fontpanel_recentfont(0));
    // Shows that Courier took Lato's place and did not push it down to index 1. This holds only if
    // the list was empty when the test began; the fixture clears it after each of its tests.
    EXPECT_EQ(nullptr, fontpanel_recentfont(1));
    send("favoritefont", {sym_atom("Courier")});  // already listed: nothing
    EXPECT_EQ(gensym("Courier"), fontpanel_recentfont(0));
    EXPECT_EQ(nullptr, fontpanel_recentfont(1));
    send("favoritefont", {sym_atom("")});
    EXPECT_EQ(gensym("Courier"), fontpanel_recentfont(0));
}

}  // namespace receiver_themes_test
}  // namespace
