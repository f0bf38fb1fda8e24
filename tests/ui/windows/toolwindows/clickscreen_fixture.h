// SPDX-License-Identifier: GPL-3.0-or-later
/* What the holder and click screen tests share: a real canvas over two test boxes in a locked
   view, a held view double that hands out that canvas and counts "showtarget", an owner and a
   target that record what they hear and answer from a table (recording_owner.h), a holder
   window made of the three, and mouse events sent through the holder's window as the display
   would send them. Main thread. */
#pragma once

#include "ui/patcherview/canvas/canvas_fixture.h"

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "graphics/desktop/ui_clock.h"
#include "support/gui/mouse_events.h"
#include "support/gui/window_manager_names.h"
#include "support/test_class.h"
#include "ui/patcherview/box/BoxComponent.h"
#include "ui/patcherview/view/recording_owner.h"
#include "ui/windows/toolwindows/PatcherClickScreen.h"
#include "ui/windows/toolwindows/JPatcherHolderComponent.h"
#include "zol_atom.h"

namespace clickscreen_fixture {

struct HeldView {
    t_object ob;
    juce::Component *canvas;
    double rect[4];
    t_atom_long visible;
    t_object *patcher;
    long showtargets;
};

inline void *heldview_patchercomponent(HeldView *x) noexcept
{
    return x->canvas;
}

inline void heldview_showtarget(HeldView *x) noexcept
{
    ++x->showtargets;
}

inline t_class *heldview_class()
{
    static t_class *c = test_class_new("zolclickscreenheldview", sizeof(HeldView), [](t_class *k) {
        class_addmethod(k, as_method(heldview_patchercomponent), "patchercomponent",
                        ZOL_ARG_CANT, 0);
        class_addmethod(k, as_method(heldview_showtarget), "showtarget", ZOL_ARG_CANT, 0);
        class_addattr(k, attr_offset_array_new("rect", gensym("float64"), 4, 0, nullptr, nullptr,
                                               0, long(offsetof(HeldView, rect))));
        class_addattr(k, attr_offset_new("visible", gensym("atom_long"), 0, nullptr, nullptr,
                                         long(offsetof(HeldView, visible))));
        class_addattr(k, attr_offset_new("patcher", gensym("object"), 0, nullptr, nullptr,
                                         long(offsetof(HeldView, patcher))));
    });
    return c;
}

// The owner's hooks: the holder's questions take pointers, the screen's take atoms.
inline const std::vector<std::string> &owner_code_hooks()
{
    static const std::vector<std::string> hooks = {"holderoptions", "resizelimits",
                                                   "invisaction"};
    return hooks;
}

inline const std::vector<std::string> &owner_typed_hooks()
{
    static const std::vector<std::string> hooks = {
        "trackaction", "clickaction", "doubleclickaction", "keyaction", "caption",
        "specialcount", "specialclick", "resizeaction"};
    return hooks;
}

inline t_atom sym(const char *s)
{
    t_atom a;
    atom_setsym(&a, gensym(s));
    return a;
}

inline t_atom num(t_atom_long n)
{
    t_atom a;
    atom_setlong(&a, n);
    return a;
}

inline t_atom real(double f)
{
    t_atom a;
    atom_setfloat(&a, f);
    return a;
}

inline t_atom obj(void *o)
{
    t_atom a;
    atom_setobj(&a, o);
    return a;
}

class HolderTest : public patcher_fixture::PatcherTest {
protected:
    void SetUp() override
    {
        if (const char *why = window_manager_names::start_on_display(toolkit)) GTEST_SKIP() << why;
        PatcherTest::SetUp();
        started = true;
        p = patcher();
        testView = canvas_fixture::make_view();
        testView->locked = 1;
        canvas = std::make_unique<PatcherComponent>(p, &testView->ob);
        canvas->setSize(400, 300);
        a = patcher_fixture::make_box(p, "zptest", 40, 40);
        b = patcher_fixture::make_box(p, "zptest", 200, 40);
        canvas->addBoxComponent(a);
        canvas->addBoxComponent(b);
        held = static_cast<HeldView *>(object_alloc(heldview_class()));
        held->canvas = canvas.get();
        held->visible = 1;
        held->patcher = p;
        owner = recording_owner::make(owner_code_hooks(), owner_typed_hooks());
        target = recording_owner::make({"showtarget"});
    }
    void TearDown() override
    {
        if (!started) return;
        uiClock.reset();
        holder.reset();
        canvas.reset();
        object_free(held);
        object_free(owner);
        object_free(target);
        object_free(testView);
        PatcherTest::TearDown();
    }
    // The holder of the held view, its content at (100, 100, 400, 300); with or without owner.
    JPatcherHolderComponent *build(bool withOwner = true)
    {
        holder = std::make_unique<JPatcherHolderComponent>(&held->ob, &target->ob,
                                                           withOwner ? &owner->ob : nullptr);
        holder->setBoundsFromRect(t_rect{100, 100, 400, 300});
        screen = holder->getClickScreen();
        return holder.get();
    }
    // Built and shown, so that the display's events reach it.
    JPatcherHolderComponent *shown(bool withOwner = true)
    {
        build(withOwner);
        holder->show();
        // The mouse starts outside, so that the first move is one even where the last holder's
        // mouse stopped.
        mouse({-40, -40}, false);
        return holder.get();
    }
    BoxComponent *comp(t_object *box) const { return canvas->findBoxComponent(box); }
    // The middle of a box, or a point of the canvas, in the holder's coordinates.
    juce::Point<int> middleOf(t_object *box) const
    {
        BoxComponent *c = comp(box);
        return holder->getLocalPoint(c, c->getLocalBounds().getCentre());
    }
    juce::Point<int> canvasPoint(int x, int y) const
    {
        return holder->getLocalPoint(canvas.get(), juce::Point<int>(x, y));
    }
    // The display's mouse events through the holder's window; presses a second apart unless
    // a double click is wanted.
    void mouse(juce::Point<int> at, bool down, int64_t after = 1000)
    {
        eventTime += after;
        const juce::ModifierKeys mods =
            down ? juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys();
        gui_events::send_mouse(*holder->getPeer(), at.toFloat(), mods, down ? 1.0f : 0.0f,
                               eventTime);
    }
    void moveTo(juce::Point<int> at) { mouse(at, false); }
    void click(juce::Point<int> at)
    {
        mouse(at, true);
        mouse(at, false, 10);
    }
    // Every atom the owner heard with message, in order, per call.
    std::vector<std::vector<t_atom>> heard(const char *message) const
    {
        std::vector<std::vector<t_atom>> out;
        for (const recording_owner::Call &c : owner->callsOf(message)) out.push_back(c.atoms);
        return out;
    }
    // The owner answers message with answer for box and nothing for other boxes.
    void answerFor(const char *message, t_object *box, t_atom answer)
    {
        std::map<t_object *, t_atom> &table = perBox[message];
        table[box] = answer;
        owner->onTyped(message, [&table](int32_t ac, t_atom *av, t_atom *rv) {
            if (!rv || ac < 3) return;
            auto found = table.find(static_cast<t_object *>(atom_getobj(av + 2)));
            if (found != table.end()) *rv = found->second;
        });
    }

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    bool started = false;
    std::optional<ui_clock::ScopedOverride> uiClock;  // a test that steps time puts its own in
    t_object *p = nullptr, *a = nullptr, *b = nullptr;
    canvas_fixture::TestView *testView = nullptr;
    std::unique_ptr<PatcherComponent> canvas;
    HeldView *held = nullptr;
    recording_owner::Owner *owner = nullptr;
    recording_owner::Owner *target = nullptr;
    std::unique_ptr<JPatcherHolderComponent> holder;
    PatcherClickScreen *screen = nullptr;
    int64_t eventTime = juce::Time::currentTimeMillis();
    std::map<std::string, std::map<t_object *, t_atom>> perBox;
};

}  // namespace clickscreen_fixture
