// SPDX-License-Identifier: GPL-3.0-or-later
/* Box drawing layers. A layer is a "boxlayer" object the box's component in a view keeps under
   its name; the calls reach it through the view's messages, so a box shown in two views has
   two. Its picture is made at the view's zoom (at most 4) times the display's pixel scale and
   stands until invalidated or until that pixel size changes. Main thread. */
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "kernel/object/classes/method_cast.h"
#include "patcher/boxes/painting/jbox_drawing.h"
#include "patcher/boxes/jbox_internal.h"
#include "zol_attr.h"
#include "zol_jgraphics.h"
#include "zol_jsurface.h"
#include "zol_patcheraccess.h"
#include "zol_sysmem.h"

namespace {

// Keeps a box's drawing as a picture, so that it is drawn again only when it has to be. A painter
// calls jbox_start_layer; if that gives a context, it draws into it and closes it with
// jbox_end_layer, and in either case jbox_paint_layer then copies the picture to the view. The
// three share state through this record, which layer_of asks the view for at each call.
// Invalidating only sets a flag here: the old picture stays until the next start replaces it.
struct BoxLayerRecord {
    t_object ob;
    t_symbol *name;
    double width, height;  // box units
    // The view's zoom as it was, and the same capped at 4, which the picture is made with.
    double zoom, imagezoom;
    t_jsurface *surface;
    // Open only from a start that gave it out until the matching end.
    t_jgraphics *context;
    char invalid;
};

t_class *layer_class = nullptr;  // main thread: registered once

void *layer_new(t_symbol *name) noexcept
{
    auto *x = static_cast<BoxLayerRecord *>(object_alloc(layer_class));
    if (!x) return nullptr;
    x->name = name;
    x->width = x->height = 0;
    x->zoom = x->imagezoom = 1;
    x->surface = nullptr;
    x->context = nullptr;
    // Nothing is drawn yet, so the first start must make a picture.
    x->invalid = 1;
    return x;
}

// The context goes before the surface it draws into.
void layer_free(BoxLayerRecord *x) noexcept
{
    if (x->context) jgraphics_destroy(x->context);
    if (x->surface) jgraphics_surface_destroy(x->surface);
    x->context = nullptr;
    x->surface = nullptr;
}

void *layer_invalidate(BoxLayerRecord *x) noexcept
{
    x->invalid = 1;
    return nullptr;
}

// The layer still owns the surface; the next remake or the layer's end destroys it.
void *layer_getsurface(BoxLayerRecord *x) noexcept
{
    return x->surface;
}

t_symbol *sym(const char *text)
{
    return gensym(text);
}

// The class name is checked before the cast, since the view's answer is an untyped object. Null
// before jbox_layer_initclass has run.
BoxLayerRecord *layer_of(t_object *box, t_object *view, t_symbol *name)
{
    static t_symbol *const getboxlayer = sym("getboxlayer");
    if (!box || !view || !name || !layer_class) return nullptr;
    auto *layer = static_cast<t_object *>(object_method(view, getboxlayer, box, name));
    if (!layer || object_classname(layer) != sym("boxlayer")) return nullptr;
    return reinterpret_cast<BoxLayerRecord *>(layer);
}

double device_scale(t_object *view)
{
    // Stays 1 when the view does not fill it in.
    double s = 1.0;
    object_method(view, sym("getdevicescalefactor"), &s);
    return std::isfinite(s) && s > 0 ? s : 1.0;
}

// The view's walk for invalidation and removal: the given view only, or every view of the
// box's patcher through "nextview".
void *each_view(t_object *box, t_object *view, t_symbol *message, t_symbol *name, bool named)
{
    if (!box) return nullptr;
    const bool all = view == nullptr;
    if (all) {
        t_object *patcher = jbox_get_patcher(box);
        view = patcher ? jpatcher_get_firstview(patcher) : nullptr;
    }
    if (!view) return nullptr;
    void *last = nullptr;
    while (view) {
        // The message for all layers takes no name, hence the two forms of the call.
        last = named ? object_method(view, message, box, name) : object_method(view, message, box);
        if (!all) break;
        int32_t count = 0;
        t_atom *av = nullptr;
        t_object *next = nullptr;
        if (object_attr_getvalueof(view, sym("nextview"), &count, &av) == ZOL_ERR_NONE &&
            count == 1 && av && atom_gettype(av) == ZOL_ARG_OBJ)
            next = static_cast<t_object *>(atom_getobj(av));
        // The atoms were allocated for this pass; the view they name is not freed with them.
        if (av) sysmem_freeptr(av);
        view = next;
    }
    return last;
}

}  // namespace

