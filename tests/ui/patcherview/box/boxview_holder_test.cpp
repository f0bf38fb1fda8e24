// SPDX-License-Identifier: GPL-3.0-or-later
/* Boxes that show a patcher inside themselves: their eight view attributes, the values a
   creation dictionary gives them, their sizes as the view is shown and hidden, the views they
   hold per showing view, dragging the contents, finding a box of the held patcher under a
   point, the attributes kept through a retype, the held patcher redrawn on a background
   change, and the holder component's frame and clicks. The held patcher comes from a test
   class that answers "candisplayview" and makes a view of its own patcher on "getboxview". */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/prefs/userhistory_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/document/patcher_fixture.h"
#include "support/atoms.h"
#include "support/gui/mouse_events.h"
#include "support/held_theme_colour.h"
#include "support/recording_view.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/patcherview/textedit/TextfieldComponent.h"
#include "ui/patcherview/box/ViewHolderBoxComponent.h"
#include "ui/windows/toolwindows/clue_internal.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_windows.h"
#include "patcher/boxes/views/jbox_views.h"
#include "zol_jbox.h"
#include "zol_patcher.h"
#include "zol_windows.h"

namespace {
namespace bvboxview {

using patcher_fixture::make_box;

// Holds a patcher of its own with one "zptest" box at (10, 10), or a nested holder at
// (10, 10) for the argument "nest".
struct BvHolder {
    // The object header has to come first, because the object pointer and the struct pointer are
    // the same address.
    t_object ob;
    t_object *inner;  // owned
    // Published as an attribute of the object, so that the background test can change a colour of
    // the held object and see whether its box reacts.
    double locked_bgcolor[4];
};

// Declared ahead because the two need each other: holder_new allocates from the class, and the
// class is built with holder_new.
t_class *holder_class();

// Sets the whole rectangle after creation, since make_box takes a position but no size. A box that
// could not be made comes back as null for the caller to check.
t_object *make_holder_box(t_object *patcher, const char *text, double x, double y, double w,
                          double h)
{
    t_object *box = make_box(patcher, text, x, y);
    double r[4] = {x, y, w, h};
    if (box) object_attr_setdouble_array(box, gensym("patching_rect"), 4, r);
    return box;
}

// Builds the held patcher together with the object. The nested holder is created without an
// argument, so it takes the other branch and the nesting ends at two levels.
void *holder_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<BvHolder *>(object_alloc(holder_class()));
    if (!x) return nullptr;
    x->inner = patcher_new_empty();
    // The count and the type are checked before the symbol is read, because the box may have no
    // argument or a number.
    const bool nest = ac > 0 && atom_gettype(av) == atomtype_sym &&
                      std::string(atom_getsym(av)->s_name) == "nest";
    if (nest) make_holder_box(x->inner, "bvvholder", 10, 10, 150, 100);
    else make_box(x->inner, "zptest a", 10, 10);
    return x;
}

// Frees the held patcher with the object that made it; a null one, from a patcher that could not
// be made, is skipped.
void holder_free(BvHolder *x) noexcept
{
    if (x->inner) object_free(x->inner);
}

// One answer for several messages: it stands for "candisplayview" in all three test classes and
// for "defaultvisibility" in two of them. The pointer is a plain yes and must not be followed.
void *holder_yes(BvHolder *) noexcept
{
    return reinterpret_cast<void *>(1);
}

// Its patcher is the one sub-patcher it has.
void *holder_subpatcher(BvHolder *x, t_ptr_int index, void *) noexcept
{
    return index == 0 ? x->inner : nullptr;
}

// Makes a new view at each call and keeps no pointer to it, so whoever asks has to see to its
// freeing. Views made for different showing views differ but share the one held patcher.
void *holder_getboxview(BvHolder *x) noexcept
{
    std::vector<t_atom> atoms = {obj_atom(x->inner), sym_atom("")};
    return object_new_typed(gensym("nobox"), gensym("patcherview"), int32_t(atoms.size()),
                            atoms.data());
}

t_class *holder_class()
{
    // The static initialiser runs once per process, so tests can call this freely and the class is
    // registered a single time.
    static t_class *c = [] {
        t_class *made = class_new("bvvholder", as_method(holder_new), as_method(holder_free),
                                  sizeof(BvHolder), nullptr, ZOL_ARG_GIMME, 0);
        class_addcodemethod(made, as_method(holder_yes), "candisplayview");
        // With this answer a new box starts with its view shown, which the size test asserts
        // before it hides the view.
        class_addcodemethod(made, as_method(holder_yes), "defaultvisibility");
        class_addcodemethod(made, as_method(holder_getboxview), "getboxview");
        class_addcodemethod(made, as_method(holder_subpatcher), "subpatcher");
        // The attribute reads and writes the four doubles straight at their offset in the struct,
        // with no getter or setter of its own.
        class_addattr(made, attr_offset_array_new("locked_bgcolor", gensym("float64"), 4, 0,
                                                  nullptr, nullptr, 0,
                                                  offsetof(BvHolder, locked_bgcolor)));
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

// Shows controls rather than a patcher.
void *plugin_new() noexcept;
// Answers "candisplayview" as the holder does but has no "getboxview", "subpatcher" or
// "defaultvisibility". It adds no fields to the object header and therefore needs no free method.
t_class *plugin_class()
{
    static t_class *c = [] {
        t_class *made = class_new("vst~", as_method(plugin_new), nullptr, sizeof(t_object),
                                  nullptr, 0, 0);
        class_addcodemethod(made, as_method(holder_yes), "candisplayview");
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}
void *plugin_new() noexcept
{
    return object_alloc(plugin_class());
}

// Says it can show a view but gives none.
void *viewless_new() noexcept;
// Differs from the holder in lacking "getboxview": its box is told that a view can be shown and is
// wanted, and then gets none, which leads to the fallback to the text size.
t_class *viewless_class()
{
    static t_class *c = [] {
        t_class *made = class_new("bvvviewless", as_method(viewless_new), nullptr,
                                  sizeof(t_object), nullptr, 0, 0);
        class_addcodemethod(made, as_method(holder_yes), "candisplayview");
        class_addcodemethod(made, as_method(holder_yes), "defaultvisibility");
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}
void *viewless_new() noexcept
{
    return object_alloc(viewless_class());
}

// The eight view attributes of a box. The loops over this list single out "viewvisibility" by its
// name, so the order is free.
const char *const all_names[] = {"viewvisibility", "offset",        "lockeddragscroll",
                                 "clickthrough",   "enablehscroll", "enablevscroll",
                                 "bgmode",         "border"};

std::vector<double> rect_of(t_object *box)
{
    // In the order x, y, width, height; returned as a vector so that a test can compare the whole
    // rectangle at once.
    double r[4] = {0, 0, 0, 0};
    object_attr_getdouble_array(box, gensym("patching_rect"), 4, r);
    return {r[0], r[1], r[2], r[3]};
}

std::vector<double> offset_of(t_object *box)
{
    // Starts at -1 so that a read which writes nothing does not pass for an offset of 0, 0.
    double r[2] = {-1, -1};
    object_attr_getdouble_array(box, gensym("offset"), 2, r);
    return {r[0], r[1]};
}

// An attribute's value as numbers, read from the object or from a saved dictionary.
std::vector<double> values_of(t_object *box, const char *name)
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    object_attr_getvalueof(box, gensym(name), &ac, &av);
    std::vector<double> out;
    for (int32_t i = 0; i < ac; ++i) out.push_back(atom_getfloat(av + i));
    // The atoms were allocated for this call, because av went in as null, and are the caller's to
    // free.
    sysmem_freeptr(av);
    return out;
}

// Unlike values_of this frees nothing: the atoms belong to the dictionary and last as long as it
// does.
std::vector<double> saved_values(t_dictionary *d, const char *name)
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    dictionary_getatoms(d, gensym(name), &ac, &av);
    std::vector<double> out;
    for (int32_t i = 0; i < ac; ++i) out.push_back(atom_getfloat(av + i));
    return out;
}

// Gives each test an unlocked patcher with the three test classes registered, and keeps the views
// a test makes so that they are freed before the patcher.
class BvBoxViewTest : public patcher_fixture::PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        // The classes have to exist before a box is made with their names in its text. Calling
        // these again in a later test does nothing more.
        holder_class();
        plugin_class();
        viewless_class();
        p = patcher();
        object_attr_setlong(p, gensym("locked"), 0);
    }
    void TearDown() override
    {
        // Views go first and in reverse order of their making. The patcher takes its remaining
        // views along, so a view freed after it would be freed twice.
        for (auto it = views.rbegin(); it != views.rend(); ++it) object_free(*it);
        views.clear();
        PatcherTest::TearDown();
    }
    // Types text into the box and ends the edit; answers the box now in its place.
    t_object *retype(t_object *box, const char *text)
    {
        object_method(jbox_get_textfield(box), gensym("settext"), text);
        object_method(box, gensym("enter"));
        userhistory_forget();  // typed words go into the user's object history
        // The old pointer is of no use after the edit, so the new box is looked up as the first
        // one of the patcher. That holds while p has a single box, which the retype test sees to
        // beforehand.
        std::vector<t_object *> all = patcher_fixture::boxes_of(p);
        return all.empty() ? nullptr : all.front();
    }
    // The view is kept in views and freed in TearDown, so a test must not free it directly but
    // through drop_view.
    t_object *make_view(t_object *patcher)
    {
        std::vector<t_atom> atoms = {obj_atom(patcher), sym_atom("")};
        auto *v = static_cast<t_object *>(object_new_typed(
            gensym("nobox"), gensym("patcherview"), int32_t(atoms.size()), atoms.data()));
        if (v) views.push_back(v);
        return v;
    }
    void drop_view(t_object *v)
    {
        // Taken off the list first; otherwise TearDown would free the view a second time.
        std::erase(views, v);
        object_free(v);
    }
    static PatcherComponent *canvas_of(t_object *v)
    {
        return reinterpret_cast<PatcherView *>(v)->canvas;
    }
    // As a member it is built before SetUp and destroyed after TearDown, so the toolkit is running
    // for as long as views and their components exist.
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *p = nullptr;
    // Views still to be freed by TearDown; a held view is not in here, as it goes with its box or
    // its showing view.
    std::vector<t_object *> views;
};

TEST_F(BvBoxViewTest, APluginBoxGetsFiveAttributesTwoOfThemInvisible)
{
    t_object *plugin = make_box(p, "vst~");
    t_object *holder = make_box(p, "bvvholder");
    ASSERT_TRUE(plugin && holder);
    struct Row {
        const char *name;
        bool onPlugin, invisibleOnPlugin;
    };
    // The plugin box lacks the three scrolling attributes, and two of its five, "clickthrough" and
    // "bgmode", exist but are hidden from the user. The holder has all eight, visible and saved.
    const Row rows[] = {
        {"viewvisibility", true, false}, {"offset", true, false},
        {"lockeddragscroll", false, false}, {"clickthrough", true, true},
        {"enablehscroll", false, false}, {"enablevscroll", false, false},
        {"bgmode", true, true}, {"border", true, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.onPlugin, object_attr_get(plugin, gensym(r.name)) != nullptr);
        EXPECT_NE(nullptr, object_attr_get(holder, gensym(r.name)));
        // An attribute that is missing has no "invisible" value to ask for.
        if (r.onPlugin) {
            EXPECT_EQ(r.invisibleOnPlugin ? 1 : 0,
                      object_attr_attr_getlong(plugin, gensym(r.name), gensym("invisible")));
        }
        EXPECT_EQ(0, object_attr_attr_getlong(holder, gensym(r.name), gensym("invisible")));
        EXPECT_EQ(1, object_attr_attr_getlong(holder, gensym(r.name), gensym("save")));
    }
    EXPECT_EQ(gensym("Show Controls in Patcher"),
              object_attr_attr_getsym(plugin, gensym("viewvisibility"), gensym("label")));
    EXPECT_EQ(gensym("Show View in Patcher"),
              object_attr_attr_getsym(holder, gensym("viewvisibility"), gensym("label")));
    // The counterpart: an ordinary object box cannot show a view at all.
    EXPECT_EQ(0, jbox_candisplayview(make_box(p, "zptest x")));
}

TEST_F(BvBoxViewTest, CreationValuesWaitUntilTheBoxIsReady)
{
    // Describes a box as a saved patcher would, with values for four of the eight attributes. They
    // reach the box through its creation and not through setters called by the test.
    patcher_fixture::Dict d(dictionary_new());
    dictionary_appendsym(d.get(), gensym("zolclass"), gensym("newobj"));
    dictionary_appendstring(d.get(), gensym("text"), "bvvholder");
    dictionary_appendlong(d.get(), gensym("border"), 1);
    dictionary_appendlong(d.get(), gensym("bgmode"), 7);
    dictionary_appendlong(d.get(), gensym("clickthrough"), 1);
    t_atom offset[2];
    atom_setfloat(&offset[0], 3.0);
    atom_setfloat(&offset[1], 4.0);
    dictionary_appendatoms(d.get(), gensym("offset"), 2, offset);
    t_object *box = newobject_fromdictionary(p, d.get());
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(1, object_attr_getlong(box, gensym("border")));
    // The 7 comes back as it went in, so the mode is not limited to the values 0 to 2 that the
    // other tests use.
    EXPECT_EQ(7, object_attr_getlong(box, gensym("bgmode")));
    EXPECT_EQ(1, object_attr_getlong(box, gensym("clickthrough")));
    EXPECT_EQ((std::vector<double>{3.0, 4.0}), offset_of(box));
    t_object *cached = nullptr;
    // Values that had to wait are kept under this name; once they are applied nothing may be left
    // there. The pointer starts as null, so a lookup that finds nothing passes.
    object_obex_lookup(box, gensym("cached_jboxview_attributes"), &cached);
    EXPECT_EQ(nullptr, cached);

    // Saved with the box under their own names.
    patcher_fixture::Dict saved(dictionary_new());
    object_method(box, gensym("appendtodictionary"), saved.get());
    // All eight are expected, including those the creation dictionary did not mention, so values
    // that were not given are written as well.
    for (const char *name : all_names) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(dictionary_hasentry(saved.get(), gensym(name)));
    }
    t_atom_long bgmode = 0;
    dictionary_getlong(saved.get(), gensym("bgmode"), &bgmode);
    EXPECT_EQ(7, bgmode);
}

