// SPDX-License-Identifier: GPL-3.0-or-later
/* Cords as a person sees them in an unlocked patcher window: a straight (vertical) cord, a
   curved one, a dashed signal cord, a selected cord and a pending cord with its grey free end.
   Pixels are checked at named places on the canvas's snapshot; the picture is also written to
   the PNG named by ZOL_CORD_SHOT when that is set. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "support/gui/wait_for.h"
#include "ui/patcherview/cord/cord_canvas_fixture.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "support/gui/window_manager_names.h"
#include "zol_attr.h"
#include "zol_inout.h"
#include "zol_patcheraccess.h"
#include "zol_patcherview.h"

namespace {
namespace cord_paint_screenshot_test {

using cord_canvas::drain;

class CordPicture : public cord_canvas::CordCanvasTest {};

bool light(juce::Colour c)
{
    return c.getBrightness() > 0.9f && c.getSaturation() < 0.1f;
}

TEST_F(CordPicture, StraightCurvedSignalSelectedAndPendingCords)
{
    t_object *p = patcher();
    const double ink[4] = {0.25, 0.25, 0.3, 1.0};
    colour_patcher(p, ink);
    const double sig[4] = {0.854, 1.0, 0.514, 1.0};
    object_attr_setdouble_array(p, gensym("default_sigplcolor"), 4, sig);

    t_object *a = box(p, "zpuicordsource", 40, 30);
    t_object *b = box(p, "zpuicordsource", 40, 200);
    t_object *c = box(p, "zpuicordsource", 150, 30);
    t_object *d = box(p, "zpuicordsource", 300, 200);
    t_object *s = box(p, "zpuicordsource signal", 300, 30);
    t_object *t = box(p, "zpuicordsource", 420, 200);
    t_object *e = box(p, "zpuicordsource", 470, 30);
    t_object *f = box(p, "zpuicordsource", 520, 200);
    t_object *straight = connect(p, a, b);
    t_object *curved = connect(p, c, d);
    t_object *signal = connect(p, s, t);
    t_object *selected = connect(p, e, f);
    ASSERT_TRUE(straight && curved && signal && selected);
    t_atom ends[3];
    atom_setobj(ends, p);
    atom_setobj(ends + 1, a);
    atom_setlong(ends + 2, 0);
    // A pending cord drawn from a's outlet out to the right.
    t_object *loose = static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("jpatchline"), 3, ends));
    ASSERT_NE(nullptr, loose);
    t_atom mid[2];
    atom_setfloat(mid, 200);
    atom_setfloat(mid + 1, 150);
    object_attr_setvalueof(loose, gensym("midpoints"), 2, mid);

    t_object *view = jpatcher_newview(p, nullptr);
    auto *x = reinterpret_cast<PatcherView *>(view);
    ASSERT_TRUE(x && x->canvas);
    object_attr_setlong(view, gensym("locked"), 0);
    object_method(view, gensym("vis"));
    ASSERT_TRUE(gui_wait::waitFor([x] { return x->canvas->isShowing(); }));
    if (!x->canvas->findCordComponent(loose)) x->canvas->addCordComponent(loose);
    patcherview_selectlinebyref(view, selected);
    drain();
    juce::Desktop::getInstance().getAnimator().cancelAllAnimations(true);
    PatcherComponent *canvas = x->canvas;
    const juce::Image shot = canvas->createComponentSnapshot(canvas->getLocalBounds(), true, 1.0f);
    auto at = [&](double px, double py) {
        const juce::Point<int> q = canvas->getLocalPoint(canvas->getLayerHost(),
                                                         canvas->mapFromPatcher({px, py}));
        return shot.getPixelAt(q.x, q.y);
    };
    auto point = [](t_object *cord, const char *which) {
        double xy[2] = {};
        object_attr_getdouble_array(cord, gensym(which), 2, xy);
        return juce::Point<double>(xy[0], xy[1]);
    };
    if (const char *path = std::getenv("ZOL_CORD_SHOT")) {
        juce::File file(juce::String::fromUTF8(path));
        file.deleteFile();
        juce::FileOutputStream out(file);
        ASSERT_TRUE(out.openedOk());
        juce::PNGImageFormat().writeImageToStream(shot, out);
    }

    // The straight cord: ink down the middle of its column.
    const juce::Point<double> s0 = point(straight, "startpoint");
    const juce::Colour middle = at(std::trunc(s0.x), 120);
    EXPECT_LT(middle.getBrightness(), 0.5f) << middle.toDisplayString(true);
    // The curved cord leaves its outlet downward and bends: its midway point lies off the
    // straight line between its ends, where nothing is drawn.
    const juce::Point<double> c0 = point(curved, "startpoint"), c1 = point(curved, "endpoint");
    const juce::Point<double> halfway = (c0 + c1) * 0.5;
    EXPECT_TRUE(light(at(halfway.x + 12, halfway.y - 12)) || light(at(halfway.x - 12, halfway.y + 12)));
    // The signal cord: both its colour and the contrasting dash colour along it.
    const juce::Point<double> g0 = point(signal, "startpoint"), g1 = point(signal, "endpoint");
    int green = 0, dark = 0;
    for (int i = 0; i < 40; ++i) {
        const juce::Point<double> q = g0 + (g1 - g0) * (0.4 + i * 0.005);
        const juce::Colour k = at(q.x, q.y);
        green += k.getGreen() > 200 && k.getBlue() < 180;
        dark += k.getBrightness() < 0.5f;
    }
    EXPECT_GT(green, 0);
    EXPECT_GT(dark, 0);
    // The selected cord is widened in translucent blue.
    const juce::Point<double> e0 = point(selected, "startpoint"), e1 = point(selected, "endpoint");
    const juce::Point<double> mid2 = (e0 + e1) * 0.5;
    bool blue = false;
    for (int dx = -4; dx <= 4; ++dx) {
        const juce::Colour k = at(mid2.x + dx, mid2.y);
        blue |= k.getBlue() > k.getRed() + 40;
    }
    EXPECT_TRUE(blue);
    // The pending cord's free end: a grey disc.
    const juce::Colour end = at(200, 150);
    EXPECT_NEAR(0.7f * 255, end.getRed(), 12);
    EXPECT_NEAR(end.getRed(), end.getBlue(), 6);
    object_free(loose);
}

}  // namespace cord_paint_screenshot_test
}  // namespace