void jbox_layer_initclass(void) noexcept
{
    if (layer_class) return;
    t_class *c = class_new("boxlayer", as_method(layer_new), as_method(layer_free),
                           sizeof(BoxLayerRecord), nullptr, ZOL_ARG_CANT, 0);
    if (!c) return;
    class_addmethod(c, as_method(layer_invalidate), "invalidate", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(layer_getsurface), "getsurface", ZOL_ARG_CANT, 0);
    class_register(sym("nobox"), c);
    for (const char *text : {"invalidateboxlayer", "invalidateallboxlayers", "removeboxlayer",
                             "getboxlayer"})
        gensym(text);
    // Set last: if class_new failed, it is still null and a later call tries again.
    layer_class = c;
}

// Null means either that the kept picture still fits or that none could be made, so a painter
// skips drawing but may still call jbox_paint_layer, which reports a missing picture.
t_jgraphics *jbox_start_layer(t_object *box, t_object *view, t_symbol *name, double width,
                              double height) noexcept
{
    BoxLayerRecord *x = layer_of(box, view, name);
    if (!x) return nullptr;
    const double s = device_scale(view);
    // Each size given as 0 is taken from the box's own rectangle in this view, independently of
    // the other.
    if (width == 0 || height == 0) {
        t_rect r{};
        jbox_get_rect_for_view(box, view, &r);
        if (width == 0) width = r.width;
        if (height == 0) height = r.height;
    }
    const double z = patcherview_get_zoomfactor(view);
    x->zoom = z;
    x->imagezoom = std::min(z, 4.0);
    // For a 100 by 20 box at zoom 6 and scale 2, the capped zoom 4 gives 800 by 160 pixels.
    // Fractions are cut off before the comparison below, so a zoom change that leaves the whole
    // pixel size alone keeps the picture.
    const double fw = x->imagezoom * width * s, fh = x->imagezoom * height * s;
    // Past the toolkit's reach no image is made, as for a size of 0.
    const int32_t pw = fw < 1e8 ? int32_t(fw) : 0, ph = fh < 1e8 ? int32_t(fh) : 0;
    if (!x->invalid) {
        if (x->surface && jgraphics_image_surface_get_width(x->surface) == pw &&
            jgraphics_image_surface_get_height(x->surface) == ph)
            return nullptr;
        x->invalid = 1;
    }
    if (x->context) jgraphics_destroy(x->context);
    x->context = nullptr;
    if (x->surface) jgraphics_surface_destroy(x->surface);
    x->surface = pw > 0 && ph > 0 ? jgraphics_image_surface_create(0, pw, ph) : nullptr;
    if (!x->surface) return nullptr;
    x->width = width;
    x->height = height;
    x->context = jgraphics_create_zoomed(x->surface, s * x->imagezoom);
    if (!x->context) return nullptr;
    // Cleared only once both surface and context exist, so a failed attempt is repeated at the
    // next start. As it happens before the drawing, an invalidation that arrives meanwhile is not
    // lost.
    x->invalid = 0;
    return x->context;
}

// Fails when no context is open, as after a start that returned null because the picture still
// fits.
t_zol_err jbox_end_layer(t_object *box, t_object *view, t_symbol *name) noexcept
{
    BoxLayerRecord *x = layer_of(box, view, name);
    if (!x || !x->context) return ZOL_ERR_GENERIC;
    jgraphics_destroy(x->context);
    x->context = nullptr;
    return ZOL_ERR_NONE;
}

// Does not look at the invalid flag: an outdated picture is still drawn if no start came first.
t_zol_err jbox_paint_layer(t_object *box, t_object *view, t_symbol *name, double x,
                           double y) noexcept
{
    BoxLayerRecord *layer = layer_of(box, view, name);
    if (!layer || !layer->surface) return ZOL_ERR_GENERIC;
    auto *g = static_cast<t_jgraphics *>(object_method(view, sym("getjgraphics")));
    if (!g) return ZOL_ERR_GENERIC;
    // Pixels per box unit in the picture: with scale 2 and capped zoom 4 it is 8, so 800 by 160
    // pixels land on 100 by 20 units.
    const double k = device_scale(view) * layer->imagezoom;
    // A copy of the picture: the alpha of whatever colour the painter left set does not fade it.
    jgraphics_save(g);
    jgraphics_set_source_rgba(g, 0, 0, 0, 1);
    jgraphics_image_surface_draw(g, layer->surface, {0, 0, layer->width * k, layer->height * k},
                                 {x, y, layer->width, layer->height});
    jgraphics_restore(g);
    return ZOL_ERR_NONE;
}

// A null name means all the box's layers, a null view all views of its patcher.
void *jbox_invalidate_layer(t_object *box, t_object *view, t_symbol *name) noexcept
{
    return name ? each_view(box, view, sym("invalidateboxlayer"), name, true)
                : each_view(box, view, sym("invalidateallboxlayers"), nullptr, false);
}

// Unlike invalidation, a null name has no special meaning here and is passed on to the view.
void *jbox_remove_layer(t_object *box, t_object *view, t_symbol *name) noexcept
{
    return each_view(box, view, sym("removeboxlayer"), name, true);
}
