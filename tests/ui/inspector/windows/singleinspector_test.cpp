// SPDX-License-Identifier: GPL-3.0-or-later
/* The single inspector: one per inspectee, its window's rectangle from the inspectee's answer,
   the kept rectangle or the fallback, the view it opens on with and without a saved state, the
   font attributes it follows, "undo" for an object that is no patcher, and what goes when the
   inspectee or the window goes. */
#include "ui/inspector/windows/inspectorwindows_fixture.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "zol_jdataview.h"

namespace {

using namespace inspectorwindows_fixture;

// The two lookups go from a single inspector to the parts the tests read. Inspectors come from the
// fixture's single(), which lists them for TearDown to free if they are still alive.
class SingleInspectorTest : public InspectorWindowsTest {
protected:
    static t_inspector *box_of(t_object *single)
    {
        return inspector_check(inspector_ownerinspector(single));
    }
    // Walks the boxes of the inspector's window and returns the first of class "tab". The result
    // is null without a window or a tab bar, and activetab_of turns that null into -2, which
    // matches no expected index.
    static t_object *tabs_of(t_object *single)
    {
        t_object *w = window_of(single);
        for (t_object *box = w ? jpatcher_get_firstobject(w) : nullptr; box;
             box = jbox_get_nextobject(box))
            if (object_classname(box) == gensym("tab")) return box;
        return nullptr;
    }
};

TEST_F(SingleInspectorTest, TheRectangleIsTheAnswerOrTheFallback)
{
    // Each of the four numbers is judged by itself against the fallback 100, 100, 300, 400. In {0,
    // 70, 0, 410} the zero x and width are replaced while 70 and 410 stay, giving {100, 70, 300,
    // 410}. NaN, infinity and the huge values are replaced the same way.
    const struct {
        bool answers;
        double r[4];
        double expected[4];
    } cases[] = {
        {false, {0, 0, 0, 0}, {100, 100, 300, 400}},
        {true, {0, 0, 0, 0}, {100, 100, 300, 400}},
        {true, {60, 70, 320, 410}, {60, 70, 320, 410}},
        {true, {0, 70, 0, 410}, {100, 70, 300, 410}},
        {true, {std::nan(""), 70, 1e9, 410}, {100, 70, 300, 410}},
        {true, {-1e9, 70, 320, std::numeric_limits<double>::infinity()}, {100, 70, 320, 400}},
    };
    for (const auto &k : cases) {
        // The answers are set before single(), since the window gets its rectangle while it is
        // made. A new subject in each row matters too: a known inspectee would return its existing
        // inspector.
        answers().rect = k.answers;
        for (int i = 0; i < 4; ++i) answers().r[i] = k.r[i];
        t_object *s = single(subject());
        ASSERT_NE(nullptr, s);
        const std::vector<double> r = rect_of(window_of(s));
        // rect_of gives four zeros for a null window, which equals none of the expected rows, so a
        // missing window fails here as well.
        EXPECT_EQ(std::vector<double>(k.expected, k.expected + 4), r)
            << k.r[0] << " " << k.r[2];
    }
}

TEST_F(SingleInspectorTest, OnePerInspecteeAndAReopenAfterCloseUsesTheOldRectangle)
{
    t_object *a = subject();
    t_object *s = single(a);
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(s, single(a)) << "the same one again";
    EXPECT_EQ(1, answers().editors > 0);
    t_object *w = window_of(s);
    // Read before the window is freed, and taken from its first view, not from the window's own
    // "rect".
    const std::vector<double> kept = rect_of(inspector_firstview(w));
    object_free(w);  // closing the window frees the single inspector
    EXPECT_FALSE(liveobject_check(s));
    // Without this the freed pointer would stay listed, and the new inspector might be given the
    // same address.
    singles.clear();
    t_object *again = single(a);
    ASSERT_NE(nullptr, again);
    const std::vector<double> r = rect_of(window_of(again));
    EXPECT_EQ(kept[2], r[2]);
    EXPECT_EQ(kept[3], r[3]);
}

TEST_F(SingleInspectorTest, WithoutSavedStateItOpensOnAllWithAFilterOnTheSavedTabFiltered)
{
    t_object *s = single(subject());
    ASSERT_NE(nullptr, tabs_of(s));
    EXPECT_EQ(3, activetab_of(tabs_of(s)));
    // The state has to be stored on the subject before single(b), because the tab and the filter
    // are chosen as the inspector opens.
    t_object *b = subject();
    t_dictionary *state = dictionary_new();
    dictionary_appendsym(state, gensym("tabcategory"), gensym("Basic"));
    dictionary_appendsym(state, gensym("filtertext"), gensym("alp"));
    object_obex_store(b, gensym("inspectorstate"), reinterpret_cast<t_object *>(state));
    t_object *t = single(b);
    ASSERT_NE(nullptr, tabs_of(t));
    EXPECT_EQ(0, activetab_of(tabs_of(t)));
    EXPECT_EQ(gensym("alp"), box_of(t)->filtertext);
    // Hidden, it keeps its state for the next window.
    object_method(t, gensym("patcherview_invis"));
    // Looked up afresh, so the check does not rely on the dictionary stored above still being the
    // one in place.
    t_object *found = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, object_obex_lookup(b, gensym("inspectorstate"), &found));
    t_symbol *tab = nullptr;
    dictionary_getsym(reinterpret_cast<t_dictionary *>(found), gensym("tabcategory"), &tab);
    EXPECT_EQ(gensym("Basic"), tab);
}

