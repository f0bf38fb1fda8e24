// SPDX-License-Identifier: GPL-3.0-or-later
/* The inspector box over objects and over boxes of a patcher: creation and its refusals, the
   rows of one or several inspectees and of held objects, the columns and header, the views
   with their filters, sections and icons, the basic fallback, the category menu's pause, the
   recent store and its file, edits as named undo steps, the row commands, and following the
   inspectees through their notifications, also from another thread. */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/prefs/defaults/defaults_internal.h"
#include "app/prefs/preferences_internal.h"
#include "app/shell/receiver/receiver_internal.h"
#include "patcher/document/jpatcher_services.h"
#include "patcher/document/uitext/uitext.h"
#include "support/path_ids.h"
#include "support/temp_folder.h"
#include "tests/ui/dataview/recording_view.h"
#include "tests/ui/inspector/inspector_box_fixture.h"
#include "ui/dataview/jdataview.h"
#include "ui/inspector/attrqueries.h"
#include "zol_fontinfo.h"
#include "zol_jbox.h"
#include "zol_jsvg.h"
#include "zol_path.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"
#include "zol_prefs.h"
#include "zol_systime.h"
#include "zol_translation.h"

namespace {
namespace inspector_box_test {

using inspector_box_fixture::boxthing_class;
using inspector_box_fixture::InspectorBoxTest;
using inspector_box_fixture::row_names;
using inspector_box_fixture::run_queue;
using inspector_box_fixture::table_rows;

using Names = std::set<std::string>;

// The lookup goes to the table itself by interned name, so the tests read the state the table
// really holds, not a copy kept in the inspector.
t_jcolumn *column_of(t_inspector *x, const char *name)
{
    return jdataview_getnamedcolumn(x->rowstate.dataview, gensym(name));
}

// Each entry is cut after its first colon, so "Shapes:alpha" gives "alpha"; a section name with a
// colon of its own would spoil the result. Being a set, it drops order and sections, so tests that
// care for either compare table_rows directly.
Names shown_in_table(t_inspector *x)
{
    Names out;
    for (const std::string &entry : table_rows(x)) out.insert(entry.substr(entry.find(':') + 1));
    return out;
}

/* Creation */

TEST_F(InspectorBoxTest, CreationWantsADictionaryWithInspectees)
{
    // A dictionary that has other keys but no "inspectees" is refused. made() frees the dictionary
    // it is given, so without is gone after the call below, whatever it answers.
    t_dictionary *without = dictionary_new();
    dictionary_appendlong(without, gensym("boxtarget"), 1);
    EXPECT_EQ(nullptr, made(without));
    t_atom plain;
    atom_setlong(&plain, 3);
    // These two calls go round the creation dictionary altogether: no arguments at all, then one
    // argument that is a plain number.
    EXPECT_EQ(nullptr, object_new_typed(gensym("box"), gensym("inspector"), 0, nullptr));
    EXPECT_EQ(nullptr, object_new_typed(gensym("box"), gensym("inspector"), 1, &plain));
    EXPECT_NE(nullptr, made(creation({thing()}))) << "with inspectees it is made";
}

// Inspectees travel through the creation dictionary as addresses stored in long atoms, so a list
// can hold numbers that name nothing. Such entries are dropped one by one and do not spoil the
// good one beside them.
TEST_F(InspectorBoxTest, OnlyLiveObjectsBecomeInspectees)
{
    t_object *a = thing();
    t_dictionary *d = creation({a});
    // A creation dictionary with references to nothing and values of other kinds.
    t_atom extra[3];
    // A long like a real reference, but not the address of an object; the symbol and the float
    // after it fail already by their type.
    atom_setlong(&extra[0], 12345678);
    atom_setsym(&extra[1], gensym("bogus"));
    atom_setfloat(&extra[2], 2.5);
    int32_t ac = 0;
    t_atom *av = nullptr;
    dictionary_getatoms(d, gensym("inspectees"), &ac, &av);
    // The atoms are copied out before the same key is stored again below, so av is not read once
    // the entry it came from has been replaced.
    std::vector<t_atom> all(av, av + ac);
    all.insert(all.end(), extra, extra + 3);
    dictionary_appendatoms(d, gensym("inspectees"), static_cast<int32_t>(all.size()), all.data());
    t_inspector *x = made(d);
    ASSERT_NE(nullptr, x);
    // Four entries went in: the reference to a, 12345678, "bogus" and 2.5. One is left, and it is
    // a.
    ASSERT_EQ(1, objectlist_getcount(x->rowstate.inspectees));
    EXPECT_EQ(a, objectlist_first(x->rowstate.inspectees));
}

// An "inspectees" key whose entries all drop out still makes an inspector, unlike a dictionary
// without the key, which is refused.
TEST_F(InspectorBoxTest, AnEmptyListShowsNoRowsAndFollowsNothing)
{
    t_dictionary *d = dictionary_new();
    t_atom none;
    atom_setlong(&none, 0);  // a reference to no object: left out
    dictionary_appendatoms(d, gensym("inspectees"), 1, &none);
    t_inspector *x = made(d);
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(0, objectlist_getcount(x->rowstate.inspectees));
    EXPECT_EQ(0, hashtab_getsize(x->rowstate.rows));
    // With no rows there is no category table either, so selecting a view has to cope with a null
    // one.
    EXPECT_EQ(nullptr, x->categories);
    inspector_selectview(x, 3);
    EXPECT_EQ(0, jdataview_getnumrows(x->rowstate.dataview));
}

// The row set is the intersection over all inspectees. "ztboxthing" has six attributes and
// "ztboxother" has alpha, word and left; beta falls out because the second class lacks it, left
// because the first does, and alpha and word remain.
TEST_F(InspectorBoxTest, SeveralInspecteesShowOnlyTheAttributesAllOfThemHave)
{
    t_inspector *one = inspect({thing(0)});
    t_inspector *both = inspect({thing(0), thing(2)});
    ASSERT_NE(nullptr, one);
    ASSERT_NE(nullptr, both);
    // Asking with false reads the inspector's row table and not the view, so no view has to be
    // selected first.
    EXPECT_EQ((Names{"alpha", "beta", "bgcolor", "shade", "tint", "word"}), row_names(one, false));
    EXPECT_EQ((Names{"alpha", "word"}), row_names(both, false));
}

// "ztboxpair" is no box class, so the patcher wraps it in an object box. The inspector then merges
// two sources into one row table: rows of the held object point at x->held and have heldrow set,
// rows of the box itself have it clear.
TEST_F(InspectorBoxTest, AnObjectBoxListsTheRowsOfTheObjectItHolds)
{
    t_object *box = patcher_fixture::make_box(p, "ztboxpair");
    ASSERT_NE(nullptr, box);
    t_inspector *x = inspect({box});
    ASSERT_NE(nullptr, x);
    for (const char *held : {"left", "right"}) {
        SCOPED_TRACE(held);
        t_attreditor *row = inspector_findrow(x, gensym(held));
        ASSERT_NE(nullptr, row);
        EXPECT_EQ(1, row->heldrow);
        EXPECT_EQ(x->held, row->list);
    }
    t_attreditor *rect = inspector_findrow(x, gensym("patching_rect"));
    ASSERT_NE(nullptr, rect);
    EXPECT_EQ(0, rect->heldrow);
    // The held list contains the object inside the box, not the box, so a value written through a
    // held row reaches the inner object.
    EXPECT_EQ(jbox_get_object(box), objectlist_first(x->held));
}

// The flag touches one column. The name and value columns and their widths are checked in both
// passes to show that they do not depend on it.
TEST_F(InspectorBoxTest, TheAttributeNameColumnShowsOnlyWithAttrvisible)
{
    for (t_atom_long on : {0, 1}) {
        SCOPED_TRACE(on);
        t_dictionary *d = creation({thing()});
        dictionary_appendlong(d, gensym("attrvisible"), on);
        t_inspector *x = made(d);
        ASSERT_NE(nullptr, x);
        EXPECT_EQ(on, jcolumn_getvisible(column_of(x, "attrname")));
        EXPECT_EQ(on, inspector_getattrnamesvisible(x));
        EXPECT_EQ(1, jcolumn_getvisible(column_of(x, "name")));
        EXPECT_EQ(1, jcolumn_getvisible(column_of(x, "value")));
        EXPECT_EQ(160, jcolumn_getwidth(column_of(x, "name")));
        EXPECT_EQ(180, jcolumn_getwidth(column_of(x, "value")));
    }
}

// Header visibility is one value shared by inspectors: switching it through the first makes a
// later one start at height 24. Switching it off again is part of the check and also leaves the
// shared value off for the tests that follow.
TEST_F(InspectorBoxTest, TheHeaderFollowsTheSharedSettingForLaterInspectors)
{
    t_inspector *first = inspect({thing()});
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(0, jdataview_getcolumnheaderheight(first->rowstate.dataview));
    inspector_setheadervisible(first, 1);
    EXPECT_EQ(24, jdataview_getcolumnheaderheight(first->rowstate.dataview));
    t_inspector *later = inspect({thing()});
    EXPECT_EQ(24, jdataview_getcolumnheaderheight(later->rowstate.dataview));
    inspector_setheadervisible(first, 0);
    EXPECT_EQ(0, jdataview_getcolumnheaderheight(first->rowstate.dataview));
    EXPECT_EQ(0, jdataview_getcolumnheaderheight(inspect({thing()})->rowstate.dataview));
}

TEST_F(InspectorBoxTest, StartUpDeclaresTheFourPreferencesServedByTheSharedValues)
{
    t_object *app = zol_receiver();
    ASSERT_NE(nullptr, app);
    for (const char *name : {"inspectorwindow_rect", "inspector_tab", "inspector_showattrs",
                             "inspector_showcolumnheader"}) {
        SCOPED_TRACE(name);
        t_object *attribute = object_attr_get(app, gensym(name));
        ASSERT_NE(nullptr, attribute);
        // The category is stored translated, so the expected symbol goes through the same
        // translation; comparing with the plain word would tie the test to one language.
        EXPECT_EQ(symbol_tr(gensym("Inspector")), object_attr_getsym(attribute, gensym("category")));
    }
    EXPECT_NE(nullptr, class_findbyname(gensym("box"), gensym("inspector")));
    EXPECT_EQ(-1, preferences_getlong("inspector_tab"));
    int32_t ac = 0;
    t_atom *av = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, preferences_getatoms("inspectorwindow_rect", &ac, &av));
    EXPECT_EQ(4, ac);
    // preferences_getatoms hands over atoms that the caller has to free.
    sysmem_freeptr(av);
    // The preference is the value a new inspector's header follows.
    struct Case {
        int32_t on;
        double height;
    };
    // On comes before off, so the loop leaves the shared preference off when it ends.
    for (const Case c : {Case{1, 24}, Case{0, 0}}) {
        SCOPED_TRACE(c.on);
        preferences_setlong("inspector_showcolumnheader", c.on);
        t_inspector *x = inspect({thing()});
        ASSERT_NE(nullptr, x);
        EXPECT_EQ(c.height, jdataview_getcolumnheaderheight(x->rowstate.dataview));
    }
    run_queue();  // the write the changes asked for
}

// Goes the whole way round: an entry is put in the store, written with the preferences, dropped
// from memory and read back from the file.
TEST_F(InspectorBoxTest, TheRecentFileIsWrittenAndReadWithThePreferences)
{
    int16_t folder = 0;
    ASSERT_EQ(0, preferences_path("", 1, &folder));
    char full[ZOL_PATH_MAX] = "";
    path_toabsolutesystempath(folder, "inspector_recent.zolpref", full);
    t_object *pair = thing(1);
    // The last argument tells the two stores apart: 0 records the name under the object's class, 1
    // under the box attributes.
    inspector_addrecent(nullptr, pair, gensym("right"), 0);
    preferences_write();
    const std::string text = file_contents(full);
    EXPECT_NE(std::string::npos, text.find("\"ztboxpair\"")) << text;
    EXPECT_NE(std::string::npos, text.find("\"right\"")) << text;
    // The store must be empty here, or the check after the read would pass on what was still in
    // memory and prove nothing about the file.
    inspector_box_fixture::empty_recent_store();
    ASSERT_FALSE(inspector_isrecent(nullptr, pair, gensym("right"), 0));
    prefwatchers_notify(1, folder);  // as the start-up's read of the preferences file tells it
    EXPECT_TRUE(inspector_isrecent(nullptr, pair, gensym("right"), 0));
    inspector_box_fixture::empty_recent_store();
    preferences_write();  // an empty store left behind for whatever runs next
}

// A new inspector's table starts with the interface's font at size 10. Later changes to the box's
// own font attributes have to reach the table at once; no queue pass runs between setting and
// checking.
TEST_F(InspectorBoxTest, TheTableTakesTheInterfacesFontAndThenTheBoxsOwn)
{
    t_inspector *x = inspect({thing()});
    ASSERT_NE(nullptr, x);
    t_object *dv = x->rowstate.dataview;
    EXPECT_EQ(fontname_default(), object_attr_getsym(x, gensym("fontname")));
    EXPECT_EQ(fontname_default(), jdataview_getfontname(dv));
    EXPECT_EQ(10, jdataview_getfontsize(dv));
    object_attr_setsym(x, gensym("fontname"), gensym("Lato Heavy"));
    object_attr_setfloat(x, gensym("fontsize"), 14);
    EXPECT_EQ(gensym("Lato Heavy"), jdataview_getfontname(dv));
    EXPECT_EQ(14, jdataview_getfontsize(dv));
}

// The table gets the top inset for both edges: after 3 and 9 it reports 3 and 3. The 9 is still
// kept and answered by the attribute, so the value is not lost although the view does not use it.
TEST_F(InspectorBoxTest, TheBottomInsetChangesNothingTheViewShows)
{
    t_inspector *x = inspect({thing()});
    object_attr_setlong(x, gensym("top_inset"), 3);
    object_attr_setlong(x, gensym("bottom_inset"), 9);
    // Starting from -1 shows up a getter that leaves its outputs untouched.
    int32_t top = -1, bottom = -1;
    jdataview_getcellinset(x->rowstate.dataview, &top, &bottom);
    EXPECT_EQ(3, top);
    EXPECT_EQ(3, bottom);
    EXPECT_EQ(9, object_attr_getlong(x, gensym("bottom_inset")));
}

// One call has to keep three places in step: the column, the inspector's own answer and the stored
// preference. The loop ends with off, which leaves the preference off as well.
TEST_F(InspectorBoxTest, ShowingAttributeNamesSetsTheColumnAndThePreference)
{
    t_inspector *x = inspect({thing()});
    ASSERT_NE(nullptr, x);
    for (int32_t on : {1, 0}) {
        SCOPED_TRACE(on);
        inspector_setattrnamesvisible(x, on);
        EXPECT_EQ(on, jcolumn_getvisible(column_of(x, "attrname")));
        EXPECT_EQ(on, inspector_getattrnamesvisible(x));
        EXPECT_EQ(on, preferences_getlong("inspector_showattrs"));
    }
}

// The result of the untyped message call comes back pointer-sized and is read as a number, so
// "none" arrives as -1. The out pointer is cleared first, so a null afterwards means the method
// wrote no row.
t_atom_long selected_row(t_inspector *x, t_attreditor **row)
{
    *row = nullptr;
    return reinterpret_cast<t_atom_long>(object_method(x, gensym("getselected"), row));
}

TEST_F(InspectorBoxTest, GetselectedAnswersTheFirstViewsFirstSelectedRow)
{
    t_inspector *x = inspect({thing()});
    ASSERT_NE(nullptr, x);
    inspector_selectview(x, 3);
    t_object *dv = x->rowstate.dataview;
    jdataview_setcanselect(dv, 1);
    t_attreditor *alpha = inspector_findrow(x, gensym("alpha"));
    t_attreditor *word = inspector_findrow(x, gensym("word"));
    ASSERT_TRUE(alpha && word);
    t_attreditor *row = nullptr;
    EXPECT_EQ(-1, selected_row(x, &row)) << "no view";
    // Two views on one table keep separate selections, which is what the steps below tell apart.
    dataview_recording::RecordingView first, second;
    jdataview_addview(dv, &first);
    jdataview_addview(dv, &second);
    EXPECT_EQ(-1, selected_row(x, &row)) << "nothing selected";
    jdataview_selectrowinview(dv, &second, word, 0);
    EXPECT_EQ(-1, selected_row(x, &row)) << "another view's selection is not asked";
    EXPECT_EQ(nullptr, row);
    // word is selected before alpha, so an answer that followed the order of selection would give
    // word.
    jdataview_selectrowinview(dv, &first, word, 0);
    jdataview_selectrowinview(dv, &first, alpha, 1);
    // The 0 is not alpha's place in the whole table, since tint in the Look section stands before
    // it.
    EXPECT_EQ(0, selected_row(x, &row));
    EXPECT_EQ(alpha, row) << "the first in table order: Shapes comes before the class's own";
    // The recording views are locals, while the table lives until the patcher is torn down, so
    // both have to be taken off before this scope ends.
    jdataview_removeview(dv, &second);
    jdataview_removeview(dv, &first);
}

TEST_F(InspectorBoxTest, AnAddedAttributeGetsARowInTheTable)
{
    t_object *a = thing();
    t_inspector *x = inspect({a});
    ASSERT_NE(nullptr, x);
    inspector_selectview(x, 3);
    ASSERT_EQ(ZOL_ERR_NONE, object_addattr_parse(a, "extra", gensym("long"), 0, "3"));
    // The message is sent to the inspector by hand, so the test covers its own handling of an
    // attribute that joined the object after the rows were built.
    object_method(x, gensym("attr_added"), gensym("extra"));
    t_attreditor *row = inspector_findrow(x, gensym("extra"));
    ASSERT_NE(nullptr, row);
    // The attribute belongs to the inspected object itself, so its row uses the inspectee list and
    // not the held one.
    EXPECT_EQ(x->rowstate.inspectees, row->list);
    EXPECT_EQ(0, row->heldrow);
    EXPECT_TRUE(row->shown);
    EXPECT_TRUE(shown_in_table(x).count("extra"));
    object_attr_setlong(a, gensym("extra"), 8);  // followed like the others
    char text[64] = "";
    // The cell must read 8, not the 3 the attribute was added with. The buffer size is cast
    // because an untyped message call does not convert its arguments.
    object_method(x, gensym("getcelltext"), gensym("value"), row, text,
                  static_cast<t_ptr_int>(sizeof text));
    EXPECT_EQ(std::string("8"), text);
}

TEST_F(InspectorBoxTest, AChangedValueRedrawsOnlyACellThatIsShown)
{
    t_object *a = thing();
    t_inspector *x = inspect({a});
    ASSERT_NE(nullptr, x);
    // The filter is set before the view is selected, because selecting is what applies it: beta
    // keeps its row in the row table but has no cell.
    x->filtertext = gensym("alpha");  // beta's row is not in the view
    inspector_selectview(x, 3);
    dataview_recording::RecordingView view;
    jdataview_addview(x->rowstate.dataview, &view);
    // Adding the view may leave notices waiting; they are run off first so that they are not
    // counted for a case below.
    run_queue();
    struct Case {
        const char *name;
        bool redrawn;
    };
    for (const Case c : {Case{"alpha", true}, Case{"beta", false}}) {
        SCOPED_TRACE(c.name);
        // Each case counts from an empty record, otherwise the redraw for alpha would be seen
        // again in the case for beta.
        view.heard.clear();
        object_attr_setfloat(a, gensym(c.name), 7);
        // A redraw put off to the queue has to arrive before the record is read; without this pass
        // a missing notice would prove nothing.
        run_queue();
        const bool heard = std::count(view.heard.begin(), view.heard.end(), "cellschanged") > 0;
        EXPECT_EQ(c.redrawn, heard);
    }
    // The view is a local and must leave the table before it is destroyed.
    jdataview_removeview(x->rowstate.dataview, &view);
}

/* Views */

TEST_F(InspectorBoxTest, TheBasicFallbackAddsTheBoxEssentialsToFewOwnAttributes)
{
    // "ztuibox" declares just left and right and gives them no category, so the basic view has
    // little to show and fills up with hidden, varname, annotation and color. The rectangle has a
    // row, as the assertion checks, yet is not among them.
    t_object *box = patcher_fixture::make_box(p, "", 10, 10, nullptr, "ztuibox");
    ASSERT_NE(nullptr, box);
    t_inspector *x = inspect({box});
    ASSERT_NE(nullptr, x);
    ASSERT_NE(nullptr, inspector_findrow(x, gensym("patching_rect")));
    inspector_selectview(x, 0);
    const Names want{"left", "right", "hidden", "varname", "annotation", "color"};
    EXPECT_EQ(want, shown_in_table(x));
    // The shown flags on the rows have to agree with what the table holds, since other code may
    // ask either one.
    EXPECT_EQ(want, row_names(x, true));
}

// Sections take their names from the category attribute, with ".svg" cut off for display;
// attributes without a category go under the class name. The picture is looked up by the file name
// alone, so its folder has to be made known to the path system first.
TEST_F(InspectorBoxTest, SectionsFollowCategoryNamesAndAnSvgCategoryShowsItsIcon)
{
    TempFolder folder;
    folder.addFile("Shapes.svg",
                   R"(<svg xmlns="http://www.w3.org/2000/svg" width="12" height="10">)"
                   R"(<rect width="12" height="10" fill="#ff0000"/></svg>)");
    char name[ZOL_PATH_MAX] = "";
    int16_t added = 0;
    path_frompathname(folder.path().c_str(), &added, name);
    path_buildfromname(1, gensym(folder.path().c_str()), 0);
    t_inspector *x = inspect({thing()});
    inspector_selectview(x, 3);
    t_object *dv = x->rowstate.dataview;
    std::vector<std::string> sections;
    t_jdataview_section *shapes = nullptr;
    // The loops over sections start at 1 because category sections come after the first one, which
    // holds none of these rows.
    for (int32_t i = 1; i < jdataview_numsections(dv); ++i) {
        t_jdataview_section *s = jdataview_getnthsection(dv, i);
        sections.push_back(jdataview_section_getname(dv, s)->s_name);
        if (sections.back() == "Shapes") shapes = s;
        EXPECT_TRUE(jdataview_section_isopen(dv, s));
        EXPECT_TRUE(jdataview_section_headervisible(dv, s));
    }
    // The class declares its "Shapes.svg" attributes before "Look", but the sections come out
    // sorted by name.
    EXPECT_EQ((std::vector<std::string>{"Look", "Shapes", "ztboxthing"}), sections);
    ASSERT_NE(nullptr, shapes);
    auto *icon = static_cast<t_jsurface *>(jdataview_section_geticon(dv, shapes));
    ASSERT_NE(nullptr, icon);
    // The icon keeps the size written in the picture, 12 by 10, so the two unequal numbers also
    // catch a swap of width and height.
    EXPECT_EQ(12, jgraphics_image_surface_get_width(icon));
    EXPECT_EQ(10, jgraphics_image_surface_get_height(icon));
    // In the last section word stands before bgcolor, which is neither the order of declaration
    // nor the order of the attribute names.
    EXPECT_EQ((std::vector<std::string>{"Look:tint", "Shapes:alpha", "Shapes:beta",
                                        "Shapes:shade", "ztboxthing:word",
                                        "ztboxthing:bgcolor"}),
              table_rows(x));
    // Search paths and the picture cache outlive the test. Left in place, they would let a later
    // test find "Shapes.svg" when it expects none.
    path_removepath(added);
    jsvg_cache_purgename(gensym("Shapes.svg"));
}

// The category still names a picture, but no such file can be found. The section has to appear
// under its cut name all the same, with a null icon.
TEST_F(InspectorBoxTest, AMissingSvgLeavesTheSectionWithoutAnIcon)
{
    // A picture cached by an earlier test would be found without the file, so it is dropped first.
    jsvg_cache_purgename(gensym("Shapes.svg"));
    t_inspector *x = inspect({thing()});
    inspector_selectview(x, 3);
    t_object *dv = x->rowstate.dataview;
    bool seen = false;
    for (int32_t i = 1; i < jdataview_numsections(dv); ++i) {
        t_jdataview_section *s = jdataview_getnthsection(dv, i);
        if (std::string(jdataview_section_getname(dv, s)->s_name) != "Shapes") continue;
        seen = true;
        EXPECT_EQ(nullptr, jdataview_section_geticon(dv, s));
    }
    // Without this check the test would pass even if the Shapes section were absent and its icon
    // never looked at.
    EXPECT_TRUE(seen);
}

// The text is matched anywhere in the name or label and without regard to case: "COL" finds
// bgcolor, "POKE" finds word by its label. An empty text filters nothing, and one that matches
// nothing leaves an empty table, not a full one.
TEST_F(InspectorBoxTest, TheFilterTextNarrowsEveryViewByNameOrLabel)
{
    t_inspector *x = inspect({thing()});
    struct Case {
        const char *text;
        Names shown;
    };
    const Case cases[] = {{"", {"alpha", "beta", "bgcolor", "shade", "tint", "word"}},
                          {"COL", {"bgcolor"}},
                          {"col", {"bgcolor"}},
                          {"POKE", {"word"}},  // the label "Spoken"
                          {"a", {"alpha", "beta", "shade"}},
                          {"nothing", {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // Setting the field alone changes nothing on show; each case selects the view again to
        // apply it.
        x->filtertext = gensym(c.text);
        inspector_selectview(x, 3);
        EXPECT_EQ(c.shown, shown_in_table(x));
    }
}

// The colour category is gathered by the rgba style, not by the category attribute: shade belongs
// to "Shapes.svg", tint to "Look" and bgcolor has none, yet all three appear. An ordinary category
// such as "Look" still shows just its own.
TEST_F(InspectorBoxTest, TheColourCategoryShowsEveryRgbaAttribute)
{
    t_inspector *x = inspect({thing()});
    inspector_selectcategory(x, symbol_tr(gensym("Color")));
    EXPECT_EQ((Names{"bgcolor", "shade", "tint"}), shown_in_table(x));
    inspector_selectcategory(x, gensym("Look"));
    EXPECT_EQ((Names{"tint"}), shown_in_table(x));
    EXPECT_EQ(gensym("Look"), x->viewname);
}

// No attribute of this class belongs to the common view by any mark of its own, so the view falls
// back to all rows in place of an empty table.
TEST_F(InspectorBoxTest, ACommonTabWithoutAFilterShowsEveryRow)
{
    t_inspector *x = inspect({thing()});
    inspector_selectview(x, 1);
    EXPECT_EQ(row_names(x, false), shown_in_table(x));
}

TEST_F(InspectorBoxTest, TheCategoryMenuDoesNotReopenWithinASecond)
{
    t_inspector *x = inspect({thing()});
    t_symbol *all = inspector_viewname(x, 3);
    inspector_categorymenu(x, nullptr, gensym("Recent"), 0);
    EXPECT_EQ(0u, x->menutime) << "another tab has no menu";
    // The last closing time is set to this moment, so the next call falls inside the pause. A
    // refused call must leave the time alone, or repeated clicks would keep pushing the pause
    // ahead.
    const uint32_t closed = systime_ms();
    x->menutime = closed;
    inspector_categorymenu(x, nullptr, all, 0);
    EXPECT_EQ(closed, x->menutime) << "refused: no new closing time";
    x->menutime = 0;  // long ago: the menu is made (with no tab bar it is not shown)
    inspector_categorymenu(x, nullptr, all, 0);
    // Greater or equal, because the millisecond clock may not have moved on since closed was read.
    EXPECT_GE(x->menutime, closed);
    // Making the menu numbers the categories from 1 in name order: Look 1, Shapes.svg 2,
    // ztboxthing 3. The keys keep the ".svg" that the section names drop.
    int32_t expected = 0;
    for (const char *category : {"Look", "Shapes.svg", "ztboxthing"}) {
        t_object *entry = nullptr;
        ASSERT_EQ(ZOL_ERR_NONE, hashtab_lookup(x->categories, gensym(category), &entry));
        // The table stores its values as object pointers; the entries here are category records,
        // so the cast back is part of using it.
        EXPECT_EQ(++expected, reinterpret_cast<t_inspector_category *>(entry)->menuitem)
            << category;
    }
}

// Selecting the view opens every section, so the zeros expected for the other two show that
// choosing a category closes them.
TEST_F(InspectorBoxTest, ChoosingACategoryOpensOnlyItsSection)
{
    t_inspector *x = inspect({thing()});
    inspector_selectview(x, 3);
    inspector_opencategory(x, gensym("Look"));
    t_object *dv = x->rowstate.dataview;
    for (int32_t i = 1; i < jdataview_numsections(dv); ++i) {
        t_jdataview_section *s = jdataview_getnthsection(dv, i);
        const bool look = std::string(jdataview_section_getname(dv, s)->s_name) == "Look";
        EXPECT_EQ(look ? 1 : 0, jdataview_section_isopen(dv, s));
    }
}

// Three names are recorded but two are shown. The rectangle is left out when the recent view is
// built, although it was recorded like varname.
TEST_F(InspectorBoxTest, RecentNeverShowsThePatchingRectangle)
{
    t_object *box = patcher_fixture::make_box(p, "ztboxpair");
    t_inspector *x = inspect({box});
    t_object *held = jbox_get_object(box);
    inspector_addrecent(nullptr, box, gensym("patching_rect"), 1);
    inspector_addrecent(nullptr, box, gensym("varname"), 1);
    // left belongs to the object in the box, so it is recorded on that object with 0, while the
    // two box attributes use the box and 1.
    inspector_addrecent(nullptr, held, gensym("left"), 0);
    inspector_selectview(x, 2);
    EXPECT_EQ((Names{"varname", "left"}), shown_in_table(x));
}

// The view is kept in two places, for objects of the class and for this very object, and both have
// to name it.
TEST_F(InspectorBoxTest, TheLastViewIsRememberedForTheClassAndTheObject)
{
    t_object *a = thing();
    t_inspector *x = inspect({a});
    inspector_selectview(x, 2);
    t_object *kept = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE,
              hashtab_lookup(inspector_shared()->lastview_byclass, gensym("ztboxthing"), &kept));
    // The shared table holds the symbol itself under an object pointer type, while the object's
    // own entry is a real object that wraps the symbol. Reading either one in the manner of the
    // other would follow a wrong pointer.
    EXPECT_EQ(inspector_viewname(x, 2), reinterpret_cast<t_symbol *>(kept));
    t_object *tab = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, object_obex_lookup(a, gensym("inspector_tab"), &tab));
    EXPECT_EQ(inspector_viewname(x, 2), reinterpret_cast<t_symobj *>(tab)->sym);
}

// The hook reads with 1 and writes with 2. The "jboxattr" key is not a class name: its list goes
// to the box attribute store and must not turn up among the classes.
TEST_F(InspectorBoxTest, TheRecentFileRoundTripsWithBoxAttributesFirst)
{
    TempFolder folder;
    // The class key stands before the box key here, so the order checked after writing comes from
    // the writer and not from the file that was read. The 7 stands for an entry that is not a
    // name.
    folder.addFile("inspector_recent.zolpref",
                   R"({"ztboxpair": ["right", "left", 7], "jboxattr": ["varname"]})");
    const int16_t path = id_of(folder.path());
    inspector_recenthook(1, path);
    t_object *pair = thing(1);
    EXPECT_TRUE(inspector_isrecent(nullptr, pair, gensym("right"), 0));
    EXPECT_TRUE(inspector_isrecent(nullptr, pair, gensym("left"), 0));
    EXPECT_TRUE(inspector_isrecent(nullptr, pair, gensym("varname"), 1));
    t_object *none = nullptr;
    EXPECT_NE(ZOL_ERR_NONE,
              hashtab_lookup(inspector_shared()->recent_byclass, gensym("jboxattr"), &none))
        << "no class list under the box key";

    // Adding hidden after the read puts it ahead of varname, which shows both that new entries go
    // to the front and that the entries read are kept.
    t_object *box = patcher_fixture::make_box(p, "ztboxpair");
    inspector_addrecent(nullptr, box, gensym("hidden"), 1);
    inspector_recenthook(2, path);
    const std::string text = file_contents(folder.at("inspector_recent.zolpref"));
    const size_t boxkey = text.find("\"jboxattr\"");
    ASSERT_NE(std::string::npos, boxkey) << text;
    EXPECT_LT(boxkey, text.find("\"ztboxpair\"")) << text;
    EXPECT_LT(text.find("\"hidden\""), text.find("\"varname\"")) << "most recent first: " << text;
    EXPECT_LT(text.find("\"right\""), text.find("\"left\"")) << text;
    // The search covers the whole text, which works because no name in the file contains that
    // digit.
    EXPECT_EQ(std::string::npos, text.find("7")) << "only names are kept: " << text;
}

// Reading must not clear the store before the file has proved usable. The contents are broken
// text, well-formed JSON that is not a dictionary, and nothing at all; each time left stays known
// and right does not appear.
TEST_F(InspectorBoxTest, AnUnreadableRecentFileLeavesTheStoreAsItWas)
{
    t_object *pair = thing(1);
    inspector_addrecent(nullptr, pair, gensym("left"), 0);
    for (const char *contents : {"{ not json", "[1, 2, 3]", ""}) {
        SCOPED_TRACE(contents);
        TempFolder folder;
        folder.addFile("inspector_recent.zolpref", contents);
        inspector_recenthook(1, id_of(folder.path()));
        EXPECT_TRUE(inspector_isrecent(nullptr, pair, gensym("left"), 0));
        EXPECT_FALSE(inspector_isrecent(nullptr, pair, gensym("right"), 0));
    }
    TempFolder empty;
    inspector_recenthook(1, id_of(empty.path()));  // no file at all
    EXPECT_TRUE(inspector_isrecent(nullptr, pair, gensym("left"), 0));
}

/* Edits */

class InspectorEditTest : public InspectorBoxTest {
protected:
    void SetUp() override
    {
        InspectorBoxTest::SetUp();
        // The undo steps take their names from these two labels, so the tests bring their own
        // texts and do not depend on an installed file.
        texts.addFile("zolelements.json", R"({ "zolelements": [
          { "class": "transactions", "elements": [
            { "id": "attrchange", "label": "Change Attribute" },
            { "id": "patcherattrchange", "label": "Change Patcher Attribute" } ] } ] })");
        uitext_load(id_of(texts.path()));
    }
    void TearDown() override
    {
        uitext_load(0);
        InspectorBoxTest::TearDown();
    }
    t_object *controller() { return jpatcher_get_controller(p); }
    // With no step to undo the name comes back null; that becomes an empty string, so the tests
    // can compare without checking first.
    std::string topundo()
    {
        const char *name = static_cast<const char *>(object_method(controller(), gensym("topundoname")));
        return name ? name : "";
    }
    // Goes through the same three messages as an edited cell: begin, set, end. A missing row
    // leaves just this helper, so the calling test runs on and fails at its own checks. The value
    // is sent as a long, also to float attributes, where 5 arrives as 5.0.
    void edit(t_inspector *x, const char *name, t_atom_long value)
    {
        t_attreditor *row = inspector_findrow(x, gensym(name));
        ASSERT_NE(nullptr, row);
        t_atom a;
        atom_setlong(&a, value);
        object_method(x, gensym("value_beginchange"), gensym("value"), row);
        object_method(x, gensym("value_setvalue"), gensym("value"), row,
                      static_cast<t_atom_long>(1), &a);
        object_method(x, gensym("value_endchange"), gensym("value"));
    }
    TempFolder texts;
};

