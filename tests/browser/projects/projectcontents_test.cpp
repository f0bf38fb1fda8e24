// SPDX-License-Identifier: GPL-3.0-or-later
/* A project's categories and contents: which category takes a kind, a new project's empty
   categories, finding items by name across categories, the category queries a project view
   reads, the global-copy messages, the walk over all items and the "add" and "delete" its
   clients hear. Items here are made for names with no file, so nothing is read from disk. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/projects/projectcontents_internal.h"
#include "support/test_class.h"
#include "support/temp_folder.h"
#include "support/path_ids.h"
#include "zol_atom.h"
#include "zol_sysmem.h"

namespace {
namespace projectcontents_test {

// Drives a live project object through its messages and C functions and checks the answers. The
// fixture builds one project on a temporary folder before a test runs, and the tests fill it
// through the fixture's add, which files items with project_additem. Indexes, counts and error
// codes cross object_method as pointer-sized words, so word and as_long convert them on the way in
// and out. Tests that check notifications call attach before their first add, and what the
// listener hears collects in the list behind heard. The names here stand in category order: a
// name's position is the index getcategoryreference takes.
const char *const category_names[] = {"patchers", "media", "code", "data", "externals", "other"};

// The number itself becomes the pointer, so the result must not be dereferenced. This is also how
// a negative index such as word(-1) reaches a method.
void *word(t_atom_long value)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(value));
}

// The inverse of word: object_method returns a void pointer even where the answer is a count or an
// error code.
t_atom_long as_long(void *answer)
{
    return static_cast<t_atom_long>(reinterpret_cast<t_ptr_int>(answer));
}

// Records the notifications of the project it is attached to.
struct Listener {
    t_object ob;
};
// The list is static because listener_notify has no access to the fixture. It therefore outlives a
// test, and SetUp clears it so that lines from an earlier test are not compared.
std::vector<std::string> &heard()
{
    static std::vector<std::string> lines;
    return lines;
}
// Turns a notification into a line such as "add a.zolpat". Other messages are dropped before data
// is touched, since the cast to t_projectiteminfo is meant for these three. Messages are compared
// as symbol pointers, which works because gensym gives the same symbol for the same name.
void *listener_notify(Listener *, t_symbol *, t_symbol *message, void *, void *data)
{
    if (message == gensym("add") || message == gensym("delete") ||
        message == gensym("modified")) {
        heard().push_back(std::string(message->s_name) + " " +
                          static_cast<t_projectiteminfo *>(data)->name);
    }
    return nullptr;
}
// The static local registers the class on the first call and hands out the same class afterwards.
t_class *listener_class()
{
    static t_class *c = test_class_new("zoltest_projectlistener", sizeof(Listener), [](t_class *k) {
        class_addmethod(k, reinterpret_cast<method>(listener_notify), "notify", ZOL_ARG_CANT, 0);
    });
    return c;
}

// Owns the project and the optional listener and frees both in TearDown. Items are handed to the
// project and are not freed by the tests.
class Contents : public testing::Test {
protected:
    void SetUp() override
    {
        // The class has to exist before object_new looks up "project" by name.
        project_initclass();
        folder.addFolder("Song");
        x = static_cast<t_project *>(object_new(
            gensym("nobox"), gensym("project"), gensym("Song"),
            reinterpret_cast<void *>(static_cast<t_ptr_int>(id_of(folder.at("Song")))), nullptr));
        ASSERT_NE(nullptr, x);
        heard().clear();
    }
    void TearDown() override
    {
        // The listener is detached while the project still exists, and the project is freed last.
        // GoogleTest runs TearDown even after a failed ASSERT in SetUp, so either pointer may
        // still be null here.
        if (listener) {
            object_detach_byptr(listener, x);
            object_free(listener);
        }
        if (x) object_free(x);
    }
    // An item of that name and kind, filed in the kind's category (no file behind it).
    t_projectitem *add(const char *name, const char *kind, int32_t is_explicit = 1)
    {
        // Items start out local, not top level and with folder id 0. Tests that need other flags
        // write them to the returned item afterwards.
        t_projectitem *item = projectitem_new(x, name, kind, 1, 0, 0);
        if (!item) return nullptr;
        item->is_explicit = is_explicit;
        EXPECT_EQ(0, project_additem(x, item));
        return item;
    }
    // The lookup takes just the name, not the project, so the reference says which category is
    // meant and the project has to be passed separately to the queries.
    t_categoryref *category(const char *name) { return project_categorynamed(gensym(name)); }
    // Call this before the changes a test wants to hear, as earlier ones are not recorded.
    void attach()
    {
        listener = static_cast<t_object *>(object_alloc(listener_class()));
        ASSERT_NE(nullptr, listener);
        ASSERT_EQ(ZOL_ERR_NONE, object_attach_byptr(listener, x));
    }

    TempFolder folder;
    t_project *x = nullptr;
    t_object *listener = nullptr;
};

TEST_F(Contents, EachKindFallsIntoItsCategory)
{
    struct Case {
        const char *kind;
        const char *category;
    };
    const Case cases[] = {
        {"patcher", "patchers"},  {"helpfile", "patchers"}, {"audiofile", "media"},
        {"imagefile", "media"},   {"qubdsp", "code"},       {"javascript", "code"},
        {"json", "data"},         {"textfile", "data"},     {"object", "externals"},
        {"file", "other"},        {"folder", "other"},      {"collective", "other"},
        {"", "other"},            {"Patcher", "other"},  // kinds are names: case counts
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        const t_categoryref *found = project_categoryforkind(c.kind);
        ASSERT_NE(nullptr, found);
        EXPECT_STREQ(c.category, found->name->s_name);
        // All six categories are asked, so exactly one may accept the kind. For "json", "data"
        // must say yes and the other five no; in particular "other" must refuse a kind that has a
        // category of its own.
        for (const char *name : category_names) {
            const bool takes = categoryref_acceptskind(category(name), c.kind) != 0;
            EXPECT_EQ(std::string(name) == c.category, takes) << name;
        }
    }
}

TEST_F(Contents, ANewProjectHasSixEmptyCategoriesInOrder)
{
    t_object *ob = &x->ob;
    EXPECT_EQ(6, as_long(object_method(ob, gensym("getnumcategories"))));
    int32_t count = 0;
    t_symbol **keys = nullptr;
    // The key array belongs to the caller and goes back through dictionary_freekeys at the end of
    // the test.
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getkeys_ordered(x->contents, &count, &keys));
    ASSERT_EQ(6, count);
    for (int32_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(category_names[i]);
        EXPECT_STREQ(category_names[i], keys[i]->s_name);
        auto *ref = static_cast<t_categoryref *>(object_method(ob, gensym("getcategoryreference"),
                                                               word(i)));
        ASSERT_NE(nullptr, ref);
        EXPECT_EQ(keys[i], ref->name);
        EXPECT_EQ(0, as_long(object_method(ob, gensym("getnumitemsforcategory"), ref)));
        // The count and the array pointer start with junk on purpose: finding 0 and null
        // afterwards proves that the call wrote them. An empty category answers ZOL_ERR_GENERIC,
        // yet it must still reset both.
        t_atom_long n = 5;
        t_atom *av = reinterpret_cast<t_atom *>(&n);
        EXPECT_EQ(ZOL_ERR_GENERIC,
                  as_long(object_method(ob, gensym("getitemsforcategory"), ref, &n, &av)));
        EXPECT_EQ(0, n);
        EXPECT_EQ(nullptr, av);
    }
    dictionary_freekeys(x->contents, count, keys);
    // Valid indexes run from 0 to 5, so 6 and -1 are the nearest ones outside and must give null.
    EXPECT_EQ(nullptr, object_method(ob, gensym("getcategoryreference"), word(6)));
    EXPECT_EQ(nullptr, object_method(ob, gensym("getcategoryreference"), word(-1)));
}

TEST_F(Contents, FindingByNameTriesCategoriesInOrderExactThenIgnoringCase)
{
    // The pairs differ in case alone. Asking for "alpha.zolpat" returns the patcher "Alpha.zolpat"
    // although "media" holds the exact spelling: a category is tried exactly and then ignoring
    // case before the next category gets a turn.
    t_projectitem *alpha = add("Alpha.zolpat", "patcher");
    add("alpha.zolpat", "audiofile");
    t_projectitem *beta = add("Beta.wav", "audiofile");
    add("beta.wav", "textfile");
    // Both spellings sit in "data", so an exact request tells them apart. "DELTA.TXT" matches
    // neither exactly and takes the first in key order, "Delta.txt".
    t_projectitem *upper = add("Delta.txt", "json");
    t_projectitem *lower = add("delta.txt", "json");
    struct Case {
        const char *name;
        t_projectitem *want;
    };
    const Case cases[] = {
        {"Alpha.zolpat", alpha}, {"alpha.zolpat", alpha},  // the first category wins
        {"Beta.wav", beta},      {"beta.wav", beta},       {"BETA.WAV", beta},
        {"delta.txt", lower},    {"Delta.txt", upper},     {"DELTA.TXT", upper},  // key order
        {"gamma", nullptr},      {"", nullptr},            {"Beta.wa", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as a non-null junk pointer, so a miss passes only if the call sets it to null.
        // The function returns 0 for found and 1 for not found.
        t_projectitem *found = reinterpret_cast<t_projectitem *>(&found);
        EXPECT_EQ(c.want ? 0 : 1, project_finditembyname(x, c.name, &found));
        EXPECT_EQ(c.want, found);
    }
    // A null name counts as not found, and the result pointer may be null when just the answer
    // matters.
    EXPECT_EQ(1, project_finditembyname(x, nullptr, nullptr));
    EXPECT_EQ(0, project_finditembyname(x, "beta.WAV", nullptr));

    // Removed names are no longer found ignoring case either.
    project_removeitem(x, upper, 1);
    // With "Delta.txt" gone, the same request must fall through to the remaining spelling. The
    // pointer upper is not used again after the removal.
    t_projectitem *found = nullptr;
    EXPECT_EQ(0, project_finditembyname(x, "DELTA.TXT", &found));
    EXPECT_EQ(lower, found);
    project_removeitem(x, lower, 1);
    EXPECT_EQ(1, project_finditembyname(x, "DELTA.TXT", nullptr));
    EXPECT_EQ(1, project_finditembyname(x, "delta.txt", nullptr));
}

TEST_F(Contents, AnItemInACategoryIsFoundByItsExactNameWithItsFlags)
{
    // One row sets one flag, which shows its bit: toplevel 1, explicit 2, local 4, missing 8,
    // changed 16, parentmark 32. The last row sets them all: 1+2+4+8+16+32 = 63.
    struct Case {
        const char *name;
        int32_t t_toplevel, t_explicit, t_local, t_missing, t_changed, t_parentmark;
        t_atom_long flags;
    };
    const Case cases[] = {
        {"none.zolpat", 0, 0, 0, 0, 0, 0, 0},   {"top.zolpat", 1, 0, 0, 0, 0, 0, 1},
        {"added.zolpat", 0, 1, 0, 0, 0, 0, 2},  {"own.zolpat", 0, 0, 1, 0, 0, 0, 4},
        {"gone.zolpat", 0, 0, 0, 1, 0, 0, 8},   {"moved.zolpat", 0, 0, 0, 0, 1, 0, 16},
        {"marked.zolpat", 0, 0, 0, 0, 0, 1, 32}, {"all.zolpat", 1, 1, 1, 1, 1, 1, 63},
    };
    t_categoryref *patchers = category("patchers");
    for (const Case &c : cases) {
        t_projectitem *item = add(c.name, "patcher");
        ASSERT_NE(nullptr, item);
        // All six fields are overwritten because add leaves is_explicit and local at 1, which
        // would otherwise put 2 and 4 into every answer.
        item->toplevel = c.t_toplevel;
        item->is_explicit = c.t_explicit;
        item->local = c.t_local;
        item->missing = c.t_missing;
        item->changed = c.t_changed;
        item->parentmark = c.t_parentmark;
    }
    // A separate loop, so that every lookup runs with all eight items in the category.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const char *name = nullptr;
        const char *kind = nullptr;
        // No combination of the six bits gives -1, so a call that leaves the flags alone is
        // noticed.
        t_atom_long flags = -1;
        EXPECT_EQ(ZOL_ERR_NONE, as_long(object_method(&x->ob, gensym("getitemincategory"),
                                                      patchers, gensym(c.name), &name, &kind,
                                                      &flags)));
        EXPECT_STREQ(c.name, name);
        EXPECT_STREQ("patcher", kind);
        EXPECT_EQ(c.flags, flags);
    }
    // Exact names only, and only in the category asked.
    const struct {
        t_categoryref *category;
        const char *name;
    } misses[] = {{patchers, "TOP.zolpat"}, {patchers, "top"}, {category("media"), "top.zolpat"}};
    for (const auto &m : misses) {
        SCOPED_TRACE(m.name);
        // A miss must leave the caller's variables as they were. The three misses are a different
        // case, a name without its ending, and the right name in the wrong category.
        const char *name = "untouched";
        t_atom_long flags = -1;
        object_method(&x->ob, gensym("getitemincategory"), m.category, gensym(m.name), &name,
                      nullptr, &flags);
        EXPECT_STREQ("untouched", name);
        EXPECT_EQ(-1, flags);
    }
}

TEST_F(Contents, TheGlobalCopyIsAskedForAndChosenIgnoringCase)
{
    t_projectitem *shared = add("Shared.txt", "textfile");
    t_projectitem *own = add("Own.txt", "textfile");
    // The answer is 1 for an item whose local is 0. The other item keeps the 1 it got from add,
    // and an absent name answers 0 as well.
    shared->local = 0;
    auto wants = [&](const char *name) {
        return as_long(object_method(&x->ob, gensym("filewantsglobal"), gensym(name)));
    };
    const struct {
        const char *name;
        t_atom_long want;
    } cases[] = {{"Shared.txt", 1}, {"shared.TXT", 1}, {"Own.txt", 0}, {"own.txt", 0},
                 {"absent.txt", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.want, wants(c.name));
    }
    // The message finds "Own.txt" in spite of the case and clears its local flag, so the question
    // answered with 0 above now gives 1.
    object_method(&x->ob, gensym("setfilewantsglobal"), gensym("OWN.TXT"));
    EXPECT_EQ(0, own->local);
    EXPECT_EQ(1, wants("own.txt"));
}

TEST_F(Contents, ImplicitItemsAnswerOnlyForPatchersAndExplicitOnesMayBeNone)
{
    t_projectitem *patcher = add("Main.zolpat", "patcher");
    t_projectitem *sound = add("hit.aif", "audiofile", 0);
    t_projectitem *table = add("notes.txt", "textfile", 0);
    t_projectitem *kept = add("kept.txt", "textfile", 1);
    // All three depend on the patcher, but "kept.txt" is explicit and so must be missing from the
    // implicit list.
    for (t_projectitem *item : {sound, table, kept}) projectitem_addparent(item, patcher);

    struct Case {
        const char *category;
        const char *parent;
        t_atom_long result;
        std::vector<std::string> found;  // "category name"
    };
    const Case cases[] = {
        {"patchers", "Main.zolpat", ZOL_ERR_NONE, {"media hit.aif", "data notes.txt"}},
        {"patchers", "Other.zolpat", ZOL_ERR_GENERIC, {}},
        {"media", "Main.zolpat", ZOL_ERR_GENERIC, {}},  // even though hit.aif depends on it
        {"data", "Main.zolpat", ZOL_ERR_GENERIC, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.category) + " " + c.parent);
        // Junk again, so the failing rows prove that count and array are reset.
        t_atom_long count = 7;
        t_atom *av = reinterpret_cast<t_atom *>(&count);
        EXPECT_EQ(c.result, as_long(object_method(&x->ob,
                                                  gensym("getimplicititemsforcategoryitem"),
                                                  category(c.category), gensym(c.parent), &count,
                                                  &av)));
        ASSERT_EQ(static_cast<t_atom_long>(c.found.size()), count);
        std::vector<std::string> found;
        for (t_atom_long i = 0; i < count; ++i) {
            // An atom here carries a two-pointer block: the category reference, then the item's
            // name symbol. The caller owns the blocks as well as the atom array, so each block is
            // freed once its strings are copied and the array after the loop.
            auto **pair = static_cast<void **>(atom_getobj(av + i));
            found.push_back(std::string(static_cast<t_categoryref *>(pair[0])->name->s_name) +
                            " " + static_cast<t_symbol *>(pair[1])->s_name);
            sysmem_freeptr(pair);
        }
        EXPECT_EQ(c.found, found);
        if (av) sysmem_freeptr(av);
        if (!count) {
            EXPECT_EQ(nullptr, av);
        }
    }

    // Having items but no explicit ones is a success with count 0, as in "media". Having no items
    // at all is ZOL_ERR_GENERIC, as in "code".
    const struct {
        const char *category;
        t_atom_long result;
        std::vector<std::string> names;
    } explicits[] = {{"media", ZOL_ERR_NONE, {}},  // only implicit items: none, no failure
                     {"data", ZOL_ERR_NONE, {"kept.txt"}},
                     {"patchers", ZOL_ERR_NONE, {"Main.zolpat"}},
                     {"code", ZOL_ERR_GENERIC, {}}};
    for (const auto &e : explicits) {
        SCOPED_TRACE(e.category);
        t_atom_long count = 7;
        t_atom *av = nullptr;
        EXPECT_EQ(e.result, as_long(object_method(&x->ob, gensym("getexplicititemsforcategory"),
                                                  category(e.category), &count, &av)));
        std::vector<std::string> names;
        for (t_atom_long i = 0; i < count; ++i) names.push_back(atom_getsym(av + i)->s_name);
        EXPECT_EQ(e.names, names);
        if (av) sysmem_freeptr(av);
    }
}

TEST_F(Contents, TheWalkGoesFromTheLastKeyAndItsVisitorRemovesOrStops)
{
    attach();
    for (const char *name : {"a.zolpat", "b.zolpat", "c.zolpat"}) add(name, "patcher");
    add("d.txt", "textfile");
    struct Walk {
        std::vector<std::string> seen;
        std::string remove, stop;
    };
    // The return value steers the walk: 0 goes on, 1 removes the visited item and goes on, 2
    // stops. The lambda captures nothing, so it converts to a plain function pointer and gets its
    // Walk through data.
    auto visit = [](t_project *, t_projectitem *item, t_categoryref *, void *data) -> int32_t {
        auto *w = static_cast<Walk *>(data);
        w->seen.push_back(item->name->s_name);
        if (w->remove == item->name->s_name) return 1;
        return w->stop == item->name->s_name ? 2 : 0;
    };
    Walk first{{}, "b.zolpat", ""};
    // A walk that reaches the end returns 0. Categories come in their usual order but keys run
    // backwards inside one, so c, b, a of "patchers" precede d.txt of "data".
    EXPECT_EQ(0, project_iterate(x, visit, &first));
    EXPECT_EQ((std::vector<std::string>{"c.zolpat", "b.zolpat", "a.zolpat", "d.txt"}), first.seen);
    EXPECT_EQ(1, project_finditembyname(x, "b.zolpat", nullptr));

    // The last key is visited first, so stopping at "c.zolpat" ends the walk after one item, and
    // -1 reports the stop.
    Walk second{{}, "", "c.zolpat"};
    EXPECT_EQ(-1, project_iterate(x, visit, &second));
    EXPECT_EQ(std::vector<std::string>{"c.zolpat"}, second.seen);

    // The removal by the visitor's return value is announced once, and the stopped walk announces
    // nothing.
    EXPECT_EQ((std::vector<std::string>{"add a.zolpat", "add b.zolpat", "add c.zolpat",
                                        "add d.txt", "delete b.zolpat"}),
              heard());
}

TEST_F(Contents, AWatchedFileThatChangesIsReportedAsModified)
{
    attach();
    add("a.txt", "textfile");
    // A writable array, because object_method takes untyped pointers that are not const and a
    // string literal would not convert.
    char name[] = "a.txt";
    object_method(&x->ob, gensym("filechanged"), name, word(-3));
    x->closing = 1;  // a project being freed reports nothing
    object_method(&x->ob, gensym("filechanged"), name, word(-3));
    // Cleared again so that TearDown frees a project in its ordinary state.
    x->closing = 0;
    EXPECT_EQ((std::vector<std::string>{"add a.txt", "modified a.txt"}), heard());
}

TEST_F(Contents, AVisitorMayRemoveItemsTheWalkHasNotReached)
{
    t_projectitem *a = add("a.zolpat", "patcher");
    add("b.zolpat", "patcher");
    add("c.zolpat", "patcher");
    struct Walk {
        std::vector<std::string> seen;
        t_projectitem *a;
    } walk{{}, a};
    auto visit = [](t_project *p, t_projectitem *item, t_categoryref *, void *data) -> int32_t {
        auto *w = static_cast<Walk *>(data);
        w->seen.push_back(item->name->s_name);
        // The size is 1 while "c.zolpat" is being visited, so "a.zolpat" disappears two steps
        // ahead. The walk must then skip it and not use an item pointer taken earlier; it sees c
        // and b.
        if (w->seen.size() == 1) project_removeitem(p, w->a, 1);  // not reached yet
        return 0;
    };
    EXPECT_EQ(0, project_iterate(x, visit, &walk));
    EXPECT_EQ((std::vector<std::string>{"c.zolpat", "b.zolpat"}), walk.seen);
    EXPECT_EQ(1, project_finditembyname(x, "a.zolpat", nullptr));
}

TEST_F(Contents, ALongNameIsCutInItsLowerCaseCopy)
{
    // 604 characters, more than the lower-case buffer holds.
    const std::string name = std::string(600, 'Q') + ".txt";
    t_projectitem *item = add(name.c_str(), "textfile");
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(name, item->name->s_name);
    // The buffer keeps one place for the terminating zero, so LOWERNAME - 1 letters remain and
    // ".txt" is cut off. The name symbol keeps the full length.
    EXPECT_EQ(std::string(ZOL_PROJECTITEM_LOWERNAME - 1, 'q'), item->lowername);
    // The cut copy must not spoil the search: the full name in the opposite case still finds the
    // item.
    EXPECT_EQ(0, project_finditembyname(x, (std::string(600, 'q') + ".TXT").c_str(), nullptr));
}

}  // namespace projectcontents_test
}  // namespace
