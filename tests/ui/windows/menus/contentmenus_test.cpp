// SPDX-License-Identifier: GPL-3.0-or-later
/* The receiver's content menus on real folders: the clippings of the application, the user and
   the packages, by kind, as labelled submenus made again after the file database changes; the
   Examples and Extras menus with their filters, their removal of old items and their opening by
   id and by name; the colour items. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/prefs/packages/packages_internal.h"
#include "app/prefs/translation/translation_internal.h"
#include "app/shell/loading/loaddoc_internal.h"
#include "app/shell/receiver/recentlist.h"
#include "kernel/files/folder_fixtures.h"
#include "kernel/files/search/pathlist_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "support/application_folder.h"
#include "support/console_capture.h"
#include "support/gui/window_manager_names.h"
#include "ui/windows/menus/contentmenus_internal.h"
#include "ui/windows/menus/menutext_internal.h"
#include "zol_attr.h"
#include "zol_fileformat.h"
#include "zol_patcheraccess.h"
#include "zol_path.h"
#include "zol_prefs.h"
#include "zol_windows.h"

namespace {
namespace contentmenus_test {

// What file() writes when a test cares only about a document's name and place.
const char patcher_text[] = "{ \"patcher\" : { \"boxes\" : [] } }\n";

// Puts the type where the kinds look for it, in snippetinfo inside patcher: "qubaudio" gives
// {"patcher": {"snippetinfo": {"type": "qubaudio"}, "boxes": []}}. The type is pasted in
// unescaped, so it must hold no quotes.
std::string snippet_of(const char *type)
{
    return std::string(R"({"patcher": {"snippetinfo": {"type": ")") + type + R"("}, "boxes": []}})";
}

// The menu as a person reads it: item texts, a submenu as "title{...}".
std::string describe(t_jmenu *menu)
{
    // Works down through submenus by calling itself. Two items around a separator read "a,-,b", an
    // empty menu reads "" and a submenu without items "Title{}", so a single comparison checks
    // texts, order and nesting.
    std::string out;
    for (t_jmenuitem *item : menu->items) {
        if (!out.empty()) out += ",";
        if (item->kind == JMENUITEM_SEPARATOR) {
            out += "-";
            continue;
        }
        if (item->submenu) {
            // A submenu is named by its own label, not by the text of the item holding it; "?"
            // shows that it has none.
            out += (item->submenu->label ? item->submenu->label->s_name : "?");
            out += "{" + describe(item->submenu) + "}";
            continue;
        }
        out += jmenu_plaintext(item->text.c_str());
    }
    return out;
}

// The receiver "zol" plays both parts: it is sent the command when an item is chosen, and enummsg
// when a menu needs the command's items. So "extra" with "listextras" is filled by the message
// "listextras" and opened by the message "extra".
t_jcommand *enum_command(const char *name, const char *enummsg)
{
    t_jcommand_fields f = {};
    f.name = gensym(name);
    f.label = gensym(name);
    f.target = gensym("zol");
    f.enumtarget = gensym("zol");
    f.enummsg = gensym(enummsg);
    return jcommand_new(&f);
}

// The name serves as the label too. Making the menu fills it at once through the command's
// enummsg, so the files to be listed must exist by then; jmenu_lookup finds the menu by this name
// later.
t_jmenu *menu_showing(const char *menu, const char *command)
{
    t_atom a;
    atom_setsym(&a, gensym(command));
    return jmenu_new(gensym(menu), gensym(menu), 1, &a);
}

class ContentMenus : public TempHomeTest {
protected:
    // Opened items show windows: the toolkit runs while they live.
    void SetUp() override
    {
        // A reason means there is no usable display. The skip leaves before the temporary home is
        // set up, so derived fixtures must ask IsSkipped() before they go on.
        if (const char *why = window_manager_names::start_on_display(toolkit)) GTEST_SKIP() << why;
        TempHomeTest::SetUp();
        ASSERT_NE(nullptr, gensym("zol")->s_thing);
        // Packages and content folders are remembered between fills. Both are forgotten so that
        // this test finds its own temporary folders and not those of the test before.
        packages_forgetregistry();
        contentmenus_forget();
        app.addFolder("resources");
        application = std::make_unique<AsApplicationFolder>(folder_id(app.path()));
        // The generated files' suffixes are registered as file formats here; the test of the kinds
        // expects .zpqdsp under "dsp.qub" and .zpqvyx under "vyx.qub".
        fileformat_add(gensym(".zpqdsp"), gensym("qDSP"), 0, nullptr, nullptr);
        fileformat_add(gensym(".zpqvyx"), gensym("qVYX"), 0, nullptr, nullptr);
    }
    void TearDown() override
    {
        // Open documents go first, while the toolkit that shows them and the folders they came
        // from still exist. What was remembered about those folders is forgotten afterwards, so no
        // later test sees it.
        jpatcher_closedocuments();
        contentmenus_forget();
        application.reset();
        packages_forgetregistry();
        TempHomeTest::TearDown();
    }
    // Windows and item tables are compared by folder id and file name, so the tests turn their
    // paths into ids here.
    static int16_t folder_id(const std::string &name) { return path_folderid(name.c_str(), 0); }
    // As menu items send them: with room for an answer.
    static void send(const char *selector, std::vector<t_atom> atoms = {})
    {
        // The answer is set to 0 beforehand, so it is a valid atom even when a message writes
        // nothing to it.
        t_atom answer;
        atom_setlong(&answer, 0);
        object_method_typed(gensym("zol")->s_thing, gensym(selector),
                            static_cast<int32_t>(atoms.size()), atoms.data(), &answer);
    }
    // A chosen item arrives as two atoms, and the openers go by the second, the id. The first
    // names no command the tests make, which shows that it does not matter to them.
    static std::vector<t_atom> item(t_atom_long id)
    {
        std::vector<t_atom> atoms(2);
        atom_setsym(&atoms[0], gensym("zpc_command"));
        atom_setlong(&atoms[1], id);
        return atoms;
    }
    // The messages ending in "byname" take a single symbol, the file name with its suffix.
    static std::vector<t_atom> named(const char *name)
    {
        std::vector<t_atom> atoms(1);
        atom_setsym(&atoms[0], gensym(name));
        return atoms;
    }
    // The id of the first item of the menu or its submenus showing text.
    static int32_t id_of(t_jmenu *menu, const std::string &text)
    {
        for (t_jmenuitem *entry : menu->items) {
            if (entry->submenu) {
                // An id of 0 means that the submenu has no such text, so the search goes on with
                // the next entry. With "shared" both in a first submenu and below it, the one in
                // the submenu is found.
                if (int32_t id = id_of(entry->submenu, text)) return id;
                continue;
            }
            if (jmenu_plaintext(entry->text.c_str()) == text) return entry->id;
        }
        return 0;
    }
    // Packages live beside the resources folder: "alpha/extras" becomes packages/alpha/extras in
    // the temporary application folder.
    std::string package_at(const std::string &relative) const
    {
        return app.at("packages/" + relative);
    }
    void file(const std::string &fullname, const std::string &contents = patcher_text) const
    {
        // The folders are made on the way, so a test sets up a whole package by naming one file in
        // it.
        std::filesystem::create_directories(std::filesystem::path(fullname).parent_path());
        write_file(fullname, contents);
    }
    // Declared first and so destroyed last of these members, after the application folder and the
    // temporary folder.
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    TempFolder app;
    std::unique_ptr<AsApplicationFolder> application;
};

TEST_F(ContentMenus, ClippingsFoldersComeInOrderUnderTheirLabels)
{
    file(app.at("resources/clippings/app one.zolpat"));
    file(package_at("alpha/clippings/alpha clip.zolpat"));
    file(package_at("alpha/snippets/alpha snip.zolsnip"), R"({"patcher": {}})");
    file(package_at("beta/clippings/beta clip.zolpat"));
    file(home.at("snippets/mine.zolpat"));

    enum_command("pastefrom_box", "listclippings_box");
    t_jmenu *menu = menu_showing("zpc_clippings", "pastefrom_box");
    ASSERT_NE(nullptr, menu);
    // The package's snippets fill the submenu its clippings made: same label, same folder.
    EXPECT_EQ("Q58{app one.zolpat},alpha{alpha clip.zolpat,alpha snip.zolsnip},"
              "beta{beta clip.zolpat},User Snippets{mine.zolpat}",
              describe(menu));

    // The number in a submenu's name is the id of the folder above the clippings: resources for
    // the application, packages for the packages, the home for the user. With 12 as the id of
    // packages, alpha's submenu is "enumeratepath_alpha_box_12". Label and kind keep two submenus
    // with the same folder apart.
    const int16_t packages = folder_id(app.at("packages"));
    const std::vector<std::string> names = {
        "enumeratepath_Q58_box_" + std::to_string(folder_id(app.at("resources"))),
        "enumeratepath_alpha_box_" + std::to_string(packages),
        "enumeratepath_beta_box_" + std::to_string(packages),
        "enumeratepath_User Snippets_box_" + std::to_string(folder_id(home.path())),
    };
    std::vector<std::string> shown;
    // An item without a submenu adds an empty string, so a stray item shows up as a difference and
    // is not passed over.
    for (t_jmenuitem *entry : menu->items)
        shown.push_back(entry->submenu ? entry->submenu->name->s_name : "");
    EXPECT_EQ(names, shown);
    for (const std::string &name : names) EXPECT_NE(nullptr, jmenu_lookup(gensym(name.c_str())));
}

TEST_F(ContentMenus, EachKindListsItsOwnFilesAndSnippetTypes)
{
    // A snippet whose type cannot be read goes to "box": no snippetinfo, no type, a number as
    // type, broken JSON, or snippetinfo outside patcher. The type "qubother" belongs to none of
    // the three kinds, and neither do the last two suffixes.
    const std::pair<const char *, std::string> files[] = {
        {"plain.zolpat", patcher_text},
        {"untyped.zolsnip", R"({"patcher": {"boxes": []}})"},
        {"notype.zolsnip", R"({"patcher": {"snippetinfo": {"other": "qubaudio"}}})"},
        {"numbertype.zolsnip", R"({"patcher": {"snippetinfo": {"type": 7}}})"},
        {"broken.zolsnip", "this is no JSON"},
        {"toplevel.zolsnip", R"({"snippetinfo": {"type": "qubaudio"}})"},
        {"audio.zolsnip", snippet_of("qubaudio")},
        {"video.zolsnip", snippet_of("qubvyxel")},
        {"other.zolsnip", snippet_of("qubother")},
        {"gen.zpqdsp", "x"},
        {"gen.zpqvyx", "x"},
        {"notes.txt", "x"},
        {"audio-named.qubaudio", "x"},
    };
    // All files are written before the first menu is made, so the three kinds choose from the same
    // folder.
    for (const auto &[name, contents] : files) file(home.at(std::string("snippets/") + name), contents);

    struct Case {
        const char *kind;
        std::string want;
    };
    const Case cases[] = {
        {"box", "User Snippets{broken.zolsnip,notype.zolsnip,numbertype.zolsnip,plain.zolpat,"
                "toplevel.zolsnip,untyped.zolsnip}"},
        {"dsp.qub", "User Snippets{audio.zolsnip,gen.zpqdsp}"},
        {"vyx.qub", "User Snippets{gen.zpqvyx,video.zolsnip}"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        std::string command = std::string("pastefrom_") + c.kind;
        enum_command(command.c_str(), (std::string("listclippings_") + c.kind).c_str());
        t_jmenu *menu = menu_showing((std::string("zpc_kind_") + c.kind).c_str(), command.c_str());
        ASSERT_NE(nullptr, menu);
        EXPECT_EQ(c.want, describe(menu));
        // Every item is in the kind's table, as the file it stands for.
        const t_jenum_table *table = clippings_table(gensym(c.kind));
        ASSERT_NE(nullptr, table);
        int16_t snippets = folder_id(home.at("snippets"));
        // Walks the table and not the menu: each entry must lead back to an item with the same id,
        // or choosing that item would open another file. All the files lie directly in the
        // snippets folder, so one folder id serves for them all.
        for (const auto &[id, entry] : table->entries) {
            EXPECT_EQ(snippets, entry.path);
            EXPECT_EQ(id, id_of(menu, entry.name->s_name));
        }
    }
}

TEST_F(ContentMenus, OpeningTheContextMenuAfterAChangeRebuildsItsPasteMenuOnce)
{
    file(home.at("snippets/first.zolpat"));
    enum_command("pastefrom_box", "listclippings_box");
    t_jmenu *context = menu_showing("patchercontextmenu_box", "pastefrom_box");
    ASSERT_NE(nullptr, context);
    t_jmenu *other = jmenu_new(gensym("zpc_other_menu"), gensym("Other"), 0, nullptr);
    ASSERT_NE(nullptr, other);
    // Sends what the receiver gets when a menu is about to open, so no popup is needed on the
    // screen.
    auto open = [](t_jmenu *menu) { object_method(gensym("zol")->s_thing, gensym("updatemenu"), menu); };
    auto rebuilds = [] { return jmenu_command_rebuilds(gensym("pastefrom_box")); };
    const int32_t start = rebuilds();

    // The kind is not dirty yet, so opening the menu costs no rebuild.
    open(context);  // nothing changed yet
    EXPECT_EQ(start, rebuilds());
    file(home.at("snippets/second.zolpat"));
    object_method(gensym("zol")->s_thing, gensym("dbupdated"));
    // One change of the database marks all three kinds, since a new file could belong to any of
    // them.
    for (const char *kind : {"box", "dsp.qub", "vyx.qub"}) EXPECT_EQ(1, clippings_isdirty(gensym(kind)));
    open(other);  // not a clippings context menu
    EXPECT_EQ(start, rebuilds());
    open(context);
    EXPECT_EQ(start + 1, rebuilds());
    // The menu is looked up by name again, so the check is on the one registered after the
    // rebuild.
    EXPECT_EQ("User Snippets{first.zolpat,second.zolpat}", describe(jmenu_lookup(gensym("patchercontextmenu_box"))));
    EXPECT_EQ(0, clippings_isdirty(gensym("box")));
    // The rebuild clears only the flag of the kind it rebuilt. Clearing the others would hide the
    // change from their menus.
    EXPECT_EQ(1, clippings_isdirty(gensym("dsp.qub")));
    file(home.at("snippets/third.zolpat"));
    // The third file was written without "dbupdated", so the kind is not dirty: the menu goes by
    // the flag and does not look at the folder.
    open(context);
    EXPECT_EQ(start + 1, rebuilds());
    EXPECT_EQ("User Snippets{first.zolpat,second.zolpat}", describe(jmenu_lookup(gensym("patchercontextmenu_box"))));
}

TEST_F(ContentMenus, UpdateClippingsRebuildsThePasteMenus)
{
    file(home.at("snippets/first.zolpat"));
    enum_command("pastefrom", "listclippings_box");
    t_jmenu *menu = menu_showing("zpc_paste", "pastefrom");
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ("User Snippets{first.zolpat}", describe(menu));
    file(home.at("snippets/second.zolpat"));
    const int32_t start = jmenu_command_rebuilds(gensym("pastefrom"));
    // Rebuilds at once, without a context menu being opened and with no "dbupdated" before it.
    send("updateclippings");
    EXPECT_EQ(start + 1, jmenu_command_rebuilds(gensym("pastefrom")));
    EXPECT_EQ("User Snippets{first.zolpat,second.zolpat}", describe(jmenu_lookup(gensym("zpc_paste"))));
}

TEST_F(ContentMenus, AnUnreadableFolderGivesNoItems)
{
    file(home.at("snippets/hidden.zolpat"));
    std::filesystem::permissions(home.at("snippets"), std::filesystem::perms::none);
    // Taking the permissions away does not stop a privileged user, for whom the file can still be
    // seen and the test would prove nothing. An ordinary user gets false here.
    if (std::filesystem::exists(home.at("snippets/hidden.zolpat"))) {
        // Given back before the skip returns, so that the temporary folder can be emptied and
        // removed.
        std::filesystem::permissions(home.at("snippets"), std::filesystem::perms::owner_all);
        GTEST_SKIP() << "the folder stays readable to this user";
    }
    enum_command("pastefrom_box", "listclippings_box");
    t_jmenu *menu = menu_showing("zpc_unreadable", "pastefrom_box");
    // The permissions come back before the checks, because a failing ASSERT returns at once and
    // would leave a folder that cannot be cleared. The menu was already filled while the folder
    // was closed.
    std::filesystem::permissions(home.at("snippets"), std::filesystem::perms::owner_all);
    ASSERT_NE(nullptr, menu);
    // The submenu is made all the same, only with nothing in it.
    EXPECT_EQ("User Snippets{}", describe(menu));
}

TEST_F(ContentMenus, ExamplesListDocumentsWithoutSuffixAndLeaveLibFoldersOut)
{
    TempFolder examples;
    const char *names[] = {"alpha.zolpat", "beta.zolhelp", "gamma.azod",   "notes.txt",
                           "lib/inner.zolpat", "more/delta.zolpat", "more/lib/deep.zolpat",
                           "empty/notes.txt", "plain.json"};
    // Of the nine files three are listed: "lib" is left out at the top and inside "more", "empty"
    // has no document and so gets no submenu, and .azod, .txt and .json are not listed.
    for (const char *name : names) file(examples.at(name));
    // The menu is filled by a direct call below, so the command's enummsg plays no part in this
    // test.
    enum_command("zpc_example", "zpc_none");
    t_jmenu *menu = jmenu_new(gensym("zpc_examples"), gensym("Examples"), 0, nullptr);
    t_jcommand *command = jcommand_lookup(gensym("zpc_example"));
    examples_fillfrom(menu, command, folder_id(examples.path()));
    // Help files lose their suffix too: a menu item names the document, not its kind.
    EXPECT_EQ("alpha,beta,more{delta}", describe(menu));

    // Opening by id: one atom does nothing; two open the item of the second.
    send("example", {item(id_of(menu, "alpha"))[1]});
    EXPECT_EQ(nullptr, wind_findbyfilename("alpha.zolpat", folder_id(examples.path())));
    // An id that is in no table is passed over; the next line shows that a known one opens its
    // document.
    send("example", item(99999));
    send("example", item(id_of(menu, "alpha")));
    t_object *alpha = wind_findbyfilename("alpha.zolpat", folder_id(examples.path()));
    ASSERT_NE(nullptr, alpha);
    send("example", item(id_of(menu, "alpha")));  // the open window is reused
    EXPECT_EQ(alpha, wind_findbyfilename("alpha.zolpat", folder_id(examples.path())));
    // The name is looked for in the listed subfolders too, so delta is found in "more".
    send("examplebyname", named("delta.zolpat"));
    EXPECT_NE(nullptr, wind_findbyfilename("delta.zolpat", folder_id(examples.path() + "/more")));
    send("examplebyname", named("delta"));  // the file name, not the text shown
    send("examplebyname");
}

TEST_F(ContentMenus, OnlyAnEnglishInterfaceHasTheApplicationsExtras)
{
    file(app.at("resources/extras/tool.zolpat"));
    const int16_t extras = folder_id(app.at("resources/extras"));
    struct Case {
        const char *translation;
        int16_t want;
    };
    // What decides is "(en)" in the name: "English" alone gives no folder, while "(en)" alone
    // does.
    const Case cases[] = {
        {"English (en)", extras}, {"Deutsch (de)", 0}, {"English", 0}, {"(en)", extras}, {"", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.translation);
        EXPECT_EQ(c.want, extras_findfolder(gensym(c.translation)));
    }
    EXPECT_EQ(0, extras_findfolder(nullptr));
}

class ExtrasMenus : public ContentMenus {
protected:
    void SetUp() override
    {
        ContentMenus::SetUp();
        // The base may have skipped, and then there is no display or temporary home to go on with.
        if (IsSkipped()) return;
        // The application's own extras are found only under an English interface. Checking the
        // translation here makes another language fail with its name, and not later as an empty
        // menu.
        t_symbol *translation = object_attr_getsym(gensym("zol")->s_thing, gensym("translation"));
        ASSERT_NE(nullptr, translation);
        ASSERT_NE(nullptr, std::strstr(translation->s_name, "(en)")) << translation->s_name;
        enum_command("extra", "listextras");
        enum_command("extrapackage", "listextras_packages");
    }
};

TEST_F(ExtrasMenus, BothFillsRemoveTheirOldItemsAndListPatchersWithTheirSubfolders)
{
    file(app.at("resources/extras/tool.zolpat"));
    file(app.at("resources/extras/readme.txt"));
    file(package_at("alpha/extras/shared.zolpat"));
    file(package_at("alpha/extras/lib/kept.zolpat"));
    file(package_at("alpha/extras/notes.zolhelp"));
    file(package_at("beta/extras/beta tool.zolpat"));

    t_jmenu *own = jmenu_new(gensym("zpc_extras"), gensym("Extras"), 0, nullptr);
    t_jmenu *packaged = jmenu_new(gensym("zpc_pkgextras"), gensym("Packages"), 0, nullptr);
    // An old item of the same command stands in both menus before they are filled. "stale" must be
    // gone afterwards, or repeated fills would pile up items.
    jmenu_appendplain(own, jcommand_lookup(gensym("extra")), "stale", true);
    jmenu_appendplain(packaged, jcommand_lookup(gensym("extrapackage")), "stale", true);
    // The message hands over the menu and the command directly, as a rebuild does, and fills a
    // menu that was made empty.
    object_method(gensym("zol")->s_thing, gensym("listextras"), own, jcommand_lookup(gensym("extra")));
    object_method(gensym("zol")->s_thing, gensym("listextras_packages"), packaged,
                  jcommand_lookup(gensym("extrapackage")));
    EXPECT_EQ("tool", describe(own));
    // The packages share one flat list, alpha's entries before beta's, without a submenu for each
    // package. Unlike the examples, a folder named "lib" is kept here, and the .zolhelp file is
    // not listed.
    EXPECT_EQ("lib{kept},shared,beta tool", describe(packaged));
}

TEST_F(ExtrasMenus, TheFirstFillReadsTheReceiversTranslation)
{
    file(app.at("resources/extras/tool.zolpat"));
    TempFolder translations;
    // Gives the translations a French folder to find, so that "Français (fr)" can be set; the
    // ASSERT in the loop confirms that the receiver took it.
    translations.addFolder("fr");
    int16_t listed = 0;
    ASSERT_EQ(0, path_frompathname(translations.path().c_str(), &listed, nullptr));
    translation_initfrom(listed);
    struct Case {
        const char *translation;
        std::string first, later;
    };
    const Case cases[] = {
        {"Français (fr)", "", ""},  // the folder looked for once stays none
        {"English (en)", "tool", "tool"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.translation);
        // Makes the next fill the first one again. Without it the second case would reuse what the
        // first had remembered.
        contentmenus_forget();
        translation_set(gensym(c.translation));
        ASSERT_EQ(gensym(c.translation),
                  object_attr_getsym(gensym("zol")->s_thing, gensym("translation")));
        t_jmenu *menu = jmenu_new(gensym("zpc_extras_told"), gensym("Extras"), 0, nullptr);
        t_jcommand *command = jcommand_lookup(gensym("extra"));
        object_method(gensym("zol")->s_thing, gensym("listextras"), menu, command);
        EXPECT_EQ(c.first, describe(menu));
        // Changes to the other language and fills again. The folder settled by the first fill
        // stays: French first reads "" both times, English first reads "tool" both times. The
        // comparison makes a std::string, so it goes by the text and not the pointer.
        translation_set(gensym(c.translation == std::string("English (en)") ? "Français (fr)"
                                                                            : "English (en)"));
        object_method(gensym("zol")->s_thing, gensym("listextras"), menu, command);
        EXPECT_EQ(c.later, describe(menu));
    }
    translation_initfrom(0);  // English, as start-up left it
}

TEST_F(ExtrasMenus, AnEmptyPackageListLeavesThePackagesMenuAlone)
{
    t_jmenu *packaged = jmenu_new(gensym("zpc_pkgextras_empty"), gensym("Packages"), 0, nullptr);
    jmenu_appendplain(packaged, jcommand_lookup(gensym("extrapackage")), "kept", true);
    object_method(gensym("zol")->s_thing, gensym("listextras_packages"), packaged,
                  jcommand_lookup(gensym("extrapackage")));
    // With no package there is nothing to fill from, and the old item stays. Once a package has
    // extras, the fill removes the command's old items first.
    EXPECT_EQ("kept", describe(packaged));
}

TEST_F(ExtrasMenus, ItemsOpenByIdAndByNameTheApplicationsFirst)
{
    // "shared" is in both places and "only" in the package alone, which tells the order of the
    // search apart from the search itself.
    file(app.at("resources/extras/shared.zolpat"));
    file(package_at("alpha/extras/shared.zolpat"));
    file(package_at("alpha/extras/only.zolpat"));
    t_jmenu *own = menu_showing("zpc_extras_open", "extra");
    t_jmenu *packaged = menu_showing("zpc_pkgextras_open", "extrapackage");
    ASSERT_NE(nullptr, own);
    ASSERT_NE(nullptr, packaged);
    const int16_t own_folder = folder_id(app.at("resources/extras"));
    const int16_t package_folder = folder_id(package_at("alpha/extras"));

    send("extrabyname", named("shared.zolpat"));
    EXPECT_NE(nullptr, wind_findbyfilename("shared.zolpat", own_folder));
    // The search by name stops at the application's file; the package's one must not open as well.
    EXPECT_EQ(nullptr, wind_findbyfilename("shared.zolpat", package_folder));

    // By id the package's own table decides, so the package's "shared" opens although the
    // application has a file of that name.
    send("extrapackage", item(id_of(packaged, "shared")));
    t_object *opened = wind_findbyfilename("shared.zolpat", package_folder);
    ASSERT_NE(nullptr, opened);
    t_object *view = jpatcher_get_firstview(opened);
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(0, object_attr_getchar(view, gensym("listwindow")));

    // The item of the application's menu with the package item's id is another one, or none.
    send("extra", item(id_of(packaged, "only")));
    EXPECT_EQ(nullptr, wind_findbyfilename("only.zolpat", own_folder));
    // The application has no file of this name, so the search goes on to the packages.
    send("extrabyname", named("only.zolpat"));
    EXPECT_NE(nullptr, wind_findbyfilename("only.zolpat", package_folder));

    // An unknown id, an unknown name and no atoms at all go to all three messages. Nothing is
    // compared afterwards; the messages only have to return.
    for (auto atoms : {item(99999), named("missing.zolpat"), std::vector<t_atom>{}}) {
        send("extra", atoms);
        send("extrapackage", atoms);
        send("extrabyname", atoms);
    }
}

TEST_F(ExtrasMenus, AnItemDeletedSinceTheFillOpensNothingAndPostsOnlyTheLoadersReport)
{
    file(package_at("alpha/extras/gone.zolpat"));
    t_jmenu *packaged = menu_showing("zpc_pkgextras_gone", "extrapackage");
    ASSERT_NE(nullptr, packaged);
    int32_t id = id_of(packaged, "gone");
    ASSERT_NE(0, id);
    const int16_t folder = folder_id(package_at("alpha/extras"));
    // Removed after the fill, so the menu's table still holds the id and the failure comes from
    // loading the file.
    std::filesystem::remove(package_at("alpha/extras/gone.zolpat"));

    ConsoleCapture console;
    send("extrapackage", item(id));
    // Kept as a copy, because the same capture is cleared and used again for the second report.
    const std::vector<CapturedLine> through_menu = console.lines();
    EXPECT_EQ(nullptr, wind_findbyfilename("gone.zolpat", folder));
    console.clear();
    // The same file is asked for from the loader directly. Its lines are the measure, so this test
    // needs no message text of its own and shows that the menu adds nothing to them.
    EXPECT_EQ(nullptr, loader_openbypath("gone.zolpat", folder, ZOL_FILETYPE_JSON, 1));
    const std::vector<CapturedLine> by_loader = console.lines();
    EXPECT_FALSE(by_loader.empty());
    // An ASSERT, since the loop below indexes both lists by the length of one.
    ASSERT_EQ(by_loader.size(), through_menu.size()) << console.joined();
    for (size_t i = 0; i < by_loader.size(); ++i) {
        EXPECT_EQ(by_loader[i].text, through_menu[i].text);
        EXPECT_EQ(by_loader[i].kind, through_menu[i].kind);
    }
}

TEST_F(ExtrasMenus, APackageRescanRefillsThePackagesMenuThroughRefreshmenu)
{
    file(package_at("alpha/extras/first.zolpat"));
    t_jmenu *packaged = menu_showing("zpc_pkgextras_told", "extrapackage");
    ASSERT_NE(nullptr, packaged);
    EXPECT_EQ("first", describe(packaged));
    file(package_at("beta/extras/second.zolpat"));
    packages_rescan(0);  // tells the Extras menus, which tell the receiver "refreshmenu"
    // The test sends no fill message itself: the rescan alone leads to the menu being filled
    // again. It is looked up by name, so the registered menu is the one read.
    EXPECT_EQ("first,second", describe(jmenu_lookup(gensym("zpc_pkgextras_told"))));
    // Told directly: the menu showing the command is filled again, its stray item gone.
    jmenu_appendplain(packaged, jcommand_lookup(gensym("extrapackage")), "stray", true);
    extras_refreshpackages();
    EXPECT_EQ("first,second", describe(jmenu_lookup(gensym("zpc_pkgextras_told"))));
}

TEST_F(ExtrasMenus, APackageChangeRemakesThePackagesMenu)
{
    file(package_at("alpha/extras/first.zolpat"));
    t_jmenu *packaged = menu_showing("zpc_pkgextras_refresh", "extrapackage");
    ASSERT_NE(nullptr, packaged);
    EXPECT_EQ("first", describe(packaged));
    file(package_at("beta/extras/second.zolpat"));
    // Without a rescan the folders found first stay.
    t_jmenu *again = jmenu_new(gensym("zpc_pkgextras_again"), gensym("Packages"), 0, nullptr);
    t_jcommand *command = jcommand_lookup(gensym("extrapackage"));
    object_method(gensym("zol")->s_thing, gensym("listextras_packages"), again, command);
    // The folders with extras are remembered from the first fill, so beta's stay out until
    // packages_rescan, even for a new and empty menu.
    EXPECT_EQ("first", describe(again));
    packages_rescan(0);
    object_method(gensym("zol")->s_thing, gensym("listextras_packages"), again, command);
    EXPECT_EQ("first,second", describe(again));
}

TEST_F(ExtrasMenus, TheEntryPointsFillAndOpenAsTheirMessagesDo)
{
    TempFolder examples;
    file(examples.at("first.zolpat"));
    file(app.at("resources/extras/tool.zolpat"));
    file(app.at("resources/extras/shared.zolpat"));
    file(package_at("alpha/extras/shared.zolpat"));
    file(package_at("alpha/templates/Plain.zolpat"));
    file(app.at("resources/preference-editors/Colours.zolpat"));
    const int16_t searched = folder_id(app.at("resources"));
    // The preference editors are looked for along the search path, so resources has to be on it
    // while the fills run.
    path_build(pathlist_searchlist(), searched, 1);
    enum_command("editor", "listeditors");
    enum_command("template", "listtemplates");
    enum_command("zpc_example", "listexamples");

    // Pairs each message with the function that should do the same work, and with the text both
    // menus must read.
    struct Fill {
        const char *message, *command;
        void (*fill)(t_jmenu *, t_jcommand *);
        std::string want;
    };
    const Fill fills[] = {
        {"listextras", "extra", extras_listmenu, "shared,tool"},
        {"listextras_packages", "extrapackage", extras_package_listmenu, "shared"},
        {"listeditors", "editor", prefeditors_listmenu, "Colours"},
        {"listtemplates", "template", templates_listmenu, "Plain"},
        {"listexamples", "zpc_example", examples_listmenu, ""},  // no shared examples here
    };
    std::vector<t_jmenu *> filled;  // by the entry points, whose tables stay
    for (const Fill &f : fills) {
        SCOPED_TRACE(f.message);
        t_jcommand *command = jcommand_lookup(gensym(f.command));
        t_jmenu *by_message =
            jmenu_new(gensym((std::string("zpc_msg_") + f.message).c_str()), gensym("M"), 0, nullptr);
        t_jmenu *by_call =
            jmenu_new(gensym((std::string("zpc_call_") + f.message).c_str()), gensym("C"), 0, nullptr);
        object_method(gensym("zol")->s_thing, gensym(f.message), by_message, command);
        // The direct call comes second, so the ids in its menu are the ones the tables hold last.
        // The openers below depend on that, which is why this menu is kept and not the one filled
        // by message.
        f.fill(by_call, command);
        EXPECT_EQ(f.want, describe(by_message));
        EXPECT_EQ(f.want, describe(by_call));
        filled.push_back(by_call);
    }
    // The search list is shared by the whole program, so the folder is taken off as soon as the
    // fills are done.
    path_removefromlist(pathlist_searchlist(), searched);
    // "listexamples" found nothing, so the examples are filled from the temporary folder to give
    // the openers an id and a name to find.
    t_jmenu *example_menu = jmenu_new(gensym("zpc_call_examples"), gensym("E"), 0, nullptr);
    examples_fillfrom(example_menu, jcommand_lookup(gensym("zpc_example")),
                      folder_id(examples.path()));

    const int16_t own = folder_id(app.at("resources/extras"));
    const int16_t packaged = folder_id(package_at("alpha/extras"));
    struct Open {
        const char *what;
        std::function<void()> open;
        const char *file;
        int16_t folder;  // 0: nothing opens
    };
    const Open opens[] = {
        {"extras by id", [&] { extras_openbyid(id_of(filled[0], "tool")); }, "tool.zolpat", own},
        {"package extras by id", [&] { extras_package_openbyid(id_of(filled[1], "shared")); },
         "shared.zolpat", packaged},
        {"extras by name", [] { extras_openbyname(gensym("shared.zolpat")); }, "shared.zolpat", own},
        {"editor by id", [&] { prefeditors_openbyid(id_of(filled[2], "Colours")); },
         "Colours.zolpat", folder_id(app.at("resources/preference-editors"))},
        {"example by id", [&] { examples_openbyid(id_of(example_menu, "first")); },
         "first.zolpat", folder_id(examples.path())},
        {"example by name", [] { examples_openbyname(gensym("first.zolpat")); }, "first.zolpat",
         folder_id(examples.path())},
        {"unknown extras id", [] { extras_openbyid(99999); }, "tool.zolpat", 0},
        {"unknown package id", [] { extras_package_openbyid(99999); }, "shared.zolpat", 0},
        {"unknown example name", [] { examples_openbyname(gensym("first")); }, "first.zolpat", 0},
        {"no name", [] { extras_openbyname(nullptr); }, "shared.zolpat", 0},
    };
    // The lambdas look their ids up only when they run, from menus filled before this loop.
    for (const Open &o : opens) {
        SCOPED_TRACE(o.what);
        // Closes what the case before opened. Otherwise its window would still be found, and
        // "shared.zolpat" could seem to open for an unknown id.
        jpatcher_closedocuments();
        o.open();
        for (int16_t folder : {own, packaged, folder_id(examples.path()),
                               folder_id(app.at("resources/preference-editors"))}) {
            // Looks in all four folders, so a file opened from a wrong one fails as well as one
            // that did not open. With folder 0, want is false throughout and nothing may be open.
            const bool want = o.folder && folder == o.folder;
            EXPECT_EQ(want, wind_findbyfilename(o.file, folder) != nullptr) << folder;
        }
    }
}

TEST_F(ContentMenus, ColourItemsAreSeventeenEmptyEnabledItemsOfTheCommand)
{
    enum_command("zpc_colors", "listcolors");
    t_jmenu *menu = menu_showing("zpc_colormenu", "zpc_colors");
    ASSERT_NE(nullptr, menu);
    ASSERT_EQ(17u, menu->items.size());
    std::vector<int32_t> ids;
    for (t_jmenuitem *entry : menu->items) {
        EXPECT_EQ("", jmenu_plaintext(entry->text.c_str()));
        EXPECT_TRUE(entry->enabled);
        EXPECT_EQ(gensym("zpc_colors"), entry->command->name);
        ids.push_back(entry->id);
    }
    // Strictly rising ids mean that no two items share one, so an id alone tells which colour item
    // was chosen.
    for (size_t i = 1; i < ids.size(); ++i) EXPECT_LT(ids[i - 1], ids[i]);
}

TEST_F(ContentMenus, EditorsListThePreferenceEditorsButAudioStatusAndOpenOnce)
{
    file(app.at("resources/preference-editors/Colours.zolpat"));
    file(app.at("resources/preference-editors/Audio Status.zolpat"));
    file(app.at("resources/preference-editors/more/Fonts.zolpat"));
    // Found along the search path: the folder holding it is searched with its subfolders.
    const int16_t searched = folder_id(app.at("resources"));
    path_build(pathlist_searchlist(), searched, 1);
    enum_command("editor", "listeditors");
    t_jmenu *menu = menu_showing("zpc_editors", "editor");
    // Off the list again before the first ASSERT, which could return early and leave the folder on
    // the search path for later tests.
    path_removefromlist(pathlist_searchlist(), searched);
    ASSERT_NE(nullptr, menu);
    // "Audio Status" lies in the same folder but is left out; the subfolder becomes a submenu.
    EXPECT_EQ("Colours,more{Fonts}", describe(menu));

    const int16_t folder = folder_id(app.at("resources/preference-editors"));
    const int32_t id = id_of(menu, "Colours");
    // Capturing starts before the send with one atom, so the single line counted below also covers
    // that send.
    ConsoleCapture console;
    send("editor", {item(id)[1]});  // too few atoms
    EXPECT_EQ(nullptr, wind_findbyfilename("Colours.zolpat", folder));
    send("editor", item(id));
    char told[64];
    // The id is posted in hexadecimal: id 26 gives "prefeditors_fromcmd cmd 1a".
    std::snprintf(told, sizeof told, "prefeditors_fromcmd cmd %lx", static_cast<unsigned long>(id));
    EXPECT_EQ(1u, console.count(told)) << console.joined();
    t_object *opened = wind_findbyfilename("Colours.zolpat", folder);
    ASSERT_NE(nullptr, opened);
    send("editor", item(id));
    // The same object as before, so the second choice reused the open window and did not load the
    // file again.
    EXPECT_EQ(opened, wind_findbyfilename("Colours.zolpat", folder));
    send("editor", item(99999));
}

TEST_F(ContentMenus, TemplatesListEveryPackagesTemplatesAndWatchTheirFolders)
{
    file(package_at("alpha/templates/Plain.zolpat"));
    file(package_at("beta/templates/Wide.zolpat"));
    enum_command("template", "listtemplates");
    t_jmenu *menu = menu_showing("zpc_templates", "template");
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ("Plain,Wide", describe(menu));
    t_jcommand *command = jcommand_lookup(gensym("template"));
    for (const char *package : {"alpha", "beta"}) {
        SCOPED_TRACE(package);
        // The watchers belong to the command, one for the templates folder of each package, and
        // are found by command and folder id together.
        EXPECT_NE(nullptr, jmenu_pathwatcher_find(
                               command, folder_id(package_at(std::string(package) + "/templates"))));
    }
    // A fill on a menu that already has items replaces them: the old item goes and no template is
    // listed twice.
    jmenu_appendplain(menu, command, "stale", true);
    object_method(gensym("zol")->s_thing, gensym("listtemplates"), menu, command);
    EXPECT_EQ("Plain,Wide", describe(menu));
    // The watchers hang on the command, which outlives the menu's test, so they are freed before
    // the temporary folders they watch are removed.
    jmenu_pathwatchers_free(command);
}

class RecentMenus : public ContentMenus {
protected:
    void SetUp() override
    {
        ContentMenus::SetUp();
        if (IsSkipped()) return;
        // The list is kept in memory after its first read. Forgetting it makes the next menu read
        // the file that the test is about to write.
        recent_forget();
        int16_t folder = 0;
        ASSERT_EQ(0, preferences_path("", 1, &folder));
        char name[ZOL_PATH_MAX] = "";
        ASSERT_EQ(0, path_toabsolutesystempath(folder, "recentitems.txt", name));
        // The full name of the stored list in the temporary home. Tests write to it before they
        // make a menu, because making the menu reads it.
        stored = name;
        enum_command("openrecent", "listrecent");
        enum_command("openrecentproject", "listrecentprojects");
    }
    void TearDown() override
    {
        // Runs after a skipped SetUp too. It drops the entries in memory, which name files in
        // folders about to be removed.
        recent_forget();
        ContentMenus::TearDown();
    }
    std::string line(const char *selector, const std::string &name) const
    {
        // One stored entry is a message to "zol", such as zol recentfile "/docs/a.zolpat" shown;
        // with a line end. The quotes keep a name with a space, like "first doc.zolpat", together
        // as one atom.
        return std::string("zol ") + selector + " \"" + name + "\" shown;\n";
    }
    std::string stored;
};

TEST_F(RecentMenus, TheMenusListTheStoredEntriesWhoseIdsFindThemAndOpenNothing)
{
    file(app.at("docs/first doc.zolpat"));
    file(app.at("docs/second.zolpat"));
    file(app.at("docs/work.zolpat"));
    // The file runs from oldest to newest and the menu the other way round, so "second" comes
    // before "first doc". The entry for gone.zolpat, which was never written to disk, is left out.
    write_file(stored, line("recentfile", app.at("docs/first doc.zolpat")) +
                           line("recentfile", app.at("docs/gone.zolpat")) +
                           line("recentfile", app.at("docs/second.zolpat")) +
                           line("recentproject", app.at("docs/work.zolpat")));

    struct Case {
        const char *command;
        // Tells recent_findbyid which of the two lists the id belongs to: 0 for files, 1 for
        // projects.
        int32_t projects;
        std::string want;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {"openrecent", 0, "second.zolpat,first doc.zolpat",
         {app.at("docs/second.zolpat"), app.at("docs/first doc.zolpat")}},
        {"openrecentproject", 1, "work.zolpat", {app.at("docs/work.zolpat")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        t_jmenu *menu = menu_showing((std::string("zpc_menu_") + c.command).c_str(), c.command);
        ASSERT_NE(nullptr, menu);
        EXPECT_EQ(c.want, describe(menu));
        // An ASSERT, because the loop reads the menu's items by the index of the wanted files.
        ASSERT_EQ(c.files.size(), menu->items.size());
        for (size_t i = 0; i < c.files.size(); ++i) {
            const int32_t id = menu->items[i]->id;
            // gensym gives one symbol for one text, so comparing pointers compares the full names.
            EXPECT_EQ(gensym(c.files[i].c_str()), recent_findbyid(id, c.projects));
            send(c.command, item(id));
        }
        EXPECT_EQ(nullptr, wind_findbyfilename("second.zolpat", folder_id(app.at("docs"))));
        EXPECT_EQ(nullptr, wind_findbyfilename("work.zolpat", folder_id(app.at("docs"))));
    }
}

TEST_F(RecentMenus, ARecordedFileIsStoredAndListedFirstAfterTheNextRead)
{
    file(app.at("docs/old.zolpat"));
    file(app.at("docs/new one.zolpat"));
    write_file(stored, line("recentfile", app.at("docs/old.zolpat")));
    t_jmenu *menu = menu_showing("zpc_menu_stored", "openrecent");
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ("old.zolpat", describe(menu));

    // Sends an entry as the stored file would: the full name, then "shown" as second atom.
    auto record = [](const char *selector, const std::string &name) {
        std::vector<t_atom> atoms = named(name.c_str());
        atoms.push_back(named("shown")[0]);
        send(selector, atoms);
    };
    record("recentfile", app.at("docs/new one.zolpat"));
    record("recentproject", app.at("docs/old.zolpat"));
    recent_forget();  // as after a restart: only the file is left
    // New, empty menus are filled by message after the forgetting, so their items can come only
    // from what was stored.
    t_jmenu *again = jmenu_new(gensym("zpc_menu_stored_again"), gensym("Recent"), 0, nullptr);
    t_jmenu *projects = jmenu_new(gensym("zpc_menu_stored_projects"), gensym("Projects"), 0, nullptr);
    object_method(gensym("zol")->s_thing, gensym("listrecent"), again, jcommand_lookup(gensym("openrecent")));
    object_method(gensym("zol")->s_thing, gensym("listrecentprojects"), projects,
                  jcommand_lookup(gensym("openrecentproject")));
    // The newly recorded file is written after the old one and listed before it, in line with the
    // newest-first order. The project recorded in between goes to its own list and does not turn
    // up here.
    EXPECT_EQ("new one.zolpat,old.zolpat", describe(again));
    EXPECT_EQ("old.zolpat", describe(projects));
    // A second fill replaces the command's items.
    object_method(gensym("zol")->s_thing, gensym("listrecent"), again, jcommand_lookup(gensym("openrecent")));
    EXPECT_EQ("new one.zolpat,old.zolpat", describe(again));
}

}  // namespace contentmenus_test
}  // namespace
