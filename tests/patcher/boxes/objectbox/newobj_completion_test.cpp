// SPDX-License-Identifier: GPL-3.0-or-later
/* What the object box answers its text field while a class name is typed: the token the caret
   is in, the text with a new first word, the candidates of a class namespace or of the object
   name table with the user's recent names, and the information about one candidate. */
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "app/prefs/userhistory_internal.h"
#include "kernel/files/hooks/userdb_hooks.h"
#include "kernel/object/hooks/loader_hooks.h"
#include "patcher/boxes/box_fixture.h"
#include "patcher/boxes/objectbox/newobj_completion.h"
#include "zol_attr.h"
#include "zol_filekind.h"
#include "zol_hashtab.h"
#include "zol_jgraphics.h"
#include "zol_sysmem.h"

namespace {
namespace newobj_completion_test {

using namespace box_fixture;

// Classes of a namespace of their own, made once for every test.
t_symbol *test_space()
{
    // The lambda runs on the first call, so the four classes are registered a single time however
    // many tests ask. The names are picked to overlap: "alp" lies inside zcalpha, zcalphabet and
    // zcbetalpha but not zcbeta, and "zcb" starts two of them.
    static t_symbol *space = [] {
        for (const char *name : {"zcalpha", "zcalphabet", "zcbeta", "zcbetalpha"}) {
            t_class *c = class_new(name, nullptr, nullptr, sizeof(t_object), nullptr, 0);
            class_register(gensym("zcspace"), c);
        }
        return gensym("zcspace");
    }();
    return space;
}

// One reply of the box, copied out of its arrays; names[i] and kinds[i] belong together. The
// history table is borrowed: the fixture frees it in TearDown, so a test must not.
struct Answer {
    std::vector<std::string> names;
    std::vector<std::string> kinds;
    t_hashtab *history = nullptr;
};

class ObjectBoxCompletion : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        // Recent names outlive a patcher, so they are dropped before and after a test. The checks
        // for a null history table rely on starting with none.
        userhistory_forget();
        p = patcher();
        ASSERT_NE(nullptr, p);
        box = make_box(p, "");
        ASSERT_NE(nullptr, box);
    }
    void TearDown() override
    {
        for (t_hashtab *h : histories) object_free(h);
        userhistory_forget();
        PatcherTest::TearDown();
    }
    // The namespace is set on the patcher after SetUp has made the box, so the box has to answer
    // from its patcher's present setting and not from one it read when it was made.
    void use_namespace(t_symbol *space)
    {
        object_attr_setsym(p, gensym("classnamespace"), space);
    }
    Answer query(const char *pattern, t_ptr_int mode)
    {
        t_atom_long count = -1;
        t_symbol **names = nullptr, **kinds = nullptr;
        t_hashtab *history = nullptr;
        // object_method passes untyped arguments, so the mode is widened to a pointer-sized value
        // to fill a whole argument slot. The results come back through the four addresses that
        // follow.
        object_method(box, gensym("autocompletion_query"), pattern, reinterpret_cast<void *>(mode),
                      &count, &names, &kinds, &history);
        Answer a;
        for (t_atom_long i = 0; i < count; ++i) {
            a.names.push_back(names[i]->s_name);
            a.kinds.push_back(kinds[i]->s_name);
        }
        // No match must leave both arrays null, not allocated with a length of zero.
        if (count == 0) {
            EXPECT_EQ(nullptr, names);
            EXPECT_EQ(nullptr, kinds);
        }
        // The two arrays belong to the caller. Their elements are interned symbols and are not
        // freed; the strings were copied above, so the Answer does not depend on the arrays.
        sysmem_freeptr(names);
        sysmem_freeptr(kinds);
        a.history = history;
        if (history) histories.push_back(history);
        return a;
    }
    t_object *p = nullptr;
    t_object *box = nullptr;
    std::vector<t_hashtab *> histories;
};