TEST_F(BvBoxViewTest, SettersWithoutAtomsOrAWrongOffsetChangeNothing)
{
    t_object *box = make_box(p, "bvvholder");
    object_attr_setlong(box, gensym("border"), 5);
    EXPECT_EQ(1, object_attr_getlong(box, gensym("border")));  // any nonzero is 1
    double two[2] = {10, 10};
    object_attr_setdouble_array(box, gensym("offset"), 2, two);
    for (const char *name : all_names) {
        SCOPED_TRACE(name);
        const t_atom_long was = object_attr_getlong(box, gensym(name));
        // No atoms and a null pointer: a setter that read the first atom without looking at the
        // count would fail here.
        object_attr_setvalueof(box, gensym(name), 0, nullptr);
        EXPECT_EQ(was, object_attr_getlong(box, gensym(name)));
    }
    t_atom three[3];
    for (t_atom &a : three) atom_setfloat(&a, 1.0);
    // An offset needs exactly two numbers. Three and one are both refused as a whole; a setter
    // that took what it could would leave a 1 in place of a 10.
    object_attr_setvalueof(box, gensym("offset"), 3, three);
    object_attr_setvalueof(box, gensym("offset"), 1, three);
    EXPECT_EQ((std::vector<double>{10.0, 10.0}), offset_of(box));
    // A box that cannot show a view answers no and ignores the messages.
    t_object *plain = make_box(p, "zptest y");
    EXPECT_EQ(nullptr, object_method(plain, gensym("displaycontainingview")));
    EXPECT_EQ(nullptr, jboxview_getview(plain, nullptr));
}