// The begin and end around the value make one named step in the patcher's undo history, so a
// single undo takes the held object back from 5 to 0.
TEST_F(InspectorEditTest, ABoxEditIsOneUndoStepNamedByItsText)
{
    t_object *box = patcher_fixture::make_box(p, "ztboxpair");
    t_inspector *x = inspect({box}, 1);
    ASSERT_NE(nullptr, x);
    object_method(controller(), gensym("canundo"));
    edit(x, "left", 5);
    EXPECT_EQ(5, object_attr_getfloat(jbox_get_object(box), gensym("left")));
    EXPECT_EQ("Change Attribute", topundo());
    object_method(controller(), gensym("undo"));
    EXPECT_EQ(0, object_attr_getfloat(jbox_get_object(box), gensym("left")));
}

// The patcher is its own inspectee here, with no box involved, and that picks the other label for
// the step.
TEST_F(InspectorEditTest, APatcherAttributeEditIsThePatchersOwnStep)
{
    t_inspector *x = inspect({p});
    ASSERT_NE(nullptr, x);
    ASSERT_NE(nullptr, inspector_findrow(x, gensym("gridonopen")));
    edit(x, "gridonopen", 1);
    EXPECT_EQ(1, object_attr_getlong(p, gensym("gridonopen")));
    EXPECT_EQ("Change Patcher Attribute", topundo());
}

