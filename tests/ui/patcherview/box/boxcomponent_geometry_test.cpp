// SPDX-License-Identifier: GPL-3.0-or-later
/* A box component covers its box's rectangle in the view's mode grown by a margin of 7 units
   in whole pixels, holds its text field inside the box, is told apart by a property, and takes
   only points on a part of its box. */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "patcher/boxes/jbox_internal.h"
#include "tests/ui/patcherview/textedit/textfield_fixture.h"
#include "zol_prefs.h"

namespace {

using textfield_fixture::TextfieldTest;

class BoxGeometry : public TextfieldTest {
protected:
    // Sets the zoom and then has every box component work out its bounds again, so a test can read
    // them at once.
    void zoomTo(double z)
    {
        object_attr_setfloat(view, gensym("zoomfactor"), z);
        for (BoxComponent *c : canvas->getBoxComponents()) c->updateBounds();
    }
    // The box's rectangle in the component's pixels.
    static juce::Rectangle<int> inner(BoxComponent *c)
    {
        return c->getLocalBounds().reduced(c->marginPixels());
    }
};

TEST_F(BoxGeometry, BoundsAreTheRectangleGrownByTheMarginAtEveryZoom)
{
    t_object *b = boxOf("zptextbox", "x", 20, 30);  // 100 by 20
    struct Case {
        double zoom;
        // The margin is 7 units times the zoom, with a fraction taken up to a whole pixel: 0.5
        // gives 3.5 and so 4, and 1.5 gives 10.5 and so 11.
        int margin;
    } cases[] = {{1, 7}, {0.5, 4}, {1.5, 11}, {2, 14}, {4, 28}};
    for (const Case &k : cases) {
        SCOPED_TRACE("zoom " + std::to_string(k.zoom));
        zoomTo(k.zoom);
        BoxComponent *c = comp(b);
        EXPECT_EQ(k.margin, c->marginPixels());
        const juce::Point<int> corner = canvas->mapFromPatcher({20, 30});
        // The box's far corner: 20 + 100 across and 30 + 20 down. Mapping the two corners
        // separately makes the expected size follow the canvas's own rounding.
        const juce::Point<int> far = canvas->mapFromPatcher({120, 50});
        const juce::Rectangle<int> want = juce::Rectangle<int>(corner, far).expanded(k.margin);
        // The component's bounds are relative to its parent, while mapFromPatcher answers in the
        // layer host's pixels, so the bounds are converted before they are compared.
        EXPECT_EQ(want, canvas->getLayerHost()->getLocalArea(c->getParentComponent(), c->getBounds()));
        // Canvas bounds are in patcher units, so they stay the same at every zoom: 20 - 7 = 13, 30
        // - 7 = 23, 100 + 14 = 114 and 20 + 14 = 34.
        EXPECT_EQ(juce::Rectangle<double>(13, 23, 114, 34), c->getCanvasBounds());
        ASSERT_NE(nullptr, c->getTextfieldComponent());
        EXPECT_TRUE(inner(c).contains(c->getTextfieldComponent()->getBounds()))
            << "the text lies inside the box";
    }
    EXPECT_TRUE(static_cast<bool>(comp(b)->getProperties()["BoxComponent"]));
}

TEST_F(BoxGeometry, APresentationBoxTakesItsPresentationRectangleInAPresentationView)
{
    t_object *b = boxOf("zptextbox", "x", 20, 30);
    object_attr_setlong(b, gensym("presentation"), 1);  // starts at its patching rectangle
    double r[4] = {200, 100, 60, 40};
    object_attr_setdouble_array(b, gensym("presentation_rect"), 4, r);
    struct Case {
        bool inPresentation, presentationView;
        // The presentation rectangle grown by 7 on each side: 200 - 7 = 193, 100 - 7 = 93, 60 + 14
        // = 74 and 40 + 14 = 54. Both the box and the view must be in presentation for it to
        // apply.
        juce::Rectangle<double> want;
    } cases[] = {{true, true, {193, 93, 74, 54}},
                 {true, false, {13, 23, 114, 34}},
                 {false, true, {13, 23, 114, 34}}};
    for (const Case &k : cases) {
        // The attribute is switched off here and never on again, so a case with a box outside the
        // presentation has to come after those with one inside.
        if (!k.inPresentation) object_attr_setlong(b, gensym("presentation"), 0);
        object_attr_setlong(view, gensym("presentation"), k.presentationView);
        EXPECT_EQ(k.want, comp(b)->getCanvasBounds())
            << k.inPresentation << " " << k.presentationView;
    }
    object_attr_setlong(view, gensym("presentation"), 0);
}

// Points in box units from the box's corner; the margin takes nothing but the band a view that
// locks unselected boxes gives them.
TEST_F(BoxGeometry, OnlyPartsOfTheBoxTakeThePointer)
{
    t_object *b = patcher_fixture::make_box(p, "zptest", 40, 40);
    // Adds a component only where the box has none yet, so the test does not depend on whether the
    // view made one already.
    if (!comp(b)) canvas->addBoxComponent(b);
    comp(b)->updateBounds();
    double r[4] = {};
    // The size is read back from the box, because the cases place their points by its real width
    // and height.
    object_attr_getdouble_array(b, gensym("patching_rect"), 4, r);
    struct Case {
        const char *name;
        bool locked, autolock;
        double x, y;
        bool hit;
        // The default lets the rows that do not select the box leave this out.
        bool selected = false;
    } cases[] = {{"left margin, selected", false, false, -2, r[3] / 2, true, true},
                 {"past the margin, selected", false, false, -4, r[3] / 2, false, true},
                 {"left margin, selected, locked", true, false, -2, r[3] / 2, false, true},
                 {"middle", false, false, r[2] / 2, r[3] / 2, true},
                 {"left margin", false, false, -4, r[3] / 2, false},
                 {"below", false, false, r[2] / 2, r[3] + 5, false},
                 {"left margin, unselected boxes locked", false, true, -4, r[3] / 2, true},
                 {"far left margin, unselected boxes locked", false, true, -6.8, r[3] / 2, false},
                 {"left margin, locked", true, false, -4, r[3] / 2, false},
                 {"middle, locked", true, false, r[2] / 2, r[3] / 2, true}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        lock(k.locked);
        object_attr_setlong(view, gensym("autolockunselected"), k.autolock);
        BoxComponent *c = comp(b);
        if (k.selected) canvas->getSelectedBoxes().addToSelection(c);
        else canvas->getSelectedBoxes().deselectAll();
        // Being selected and being shown as selected differ: locking the view hides the selection
        // of a box that stays selected.
        EXPECT_EQ(k.selected && !k.locked, BoxComponent::isShownSelected(b, view) != 0);
        const juce::Point<int> pixel = canvas->mapFromPatcher({r[0] + k.x, r[1] + k.y});
        // hitTest takes points in the component's own pixels, so the point goes from patcher units
        // to the layer host and from there into the component. Unlocked, a selected box takes a
        // point 2 units outside but not 4; with unselected boxes locked, 4 is taken but not 6.8.
        const juce::Point<int> local = c->getLocalPoint(canvas->getLayerHost(), pixel);
        EXPECT_EQ(k.hit, c->hitTest(local.x, local.y));
    }
    canvas->getSelectedBoxes().deselectAll();
    lock(false);
    object_attr_setlong(view, gensym("autolockunselected"), 0);
}

// A box whose text is being edited cannot be selected; once the edit ends it can.
TEST_F(BoxGeometry, ABoxBeingEditedCannotBeSelected)
{
    t_object *b = patcher_fixture::make_box(p, "zptest", 40, 40);
    if (!comp(b)) canvas->addBoxComponent(b);
    BoxComponent *c = comp(b);
    ASSERT_TRUE(c->beginEditingText());
    canvas->getSelectedBoxes().addToSelection(c);
    EXPECT_FALSE(c->isSelected());
    EXPECT_EQ(0, BoxComponent::isShownSelected(b, view));
    canvas->finishBoxEditing();
    // Asked for again, and checked against null, so as not to rely on the component from before
    // the end of the edit.
    c = comp(b);
    ASSERT_NE(nullptr, c);
    canvas->getSelectedBoxes().addToSelection(c);
    EXPECT_TRUE(c->isSelected());
    canvas->getSelectedBoxes().deselectAll();
}

// A point one unit above the box over its inlet lies in the inlet's zone only while cords do
// not take priority there; Alt, and no other key, turns that priority around.
TEST_F(BoxGeometry, AltAloneTurnsThePriorityAtTheInletEdge)
{
    t_object *b = patcher_fixture::make_box(p, "zptest", 40, 40);
    if (!comp(b)) canvas->addBoxComponent(b);
    comp(b)->updateBounds();
    auto *record = reinterpret_cast<t_jbox *>(b);
    ASSERT_LT(0, jbox_countinlets(record));
    double let[4] = {};
    ASSERT_EQ(ZOL_ERR_NONE, jbox_getletrect(record, 0, let, nullptr, 0));
    // The preference and the modifier keys are shared by the whole process; both are saved here
    // and put back after the loop.
    const t_atom_long savedPriority = preferences_getlong("prioritizepatchlines");
    const juce::ModifierKeys savedKeys = juce::ModifierKeys::currentModifiers;
    using M = juce::ModifierKeys;
    struct Case {
        const char *name;
        t_atom_long priority;
        int keys;
        bool hit;
    };
    const Case cases[] = {
        {"no priority", 0, 0, true},
        {"no priority, Alt", 0, M::altModifier, false},
        {"no priority, Shift and Ctrl", 0, M::shiftModifier | M::ctrlModifier, true},
        {"priority", 1, 0, false},
        {"priority, Alt", 1, M::altModifier, true},
        {"priority, Shift", 1, M::shiftModifier, false},
    };
    BoxComponent *c = comp(b);
    // Two units in from the inlet's left edge and one unit above the box's top at 40, so the point
    // is in the margin, and whether it hits depends on the inlet's zone.
    const juce::Point<int> pixel = canvas->mapFromPatcher({40 + let[0] + 2, 40 - 1});
    const juce::Point<int> local = c->getLocalPoint(canvas->getLayerHost(), pixel);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        preferences_setlong("prioritizepatchlines", k.priority);
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys(k.keys);
        EXPECT_EQ(k.hit, c->hitTest(local.x, local.y));
    }
    juce::ModifierKeys::currentModifiers = savedKeys;
    preferences_setlong("prioritizepatchlines", savedPriority);
}

