// SPDX-License-Identifier: GPL-3.0-or-later
/* A patcher view's drawing effects: the disable and freeze screens shown and painted over the
   canvas, the freeze colour taken afresh, and the tinge over boxes (kept or not, boxes that
   take the tinge themselves left out). */
#include <gtest/gtest.h>

#include "patcher/document/jpatcher_internal.h"
#include "support/held_theme_colour.h"
#include "tests/ui/patcherview/textedit/textfield_fixture.h"
#include "ui/patcherview/overlays/TingeComponent.h"
#include "zol_jcolor.h"

namespace {

using textfield_fixture::TextfieldTest;

// The object header has to be the first member, so that the memory from object_alloc serves both
// as a t_object and as a TingeTaker. The name is the box's first argument and decides whether it
// takes a tinge.
struct TingeTaker {
    t_object ob;
    t_symbol *name;
};

// The answer goes out through the handled pointer, since the return value is null either way. For
// a name other than "yes" the caller's value is left as it was, so a "zptingetaker no" box has the
// method and still declines. Symbols are unique, so comparing pointers is enough.
void *taker_tingeaction(TingeTaker *x, t_atom *, t_ptr_int *handled) noexcept
{
    if (handled && x->name == gensym("yes")) *handled = 1;
    return nullptr;
}

// Declared early because taker_new allocates from this class, while the class is built with
// taker_new as its constructor.
t_class *taker_class();

void *taker_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<TingeTaker *>(object_alloc(taker_class()));
    // A box made without an argument gets a null name, which never equals the symbol "yes", so it
    // declines.
    if (x) x->name = ac > 0 ? atom_getsym(av) : nullptr;
    return x;
}