TEST_F(ObjectBoxCompletion, TheTokenTheCaretIsIn)
{
    // The caret is an offset in characters, and start is the offset of the first word. The mode is
    // 0 in the first word, 1 in later text and 2 from a later word that begins with "@". A caret
    // at 5 gives 0 in "metro", where the text ends, but 1 in "metro 100 200", where a blank
    // follows. An "@" inside a word, as in "a@b", or at the head of the first word does not give
    // 2.
    struct Case {
        const char *text;
        t_ptr_int caret;
        t_ptr_int mode;
        t_atom_long start;
    } cases[] = {
        {"metro", 5, 0, 0},
        {"metro 100 200", 2, 0, 0},
        {"metro 100 200", 4, 0, 0},
        {"metro 100 200", 5, 1, 0},
        {"metro 100 200", 13, 1, 0},
        {"metro 100 @active 1", 19, 2, 0},
        {"metro @active 1", 6, 2, 0},
        {"metro a@b", 9, 1, 0},
        {"@metro 1", 8, 1, 0},
        {"  metro 1", 4, 0, 2},
        {"  metro 1", 9, 1, 2},
        {"\tmetro\t1", 8, 1, 1},
        {"", 0, 0, 0},
        {"   ", 3, 0, 3},
        {nullptr, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text ? c.text : "(null)") + " at " + std::to_string(c.caret));
        // A non-null starting value makes the null expected for a null text a real result and not
        // a leftover.
        const char *token = "unset";
        // The returned pointer is the mode number itself, not an address; it must be cast back and
        // never followed.
        void *mode = object_method(box, gensym("tokenmode"), c.text,
                                   reinterpret_cast<void *>(c.caret), &token);
        EXPECT_EQ(c.mode, reinterpret_cast<t_ptr_int>(mode));
        if (c.text) {
            // This compares addresses, not characters: the token points into the caller's own text
            // and lives no longer than it. For three blanks it points at the terminating zero,
            // offset 3.
            EXPECT_EQ(c.text + c.start, token) << "the token is the text from its first word";
        } else {
            EXPECT_EQ(nullptr, token);
        }
    }
}

TEST_F(ObjectBoxCompletion, ANewNameReplacesTheFirstWord)
{
    // Blanks before the first word are dropped while those after it stay: a tab, "m", two blanks
    // and "2" become "x", two blanks and "2". Blank, empty or null text leaves the new name alone.
    struct Case {
        const char *name, *text, *want;
    } cases[] = {
        {"zoomy", "  ab 3", "zoomy 3"},
        {"line", "metro 1 2", "line 1 2"},
        {"line", "metro", "line"},
        {"line", "", "line"},
        {"line", "   ", "line"},
        {"x", "\tm  2", "x  2"},
        {"line", nullptr, "line"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " over " + (c.text ? c.text : "(null)"));
        char *text = nullptr;
        t_atom_long before = -1, after = -1;
        object_method(box, gensym("replacenametext"), c.name, c.text, nullptr, &text, &before,
                      &after);
        ASSERT_NE(nullptr, text);
        EXPECT_STREQ(c.want, text);
        // Both positions are just past the new name: "line" over "metro 1 2" gives 4 and 4,
        // whatever the length of the word replaced.
        EXPECT_EQ(t_atom_long(std::strlen(c.name)), before);
        EXPECT_EQ(t_atom_long(std::strlen(c.name)), after);
        sysmem_freeptr(text);
    }
}

TEST_F(ObjectBoxCompletion, AnotherNamespaceOffersItsOwnClassesSorted)
{
    use_namespace(test_space());
    using Names = std::vector<std::string>;
    // Mode 0 matches the start of a name. Modes 1 and 2 match further inside, so "zcb", which
    // occurs only at the start, finds nothing, and the single letter "a" is too short in mode 1
    // though several names contain it. Mode 3 offers nothing.
    struct Case {
        const char *pattern;
        t_ptr_int mode;
        Names want;
    } cases[] = {
        {"zcal", 0, {"zcalpha", "zcalphabet"}},
        {"z", 0, {"zcalpha", "zcalphabet", "zcbeta", "zcbetalpha"}},
        {"alp", 1, {"zcalpha", "zcalphabet", "zcbetalpha"}},
        {"zcb", 1, {}},
        {"a", 1, {}},
        {"alp", 2, {"zcalpha", "zcalphabet", "zcbetalpha"}},
        {"zcb", 2, {}},
        {"alp", 3, {}},
        {"zcx", 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " mode " + std::to_string(c.mode));
        Answer a = query(c.pattern, c.mode);
        EXPECT_EQ(c.want, a.names);
        // Building the wanted kinds from the number of wanted names checks the length of the
        // second array along with its contents.
        EXPECT_EQ(Names(c.want.size(), "object"), a.kinds);
        EXPECT_EQ(nullptr, a.history);
    }
}

