// SPDX-License-Identifier: GPL-3.0-or-later
/* The paint routines of cords as they show on a real canvas: a video-matrix cord dashed in its
   colour over its contrast, a texture cord in its light blue, a multichannel cord wider than a
   signal cord, a cord from a sub-patcher fed by a signal outlet dashed like a signal cord, and
   a plain cord in the patcher's cord colour. Pixels are read down the middle of each vertical
   cord on the canvas's snapshot; the picture is also written to the PNG named by
   ZOL_CORD_ROUTINES_SHOT when that is set. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "kernel/object/classes/method_cast.h"
#include "kernel/object/messages/outlet_internal.h"
#include "kernel/sched/queue_internal.h"
#include "patcher/document/patcher_fixture.h"
#include "support/gui/wait_for.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/cord/cord_canvas_fixture.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/windows/frames/jwind_internal.h"
#include "support/gui/window_manager_names.h"
#include "zol_attr.h"
#include "zol_inout.h"
#include "zol_jgraphics.h"
#include "zol_patcheraccess.h"
#include "zol_patcherview.h"

namespace {
namespace cord_routines_screenshot_test {

using cord_canvas::drain;
using cord_canvas::Source;

/* The object inside the sub-patcher: one signal outlet. */
struct Inside {
    t_object ob;
    t_outlet *out;
};

