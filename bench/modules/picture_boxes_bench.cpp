// SPDX-License-Identifier: GPL-3.0-or-later
/* The radio group and the picture control in a patcher view: a 256-item radio group repaints
   in at most 2 ms (its box component's frame included), and the mask step of a 1024 x 1024
   picture control strip (a private copy of the picture, then every frame's alpha from its mask
   row) takes at most 50 ms. The strip is written as a PNG file in a temporary folder first. */
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/bench_onebox.h"
#include "bench/support/bench_target.h"
#include "ui/patcherview/box/BoxComponent.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"

namespace {

void BM_ChoiceGroupPaint256(benchmark::State &state)
{
    OneBox f("choicegroup", 18, 256 * 16 + 2, [](t_dictionary *d) {
        dictionary_appendlong(d, gensym("itemtype"), 0);
        dictionary_appendlong(d, gensym("size"), 256);
        dictionary_appendlong(d, gensym("value"), 100);
    }, 400, 4200);
    if (!f.component) {
        state.SkipWithError("no choicegroup: the module did not load");
        return;
    }
    const juce::Rectangle<int> area = f.component->getLocalBounds();
    for (auto _ : state) {
        juce::Image shot = f.component->createComponentSnapshot(area);
        benchmark::DoNotOptimize(shot);
    }
}
BENCHMARK(BM_ChoiceGroupPaint256)->Unit(benchmark::kMillisecond);
ZOL_BENCH_TARGET(BM_ChoiceGroupPaint256, "at most 2 ms per 256-item radio group");

void BM_ImageToggleMask1024(benchmark::State &state)
{
    const juce::File folder = juce::File::createTempFile("picture_boxes_bench");
    folder.createDirectory();
    const juce::File file = folder.getChildFile("strip.png");
    {
        juce::ScopedJuceInitialiser_GUI toolkit;
        juce::Image strip(juce::Image::ARGB, 1024, 1024, true);
        juce::Graphics g(strip);
        g.setGradientFill(juce::ColourGradient(juce::Colours::black, 0, 512, juce::Colours::white,
                                               1024, 1024, false));
        g.fillAll();
        g.setColour(juce::Colours::red);
        g.fillRect(0, 0, 1024, 512);
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(strip, out);
    }
    OneBox f("imagetoggle", 20, 20, [](t_dictionary *d) {
        dictionary_appendlong(d, gensym("mode"), 2);
        dictionary_appendlong(d, gensym("frames"), 8);
    });
    t_object *x = f.box ? jbox_get_object(f.box) : nullptr;
    if (!x) {
        state.SkipWithError("no imagetoggle: the module did not load");
        folder.deleteRecursively();
        return;
    }
    t_atom a;
    atom_setsym(&a, gensym(file.getFullPathName().toRawUTF8()));
    typedmess(x, gensym("read"), 1, &a);
    t_atom on;
    atom_setlong(&on, 1);
    for (auto _ : state) typedmess(x, gensym("imagemask"), 1, &on);  // one copy and mask each
    folder.deleteRecursively();
}
BENCHMARK(BM_ImageToggleMask1024)->Unit(benchmark::kMillisecond);
ZOL_BENCH_TARGET(BM_ImageToggleMask1024, "at most 50 ms per mask step of a 1024 x 1024 strip");

}  // namespace
