// SPDX-License-Identifier: GPL-3.0-or-later
/* Bpatcher boxes on a real patcher view: the holder component with the shown patcher's canvas
   as its child, the shown boxes drawn at the box's "offset", a bordered embedded box, and a
   double click on an empty spot opening the shown patcher in a window of its own. */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "patcher/document/patcher_fixture.h"
#include "support/atoms.h"
#include "support/gui/mouse_events.h"
#include "support/temp_folder.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/patcherview/box/ViewHolderBoxComponent.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_linklist.h"
#include "zol_path.h"

namespace {
namespace bpatcherview {

using namespace patcher_fixture;

// Builds the JSON text of a patcher file that holds one object box of 60 by 22. The text goes in
// unescaped, so a quote or backslash in it would break the JSON. The box at (20, 20) covers x 20
// to 80 and y 20 to 42, and the click points in the tests below are chosen against that area.
std::string one_box_file(const char *text, double x, double y)
{
    // The text must start with exactly one brace and one space: the embedded-box test cuts off
    // those two characters and the last closing brace to get the bare "patcher" entry.
    return std::string("{ \"patcher\" : { \"rect\" : [ 0, 0, 300, 200 ], \"boxes\" : [ ") +
           "{ \"box\" : { \"zolclass\" : \"newobj\", \"text\" : \"" + text +
           "\", \"patching_rect\" : [ " + std::to_string(x) + ", " + std::to_string(y) +
           ", 60.0, 22.0 ] } } ], \"lines\" : [ ] } }\n";
}

// Each test gets an empty parent patcher p and a folder on the search path that holds
// "shown.zolpat". Tests add bpatcher boxes to p and look at them through views from make_view,
// which TearDown frees.
class BpatcherViewTest : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        jbox_initclasses();
        folder.addFile("shown.zolpat", one_box_file("zptest shown", 20, 20));
        // The box dictionaries give only the bare file name, so the folder has to be on the path
        // before the first bpatcher is made. TearDown builds the same string, slash included, to
        // take it off again.
        path_addnamed(1, (folder.path() + "/").c_str(), 0);
        p = patcher();
    }
    void TearDown() override
    {
        // Views go newest first, and before the base fixture's teardown, since they were made on a
        // patcher that belongs to this test.
        for (auto it = views.rbegin(); it != views.rend(); ++it) object_free(*it);
        views.clear();
        PatcherTest::TearDown();
        path_removenamed((folder.path() + "/").c_str());
    }
    // Makes a box of 200 by 140 in p from a dictionary. The entries are JSON members without outer
    // braces or a trailing comma, such as "name" and "offset". The result is null when the text
    // gives no dictionary.
    t_object *bpatcher(const std::string &entries, double x, double y)
    {
        const std::string text =
            "{ \"zolclass\" : \"bpatcher\", \"patching_rect\" : [ " + std::to_string(x) + ", " +
            std::to_string(y) + ", 200, 140 ], " + entries + " }";
        Dict d(dictionary_fromjsontext(text.c_str()));
        return d ? newobject_fromdictionary(p, d.get()) : nullptr;
    }
    // The fixture keeps the view and frees it in TearDown, so a test must not free it too. A view
    // that could not be made is returned as null and not kept.
    t_object *make_view(t_object *patcher)
    {
        std::vector<t_atom> atoms = {obj_atom(patcher), sym_atom("")};
        auto *v = static_cast<t_object *>(object_new_typed(
            gensym("nobox"), gensym("patcherview"), int32_t(atoms.size()), atoms.data()));
        if (v) views.push_back(v);
        return v;
    }
    // The cast is unchecked: v must be a non-null object of the patcherview class.
    static PatcherComponent *canvas_of(t_object *v)
    {
        return reinterpret_cast<PatcherView *>(v)->canvas;
    }
    // Counts the views open on a patcher through its record. A patcher without a record or without
    // a view list counts as 0, so a test can take the count before the first view opens.
    static t_atom_long view_count(t_object *patcher)
    {
        t_jpatcher *x = jpatcher_record(patcher);
        return x && x->viewlist ? linklist_getsize(x->viewlist) : 0;
    }
    // Declared ahead of the other members, so the toolkit starts before them and is shut down
    // after they are destroyed.
    juce::ScopedJuceInitialiser_GUI toolkit;
    TempFolder folder;
    t_object *p = nullptr;
    std::vector<t_object *> views;
};

