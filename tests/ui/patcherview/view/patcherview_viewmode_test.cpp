// SPDX-License-Identifier: GPL-3.0-or-later
/* The canvas's mode follows its patcher view however the mode changes: attribute messages to
   the view, the lock command the menu, the lock key and the toolbar send, the presentation
   toggle, mapping, the unlocked interaction a message sets, and a view made while its patcher
   is locked. Each way is checked on what the canvas holds, on its boxes (shown, keyboard
   focus) and on paint: the background colour, a presentation box's frame and the hover mark
   of an unlocked interaction. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/colors/colorregistry_internal.h"
#include "support/atoms.h"
#include "tests/ui/patcherview/textedit/textfield_fixture.h"
#include "ui/patcherview/canvas/ViewMode.h"
#include "zol_jcolor.h"

namespace {
namespace patcherview_viewmode_test {

using textfield_fixture::TextfieldTest;

const juce::Colour lockedBackground{0xff2060c0}, editingBackground{0xffc0a020};
const juce::Colour frameColour{0xffff00ff};
const juce::Colour hoverMark = juce::Colour::fromFloatRGBA(0.03f, 0.86f, 0.24f, 0.15f);

bool paint_near(juce::Colour want, juce::Colour got)
{
    auto close = [](int a, int b) { return std::abs(a - b) <= 12; };
    return close(want.getRed(), got.getRed()) && close(want.getGreen(), got.getGreen()) &&
           close(want.getBlue(), got.getBlue()) && close(want.getAlpha(), got.getAlpha());
}

std::string describe(juce::Colour c)
{
    return c.toDisplayString(true).toStdString();
}

std::string describe(const ViewMode &m)
{
    return std::string("locked ") + (m.locked ? "1" : "0") + ", presentation " +
           (m.presentation ? "1" : "0") + ", unlockedinteraction " +
           (m.unlockedInteraction ? "1" : "0") + ", operateselected " +
           (m.operateSelected ? "1" : "0") + ", mapping " + (m.mappingEnabled ? "1" : "0");
}

void set_colour(t_object *patcher, const char *name, juce::Colour c)
{
    const double rgba[4] = {c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), c.getFloatAlpha()};
    object_attr_setdouble_array(patcher, gensym(name), 4, rgba);
}

class ViewModeChanges : public TextfieldTest {
protected:
    void SetUp() override
    {
        TextfieldTest::SetUp();
        const double frame[4] = {frameColour.getFloatRed(), frameColour.getFloatGreen(),
                                 frameColour.getFloatBlue(), 1.0};
        jcolor_define(gensym("presentation_frame"), frame, frame, 0, nullptr, nullptr);
        set_colour(p, "locked_bgcolor", lockedBackground);
        set_colour(p, "editing_bgcolor", editingBackground);
        framed = boxOf("zptextbox", "framed", 20, 20);
        object_attr_setlong(framed, gensym("presentation"), 1);
        hidden = boxOf("zptextbox", "hidden", 20, 80);
        object_attr_setlong(hidden, gensym("hidden"), 1);
    }
    void TearDown() override
    {
        if (second) object_free(second);
        second = nullptr;
        object_attr_setlong(p, gensym("locked"), 0);
        TextfieldTest::TearDown();
        jcolor_reset();
    }

public:
    // What the table's rows reach: the view and messages to it.
    t_object *target() const { return view; }
    void send(const char *selector, std::vector<t_atom> atoms = {}) { message(view, selector, atoms); }
    void message(t_object *v, const char *selector, std::vector<t_atom> atoms)
    {
        object_method_typed(v, gensym(selector), int32_t(atoms.size()), atoms.data(), nullptr);
    }
    // A second view of the patcher, made while the patcher is locked.
    t_object *viewMadeLocked()
    {
        object_attr_setlong(p, gensym("locked"), 1);
        t_atom a[2];
        atom_setobj(&a[0], p);
        atom_setsym(&a[1], gensym(""));
        second = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("patcherview"), 2, a));
        return second;
    }
    // The box's own snapshot at a point in box units (its corner is 0, 0).
    static juce::Colour boxPixel(BoxComponent *c, double x, double y)
    {
        c->invalidateLayers();
        const juce::Image image = c->createComponentSnapshot(c->getLocalBounds());
        const int m = c->marginPixels();
        return image.getPixelAt(m + int(std::floor(x)), m + int(std::floor(y)));
    }
    // The content's background left of the boxes.
    static juce::Colour backgroundPixel(PatcherComponent *on)
    {
        juce::Component *content = on->getContent();
        const juce::Point<int> at =
            content->getLocalPoint(on->getLayerHost(), on->mapFromPatcher({8, 50}));
        return content->createComponentSnapshot(content->getLocalBounds()).getPixelAt(at.x, at.y);
    }

protected:
    t_object *framed = nullptr, *hidden = nullptr, *second = nullptr;
};

TEST_F(ViewModeChanges, EveryWayOfChangingTheModeReachesTheCanvasItsBoxesAndPaint)
{
    struct Case {
        const char *name;
        t_object *(*change)(ViewModeChanges &t);  // the view whose mode it changed
        ViewMode want;
    };
    const Case cases[] = {
        {"as it opens", [](ViewModeChanges &t) { return t.target(); },
         {false, false, false, true, false}},
        {"locked by message",
         [](ViewModeChanges &t) {
             t.send("locked", {long_atom(1)});
             return t.target();
         },
         {true, false, false, true, false}},
        {"the lock command of the menu, key and toolbar",
         [](ViewModeChanges &t) {
             t.send("lock");
             return t.target();
         },
         {true, false, false, true, false}},
        {"the lock command again unlocks",
         [](ViewModeChanges &t) {
             t.send("lock");
             t.send("lock");
             return t.target();
         },
         {false, false, false, true, false}},
        {"presentation toggled on",
         [](ViewModeChanges &t) {
             t.send("presentation", {long_atom(1)});
             return t.target();
         },
         {false, true, false, true, false}},
        {"locked presentation",
         [](ViewModeChanges &t) {
             t.send("presentation", {long_atom(1)});
             t.send("locked", {long_atom(1)});
             return t.target();
         },
         {true, true, false, true, false}},
        {"unlocked interaction set by message",
         [](ViewModeChanges &t) {
             t.send("unlockedinteraction", {long_atom(1)});
             return t.target();
         },
         {false, false, true, true, false}},
        {"operating selected boxes turned off by message",
         [](ViewModeChanges &t) {
             t.send("operateselected", {long_atom(0)});
             return t.target();
         },
         {false, false, false, false, false}},
        {"mapping by MIDI",
         [](ViewModeChanges &t) {
             object_method(t.target(), gensym("mappingenabled"), reinterpret_cast<void *>(1),
                           gensym("midi"), nullptr);
             return t.target();
         },
         {false, false, false, true, true}},
        {"a view made while its patcher is locked",
         [](ViewModeChanges &t) { return t.viewMadeLocked(); },
         {true, false, false, true, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *v = c.change(*this);
        ASSERT_NE(nullptr, v);
        PatcherComponent *on = reinterpret_cast<PatcherView *>(v)->canvas;
        ASSERT_NE(nullptr, on);
        const ViewMode &got = on->mode();
        EXPECT_TRUE(c.want == got) << describe(got);
        EXPECT_TRUE(ViewMode::of(v) == got) << describe(ViewMode::of(v));

        // The boxes: what shows, and who wants the keyboard in a locked view.
        BoxComponent *frameBox = on->findBoxComponent(framed);
        BoxComponent *hiddenBox = on->findBoxComponent(hidden);
        ASSERT_NE(nullptr, frameBox);
        ASSERT_NE(nullptr, hiddenBox);
        EXPECT_TRUE(frameBox->isVisible());
        EXPECT_EQ(!c.want.locked && !c.want.presentation, hiddenBox->isVisible());
        EXPECT_EQ(c.want.locked, frameBox->isViewLocked());
        const bool hilites = object_attr_getlong(framed, gensym("canhilite")) != 0;
        EXPECT_EQ(!c.want.locked || hilites, frameBox->getWantsKeyboardFocus());
        EXPECT_EQ(c.want.mappingEnabled, on->getViewport()->getOverlay()->isVisible());

        // Paint: the background, the frame of a presentation box while patching unlocked, and
        // the hover mark of a box in an unlocked interaction.
        const juce::Colour background = backgroundPixel(on);
        EXPECT_TRUE(paint_near(c.want.locked ? lockedBackground : editingBackground, background))
            << describe(background);
        const juce::Colour frame = boxPixel(frameBox, -1.5, 10);
        EXPECT_EQ(!c.want.locked && !c.want.presentation, paint_near(frameColour, frame))
            << describe(frame);
        on->setHoverPart(PatcherComponent::hoverBox, hiddenBox, 0);
        const juce::Colour hover = boxPixel(hiddenBox, -2.5, 10);
        EXPECT_EQ(!c.want.locked && c.want.unlockedInteraction, paint_near(hoverMark, hover))
            << describe(hover);
        on->setHoverPart(PatcherComponent::hoverNone, nullptr, 0);

        // Back to an unlocked patching view for the next row.
        if (second) object_free(second);
        second = nullptr;
        object_attr_setlong(p, gensym("locked"), 0);
        object_method(view, gensym("mappingenabled"), nullptr, gensym(""), nullptr);
        for (const char *attribute : {"locked", "presentation", "unlockedinteraction"})
            message(view, attribute, {long_atom(0)});
        message(view, "operateselected", {long_atom(1)});
        EXPECT_TRUE(ViewMode::of(view) == canvas->mode()) << describe(canvas->mode());
    }
}

// A view attribute outside the mode leaves the canvas's mode as it was; each of the mode's
// attributes is known by its name.
TEST_F(ViewModeChanges, OnlyTheModeAttributesAreTheMode)
{
    for (const char *name :
         {"locked", "presentation", "unlockedinteraction", "operateselected", "ismappingenabled"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(ViewMode::isModeAttribute(gensym(name)));
    }
    for (const char *name : {"grid", "gridsnap", "autolockunselected", "zoomfactor", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ViewMode::isModeAttribute(gensym(name)));
    }
    EXPECT_FALSE(ViewMode::isModeAttribute(nullptr));
    EXPECT_TRUE(ViewMode{} == ViewMode::of(nullptr));
    const ViewMode before = canvas->mode();
    message(view, "grid", {long_atom(1)});
    message(view, "autolockunselected", {long_atom(1)});
    EXPECT_TRUE(before == canvas->mode()) << describe(canvas->mode());
    message(view, "grid", {long_atom(0)});
    message(view, "autolockunselected", {long_atom(0)});
}

}  // namespace patcherview_viewmode_test
}  // namespace