TEST_F(InspectorEditTest, AnEndWithoutABeginDoesNothing)
{
    t_object *box = patcher_fixture::make_box(p, "ztboxpair");
    t_inspector *x = inspect({box}, 1);
    // The serial number of the newest undo step stays the same as long as no step is added, so
    // comparing it before and after detects even an unnamed one.
    const auto before = object_method(controller(), gensym("topserialnumber"));
    object_method(x, gensym("value_endchange"), gensym("value"));
    EXPECT_EQ(before, object_method(controller(), gensym("topserialnumber")));
    // The count must not drop below zero, or the next real begin would bring it to zero and look
    // as if no edit were open.
    EXPECT_EQ(0, x->editing);
}

// A change listener that keeps what it heard as "message:attribute".
struct ChangeListener {
    // The object header has to come first, since the record is passed about as a plain object
    // pointer. The vector belongs to the test; the listener just points at it.
    t_object ob;
    std::vector<std::string> *heard;
};

// The data is taken to be the attribute's name symbol, so the listener suits messages that carry
// one, and a null there would be followed.
void *changelistener_notify(ChangeListener *x, t_symbol *, t_symbol *message, void *,
                            void *data) noexcept
{
    x->heard->push_back(std::string(message->s_name) + ":" +
                        static_cast<t_symbol *>(data)->s_name);
    return nullptr;
}