// Each mode remembers its own size. Shown at 200 by 150, the box is hidden and sized to 90 by 40;
// showing it brings back 200 by 150, and hiding it again brings back 90 by 40.
TEST_F(BvBoxViewTest, HidingAndShowingSwapsEachModesSizes)
{
    t_object *box = make_holder_box(p, "bvvholder", 20, 30, 200, 150);
    ASSERT_EQ(1, object_attr_getlong(box, gensym("viewvisibility")));
    object_attr_setlong(box, gensym("viewvisibility"), 0);
    jboxview_applysize(box);
    std::vector<double> hidden = rect_of(box);
    EXPECT_EQ(200.0, hidden[2]);  // the width stays
    EXPECT_LT(hidden[3], 150.0);  // the height folds to what the box allows
    for (const char *name : all_names) {
        // While the view is hidden the seven others have no effect and are disabled;
        // "viewvisibility" stays enabled, since it is the way back.
        SCOPED_TRACE(name);
        EXPECT_EQ(std::string(name) != "viewvisibility" ? 1 : 0,
                  object_attr_getdisabled(box, gensym(name)));
    }
    double small[4] = {20, 30, 90, 40};
    object_attr_setdouble_array(box, gensym("patching_rect"), 4, small);
    object_attr_setlong(box, gensym("viewvisibility"), 1);
    jboxview_applysize(box);
    EXPECT_EQ((std::vector<double>{20, 30, 200, 150}), rect_of(box));
    for (const char *name : all_names) EXPECT_EQ(0, object_attr_getdisabled(box, gensym(name)));
    object_attr_setlong(box, gensym("viewvisibility"), 0);
    jboxview_applysize(box);
    EXPECT_EQ((std::vector<double>{20, 30, 90, 40}), rect_of(box));
}