// Makes two boxes at the same place that differ only in their offset and compares where the shown
// box lands. Taking the difference of the two places cancels the shown box's own position, so only
// the offset is left.
TEST_F(BpatcherViewTest, TheHolderShowsTheLoadedPatcherAtTheOffset)
{
    struct Case {
        const char *label;
        const char *offset;
    };
    const Case cases[] = {{"no offset", "[ 0, 0 ]"}, {"offset", "[ 15, 10 ]"}};
    std::vector<juce::Point<int>> places;
    t_object *v = make_view(p);
    object_attr_setlong(v, gensym("locked"), 1);
    PatcherComponent *canvas = canvas_of(v);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        t_object *box =
            bpatcher(std::string("\"name\" : \"shown.zolpat\", \"offset\" : ") + c.offset, 40, 40);
        ASSERT_NE(nullptr, box);
        t_object *shown = jbox_get_object(box);
        ASSERT_TRUE(jpatcher_is(shown));
        canvas->setSize(400, 300);
        auto *holder = dynamic_cast<ViewHolderBoxComponent *>(canvas->findBoxComponent(box));
        ASSERT_NE(nullptr, holder);
        auto *inner = dynamic_cast<PatcherComponent *>(holder->getContainedComponent());
        ASSERT_NE(nullptr, inner);
        EXPECT_TRUE(holder->isParentOf(inner));
        // The file holds a single box, so index 0 is the one to look for.
        t_object *shownbox =
            static_cast<t_object *>(linklist_getindex(jpatcher_boxlist(shown), 0));
        BoxComponent *drawn = inner->findBoxComponent(shownbox);
        ASSERT_NE(nullptr, drawn);
        // Both points are taken in the holder's coordinates and subtracted, so this is the place
        // of the shown box within the inner canvas. A shift of the whole canvas inside the holder
        // would cancel out and not pass for an offset.
        places.push_back(holder->getLocalPoint(drawn, juce::Point<int>(0, 0)) -
                         holder->getLocalPoint(inner, juce::Point<int>(0, 0)));
    }
    ASSERT_EQ(2u, places.size());
    // The contents move by the offset.
    EXPECT_EQ(15, places[1].x - places[0].x);
    EXPECT_EQ(10, places[1].y - places[0].y);
}

// Calls the box's double-click method directly, without the toolkit's click counting, and tells
// from the shown patcher's view count whether a window was opened.
TEST_F(BpatcherViewTest, ADoubleClickOnAnEmptySpotOpensAWindowView)
{
    t_object *box = bpatcher("\"name\" : \"shown.zolpat\"", 40, 40);
    t_object *shown = jbox_get_object(box);
    t_object *v = make_view(p);
    canvas_of(v)->setSize(400, 300);
    struct Case {
        const char *label;
        t_pt point;   // in the box
        bool opens;
    };
    const Case cases[] = {
        {"on the shown box", {30, 30}, false},
        {"an empty spot", {150, 110}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Counted afresh for each case, so views opened by an earlier case do not matter.
        const t_atom_long before = view_count(shown);
        // Called as the view calls a box's mouse methods: the point by value.
        using DoubleClick = void *(*)(t_object *, t_object *, t_pt, long);
        // The lookup gives an untyped method pointer. It has to be cast to the real signature
        // before the call, because a struct passed by value travels differently from a pointer
        // argument.
        method m = zgetfn(box, gensym("mousedoubleclick"));
        ASSERT_NE(nullptr, m);
        as_function<DoubleClick>(m)(box, v, c.point, 0);
        EXPECT_EQ(before + (c.opens ? 1 : 0), view_count(shown));
    }
}

// The same through the toolkit: two presses at one place of the window, as a mouse gives them.
TEST_F(BpatcherViewTest, ADoubleClickOfTheMouseOnAnEmptySpotOpensAWindowView)
{
    t_object *box = bpatcher("\"name\" : \"shown.zolpat\"", 40, 40);
    t_object *shown = jbox_get_object(box);
    ASSERT_TRUE(jpatcher_is(shown));
    t_object *v = make_view(p);
    object_attr_setlong(v, gensym("locked"), 1);
    PatcherComponent *canvas = canvas_of(v);
    juce::Component *window = canvas->getTopLevelComponent();
    window->setBounds(50, 50, 400, 300);
    // The component has a peer only while it is on the desktop, and the mouse events below are
    // handed to that peer.
    window->addToDesktop(0);
    window->setVisible(true);
    auto *holder = dynamic_cast<ViewHolderBoxComponent *>(canvas->findBoxComponent(box));
    ASSERT_NE(nullptr, holder);
    juce::ComponentPeer *peer = window->getPeer();
    ASSERT_NE(nullptr, peer);
    struct Case {
        const char *label;
        juce::Point<int> at;  // in the holder
        bool opens;
    };
    const Case cases[] = {
        {"on the shown box", {30, 30}, false},
        {"an empty spot", {150, 110}, true},
    };
    // The events carry their own times, counted on from here, so the click counting does not
    // depend on how fast the test runs.
    int64_t now = juce::Time::currentTimeMillis();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const t_atom_long before = view_count(shown);
        // The case gives the point in the holder, but the peer takes positions relative to its
        // window.
        const juce::Point<float> at = window->getLocalPoint(holder, c.at).toFloat();
        const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
        // A move with no button down comes first, so the pointer is already over the spot when the
        // press arrives.
        gui_events::send_mouse(*peer, at, {}, 0.0f, now);
        // The presses come at 20 and 60 ms after the move, with a release 20 ms after each. That
        // is close enough in time and place for the toolkit to count a double click.
        for (int click = 0; click < 2; ++click) {
            gui_events::send_mouse(*peer, at, left, 1.0f, now += 20);
            gui_events::send_mouse(*peer, at, {}, 0.0f, now += 20);
        }
        now += 2000;  // the next case's first press starts a new count
        EXPECT_EQ(before + (c.opens ? 1 : 0), view_count(shown));
    }
    window->removeFromDesktop();
}