// The static is filled on the first call, so the class is registered once however many tests ask.
// There is no creation method: objects are allocated directly, and heard has to be set before the
// first message arrives.
t_class *changelistener_class()
{
    static t_class *made = [] {
        t_class *c = class_new("ztinsplistener", nullptr, nullptr, sizeof(ChangeListener),
                               nullptr, 0);
        class_addcodemethod(c, as_method(changelistener_notify), "notify");
        class_register(gensym("nobox"), c);
        return c;
    }();
    return made;
}

// An object outside a patcher has no undo history to take the step, so the listener is the one to
// hear of the edit, once and with the attribute's name.
TEST_F(InspectorEditTest, EditsOutsideAPatcherTellTheChangeListener)
{
    t_object *a = thing();
    t_inspector *x = inspect({a});
    std::vector<std::string> heard;
    auto *listener = static_cast<ChangeListener *>(object_alloc(changelistener_class()));
    listener->heard = &heard;
    // Put at the front, so the teardown, which frees in list order, frees the listener before the
    // inspected object.
    loose.insert(loose.begin(), &listener->ob);
    x->listener = &listener->ob;
    edit(x, "beta", 4);
    EXPECT_EQ(4, object_attr_getlong(a, gensym("beta")));
    EXPECT_EQ(std::vector<std::string>{"inspectorchange:beta"}, heard);
    // heard ends with this scope while the inspector lives on until the teardown, so the link is
    // cut here to keep a late message from reaching a dead vector.
    x->listener = nullptr;
}