// Two views of the same patcher show the same box, and the box holds a separate view for each. A
// change of zoom in one must reach its own held view and leave the other at 1.
TEST_F(BvBoxViewTest, EachShowingViewGetsAHeldViewThatFollowsItsZoom)
{
    t_object *box = make_holder_box(p, "bvvholder", 20, 30, 200, 150);
    t_object *v = make_view(p);
    t_object *w = make_view(p);
    ASSERT_TRUE(v && w);
    t_object *held = jboxview_getview(box, v);
    t_object *other = jboxview_getview(box, w);
    ASSERT_TRUE(held && other);
    EXPECT_NE(held, other);
    EXPECT_EQ(1, object_attr_getlong(held, gensym("locked")));
    EXPECT_EQ(1, object_attr_getlong(box, gensym("growboth")));
    object_attr_setfloat(v, gensym("zoomfactor"), 2.0);
    EXPECT_DOUBLE_EQ(2.0, object_attr_getfloat(held, gensym("zoomfactor")));
    EXPECT_DOUBLE_EQ(1.0, object_attr_getfloat(other, gensym("zoomfactor")));
    auto *component = dynamic_cast<ViewHolderBoxComponent *>(canvas_of(v)->findBoxComponent(box));
    ASSERT_NE(nullptr, component);
    // The component that draws the box in v contains the canvas of the view held for v, which ties
    // the box's bookkeeping to what is on the screen.
    EXPECT_EQ(canvas_of(held), component->getContainedComponent());
    EXPECT_FALSE(component->getTextfieldComponent() &&
                 component->getTextfieldComponent()->isVisible());

    // Gives up the view held for w alone. Asking for it afterwards answers null, so the lookup
    // does not make a new one.
    object_method(box, gensym("freepatcherview"), w);
    EXPECT_EQ(nullptr, jboxview_getview(box, w));
    drop_view(v);  // takes its held view along; the sanitizer build sees a leak otherwise
    EXPECT_EQ(nullptr, jboxview_getview(box, v));
}