t_class *inside_class()
{
    static t_class *c = [] {
        t_class *made =
            class_new("zpuiinside", nullptr, nullptr, sizeof(Inside), nullptr, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

juce::Colour colour_of(const t_jrgba &c)
{
    return juce::Colour::fromFloatRGBA(float(c.red), float(c.green), float(c.blue),
                                       float(c.alpha));
}

bool near(juce::Colour a, juce::Colour b, int tolerance = 12)
{
    return std::abs(a.getRed() - b.getRed()) <= tolerance &&
           std::abs(a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs(a.getBlue() - b.getBlue()) <= tolerance;
}

class CordRoutinesOnCanvas : public cord_canvas::CordCanvasTest {
protected:
    void SetUp() override
    {
        CordCanvasTest::SetUp();
        if (toolkit) inside_class();
    }
    void TearDown() override
    {
        if (!toolkit) return;
        if (inside) object_free(&inside->ob);
        CordCanvasTest::TearDown();
    }
    // A vertical cord from a box with the text given at x to a plain box 170 below.
    t_object *vertical(t_object *p, const char *text, double x)
    {
        t_object *from = box(p, text, x, 30);
        if (std::string(text) == "zpuicordsource relay") {
            auto *sub = reinterpret_cast<Source *>(jbox_get_object(from));
            inside = static_cast<Inside *>(object_alloc(inside_class()));
            inside->out = outlet_new(inside, "signal");
            if (outlet_add(inside->out, sub->partner) != 0) return nullptr;
        }
        t_object *to = box(p, "zpuicordsource", x, 200);
        t_object *cord = connect(p, from, to);
        if (!cord) return nullptr;
        double start[2] = {}, end[2] = {}, rect[4] = {};
        object_attr_getdouble_array(cord, gensym("startpoint"), 2, start);
        object_attr_getdouble_array(cord, gensym("endpoint"), 2, end);
        object_attr_getdouble_array(to, gensym("patching_rect"), 4, rect);
        rect[0] += start[0] - end[0];
        object_attr_setdouble_array(to, gensym("patching_rect"), 4, rect);
        return cord;
    }
    Inside *inside = nullptr;
};

TEST_F(CordRoutinesOnCanvas, EachKindOfCordShowsItsRoutine)
{
    t_object *p = patcher();
    colour_patcher(p);
    const t_jrgba ink = {0.6, 0.1, 0.3, 1.0};
    const double inkv[4] = {ink.red, ink.green, ink.blue, ink.alpha};
    object_attr_setdouble_array(p, gensym("patchlinecolor"), 4, inkv);
    const t_jrgba sig = {0.854, 1.0, 0.514, 1.0}, multi = {0.43, 0.85, 1.0, 1.0},
                  matrix = {0.5, 0.9, 0.5, 1.0};
    const struct {
        const char *name;
        t_jrgba colour;
    } defaults[] = {{"default_sigplcolor", sig},
                    {"default_multichannelplcolor", multi},
                    {"default_matrixplcolor", matrix}};
    for (const auto &d : defaults) {
        const double v[4] = {d.colour.red, d.colour.green, d.colour.blue, d.colour.alpha};
        object_attr_setdouble_array(p, gensym(d.name), 4, v);
    }
    const t_jrgba texture = {142 / 255.0, 198 / 255.0, 243 / 255.0, 1.0};
    struct Case {
        const char *name;
        const char *source;
        t_jrgba first, second;  // the colours seen down the middle: at least 4 of each in 30
        int dashes;             // the gap of the dashes in the first colour, or 0
        t_object *cord;
    };
    Case cases[] = {
        {"matrix", "zpuicordsource vyx_matrix", matrix, jgraphics_jrgba_contrasting(&matrix, 0.75),
         2, nullptr},
        {"texture", "zpuicordsource vyx_gl_texture", texture,
         jgraphics_jrgba_contrasting(&texture, 0.75), 2, nullptr},
        {"multichannel", "zpuicordsource multichannelsignal", multi,
         jgraphics_jrgba_contrasting(&multi, 0.75), 4, nullptr},
        {"signal from a sub-patcher", "zpuicordsource relay", sig,
         jgraphics_jrgba_contrasting(&sig, 0.75), 4, nullptr},
        {"plain, in the patcher's colour", "zpuicordsource", ink, ink, 0, nullptr},
    };
    double x = 40;
    for (Case &c : cases) {
        c.cord = vertical(p, c.source, x);
        ASSERT_NE(nullptr, c.cord) << c.name;
        x += 110;
    }

    t_object *view = jpatcher_newview(p, nullptr);
    auto *v = reinterpret_cast<PatcherView *>(view);
    ASSERT_TRUE(v && v->canvas);
    object_attr_setlong(view, gensym("locked"), 0);
    object_method(view, gensym("vis"));
    ASSERT_TRUE(gui_wait::waitFor([v] { return v->canvas->isShowing(); }));
    drain();
    juce::Desktop::getInstance().getAnimator().cancelAllAnimations(true);
    PatcherComponent *canvas = v->canvas;
    const juce::Image shot = canvas->createComponentSnapshot(canvas->getLocalBounds(), true, 1.0f);
    auto at = [&](double px, double py) {
        const juce::Point<int> q = canvas->getLocalPoint(canvas->getLayerHost(),
                                                         canvas->mapFromPatcher({px, py}));
        return shot.getPixelAt(q.x, q.y);
    };
    if (const char *path = std::getenv("ZOL_CORD_ROUTINES_SHOT")) {
        juce::File file(juce::String::fromUTF8(path));
        file.deleteFile();
        juce::FileOutputStream out(file);
        ASSERT_TRUE(out.openedOk());
        juce::PNGImageFormat().writeImageToStream(shot, out);
    }

    int widths[2] = {};  // inked pixels across the multichannel and the sub-patcher cord
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        double start[2] = {};
        object_attr_getdouble_array(c.cord, gensym("startpoint"), 2, start);
        const double column = std::trunc(start[0]) + 0.5;
        int first = 0, second = 0;
        // Where the cord's middle falls on the canvas's pixels depends on the view's origin:
        // each row counts when one of the pixels around the middle shows the colour.
        for (int i = 0; i < 30; ++i) {
            bool seen[2] = {false, false};
            for (int dx = -1; dx <= 1; ++dx) {
                const juce::Colour k = at(column + dx, start[1] + 40 + i);
                seen[0] |= near(k, colour_of(c.first));
                seen[1] |= near(k, colour_of(c.second));
            }
            first += seen[0];
            second += seen[1];
        }
        EXPECT_GE(first, 4);
        EXPECT_GE(second, 4);
        if (c.dashes == 2) {
            EXPECT_GE(first, 2 * second) << "dashes of 4 in the colour, gaps of 2";
        }
        // The row across the middle: how many pixels are not paper.
        const juce::Colour background = at(column + 20, start[1] + 80);
        int inked = 0;
        for (int dx = -6; dx <= 6; ++dx)
            inked += !near(at(column + dx, start[1] + 80), background, 6);
        if (std::string(c.name) == "multichannel") widths[0] = inked;
        if (std::string(c.name) == "signal from a sub-patcher") widths[1] = inked;
    }
    EXPECT_GT(widths[0], widths[1]) << "a multichannel cord is wider than a signal cord";
}

}  // namespace cord_routines_screenshot_test
}  // namespace
