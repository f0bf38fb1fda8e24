// SPDX-License-Identifier: GPL-3.0-or-later
/* Rendering 20 KB of markup (bold, italic, fonts, links and defined elements) into a markup
   component through a "layout" object, laid out for its width: under 30 ms. */
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

#include "bench/support/bench_target.h"
#include "ui/widgets/markup/MarkupComponent.h"
#include "zol_hashtab.h"

namespace {

// Appends whole paragraphs until the size is reached, so no tag is cut in half. The result can
// exceed the requested size by less than one paragraph.
std::string markup_of(size_t bytes)
{
    const std::string para =
        "Plain words then <b>bold words <i>and italic</i></b>, a <font color=\"#cc2200\" "
        "size=\"14\">coloured phrase</font>, a <a href=\"open thing\" title=\"t\">link</a>, "
        "an <o>metro</o> element and <u>underlined</u> text.<br/>\n";
    std::string text;
    while (text.size() < bytes) text += para;
    return text;
}

void BM_RenderMarkup20KB(benchmark::State &state)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    layout_initclass();
    t_hashtab *elements = hashtab_new(0);
    // Defines the element behind the <o> tag used in the text. The table takes the address of the
    // object header inside the element, not the element type itself.
    if (t_markup_element *o = markup_element_new(gensym("o"), "object %s", 1, 0, 0, 1))
        hashtab_store(elements, gensym("o"), &o->ob);
    const std::string text = markup_of(20 * 1024);
    const t_jrgba ink = {0.0, 0.0, 0.0, 1.0}, link = {0.0, 0.0, 1.0, 1.0};
    long parsed = 0;
    {
        // The scope ends the component's life before the elements are freed.
        MarkupComponent component(nullptr, true);
        component.setSize(400, 300);
        for (auto _ : state) {
            // A new layout object for each pass, so creating and freeing it are part of the
            // measured time.
            auto *layout = static_cast<t_object *>(object_new(gensym("nobox"), gensym("layout")));
            object_method(layout, gensym("setcomponent"), &component);
            // The size travels as a pointer-wide value because these methods are called through
            // untyped arguments. The colours go by address, so they are declared outside the loop.
            object_method(layout, gensym("setinitialfont"), gensym("DejaVu Sans"),
                          reinterpret_cast<void *>(t_ptr_int{12}), &ink);
            object_method(layout, gensym("setlinkstyle"), nullptr,
                          reinterpret_cast<void *>(t_ptr_int{1}), &link);
            // The component, font and link style are set before parsing starts. The text is passed
            // as a bare pointer, so the string must stay alive and unchanged meanwhile.
            object_method(layout, gensym("initparsing"), text.c_str(), elements);
            if (object_method(layout, gensym("parse"))) ++parsed;
            // Called directly because the size never changes after setSize, so the toolkit would
            // not call it by itself.
            component.resized();
            object_free(layout);
        }
    }
    object_free(elements);
    // A single failed parse makes the counts differ and marks the run as an error.
    if (parsed != long(state.iterations())) state.SkipWithError("the markup did not parse");
}
ZOL_BENCH_TARGET(BM_RenderMarkup20KB, "under 30 ms");
BENCHMARK(BM_RenderMarkup20KB)->Unit(benchmark::kMillisecond);

}  // namespace