// Returns the offset as a vector, so that one comparison checks both coordinates and a failure
// prints them.
std::vector<double> offset_of(t_object *box)
{
    double xy[2] = {0, 0};
    object_attr_getdouble_array(box, gensym("offset"), 2, xy);
    return {xy[0], xy[1]};
}

// Ctrl and Shift held, the mouse pressed on an empty spot of the box, dragged by (5, -3) and
// let go, as the display sends it to the window: the shown contents move by the drag in an
// unlocked view, and in a locked one when the box allows drag-scrolling.
TEST_F(BpatcherViewTest, ACtrlShiftDragOfTheMouseMovesTheContents)
{
    t_object *box = bpatcher("\"name\" : \"shown.zolpat\"", 40, 40);
    ASSERT_NE(nullptr, box);
    t_object *v = make_view(p);
    PatcherComponent *canvas = canvas_of(v);
    juce::Component *window = canvas->getTopLevelComponent();
    window->setBounds(50, 50, 400, 300);
    window->addToDesktop(0);
    window->setVisible(true);
    juce::ComponentPeer *peer = window->getPeer();
    ASSERT_NE(nullptr, peer);
    using K = juce::ModifierKeys;
    // The current modifiers are a global of the toolkit, so the value found here is put back after
    // each case to keep held keys from leaking into later tests.
    const K kept = K::currentModifiers;
    struct Case {
        const char *label;
        bool locked;
        char dragscroll;
        int keys;
        // The offset expected after the drag. From the start of (10, 10), a drag by (5, -3) gives
        // (15, 7); a drag that must not scroll leaves (10, 10).
        std::vector<double> want;
    };
    const Case cases[] = {
        {"unlocked, Ctrl and Shift", false, 0, K::ctrlModifier | K::shiftModifier, {15, 7}},
        {"unlocked, Ctrl alone", false, 0, K::ctrlModifier, {10, 10}},
        {"locked, drag-scrolling allowed", true, 1, K::ctrlModifier | K::shiftModifier, {15, 7}},
    };
    int64_t now = juce::Time::currentTimeMillis();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The offset is set back for each case; otherwise the second would start from the (15, 7)
        // left by the first.
        const double start[2] = {10, 10};
        object_attr_setdouble_array(box, gensym("offset"), 2, start);
        object_attr_setlong(box, gensym("lockeddragscroll"), c.dragscroll);
        object_attr_setlong(v, gensym("locked"), c.locked);
        auto *holder = dynamic_cast<ViewHolderBoxComponent *>(canvas->findBoxComponent(box));
        ASSERT_NE(nullptr, holder);
        // An empty spot of the shown patcher, whose one box lies near its top left.
        const juce::Point<float> from =
            window->getLocalPoint(holder, juce::Point<int>(150, 100)).toFloat();
        const juce::Point<float> to = from + juce::Point<float>(5, -3);
        // The same keys in two states: without the button for the move before the press and for
        // the release, and with the left button for the press and the drag.
        const K keys(c.keys), held = keys.withFlags(K::leftButtonModifier);
        // The display's layer keeps the keys held before it hands the event on.
        K::currentModifiers = keys;
        gui_events::send_mouse(*peer, from, keys, 0.0f, now += 20);
        K::currentModifiers = held;
        gui_events::send_mouse(*peer, from, held, 1.0f, now += 20);
        gui_events::send_mouse(*peer, to, held, 1.0f, now += 20);
        K::currentModifiers = keys;
        gui_events::send_mouse(*peer, to, keys, 0.0f, now += 20);
        K::currentModifiers = kept;
        // A gap long enough that the next case's press is not counted as a second click.
        now += 2000;
        EXPECT_EQ(c.want, offset_of(box));
    }
    K::currentModifiers = kept;
    window->removeFromDesktop();
}

