// SPDX-License-Identifier: GPL-3.0-or-later
/* What the magnifier's window tests share: the toolkit on the display, the magnifier object
   shown as its window, patchers with one test box each shown through real patcher views in
   bare windows of their own, owners of those views that answer "allowmagnifier" as a test
   says (or lack it), and the mouse played through the windows' peers. Main thread.
   A file including this defines JUCE_GUI_BASICS_INCLUDE_XHEADERS before any include. */
#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "patcher/document/patcher_fixture.h"
#include "support/gui/mouse_events.h"
#include "support/gui/window_manager_names.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/windows/toolwindows/PatcherMagnifierComponent.h"
#include "zol_attr.h"
#include "zol_jcolor.h"

namespace magnifier_fixture {

// An owner of a view: "allowmagnifier" answers allow, counting the questions.
struct Owner {
    t_object ob;
    t_atom_long allow;
    t_atom_long asked;
};

inline void *owner_allowmagnifier(Owner *x) noexcept
{
    ++x->asked;
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(x->allow));
}

// answers: the class has "allowmagnifier"; else it has no methods at all.
inline t_class *owner_class(bool answers)
{
    static t_class *const classes[2] = {
        [] {
            t_class *c = class_new("tst_magnifier_mute", nullptr, nullptr, sizeof(Owner),
                                   nullptr, 0);
            class_register(gensym("nobox"), c);
            return c;
        }(),
        [] {
            t_class *c = class_new("tst_magnifier_owner", nullptr, nullptr, sizeof(Owner),
                                   nullptr, 0);
            class_addmethod(c, as_method(owner_allowmagnifier), "allowmagnifier", ZOL_ARG_CANT,
                            0);
            class_register(gensym("nobox"), c);
            return c;
        }()};
    return classes[answers ? 1 : 0];
}

enum class OwnerKind { allowing, refusing, mute, none };

// A patcher shown through a real view in a bare window at a screen place.
struct Shown {
    t_object *patcher = nullptr;
    t_object *view = nullptr;
    Owner *owner = nullptr;
    PatcherComponent *canvas = nullptr;
    std::unique_ptr<juce::DocumentWindow> window;
};

class MagnifierWindow : public patcher_fixture::PatcherTest {
protected:
    void SetUp() override
    {
        if (const char *why = window_manager_names::start_on_display(toolkit)) GTEST_SKIP() << why;
        PatcherTest::SetUp();
        patcher_fixture::test_class();
        // Plain colours of the lens's own, so that its pixels can be told apart.
        const double ring[4] = {0.9, 0.6, 0.1, 1.0}, triangle[4] = {0.1, 0.2, 0.8, 1.0};
        jcolor_define(gensym("formatpalette_background"), ring, nullptr, 0, nullptr, nullptr);
        jcolor_define(gensym("toolbar_enabled_off"), triangle, nullptr, 0, nullptr, nullptr);
        magnifier_initclass();
        magnifier = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("magnifier"), 0, nullptr));
        ASSERT_NE(nullptr, magnifier);
        lens = magnifier_component(magnifier);
        ASSERT_NE(nullptr, lens);
    }
    void TearDown() override
    {
        if (!toolkit) return;
        if (magnifier) object_free(magnifier);
        for (auto &s : shown) {
            s->window.reset();
            if (s->view) object_free(s->view);
            if (s->owner) object_free(s->owner);
        }
        shown.clear();
        PatcherTest::TearDown();
    }

    // A patcher with one box at (40, 40) shown at place (300 by 200) by a view whose owner is
    // of kind and whose "toolbarid" is toolbar.
    Shown &show(juce::Point<int> place, OwnerKind kind = OwnerKind::allowing,
                const char *toolbar = "default")
    {
        auto s = std::make_unique<Shown>();
        s->patcher = patcher();
        patcher_fixture::make_box(s->patcher, "zptest", 40, 40);
        t_atom args[2];
        atom_setobj(&args[0], s->patcher);
        atom_setsym(&args[1], gensym(""));
        s->view = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("patcherview"), 2, args));
        EXPECT_NE(nullptr, s->view);
        if (kind != OwnerKind::none) {
            s->owner = static_cast<Owner *>(object_alloc(owner_class(kind != OwnerKind::mute)));
            s->owner->allow = kind == OwnerKind::allowing ? 1 : 0;
            object_attr_setobj(s->view, gensym("owner"), s->owner);
        }
        object_attr_setsym(s->view, gensym("toolbarid"), gensym(toolbar));
        object_attr_setlong(s->view, gensym("visible"), 1);
        s->canvas = static_cast<PatcherComponent *>(
            object_method(s->view, gensym("patchercomponent")));
        s->window = std::make_unique<juce::DocumentWindow>("shown", juce::Colours::grey, 0);
        s->window->setUsingNativeTitleBar(false);
        s->window->setTitleBarHeight(0);
        s->window->setContentNonOwned(s->canvas, false);
        s->window->setBounds(place.x, place.y, 300, 200);
        s->window->setVisible(true);
        shown.push_back(std::move(s));
        return *shown.back();
    }

    // The mouse at a screen point over window, moved, pressed, dragged or released.
    static void mouse(juce::Component &window, juce::Point<int> screen,
                      juce::ModifierKeys mods = {})
    {
        juce::ComponentPeer *peer = window.getPeer();
        ASSERT_NE(nullptr, peer);
        const juce::Point<float> at = (screen - window.getScreenPosition()).toFloat();
        // The toolkit reads the keys held from its own record, as a key press leaves it.
        const juce::ModifierKeys held = juce::ModifierKeys::currentModifiers;
        juce::ModifierKeys::currentModifiers = mods.withoutMouseButtons();
        gui_events::send_mouse(*peer, at, mods, mods.isAnyMouseButtonDown() ? 1.0f : 0.0f, ++clock);
        juce::ModifierKeys::currentModifiers = held.withoutMouseButtons();
    }
    static juce::ModifierKeys left() { return juce::ModifierKeys::leftButtonModifier; }
    static juce::ModifierKeys alt() { return juce::ModifierKeys::altModifier; }
    // The screen point of a window's local point.
    static juce::Point<int> at(const Shown &s, int x, int y)
    {
        return s.window->getScreenPosition() + juce::Point<int>(x, y);
    }
    // The lens's centre on the screen.
    juce::Point<int> lensCentre() const
    {
        return lens->getScreenPosition() + lens->getLocalBounds().getCentre();
    }
    PatcherComponent *lensCanvas() const
    {
        t_object *v = lens->getLensView();
        return v ? static_cast<PatcherComponent *>(object_method(v, gensym("patchercomponent")))
                 : nullptr;
    }
    t_object *lensPatcher() const
    {
        PatcherComponent *c = lensCanvas();
        return c ? c->getPatcher() : nullptr;
    }

    static inline juce::int64 clock = 1000;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    t_object *magnifier = nullptr;
    PatcherMagnifierComponent *lens = nullptr;
    std::vector<std::unique_ptr<Shown>> shown;
};

}  // namespace magnifier_fixture
