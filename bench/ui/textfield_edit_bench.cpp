// SPDX-License-Identifier: GPL-3.0-or-later
/* In-box text editing: 1,000 characters (words of five letters) typed key by key into a
   message box's open editor, each passing the key routing and handing the text to the box,
   under 200 ms; a font and colour refresh of an open editor under 1 ms. */
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "kernel/object/classes/method_cast.h"
#include "bench/support/bench_canvas.h"
#include "bench/support/bench_target.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/textedit/TextfieldTextEditor.h"
#include "ui/patcherview/textedit/TextfieldComponent.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"
#include "zol_patcher.h"

namespace {

// Times typing into a box's open text editor and refreshing that editor's font. EditedBox puts a
// box with a text field on a bench canvas whose view is locked, and its begin() opens the editor.
// The typing benchmark hands key presses directly to the editor, then closes it and empties the
// text before the next pass; the refresh benchmark keeps one editor open throughout. Both check
// that the box has a text field component before calling begin().
struct TextBox {
    t_jbox box;
};

// Declared early because message_new allocates from the class, while the class is built with
// message_new.
t_class *message_class();

// Returns null only when the allocation fails; jbox_ready is reached only after jbox_new has
// succeeded.
void *message_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<TextBox *>(object_alloc(message_class()));
    if (!x) return nullptr;
    if (jbox_new(&x->box, ZOL_JBOX_TEXTFIELD, ac, av) != ZOL_ERR_NONE) return x;
    jbox_ready(&x->box);
    return x;
}

void message_free(TextBox *x) noexcept
{
    jbox_free(&x->box);
}

// A box class with a text field, as a message box is.
t_class *message_class()
{
    // Made once, on the first call. ZOL_ARG_GIMME goes with message_new's signature of a symbol, a
    // count and an array of atoms.
    static t_class *c = [] {
        t_class *made = class_new("zbenchmessage", as_method(message_new),
                                  as_method(message_free), sizeof(TextBox), nullptr,
                                  ZOL_ARG_GIMME, 0);
        jbox_initclass(made, ZOL_JBOX_TEXTFIELD);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

struct EditedBox {
    EditedBox() : f(0, 10)
    {
        // The dictionary below names the class by its text, so the class has to be registered
        // first.
        message_class();
        object_attr_setlong(f.view, gensym("locked"), 1);
        t_dictionary *d = dictionary_new();
        dictionary_appendsym(d, gensym("zolclass"), gensym("zbenchmessage"));
        t_atom rect[4];
        // Gives 20 20 200 40: the first two numbers are 20, the third is 200 and the last 40.
        for (int i = 0; i < 4; ++i) atom_setfloat(&rect[i], i < 2 ? 20.0 : i == 2 ? 200.0 : 40.0);
        dictionary_appendatoms(d, gensym("patching_rect"), 4, rect);
        box = newobject_fromdictionary(f.patcher, d);
        object_free(d);
        f.canvas->addBoxComponent(box);
        // Looked up only after the component has been added; the benchmarks test the result for
        // null.
        component = f.canvas->findBoxComponent(box);
        object_attr_setlong(jbox_get_textfield(box), gensym("wantsreturn"), 1);
    }
    // Needs a component with a text field. The editor is asked for after editing has begun, and
    // the pointer is for that round of editing.
    TextfieldTextEditor *begin()
    {
        component->beginEditingText(nullptr);
        return component->getTextfieldComponent()->getEditor();
    }
    // The canvas holds the patcher and the view that the constructor works on, so it comes before
    // the pointers to the box and its component.
    BenchCanvas f;
    t_object *box = nullptr;
    BoxComponent *component = nullptr;
};

void BM_TypeThousandCharacters(benchmark::State &state)
{
    EditedBox e;
    if (!e.component || !e.component->getTextfieldComponent()) {
        state.SkipWithError("no text field");
        return;
    }
    for (auto _ : state) {
        TextfieldTextEditor *editor = e.begin();
        for (int i = 0; i < 1000; ++i) {
            // Every sixth character is a space, and the letters run on past it: "abcde ghijk ...",
            // where i = 5 gives the space in place of 'f'.
            const juce::juce_wchar c = i % 6 == 5 ? ' ' : juce::juce_wchar('a' + i % 26);
            // The key code is the capital and the text character the letter itself: typing 'a'
            // sends code 65 with character 97.
            editor->keyPressed(juce::KeyPress(int(juce::CharacterFunctions::toUpperCase(c)),
                                              juce::ModifierKeys(), c));
        }
        // Closing and emptying are not timed, but opening the editor is. Without the emptying the
        // second pass would type into a text of 1,000 characters and end at 2,000.
        state.PauseTiming();
        e.component->endEditingText();
        object_method(jbox_get_textfield(e.box), gensym("settext"), "");
        state.ResumeTiming();
    }
    state.counters["characters"] = 1000;
}
ZOL_BENCH_TARGET(BM_TypeThousandCharacters, "under 200 ms");
BENCHMARK(BM_TypeThousandCharacters)->Unit(benchmark::kMillisecond);

void BM_FontAndColourRefresh(benchmark::State &state)
{
    EditedBox e;
    if (!e.component || !e.component->getTextfieldComponent()) {
        state.SkipWithError("no text field");
        return;
    }
    object_method(jbox_get_textfield(e.box), gensym("settext"), "a message of a few words");
    // The returned editor isn't needed, since the refresh goes through the component, but it must
    // be open for updateFont to have an editor to refresh.
    e.begin();
    TextfieldComponent *field = e.component->getTextfieldComponent();
    for (auto _ : state) field->updateFont();
    e.component->endEditingText();
}
ZOL_BENCH_TARGET(BM_FontAndColourRefresh, "under 1 ms");
BENCHMARK(BM_FontAndColourRefresh)->Unit(benchmark::kMicrosecond);

}  // namespace