// Paints the view once per mode and reads one pixel where the shown patcher has no box. The three
// colours differ by far more than the tolerance in at least one channel, so the pixel tells which
// of them was drawn.
TEST_F(BpatcherViewTest, TheBackgroundModeChoosesWhatAnEmptySpotOfTheBoxShows)
{
    const juce::Colour parentColour(0xff2040c0u), shownColour(0xff20a040u),
        boxColour(0xffc03020u);
    auto set = [](t_object *o, const char *name, juce::Colour c) {
        t_jrgba rgba = {c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), 1.0};
        object_attr_setcolor(o, gensym(name), &rgba);
    };
    set(p, "locked_bgcolor", parentColour);
    struct Case {
        const char *label;
        t_atom_long mode;
        juce::Colour expected;
    };
    const Case cases[] = {
        {"transparent: the parent shows through", 0, parentColour},
        {"the shown patcher's colour", 1, shownColour},
        {"the box's colour", 2, boxColour},
        {"a mode without a name is transparent", 5, parentColour},
    };
    t_object *v = make_view(p);
    // The colours are set as "locked_bgcolor", so the view has to be locked to paint with them.
    object_attr_setlong(v, gensym("locked"), 1);
    PatcherComponent *canvas = canvas_of(v);
    canvas->setSize(400, 300);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        t_object *box = bpatcher("\"name\" : \"shown.zolpat\"", 40, 40);
        ASSERT_NE(nullptr, box);
        set(jbox_get_object(box), "locked_bgcolor", shownColour);
        set(box, "bgcolor", boxColour);
        object_attr_setlong(box, gensym("bgmode"), c.mode);
        auto *holder = dynamic_cast<ViewHolderBoxComponent *>(canvas->findBoxComponent(box));
        ASSERT_NE(nullptr, holder);
        // At a scale of 1 a pixel of the picture has the same coordinates as the point on the
        // canvas.
        juce::Image shot = canvas->createComponentSnapshot(canvas->getLocalBounds(), true, 1.0f);
        // Below and right of the shown patcher's only box.
        const juce::Point<int> empty = canvas->getLocalPoint(holder, juce::Point<int>(150, 110));
        const juce::Colour got = shot.getPixelAt(empty.x, empty.y);
        // The colour passes through floating-point channels on its way to the screen, so a small
        // rounding difference is allowed.
        EXPECT_NEAR(c.expected.getRed(), got.getRed(), 2);
        EXPECT_NEAR(c.expected.getGreen(), got.getGreen(), 2);
        EXPECT_NEAR(c.expected.getBlue(), got.getBlue(), 2);
        // The next case puts its box at the same place. Were this one left, a transparent box
        // would show it instead of the parent: mode 5 would find the red of the mode 2 box.
        object_free(box);
    }
}

TEST_F(BpatcherViewTest, ScreenshotOfAFileBoxAndABorderedEmbeddedBox)
{
    t_object *filed = bpatcher("\"name\" : \"shown.zolpat\", \"offset\" : [ 10, 5 ]", 20, 20);
    const std::string inner = one_box_file("zptest embedded", 30, 40);
    // An embedded box carries its patcher in its own dictionary. Cutting the outer braces from the
    // file text leaves the "patcher" entry, which is joined to the other entries.
    t_object *embedded = bpatcher(
        "\"embed\" : 1, \"border\" : 1, " + inner.substr(2, inner.rfind('}') - 2), 240, 20);
    ASSERT_TRUE(filed && embedded);
    ASSERT_EQ(1, object_attr_getlong(embedded, gensym("border")));
    t_object *v = make_view(p);
    object_attr_setlong(v, gensym("locked"), 1);
    PatcherComponent *canvas = canvas_of(v);
    // Wide enough for both boxes side by side: the first spans x 20 to 220, the second 240 to 440,
    // and both end at y 160.
    canvas->setSize(480, 200);
    auto *holder = dynamic_cast<ViewHolderBoxComponent *>(canvas->findBoxComponent(embedded));
    ASSERT_NE(nullptr, holder);
    juce::Image shot = canvas->createComponentSnapshot(canvas->getLocalBounds(), true, 1.0f);
    // The bordered box's left edge, half-way down, is drawn black.
    const juce::Point<int> edge = canvas->getLocalPoint(holder, juce::Point<int>(7, 70));
    EXPECT_EQ(juce::Colours::black.getARGB(), shot.getPixelAt(edge.x, edge.y).getARGB());
    // The border is checked on every run; the picture is written only when the variable names a
    // folder.
    if (const char *dir = std::getenv("ZOL_SCREENSHOT_DIR")) {
        juce::File file = juce::File(dir).getChildFile("bpatcher_view.png");
        // The output stream appends to a file that exists, so an old picture has to go first.
        file.deleteFile();
        juce::FileOutputStream out(file);
        ASSERT_TRUE(out.openedOk());
        juce::PNGImageFormat().writeImageToStream(shot, out);
    }
}

}  // namespace bpatcherview
}  // namespace
