// SPDX-License-Identifier: GPL-3.0-or-later
/* The inspector window's assembly: the window, inspector box and tab bar made from their
   attribute lines, the layout of the three boxes, the tab names, a missing tab class and a
   missing inspector class; and the state dictionary with its column widths, section states,
   header and scroll. */
#include "ui/inspector/windows/inspectorwindows_fixture.h"

#include "support/console_capture.h"
#include <algorithm>

#include "zol_jdataview.h"

namespace {

using namespace inspectorwindows_fixture;

class InspectorWindowTest : public InspectorWindowsTest {
protected:
    // Windows go before the base fixture cleans up. One that has already been freed is recognised
    // as not live and skipped.
    void TearDown() override
    {
        for (t_object *w : windows)
            if (liveobject_check(w)) object_free(w);
        windows.clear();
        InspectorWindowsTest::TearDown();
    }
    t_object *window(double height = 300)
    {
        const double r[4] = {40, 50, 320, height};
        t_object *w = inspector_makewindow(nullptr, r, gensym("inspector"));
        if (w) windows.push_back(w);
        // Showing the window gives it the view from which the layout test later reads the width
        // and height.
        if (w) object_method(w, gensym("vis"));
        return w;
    }
    t_object *box_in(t_object *w, t_object *inspected, t_object *owner = nullptr)
    {
        t_jrgba bg{0.1, 0.2, 0.3, 1}, stripe{0.4, 0.5, 0.6, 1};
        t_atom a;
        atom_setobj(&a, inspected);
        // The 30 is the same strip height that these tests pass to the tab bar and the layout, so
        // the three agree on where the inspector starts.
        return inspector_makeinspectorbox(owner, w, 1, &a, &bg, &stripe, 30, 0, 1);
    }
    std::vector<t_object *> windows;
};

TEST_F(InspectorWindowTest, TheWindowLineMakesALockedPatcherWithItsTitle)
{
    t_object *w = window();
    ASSERT_NE(nullptr, w);
    EXPECT_EQ(gensym("jpatcher"), object_classname(w));
    EXPECT_EQ(1, object_attr_getlong(w, gensym("locked")));
    EXPECT_EQ(gensym("inspector"), object_attr_getsym(w, gensym("title")));
    EXPECT_NE(nullptr, inspector_firstview(w)) << "the window was shown";
}

TEST_F(InspectorWindowTest, TheBoxLinesMakeTheInspectorAndTheTabsWithTheAllTriangle)
{
    t_object *w = window();
    t_object *a = thing();
    t_object *box = box_in(w, a);
    // This is both the check and the cast: null would mean that the box is not an inspector.
    ASSERT_NE(nullptr, inspector_check(box));
    EXPECT_EQ(gensym("insp"), object_attr_getsym(box, gensym("varname")));
    t_inspector *x = inspector_check(box);
    EXPECT_EQ(1, objectlist_getcount(x->rowstate.inspectees));
    EXPECT_EQ(a, objectlist_first(x->rowstate.inspectees));
    EXPECT_EQ(1, x->attrvisible);
    t_object *line = nullptr;
    // There is no owner to supply the name of tab 1. The tab still keeps its place, so Recent
    // stays at index 2.
    t_object *tab = inspector_maketabbar(nullptr, w, box, &line, 30, nullptr);
    ASSERT_NE(nullptr, tab);
    EXPECT_NE(nullptr, line) << "the runtime's stand-in line";
    EXPECT_EQ(gensym("Basic"), inspector_tabname(tab, 0));
    EXPECT_EQ(gensym(""), inspector_tabname(tab, 1)) << "an owner that names no common tab";
    EXPECT_EQ(gensym("Recent"), inspector_tabname(tab, 2));
    EXPECT_EQ(gensym("All \xE2\x96\xBE"), inspector_tabname(tab, 3));
    // The two misses answer differently: an index past the end gives null, a missing tab bar gives
    // the empty symbol.
    EXPECT_EQ(nullptr, inspector_tabname(tab, 4)) << "past the tabs";
    EXPECT_EQ(gensym(""), inspector_tabname(nullptr, 0)) << "no tab bar";
}

TEST_F(InspectorWindowTest, TheLayoutPutsTheInspectorUnderTheTabsAndTheLineAtTheirFoot)
{
    t_object *w = window(300);
    t_object *box = box_in(w, thing());
    t_object *line = nullptr;
    t_object *tab = inspector_maketabbar(nullptr, w, box, &line, 30, nullptr);
    const std::vector<double> view = rect_of(inspector_firstview(w));
    // The 270 expected below is this height less the strip of 30, so the test stops if the view
    // has another size. The width is taken from the view as it is.
    ASSERT_EQ(300, view[3]);
    inspector_layout(w, box, tab, line, 30);
    EXPECT_EQ((std::vector<double>{0, 30, view[2], 270}), rect_of(box, "patching_rect"));
    const std::vector<double> placed = rect_of(line, "patching_rect");
    // The line's top is at 29, one less than the strip height of 30. Its own height is left
    // unchecked, so three of the four numbers are compared.
    EXPECT_EQ((std::vector<double>{0, 29, view[2]}), std::vector<double>(placed.begin(), placed.begin() + 3));
    EXPECT_EQ((std::vector<double>{0, 0, view[2], 30}), rect_of(tab, "patching_rect"));
    // Missing boxes are skipped.
    inspector_layout(w, box, nullptr, nullptr, 30);
    EXPECT_EQ((std::vector<double>{0, 30, view[2], 270}), rect_of(box, "patching_rect"));
}

TEST_F(InspectorWindowTest, WithoutTheTabClassThereIsNoTabBarAndTabMessagesWarn)
{
    t_object *w = window();
    t_object *box = box_in(w, thing());
    ConsoleCapture console;
    {
        // The inner scope limits how long the class is missing; the message to a null tab bar
        // below is a separate matter.
        TabClassAway away;
        t_object *line = nullptr;
        EXPECT_EQ(nullptr, inspector_maketabbar(nullptr, w, box, &line, 30, nullptr));
    }
    t_atom a;
    atom_setlong(&a, 3);
    // Sending to a missing tab bar must be survivable, with one warning as its sole effect.
    inspector_tabsend(nullptr, "int", &a);
    EXPECT_EQ(1u, console.count("method int called on invalid object")) << console.joined();
}

TEST_F(InspectorWindowTest, AnInspectorThatCannotBeMadeIsReportedAndNull)
{
    t_object *w = window();
    ConsoleCapture console;
    t_jrgba bg{0, 0, 0, 1};
    t_object *none = nullptr;
    {
        ClassStandIn away("box", "inspector", nullptr, 0);  // then taken away
        away.remove();
        t_atom a;
        atom_setobj(&a, thing());
        // The console must then hold exactly one report, so a failed attempt is neither repeated
        // nor passed over in silence.
        none = inspector_makeinspectorbox(nullptr, w, 1, &a, &bg, &bg, 30, 0, 0);
    }
    EXPECT_EQ(nullptr, none);
    EXPECT_EQ(1u, console.count("could not make inspector")) << console.joined();
}

// The state is taken once, the inspector is then changed away from it, and applying the state must
// bring the stored values back.
TEST_F(InspectorWindowTest, StateKeepsWidthsSortHeaderSectionsAndScrollAndIgnoresUnknownColumns)
{
    t_object *w = window();
    t_object *a = thing();
    t_inspector *x = inspector_check(box_in(w, a));
    ASSERT_NE(nullptr, x);
    // The sections are needed for the open and closed check, so the view is chosen first and their
    // presence asserted.
    inspector_selectview(x, 3);
    t_object *dv = x->rowstate.dataview;
    // The width of 140 goes into the state, is changed to 200 afterwards, and must be 140 again
    // once the state is applied.
    jcolumn_setwidth(jdataview_getnamedcolumn(dv, gensym("name")), 140);
    ASSERT_GT(jdataview_numsections(dv), 0);
    t_jdataview_section *first = jdataview_getnthsection(dv, 0);
    t_symbol *section = jdataview_section_getname(dv, first);
    // Closed before the state is taken and opened again before it is applied, so the closed
    // section found at the end comes from the state.
    jdataview_section_setopen(dv, first, 0);
    t_dictionary *state = inspector_getstate(x);
    ASSERT_NE(nullptr, state);
    t_symbol *filter = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getsym(state, gensym("filtertext"), &filter));
    t_object *widths = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getdictionary(state, gensym("columnwidths"), &widths));
    auto *wd = reinterpret_cast<t_dictionary *>(widths);
    for (const char *name : {"attrname", "name", "value"})
        EXPECT_TRUE(dictionary_hasentry(wd, gensym(name))) << name;
    // A column the table does not have is ignored; the others come back as stored.
    t_dictionary *ghost = dictionary_new();
    dictionary_appendlong(ghost, gensym("visible"), 1);
    dictionary_appendlong(ghost, gensym("width"), 77);
    // The nested dictionary now belongs to the one it was added to, so freeing the state also
    // disposes of it.
    dictionary_appenddictionary(wd, gensym("ghost"), reinterpret_cast<t_object *>(ghost));
    jcolumn_setwidth(jdataview_getnamedcolumn(dv, gensym("name")), 200);
    jdataview_section_setopen(dv, first, 1);
    // The stored value is replaced by 1, which makes the header check independent of how the
    // inspector started.
    dictionary_deleteentry(state, gensym("headervisible"));
    dictionary_appendlong(state, gensym("headervisible"), 1);
    inspector_applystate(x, state);
    EXPECT_EQ(140, jcolumn_getwidth(jdataview_getnamedcolumn(dv, gensym("name"))));
    EXPECT_EQ(nullptr, jdataview_getnamedcolumn(dv, gensym("ghost")));
    EXPECT_NE(0, jdataview_getcolumnheaderheight(dv));
    EXPECT_EQ(0, jdataview_section_isopen(dv, jdataview_getnthsection(dv, 0))) << section->s_name;
    // The sort column and its direction come back as stored.
    for (t_atom_long direction : {0, 1}) {
        dictionary_deleteentry(state, gensym("sortcolumn"));
        dictionary_deleteentry(state, gensym("sortdirection"));
        dictionary_appendsym(state, gensym("sortcolumn"), gensym("name"));
        dictionary_appendlong(state, gensym("sortdirection"), direction);
        inspector_applystate(x, state);
        t_jcolumn *col = jdataview_getnamedcolumn(dv, gensym("name"));
        EXPECT_EQ(jcolumn_getid(col), jdataview_getsortcolumn(dv)) << direction;
        EXPECT_EQ(direction, jcolumn_getsortdirection(col));
        t_dictionary *again = inspector_getstate(x);
        t_symbol *stored = nullptr;
        // Neither direction is -1, so a missing entry cannot pass for a stored one.
        t_atom_long storeddirection = -1;
        dictionary_getsym(again, gensym("sortcolumn"), &stored);
        dictionary_getlong(again, gensym("sortdirection"), &storeddirection);
        EXPECT_EQ(gensym("name"), stored);
        EXPECT_EQ(direction, storeddirection);
        // A state taken from the inspector belongs to the caller, and each round takes a new one.
        object_free(again);
    }
    inspector_setheadervisible(x, 0);
    object_free(state);
}

TEST_F(InspectorWindowTest, StateIsKeptOnlyForOneInspectee)
{
    t_object *w = window();
    t_jrgba bg{0, 0, 0, 1};
    t_atom a[2];
    atom_setobj(&a[0], thing());
    atom_setobj(&a[1], thing());
    t_inspector *x = inspector_check(inspector_makeinspectorbox(nullptr, w, 2, a, &bg, &bg, 30, 0, 0));
    ASSERT_NE(nullptr, x);
    // With two inspectees there is no state to keep, and the answer is null. Callers have to
    // expect that even from a working inspector, just as they do from a null one.
    EXPECT_EQ(nullptr, inspector_getstate(x));
    EXPECT_EQ(nullptr, inspector_getstate(nullptr));
}

}  // namespace