TEST_F(ObjectBoxCompletion, ANamespaceListStopsAtItsBound)
{
    static t_symbol *crowded = [] {
        for (int i = 0; i < 1030; ++i) {
            // Counting from 10000 keeps five digits in each name, so alphabetical order is also
            // numeric order and the names at both ends can be predicted.
            const std::string name = "zcmany" + std::to_string(10000 + i);
            t_class *c = class_new(name.c_str(), nullptr, nullptr, sizeof(t_object), nullptr, 0);
            class_register(gensym("zccrowded"), c);
        }
        return gensym("zccrowded");
    }();
    use_namespace(crowded);
    Answer a = query("zcmany", 0);
    // Of the 1030 names, 1024 are kept: 10000 to 11023. The last six, 11024 to 11029, are cut off.
    ASSERT_EQ(1024u, a.names.size());
    EXPECT_EQ("zcmany10000", a.names.front());
    EXPECT_EQ("zcmany11023", a.names.back());
}

TEST_F(ObjectBoxCompletion, TheBoxNamespaceOffersTheNameTableOnceEachWithRecentNames)
{
    userdb_hooks.nametab_add(gensym("ZCTabled"), gensym("ZCTabled"), gensym(""), nullptr);
    userdb_hooks.nametab_add(gensym("zctabled"), gensym("zctabled"), gensym(""), nullptr);
    userdb_hooks.nametab_add(gensym("zctabledist"), gensym("zctabledist"), gensym(""), nullptr);
    // This class is never added to the name table by hand; registering it in "box" is enough for
    // it to be offered beside the three names above.
    static t_class *registered = [] {
        t_class *c = class_new("zctabledbox", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_register(gensym("box"), c);
        return c;
    }();
    ASSERT_NE(nullptr, registered);
    using Names = std::vector<std::string>;
    // Matching heeds case: "zctabled" in mode 0 gives the lowercase spelling, and "Tabled" finds
    // just the name with a capital T. Unlike in another namespace, the single letter "z" gives
    // nothing here, and mode 2 also takes names that start with the pattern.
    struct Case {
        const char *pattern;
        t_ptr_int mode;
        Names want;
    } cases[] = {
        {"zctabled", 0, {"zctabled", "zctabledbox", "zctabledist"}},
        // Both spellings match: the first in name order stands for both.
        {"Tabled", 1, {"ZCTabled"}},
        {"abled", 1, {"ZCTabled", "zctabledbox", "zctabledist"}},
        {"z", 0, {}},
        {"abled", 2, {"ZCTabled", "zctabledbox", "zctabledist"}},
        {"zctabled", 2, {"zctabled", "zctabledbox", "zctabledist"}},
        {"zctabled", 3, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " mode " + std::to_string(c.mode));
        Answer a = query(c.pattern, c.mode);
        EXPECT_EQ(c.want, a.names);
        EXPECT_EQ(Names(c.want.size(), "object"), a.kinds);
        EXPECT_EQ(nullptr, a.history);
    }
}

// A typed word that makes a box as it stands is a candidate of its own, however short, so the
// list can keep it first; a word that makes nothing, or a search inside names, adds nothing.
TEST_F(ObjectBoxCompletion, ATypedWordThatMakesABoxIsACandidate)
{
    static t_class *aliased = [] {
        t_class *c = class_new("zcaliased", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_register(gensym("box"), c);
        class_alias(c, gensym("Q"));
        return c;
    }();
    ASSERT_NE(nullptr, aliased);
    using Names = std::vector<std::string>;
    // An empty space stands for the box namespace. "Q" is found through its alias, but "q" is not,
    // so the typed word must match in case. "zcbeta" is both a typed word and a match by its
    // start, yet it is listed once.
    struct Case {
        const char *space;
        const char *pattern;
        t_ptr_int mode;
        Names want;
    } cases[] = {
        {"", "p", 0, {"p"}},
        {"", "Q", 0, {"Q"}},
        {"", "p", 1, {}},
        {"", "q", 0, {}},
        {"", "zq", 0, {}},
        {"zcspace", "zcbeta", 0, {"zcbeta", "zcbetalpha"}},
        // Another namespace has no sub-patcher words.
        {"zcspace", "p", 0, {}},
    };
    // Called for its registrations alone, since the cases name the space by its string; without it
    // this test would fail when run by itself.
    test_space();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.space) + " " + c.pattern + " mode " + std::to_string(c.mode));
        use_namespace(gensym(c.space));
        Answer a = query(c.pattern, c.mode);
        EXPECT_EQ(c.want, a.names);
        EXPECT_EQ(Names(c.want.size(), "object"), a.kinds);
    }
}