TEST_F(BvBoxViewTest, AnObjectGivingNoViewHasItsBoxFitItsText)
{
    // 300 is far wider than the text needs, so a smaller width at the end shows that the box was
    // fitted again.
    t_object *box = make_holder_box(p, "bvvviewless", 20, 30, 300, 150);
    t_object *v = make_view(p);
    EXPECT_EQ(nullptr, jboxview_getview(box, v));
    EXPECT_LT(rect_of(box)[2], 300.0);  // the width fits the text again
}

// Pressed, dragged and released on the holder as the toolkit delivers a person's mouse: the
// box component sends the box's own pointer methods what it sends every box.
TEST_F(BvBoxViewTest, CtrlShiftDragMovesTheContents)
{
    t_object *box = make_holder_box(p, "bvvholder", 0, 0, 200, 150);
    t_object *v = make_view(p);
    ASSERT_NE(nullptr, jboxview_getview(box, v));
    auto *holder = dynamic_cast<ViewHolderBoxComponent *>(canvas_of(v)->findBoxComponent(box));
    ASSERT_NE(nullptr, holder);
    // The box's 200 by 150 with a margin of 7 on each side, which is how far the component reaches
    // beyond its box.
    holder->setBounds(-7, -7, 214, 164);
    using K = juce::ModifierKeys;
    struct Case {
        const char *name;
        bool locked;
        char dragscroll;
        int keys;
        std::vector<double> want;
    };
    // The drag goes from (57, 57) to (62, 54), that is by 5 and -3, so an offset of (10, 10)
    // becomes (15, 7). Both keys are needed, and a locked view needs "lockeddragscroll" as well;
    // an unlocked one moves without it.
    const Case cases[] = {
        {"Ctrl and Shift", false, 0, K::ctrlModifier | K::shiftModifier, {15, 7}},
        {"Ctrl only", false, 0, K::ctrlModifier, {10, 10}},
        {"Shift only", false, 0, K::shiftModifier, {10, 10}},
        {"locked without drag-scrolling", true, 0, K::ctrlModifier | K::shiftModifier, {10, 10}},
        {"locked with drag-scrolling", true, 1, K::ctrlModifier | K::shiftModifier, {15, 7}},
    };
    juce::Time clock = juce::Time::getCurrentTime();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that the clue of an earlier drag cannot satisfy the checks at
        // the end.
        jclue_settext(0, "", "");
        double start[2] = {10, 10};
        object_attr_setdouble_array(box, gensym("offset"), 2, start);
        object_attr_setlong(v, gensym("locked"), c.locked);
        object_attr_setlong(box, gensym("lockeddragscroll"), c.dragscroll);
        const K held = K(c.keys).withFlags(K::leftButtonModifier);
        const juce::Point<float> from{57, 57}, to{62, 54};
        // Each press comes a second after the one before, so the cases stand apart in time as
        // separate clicks.
        clock = clock + juce::RelativeTime::seconds(1.0);
        holder->mouseDown(gui_events::still_event(holder, from, held, 1.0f, clock, 1));
        holder->mouseDrag(gui_events::mouse_event(holder, to, held, 1.0f, clock, from, clock, 1, true));
        // The button is already up when the release arrives, so the event carries the keys alone.
        holder->mouseUp(gui_events::mouse_event(holder, to, K(c.keys), 0.0f, clock, from, clock, 1, true));
        EXPECT_EQ(c.want, offset_of(box));
        // The clue is checked for the cases in which the contents moved.
        if (c.want[0] == 15) {
            EXPECT_STREQ("Move bpatcher Contents", jclue_headline());
            EXPECT_STREQ("X Offset 15, Y Offset 7", jclue_text());
        }
    }
}

// A held view may go first (its patcher takes its views along): the box view forgets it and
// never frees it a second time when the showing view or the box goes.
TEST_F(BvBoxViewTest, AHeldViewFreedElsewhereIsOnlyForgotten)
{
    t_object *box = make_holder_box(p, "bvvholder", 0, 0, 200, 150);
    t_object *v = make_view(p);
    t_object *held = jboxview_getview(box, v);
    ASSERT_NE(nullptr, held);
    // Freed directly, behind the back of the box that asked for it.
    object_free(held);
    EXPECT_EQ(nullptr, jboxview_getview(box, v));
    // If the box still kept the old pointer, dropping its showing view would free the held view
    // again.
    drop_view(v);
    t_object *again = make_view(p);
    EXPECT_NE(nullptr, jboxview_getview(box, again)) << "a new showing view gets a new held view";
}

