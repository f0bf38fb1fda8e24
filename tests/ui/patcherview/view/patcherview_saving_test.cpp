// SPDX-License-Identifier: GPL-3.0-or-later
/* A patcher's workspace record keeps its window views: the root view of a window of its own
   writes its rectangle, mode and title under "views", a view inside another window's root
   view does not, and restoring the record reopens the windows where they were. */
#include <gtest/gtest.h>

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "patcher/document/files/jpatcher_workspace_internal.h"
#include "patcher/document/jpatcher_services.h"
#include "support/patcher_new.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/windows/frames/jwind_internal.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_linklist.h"

namespace {

// The array starts at zero, so a read that writes nothing gives {0, 0, 0, 0}, which differs from
// the rectangles the tests expect.
std::vector<double> rect_of(t_object *view)
{
    double r[4] = {0, 0, 0, 0};
    object_attr_getdouble_array(view, gensym("rect"), 4, r);
    return {r[0], r[1], r[2], r[3]};
}

// Reads r[0] to r[3] without a size check, so the vector must hold at least four numbers.
void set_rect(t_object *view, const std::vector<double> &r)
{
    t_atom av[4];
    for (int i = 0; i < 4; ++i) atom_setfloat(&av[i], r[size_t(i)]);
    object_attr_setvalueof(view, gensym("rect"), 4, av);
}

// The "views" entries of a record, as dictionaries.
std::vector<t_dictionary *> views_of(t_dictionary *record)
{
    // An absent "views" entry and one without dictionaries both give an empty vector. A test that
    // must tell them apart asks dictionary_hasentry() as well. The pointers come straight from the
    // record's atoms, so they are used before the record is freed.
    std::vector<t_dictionary *> out;
    int32_t count = 0;
    t_atom *entries = nullptr;
    if (dictionary_getatoms(record, gensym("views"), &count, &entries) != ZOL_ERR_NONE) return out;
    for (int32_t i = 0; i < count; ++i)
        if (atomisdictionary(&entries[i])) out.push_back(static_cast<t_dictionary *>(atom_getobj(&entries[i])));
    return out;
}

// GoogleTest builds the members before SetUp() and destroys them after TearDown(), so `toolkit`
// keeps JUCE running while the kept patchers are freed.
class PatcherViewSaving : public testing::Test {
protected:
    juce::ScopedJuceInitialiser_GUI toolkit;
    std::vector<t_object *> patchers;