TEST_F(ObjectBoxCompletion, RecentNamesContainingThePatternAreRankedByRecency)
{
    t_symbol *history = gensym("newobj"), *object = gensym("object"), *none = gensym("");
    // The order of these calls is what the ranking is tested on. The middle entry does not contain
    // "recent", so the table must hold two names and not three.
    userhistory_add(history, gensym("zcrecentold"), object, none);
    userhistory_add(history, gensym("zcelsewhere"), object, none);
    userhistory_add(history, gensym("zcrecentnew"), object, none);
    // The pattern is not at the start of either name, yet mode 0 finds both: recent names are
    // searched by containment in these three modes, unlike the candidates.
    for (t_ptr_int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        Answer a = query("recent", mode);
        ASSERT_NE(nullptr, a.history);
        EXPECT_EQ(2, hashtab_getsize(a.history));
        t_atom_long older = 0, newer = 0;
        EXPECT_EQ(ZOL_ERR_NONE, hashtab_lookuplong(a.history, gensym("zcrecentold"), &older));
        EXPECT_EQ(ZOL_ERR_NONE, hashtab_lookuplong(a.history, gensym("zcrecentnew"), &newer));
        // Just the order of the two stored numbers counts, a larger one being more recent; their
        // actual values are left open.
        EXPECT_GT(newer, older);
    }
    // When no recent name matches, the answer is a null table and not an empty one.
    EXPECT_EQ(nullptr, query("zcnowhere", 0).history);
}

TEST_F(ObjectBoxCompletion, WhatTheBoxSaysAboutACandidate)
{
    void *provider = nullptr;
    // The box is its own provider of completions and says so twice, as the return value and
    // through the pointer.
    EXPECT_EQ(box, object_method(box, gensym("autocompletion"), &provider));
    EXPECT_EQ(box, provider);

    t_atom_long count = -1;
    // The value 1 is a marker that is never followed; finding null afterwards proves that the
    // method wrote to it.
    void *list = reinterpret_cast<void *>(1);
    EXPECT_EQ(nullptr, object_method(box, gensym("getattributeinfo"), gensym("interval"), &count,
                                     &list));
    EXPECT_EQ(0, count);
    EXPECT_EQ(nullptr, list);

    // Lookup of one candidate ignores case, so "ZCBETA" finds zcbeta. That is why the name check
    // further down ignores case too.
    struct Case {
        const char *space, *name;
        bool found;
    } cases[] = {
        {"zcspace", "zcbeta", true},
        {"zcspace", "ZCBETA", true},
        {"zcspace", "zcnosuchclass", false},
        {"", "newobj", true},
    };
    test_space();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.space) + " " + c.name);
        use_namespace(gensym(c.space));
        count = -1;
        list = reinterpret_cast<void *>(1);
        auto *found = static_cast<t_class *>(
            object_method(box, gensym("getargumentinfo"), gensym(c.name), &count, &list));
        EXPECT_EQ(c.found, found != nullptr);
        if (found) {
            EXPECT_STRCASEEQ(c.name, class_nameget(found)->s_name);
        }
        EXPECT_EQ(0, count);
        EXPECT_EQ(nullptr, list);
        // A patcher whose namespace is the empty symbol reports "box". Symbols are interned, so
        // comparing pointers compares names.
        t_symbol *expected = c.space[0] ? gensym(c.space) : gensym("box");
        EXPECT_EQ(expected, object_method(box, gensym("getdescription")));
    }
}

// No instance is made here; the struct supplies the size and the field offsets that the class and
// its attributes are declared with.
struct Attributed {
    t_object ob;
    t_atom_long active;
    double rate;
};