TEST_F(BvBoxViewTest, HitTestMapsThroughTheOffsetAndNestedViews)
{
    // Three patchers deep: p shows this box, its patcher holds the middle box of 150 by 100 at
    // (10, 10), and that one's patcher holds the "zptest" box. The search has to pass through both
    // held views.
    t_object *box = make_holder_box(p, "bvvholder nest", 0, 0, 300, 200);
    t_object *v = make_view(p);
    t_object *held = jboxview_getview(box, v);
    ASSERT_NE(nullptr, held);
    auto *inner_patcher = static_cast<t_object *>(object_attr_getobj(held, gensym("patcher")));
    t_object *middle = patcher_fixture::boxes_of(inner_patcher).at(0);
    // For the nested box the showing view is the outer held view and not v, so the lookups go from
    // view to view.
    ASSERT_NE(nullptr, jboxview_getview(middle, held));
    t_object *deepest = patcher_fixture::boxes_of(
        static_cast<t_object *>(object_attr_getobj(jboxview_getview(middle, held),
                                                   gensym("patcher"))))
                            .at(0);
    struct Case {
        const char *name;
        double offset[2];
        t_pt point;
        t_object *want;
        t_pt mapped;
    };
    // Each level takes off its offset and the position of the box: (25, 25) less (10, 10) is (15,
    // 15), inside the innermost box. With the offset, -75 + 100 and -25 + 50 give the same (25,
    // 25) first. The point (150, 100) is inside the middle box, which ends at (160, 110), but
    // meets nothing there.
    const Case cases[] = {
        // outer box at (0,0) -> middle box at (10,10) -> its "zptest" at (10,10); the point
        // ends in the innermost patcher
        {"deepest box", {0, 0}, {25, 25}, deepest, {15, 15}},
        {"through the offset", {-100, -50}, {-75, -25}, deepest, {15, 15}},
        {"an empty part of the middle box's view", {0, 0}, {150, 100}, nullptr, {}},
        {"nothing", {0, 0}, {250, 180}, nullptr, {250, 180}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        double offset[2] = {c.offset[0], c.offset[1]};
        object_attr_setdouble_array(box, gensym("offset"), 2, offset);
        t_pt at = c.point;
        // Both answers start with values a miss must not leave behind, so the call has to write
        // them even when it finds nothing.
        t_object *found = reinterpret_cast<t_object *>(1);
        t_atom_long part = -1;
        jboxview_hittest(box, v, &at, &part, &found, nullptr);
        EXPECT_EQ(c.want, found);
        EXPECT_EQ(c.want != nullptr, part != 0);
        // The point is changed in place to the patcher of the box that was found. For a miss the
        // last column is not compared.
        if (c.want == deepest) {
            EXPECT_DOUBLE_EQ(c.mapped.x, at.x);
            EXPECT_DOUBLE_EQ(c.mapped.y, at.y);
        }
    }
}

TEST_F(BvBoxViewTest, RetypingAnObjectBoxKeepsTheEightAttributes)
{
    t_object *box = make_holder_box(p, "bvvholder", 20, 30, 200, 150);
    ASSERT_NE(nullptr, box);
    struct Row {
        const char *name;
        std::vector<double> set;
    };
    // None of these is the value a new box starts with.
    const Row rows[] = {
        {"offset", {-12, 34}},    {"lockeddragscroll", {1}}, {"clickthrough", {1}},
        {"enablehscroll", {1}},   {"enablevscroll", {1}},    {"bgmode", {2}},
        {"border", {1}},          {"viewvisibility", {0}},
    };
    // A second, untouched box supplies the starting values. A row equal to one of them would pass
    // even if retyping lost the attribute.
    t_object *fresh = make_box(p, "bvvholder", 300, 30);
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NE(r.set, values_of(fresh, r.name));
        // The same call sets the pair and the single numbers; the cast is there because the
        // function takes a pointer to plain doubles, while the table is const.
        object_attr_setdouble_array(box, gensym(r.name), long(r.set.size()),
                                    const_cast<double *>(r.set.data()));
        ASSERT_EQ(r.set, values_of(box, r.name));
    }
    // Has to go before the retype, which takes the first box of the patcher as its result, and
    // before the count of one below.
    object_free(fresh);
    t_object *now = retype(box, "bvvholder other");
    ASSERT_NE(nullptr, now);
    // Retyping puts a new object in place of the old, so the values must have been carried over;
    // box may not be used from here on.
    ASSERT_NE(box, now);
    ASSERT_EQ(1u, patcher_fixture::boxes_of(p).size());
    patcher_fixture::Dict saved(dictionary_new());
    // The live values and the saved ones are compared separately, since a box could hold a value
    // that it does not write.
    object_method(now, gensym("appendtodictionary"), saved.get());
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.set, values_of(now, r.name));
        EXPECT_EQ(r.set, saved_values(saved.get(), r.name));
    }
}

