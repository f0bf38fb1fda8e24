// SPDX-License-Identifier: GPL-3.0-or-later
/* Cords swinging into their curved shape in an unlocked patcher window, an eighth of the way
   through the swing: each cord is drawn along the path it has in that frame, not along the
   path it comes to rest on. Pixels are checked at named places on the canvas's snapshot; the
   picture is also written to the PNG named by ZOL_CORD_SWING_SHOT when that is set. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/queue_internal.h"
#include "patcher/document/cords/jpatchline_internal.h"
#include "patcher/document/cords/jpatchline_record.h"
#include "patcher/document/patcher_fixture.h"
#include "support/cord_animation_clock.h"
#include "support/gui/wait_for.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/cord/cord_canvas_fixture.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/windows/frames/jwind_internal.h"
#include "support/gui/window_manager_names.h"
#include "zol_attr.h"
#include "zol_inout.h"
#include "zol_patcheraccess.h"
#include "zol_patcherview.h"
#include "zol_prefs.h"
#include "zol_sysmem.h"

namespace {
namespace cord_swing_screenshot_test {

using cord_canvas::drain;

// The point a fifth of the way along the cord's path as it is now cached (a move and one
// curve), where a swing moves the curve most: the wiggle pushes its two control points apart.
bool early_point(t_object *cord, juce::Point<double> &at)
{
    void *raw = nullptr;
    t_jpath *path = jpatchline_path(jpatchline_record(cord));
    const t_atom_long n = jgraphics_path_getpathelems(path, &raw);
    std::vector<float> p;
    std::vector<int> types;
    for (t_atom_long i = 0; i < n; ++i) {
        const char *e = static_cast<const char *>(raw) + 28 * i;
        float v[6];
        int type = 0;
        std::memcpy(v, e, 24);
        std::memcpy(&type, e + 24, 4);
        types.push_back(type);
        p.insert(p.end(), v, v + 6);
    }
    if (raw) sysmem_freeptr(raw);
    if (types.size() < 2 || types[0] != 0 || types[1] != 3) return false;
    const double t = 0.2, u = 1.0 - t;
    const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
    at = {w0 * p[0] + w1 * p[6] + w2 * p[8] + w3 * p[10],
          w0 * p[1] + w1 * p[7] + w2 * p[9] + w3 * p[11]};
    return true;
}

class CordSwing : public cord_canvas::CordCanvasTest {
protected:
    void SetUp() override
    {
        CordCanvasTest::SetUp();
        if (!toolkit) return;
        cord_animation_clock::hold();
        was_curved = preferences_getlong("patchline_curved");
        preferences_setlong("patchline_curved", 0);
        cord_animation_clock::finish();
    }
    void TearDown() override
    {
        if (!toolkit) return;
        preferences_setlong("patchline_curved", static_cast<int32_t>(was_curved));
        cord_animation_clock::finish();
        CordCanvasTest::TearDown();
    }
    t_atom_long was_curved = 1;
};

TEST_F(CordSwing, CordsAreDrawnAlongTheirPathOfTheFrame)
{
    t_object *p = patcher();
    const double ink[4] = {0.25, 0.25, 0.3, 1.0};
    colour_patcher(p, ink);
    std::vector<t_object *> cords;
    // Long and steep: the swing pushes them sideways.
    for (int i = 0; i < 4; ++i) {
        t_object *from = box(p, "zpuicordsource", 30 + 130 * i, 30);
        t_object *to = box(p, "zpuicordsource", 60 + 130 * i + 20 * (i % 2), 230);
        cords.push_back(connect(p, from, to));
        ASSERT_NE(nullptr, cords.back());
    }
    t_object *view = jpatcher_newview(p, nullptr);
    auto *x = reinterpret_cast<PatcherView *>(view);
    ASSERT_TRUE(x && x->canvas);
    object_attr_setlong(view, gensym("locked"), 0);
    object_method(view, gensym("vis"));
    ASSERT_TRUE(gui_wait::waitFor([x] { return x->canvas->isShowing(); }));
    drain();
    juce::Desktop::getInstance().getAnimator().cancelAllAnimations(true);
    PatcherComponent *canvas = x->canvas;

    // Curved cords switched on: an eighth of the way through the one-second swing, where it
    // reaches furthest.
    preferences_setlong("patchline_curved", 1);
    cord_animation_clock::advance(125.0);
    drain();
    const t_jpatchline_drawn *drawn = jpatchline_record(cords[0])->drawn;
    ASSERT_NE(nullptr, drawn);
    ASSERT_EQ(1, drawn->animated) << "the cords are swinging";
    std::vector<juce::Point<double>> swinging(cords.size());
    for (size_t i = 0; i < cords.size(); ++i) ASSERT_TRUE(early_point(cords[i], swinging[i]));
    const juce::Image frame = canvas->createComponentSnapshot(canvas->getLocalBounds(), true, 1.0f);
    if (const char *path = std::getenv("ZOL_CORD_SWING_SHOT")) {
        juce::File file(juce::String::fromUTF8(path));
        file.deleteFile();
        juce::FileOutputStream out(file);
        ASSERT_TRUE(out.openedOk());
        juce::PNGImageFormat().writeImageToStream(frame, out);
    }

    cord_animation_clock::finish();
    drain();
    std::vector<juce::Point<double>> resting(cords.size());
    for (size_t i = 0; i < cords.size(); ++i) ASSERT_TRUE(early_point(cords[i], resting[i]));
    const juce::Image rest = canvas->createComponentSnapshot(canvas->getLocalBounds(), true, 1.0f);

    auto at = [&](const juce::Image &shot, juce::Point<double> q) {
        const juce::Point<int> c =
            canvas->getLocalPoint(canvas->getLayerHost(), canvas->mapFromPatcher(q));
        return shot.getPixelAt(c.x, c.y).getBrightness();
    };
    for (size_t i = 0; i < cords.size(); ++i) {
        SCOPED_TRACE(i);
        // The swing moves the cord well off where it comes to rest.
        ASSERT_GT(swinging[i].getDistanceFrom(resting[i]), 4.0);
        EXPECT_LT(at(frame, swinging[i]), 0.6f) << "ink where the frame's path runs";
        EXPECT_GT(at(frame, resting[i]), 0.85f) << "paper where the cord comes to rest";
        EXPECT_LT(at(rest, resting[i]), 0.6f) << "ink where the cord rests";
        EXPECT_GT(at(rest, swinging[i]), 0.85f) << "paper where the frame's path ran";
    }
}

}  // namespace cord_swing_screenshot_test
}  // namespace
