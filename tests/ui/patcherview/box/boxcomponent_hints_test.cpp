// SPDX-License-Identifier: GPL-3.0-or-later
/* What a box component shows while the pointer rests on it, on a real patcher view: the
   tooltip (whose it is by lock state, pointer, box settings and the "hint" class), its delay
   and its place centred under the box as the application's tooltip window asks for them, and
   the box's annotation in the clue window with its headline and kind. */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/gui/mouse_events.h"
#include "tests/ui/patcherview/textedit/textfield_fixture.h"
#include "ui/patcherview/canvas/PatcherContentComponent.h"
#include "ui/patcherview/box/BoxComponent.h"
#include "ui/patcherview/setup/view_setup.h"
#include "ui/windows/toolwindows/clue_internal.h"
#include "ui/widgets/ZolTooltipWindow.h"
#include "zol_windows.h"

namespace {
namespace boxcomponent_hints_test {

using textfield_fixture::TextfieldTest;

// The box record is the first member, so the object's address is also that of its t_jbox.
struct HintBox {
    t_jbox box;
};

// Returned by reference, so that a test sets the answer here and hint_gethintdelay passes it on.
// SetUp puts it back to 0 for each test.
int32_t &asked_delay()
{
    static int32_t delay = 0;
    return delay;
}

// Does nothing when called; having a "mousedown" method is what makes "zptipbox" a class that
// takes clicks.
void *hint_mousedown(HintBox *) noexcept
{
    return nullptr;
}

// The answer goes out through the pointer, not the return value, which is null whatever the delay.
void *hint_gethintdelay(HintBox *, int32_t *delay) noexcept
{
    *delay = asked_delay();
    return nullptr;
}

void hint_free(HintBox *x) noexcept
{
    jbox_free(&x->box);
}

// 0: "zptipbox", which takes clicks and answers "gethintdelay"; 1: the class "hint".
template <int Which>
t_class *hint_class();

template <int Which>
void *hint_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<HintBox *>(object_alloc(hint_class<Which>()));
    if (!x) return nullptr;
    if (jbox_new(&x->box, 0, ac, av) != ZOL_ERR_NONE) return x;
    jbox_ready(&x->box);
    return x;
}

template <int Which>
t_class *hint_class()
{
    // Made and registered at the first call for each Which, so the calls in every SetUp after that
    // return the same class.
    static t_class *c = [] {
        t_class *made = class_new(Which == 0 ? "zptipbox" : "hint", as_method(hint_new<Which>),
                                  as_method(hint_free), sizeof(HintBox), nullptr,
                                  ZOL_ARG_GIMME, 0);
        jbox_initclass(made, 0);
        // The class "hint" gets neither method, so a delay seen on a hint box cannot be its own
        // and must come from a box beneath it.
        if (Which == 0) {
            class_addmethod(made, as_method(hint_mousedown), "mousedown", ZOL_ARG_CANT, 0);
            class_addmethod(made, as_method(hint_gethintdelay), "gethintdelay", ZOL_ARG_CANT, 0);
        }
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

class BoxHints : public TextfieldTest {
protected:
    void SetUp() override
    {
        TextfieldTest::SetUp();
        hint_class<0>();
        hint_class<1>();
        asked_delay() = 0;
        // A known text in the clue lets a test tell a clue left alone from one that was emptied or
        // replaced.
        jclue_settext(0, "before", "before");
    }
    void TearDown() override
    {
        jclue_settext(-1, "", "");
        object_attr_setlong(view, gensym("autolockunselected"), 0);
        TextfieldTest::TearDown();
    }
    // A box of zolclass at (x, y), 100 by 40, with its component.
    t_object *box(const char *zolclass, double x, double y, const char *hint = "")
    {
        t_object *b = boxOf(zolclass, "", x, y);
        double r[4] = {x, y, 100, 40};
        object_attr_setdouble_array(b, gensym("patching_rect"), 4, r);
        // The component takes on the new rectangle here, so that tests can read its bounds and
        // point at it right away.
        comp(b)->updateBounds();
        // An empty hint leaves the attribute untouched instead of setting it to the empty symbol.
        if (*hint) object_attr_setsym(b, gensym("hint"), gensym(hint));
        return b;
    }
    // Puts the pointer at a point of the patcher; the display answers at once.
    void pointAt(double x, double y)
    {
        const juce::Point<int> host = canvas->mapFromPatcher({x, y});
        const juce::Point<int> screen = canvas->getLayerHost()->localPointToGlobal(host);
        juce::Desktop::setMousePosition(screen);
        // A failed assertion in a helper leaves the helper but not the test that called it, so the
        // checks after it still run and may fail as well.
        ASSERT_EQ(screen, juce::Desktop::getMousePosition()) << "the pointer moved";
    }
    static std::string text(const char *s) { return s ? s : ""; }
};

TEST_F(BoxHints, TheTooltipIsTheHintWhereTheBoxMayBeUsed)
{
    struct Case {
        const char *name;
        bool locked, autolock, hidden, disabled;
        double x, y;  // the pointer, in the patcher
        const char *want;
    };
    // In a locked view the tooltip does not depend on the pointer, so 400, 400 still gives it.
    // With just the unselected boxes locked it does: the box starts at 100, and x = 97 lies in its
    // margin of 7 units, which gives none.
    const Case cases[] = {
        {"locked", true, false, false, false, 150, 140, "the tip"},
        {"locked, pointer elsewhere", true, false, false, false, 400, 400, "the tip"},
        {"unlocked", false, false, false, false, 150, 140, ""},
        {"unlocked, unselected boxes locked, over the body", false, true, false, false, 150, 140,
         "the tip"},
        {"unlocked, unselected boxes locked, over the margin", false, true, false, false, 97,
         140, ""},
        {"locked, hidden", true, false, true, false, 150, 140, ""},
        {"locked, hints disabled", true, false, false, true, 150, 140, ""},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        t_object *b = box("zptipbox", 100, 120, "the tip");
        if (k.disabled) {
            t_atom one;
            atom_setlong(&one, 1);
            // The attribute is added to this one box and not to its class, so the boxes of the
            // other cases do not have it.
            ASSERT_EQ(ZOL_ERR_NONE,
                      object_addattr(b, attribute_new_atoms("hint_disabled", gensym("long"), 0,
                                                            1, &one)));
        }
        object_attr_setlong(b, gensym("hidden"), k.hidden);
        object_attr_setlong(view, gensym("autolockunselected"), k.autolock);
        lock(k.locked);
        pointAt(k.x, k.y);
        EXPECT_EQ(juce::String(k.want), comp(b)->getTooltip());
        lock(false);
        object_attr_setlong(view, gensym("autolockunselected"), 0);
        // Every case puts its box at the same place, so the old one has to go before the next is
        // made.
        object_free(b);
    }
}

TEST_F(BoxHints, TheDelayIsWhatTheBoxAsksAndTheWindowWaitsThatLong)
{
    ZolTooltipWindow *window = patcherview_tooltipwindow();
    ASSERT_NE(nullptr, window) << "a view was made";
    t_object *asks = box("zptipbox", 100, 120, "asks");
    t_object *plain = box("zptextbox", 300, 120, "plain");
    lock(true);
    struct Case {
        const char *name;
        t_object *box;
        int32_t delay;
        int want, window;
    };
    // A delay of 0 means that the box asks for none, and the window then waits its own 700. The
    // plain box has no "gethintdelay", so the 99 set for it is never read.
    const Case cases[] = {{"asks 1234", asks, 1234, 1234, 1234},
                          {"asks 0", asks, 0, 0, 700},
                          {"without the method", plain, 99, 0, 700}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        asked_delay() = k.delay;
        EXPECT_EQ(k.want, comp(k.box)->getTooltipDelay());
        window->follow(comp(k.box));
        EXPECT_EQ(k.window, window->getDelay());
    }
    // Without a client the window must drop the delay of the box it followed last.
    window->follow(nullptr);
    EXPECT_EQ(700, window->getDelay()) << "no client: the window's own";
    lock(false);
}

TEST_F(BoxHints, TheTipShowsCentredUnderTheBoxInsideTheScreenArea)
{
    t_object *b = box("zptipbox", 100, 120, "placed");
    lock(true);
    BoxComponent *c = comp(b);
    const juce::Rectangle<int> own = c->getScreenBounds();
    const juce::Rectangle<int> wide(0, 0, 4000, 4000);
    struct Case {
        const char *name;
        juce::Rectangle<int> tip, area, want;
    };
    // The tip's own position is ignored and its size kept where it fits. Its top goes half its
    // height below the box, 10 for a tip 20 high, and its left edge is 30 left of the centre for a
    // width of 60. The area then limits it: in the second case the right edge moves back from
    // centre + 30 to centre + 10, and in the third the width is cut from 5000 to 4000.
    const Case cases[] = {
        {"room enough", {5, 5, 60, 20}, wide,
         {own.getCentreX() - 30, own.getBottom() + 10, 60, 20}},
        {"pushed up and left into the area", {0, 0, 60, 20},
         {0, 0, own.getCentreX() + 10, own.getBottom()},
         {own.getCentreX() + 10 - 60, own.getBottom() - 20, 60, 20}},
        {"wider than the area", {0, 0, 5000, 20}, wide,
         {0, own.getBottom() + 10, 4000, 20}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(k.want, c->placeTooltip(k.tip, k.area));
    }

    // The application's tooltip window puts a tip from this box there.
    ZolTooltipWindow *window = patcherview_tooltipwindow();
    ASSERT_NE(nullptr, window);
    window->follow(c);
    // Shown at the box's top left corner on purpose: the window must ask the box for the place and
    // not use this point.
    window->displayTip(own.getTopLeft(), "placed");
    const juce::Rectangle<int> shown = window->getScreenBounds();
    // Halving an odd width can shift the centre by a pixel, hence the tolerance.
    EXPECT_NEAR(own.getCentreX(), shown.getCentreX(), 1);
    EXPECT_EQ(own.getBottom() + shown.getHeight() / 2, shown.getY());
    window->hideTip();
    window->follow(nullptr);
    lock(false);
}

TEST_F(BoxHints, AHintBoxLendsTheTooltipOfWhatLiesBeneath)
{
    asked_delay() = 321;
    t_object *below = box("zptipbox", 100, 120, "from below");
    t_object *cover = box("hint", 80, 100);
    object_attr_setlong(cover, gensym("ignoreclick"), 1);
    object_attr_setsym(cover, gensym("hint"), gensym(""));
    lock(true);
    BoxComponent *c = comp(cover);
    struct Case {
        const char *name;
        double x, y;
        const char *tip;
        int delay;
    };
    // The hint box covers 80 to 180 across and 100 to 140 down, the other 100 to 200 and 120 to
    // 160. The first point touches both; the second is outside the lower box even with its margin,
    // which starts at 93 and 113.
    const Case cases[] = {{"over the box beneath", 150, 140, "from below", 321},
                          {"over nothing beneath", 90, 105, "", 0}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        pointAt(k.x, k.y);
        EXPECT_EQ(juce::String(k.tip), c->getTooltip());
        EXPECT_EQ(k.delay, c->getTooltipDelay());
    }
    pointAt(150, 140);
    const juce::Rectangle<int> tip(0, 0, 40, 10), area(0, 0, 4000, 4000);
    EXPECT_EQ(comp(below)->placeTooltip(tip, area), c->placeTooltip(tip, area))
        << "placed as the box beneath places it";
    // A hint of its own is its tooltip, before what lies beneath.
    object_attr_setsym(cover, gensym("hint"), gensym("its own"));
    EXPECT_EQ(juce::String("its own"), c->getTooltip());
    // The tip is 10 high, so its half is 5, counted from the hint box's own bottom edge and not
    // from the box beneath.
    EXPECT_EQ(c->placeTooltip(tip, area).getY(), c->getScreenBounds().getBottom() + 5)
        << "placed under the hint box itself";
    // Takes the hint away again; otherwise the checks below would get "its own" and never look
    // beneath.
    object_attr_setsym(cover, gensym("hint"), gensym(""));

    // Two hint boxes over each other, both taking clicks, do not ask each other in turn.
    object_attr_setlong(cover, gensym("ignoreclick"), 0);
    t_object *second = box("hint", 60, 90);
    // Lies in both hint boxes and outside the box below them. If each passed the question on to
    // the other it would never end, so an empty tooltip from both is the expected answer.
    pointAt(85, 105);
    EXPECT_EQ(juce::String(), comp(second)->getTooltip());
    EXPECT_EQ(juce::String(), c->getTooltip());
    lock(false);
    EXPECT_EQ(juce::String(), c->getTooltip()) << "unlocked: none";
}

TEST_F(BoxHints, TheCanvasContentAsksTheBoxUnderThePointer)
{
    asked_delay() = 456;
    t_object *b = box("zptipbox", 100, 120, "through the canvas");
    lock(true);
    PatcherContentComponent *content = canvas->getContent();
    pointAt(150, 140);
    EXPECT_EQ(juce::String("through the canvas"), content->getTooltip());
    EXPECT_EQ(456, content->getTooltipDelay());
    const juce::Rectangle<int> tip(0, 0, 40, 10), area(0, 0, 4000, 4000);
    EXPECT_EQ(comp(b)->placeTooltip(tip, area), content->placeTooltip(tip, area));
    pointAt(400, 400);
    EXPECT_EQ(juce::String(), content->getTooltip());
    EXPECT_EQ(0, content->getTooltipDelay());
    // With no box under the pointer the content has nothing to centre on and returns the tip's
    // rectangle unchanged.
    EXPECT_EQ(tip, content->placeTooltip(tip, area));
    lock(false);
}

// The box that answers for the tooltip at the pointer is the front-most hinted one whose
// component holds the point as the toolkit maps it into that component, margins included, at
// any zoom and among many boxes.
TEST_F(BoxHints, TheCanvasFindsTheBoxAtItsEdges)
{
    t_object *back = box("zptipbox", 100, 120, "back");
    t_object *front = box("zptipbox", 150, 120, "front");  // overlaps back's right half
    // Two hundred boxes in 20 columns and 10 rows, 5 units apart from 400, 400 on. They lie
    // outside the points tried below, so they must not change any answer.
    for (int i = 0; i < 200; ++i) box("zptipbox", 400 + i % 20 * 5, 400 + i / 20 * 5);
    lock(true);
    PatcherContentComponent *content = canvas->getContent();
    // The two in their layer's order, the one painted last first.
    std::vector<BoxComponent *> frontFirst = {comp(front), comp(back)};
    juce::Component *layer = comp(front)->getParentComponent();
    ASSERT_EQ(layer, comp(back)->getParentComponent());
    if (layer->getIndexOfChildComponent(comp(back)) > layer->getIndexOfChildComponent(comp(front)))
        std::swap(frontFirst[0], frontFirst[1]);
    for (const double zoom : {1.0, 2.0}) {
        object_attr_setfloat(view, gensym("zoomfactor"), zoom);
        std::map<BoxComponent *, int> found;
        // With margins the two boxes reach from 93 to 257 across and from 113 to 167 down. The
        // sweep starts and ends a unit beyond that, so it crosses every outer edge as well as the
        // overlap from 143 to 207.
        for (double y = 112; y <= 168; y += 2.5) {
            for (double x = 92; x <= 258; x += 1.5) {
                SCOPED_TRACE(testing::Message() << zoom << " at " << x << ", " << y);
                pointAt(x, y);
                const juce::Point<int> point = content->getMouseXYRelative();
                BoxComponent *want = nullptr;
                for (BoxComponent *c : frontFirst) {
                    // The expected box is worked out anew from the toolkit's own mapping of the
                    // point, independently of how the canvas searches.
                    if (c->getLocalBounds().contains(c->getLocalPoint(content, point))) {
                        want = c;
                        break;
                    }
                }
                // Counts how often each answer was expected. The checks after the sweep make sure
                // that both boxes and the empty ground were met, so agreement cannot come from
                // points that all miss.
                ++found[want];
                EXPECT_EQ(want, canvas->tooltipBoxUnderMouse(point));
            }
        }
        EXPECT_GT(found[comp(front)], 0);
        EXPECT_GT(found[comp(back)], 0);
        EXPECT_GT(found[nullptr], 0);
    }
    object_attr_setfloat(view, gensym("zoomfactor"), 1.0);
    lock(false);
}

TEST_F(BoxHints, TheClueShowsTheAnnotationUnderItsHeadline)
{
    struct Case {
        const char *name;
        const char *annotationName;  // null: the box has no such attribute
        bool invisible;
        const char *varname;
        std::string headline;
        int32_t kind;
    };
    // The headline is taken from the first of these that the box has: a non-empty annotation name,
    // its class with the scripting name in brackets, as in "zptipbox (fast)", or its description.
    // An invisible annotation name still gives the headline but turns the kind from 1 to 0.
    const Case cases[] = {
        {"its annotation name", "Speed", false, "", "Speed", 1},
        {"an invisible annotation name", "Speed", true, "", "Speed", 0},
        {"an empty annotation name, a scripting name", "", false, "fast", "zptipbox (fast)", 1},
        {"no scripting name", nullptr, false, "", "", 1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        t_object *b = box("zptipbox", 100, 120);
        object_attr_setsym(b, gensym("annotation"), gensym("turns it up"));
        if (k.annotationName) {
            t_atom name;
            atom_setsym(&name, gensym(k.annotationName));
            ASSERT_EQ(ZOL_ERR_NONE,
                      object_addattr(b, attribute_new_atoms("annotation_name", gensym("symbol"),
                                                            0, 1, &name)));
            if (k.invisible) object_attr_setinvisible(b, gensym("annotation_name"), 1);
        }
        if (*k.varname) object_attr_setsym(b, gensym("varname"), gensym(k.varname));
        std::string want = k.headline;
        // The description comes from the box, so the expected headline is read at run time; the
        // check that it is not empty keeps two empty texts from passing as a match.
        if (!k.annotationName && !*k.varname) {
            t_symbol *description = object_attr_getsym(b, gensym("description"));
            want = description ? description->s_name : "";
            EXPECT_NE("", want) << "the box describes itself";
        }
        // Replaces what the last case left in the clue, so that a case cannot pass on the text of
        // the one before.
        jclue_settext(-1, "before", "before");
        comp(b)->updateClue();
        EXPECT_TRUE(comp(b)->isCluePending());
        EXPECT_EQ(want, text(jclue_headline()));
        EXPECT_EQ("turns it up", text(jclue_text()));
        EXPECT_EQ(k.kind, jclue_kind());
        object_free(b);
    }
}

TEST_F(BoxHints, EnteringShowsTheClueAndLeavingEmptiesIt)
{
    t_object *quiet = box("zptipbox", 100, 120);
    t_object *noted = box("zptipbox", 300, 120);
    object_attr_setsym(noted, gensym("annotation"), gensym("a note"));
    lock(true);
    const auto at = [](BoxComponent *c) {
        const juce::Point<float> p = c->getLocalBounds().getCentre().toFloat();
        return gui_events::still_event(c, p, {}, 0.0f, juce::Time::getCurrentTime(), 0);
    };
    comp(quiet)->mouseEnter(at(comp(quiet)));
    EXPECT_EQ("before", text(jclue_text())) << "no annotation leaves the clue";
    // The clue counts as pending from the moment the pointer enters, even for a box with no
    // annotation to show, and until it leaves.
    EXPECT_TRUE(comp(quiet)->isCluePending());
    comp(quiet)->mouseExit(at(comp(quiet)));
    EXPECT_FALSE(comp(quiet)->isCluePending());

    comp(noted)->mouseEnter(at(comp(noted)));
    EXPECT_EQ("a note", text(jclue_text()));
    // Remembered before the pointer leaves, because leaving empties the headline and the text but
    // must not touch the kind.
    const int32_t kind = jclue_kind();
    comp(noted)->mouseExit(at(comp(noted)));
    EXPECT_EQ("", text(jclue_headline()));
    EXPECT_EQ("", text(jclue_text()));
    EXPECT_EQ(kind, jclue_kind()) << "the kind stays";
    EXPECT_FALSE(comp(noted)->isCluePending());
    lock(false);
}

}  // namespace boxcomponent_hints_test
}  // namespace
