// SPDX-License-Identifier: GPL-3.0-or-later
/* A real patcher view of a patcher, its canvas on screen at 500 by 400 in a window of its own
   (no frame), taken off the screen and freed when it goes. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "zol_atom.h"
#include "zol_object.h"

struct ShownPatcherView {
    explicit ShownPatcherView(t_object *patcher)
    {
        t_atom a[2];
        atom_setobj(&a[0], patcher);
        atom_setsym(&a[1], gensym(""));
        view = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("patcherview"), 2, a));
        if (!view) return;
        canvas = reinterpret_cast<PatcherView *>(view)->canvas;
        top = canvas->getTopLevelComponent();
        if (!top->isOnDesktop()) {
            top->addToDesktop(0);
            ownsWindow = true;
        }
        top->setBounds(100, 100, 500, 400);
        if (top != canvas) canvas->setBounds(top->getLocalBounds());
        top->setVisible(true);
        canvas->setVisible(true);
    }
    ~ShownPatcherView()
    {
        if (ownsWindow && top) top->removeFromDesktop();
        if (view) object_free(view);
    }
    ShownPatcherView(const ShownPatcherView &) = delete;
    ShownPatcherView &operator=(const ShownPatcherView &) = delete;

    t_object *view = nullptr;
    PatcherComponent *canvas = nullptr;
    juce::Component *top = nullptr;
    bool ownsWindow = false;
};