    void SetUp() override
    {
        // A skip here stops the test body from running, but TearDown() still runs and finds
        // `patchers` empty.
        if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        jwind_initclass();
    }
    void TearDown() override
    {
        for (t_object *p : patchers) object_free(p);
    }
    // A null passes through unkept, so a call can be wrapped directly and its result asserted
    // afterwards.
    t_object *keep(t_object *p)
    {
        if (p) patchers.push_back(p);
        return p;
    }
};

// Takes one view through the whole round trip: place it, show it, save the record, restore it as a
// second patcher, then compare the rectangle and the mode.
TEST_F(PatcherViewSaving, WindowsReopenWhereTheyWere)
{
    t_object *patcher = keep(patcher_new_empty());
    ASSERT_NE(nullptr, patcher);
    t_object *view = jpatcher_newview(patcher, nullptr);
    ASSERT_NE(nullptr, view);
    t_object *holder = nullptr;
    object_method(view, gensym("getholder"), &holder);
    ASSERT_NE(nullptr, holder);
    ASSERT_EQ(gensym("jwind"), object_classname(holder));
    // The view must be its own root as well as have a window, since that is the kind of view the
    // record writes.
    t_object *root = nullptr;
    object_method(view, gensym("rootpatcherview"), &root);
    ASSERT_EQ(view, root);

    // Whole numbers are exact in both float and double, so the comparisons below need no
    // tolerance.
    const std::vector<double> where = {130, 150, 320, 240};
    set_rect(view, where);
    ASSERT_EQ(where, rect_of(view));
    // Shown, the canvas is where it was asked to be.
    object_method(view, gensym("makevisible"));
    ASSERT_TRUE(reinterpret_cast<PatcherView *>(view)->canvas->isShowing());
    EXPECT_EQ(where, rect_of(view));
    // Set before the record is written, so the reopened view can show that the mode was kept.
    object_attr_setlong(view, gensym("presentation"), 1);

    // A second view shown inside the first one's window is not written.
    t_atom av[3];
    // Naming the first view's holder as the third argument places the new view in that window.
    atom_setobj(&av[0], patcher);
    atom_setsym(&av[1], gensym("jwind"));
    atom_setobj(&av[2], holder);
    t_object *inner = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("patcherview"), 3, av));
    ASSERT_NE(nullptr, inner);
    // The patcher counts both views, so the single saved entry further down comes from leaving the
    // inner view out, not from a view that failed to register.
    ASSERT_EQ(2, object_attr_getlong(patcher, gensym("numviews")));

    t_dictionary *record = dictionary_new();
    object_method(patcher, gensym("getzolworkspacedata"), record);
    std::vector<t_dictionary *> saved = views_of(record);
    ASSERT_EQ(1u, saved.size());
    t_atom *r = nullptr;
    int32_t n = 0;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatoms(saved[0], gensym("rect"), &n, &r));
    ASSERT_EQ(4, n);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(where[size_t(i)], atom_getfloat(&r[i]));

    // The first patcher is still open while the record is restored, so the test also checks that a
    // different object comes back.
    t_object *reopened = keep(jpatcher_restorefromworkspace(record, 1));
    ASSERT_NE(nullptr, reopened);
    ASSERT_NE(patcher, reopened);
    auto *again = static_cast<t_object *>(object_attr_getobj(reopened, gensym("firstview")));
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(where, rect_of(again));
    EXPECT_EQ(1, object_attr_getlong(again, gensym("presentation")));
    // Cleared so that a "getholder" that writes nothing fails the next check instead of passing on
    // the old pointer.
    holder = nullptr;
    object_method(again, gensym("getholder"), &holder);
    ASSERT_NE(nullptr, holder);
    EXPECT_EQ(gensym("jwind"), object_classname(holder));
    // Freed last, because `saved` and `r` point into the record.
    object_free(record);
}

TEST_F(PatcherViewSaving, AViewWithoutAWindowIsNotWritten)
{
    t_object *patcher = keep(patcher_new_empty());
    ASSERT_NE(nullptr, patcher);
    ASSERT_NE(nullptr, jpatcher_newview(patcher, nullptr, gensym("")));
    t_dictionary *record = dictionary_new();
    object_method(patcher, gensym("getzolworkspacedata"), record);
    // views_of() is empty for a missing entry too, so this first makes sure that the entry was
    // written.
    EXPECT_TRUE(dictionary_hasentry(record, gensym("views")));
    EXPECT_TRUE(views_of(record).empty());
    object_free(record);
}

TEST_F(PatcherViewSaving, OkcloseAsksOnlyForTheLastWindowView)
{
    t_object *patcher = keep(patcher_new_empty());
    ASSERT_NE(nullptr, patcher);
    t_object *first = jpatcher_newview(patcher, nullptr);
    ASSERT_NE(nullptr, first);
    char prompt[64] = "";
    // Starts at a value that neither call is expected to give, so an answer that was not written
    // shows up as a failure.
    int16_t code = -1;
    object_method(first, gensym("okclose"), prompt, &code);
    EXPECT_EQ(0, code);  // the usual prompt for a dirty patcher
    t_object *second = jpatcher_newview(patcher, nullptr);
    ASSERT_NE(nullptr, second);
    ASSERT_EQ(2, object_attr_getlong(patcher, gensym("numwindowviews")));
    // Reset for the same reason: the 0 from the first call must not be mistaken for an answer to
    // the second.
    code = -1;
    // The answer comes back twice, as the method's result cast to an integer and through `code`,
    // and both must be 3.
    EXPECT_EQ(3, reinterpret_cast<t_ptr_int>(object_method(first, gensym("okclose"), prompt, &code)));
    EXPECT_EQ(3, code);  // another window still shows the patcher: no prompt
}

}  // namespace