// Each of the three commands lacks its value: nothing to revert to, no frozen member, and no
// default in this class. Each has to leave the 6 alone and must not leave an edit open.
TEST_F(InspectorEditTest, RevertWithoutRevertValuesAndFrozenWithoutAMemberChangeNothing)
{
    t_object *a = thing();
    t_object *b = thing();
    t_inspector *x = inspect({a, b});  // two members: no revert values are kept
    t_attreditor *row = inspector_findrow(x, gensym("beta"));
    ASSERT_NE(nullptr, row);
    object_attr_setlong(a, gensym("beta"), 6);
    inspector_revert(x, row);
    inspector_setfrozen(x, gensym("value"), row);
    inspector_setdefault(x, gensym("value"), row);
    EXPECT_EQ(6, object_attr_getlong(a, gensym("beta")));
    EXPECT_EQ(0, x->editing);
}

// Begin and end are counted. The inner pair neither closes the outer edit nor adds a step of its
// own, so left going to 5 and 7 and right going to 6 end up in one step.
TEST_F(InspectorEditTest, ABeginInsideAnOpenEditNestsAndTheOuterEndClosesTheOneStep)
{
    t_object *box = patcher_fixture::make_box(p, "ztboxpair");
    t_inspector *x = inspect({box}, 1);
    ASSERT_NE(nullptr, x);
    t_object *held = jbox_get_object(box);
    t_attreditor *left = inspector_findrow(x, gensym("left"));
    t_attreditor *right = inspector_findrow(x, gensym("right"));
    ASSERT_TRUE(left && right);
    const auto set = [&](t_attreditor *row, double value) {
        t_atom a;
        atom_setfloat(&a, value);
        inspector_setattrvalue(x, gensym("value"), row, 1, &a);
    };
    object_method(x, gensym("value_beginchange"), gensym("value"), left);
    set(left, 5);
    // A row command while the cell is edited: a begin and end of its own inside.
    inspector_beginchange(x, gensym("value"), right);
    set(right, 6);
    inspector_endchange(x, gensym("value"));
    EXPECT_EQ(1, x->editing) << "the outer edit is still open";
    EXPECT_NE(nullptr, jpatcher_transactionname(p));
    set(left, 7);
    object_method(x, gensym("value_endchange"), gensym("value"));
    EXPECT_EQ(0, x->editing);
    EXPECT_EQ(nullptr, jpatcher_transactionname(p)) << "no transaction left open";
    object_method(x, gensym("value_endchange"), gensym("value"));  // one too many: nothing
    EXPECT_EQ(0, x->editing);
    EXPECT_EQ("Change Attribute", topundo());
    // A single undo brings left to 0, not to the 5 it had on the way, and takes right back as
    // well.
    object_method(controller(), gensym("undo"));
    EXPECT_EQ(0, object_attr_getfloat(held, gensym("left"))) << "one step took both back";
    EXPECT_EQ(0, object_attr_getfloat(held, gensym("right")));
}

