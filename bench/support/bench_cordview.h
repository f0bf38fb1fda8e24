// SPDX-License-Identifier: GPL-3.0-or-later
/* Stand-in cords of one class on a real patcher view's canvas of a window's size: the view
   gives the cords its current drawing context. Each cord is placed by the caller before its
   component is made. For the cord benchmarks. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "bench_patcher.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/cord/CordComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "zol_atom.h"

template <typename Cord>
struct BenchCordView {
    // place(cord, i) sets the i-th cord's fields.
    template <typename Place>
    BenchCordView(int count, t_class *cordClass, Place place)
    {
        patcher = benchpatcher_new();
        t_atom a;
        atom_setobj(&a, patcher);
        view = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("patcherview"), 1, &a));
        canvas = reinterpret_cast<PatcherView *>(view)->canvas;
        canvas->setSize(1280, 800);
        for (int i = 0; i < count; ++i) {
            auto *c = static_cast<Cord *>(object_alloc(cordClass));
            place(c, i);
            cords.push_back(c);
            canvas->addCordComponent(&c->ob);
            canvas->findCordComponent(&c->ob)->reposition();
        }
    }
    ~BenchCordView()
    {
        object_free(view);
        for (Cord *c : cords) object_free(c);
        object_free(patcher);
    }
    BenchCordView(const BenchCordView &) = delete;
    BenchCordView &operator=(const BenchCordView &) = delete;

    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *patcher = nullptr;
    t_object *view = nullptr;
    std::vector<Cord *> cords;
    PatcherComponent *canvas = nullptr;
};
