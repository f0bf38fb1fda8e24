// SPDX-License-Identifier: GPL-3.0-or-later
/* Revealing an object: the view of its patcher, only found or also shown; nothing for what has
   no patcher. Highlighting objects in a view: the view hears "tinge" with the objects and,
   when given, a value for each; nothing is sent without objects or to an object that is not a
   view. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patcher/boxes/jbox_internal.h"
#include "patcher/document/patcher_fixture.h"
#include "support/recording_view.h"
#include "ui/console/reveal_internal.h"
#include "ui/windows/frames/jwind_internal.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"

namespace {
namespace reveal_test {

using patcher_fixture::make_box;
using patcher_fixture::PatcherTest;

class ShowTinge : public PatcherTest {};

TEST_F(ShowTinge, SendsTheObjectsAndTheirValueToTheView)
{
    t_object *p = patcher();
    t_object *boxes[] = {make_box(p, "zptest a"), make_box(p, "zptest b")};
    RecordingView view(p);
    t_atom text;
    atom_setsym(&text, gensym("line"));
    const struct {
        t_atom_long count;
        t_object **objects;
        t_atom *value;
        std::vector<std::string> heard;
    } cases[] = {{2, boxes, nullptr, {"2"}},
                 {2, boxes, &text, {"2 line line"}},
                 {1, boxes, &text, {"1 line"}},
                 {0, boxes, nullptr, {}},
                 {1, nullptr, nullptr, {}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.count);
        view.clear();
        EXPECT_EQ(nullptr, object_show_tinge(view.object(), c.count, c.objects, c.value));
        EXPECT_EQ(c.heard, view.kinds("tinge"));
    }
}

TEST_F(ShowTinge, LeavesWhatIsNoViewAlone)
{
    t_object *p = patcher();
    t_object *box = make_box(p, "zptest a");
    EXPECT_EQ(nullptr, object_show_tinge(nullptr, 1, &box, nullptr));
    EXPECT_EQ(nullptr, object_show_tinge(box, 1, &box, nullptr));  // a box has no "tinge"
}

class Reveal : public PatcherTest {};

TEST_F(Reveal, FindsTheViewOfTheObjectsPatcherAndShowsItOnlyWhenAsked)
{
    t_object *p = patcher();
    t_object *box = make_box(p, "zptest a");
    ASSERT_NE(nullptr, box);
    RecordingView view(p);
    struct Case {
        t_object *object;
        int32_t open;
        t_object *want;
        size_t shown;  // "vis" heard by the view
    };
    const Case cases[] = {
        {box, 0, view.object(), 0},
        {box, 1, view.object(), 1},
        {jbox_get_object(box), 1, view.object(), 1},  // the object a box holds
        {nullptr, 1, nullptr, 0},
        {view.object(), 1, nullptr, 0},  // no patcher holds it
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.open) + (c.want ? " found" : " none"));
        view.clear();
        EXPECT_EQ(c.want, object_reveal(c.object, c.open));
        EXPECT_EQ(c.shown, view.kinds("vis").size());
    }
}

// A patcher shown only inside a bpatcher box: finding alone gives nothing and opens nothing;
// opening gives a view in a window of its own, and that one again afterwards.
TEST_F(Reveal, AnObjectShownOnlyInABpatcherGetsAViewOfItsOwn)
{
    jbox_initclasses();
    jwind_initclass();
    t_object *p = patcher();
    patcher_fixture::Dict d(dictionary_fromjsontext(
        "{ \"zolclass\" : \"bpatcher\", \"patching_rect\" : [ 20, 20, 200, 150 ] }"));
    ASSERT_TRUE(d);
    t_object *box = newobject_fromdictionary(p, d.get());
    ASSERT_NE(nullptr, box);
    object_attr_setlong(box, gensym("embed"), 1);  // an empty patcher of its own
    t_object *inner = jbox_get_object(box);
    ASSERT_NE(nullptr, inner);
    ASSERT_EQ(box, object_attr_getobj(inner, gensym("box")));
    t_object *a = make_box(inner, "zptest a");
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(nullptr, object_reveal(a, 0));
    EXPECT_EQ(0, object_attr_getlong(inner, gensym("numviews")));
    t_object *own = object_reveal(a, 1);
    ASSERT_NE(nullptr, own);
    EXPECT_EQ(inner, object_attr_getobj(own, gensym("patcher")));
    t_object *window = nullptr;
    object_method(own, gensym("getholder"), &window);
    ASSERT_NE(nullptr, window);
    EXPECT_NE(gensym("bpatcher_holder"), object_classname(window));
    EXPECT_EQ(own, object_reveal(a, 1));
    EXPECT_EQ(1, object_attr_getlong(inner, gensym("numviews")));
    object_free(own);
}

TEST_F(Reveal, ShowingHighlightsTheObjectsInTheirViewOpeningItOnlyWhenAsked)
{
    t_object *p = patcher();
    t_object *boxes[] = {make_box(p, "zptest a"), make_box(p, "zptest b")};
    RecordingView view(p);
    object_show(2, boxes, nullptr);
    EXPECT_EQ(1u, view.kinds("vis").size());
    EXPECT_EQ(std::vector<std::string>{"2"}, view.kinds("tinge"));
    view.clear();
    object_show_inview(1, boxes);
    EXPECT_TRUE(view.kinds("vis").empty());
    EXPECT_EQ(std::vector<std::string>{"1"}, view.kinds("tinge"));
    view.clear();
    object_show(0, boxes, nullptr);
    object_show(1, nullptr, nullptr);
    EXPECT_EQ(nullptr, object_show_inview(1, nullptr));
    EXPECT_TRUE(view.notes().empty());
}

}  // namespace reveal_test
}  // namespace
