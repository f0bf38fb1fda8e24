// SPDX-License-Identifier: GPL-3.0-or-later
/* The clipped-to-path component: one whole paint of a 400 by 400 lens (its content painted
   into an image, the ellipse filled with it and stroked) under 8 ms. Needs a display
   (xvfb-run): the content's holder is put on the desktop with its stand-in peer. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

#include "bench/support/bench_target.h"
#include "tests/support/gui/window_manager_connection.h"
#include "ui/widgets/ClippedToPathComponent.h"

namespace {

// A content with something to draw everywhere: stripes and text.
struct Striped : juce::Component {
    void paint(juce::Graphics &g) override
    {
        for (int y = 0; y < getHeight(); y += 8) {
            g.setColour(juce::Colour::fromHSV(float(y % 64) / 64.0f, 0.7f, 0.9f, 1.0f));
            g.fillRect(0, y, getWidth(), 8);
        }
        g.setColour(juce::Colours::black);
        g.drawText("lens", getLocalBounds(), juce::Justification::centred);
    }
};

void BM_ClippedPaint400(benchmark::State &state)
{
    if (!std::getenv("DISPLAY") || !window_manager_connection::made()) {
        state.SkipWithError("needs a display (run under xvfb-run)");
        return;
    }
    juce::ScopedJuceInitialiser_GUI toolkit;
    Striped content;
    {
        ClippedToPathComponent clipped;
        clipped.setBounds(0, 0, 400, 400);
        juce::Path lens;
        lens.addEllipse(5.0f, 5.0f, 390.0f, 390.0f);
        clipped.setClipPath(lens);
        clipped.setContentComponent(&content);
        juce::Image target(juce::Image::ARGB, 400, 400, true);
        for (auto _ : state) {
            juce::Graphics g(target);
            clipped.paintEntireComponent(g, false);
        }
        clipped.setContentComponent(nullptr);
    }
}
ZOL_BENCH_TARGET(BM_ClippedPaint400, "under 8 ms");
BENCHMARK(BM_ClippedPaint400)->Unit(benchmark::kMillisecond);

}  // namespace