// The box disappears between begin and end, as when it is deleted while a cell is open. The late
// value must land nowhere, and the end must still close the edit and its transaction.
TEST_F(InspectorEditTest, AnInspecteeFreedMidEditChangesNothing)
{
    t_object *box = patcher_fixture::make_box(p, "ztboxpair");
    // A second box of the same class stands by; its left staying 0 shows that the late 9 was not
    // sent to a neighbour.
    t_object *other = patcher_fixture::make_box(p, "ztboxpair");
    t_inspector *x = inspect({box}, 1);
    ASSERT_NE(nullptr, x);
    t_attreditor *left = inspector_findrow(x, gensym("left"));
    ASSERT_NE(nullptr, left);
    const auto before = object_method(controller(), gensym("topserialnumber"));
    object_method(x, gensym("value_beginchange"), gensym("value"), left);
    jpatcher_deleteobj(p, box);
    // Deleting the box empties both lists, the boxes and the objects they hold, because the held
    // object goes with its box.
    EXPECT_EQ(0, objectlist_getcount(x->rowstate.inspectees));
    EXPECT_EQ(0, objectlist_getcount(x->held));
    EXPECT_EQ(0, jdataview_getnumrows(x->rowstate.dataview));
    t_atom a;
    atom_setfloat(&a, 9);
    object_method(x, gensym("value_setvalue"), gensym("value"), left,
                  static_cast<t_atom_long>(1), &a);
    object_method(x, gensym("value_endchange"), gensym("value"));
    EXPECT_EQ(0, x->editing);
    EXPECT_EQ(nullptr, jpatcher_transactionname(p));
    // Neither the deletion nor the abandoned edit may leave a step in the undo history.
    EXPECT_EQ(before, object_method(controller(), gensym("topserialnumber"))) << "no step";
    EXPECT_EQ(0, object_attr_getfloat(jbox_get_object(other), gensym("left")));
}

// A class whose prototype gives "beta" the value 5.
t_class *proto_class()
{
    static t_class *made = [] {
        using inspector_box_fixture::BoxThing;
        // The record is shared with the fixture's classes because it has the slot that
        // object_obex_store needs for a defaults store of the object's own.
        t_class *c = class_new("ztinspproto", nullptr, nullptr, sizeof(BoxThing), nullptr, 0);
        class_obexoffset_set(c, static_cast<int32_t>(offsetof(BoxThing, obex)));
        inspector_box_fixture::add_attr(c, "beta", "long", offsetof(BoxThing, beta));
        dictionary_appendlong(dictionary_prototypefromclass(c), gensym("beta"), 5);
        class_register(gensym("nobox"), c);
        return c;
    }();
    return made;
}

// An object of that class; with a value, its own defaults store gives "beta" that default.
t_object *with_default(std::vector<t_object *> &loose, t_class *c, const t_atom_long *value)
{
    // The object goes into the list the teardown frees. Without a value it is returned bare, so
    // its default can come from the class alone.
    auto *o = static_cast<t_object *>(object_alloc(c));
    loose.push_back(o);
    if (!value) return o;
    t_object *store = defaults_new();
    t_atom a;
    atom_setlong(&a, *value);
    // The default is filed under the object's class name and "beta", so the attribute has to exist
    // in whichever class is passed in.
    defaults_define(store, object_classname(o), gensym("beta"), nullptr, nullptr, 0, nullptr, 1,
                    &a, 0);
    object_obex_store(o, gensym("defaults"), store);  // freed with the object
    return o;
}

