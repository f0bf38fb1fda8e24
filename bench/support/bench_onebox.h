// SPDX-License-Identifier: GPL-3.0-or-later
/* One user-interface box in a patcher shown by a real patcher view (no window), for the paint
   benchmarks of boxes: the box made from a dictionary of its class at (20, 20) as a loaded
   document makes it, with its box component on the view's canvas. fill adds the box's own
   attributes to the dictionary before it is made. Main thread, the toolkit started by the
   holder. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "bench/support/bench_patcher.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_patcher.h"

struct OneBox {
    OneBox(const char *zolclass, double width, double height,
           const std::function<void(t_dictionary *)> &fill = {}, int canvasWidth = 400,
           int canvasHeight = 300)
    {
        patcher = benchpatcher_new();
        t_atom a;
        atom_setobj(&a, patcher);
        view = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("patcherview"), 1, &a));
        canvas = reinterpret_cast<PatcherView *>(view)->canvas;
        canvas->setSize(canvasWidth, canvasHeight);
        t_dictionary *d = dictionary_new();
        dictionary_appendsym(d, gensym("zolclass"), gensym(zolclass));
        t_atom rect[4];
        const double r[4] = {20, 20, width, height};
        for (int i = 0; i < 4; ++i) atom_setfloat(&rect[i], r[i]);
        dictionary_appendatoms(d, gensym("patching_rect"), 4, rect);
        if (fill) fill(d);
        box = newobject_fromdictionary(patcher, d);
        object_free(d);
        if (!box) return;
        if (!canvas->findBoxComponent(box)) canvas->addBoxComponent(box);
        component = canvas->findBoxComponent(box);
        if (component) component->updateBounds();
    }
    ~OneBox()
    {
        object_free(view);
        object_free(patcher);
    }
    OneBox(const OneBox &) = delete;
    OneBox &operator=(const OneBox &) = delete;

    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *patcher = nullptr, *view = nullptr, *box = nullptr;
    PatcherComponent *canvas = nullptr;
    BoxComponent *component = nullptr;
};
