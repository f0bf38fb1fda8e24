// SPDX-License-Identifier: GPL-3.0-or-later
/* A canvas of a window's size over a patcher of count boxes in rows of perRow
   (`benchpatcher_addrows`), with a ring of cords through the first cords boxes; each cord gets
   the two bend values when given, before its component is made. For the canvas benchmarks. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

#include "bench_patcher.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "zol_attr.h"
#include "zol_patcheraccess.h"

struct BenchCanvas {
    BenchCanvas(int count, int perRow, int cords = 0, const double *bend = nullptr)
    {
        patcher = benchpatcher_new();
        view = benchpatcher_plainview();
        boxes = benchpatcher_addrows(patcher, count, perRow);
        if (cords > 0) benchpatcher_connectring(patcher, boxes.data(), cords);
        canvas = std::make_unique<PatcherComponent>(patcher, view);
        canvas->setSize(1280, 800);
        for (t_object *b : boxes) canvas->addBoxComponent(b);
        for (t_object *l = jpatcher_get_firstline(patcher); l; l = jpatchline_get_nextline(l)) {
            if (bend)
                object_attr_setdouble_array(l, gensym("midpoints"), 2, const_cast<double *>(bend));
            canvas->addCordComponent(l);
        }
    }
    ~BenchCanvas()
    {
        canvas.reset();
        object_free(view);
        object_free(patcher);
    }
    BenchCanvas(const BenchCanvas &) = delete;
    BenchCanvas &operator=(const BenchCanvas &) = delete;

    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *patcher = nullptr;
    t_object *view = nullptr;
    std::vector<t_object *> boxes;
    std::unique_ptr<PatcherComponent> canvas;
};