TEST_F(BoxGeometry, ABufferingBoxKeepsAnImageUpToZoomFour)
{
    t_object *b = boxOf("zptextbox", "x", 20, 30);
    struct Case {
        bool buffer;
        double zoom;
        bool image;
    } cases[] = {{true, 1, true},  {true, 0.5, true},  {true, 4, true},
                 {true, 4.5, false}, {true, 8, false}, {false, 1, false}};
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "useimagebuffer " << k.buffer << " zoom " << k.zoom);
        reinterpret_cast<t_jbox *>(b)->b_useimagebuffer = k.buffer;  // no notice: resize decides
        zoomTo(k.zoom);
        BoxComponent *c = comp(b);
        // One pixel wider than zoomTo left it, so a resize surely happens, even where the zoom is
        // the same as in the case before.
        c->setSize(c->getWidth() + 1, c->getHeight());
        EXPECT_EQ(k.image, c->getCachedComponentImage() != nullptr);
    }
    // Past zoom 4 neither the attribute's notice nor a rebuild of the caches buffers it.
    zoomTo(8);
    // The last case left the flag off, so this is a real change from 0 to 1 and the attribute's
    // notice has something to act on.
    object_attr_setlong(b, gensym("useimagebuffer"), 1);
    EXPECT_EQ(nullptr, comp(b)->getCachedComponentImage()) << "the attribute's notice";
    canvas->rebuildImageCaches();
    EXPECT_EQ(nullptr, comp(b)->getCachedComponentImage()) << "a rebuild";
    // The attribute is still on, and going back to a zoom within the limit is enough to bring the
    // image back without setting it again.
    zoomTo(1);
    EXPECT_NE(nullptr, comp(b)->getCachedComponentImage()) << "back at zoom 1";
}

}  // namespace
