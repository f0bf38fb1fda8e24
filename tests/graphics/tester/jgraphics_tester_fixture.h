// SPDX-License-Identifier: GPL-3.0-or-later
/* What the drawing test box tests share: a 128 by 128 box in a patcher, a component that paints
   it on white through a recording view lending its context, and colour reads of the snapshot. */
#pragma once

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <vector>

#include "graphics/context/jgraphics_toolkit.h"
#include "graphics/tester/jgraphics_tester_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "support/atoms.h"
#include "support/patcher_new.h"
#include "support/recording_view.h"
#include "zol_attr.h"
#include "zol_dictionary.h"

namespace jgraphics_tester_fixture {

// Colour channels from 0 to 1, without alpha; the snapshots are painted over white, so opacity
// shows as a mix with white.
struct Rgb {
    double r, g, b;
};

inline Rgb rgb_of(juce::Colour c)
{
    return {c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue()};
}

// Each channel is checked by itself and the tolerance is inclusive: with 0.05 a wanted 0.5 accepts
// 0.46 but not 0.44.
inline bool near(const Rgb &got, const Rgb &want, double tolerance)
{
    return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
           std::abs(got.b - want.b) <= tolerance;
}

inline std::string text(const Rgb &c)
{
    return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
}

/* Paints one box on white, the view's context made around the component's Graphics. */
class BoxComponent final : public juce::Component {
public:
    // The default size matches the patching rectangle that make_box gives the box, so pixel
    // coordinates are box coordinates.
    BoxComponent(t_object *patcher, t_object *box, int w = 128, int h = 128)
        : view(patcher), box(box)
    {
        setBounds(0, 0, w, h);
    }
    void paint(juce::Graphics &graphics) override
    {
        // White is what the tests read as "nothing drawn here", so it must be laid down before the
        // box paints.
        graphics.fillAll(juce::Colours::white);
        t_jgraphics *g = jgraphics_create_for_graphics(graphics, nullptr, getWidth(), getHeight());
        if (!g) return;
        view.setGraphics(g);
        object_method(box, gensym("paint"), view.object());
        // The context is only lent: the view lets go of it before it is destroyed, so no later
        // call can reach a dead one.
        view.setGraphics(nullptr);
        jgraphics_destroy(g);
    }
    juce::Image shot() { return createComponentSnapshot(getLocalBounds()); }
    RecordingView view;

private:
    t_object *box;
};

class TesterTest : public testing::Test {
protected:
    // The class has to be registered before make_box, which creates the box by class name.
    void SetUp() override
    {
        jgraphics_tester_initclass();
        patcher = patcher_new_empty();
        box = make_box();
        ASSERT_NE(nullptr, box);
    }
    void TearDown() override
    {
        // A test that frees the patcher itself sets it to null, which keeps this from freeing it
        // twice.
        if (patcher) object_free(patcher);
        patcher = nullptr;
        jgraphics_tester_shared_reset();
    }
    t_object *make_box()
    {
        t_dictionary *d = dictionary_new();
        dictionary_appendsym(d, gensym("zolclass"), gensym("jgraphics_tester"));
        std::vector<t_atom> rect = float_atoms({0, 0, 128, 128});
        dictionary_appendatoms(d, gensym("patching_rect"), 4, rect.data());
        t_object *made = newobject_fromdictionary(patcher, d);
        // The dictionary only describes the box and stays the caller's to free once the box is
        // made.
        object_free(d);
        return made;
    }
    // Views the object as its own record, so tests can read fields directly.
    t_jgraphics_tester *record() const { return reinterpret_cast<t_jgraphics_tester *>(box); }
    // Goes through the typed message call like a message in a patcher, so argument handling is
    // tested too.
    void send(const char *selector, std::vector<t_atom> atoms = {})
    {
        object_method_typed(box, gensym(selector), static_cast<int32_t>(atoms.size()),
                            atoms.data(), nullptr);
    }
    void routine(int n) { send("int", atom_list({n})); }
    // Each call builds a fresh component and view; what carries over from one painting to the next
    // is held by the box.
    juce::Image paint()
    {
        BoxComponent component(patcher, box);
        return component.shot();
    }
    static Rgb at(const juce::Image &image, int x, int y) { return rgb_of(image.getPixelAt(x, y)); }
    t_object *patcher = nullptr;
    t_object *box = nullptr;
};

}  // namespace jgraphics_tester_fixture
