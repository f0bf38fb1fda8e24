// SPDX-License-Identifier: GPL-3.0-or-later
/* The inspector's shared state: which attributes an inspector may show, the symbol holder,
   the recent lists and the four preferences' values. */
#include <gtest/gtest.h>

#include "inspector_fixture.h"

namespace {
namespace inspectorstate_test {

using namespace inspector_fixture;

class Displayable : public InspectorTest {};

// Each row adds an attribute "own" with the row's flags to an object and, where the row names an
// entry, hangs that entry on the attribute itself. The answer asked for is thus about one reason
// for hiding at a time.
TEST_F(Displayable, AliasesHiddenAndDynamicAttributesAreNotShown)
{
    struct Case {
        const char *what;
        // When this is null, type and value are null too and are not read, because the parse call
        // below is skipped.
        const char *entry;  // attribute of the attribute to add, null for none
        const char *type;
        const char *value;
        int32_t flags;      // of the attribute itself
        int32_t shown;
    };
    // The rows come in contrasting pairs: "alias" hides as a symbol but not as a long, and
    // "invisible" hides with 1 but not with 0. The mere presence of an entry therefore does not
    // decide the answer; its type or value does.
    const Case cases[] = {
        {"a plain attribute", nullptr, nullptr, nullptr, 0, 1},
        {"an alias, however visible", "alias", "symbol", "size", 0, 0},
        {"an alias entry that is no symbol", "alias", "long", "3", 0, 1},
        {"not readable by users", nullptr, nullptr, nullptr, ZOL_ATTR_USER_NOT_READABLE, 0},
        {"invisible", "invisible", "long", "1", 0, 0},
        {"invisible 0", "invisible", "long", "0", 0, 1},
        {"dynamic", "dynamicattr", "long", "1", 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new object for each row, so that an entry hung on "own" by one row cannot decide the
        // answer of the next.
        t_object *x = make();
        t_object *attribute = attribute_new("own", gensym("long"), c.flags, nullptr, nullptr);
        ASSERT_EQ(ZOL_ERR_NONE, object_addattr(x, attribute));
        if (c.entry) {
            ASSERT_EQ(ZOL_ERR_NONE, object_attr_addattr_parse(x, "own", c.entry, gensym(c.type),
                                                              0, c.value));
        }
        EXPECT_EQ(c.shown, object_attr_isdisplayable(x, gensym("own")));
    }
    // An unknown name and a null object are answered with 0, the same as a hidden attribute, so
    // callers need no check of their own first.
    EXPECT_EQ(0, object_attr_isdisplayable(make(), gensym("no_such_attribute")));
    EXPECT_EQ(0, object_attr_isdisplayable(nullptr, gensym("size")));
}

TEST(InspectorShared, SymbolHolderAndRecentLists)
{
    t_inspector_shared *state = inspector_shared();
    // Two calls give the same state, so whatever a test leaves in it is there for the next one.
    // That is why the lists are cleared again below.
    ASSERT_EQ(state, inspector_shared());
    t_symobj *held = symobj_new(gensym("Basic"));
    ASSERT_NE(nullptr, held);
    EXPECT_EQ(gensym("Basic"), held->sym);
    object_free(held);
    ASSERT_NE(nullptr, state->recent_boxattrs);
    t_fifo *of_class = inspector_recent_forclass(gensym("zt_recentclass"));
    ASSERT_NE(nullptr, of_class);
    EXPECT_EQ(of_class, inspector_recent_forclass(gensym("zt_recentclass")));
    EXPECT_EQ(nullptr, inspector_recent_forclass(nullptr));
    // Capacities: the box list keeps 4 names, a class's 10, the newest first.
    struct Case {
        t_fifo *fifo;
        t_atom_long kept;
    };
    // Twelve names overflow both lists. With 4 places the box list should end with attr11 down to
    // attr8, with 10 the class list with attr11 down to attr2; the count and the first name are
    // what is checked.
    for (const Case &c : {Case{state->recent_boxattrs, 4}, Case{of_class, 10}}) {
        // Names pushed earlier in the same process would otherwise be counted here.
        fifo_clear(c.fifo);
        for (int i = 0; i < 12; ++i)
            fifo_push(c.fifo, gensym(("attr" + std::to_string(i)).c_str()));
        t_atom_long count = 0;
        void **items = nullptr;
        fifo_getarray(c.fifo, &count, &items);
        EXPECT_EQ(c.kept, count);
        // A failed EXPECT does not end the test, so an empty list has to be kept away from
        // items[0].
        if (count > 0) {
            EXPECT_EQ(gensym("attr11"), static_cast<t_symbol *>(items[0]));
        }
        sysmem_freeptr(items);
        fifo_clear(c.fifo);
    }
}

TEST(InspectorShared, PreferencesStartAtTheirValuesAndKeepWhatIsSet)
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    // The call starts with no array and the getter supplies one, which the test frees after its
    // last use of it.
    ASSERT_EQ(ZOL_ERR_NONE, inspector_pref_getrect(nullptr, nullptr, &ac, &av));
    ASSERT_EQ(4, ac);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(0.0, atom_getfloat(&av[i]));
    t_atom rect[4];
    for (int i = 0; i < 4; ++i) atom_setfloat(&rect[i], 10.0 * (i + 1));
    ASSERT_EQ(ZOL_ERR_NONE, inspector_pref_setrect(nullptr, nullptr, 4, rect));
    ASSERT_EQ(ZOL_ERR_NONE, inspector_pref_getrect(nullptr, nullptr, &ac, &av));
    EXPECT_EQ(40.0, atom_getfloat(&av[3]));
    // A rectangle needs four atoms; two are refused with an error.
    EXPECT_EQ(ZOL_ERR_GENERIC, inspector_pref_setrect(nullptr, nullptr, 2, rect));
    // The preference outlives the test, and the zeros checked at the top hold for a repeated run
    // only if they are put back.
    for (int i = 0; i < 4; ++i) atom_setfloat(&rect[i], 0);
    inspector_pref_setrect(nullptr, nullptr, 4, rect);
    sysmem_freeptr(av);

    using Get = t_zol_err (*)(void *, t_object *, int32_t *, t_atom **);
    using Set = t_zol_err (*)(void *, t_object *, int32_t, t_atom *);
    struct Case {
        const char *name;
        Get get;
        Set set;
        t_atom_long start;
    };
    const Case cases[] = {
        {"inspector_tab", inspector_pref_gettab, inspector_pref_settab, -1},
        {"inspector_showattrs", inspector_pref_getshowattrs, inspector_pref_setshowattrs, 0},
        {"inspector_showcolumnheader", inspector_pref_getshowcolumnheader,
         inspector_pref_setshowcolumnheader, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_atom one;
        int32_t n = 1;
        t_atom *got = &one;
        ASSERT_EQ(ZOL_ERR_NONE, c.get(nullptr, nullptr, &n, &got));
        EXPECT_EQ(c.start, atom_getlong(got));
        t_atom value;
        // 3 differs from all the start values (-1, 0 and 0), so reading it back proves that the
        // set took effect.
        atom_setlong(&value, 3);
        ASSERT_EQ(ZOL_ERR_NONE, c.set(nullptr, nullptr, 1, &value));
        c.get(nullptr, nullptr, &n, &got);
        EXPECT_EQ(3, atom_getlong(got));
        atom_setlong(&value, c.start);
        c.set(nullptr, nullptr, 1, &value);
        EXPECT_EQ(ZOL_ERR_GENERIC, c.set(nullptr, nullptr, 0, nullptr));
    }
}

}  // namespace inspectorstate_test
}  // namespace