// Both objects have the prototype's 5 behind them, which the check of hasprototypevalue confirms.
// The one with a stored 3 ends at 3, so the stored default wins; the other falls back to 5.
TEST_F(InspectorEditTest, SetToDefaultTakesTheStoredDefaultElseThePrototypes)
{
    const t_atom_long three = 3;
    struct Case {
        const t_atom_long *stored;
        t_atom_long want;
    };
    for (const Case c : {Case{&three, 3}, Case{nullptr, 5}}) {
        SCOPED_TRACE(c.want);
        t_object *o = with_default(loose, proto_class(), c.stored);
        // 11 differs from both defaults, so a command that did nothing would be noticed.
        object_attr_setlong(o, gensym("beta"), 11);
        t_inspector *x = inspect({o});
        ASSERT_NE(nullptr, x);
        t_attreditor *row = inspector_findrow(x, gensym("beta"));
        ASSERT_NE(nullptr, row);
        ASSERT_TRUE(row->hasprototypevalue);
        inspector_setdefault(x, gensym("value"), row);
        EXPECT_EQ(c.want, object_attr_getlong(o, gensym("beta")));
        EXPECT_EQ(0, x->editing);
    }
}

// The first member has no default and is passed over, the second has 7 and the third 8. The 7
// found first is then written to all three, also over the member whose own default is 8.
TEST_F(InspectorEditTest, SetToNamedDefaultTakesTheFirstMemberThatHasOne)
{
    const t_atom_long seven = 7, eight = 8;
    t_object *none = with_default(loose, boxthing_class(0), nullptr);
    t_object *first = with_default(loose, boxthing_class(0), &seven);
    t_object *second = with_default(loose, boxthing_class(0), &eight);
    t_inspector *x = inspect({none, first, second});
    ASSERT_NE(nullptr, x);
    inspector_selectview(x, 3);
    dataview_recording::RecordingView view;
    jdataview_addview(x->rowstate.dataview, &view);
    inspector_setnameddefault(x, gensym("value"), inspector_findrow(x, gensym("beta")));
    for (t_object *o : {none, first, second}) EXPECT_EQ(7, object_attr_getlong(o, gensym("beta")));
    // No queue pass runs before this check, so the redraw has to be sent by the command itself.
    EXPECT_TRUE(std::count(view.heard.begin(), view.heard.end(), "cellschanged"))
        << "the shown row is drawn again";
    jdataview_removeview(x->rowstate.dataview, &view);
}

// The frozen member stands second, so the command has to look past the first one. Its freeze value
// 4 then replaces the live 1 and 9 in both.
TEST_F(InspectorEditTest, SetToFrozenTakesTheFrozenMembersFreezeValue)
{
    t_object *plain = thing();
    t_object *frozen = thing();
    object_attr_setlong(frozen, gensym("beta"), 4);
    // A list of the one object is needed just to freeze it. Freezing takes the value of that
    // moment, so the 4 must be set before and the 9 after, and it outlasts the list, which is
    // freed straight away.
    t_objectlist *only = objectlist_new(1, &frozen);
    objectlist_freezeattr(only, gensym("beta"), 1);
    object_free(only);
    object_attr_setlong(frozen, gensym("beta"), 9);
    object_attr_setlong(plain, gensym("beta"), 1);
    t_inspector *x = inspect({plain, frozen});
    ASSERT_NE(nullptr, x);
    inspector_setfrozen(x, gensym("value"), inspector_findrow(x, gensym("beta")));
    EXPECT_EQ(4, object_attr_getlong(plain, gensym("beta")));
    EXPECT_EQ(4, object_attr_getlong(frozen, gensym("beta")));
    EXPECT_EQ(0, x->editing);
}

// The value is remembered before the first edit and the second does not replace it: 2 becomes 8,
// then 9, and reverting gives 2, not 8.
TEST_F(InspectorEditTest, RevertGoesBackToTheValueBeforeTheFirstEdit)
{
    t_object *a = thing();
    object_attr_setlong(a, gensym("beta"), 2);
    t_inspector *x = inspect({a});
    edit(x, "beta", 8);
    edit(x, "beta", 9);
    inspector_revert(x, inspector_findrow(x, gensym("beta")));
    EXPECT_EQ(2, object_attr_getlong(a, gensym("beta")));
}

