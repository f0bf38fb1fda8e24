// SPDX-License-Identifier: GPL-3.0-or-later
/* A canvas over the stand-in cords of cordbadge_double.h, with four distinct badge colours in
   the theme and the trace mode off; everything made is freed in TearDown. */
#pragma once

#include "tests/ui/patcherview/canvas/canvas_fixture.h"
#include "cordbadge_double.h"

#include "graphics/colors/colorregistry_internal.h"
#include "ui/patcherview/cord/CordBadgeComponent.h"
#include "ui/patcherview/cord/CordComponent.h"
#include "zol_jcolor.h"
#include "zol_trace.h"

namespace cordbadge_fixture {

using cordbadge_double::Cord;
using cordbadge_double::Wiretap;

// Gives each test a canvas, known badge colours and helpers that make cords and watchpoints and
// keep them for freeing. A test usually makes a cord, sets its fields and then calls add(), which
// puts it on the canvas and places its component at once. The colours differ clearly, so a single
// pixel tells which state was painted.
constexpr juce::uint32 monitorARGB = 0xFF10C020, disabledARGB = 0xFF808080,
                       breakARGB = 0xFFE01010, postARGB = 0xFF2040F0;

class CordBadgeTest : public canvas_fixture::CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        const struct {
            const char *name;
            juce::uint32 argb;
        } colours[] = {{"patchline_badge_monitor", monitorARGB},
                       {"patchline_badge_disabled", disabledARGB},
                       {"patchline_badge_break", breakARGB},
                       {"patchline_badge_post", postARGB}};
        for (const auto &c : colours) {
            const juce::Colour k(c.argb);
            const double rgba[4] = {k.getFloatRed(), k.getFloatGreen(), k.getFloatBlue(), 1.0};
            jcolor_define(gensym(c.name), rgba, nullptr, 0, nullptr, nullptr);
        }
        msg_stack_setflag(ZOL_TRACE_TRACING, 0);
    }
    void TearDown() override
    {
        // The flag outlives a test, so one that turned tracing on must not pass it to the next.
        msg_stack_setflag(ZOL_TRACE_TRACING, 0);
        // The canvas goes first, since its components still refer to the cords freed below. The
        // liveobject_check skips objects a test has already freed.
        canvas.reset();
        for (Cord *c : cords)
            if (liveobject_check(c)) object_free(c);
        for (Wiretap *w : wiretaps)
            if (liveobject_check(w)) object_free(w);
        // Drops the colours defined in SetUp, after the canvas that painted with them is gone.
        jcolor_reset();
        CanvasTest::TearDown();
    }
    Cord *cord(const std::vector<double> &points)
    {
        cords.push_back(cordbadge_double::make_cord(points));
        return cords.back();
    }
    Wiretap *wiretap(t_atom_long id, t_atom_long flags)
    {
        wiretaps.push_back(cordbadge_double::make_wiretap(id, flags));
        return wiretaps.back();
    }
    CordComponent *add(Cord *c)
    {
        canvas->addCordComponent(&c->ob);
        CordComponent *component = canvas->findCordComponent(&c->ob);
        component->reposition();
        return component;
    }
    std::vector<Cord *> cords;
    std::vector<Wiretap *> wiretaps;
};

}  // namespace cordbadge_fixture