TEST_F(BvBoxViewTest, ABackgroundChangeRedrawsTheHeldPatcherAndSetsBgcolorDisabled)
{
    t_object *box = make_holder_box(p, "bvvholder", 20, 30, 200, 150);
    ASSERT_NE(nullptr, box);
    int32_t index = 0;
    t_object *inner = object_subpatcher(jbox_get_object(box), &index, nullptr);
    ASSERT_NE(nullptr, inner);
    // Listens to the held patcher and not to p, because it is the contents that must be drawn
    // again.
    RecordingView listener(inner);
    struct Case {
        const char *name;
        char shown;
        const char *attribute;
        std::vector<double> value;
        bool redrawn;
        t_atom_long disabled;
    };
    // The rows build on each other, as one box keeps its mode from row to row: "locked colour"
    // runs with mode 1 and "locked colour with its own" with mode 2. While the view shows,
    // "bgcolor" is enabled for mode 2 alone. With the view hidden nothing is redrawn, and mode 1
    // no longer disables it.
    const Case cases[] = {
        {"own colour", 1, "bgmode", {2}, true, 0},
        {"transparent", 1, "bgmode", {0}, true, 1},
        {"the patcher's colour", 1, "bgmode", {1}, true, 1},
        {"locked colour", 1, "locked_bgcolor", {0.1, 0.2, 0.3, 1}, true, 1},
        {"own colour again", 1, "bgmode", {2}, true, 0},
        {"locked colour with its own", 1, "locked_bgcolor", {0.4, 0.5, 0.6, 1}, true, 0},
        {"hidden view: mode", 0, "bgmode", {1}, false, 0},
        {"hidden view: locked colour", 0, "locked_bgcolor", {0.7, 0.7, 0.7, 1}, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        object_attr_setlong(box, gensym("viewvisibility"), c.shown);
        // Cleared after the visibility is set, so that anything this sends is not counted with the
        // change under test.
        listener.clear();
        object_attr_setdouble_array(box, gensym(c.attribute), long(c.value.size()),
                                    const_cast<double *>(c.value.data()));
        ASSERT_EQ(c.value, values_of(box, c.attribute));
        const std::vector<std::string> heard = listener.kinds("patchernotify");
        // One change must give exactly one redraw, not merely at least one.
        EXPECT_EQ(c.redrawn ? 1 : 0, std::count(heard.begin(), heard.end(), "redraw"));
        EXPECT_EQ(c.disabled, object_attr_getdisabled(box, gensym("bgcolor")));
    }
}

// Pixels of the holder component's own image at a point.
juce::Colour pixel(juce::Component &c, int x, int y)
{
    // At scale 1 a pixel of the image is a unit of the component, so tests can use the component's
    // own coordinates. It paints anew at each call, so a changed attribute or colour needs no
    // repaint first.
    juce::Image image = c.createComponentSnapshot(c.getLocalBounds(), true, 1.0f);
    return image.getPixelAt(x, y);
}

TEST_F(BvBoxViewTest, TheHolderDrawsABlackBorderOrALightBlueFrame)
{
    t_object *box = make_holder_box(p, "bvvholder", 0, 0, 200, 150);
    t_object *v = make_view(p);
    auto *holder = dynamic_cast<ViewHolderBoxComponent *>(canvas_of(v)->findBoxComponent(box));
    ASSERT_NE(nullptr, holder);
    holder->setBounds(0, 0, 200, 150);
    struct Case {
        const char *name;
        bool locked, border;
        bool frame;
        juce::Colour colour;
    };
    // The border is drawn in black even in a locked view. The light blue frame marks a box without
    // a border, and just while the view is unlocked.
    const Case cases[] = {
        {"border", true, true, true, juce::Colours::black},
        {"unlocked, no border", false, false, true, juce::Colour(0xffadd8e6u)},
        {"locked, no border", true, false, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        object_attr_setlong(v, gensym("locked"), c.locked);
        object_attr_setlong(box, gensym("border"), c.border);
        const juce::Colour edge = pixel(*holder, 7, 75);  // the left side, inset by 7
        const juce::Colour outside = pixel(*holder, 3, 75);
        if (c.frame) {
            EXPECT_EQ(c.colour.getARGB(), edge.getARGB());
            EXPECT_NE(edge.getARGB(), outside.getARGB());  // a line, not a fill
        } else {
            // With neither line, the point on the edge has the same colour as the margin beside
            // it.
            EXPECT_EQ(outside.getARGB(), edge.getARGB());
        }
    }
}

// Both edges are theme colours: one set in the table shows on the next paint.
TEST_F(BvBoxViewTest, TheHoldersEdgesFollowTheTheme)
{
    t_object *box = make_holder_box(p, "bvvholder", 0, 0, 200, 150);
    t_object *v = make_view(p);
    auto *holder = dynamic_cast<ViewHolderBoxComponent *>(canvas_of(v)->findBoxComponent(box));
    ASSERT_NE(nullptr, holder);
    holder->setBounds(0, 0, 200, 150);
    struct Case {
        const char *colour;
        bool locked, border;
    };
    // Each colour is paired with the state in which its line is drawn; in the other state a change
    // of it would not show at this pixel.
    const Case cases[] = {{"viewholder_border", true, true}, {"viewholder_frame", false, false}};
    const juce::Colour themed(0xffc04000u);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.colour);
        object_attr_setlong(v, gensym("locked"), c.locked);
        object_attr_setlong(box, gensym("border"), c.border);
        // Declared inside the loop, so it ends with its case and the next one starts with a holder
        // of its own.
        HeldThemeColour held(c.colour);
        held.set(themed);
        EXPECT_EQ(themed.getARGB(), pixel(*holder, 7, 75).getARGB());
    }
}

