// SPDX-License-Identifier: GPL-3.0-or-later
/* Revealing an object: the view of its patcher, only found or also shown; nothing for what has
   no patcher. Highlighting objects in a view: the view hears "tinge" with the objects and,
   when given, a value for each; nothing is sent without objects or to an object that is not a
   view. */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patcher/boxes/jbox_internal.h"
#include "patcher/document/patcher_fixture.h"
#include "support/console_capture.h"
#include "support/recording_view.h"
#include "support/test_class.h"
#include "ui/console/reveal_internal.h"
#include "ui/windows/frames/jwind_internal.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"
#include "zol_patcheraccess.h"
#include "zol_patcherview.h"
#include "zol_post.h"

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

// A bpatcher box in p holding an empty patcher of its own: that patcher, or null.
t_object *embedded_bpatcher(t_object *p)
{
    jbox_initclasses();
    jwind_initclass();
    patcher_fixture::Dict d(dictionary_fromjsontext(
        "{ \"zolclass\" : \"bpatcher\", \"patching_rect\" : [ 20, 20, 200, 150 ] }"));
    t_object *box = d ? newobject_fromdictionary(p, d.get()) : nullptr;
    if (!box) return nullptr;
    object_attr_setlong(box, gensym("embed"), 1);
    return jbox_get_object(box);
}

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
    t_object *p = patcher();
    t_object *inner = embedded_bpatcher(p);
    ASSERT_NE(nullptr, inner);
    t_object *box = static_cast<t_object *>(object_attr_getobj(inner, gensym("box")));
    ASSERT_NE(nullptr, box);
    ASSERT_EQ(gensym("bpatcher"), object_classname(box));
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

// The calls other programs use are exported from the library under their own names.
TEST(RevealExports, TheRevealingCallsAreExportedFromTheLibrary)
{
    const std::pair<const char *, void *> exported[] = {
        {"object_reveal", reinterpret_cast<void *>(&object_reveal)},
        {"object_show", reinterpret_cast<void *>(&object_show)},
        {"object_show_inview", reinterpret_cast<void *>(&object_show_inview)},
        {"object_inspect", reinterpret_cast<void *>(&object_inspect)},
    };
    for (const auto &[name, address] : exported) {
        SCOPED_TRACE(name);
        EXPECT_EQ(address, dlsym(RTLD_DEFAULT, name));
    }
}

// A patcher's associate that answers "openassoc" with the object a test names, and an object
// that answers "inspector", recording the boxes it was given.
struct RevealAssoc {
    t_object ob;
    t_object *answer;
    t_object *asked;  // the patcher "openassoc" was sent with
    int calls;
};

void *reveal_assoc_open(RevealAssoc *x, t_object *patcher) noexcept
{
    x->asked = patcher;
    ++x->calls;
    return x->answer;
}

t_class *reveal_assoc_class()
{
    static t_class *c = test_class_new("zol_test_reveal_assoc", sizeof(RevealAssoc), [](t_class *k) {
        class_addcodemethod(k, as_method(reveal_assoc_open), "openassoc");
    });
    return c;
}

struct RevealInspector {
    t_object ob;
    std::vector<t_object *> *boxes;
    int calls;
};

void *reveal_inspector_heard(RevealInspector *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    ++x->calls;
    x->boxes->clear();
    for (int32_t i = 0; i < ac; ++i) x->boxes->push_back(static_cast<t_object *>(atom_getobj(&av[i])));
    return nullptr;
}

t_class *reveal_inspector_class()
{
    static t_class *c =
        test_class_new("zol_test_reveal_inspector", sizeof(RevealInspector), [](t_class *k) {
            class_addmethod(k, as_method(reveal_inspector_heard), "inspector", ZOL_ARG_GIMME, 0);
        });
    return c;
}