// The class's attributes by name, each with its type and label; a class without any, or an
// unknown one, gives none.
TEST_F(ObjectBoxCompletion, AttributeInfoListsTheClassesAttributes)
{
    static t_class *made = [] {
        t_class *c = class_new("zcattributed", nullptr, nullptr, sizeof(Attributed), nullptr, 0);
        // "rate" is added before "active", yet the list is expected with "active" first, which
        // shows that it is sorted by name and not by order of adding.
        class_addattr(c, attr_offset_new("rate", gensym("float64"), 0, nullptr, nullptr,
                                         offsetof(Attributed, rate)));
        class_addattr(c, attr_offset_new("active", gensym("long"), 0, nullptr, nullptr,
                                         offsetof(Attributed, active)));
        t_atom label;
        atom_setsym(&label, gensym("Active"));
        // The label is attached by the attribute's name, so "active" has to be on the class
        // already. "rate" gets none, and its label must come back null.
        class_attr_addattr_atoms(c, "active", "label", gensym("symbol"), 0, 1, &label);
        // A namespace of their own: the completion tests list every class of theirs.
        class_register(gensym("zcattrspace"), c);
        class_register(gensym("zcattrspace"),
                       class_new("zcplain", nullptr, nullptr, sizeof(t_object), nullptr, 0));
        return c;
    }();
    ASSERT_NE(nullptr, made);
    use_namespace(gensym("zcattrspace"));
    t_atom_long count = -1;
    AttributeInfo *list = nullptr;
    object_method(box, gensym("getattributeinfo"), gensym("zcattributed"), &count, &list);
    ASSERT_EQ(2, count);
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(gensym("active"), list[0].name);
    EXPECT_STREQ("long", list[0].type);
    EXPECT_STREQ("Active", list[0].label);
    EXPECT_EQ(1, list[0].count);
    EXPECT_EQ(gensym("rate"), list[1].name);
    EXPECT_STREQ("float64", list[1].type);
    EXPECT_EQ(nullptr, list[1].label);
    // The list is a single block owned by the caller; the names, types and labels it points to are
    // not freed with it.
    sysmem_freeptr(list);
    for (const char *none : {"zcplain", "zcnosuchclass"}) {
        SCOPED_TRACE(none);
        count = -1;
        list = reinterpret_cast<AttributeInfo *>(1);
        object_method(box, gensym("getattributeinfo"), gensym(none), &count, &list);
        EXPECT_EQ(0, count);
        EXPECT_EQ(nullptr, list);
    }
}

// A loader that makes "zcondemand" when asked for it, as a module file would.
t_zol_err load_on_demand(t_symbol *name) noexcept
{
    // Other names are refused, so a class can be found through this loader for the one tested name
    // alone.
    if (name != gensym("zcondemand")) return ZOL_ERR_GENERIC;
    t_class *c = class_new("zcondemand", nullptr, nullptr, sizeof(t_object), nullptr, 0);
    return class_register(gensym("box"), c);
}

TEST_F(ObjectBoxCompletion, ArgumentInfoLoadsTheClassItNames)
{
    const auto saved = loader_hooks.loader_loadclass;
    loader_hooks.loader_loadclass = load_on_demand;
    t_atom_long count = -1;
    void *list = nullptr;
    auto *found = static_cast<t_class *>(object_method(box, gensym("getargumentinfo"),
                                                       gensym("zcondemand"), &count, &list));
    // The hook is put back before the assertion, because a failing ASSERT leaves the test at once
    // and later tests would then run with this loader.
    loader_hooks.loader_loadclass = saved;
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(gensym("zcondemand"), class_nameget(found));
    EXPECT_EQ(0, count);
}

TEST_F(ObjectBoxCompletion, ACandidateShowsTheIconOfItsKind)
{
    for (const char *kind : {"object", "patcher", "zcnosuchkind"}) {
        SCOPED_TRACE(kind);
        // The expected icon is asked for at run time, so the test holds whether or not the kind
        // has one, including the unknown kind.
        t_jsurface *expected = filekind_nametoicon(gensym(kind));
        t_jsurface *icon = reinterpret_cast<t_jsurface *>(1);
        void *answer = object_method(box, gensym("getnametextandicon"), gensym("metro"),
                                     gensym(kind), nullptr, &icon);
        EXPECT_EQ(expected, icon);
        EXPECT_EQ(static_cast<void *>(icon), answer);
        // Both pointers are the same surface, yet it is destroyed twice: once for the box's answer
        // and once for the direct ask above, as each hands out a reference to release.
        if (icon) jgraphics_surface_destroy(icon);
        if (expected) jgraphics_surface_destroy(expected);
    }
}

}  // namespace newobj_completion_test
}  // namespace
