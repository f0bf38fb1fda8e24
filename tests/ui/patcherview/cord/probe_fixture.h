// SPDX-License-Identifier: GPL-3.0-or-later
/* The probe tests' canvas: its own probe listeners found among the canvas's, a fixed pointer
   position, and stand-in visualizers bound to the engine's symbols that record their calls. */
#pragma once

#include "cordbadge_fixture.h"

#include "support/patchercomponent_seams.h"
#include "ui/patcherview/cord/probe.h"
#include "zol_dictionary.h"
#include "zol_linklist.h"
#include "zol_prefs.h"

namespace probe_fixture {

using namespace cordbadge_fixture;

// Gives the probe tests a canvas with probing on, a pointer that stays put and visualizer
// functions that record their arguments. SetUp points the global calls at the fixture's own
// record, and bindVisualizers publishes the functions and a list through the s_thing of global
// symbols. enter and leave change the canvas's hover part, which the probes react to, and listener
// finds a probe by its type. TearDown takes all this back before the base fixture goes.
struct VisualizerCalls {
    std::vector<std::array<long, 3>> activated;  // index, first, count
    std::vector<std::array<double, 6>> painted;  // first, count, width, height, line, index
    std::vector<double> audio, text;
};
// A global because the bound functions are plain function pointers with no way to reach the test
// object. Null outside a test, so they must not run then.
inline VisualizerCalls *calls = nullptr;

inline void visualizers_activate(void *, t_atom_long index, t_atom_long first, t_atom_long count)
{
    calls->activated.push_back({long(index), long(first), long(count)});
}

// Records its arguments and fills the channel rows' left 10 units in pure red.
inline void visualizers_paintchannels(void *graphics, t_atom_long first, t_atom_long count,
                                      double r, double g, double b, double a, double tr, double tg,
                                      double tb, double ta, double width, double height,
                                      double line, t_atom_long index)
{
    calls->painted.push_back({double(first), double(count), width, height, line, double(index)});
    // Overwritten by each paint, so audio and text hold the last call's colours while painted
    // keeps an entry for each call.
    calls->audio = {r, g, b, a};
    calls->text = {tr, tg, tb, ta};
    auto *context = static_cast<t_jgraphics *>(graphics);
    jgraphics_set_source_rgba(context, 1, 0, 0, 1);
    // Sixteen rows of 12 give a block 192 high; the lines below the channels stay free of red.
    jgraphics_rectangle(context, 0, 0, 10, line * double(count));
    jgraphics_fill(context);
}

inline void visualizers_getname(void *, t_atom_long index, char *text, t_atom_long size)
{
    static const char *const names[] = {"alpha", "beta", "gamma"};
    // The index wraps over the three names, so 3 gives "alpha" again. snprintf cuts a long name to
    // size and still terminates it.
    std::snprintf(text, size_t(size), "%s", names[index % 3]);
}

inline juce::Point<int> pointer()
{
    return {300, 200};
}

template <class F>
t_object *as_thing(F f)
{
    // s_thing holds an object pointer, so the function's address is cast to fit. The result is not
    // an object and may only be cast back.
    return reinterpret_cast<t_object *>(reinterpret_cast<void *>(f));
}

class ProbeTest : public CordBadgeTest {
protected:
    void SetUp() override
    {
        CordBadgeTest::SetUp();
        calls = &recorded;
        // Has to come before the override below, or restore() would bring back the test's pointer
        // instead of the real one.
        seamsKept.keep();
        PatcherComponent::seams().screenMouse = pointer;
        preferences_setchar("probeenable", 1);
        outlet_eventprobe_enable(1);
        // The index is static and outlives a test; one that pages through visualizers would
        // otherwise change the next one's start.
        SignalBubbleComponent::setVisualizerIndex(0);
    }
    void TearDown() override
    {
        // Symbols are shared by the whole process, so bindings left here would reach the next
        // test.
        bindVisualizers(0);
        canvas.reset();
        preferences_setchar("probeenable", 0);
        outlet_eventprobe_enable(0);
        seamsKept.restore();
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
        // Cleared only after the canvas is gone, as painting or activating goes through this
        // pointer.
        calls = nullptr;
        CordBadgeTest::TearDown();
    }
    // Binds the three functions and a list of n visualizers; 0 unbinds all.
    void bindVisualizers(int n)
    {
        if (list) {
            // The symbol lets go of the list before it is freed, so it never points at a dead one.
            gensym("__visualizers_list__")->s_thing = nullptr;
            linklist_chuck(reinterpret_cast<t_linklist *>(list));
            list = nullptr;
        }
        gensym("visualizers_activate")->s_thing = n ? as_thing(visualizers_activate) : nullptr;
        gensym("visualizers_paintchannels")->s_thing = n ? as_thing(visualizers_paintchannels) : nullptr;
        gensym("visualizers_getname")->s_thing = n ? as_thing(visualizers_getname) : nullptr;
        if (!n) return;
        auto *l = linklist_new();
        // Static, so the items outlive the list that refers to them. With three entries, n may be
        // 3 at most.
        static int items[3];
        for (int i = 0; i < n; ++i) linklist_append(l, &items[i]);
        list = reinterpret_cast<t_object *>(l);
        gensym("__visualizers_list__")->s_thing = list;
    }
    template <class L>
    L *listener(PatcherComponent *on = nullptr)
    {
        L *found = nullptr;
        (on ? on : canvas.get())->callListeners([&found](PatcherComponentListener &l) {
            // Every listener is visited, so the last match wins; null is returned if none has the
            // type.
            if (auto *x = dynamic_cast<L *>(&l)) found = x;
        });
        return found;
    }
    void enter(CordComponent *c, bool locked = false, PatcherComponent *on = nullptr)
    {
        (on ? on : canvas.get())->setHoverPart(locked ? PatcherComponent::hoverLockedCord : PatcherComponent::hoverCord, c, 0);
    }
    void leave(PatcherComponent *on = nullptr)
    {
        (on ? on : canvas.get())->setHoverPart(PatcherComponent::hoverNone, nullptr, 0);
    }
    VisualizerCalls recorded;
    t_object *list = nullptr;
    PatcherComponentSeams::Scoped seamsKept;
};

}  // namespace probe_fixture
