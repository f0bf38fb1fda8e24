// SPDX-License-Identifier: GPL-3.0-or-later
/* A patcher view passes "showtarget" and "fadetinge" to its canvas. */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "patcher/document/patcher_fixture.h"
#include "support/atoms.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/overlays/PaletteTargetComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/patcherview/overlays/TingeComponent.h"
#include "zol_attr.h"

namespace {

// Sends messages to a patcherview object, as other code would, and reads the effect from the
// canvas inside it. Each test gets a fresh view over the base fixture's patcher, and SetUp keeps a
// plain pointer to the view's canvas. The canvas pointer is borrowed: nothing here frees it, and
// it is of use only while the view lives. Typed messages go through showtarget(), while
// "fadetinge" is sent with machine words.
class OverlayMessages : public patcher_fixture::PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        t_object *p = patcher();
        std::vector<t_atom> atoms = {obj_atom(p), sym_atom("")};
        view = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("patcherview"),
                                                        int32_t(atoms.size()), atoms.data()));
        ASSERT_NE(nullptr, view);
        canvas = reinterpret_cast<PatcherView *>(view)->canvas;
        ASSERT_NE(nullptr, canvas);
    }
    void TearDown() override
    {
        // The view goes before the base class tears down the patcher it was made for. It is null
        // when SetUp stopped early.
        if (view) object_free(view);
        PatcherTest::TearDown();
    }
    void showtarget(std::vector<t_atom> atoms)
    {
        object_method_typed(view, gensym("showtarget"), int32_t(atoms.size()), atoms.data(),
                            nullptr);
    }
    // As a member it is built before SetUp and destroyed after TearDown, so the toolkit is up for
    // the whole life of the view.
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *view = nullptr;
    PatcherComponent *canvas = nullptr;
};

TEST_F(OverlayMessages, ShowtargetPlacesReplacesAndRemovesTheMark)
{
    showtarget({long_atom(1), float_atom(40), float_atom(30)});
    PaletteTargetComponent *first = canvas->getPaletteTarget();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(juce::Rectangle<double>(40, 30, 20, 20), first->getCanvasBounds());
    showtarget({long_atom(1), float_atom(100), float_atom(70)});
    ASSERT_NE(nullptr, canvas->getPaletteTarget());
    EXPECT_EQ(juce::Rectangle<double>(100, 70, 20, 20), canvas->getPaletteTarget()->getCanvasBounds());
    // Counting the layer's children shows that the second message replaced the first mark;
    // getPaletteTarget() alone would not reveal a leftover.
    int marks = 0;
    for (juce::Component *c : canvas->decorationLayer()->getChildren())
        marks += dynamic_cast<PaletteTargetComponent *>(c) != nullptr;
    EXPECT_EQ(1, marks);
    showtarget({long_atom(0), float_atom(0), float_atom(0)});
    EXPECT_EQ(nullptr, canvas->getPaletteTarget());
    showtarget({long_atom(1), float_atom(5), float_atom(5)});
    showtarget({});
    EXPECT_EQ(nullptr, canvas->getPaletteTarget()) << "a closing window's bare message removes it";
}

TEST_F(OverlayMessages, FadetingeFadesOrRemovesAKeptTingeOnly)
{
    TingeComponent *fading = canvas->addTinge({10, 10, 40, 20}, false, false, true);
    TingeComponent *removed = canvas->addTinge({80, 10, 40, 20}, false, false, true);
    // A SafePointer turns null when its component is deleted, so the deletion can be checked
    // without touching freed memory.
    juce::Component::SafePointer<TingeComponent> removedAlive(removed);
    object_method(view, gensym("fadetinge"), fading, reinterpret_cast<void *>(t_ptr_int(300)));
    EXPECT_TRUE(fading->isFading());
    object_method(view, gensym("fadetinge"), removed, reinterpret_cast<void *>(t_ptr_int(-1)));
    EXPECT_EQ(nullptr, removedAlive.getComponent());
    // The list is empty although one tinge was only told to fade: a fading tinge leaves the list
    // at once.
    EXPECT_TRUE(canvas->getTinges().empty());
    // A pointer the canvas never listed is not followed.
    int stranger = 0;
    object_method(view, gensym("fadetinge"), &stranger, reinterpret_cast<void *>(t_ptr_int(-1)));
    EXPECT_EQ(0, stranger);
}

}  // namespace
