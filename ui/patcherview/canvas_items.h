// SPDX-License-Identifier: GPL-3.0-or-later
/* The components a canvas shows for its patcher's boxes and cords, in their least form: each
   knows its canvas and the object it shows, and a box component sits at its box's rectangle. */
#pragma once

#include "platform/internal_api.h"
#include "ui/patcherview/zoomable.h"

class PatcherComponent;

class ZOL_INTERNAL BoxComponent : public SelectableComponent {
public:
    BoxComponent(PatcherComponent *canvas, t_object *box);
    t_object *getObject() const override { return box; }
    t_symbol *getKind() const override;
    PatcherComponent *getCanvas() const { return canvas; }
    // Places the component at its box's rectangle in the view's mode.
    void updateBounds();
    virtual bool holdsView() const { return false; }

private:
    PatcherComponent *canvas;
    t_object *box;
};

class ZOL_INTERNAL CordComponent : public SelectableComponent {
public:
    CordComponent(PatcherComponent *canvas, t_object *cord);
    t_object *getObject() const override { return cord; }
    t_symbol *getKind() const override;

private:
    PatcherComponent *canvas;
    t_object *cord;
};
