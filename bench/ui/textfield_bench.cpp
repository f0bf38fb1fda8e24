// SPDX-License-Identifier: GPL-3.0-or-later
/* The text field of a box: a measuring asked again at the same width is kept (under 1 us); a
   2 KB text measured afresh under 300 us; a 1 KB text put in, with the box and the patcher's
   views told, under 50 us (nothing redrawn: the patcher has no window). */
#include <benchmark/benchmark.h>

#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "bench/support/bench_patcher.h"
#include "bench/support/bench_target.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"
#include "zol_textfield.h"

namespace {

struct TextBox {
    t_jbox box;
};

t_class *text_class();

void *text_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<TextBox *>(object_alloc(text_class()));
    if (!x) return nullptr;
    if (jbox_new(&x->box, ZOL_JBOX_TEXTFIELD, ac, av) != ZOL_ERR_NONE) return x;
    jbox_ready(&x->box);
    return x;
}

void text_free(TextBox *x) noexcept
{
    jbox_free(&x->box);
}

// A box class that keeps its text in a text field, as a comment does.
t_class *text_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zbenchtext", as_method(text_new), as_method(text_free),
                                  sizeof(TextBox), nullptr, ZOL_ARG_GIMME, 0);
        jbox_initclass(made, ZOL_JBOX_TEXTFIELD);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

struct FieldOfABox {
    FieldOfABox()
    {
        text_class();
        patcher = benchpatcher_new();
        t_dictionary *d = benchpatcher_boxdictionary("zbenchtext", nullptr, 10, 10);
        box = newobject_fromdictionary(patcher, d);
        object_free(d);
        field = box ? jbox_get_textfield(box) : nullptr;
    }
    ~FieldOfABox() { object_free(patcher); }
    juce::ScopedJuceInitialiser_GUI toolkit;  // the fonts measured with
    void measure(double width)
    {
        double height = 0, textwidth = 0, textheight = 0, minwidth = 0;
        t_atom_long lines = 0;
        object_method(field, getlayoutinfo, &width, &height, &lines, &textwidth, &textheight,
                      &minwidth);
        benchmark::DoNotOptimize(textheight);
    }
    t_object *patcher = nullptr;
    t_object *box = nullptr;
    t_object *field = nullptr;
    t_symbol *getlayoutinfo = gensym("getlayoutinfo");
};

// Words of five letters and a space.
std::string words(size_t bytes)
{
    std::string text;
    for (size_t i = 0; text.size() < bytes; ++i) text += i % 6 == 5 ? ' ' : char('a' + i % 26);
    return text;
}

void BM_MeasureKept(benchmark::State &state)
{
    FieldOfABox f;
    if (!f.field) {
        state.SkipWithError("no text field");
        return;
    }
    textfield_settext(f.field, words(2048).c_str());
    f.measure(200);
    for (auto _ : state) f.measure(200);
}
ZOL_BENCH_TARGET(BM_MeasureKept, "under 1 us");
BENCHMARK(BM_MeasureKept)->Unit(benchmark::kNanosecond);

void BM_MeasureTwoKilobytesAfresh(benchmark::State &state)
{
    FieldOfABox f;
    if (!f.field) {
        state.SkipWithError("no text field");
        return;
    }
    // Two texts in turn, so that neither the field's measuring nor the words' widths are kept.
    const std::string texts[2] = {words(2048), "x" + words(2047)};
    int turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        textfield_settext(f.field, texts[turn ^= 1].c_str());
        state.ResumeTiming();
        f.measure(200);
    }
}
ZOL_BENCH_TARGET(BM_MeasureTwoKilobytesAfresh, "under 300 us");
BENCHMARK(BM_MeasureTwoKilobytesAfresh)->Unit(benchmark::kMicrosecond);

void BM_SetOneKilobyteAndTell(benchmark::State &state)
{
    FieldOfABox f;
    if (!f.field) {
        state.SkipWithError("no text field");
        return;
    }
    const std::string texts[2] = {words(1024), "y" + words(1023)};
    int turn = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(textfield_settext(f.field, texts[turn ^= 1].c_str()));
}
ZOL_BENCH_TARGET(BM_SetOneKilobyteAndTell, "under 50 us");
BENCHMARK(BM_SetOneKilobyteAndTell)->Unit(benchmark::kMicrosecond);

}  // namespace
