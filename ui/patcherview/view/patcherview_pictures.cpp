// SPDX-License-Identifier: GPL-3.0-or-later
/* Pictures of a patcher view's canvas: a part of the patcher at zoom 1 ("getimage") or at a
   given zoom ("getzoomedimage"), and one box at zoom 4 ("getboximage"). The canvas is drawn at
   the picture's zoom for the moment of the snapshot; its zoom and its scroll position are put
   back after, so the person looking at the view sees nothing move. Each picture is a new
   surface with one reference for the caller. Main thread. */
#include <cmath>
#include <vector>

#include "graphics/context/jgraphics_toolkit.h"
#include "kernel/object/classes/method_cast.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/canvas/PatcherViewport.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "zol_attr.h"
#include "zol_geometry.h"

namespace {

constexpr double box_zoom = 4.0;

// Holds the view at another zoom while it lives; the zoom and the scroll position come back
// after (a pending position while the viewport animates).
class ZoomedForPicture {
public:
    ZoomedForPicture(PatcherView *x, double zoom) : x(x)
    {
        PatcherViewport *viewport = x->canvas->getViewport();
        keptZoom = object_attr_getfloat(&x->ob, gensym("zoomfactor"));
        if (viewport) kept = {viewport->positionX(), viewport->positionY()};
        object_attr_setfloat(&x->ob, gensym("zoomfactor"), zoom);
    }
    ~ZoomedForPicture()
    {
        object_attr_setfloat(&x->ob, gensym("zoomfactor"), keptZoom);
        if (PatcherViewport *viewport = x->canvas ? x->canvas->getViewport() : nullptr)
            viewport->setPosition(kept.x, kept.y);
    }
    ZoomedForPicture(const ZoomedForPicture &) = delete;
    ZoomedForPicture &operator=(const ZoomedForPicture &) = delete;

private:
    PatcherView *x;
    double keptZoom = 1.0;
    juce::Point<int> kept;
};

t_jsurface *surface_of(const juce::Image &image)
{
    return image.isValid() ? jsurface_create_for_image(image) : nullptr;
}

void *view_getimage(PatcherView *x, t_rect *rect) noexcept
{
    return patcherview_picture(x, rect ? *rect : t_rect{0, 0, 0, 0}, 1.0, false, false);
}

void *view_getzoomedimage(PatcherView *x, t_rect *rect, double zoom) noexcept
{
    return patcherview_picture(x, rect ? *rect : t_rect{0, 0, 0, 0}, zoom, false, false);
}

// The box alone: no selection marks, so its selection is let go of while the picture is taken,
// except while mapping, where the canvas draws none.
void *view_getboximage(PatcherView *x, t_object *box, t_rect *rect) noexcept
{
    if (!x->canvas) return nullptr;
    try {
        juce::Image image;
        {
            ZoomedForPicture zoomed(x, box_zoom);
            BoxComponent *component = x->canvas->findBoxComponent(box);
            if (!component) return nullptr;
            const bool mapping = x->canvas->mappingEnabled();
            std::vector<t_atom> selected;
            if (!mapping) {
                selected = x->canvas->getSelectedBoxes().objectAtoms();
                x->canvas->getSelectedBoxes().deselectAll();
            }
            // From the box's own corner within its component, which may reach beyond it.
            double r[4] = {0, 0, 0, 0};
            object_attr_getdouble_array(box, gensym(x->presentation ? "presentation_rect"
                                                                     : "patching_rect"),
                                        4, r);
            const juce::Point<int> corner =
                x->canvas->mapFromPatcher({r[0], r[1]}) - component->getPosition();
            const juce::Rectangle<int> area(
                corner.x, corner.y, int(std::lround((rect ? rect->width : 0.0) * box_zoom)),
                int(std::lround((rect ? rect->height : 0.0) * box_zoom)));
            if (!area.isEmpty()) image = component->createComponentSnapshot(area, true, 1.0f);
            if (!mapping) x->canvas->setBoxSelection(long(selected.size()), selected.data());
        }
        return surface_of(image);
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

t_jsurface *patcherview_picture(PatcherView *x, t_rect rect, double zoom, bool onlySelection,
                                bool noAnimation) noexcept
{
    if (!x || !x->canvas) return nullptr;
    try {
        juce::Image image;
        {
            ZoomedForPicture zoomed(x, zoom);
            image = x->canvas->snapshot({rect.x, rect.y, rect.width, rect.height}, onlySelection,
                                        noAnimation);
        }
        return surface_of(image);
    } catch (...) {
        return nullptr;
    }
}

void patcherview_addpicturemessages(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(view_getimage), "getimage");
    class_addcodemethod(c, as_method(view_getzoomedimage), "getzoomedimage");
    class_addcodemethod(c, as_method(view_getboximage), "getboximage");
}