TEST_F(BvBoxViewTest, ClickThroughLetsEmptyPartsOfALockedHolderPass)
{
    t_object *box = make_holder_box(p, "bvvholder", 0, 0, 200, 150);
    t_object *v = make_view(p);
    auto *holder = dynamic_cast<ViewHolderBoxComponent *>(canvas_of(v)->findBoxComponent(box));
    ASSERT_NE(nullptr, holder);
    // The box's rectangle grown by the frame margin; the held canvas fills the box inside it.
    holder->setBounds(-7, -7, 214, 164);
    object_attr_setlong(v, gensym("locked"), 1);
    auto *inner = dynamic_cast<PatcherComponent *>(holder->getContainedComponent());
    ASSERT_NE(nullptr, inner);
    using K = juce::ModifierKeys;
    // The current modifiers are a static of the toolkit, shared by all tests in the process, so
    // the old value is put back at the end.
    const K kept = K::currentModifiers;
    struct Case {
        const char *name;
        char clickthrough, dragscroll;
        int keys;
        juce::Point<int> at;
        bool hit, innerHit;
    };
    // Points are given in the held canvas. On an empty part the holder answers no while the canvas
    // under it still answers yes, so it is the holder that lets the click through. With both
    // drag-scroll keys down this turns round: the holder takes the mouse, even with click-through
    // on, and the canvas declines it. One key alone changes nothing.
    const Case cases[] = {
        {"empty part, click-through", 1, 0, 0, {150, 120}, false, true},
        // The held view starts inside the holder's 7-unit margin.
        {"the held box, click-through", 1, 0, 0, {27, 22}, true, true},
        {"empty part, no click-through", 0, 0, 0, {150, 120}, true, true},
        {"drag-scroll keys", 1, 1, K::ctrlModifier | K::shiftModifier, {150, 120}, true, false},
        {"Ctrl alone", 0, 1, K::ctrlModifier, {150, 120}, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        object_attr_setlong(box, gensym("clickthrough"), c.clickthrough);
        object_attr_setlong(box, gensym("lockeddragscroll"), c.dragscroll);
        K::currentModifiers = K(c.keys);
        // The holder's own coordinates start 7 units further out, so the same point is (157, 127)
        // there for (150, 120) in the canvas.
        EXPECT_EQ(c.hit, holder->hitTest(c.at.x + 7, c.at.y + 7));
        EXPECT_EQ(c.innerHit, inner->hitTest(c.at.x, c.at.y));
    }
    K::currentModifiers = kept;
}

// The picture of a held patcher in a bordered box, written when ZOL_SCREENSHOT_DIR names a
// folder; the border is checked either way.
TEST_F(BvBoxViewTest, ScreenshotOfAHeldPatcherInABorderedBox)
{
    t_object *box = make_holder_box(p, "bvvholder", 40, 40, 240, 160);
    object_attr_setlong(box, gensym("border"), 1);
    make_box(p, "zptest beside", 300, 60);
    t_object *v = make_view(p);
    PatcherComponent *canvas = canvas_of(v);
    // The snapshot covers the canvas's own bounds, so it needs a size that takes in both boxes.
    canvas->setSize(400, 260);
    auto *holder = dynamic_cast<ViewHolderBoxComponent *>(canvas->findBoxComponent(box));
    ASSERT_NE(nullptr, holder);
    juce::Image shot = canvas->createComponentSnapshot(canvas->getLocalBounds(), true, 1.0f);
    // The left edge line, 7 units into the holder, turned into canvas coordinates, because the
    // picture is of the whole canvas.
    const juce::Point<int> edge = canvas->getLocalPoint(holder, juce::Point<int>(7, 80));
    EXPECT_EQ(juce::Colours::black.getARGB(), shot.getPixelAt(edge.x, edge.y).getARGB());
    if (const char *dir = std::getenv("ZOL_SCREENSHOT_DIR")) {
        juce::File file = juce::File(dir).getChildFile("bv_boxview_bordered.png");
        // The stream appends to a file that exists, so an earlier picture has to be removed or the
        // new one would follow its bytes.
        file.deleteFile();
        juce::FileOutputStream out(file);
        // A folder that cannot be written to fails the test instead of passing without a picture.
        ASSERT_TRUE(out.openedOk());
        juce::PNGImageFormat().writeImageToStream(shot, out);
    }
}

}  // namespace bvboxview
}  // namespace