t_class *taker_class()
{
    // The initialiser runs on the first call only. Later calls, including those from taker_new,
    // get the same class and do not register the name again.
    static t_class *c = [] {
        t_class *made = class_new("zptingetaker", as_method(taker_new), nullptr, sizeof(TingeTaker),
                                  nullptr, ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(taker_tingeaction), "tingeaction", ZOL_ARG_CANT, 0);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

class Effects : public TextfieldTest {
protected:
    // Returns the view's answer to "tinge" untyped, so a test casts it to TingeComponent after
    // asking to keep it. An empty list is sent with a count of 0, and its data pointer may then be
    // null.
    void *tinge(std::vector<t_atom> refs, bool keep)
    {
        // object_method takes untyped arguments, so each integer is passed at pointer width; a
        // plain int could be read back at the wrong size.
        auto word = [](t_ptr_int n) { return reinterpret_cast<void *>(n); };
        return object_method(view, gensym("tinge"), word(t_ptr_int(refs.size())), refs.data(),
                             nullptr, word(0), word(0), word(keep ? 1 : 0));
    }
    static t_atom id_atom(t_object *box)
    {
        t_atom a;
        atom_setsym(&a, object_attr_getsym(box, gensym("id")));
        return a;
    }
    // Each call renders the canvas anew, so a change made by the message just sent is seen without
    // waiting for a repaint. The snapshot area starts at the canvas origin, so x and y are canvas
    // coordinates.
    juce::Colour pixel(int x, int y)
    {
        juce::Image shot = canvas->createComponentSnapshot(canvas->getLocalBounds(), false);
        return shot.getPixelAt(x, y);
    }
    void send(const char *name, t_ptr_int a = 0, t_ptr_int b = 0)
    {
        object_method(view, gensym(name), reinterpret_cast<void *>(a), reinterpret_cast<void *>(b));
    }
};

TEST_F(Effects, DisableAndFreezeScreensShowAndHide)
{
    // This test makes no boxes, so a difference at this point comes from the screen. The same
    // reading must return exactly once the screen is hidden.
    const juce::Colour before = pixel(300, 300);
    send("disableui", 1);
    EXPECT_TRUE(canvas->getDisableScreen()->isVisible());
    EXPECT_NE(before, pixel(300, 300)) << "the screen paints over an empty place";
    send("disableui", 0);
    EXPECT_FALSE(canvas->getDisableScreen()->isVisible());
    EXPECT_EQ(before, pixel(300, 300));

    struct Case { t_ptr_int kind, state; bool shown; };
    // Only kind 2 with state 1 shows the screen. Kinds 1 and 3 carry state 1 as well, which proves
    // that the state alone is not enough.
    const Case cases[] = {{2, 1, true}, {2, 0, false}, {1, 1, false}, {3, 1, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind * 10 + c.state);
        // Hides the screen before each case, so one shown by an earlier case cannot be mistaken
        // for the effect of this one.
        send("devicestate", 2, 0);
        send("devicestate", c.kind, c.state);
        EXPECT_EQ(c.shown, canvas->getFreezeScreen()->isVisible());
    }
}

// No theme holds the freeze screen's colour: it is the parameter colour, set before any
// "colors_changed" and kept by one.
TEST_F(Effects, TheFreezeScreenIsTheParameterColourAtLowAlpha)
{
    const juce::Colour want(juce::uint8(79), juce::uint8(163), juce::uint8(252), juce::uint8(100));
    EXPECT_EQ(want, canvas->getFreezeScreen()->getColour());
    send("colors_changed");
    EXPECT_EQ(want, canvas->getFreezeScreen()->getColour());
    const juce::Colour before = pixel(300, 300);
    send("devicestate", 2, 1);
    const juce::Colour shown = pixel(300, 300);
    // Over an opaque grey the blue lead is (252 - 79) * 100 / 255, about 68, so a margin of 40
    // leaves room for rounding.
    EXPECT_GT(shown.getBlue(), shown.getRed() + 40) << "the freeze screen tints the canvas blue";
    EXPECT_NE(before, shown);
    send("devicestate", 2, 0);
}

TEST_F(Effects, ColorsChangedTakesTheDisableScreensColour)
{
    EXPECT_EQ(juce::Colour(0xB3F5F5F5u), canvas->getDisableScreen()->getColour());
    HeldThemeColour held("patcher_disable_screen");
    held.set(juce::Colour(0xC0FF0000u));
    // The message must follow the change of the theme colour, because it is what makes the screen
    // take the new value.
    send("colors_changed");
    EXPECT_EQ(juce::Colour(0xC0FF0000u), canvas->getDisableScreen()->getColour());
    // Here the screen is brought up by the canvas call instead of the "disableui" message, and the
    // pixel shows that the new colour is also painted.
    canvas->setViewEnabled(false);
    const juce::Colour shown = pixel(300, 300);
    EXPECT_GT(shown.getRed(), shown.getGreen() + 40) << "the disable screen tints the canvas red";
    canvas->setViewEnabled(true);
}

TEST_F(Effects, TingeIsAnsweredOnlyWhenKept)
{
    t_object *a = boxOf("zptextbox", "a", 20, 20);
    t_object *b = boxOf("zptextbox", "b", 200, 120);
    auto *kept = static_cast<TingeComponent *>(tinge({id_atom(a), id_atom(b)}, true));
    ASSERT_NE(nullptr, kept);
    ASSERT_EQ(1u, canvas->getTinges().size());
    const juce::Rectangle<double> area = kept->getCanvasBounds();
    EXPECT_LE(area.getX(), 20.0);
    EXPECT_GE(area.getRight(), 300.0) << "the tinge spans both boxes";
    EXPECT_GE(area.getBottom(), 140.0);

    // A tinge that is not kept is neither returned nor listed in getTinges, so the layer's child
    // count is what reveals it.
    int before = canvas->decorationLayer()->getNumChildComponents();
    EXPECT_EQ(nullptr, tinge({id_atom(a)}, false));
    EXPECT_EQ(before + 1, canvas->decorationLayer()->getNumChildComponents())
        << "a tinge was shown though none is answered";
    EXPECT_EQ(1u, canvas->getTinges().size());
    // A reference dictionary names a box as its id does.
    t_dictionary *ref = jpatcher_reference_todictionary(p, b);
    ASSERT_NE(nullptr, ref);
    t_atom byRef;
    atom_setobj(&byRef, ref);
    auto *named = static_cast<TingeComponent *>(tinge({byRef}, true));
    // The dictionary is needed only during the call, and the test frees it before looking at the
    // tinge it named.
    object_free(ref);
    ASSERT_NE(nullptr, named);
    // Box b starts at 200, so 170 allows a border of up to 30; a span that also held box a would
    // start near 20.
    EXPECT_GE(named->getCanvasBounds().getX(), 170.0);
    // Asking to keep a tinge does not guarantee one: an empty list and an id that matches no box
    // both give null.
    EXPECT_EQ(nullptr, tinge({}, true));
    t_atom unknown;
    atom_setsym(&unknown, gensym("obj-none"));
    EXPECT_EQ(nullptr, tinge({unknown}, true));
}

TEST_F(Effects, BoxesTakingTheTingeAreLeftOut)
{
    // The class must be registered before the boxes are made, or its name could not be found.
    taker_class();
    t_object *takes = patcher_fixture::make_box(p, "zptingetaker yes", 20, 20);
    t_object *declines = patcher_fixture::make_box(p, "zptingetaker no", 200, 20);
    ASSERT_NE(nullptr, takes);
    EXPECT_EQ(nullptr, tinge({id_atom(takes)}, true));
    EXPECT_TRUE(canvas->getTinges().empty()) << "the only box drew its own";
    auto *t = static_cast<TingeComponent *>(tinge({id_atom(takes), id_atom(declines)}, true));
    ASSERT_NE(nullptr, t);
    // The taking box is at 20 and the declining one at 200, so a left edge of at least 190 is
    // possible only if the first is not counted.
    EXPECT_GE(t->getCanvasBounds().getX(), 190.0) << "the span leaves the taking box out";
}

}  // namespace