TEST_F(SingleInspectorTest, DeclaredFontAttributesFollowIntoItsOwnFont)
{
    // With this set, the subject names "ownfont" and "ownsize" as its font attributes; its plain
    // "fontsize" stays undeclared.
    answers().fontattr = true;
    t_object *a = subject();
    object_attr_setfloat(a, gensym("ownsize"), 17);
    t_object *s = single(a);
    EXPECT_EQ(17, object_attr_getfloat(s, gensym("fontsize")));
    object_attr_setfloat(a, gensym("ownsize"), 21);
    EXPECT_EQ(21, object_attr_getfloat(s, gensym("fontsize")));
    // The reverse: the font panel's change goes to the declared attribute.
    object_attr_setfloat(s, gensym("fontsize"), 9);
    object_method(s, gensym("fontinfochanged"));
    EXPECT_EQ(9, object_attr_getfloat(a, gensym("ownsize")));
    object_attr_setfloat(a, gensym("fontsize"), 30);  // not declared: its row is redrawn
    // Still 9, not 30: the inspector follows the declared name, not an attribute that happens to
    // share its own name.
    EXPECT_EQ(9, object_attr_getfloat(s, gensym("fontsize")));
}

TEST_F(SingleInspectorTest, UndoOfAnObjectThatIsNoPatcherAnswersMinusOne)
{
    t_object *s = single(subject());
    t_atom rv;
    // Starts at 0 so that the -1 can only come from the call.
    atom_setlong(&rv, 0);
    object_method_typed(s, gensym("undo"), 0, nullptr, &rv);
    EXPECT_EQ(-1, atom_getlong(&rv));
    EXPECT_EQ(0, object_commandenabled(s, gensym("undo")));
    EXPECT_EQ(1, object_commandenabled(s, gensym("savecolors")));
    EXPECT_EQ(0, object_commandenabled(s, gensym("loadskin"))) << "the inspectee enables none";
    t_symbol *name = nullptr;
    object_method(s, gensym("viewnameforindex"), static_cast<t_ptr_int>(1), &name);
    EXPECT_EQ(gensym("Color"), name);
    // The name still holds "Color" from index 1, so this passes when an index past the tabs leaves
    // the output untouched. The order of the two calls matters.
    object_method(s, gensym("viewnameforindex"), static_cast<t_ptr_int>(9), &name);
    EXPECT_EQ(gensym("Color"), name);
}

TEST_F(SingleInspectorTest, AnInspecteeFreedWithItsWindowOpenTakesWindowAndBoxAlong)
{
    t_object *a = subject();
    t_object *s = single(a);
    t_object *w = window_of(s);
    ASSERT_NE(nullptr, w);
    // TearDown frees every listed subject without a liveness check, so this one must leave the
    // list first or it would be freed twice.
    subjects.erase(std::find(subjects.begin(), subjects.end(), a));
    object_free(a);
    EXPECT_FALSE(liveobject_check(s));
    EXPECT_FALSE(liveobject_check(w));
    singles.clear();
    t_object *found = nullptr;
    // The table is keyed by the inspectee's address, used here only as a key. An entry left behind
    // could pair a later object at that address with a freed inspector.
    EXPECT_NE(ZOL_ERR_NONE, hashtab_lookup(inspector_shared()->singleinspectors,
                                           reinterpret_cast<t_symbol *>(a), &found));
}

}  // namespace

namespace {

using namespace inspectorwindows_fixture;

// A title answer that is no name (a pointer to a look-alike that was never made a symbol) is
// ignored: the window keeps the title it has without an answer.
TEST_F(SingleInspectorTest, ATitleAnswerThatIsNoSymbolIsIgnored)
{
    t_object *plain = single(subject());
    ASSERT_NE(nullptr, plain);
    // No title has been answered yet, so this is the title a subject of this class gets by
    // default.
    t_symbol *usual = object_attr_getsym(window_of(plain), gensym("title"));
    static char fake_name[] = "ztinspfaketitle";
    // Static storage keeps the look-alike readable through TearDown, after the test body has
    // returned.
    static t_symbol fake{fake_name, nullptr, nullptr};
    const struct {
        const char *what;
        t_symbol *answer;
        t_symbol *expected;
    } cases[] = {
        {"a symbol", gensym("ztinsptitle"), gensym("ztinsptitle")},
        {"a look-alike", &fake, usual},
    };
    // The real symbol goes first and shows that an answer does reach the title; otherwise the
    // look-alike row could pass with answers never used.
    for (const auto &k : cases) {
        answers().title = k.answer;
        t_object *s = single(subject());
        ASSERT_NE(nullptr, s) << k.what;
        EXPECT_EQ(k.expected, object_attr_getsym(window_of(s), gensym("title"))) << k.what;
    }
}

}  // namespace
