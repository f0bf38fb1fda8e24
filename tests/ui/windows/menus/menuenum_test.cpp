// SPDX-License-Identifier: GPL-3.0-or-later
/* Menus filled at run time: a folder's listing (sorted, dot-files left out, subfolders as
   submenus, suffixes cut, "..." added, filters), a callback's texts with their data, and the
   enumerating commands that ask an object (or its owner) to fill the menus they are put in,
   refilled when asked and when a watched folder changes. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "support/console_capture.h"
#include "support/path_ids.h"
#include "support/temp_folder.h"
#include "support/test_class.h"
#include "support/watch_clock.h"
#include "ui/windows/menus/menuenum_internal.h"
#include "zol_attr.h"
#include "zol_typelist.h"

namespace {
namespace menuenum_test {

using Lines = std::vector<std::string>;

// The menu as a person reads it: item texts, "-" for a separator, a submenu as
// "title{...}" with its own entries.
std::string describe(t_jmenu *menu)
{
    // Builds the text recursively. A comma goes in only once something has been written, and a
    // submenu's entries come from the same call, so an item "a", a separator and a folder "b"
    // holding "c" read "a,-,b{c}".
    std::string out;
    for (t_jmenuitem *item : menu->items) {
        if (!out.empty()) out += ",";
        if (item->kind == JMENUITEM_SEPARATOR) {
            out += "-";
            continue;
        }
        out += jmenu_plaintext(item->text.c_str());
        // A submenu without entries would read "title{}". A folder missing from the expected text
        // altogether, such as "empty/" in the listing test, therefore gave no item at all, not
        // just an empty submenu.
        if (item->submenu) out += "{" + describe(item->submenu) + "}";
    }
    return out;
}

// The name doubles as the label, so describe() shows a command's own item under its name. Tests
// often ignore the result and reach the command later by that name, which is why each test uses
// names of its own.
t_jcommand *command(const char *name, const char *enumtarget = nullptr,
                    const char *enummsg = nullptr, int32_t flags = 0)
{
    t_jcommand_fields f = {};
    f.name = gensym(name);
    f.label = gensym(name);
    // A null target or message stays null and does not become an empty symbol, so "no target" and
    // "a target bound to nothing" remain two separate cases.
    f.enumtarget = enumtarget ? gensym(enumtarget) : nullptr;
    f.enummsg = enummsg ? gensym(enummsg) : nullptr;
    f.flags = flags;
    return jcommand_new(&f);
}

// Turns the names into symbol atoms, the form jmenu_new takes. An empty list gives a count of 0
// and an empty menu. A name may occur twice, as "zp_enum_open" does in the File menu. Enumerating
// commands among the names are filled during this call.
t_jmenu *menu_of(const char *name, const std::vector<const char *> &names)
{
    std::vector<t_atom> atoms(names.size());
    for (size_t i = 0; i < names.size(); ++i) atom_setsym(&atoms[i], gensym(names[i]));
    return jmenu_new(gensym(name), gensym(name), static_cast<int32_t>(atoms.size()), atoms.data());
}

// ---- an object that fills menus, and one that owns it ----

struct Filler {
    // The header has to stay the first member: make() casts the address from object_alloc straight
    // to this type, and ObjectFree hands the same address back to object_free.
    t_object ob;
    t_object *owner;      // its "owner" attribute
    int16_t folder;       // listed by "zplist"
    // Points at a log owned by the test, which must outlive every fill. Tests that don't set it
    // rely on a new object starting with null here.
    std::vector<std::string> *heard;
};

void filler_fill(Filler *x, t_jmenu *menu, t_jcommand *command) noexcept
{
    if (x->heard) x->heard->push_back(std::string("fill ") + command->name->s_name);
    jmenu_addenum(menu, command, "first");
    jmenu_addenum(menu, command, "second");
}

// Adds to the menu instead of clearing it, so the items of other commands survive. A refill must
// find this command's earlier items already gone: the watch test expects "a.txt,b.txt" after one,
// not "a.txt,a.txt,b.txt".
void filler_list(Filler *x, t_jmenu *menu, t_jcommand *command) noexcept
{
    jmenu_enumerate_path(menu, command, x->folder, JMENU_ENUM_KEEP, nullptr, 0, nullptr, nullptr);
}

t_class *filler_class()
{
    // The static makes the class on the first call and shares it afterwards, so it is registered
    // once however many tests ask for it.
    static t_class *c = test_class_new("zpenumfiller", sizeof(Filler), [](t_class *made) {
        // The method goes in through as_method, which hides its parameters. The functions above
        // must therefore keep taking the menu and then the command, as the enumerating call passes
        // them.
        class_addmethod(made, as_method(filler_fill), "zpfill", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(filler_list), "zplist", ZOL_ARG_CANT, 0);
        class_addattr(made, attr_offset_new("owner", gensym("object"), 0, nullptr, nullptr,
                                            offsetof(Filler, owner)));
    });
    return c;
}

// A bare object with the "owner" attribute and no filling method of its own.
struct Holder {
    t_object ob;
    t_object *owner;
};

t_class *holder_class()
{
    static t_class *c = test_class_new("zpenumholder", sizeof(Holder), [](t_class *made) {
        // The owner is reached through this attribute's name, not through the struct, so "owner"
        // must be spelled as in Filler. With no "zpfill" here, a fill sent to a Holder can succeed
        // only by way of its owner.
        class_addattr(made, attr_offset_new("owner", gensym("object"), 0, nullptr, nullptr,
                                            offsetof(Holder, owner)));
    });
    return c;
}

// Objects from object_alloc must go back through object_free, so the unique_ptr needs this in
// place of the usual delete.
struct ObjectFree {
    void operator()(void *x) const { object_free(x); }
};

template <typename T>
std::unique_ptr<T, ObjectFree> make(t_class *c)
{
    return std::unique_ptr<T, ObjectFree>(static_cast<T *>(object_alloc(c)));
}

// Binds a symbol for one test and puts the old value back.
class Bound {
public:
    Bound(const char *name, t_object *value) : symbol(gensym(name)), kept(symbol->s_thing)
    {
        symbol->s_thing = value;
    }
    // Locals are destroyed in reverse order. A Bound declared after the object it binds gives the
    // symbol its old value back before that object is freed, so keep that order in the tests.
    ~Bound() { symbol->s_thing = kept; }

private:
    // Must be declared before kept: members are initialised in declaration order, and kept reads
    // its value through symbol.
    t_symbol *symbol;
    t_object *kept;
};

// ---- folder menus ----

long reject_b(t_fourcc, const char *name, int16_t)
{
    // A non-zero result leaves the file out, zero lets it in.
    return std::string(name) == "b.txt";
}

TEST(MenuEnum, AFolderListingBecomesItemsAndSubmenus)
{
    struct Case {
        const char *name;
        std::vector<std::string> files;    // a trailing '/' makes a folder
        int32_t flags;
        int32_t typemask;
        t_jmenu_filefilter filter;
        std::string shown;
    };
    // The type mask decides how a folder shows. With no mask it counts as an item in its own
    // right, so "sub/" gives "sub" and, with the submenu flag, "sub{c.txt}" as well. With the
    // document types only the submenu remains.
    const Case cases[] = {
        {"sorted, dot-files left out", {"b.txt", "a.txt", ".hidden"}, 0, 0, nullptr,
         "a.txt,b.txt"},
        {"subfolders as submenus at their place, with dots",
         {"a.txt", "empty/", "sub/", "sub/c.txt", "z.txt"},
         JMENU_ENUM_SUBFOLDERS | JMENU_ENUM_ELLIPSIS, ZOL_TYPELIST_DOCUMENTS, nullptr,
         "a.txt...,sub{c.txt...},z.txt..."},
        {"without a type mask a folder is an item and a submenu",
         {"a.txt", "sub/", "sub/c.txt"}, JMENU_ENUM_SUBFOLDERS, 0, nullptr,
         "a.txt,sub,sub{c.txt}"},
        {"without the submenu flag a folder is only an item", {"a.txt", "sub/", "sub/c.txt"}, 0,
         0, nullptr, "a.txt,sub"},
        {"suffixes of the listed types cut", {"a.txt", "b.txt"}, JMENU_ENUM_STRIPSUFFIX,
         ZOL_TYPELIST_DOCUMENTS, nullptr, "a,b"},
        {"a rejecting filter leaves the file out", {"a.txt", "b.txt", "c.txt"}, 0, 0, reject_b,
         "a.txt,c.txt"},
    };
    t_jcommand *files = command("zp_enum_files");
    ASSERT_NE(nullptr, files);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so no files carry over from the row before.
        TempFolder folder;
        for (const std::string &f : c.files) {
            // The lists name a folder ahead of the files inside it, so "sub/" is there by the time
            // "sub/c.txt" is added.
            if (f.back() == '/') folder.addFolder(f);
            else folder.addFile(f, "text");
        }
        int16_t path = id_of(folder.path());
        ASSERT_NE(0, path);
        t_jmenu *menu = menu_of("zp_enum_listing", {});
        ASSERT_NE(nullptr, menu);
        t_jenum_table table;
        EXPECT_EQ(0, jmenu_enumerate_path(menu, files, path, c.flags, c.filter, c.typemask, &table,
                                          nullptr));
        EXPECT_EQ(c.shown, describe(menu));
        // Every file item is in the table with its name and folder.
        t_jmenuitem *first = menu->items.at(0);
        char name[ZOL_PATH_MAX] = "";
        int16_t where = 0;
        t_fourcc type = 0;
        // One lookup suits all the rows because each of them has "a.txt" and it sorts first. The
        // table keeps the real file name: the item may read "a" or "a.txt...", yet the lookup
        // still gives "a.txt".
        ASSERT_EQ(0, jmenu_enumerate_getfile(&table, first->id, &type, name, &where, nullptr));
        EXPECT_EQ("a.txt", std::string(name));
        EXPECT_EQ(path, where);
        EXPECT_EQ(ZOL_FOURCC('T', 'E', 'X', 'T'), type);
    }
}

// Filling a folder menu again replaces its subfolders' submenus: the old ones go.
TEST(MenuEnum, RefillingAFolderMenuKeepsNoOldSubmenus)
{
    t_jcommand *files = command("zp_enum_refilled");
    ASSERT_NE(nullptr, files);
    TempFolder folder;
    folder.addFile("a.txt", "text");
    folder.addFolder("sub/");
    folder.addFile("sub/c.txt", "text");
    folder.addFolder("other/");
    folder.addFile("other/d.txt", "text");
    const int16_t path = id_of(folder.path());
    ASSERT_NE(0, path);
    t_jmenu *menu = menu_of("zp_enum_refilledmenu", {});
    ASSERT_NE(nullptr, menu);
    ASSERT_EQ(0, jmenu_enumerate_path(menu, files, path, JMENU_ENUM_SUBFOLDERS, nullptr, 0,
                                      nullptr, nullptr));
    const std::string shown = describe(menu);
    // Taken after the first fill, when the submenus for "sub" and "other" already exist. The later
    // passes must leave the count as it is. The menu's text alone would not show old submenus left
    // behind.
    const size_t kept = jmenu_keptcount();
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(pass);
        ASSERT_EQ(0, jmenu_enumerate_path(menu, files, path, JMENU_ENUM_SUBFOLDERS, nullptr, 0,
                                          nullptr, nullptr));
        EXPECT_EQ(shown, describe(menu));
        EXPECT_EQ(kept, jmenu_keptcount());
    }
    jmenu_free(menu);
}

long reject_sub(t_fourcc type, const char *name, int16_t)
{
    // Both the type and the name must match, so a plain file called "sub" would still be listed.
    return type == ZOL_FOURCC('f', 'o', 'l', 'd') && std::string(name) == "sub";
}

TEST(MenuEnum, AFolderFilterLeavesSubfoldersOut)
{
    TempFolder folder;
    for (const char *f : {"a.txt", "other/", "other/o.txt", "sub/", "sub/s.txt"}) {
        std::string n(f);
        if (n.back() == '/') folder.addFolder(n);
        else folder.addFile(n);
    }
    t_jcommand *files = command("zp_enum_folderfilter");
    t_jmenu *menu = menu_of("zp_enum_folderfilter_menu", {});
    // This call takes two filters, the file filter (null here) and then the folder filter. The
    // last symbol becomes part of the names of the submenus it makes.
    EXPECT_EQ(0, jmenu_enumerate_folder(menu, files, id_of(folder.path()), JMENU_ENUM_SUBFOLDERS,
                                        nullptr, reject_sub, ZOL_TYPELIST_DOCUMENTS, nullptr,
                                        gensym("x")));
    EXPECT_EQ("a.txt,other{o.txt}", describe(menu));
    // The submenu can be found by a name made of the folder's name, the given symbol and the
    // subfolder's own path id. With id 12 it would be "enumeratepath_other_x_12". Item 1 is
    // "other" because "a.txt" sorts before it.
    EXPECT_EQ(menu->items[1]->submenu,
              jmenu_lookup(gensym(("enumeratepath_other_x_" +
                                   std::to_string(id_of(folder.at("other")))).c_str())));
}

TEST(MenuEnum, AnUnreadableFolderGivesNoItems)
{
    t_jcommand *files = command("zp_enum_unreadable");
    t_jmenu *menu = menu_of("zp_enum_unreadable_menu", {});
    ASSERT_NE(nullptr, menu);
    // Set up before the call so that any line it prints is caught. A folder that can't be listed
    // counts as empty, not as an error: the result is 0 and the console stays quiet.
    ConsoleCapture console;
    EXPECT_EQ(0, jmenu_enumerate_path(menu, files, 32000, 0, nullptr, 0, nullptr, nullptr));
    EXPECT_EQ("", describe(menu));
    EXPECT_TRUE(console.lines().empty());
}

TEST(MenuEnum, TheKeepFlagAppendsToTheEarlierItems)
{
    struct Case {
        const char *name;
        int32_t flags;
        std::string shown;
    };
    const Case cases[] = {
        {"kept", JMENU_ENUM_KEEP, "a.txt,b.txt"},
        {"replaced", 0, "b.txt"},
    };
    t_jcommand *files = command("zp_enum_keep");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder one, two;
        one.addFile("a.txt");
        two.addFile("b.txt");
        t_jmenu *menu = menu_of("zp_enum_keep_menu", {});
        // This first fill is the same in both cases. Only the second one uses the row's flags, so
        // "a.txt" survives with the keep flag and is replaced by "b.txt" without it.
        jmenu_enumerate_path(menu, files, id_of(one.path()), 0, nullptr, 0, nullptr, nullptr);
        jmenu_enumerate_path(menu, files, id_of(two.path()), c.flags, nullptr, 0, nullptr,
                             nullptr);
        EXPECT_EQ(c.shown, describe(menu));
    }
}

TEST(MenuEnum, TheTableAnswersForItsItemsOnly)
{
    TempFolder folder;
    folder.addFile("a.txt");
    folder.addFile("b.txt");
    int16_t path = id_of(folder.path());
    t_jcommand *files = command("zp_enum_table");
    t_jmenu *menu = menu_of("zp_enum_table_menu", {});
    t_jenum_table table;
    jmenu_enumerate_path(menu, files, path, 0, nullptr, 0, &table, nullptr);
    // Stops the test here if an item is missing, since the cases below index items 0 and 1
    // directly.
    ASSERT_EQ(2u, menu->items.size());
    struct Case {
        const char *name;
        const t_jenum_table *table;
        int32_t id;
        int32_t result;
        std::string file;
    };
    const Case cases[] = {
        {"second item", &table, menu->items[1]->id, 0, "b.txt"},
        {"unknown identifier", &table, menu->items[1]->id + 1000, -1, "untouched"},
        {"no table", nullptr, menu->items[0]->id, -1, "untouched"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The name, folder and type start with values no successful lookup here would give. A
        // failed lookup must leave all three alone, so the caller's "untouched", -7 and 77 have to
        // come back unchanged.
        char name[ZOL_PATH_MAX] = "untouched";
        int16_t where = -7;
        t_fourcc type = 77;
        EXPECT_EQ(c.result, jmenu_enumerate_getfile(c.table, c.id, &type, name, &where, nullptr));
        EXPECT_EQ(c.file, std::string(name));
        EXPECT_EQ(c.result == 0 ? path : -7, where);
        EXPECT_EQ(c.result == 0 ? ZOL_FOURCC('T', 'E', 'X', 'T') : 77u, type);
    }
    char name[ZOL_PATH_MAX] = "";
    int16_t where = 0;
    // Looks up by file name instead of item identifier. The type pointer may be null when the
    // caller doesn't want the type.
    EXPECT_EQ(0, jmenu_enumerate_getfile_byname(&table, gensym("a.txt"), nullptr, name, &where));
    EXPECT_EQ("a.txt", std::string(name));
    EXPECT_EQ(-1, jmenu_enumerate_getfile_byname(&table, gensym("c.txt"), nullptr, name, &where));
}

// ---- data menus ----

int data_slots[3];

// Called with an index counting up from 0. A result of 1 means a text and its data were given, and
// 0 ends the list. The caller's buffer must hold at least 512 characters.
long three_texts(long index, void *argument, char *text, void **data)
{
    // Counted before the end check, so the closing call is included: indexes 0, 1 and 2 give
    // texts, index 3 ends the list, and the total is 4.
    ++*static_cast<int *>(argument);
    const char *texts[] = {"one", "two", "three"};
    // Must come before texts is indexed, which has no entry 3.
    if (index >= 3) return 0;
    std::snprintf(text, 512, "%s", texts[index]);
    *data = &data_slots[index];
    return 1;
}

TEST(MenuEnum, ACallbacksTextsReplaceTheCommandsItemsWithTheirData)
{
    t_jcommand *data = command("zp_enum_data");
    t_jcommand *other = command("zp_enum_data_other");
    t_jmenu *menu = menu_of("zp_enum_data_menu", {"zp_enum_data_other", "zp_enum_data"});
    ASSERT_EQ("zp_enum_data_other,zp_enum_data", describe(menu));
    t_jenum_table table;
    int calls = 0;
    EXPECT_EQ(0, jmenu_enumerate_data(menu, data, nullptr, three_texts, &calls, &table));
    EXPECT_EQ(4, calls);  // three texts, then the end
    EXPECT_EQ("zp_enum_data_other,one,two,three", describe(menu));
    // Starts at 1 because item 0 belongs to the other command. Item i carries slot i - 1, so "one"
    // at item 1 has data_slots[0].
    for (size_t i = 1; i < menu->items.size(); ++i) {
        SCOPED_TRACE(i);
        t_jmenuitem *item = menu->items[i];
        EXPECT_TRUE(item->enabled);
        EXPECT_EQ(data, item->command);
        void *extra = nullptr;
        // Each output pointer that isn't wanted may be null; here only the data pointer is asked
        // for.
        ASSERT_EQ(0, jmenu_enumerate_getfile(&table, item->id, nullptr, nullptr, nullptr, &extra));
        EXPECT_EQ(&data_slots[i - 1], extra);
    }
    EXPECT_EQ(other, menu->items[0]->command);
}

// ---- enumerating commands ----

TEST(MenuEnum, AnEnumeratingCommandIsFilledByItsTargetOrAStandIn)
{
    // Declared ahead of the objects that point to it, so it is destroyed after them.
    std::vector<std::string> heard;
    auto filler = make<Filler>(filler_class());
    filler->heard = &heard;
    auto owner = make<Filler>(filler_class());
    owner->heard = &heard;
    auto holder = make<Holder>(holder_class());
    holder->owner = &owner->ob;
    command("zp_enum_plain");
    command("zp_enum_bytarget", "zp_enum_target_filler", "zpfill");
    command("zp_enum_byowner", "zp_enum_target_holder", "zpfill");
    command("zp_enum_unbound", "zp_enum_target_none", "zpfill");
    command("zp_enum_notarget", nullptr, "zpfill");
    Bound a("zp_enum_target_filler", &filler->ob);
    Bound b("zp_enum_target_holder", &holder->ob);
    // Binding to null makes sure the target is unbound, whatever the symbol held before.
    Bound c("zp_enum_target_none", nullptr);
    struct Case {
        const char *name;
        const char *command;
        std::string shown;
        Lines heard;
    };
    const Case cases[] = {
        {"its target object fills", "zp_enum_bytarget", "zp_enum_plain,first,second",
         {"fill zp_enum_bytarget"}},
        {"the target's owner's method fills", "zp_enum_byowner", "zp_enum_plain,first,second",
         {"fill zp_enum_byowner"}},
        {"an unbound target gives the stand-in", "zp_enum_unbound", "zp_enum_plain,standin", {}},
        {"no target gives the stand-in", "zp_enum_notarget", "zp_enum_plain,standin", {}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Has to happen before menu_of, because building the menu is what runs the fill. The
        // single expected line then also shows that the object was asked just once.
        heard.clear();
        t_jmenu *menu = menu_of("zp_enum_target_menu", {"zp_enum_plain", k.command});
        ASSERT_NE(nullptr, menu);
        EXPECT_EQ(k.shown, describe(menu));
        EXPECT_EQ(k.heard, heard);
        for (t_jmenuitem *item : menu->items) EXPECT_TRUE(item->enabled);
    }
    // An enumerated submenu gets nothing.
    t_jmenu *enumerated = menu_of("zp_enum_target_enumerated", {});
    jmenu_setflags(enumerated, JMENU_FLAG_ENUMERATED);
    jmenu_appendcommand(enumerated, jcommand_lookup(gensym("zp_enum_bytarget")));
    EXPECT_EQ("", describe(enumerated));
}

TEST(MenuEnum, ACommandWithASubmenuOfItsOwnKeepsItsEntryWhenFilledAgain)
{
    auto filler = make<Filler>(filler_class());
    Bound bound("zp_enum_recent_filler", &filler->ob);
    command("zp_enum_open");
    // With this flag the command keeps its own entry, and the filled items go into a submenu under
    // it instead of taking its place.
    t_jcommand *recent = command("recent", "zp_enum_recent_filler", "zpfill",
                                 JCOMMAND_FLAG_OWNSUBMENU);
    ASSERT_NE(nullptr, recent);
    // The command sits between two plain entries, so a refill that moved its entry or put it at
    // the end would show in the text.
    t_jmenu *file = menu_of("File", {"zp_enum_open", "recent", "zp_enum_open"});
    ASSERT_NE(nullptr, file);
    // The submenu's name joins the menu's name, the command's name and "_submenu": "File" and
    // "recent" give "File_recent_submenu".
    t_jmenu *sub = jmenu_lookup(gensym("File_recent_submenu"));
    ASSERT_NE(nullptr, sub);
    EXPECT_EQ("zp_enum_open,recent{first,second},zp_enum_open", describe(file));
    EXPECT_EQ(sub, file->items[1]->submenu);
    EXPECT_EQ(JMENU_FLAG_ENUMERATED, sub->flags);
    struct Case {
        const char *name;
        // The routes share one signature so that a single loop can run them. The lambdas capture
        // nothing, which is what lets them convert to plain function pointers.
        void (*again)(t_jmenu *, t_jcommand *);
    };
    const Case cases[] = {
        {"enumerated again", [](t_jmenu *m, t_jcommand *c) { jmenu_enumerate(m, c); }},
        {"invalidated", [](t_jmenu *, t_jcommand *c) { jmenu_command_invalidate(c->name); }},
        {"invalidated in the menu",
         [](t_jmenu *m, t_jcommand *c) { jmenu_command_invalidate_in(c->name, m, nullptr); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.again(file, recent);
        // Looked up afresh each time, because a refill may replace the submenu. The pointer from
        // before the loop is not used again.
        t_jmenu *made = jmenu_lookup(gensym("File_recent_submenu"));
        ASSERT_NE(nullptr, made);
        EXPECT_EQ("zp_enum_open,recent{first,second},zp_enum_open", describe(file));
        EXPECT_EQ(made, file->items[1]->submenu);
        EXPECT_TRUE(file->items[1]->holder);
    }
}

TEST(MenuEnum, AnObjectForTheOwnerTargetIsBoundWhileTheMenuIsFilled)
{
    auto before = make<Filler>(filler_class());
    auto given = make<Filler>(filler_class());
    std::vector<std::string> heardBefore, heardGiven;
    before->heard = &heardBefore;
    given->heard = &heardGiven;
    Bound owner("owner", &before->ob);
    command("zp_enum_forowner", "owner", "zpfill");
    t_jmenu *menu = menu_of("zp_enum_owner_menu", {"zp_enum_forowner"});
    // Building the menu already filled it through the object bound to "owner". The log is then
    // emptied, so any later line in it would mean the wrong object was asked.
    ASSERT_EQ(Lines{"fill zp_enum_forowner"}, heardBefore);
    heardBefore.clear();
    struct Case {
        const char *name;
        t_jmenu *menu;
    };
    const Case cases[] = {{"in its menu", menu}, {"in every menu", nullptr}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        heardGiven.clear();
        // The given object takes the place of "owner" for the length of the call only: it gets the
        // fill, and afterwards the symbol points at the earlier object again. A null menu means
        // every menu holding the command.
        EXPECT_EQ(0, jmenu_command_invalidate_in(gensym("zp_enum_forowner"), c.menu, &given->ob));
        EXPECT_EQ(Lines{"fill zp_enum_forowner"}, heardGiven);
        EXPECT_TRUE(heardBefore.empty());
        EXPECT_EQ(&before->ob, gensym("owner")->s_thing);
        EXPECT_EQ("first,second", describe(menu));
    }
    // A name with no command behind it is reported as -1.
    EXPECT_EQ(-1, jmenu_command_invalidate_in(gensym("zp_enum_nosuch"), nullptr, nullptr));
}

TEST(MenuEnum, TheRefreshFillsAMenusEnumeratingCommandsForTheObject)
{
    auto given = make<Filler>(filler_class());
    std::vector<std::string> heard;
    given->heard = &heard;
    Bound owner("owner", nullptr);
    command("zp_enum_refresh_plain");
    command("zp_enum_refresh", "owner", "zpfill");
    t_jmenu *menu = menu_of("zp_enum_refresh_menu", {"zp_enum_refresh_plain", "zp_enum_refresh"});
    EXPECT_EQ("zp_enum_refresh_plain,standin", describe(menu));
    jmenu_enumerate_refresh(menu, &given->ob);
    EXPECT_EQ("zp_enum_refresh_plain,first,second", describe(menu));
    // Exactly one line: the plain command beside it is not asked to fill anything.
    EXPECT_EQ(Lines{"fill zp_enum_refresh"}, heard);
}

class MenuEnumWatch : public testing::Test {
protected:
    void SetUp() override { watch_clock::start(); }
    void TearDown() override
    {
        // Order matters: pending watch reports are flushed and settled while the test clock still
        // runs, then whatever is left in the scheduler is dropped, and the time source is given up
        // last. Otherwise work from this test could run in a later one.
        folderwatcher_flush();
        watch_clock::settle();
        scheduler_emptylist(scheduler_global());
        systimer_settimesource(nullptr);
    }
};

TEST_F(MenuEnumWatch, AFileAddedToAWatchedFolderRefillsTheMenus)
{
    TempFolder folder;
    folder.addFile("a.txt");
    int16_t path = id_of(folder.path());
    auto lister = make<Filler>(filler_class());
    // Must be set before menu_of, which already lists the folder while it builds the menu.
    lister->folder = path;
    Bound bound("zp_enum_watch_lister", &lister->ob);
    t_jcommand *watched = command("zp_enum_watched", "zp_enum_watch_lister", "zplist");
    t_jmenu *menu = menu_of("zp_enum_watch_menu", {"zp_enum_watched"});
    ASSERT_EQ("a.txt", describe(menu));
    t_object *watcher = jmenu_pathwatcher_add(watched, path);
    ASSERT_NE(nullptr, watcher);
    // A watcher belongs to a pair of command and folder, so the same command with another path id
    // finds none.
    EXPECT_EQ(watcher, jmenu_pathwatcher_find(watched, path));
    EXPECT_EQ(nullptr, jmenu_pathwatcher_find(watched, static_cast<int16_t>(path + 1)));
    ASSERT_EQ(0, folderwatcher_flush());  // the watch is in place before the change
    folder.addFile("b.txt");
    watch_clock::after(50);
    EXPECT_EQ("a.txt", describe(menu));  // the report waits for the changes to settle
    // The clock is moved by hand, so the test does not really wait. The report is not yet out at
    // 50 and has arrived by 3050 in all.
    watch_clock::after(3000);
    EXPECT_EQ("a.txt,b.txt", describe(menu));
    // Done while the lister and the folder still exist, so no late report can ask for a fill after
    // they are gone.
    jmenu_pathwatchers_free(watched);
    EXPECT_EQ(nullptr, jmenu_pathwatcher_find(watched, path));
}

TEST(MenuEnum, AddenumItemsAreEnabledOrGreyed)
{
    t_jcommand *c = command("zp_enum_addenum");
    t_jmenu *menu = menu_of("zp_enum_addenum_menu", {});
    t_jmenuitem *item = nullptr;
    int32_t on = jmenu_addenum(menu, c, "on");
    // Unlike jmenu_addenum, this form lets the caller choose the enabled state and hands the new
    // item back. Both return the item's identifier, which differs even between items of the same
    // command.
    int32_t off = jmenu_addenum_item(menu, c, "off", false, &item);
    ASSERT_NE(nullptr, item);
    EXPECT_NE(on, off);
    EXPECT_EQ(off, item->id);
    EXPECT_TRUE(menu->items[0]->enabled);
    EXPECT_FALSE(item->enabled);
    EXPECT_EQ("on,off", describe(menu));
}

}  // namespace menuenum_test
}  // namespace