// x reaches number 2 while the other inspector starts again from 1. The new attributes are added
// to the inspected object too, not just as rows.
TEST_F(InspectorEditTest, AddedAttributesAreNumberedPerInspector)
{
    t_object *a = thing();
    t_inspector *x = inspect({a});
    t_inspector *other = inspect({thing()});
    inspector_addattr(x);
    inspector_addattr(x);
    inspector_addattr(other);
    for (const char *name : {"untitled_attr_1", "untitled_attr_2"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(nullptr, inspector_findrow(x, gensym(name)));
        EXPECT_NE(nullptr, object_attr_get(a, gensym(name)));
    }
    EXPECT_NE(nullptr, inspector_findrow(other, gensym("untitled_attr_1")));
    EXPECT_EQ(nullptr, inspector_findrow(other, gensym("untitled_attr_2")));
}

TEST_F(InspectorEditTest, RemovingKeepsOtherAttributesAndTakesAnInstanceRowFromItsSection)
{
    t_object *a = thing();
    t_inspector *x = inspect({a});
    inspector_addattr(x);
    inspector_selectview(x, 3);  // the rows now live in category sections, not the first
    // Counted with the added attribute already in the view, so the refused removal has to keep
    // this number and the real one lowers it by exactly one.
    const size_t before = table_rows(x).size();
    // alpha comes from the class and is shared by all its objects, so the command leaves it be.
    inspector_removeattr(x, inspector_findrow(x, gensym("alpha")));
    EXPECT_NE(nullptr, inspector_findrow(x, gensym("alpha"))) << "not an instance attribute";
    EXPECT_EQ(before, table_rows(x).size());
    inspector_removeattr(x, inspector_findrow(x, gensym("untitled_attr_1")));
    EXPECT_EQ(nullptr, inspector_findrow(x, gensym("untitled_attr_1")));
    EXPECT_EQ(nullptr, object_attr_get(a, gensym("untitled_attr_1")));
    EXPECT_EQ(before - 1, table_rows(x).size());
    EXPECT_EQ(shown_in_table(x).count("untitled_attr_1"), 0u);
}

// The message alone takes the row out of the row table and its section; the object still has the
// attribute here. A name without a row is ignored.
TEST_F(InspectorEditTest, AnAttributeDeletedElsewhereLeavesItsSection)
{
    t_object *a = thing();
    t_inspector *x = inspect({a});
    inspector_addattr(x);
    inspector_selectview(x, 3);
    ASSERT_TRUE(shown_in_table(x).count("untitled_attr_1"));
    object_method(x, gensym("attr_deleted"), gensym("untitled_attr_1"));
    EXPECT_EQ(nullptr, inspector_findrow(x, gensym("untitled_attr_1")));
    EXPECT_FALSE(shown_in_table(x).count("untitled_attr_1"));
    object_method(x, gensym("attr_deleted"), gensym("nosuchattribute"));  // nothing
}

/* Notifications */

TEST_F(InspectorBoxTest, AFreedInspecteeClearsTheTableAndRowsReturnWithTheNextView)
{
    // Both objects are of one class, so losing one does not change which attributes are common.
    // The table is emptied at once, because its cells would read a list that has just changed,
    // while the rows stay and are shown again by the next selection.
    t_object *a = thing();
    t_object *b = thing();
    t_inspector *x = inspect({a, b});
    inspector_selectview(x, 3);
    const t_atom_long rows = hashtab_getsize(x->rowstate.rows);
    ASSERT_GT(jdataview_getnumrows(x->rowstate.dataview), 0);
    // b has to leave the list before it is freed, or the teardown would free it a second time.
    loose.erase(std::find(loose.begin(), loose.end(), b));
    object_free(b);
    EXPECT_EQ(0, jdataview_getnumrows(x->rowstate.dataview));
    EXPECT_EQ(rows, hashtab_getsize(x->rowstate.rows));
    EXPECT_EQ(1, objectlist_getcount(x->rowstate.inspectees));
    inspector_selectview(x, 3);
    EXPECT_GT(jdataview_getnumrows(x->rowstate.dataview), 0);
}

// Hiding an attribute removes its row altogether, unlike a filter, which just keeps it out of the
// view. A row pointer held across the change is not to be relied on; look the row up again.
TEST_F(InspectorBoxTest, InvisibleAttributesLeaveAndComeBack)
{
    t_object *a = thing();
    t_inspector *x = inspect({a});
    inspector_selectview(x, 3);
    object_attr_setinvisible(a, gensym("alpha"), 1);
    EXPECT_EQ(nullptr, inspector_findrow(x, gensym("alpha")));
    EXPECT_FALSE(shown_in_table(x).count("alpha"));
    object_attr_setinvisible(a, gensym("alpha"), 0);
    EXPECT_NE(nullptr, inspector_findrow(x, gensym("alpha")));
    EXPECT_TRUE(shown_in_table(x).count("alpha"));
}

// Disabling keeps the row, so the same pointer can be asked before and after; just its enabled
// state follows.
TEST_F(InspectorBoxTest, ADisabledAttributeGreysItsShownRow)
{
    t_object *a = thing();
    t_inspector *x = inspect({a});
    inspector_selectview(x, 3);
    t_attreditor *row = inspector_findrow(x, gensym("alpha"));
    ASSERT_NE(nullptr, row);
    EXPECT_EQ(1, jdataview_isrowenabled(x->rowstate.dataview, row));
    object_attr_setdisabled(a, gensym("alpha"), 1);
    EXPECT_EQ(0, jdataview_isrowenabled(x->rowstate.dataview, row));
    object_attr_setdisabled(a, gensym("alpha"), 0);
    EXPECT_EQ(1, jdataview_isrowenabled(x->rowstate.dataview, row));
}

TEST_F(InspectorBoxTest, SettingInspecteesAgainRebuildsTheRowsOverTheNewList)
{
    t_object *a = thing(0);
    t_object *b = thing(1);
    t_inspector *x = inspect({a});
    inspector_selectview(x, 3);
    t_atom one;
    // The address is packed into a long atom in the same form as in a creation dictionary.
    atom_setlong(&one, static_cast<t_atom_long>(reinterpret_cast<t_ptr_int>(b)));
    object_attr_setvalueof(x, gensym("inspectees"), 1, &one);
    EXPECT_EQ((Names{"left", "right"}), row_names(x, false));
    // Rows point at the list they read from. One still pointing at the list before would read and
    // write the wrong objects.
    for (const char *name : {"left", "right"})
        EXPECT_EQ(x->rowstate.inspectees, inspector_findrow(x, gensym(name))->list);
    EXPECT_EQ((Names{"left", "right"}), shown_in_table(x)) << "the view is shown again";
    object_attr_setfloat(b, gensym("left"), 3);  // followed: a redraw, no stale list
    char text[64] = "";
    object_method(x, gensym("getcelltext"), gensym("value"), inspector_findrow(x, gensym("left")),
                  text, static_cast<t_ptr_int>(sizeof text));
    // Just the start is compared, so the number of decimals in the cell may vary.
    EXPECT_EQ(std::string("3."), std::string(text).substr(0, 2));
}

// A controller that counts its selection re-readings.
struct Controller {
    // The checks count relies on a new object starting out zeroed; no creation method sets it.
    t_object ob;
    t_atom_long checks;
};

void *controller_checkselection(Controller *x, t_ptr_int) noexcept
{
    ++x->checks;
    return nullptr;
}

t_class *controller_class()
{
    static t_class *made = [] {
        t_class *c = class_new("ztinspcontroller", nullptr, nullptr, sizeof(Controller), nullptr, 0);
        class_addcodemethod(c, as_method(controller_checkselection), "checkselection");
        class_register(gensym("nobox"), c);
        return c;
    }();
    return made;
}

// The re-reading goes to an inspector controller only (its tests have it): an owner of another
// class is not sent a message for it.
TEST_F(InspectorBoxTest, AParameterEnableChangeAsksNoOtherOwnerToReadItsSelection)
{
    t_object *a = thing();
    t_inspector *x = inspect({a});
    auto *c = static_cast<Controller *>(object_alloc(controller_class()));
    // At the front of the list, so the controller is freed before the inspected object.
    loose.insert(loose.begin(), &c->ob);
    x->controller = &c->ob;
    object_addattr(a, attr_offset_new("parameter_enable", gensym("long"), 0, nullptr, nullptr, 0));
    t_object *enable = object_attr_get(a, gensym("parameter_enable"));
    ASSERT_NE(nullptr, enable);
    // The notice is handed over directly, with the attribute object as its data, as a change of
    // that attribute would send it.
    object_method(x, gensym("notify"), gensym("nobox"), gensym("attr_modified"), a, enable);
    // A message put off to the queue would come later, so the zero counts for something only after
    // the passes have run.
    run_queue();
    EXPECT_EQ(0, c->checks);
    t_object *attribute = object_attr_get(a, gensym("alpha"));
    object_method(x, gensym("notify"), gensym("nobox"), gensym("attr_modified"), a, attribute);
    EXPECT_TRUE(inspector_isrecent(nullptr, a, gensym("alpha"), 0)) << "recorded with a controller";
    // The inspector must not hold on to an owner that the teardown frees.
    x->controller = nullptr;
}

// Attribute setters may run on any thread, but the rows and the table are changed on the main one.
// Notices from the worker are therefore handed over through the queue, and many changes share one
// run.
TEST_F(InspectorBoxTest, ChangesFromAWorkerThreadReachTheTableOnTheMainThreadCoalesced)
{
    t_object *a = thing();
    t_inspector *x = inspect({a});
    inspector_selectview(x, 3);
    // The release store pairs with the acquire load in the loop, so once the main thread sees true
    // it also sees what the worker did before.
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 0; i < 1000; ++i) object_attr_setfloat(a, gensym("alpha"), i);
        object_attr_setinvisible(a, gensym("beta"), 1);
        done.store(true, std::memory_order_release);
    });
    // The main thread keeps running queue passes and reading the table meanwhile.
    while (!done.load(std::memory_order_acquire)) {
        // Passes and table reads go on while the worker writes, so a change made to the table from
        // the worker's side would collide with them here.
        sched_dequeue();
        (void)table_rows(x);
    }
    // Joining comes before the last queue run, so nothing can be posted after it and the checks
    // see the final state.
    worker.join();
    run_queue();
    EXPECT_EQ(nullptr, inspector_findrow(x, gensym("beta")));
    EXPECT_FALSE(shown_in_table(x).count("beta"));
    // The worker made 1001 changes; at least one run has to carry them, and fewer than 1000 shows
    // that they were gathered.
    EXPECT_GE(inspector_handover_runs(x), 1);
    EXPECT_LT(inspector_handover_runs(x), 1000) << "coalesced";
}

}  // namespace inspector_box_test
}  // namespace