class RevealAssociate : public PatcherTest {
protected:
    void TearDown() override
    {
        if (assoc) object_free(assoc);
        if (inspector) object_free(inspector);
        PatcherTest::TearDown();
    }
    RevealAssoc *associate(t_object *patcher, t_object *answer)
    {
        assoc = static_cast<RevealAssoc *>(object_alloc(reveal_assoc_class()));
        assoc->answer = answer;
        assoc->asked = nullptr;
        assoc->calls = 0;
        object_method(patcher, gensym("setassoc"), assoc);
        return assoc;
    }
    RevealInspector *make_inspector()
    {
        inspector = static_cast<RevealInspector *>(object_alloc(reveal_inspector_class()));
        inspector->boxes = &heard;
        inspector->calls = 0;
        return inspector;
    }
    RevealAssoc *assoc = nullptr;
    RevealInspector *inspector = nullptr;
    std::vector<t_object *> heard;
};

// Opening asks the associate first: its answer is the view, even with a view open, and the
// view is not shown; finding alone never asks it.
TEST_F(RevealAssociate, OpeningTakesTheAssociatesAnswer)
{
    t_object *p = patcher();
    t_object *box = make_box(p, "zptest a");
    RecordingView view(p);
    t_object *elsewhere = make_box(p, "zptest b");
    RevealAssoc *a = associate(p, elsewhere);
    EXPECT_EQ(view.object(), object_reveal(box, 0));
    EXPECT_EQ(0, a->calls);
    EXPECT_EQ(elsewhere, object_reveal(box, 1));
    EXPECT_EQ(1, a->calls);
    EXPECT_EQ(p, a->asked);
    EXPECT_TRUE(view.kinds("vis").empty());
}

// A patcher seen only inside a bpatcher box, whose associate opens it: the associate's answer,
// and no view of its own is made.
TEST_F(RevealAssociate, ABpatchersPatcherWithAnAssociateGetsItsAnswer)
{
    t_object *p = patcher();
    t_object *inner = embedded_bpatcher(p);
    ASSERT_NE(nullptr, inner);
    t_object *a = make_box(inner, "zptest a");
    t_object *answer = make_box(p, "zptest answer");
    RevealAssoc *assoc_made = associate(inner, answer);
    EXPECT_EQ(answer, object_reveal(a, 1));
    EXPECT_LE(1, assoc_made->calls);
    EXPECT_EQ(inner, assoc_made->asked);
    EXPECT_EQ(0, object_attr_getlong(inner, gensym("numviews")));
}

// Inspecting: the revealed view hears "inspector" with the objects' boxes, an object without
// a box skipped; a revealed object that takes no "inspector" gets a warning and nothing else.
TEST_F(RevealAssociate, InspectingSendsTheBoxesOrWarnsOfAnInvalidView)
{
    t_object *p = patcher();
    t_object *one = make_box(p, "zptest a");
    t_object *two = make_box(p, "zptest b");
    t_object *boxless = make_box(p, "zptest c");
    RevealInspector *seen = make_inspector();
    RevealAssoc *a = associate(p, &seen->ob);
    t_object *objects[] = {jbox_get_object(one), a ? &a->ob : nullptr, two};
    {
        ConsoleCapture console;
        object_inspect(3, objects);
        EXPECT_EQ(1, seen->calls);
        EXPECT_EQ((std::vector<t_object *>{one, two}), heard);
        EXPECT_EQ(0u, console.count("method inspector called on invalid object"));
    }
    a->answer = boxless;  // a box: it has no "inspector"
    ConsoleCapture console;
    object_inspect(1, objects);
    EXPECT_EQ(1, seen->calls);
    EXPECT_EQ(1u, console.count("method inspector called on invalid object"));
    object_inspect(0, objects);
    object_inspect(1, nullptr);
    EXPECT_EQ(1u, console.count("method inspector called on invalid object"));
}

// Opening a patcher with no view at all sends it "vis", and the view that makes is the answer.
TEST_F(Reveal, APatcherWithNoViewIsMadeVisible)
{
    jwind_initclass();
    t_object *p = patcher();
    t_object *box = make_box(p, "zptest a");
    ASSERT_EQ(nullptr, jpatcher_get_firstview(p));
    t_object *shown = object_reveal(box, 1);
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ(shown, jpatcher_get_firstview(p));
    EXPECT_EQ(p, object_attr_getobj(shown, gensym("patcher")));
}

}  // namespace reveal_test
}  // namespace
