// SPDX-License-Identifier: GPL-3.0-or-later
/* What the bpatcher box answers: its name for menus, its context-menu items, the transform back
   to an object box, a reload after its file changed, clicks through it, its box views and the
   file browser's query. */
#include "patcher/boxes/bpatcher_fixture.h"
#include "patcher/document/jpatcher_dirty_internal.h"

#include "support/test_class.h"
#include "zol_style.h"

namespace {
namespace bpatchermessages {

using namespace bpatcher_fixture;

// Makes bpatcher boxes from fragments of JSON entries, sends them messages by name and compares
// what they answer with a table. SetUp writes sub.zolpat before a test body runs, so a box that
// names the file can load it when it is made. The tests look at the box's direct reply, at what it
// writes through pointers, or at the patcher shown() gives for it. The last test needs no
// bpatcher: it asks plain patchers one question about their project and a stored entry.
class BpatcherMessagesTest : public BpatcherTest {
protected:
    void SetUp() override
    {
        BpatcherTest::SetUp();
        // The one object in this file reads back as "zptest a", which the reload test relies on to
        // tell old contents from new.
        addFile("sub.zolpat", plain_file({"a"}));
    }
};

TEST_F(BpatcherMessagesTest, PnameIsTheFileNameOrTheClass)
{
    // The second row has "embed" but no file name, so embedding alone still gives the class name.
    const std::pair<const char *, const char *> cases[] = {
        {"", "bpatcher"},
        {"\"embed\" : 1", "bpatcher"},
        {"\"name\" : \"sub.zolpat\"", "sub.zolpat"},
    };
    for (const auto &[entries, expected] : cases) {
        SCOPED_TRACE(entries);
        t_object *box = make(entries);
        EXPECT_STREQ(expected, static_cast<const char *>(object_method(box, gensym("pname"))));
    }
}

TEST_F(BpatcherMessagesTest, TheContextMenuNamesTheFileOrTheEmbeddedPatcher)
{
    struct Case {
        const char *entries;
        std::vector<std::string> items;  // empty: no items
    };
    // In the last row both "name" and "embed" are given: embedding wins, and the file name
    // disappears from both items.
    const Case cases[] = {
        {"", {}},
        {"\"name\" : \"sub.zolpat\"", {"Open Original sub.zolpat", "New View of sub.zolpat"}},
        {"\"name\" : \"sub.zolpat\", \"embed\" : 1",
         {"New Patcher With Contents of Embedded Patcher", "New View of Embedded Patcher"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entries);
        t_object *box = make(c.entries);
        // Cleared before the call, so an empty box that writes nothing passes, and a stale value
        // cannot stand in for an answer.
        t_atom_long state = 0;
        t_symbol *items[2] = {nullptr, nullptr};
        object_method(box, gensym("contextmenu"), &state, items);
        // An empty box has no items to compare; going on would index an empty vector.
        if (c.items.empty()) {
            EXPECT_EQ(0, state);
            EXPECT_EQ(nullptr, items[0]);
            continue;
        }
        EXPECT_EQ(2, state);
        ASSERT_NE(nullptr, items[0]);
        ASSERT_NE(nullptr, items[1]);
        EXPECT_EQ(c.items[0], items[0]->s_name);
        EXPECT_EQ(c.items[1], items[1]->s_name);
    }
}

TEST_F(BpatcherMessagesTest, TheTransformToAnObjectBoxKeepsTheFileOrTheContents)
{
    struct Case {
        const char *entries;
        const char *zolclass;
        const char *text;  // null: no text
        bool contents;     // the embedded patcher comes along
    };
    // Arguments follow the name, parted by spaces: 1 and "two" after sub.zolpat give "sub.zolpat 1
    // two". An embedded box has the word "patcher" where the file name would stand, so its
    // argument 3 gives "patcher 3".
    const Case cases[] = {
        {"", "patcher", nullptr, false},
        {"\"name\" : \"sub.zolpat\"", "newobj", "sub.zolpat", false},
        {"\"name\" : \"sub.zolpat\", \"args\" : [ 1, \"two\" ]", "newobj", "sub.zolpat 1 two",
         false},
        {"\"embed\" : 1", "newobj", "patcher", true},
        {"\"embed\" : 1, \"args\" : [ 3 ]", "newobj", "patcher 3", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entries);
        t_object *box = make(c.entries);
        t_dictionary *out = nullptr;
        // The function is fetched and cast because it takes a dictionary pointer to fill and
        // returns an integer, a signature the plain message call does not spell out.
        method m = zgetfn(box, gensym("transform_topatcher"));
        ASSERT_NE(nullptr, m);
        reinterpret_cast<t_atom_long (*)(t_object *, t_symbol *, t_dictionary **)>(m)(
            box, gensym("transform_topatcher"), &out);
        ASSERT_NE(nullptr, out);
        Dict d(out);
        t_symbol *zolclass = nullptr;
        dictionary_getsym(d.get(), gensym("zolclass"), &zolclass);
        EXPECT_EQ(gensym(c.zolclass), zolclass);
        const char *text = nullptr;
        t_symbol *text_sym = nullptr;
        // The text may be held as a symbol or as a string, so both are tried. When neither is
        // there, text stays null, as the row for the empty box expects.
        if (dictionary_getsym(d.get(), gensym("text"), &text_sym) == ZOL_ERR_NONE && text_sym)
            text = text_sym->s_name;
        else
            dictionary_getstring(d.get(), gensym("text"), &text);
        if (c.text) EXPECT_STREQ(c.text, text);
        else EXPECT_EQ(nullptr, text);
        EXPECT_EQ(c.contents, dictionary_hasentry(d.get(), gensym("patcher")) != 0);
    }
}

TEST_F(BpatcherMessagesTest, PupdateReloadsAFileBoxButNeverAnEmbeddedOne)
{
    t_object *filed = make("\"name\" : \"sub.zolpat\"");
    t_object *embedded = make("\"name\" : \"sub.zolpat\", \"embed\" : 1");
    // Rewritten after both boxes were made, so a box showing "changed" must have read the file
    // again. The embedded one keeps the contents it took at creation.
    addFile("sub.zolpat", plain_file({"changed"}));
    for (t_object *box : {filed, embedded})
        object_method(box, gensym("pupdate"), parent, box);
    EXPECT_EQ(std::vector<std::string>{"zptest changed"}, texts(shown(filed)));
    EXPECT_EQ(std::vector<std::string>{"zptest a"}, texts(shown(embedded)));
}

TEST_F(BpatcherMessagesTest, ClicksReachAnEmptyBoxUnlessItClicksThrough)
{
    struct Case {
        const char *entries;
        t_atom_long clickthrough;
        t_ptr_int hit;
    };
    // Clicking through needs both conditions: a box showing a file is hit even with the attribute
    // on, and an empty one is hit while it is off.
    const Case cases[] = {
        {"\"name\" : \"sub.zolpat\"", 1, 1},
        {"", 0, 1},
        {"", 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entries);
        t_object *box = make(c.entries);
        object_attr_setlong(box, gensym("clickthrough"), c.clickthrough);
        method m = zgetfn(box, gensym("hittest"));
        ASSERT_NE(nullptr, m);
        // The answer is a number carried in a pointer, so it is cast back to an integer of pointer
        // size before the comparison.
        EXPECT_EQ(c.hit, reinterpret_cast<t_ptr_int>(
                             reinterpret_cast<void *(*)(t_object *)>(m)(box)));
    }
}

TEST_F(BpatcherMessagesTest, QueriesOfViewsDragsAndFiles)
{
    t_object *empty = make("");
    t_object *box = make("\"name\" : \"sub.zolpat\"");
    EXPECT_EQ(nullptr, object_method(empty, gensym("getboxview")));
    for (const char *yes : {"candisplayview", "defaultvisibility", "hideobjecttransforms"})
        EXPECT_EQ(1, reinterpret_cast<t_ptr_int>(object_method(empty, gensym(yes)))) << yes;
    // The argument is a number passed as a pointer: 0 asks for the box itself, 1 for the patcher
    // it shows. An empty box has none to give and answers itself for 1 too.
    EXPECT_EQ(box, object_method(box, gensym("dragtarget"), reinterpret_cast<void *>(0)));
    EXPECT_EQ(shown(box), object_method(box, gensym("dragtarget"), reinterpret_cast<void *>(1)));
    EXPECT_EQ(empty, object_method(empty, gensym("dragtarget"), reinterpret_cast<void *>(1)));
    t_symbol *menuname = nullptr;
    object_method(box, gensym("getmenuclassname"), &menuname);
    EXPECT_EQ(gensym("bpatcher"), menuname);
    t_linklist *query = nullptr;
    object_method(box, gensym("getfilesquery"), &query);
    ASSERT_NE(nullptr, query);
    ASSERT_EQ(1, linklist_getsize(query));
    auto *entry = static_cast<t_dictionary *>(linklist_getindex(query, 0));
    t_symbol *kind = nullptr, *message = nullptr;
    dictionary_getsym(entry, gensym("kind"), &kind);
    dictionary_getsym(entry, gensym("message"), &message);
    EXPECT_EQ(gensym("bpatchers"), kind);
    EXPECT_EQ(gensym("replace"), message);
    // The list is freed last, because entry points at a dictionary inside it.
    object_free(query);
}

TEST_F(BpatcherMessagesTest, AnEditedShownPatcherDisablesNameAndArgs)
{
    addFile("sub.zolpat", plain_file({"a"}));
    struct Case {
        const char *label, *entries;
        bool edited;
        int32_t name, args;  // disabled flags afterwards
    };
    // "args" follows the edited state alone, while "name" is disabled by embedding as well: the
    // unedited embedded row gives 1 and 0.
    const Case cases[] = {
        {"file, unedited", "\"name\" : \"sub.zolpat\"", false, 0, 0},
        {"file, edited", "\"name\" : \"sub.zolpat\"", true, 1, 1},
        {"embedded, unedited", "\"embed\" : 1", false, 1, 0},
        {"embedded, edited", "\"embed\" : 1", true, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        t_object *box = make(c.entries);
        ASSERT_NE(nullptr, box);
        auto *view = static_cast<t_object *>(object_method(box, gensym("getboxview")));
        ASSERT_NE(nullptr, view);
        // The patcher is marked before the notice is sent, since the notice passes on the view's
        // "dirty" value as it stands at that moment.
        if (c.edited) jpatcher_markedited(shown(box));
        object_method(box, gensym("notify"), gensym("nobox"), gensym("attr_modified"), view,
                      object_attr_get(view, gensym("dirty")));
        EXPECT_EQ(c.name, object_attr_getdisabled(box, gensym("name")));
        EXPECT_EQ(c.args, object_attr_getdisabled(box, gensym("args")));
        object_free(view);
    }
}

TEST_F(BpatcherMessagesTest, ADeviceIsAPatcherWithAProjectAndADeviceEntry)
{
    t_object *project = keep(patcher_new_empty());  // any live object serves as the project
    struct Case {
        const char *label;
        bool project, entry;
        t_ptr_int holds;
    };
    const Case cases[] = {
        {"neither", false, false, 0},
        {"a project without the entry", true, false, 0},
        {"the entry without a project", false, true, 0},
        {"both", true, true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        t_object *p = patcher();
        if (c.project) jpatcher_record(p)->project = project;
        // The entry is stored with a null object, so the row "both" shows that its presence counts
        // and not what it holds.
        if (c.entry) object_obex_storeflags(p, gensym("##azod##"), nullptr, ZOL_OBJ_FLAG_REF);
        EXPECT_EQ(c.holds, reinterpret_cast<t_ptr_int>(object_method(p, gensym("holdsazod"))));
        // The project is shared by the rows and kept by the fixture. Clearing the pointer leaves
        // no patcher tied to it when the patchers go away.
        jpatcher_record(p)->project = nullptr;
    }
}

}  // namespace bpatchermessages
}  // namespace
