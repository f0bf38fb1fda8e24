// SPDX-License-Identifier: GPL-3.0-or-later
/* What the tests of cords on a real canvas share: a box class "zpuicordsource" whose one
   outlet has the type its argument names ("-" or none: untyped; "relay": an outlet relaying
   what reaches its partner inlet), and a patcher fixture on the display that places boxes and
   makes cords between them. */
#pragma once

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <gtest/gtest.h>

#include <memory>

#include "kernel/object/classes/method_cast.h"
#include "kernel/object/messages/outlet_internal.h"
#include "kernel/sched/queue_internal.h"
#include "patcher/document/patcher_fixture.h"
#include "ui/windows/frames/jwind_internal.h"
#include "support/gui/window_manager_names.h"
#include "zol_attr.h"
#include "zol_inout.h"

namespace cord_canvas {

struct Source {
    t_object ob;
    t_inlet *partner;
    t_outlet *out;
};

inline void *source_new(t_symbol *, int32_t ac, t_atom *av) noexcept;

inline void *source_anything(Source *, t_symbol *, int32_t, t_atom *) noexcept
{
    return nullptr;
}

inline t_class *source_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zpuicordsource", as_method(source_new), nullptr,
                                  sizeof(Source), nullptr, ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(source_anything), "anything", ZOL_ARG_GIMME, 0);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

inline void *source_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<Source *>(object_alloc(source_class()));
    if (!x) return nullptr;
    t_symbol *type = ac > 0 ? atom_getsym(av) : gensym("-");
    if (type == gensym("relay")) {
        x->partner = inlet_new(x, nullptr);
        x->out = outlet_new(x, nullptr);
        outlet_setrelay(x->out, x->partner);
    } else {
        x->out = outlet_new(x, type == gensym("-") ? nullptr : type->s_name);
    }
    return x;
}

inline void drain()
{
    for (int pass = 0; pass < 100; ++pass) sched_dequeue();
}

class CordCanvasTest : public patcher_fixture::PatcherTest {
protected:
    void SetUp() override
    {
        if (const char *why = window_manager_names::start_on_display(toolkit)) GTEST_SKIP() << why;
        PatcherTest::SetUp();
        jwind_initclass();
        source_class();
    }
    void TearDown() override
    {
        if (!toolkit) return;
        juce::Desktop::getInstance().getAnimator().cancelAllAnimations(true);
        PatcherTest::TearDown();
        drain();
    }
    t_object *box(t_object *p, const char *text, double x, double y)
    {
        t_object *b = patcher_fixture::make_box(p, text);
        const double r[4] = {x, y, 70, 22};
        object_attr_setdouble_array(b, gensym("patching_rect"), 4, r);
        return b;
    }
    // Light paper under the cords, and the patcher's cord colour when ink is given.
    void colour_patcher(t_object *p, const double *ink = nullptr)
    {
        const double paper[4] = {0.97, 0.97, 0.95, 1.0};
        object_attr_setdouble_array(p, gensym("editing_bgcolor"), 4, paper);
        if (ink) object_attr_setdouble_array(p, gensym("patchlinecolor"), 4, ink);
    }
    // A cord from outlet 0 of one box to inlet 0 of another.
    t_object *connect(t_object *p, t_object *from, t_object *to)
    {
        t_atom atoms[5];
        atom_setobj(atoms, p);
        atom_setobj(atoms + 1, from);
        atom_setlong(atoms + 2, 0);
        atom_setobj(atoms + 3, to);
        atom_setlong(atoms + 4, 0);
        return static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("jpatchline"), 5, atoms));
    }
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
};

}  // namespace cord_canvas
