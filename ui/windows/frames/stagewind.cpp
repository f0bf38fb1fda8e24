// SPDX-License-Identifier: GPL-3.0-or-later
/* The "stagewind" object: the window object of a view shown in a host's native window. The
   host sets "nativehandle", "devicerects" and "scalefactor"; the object hears its own
   attribute changes and lays its component out again. Every stagewind of the process is in
   one list, in order of making, for "iterate". Main thread. */
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "kernel/object/classes/method_cast.h"
#include "ui/windows/frames/StageDeviceComponent.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_geometry.h"
#include "zol_linklist.h"

namespace {

// ob stays first: a t_object pointer to a stagewind is cast straight to this struct, as
// stagewind_component does.
struct t_stagewind {
    t_object ob;
    StageDeviceComponent *component;
    t_object *owner;             // "assoc": the view shown
    // The array attribute keeps its length here, beside the values; the room for 8 has to match
    // the 8 in stagewind_initclass.
    int32_t devicerectcount;     // values given of devicerects
    int32_t devicerects[8];      // host pixels: device x, y, w, h; visible x, y, w, h in it
    double scalefactor;          // the host's scale for the device
    t_object *nativehandle;      // the host window's id, carried as an object atom
    char viewform;
};

t_class *stagewind_class = nullptr;
// Made with the first stagewind and kept when it runs empty; stagewind_free takes each entry out.
t_linklist *stagewind_list = nullptr;

// The first argument has to be an object, the owner, or nothing is made. A second, nonzero one
// picks the view form: owner and 1 give a StageDeviceViewComponent, owner alone a
// StageDeviceWindowComponent.
void *stagewind_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_object *owner = ac > 0 && av && atom_gettype(av) == atomtype_obj
                          ? static_cast<t_object *>(atom_getobj(av))
                          : nullptr;
    if (!owner) return nullptr;
    auto *x = static_cast<t_stagewind *>(object_alloc(stagewind_class));
    if (!x) return nullptr;
    x->owner = owner;
    x->viewform = ac > 1 && atom_getlong(av + 1) != 0;
    // The unique name lets any number of stagewinds live side by side in "nobox".
    x = static_cast<t_stagewind *>(object_register(gensym("nobox"), symbol_unique(), x));
    object_attach_byptr(x, owner);
    // Attached to itself as well, since stagewind_notify acts only on notices whose sender is x.
    object_attach_byptr(x, x);
    // An exception leaving this noexcept function would end the process, so a component that fails
    // to build turns into a null answer.
    try {
        if (x->viewform) {
            x->component = new StageDeviceViewComponent(&x->ob, owner);
            x->component->setVisible(true);
        } else {
            x->component = new StageDeviceWindowComponent(&x->ob, owner);
            // An owner that fills in nothing leaves zeros, which count as a rectangle at the
            // origin. {0, 0, 640, 480} keeps the component's own position and sets only the size;
            // {100, 50, 640, 480} also moves it to 100, 50.
            double r[4] = {0, 0, 0, 0};
            object_attr_getdouble_array(owner, gensym("windowrect"), 4, r);
            // A rectangle at the origin says nothing of the position.
            const juce::Point<int> at = r[0] == 0 && r[1] == 0
                                            ? x->component->getPosition()
                                            : juce::Point<int>(juce::roundToInt(r[0]),
                                                               juce::roundToInt(r[1]));
            x->component->setBounds(at.x, at.y, juce::roundToInt(r[2]), juce::roundToInt(r[3]));
        }
    } catch (...) {
        object_free(x);
        return nullptr;
    }
    // Listed last, so "iterate" never meets a stagewind whose component failed to build.
    if (!stagewind_list) stagewind_list = linklist_new();
    linklist_append(stagewind_list, x);
    return x;
}

// Leaves the list first, so no walk can reach a half-freed object, then undoes the two attachments
// made in stagewind_new. The component goes last, while the object it was built with still exists.
void stagewind_free(t_stagewind *x) noexcept
{
    if (stagewind_list) linklist_chuckobject(stagewind_list, x);
    object_detach_byptr(x, x);
    if (x->owner) object_detach_byptr(x, x->owner);
    object_unregister(x);
    delete x->component;
    x->component = nullptr;
}

t_zol_err stagewind_notify(t_stagewind *x, t_symbol *, t_symbol *msg, void *sender,
                           void *data) noexcept
{
    // The owner is attached too, but its notices stop here; data is the changed attribute, asked
    // below for its name.
    if (sender != x || msg != gensym("attr_modified") || !data) return ZOL_ERR_NONE;
    auto *name = static_cast<t_symbol *>(object_method(data, gensym("getname")));
    // A new "nativehandle" causes no layout: it is read when stagewind_vis attaches.
    if ((name == gensym("devicerects") || name == gensym("scalefactor")) && x->component)
        x->component->updateLayout();
    return ZOL_ERR_NONE;
}

void *stagewind_scrollto(t_stagewind *x, void *point, void *flag) noexcept
{
    if (x->owner) object_method(x->owner, gensym("scrollto"), point, flag);
    return nullptr;
}

using StagewindVisit = t_atom_long (*)(t_object *owner, void *arg, t_object *stagewind);

struct StagewindIterate {
    StagewindVisit visit;
    void *arg;
    t_atom_long stopped;
};

// Any stagewind can start the walk, which covers the whole list, its own entry included. A nonzero
// answer from visit ends it early.
void *stagewind_iterate(t_stagewind *, StagewindVisit visit, void *arg) noexcept
{
    if (!visit || !stagewind_list) return nullptr;
    // The size is read once, so a stagewind made by a visit is not visited in the same walk.
    for (t_atom_long i = 0, n = linklist_getsize(stagewind_list); i < n; ++i) {
        auto *w = static_cast<t_stagewind *>(linklist_getindex(stagewind_list, i));
        if (w && w->owner && visit(w->owner, arg, &w->ob)) break;
    }
    return nullptr;
}

// Only passes the request on: closing is the owner's decision, and nothing is freed here.
void *stagewind_close(t_stagewind *x) noexcept
{
    if (x->owner) object_method(x->owner, gensym("close"));
    return nullptr;
}

// Uses the handle as it stands at this moment, so the host sets "nativehandle" before it sends
// "vis".
void *stagewind_vis(t_stagewind *x) noexcept
{
    if (x->component) x->component->attach(x->nativehandle);
    return nullptr;
}

void *stagewind_invis(t_stagewind *x) noexcept
{
    if (x->component) x->component->detach();
    return nullptr;
}

t_atom_long stagewind_getrect(t_stagewind *x, t_rect *out) noexcept
{
    // The answer tells whether there is a component, not whether out was filled: a null out still
    // gives -1.
    if (!x->component) return 0;
    if (out) {
        const juce::Rectangle<int> b = x->component->getBounds();
        *out = {double(b.getX()), double(b.getY()), double(b.getWidth()), double(b.getHeight())};
    }
    return -1;
}

t_atom_long stagewind_setrect(t_stagewind *x, t_rect *rect) noexcept
{
    if (!x->component) return 0;
    // Fractions are rounded, not cut: an x of 10.6 becomes 11. A null rect changes nothing and
    // still answers -1.
    if (rect)
        x->component->setBounds(juce::roundToInt(rect->x), juce::roundToInt(rect->y),
                                juce::roundToInt(rect->width), juce::roundToInt(rect->height));
    return -1;
}

void *stagewind_getassoc(t_stagewind *x) noexcept
{
    return x->owner;
}

void *stagewind_getsyswind(t_stagewind *x) noexcept
{
    // There is no peer until the component is on the desktop or inside something that is; the
    // answer is null until then.
    juce::ComponentPeer *peer = x->component ? x->component->getPeer() : nullptr;
    return peer ? peer->getNativeHandle() : nullptr;
}

void *stagewind_repaint(t_stagewind *x) noexcept
{
    if (x->component) x->component->repaint();
    return nullptr;
}

void *stagewind_screentocanvas(t_stagewind *x, t_atom_long sx, t_atom_long sy, double *cx,
                               double *cy) noexcept
{
    if (!x->component || !cx || !cy) return nullptr;
    // A null source component tells the toolkit that the point is in screen coordinates.
    const juce::Point<int> local = x->component->getLocalPoint(
        nullptr, juce::Point<int>(static_cast<int>(sx), static_cast<int>(sy)));
    *cx = local.x;
    *cy = local.y;
    return nullptr;
}

// The point comes by address: code-only methods take machine words, never doubles.
void *stagewind_canvastoscreen(t_stagewind *x, const t_pt *point, int32_t *sx,
                               int32_t *sy) noexcept
{
    if (!x->component || !point || !sx || !sy) return nullptr;
    // lround goes to the nearest pixel, where a bare cast would cut towards zero: 10.6 gives 11,
    // not 10.
    const juce::Point<int> screen = x->component->localPointToGlobal(juce::Point<int>(
        static_cast<int>(std::lround(point->x)), static_cast<int>(std::lround(point->y))));
    *sx = screen.x;
    *sy = screen.y;
    return nullptr;
}

void *stagewind_getwind(t_stagewind *x) noexcept
{
    return x;
}

void *stagewind_getcomponentpeer(t_stagewind *x, juce::ComponentPeer **out) noexcept
{
    // Without a peer, null is written, so the caller's variable never keeps an old pointer.
    if (out) *out = x->component ? x->component->getPeer() : nullptr;
    return nullptr;
}

void *stagewind_unselectdevice(t_stagewind *x) noexcept
{
    if (x->component) x->component->releaseFocus();
    return nullptr;
}

void stagewind_addcode(t_class *c, method m, const char *name)
{
    // ZOL_ARG_CANT declares no argument types, so a caller has to pass exactly what the C function
    // takes.
    class_addmethod(c, m, name, ZOL_ARG_CANT, 0);
}

}  // namespace

void stagewind_initclass(void) noexcept
{
    // A second call does nothing; the pointer is set only after the class is complete and
    // registered.
    if (stagewind_class) return;
    t_class *c = class_new("stagewind", as_method(stagewind_new), as_method(stagewind_free),
                           sizeof(t_stagewind), nullptr, ZOL_ARG_GIMME, 0);
    // Read-only, because stagewind_new attaches to this owner and stagewind_free detaches from the
    // same one.
    class_addattr(c, attr_offset_new("assoc", gensym("object"), ZOL_ATTR_NOT_WRITABLE |
                                                                    ZOL_ATTR_USER_NOT_WRITABLE,
                                     nullptr, nullptr, offsetof(t_stagewind, owner)));
    class_addattr(c, attr_offset_array_new("devicerects", gensym("long"), 8, 0, nullptr, nullptr,
                                           offsetof(t_stagewind, devicerectcount),
                                           offsetof(t_stagewind, devicerects)));
    class_addattr(c, attr_offset_new("scalefactor", gensym("float64"), 0, nullptr, nullptr,
                                     offsetof(t_stagewind, scalefactor)));
    class_addattr(c, attr_offset_new("nativehandle", gensym("object"), 0, nullptr, nullptr,
                                     offsetof(t_stagewind, nativehandle)));
    stagewind_addcode(c, as_method(stagewind_notify), "notify");
    stagewind_addcode(c, as_method(stagewind_scrollto), "scrollto");
    stagewind_addcode(c, as_method(stagewind_iterate), "iterate");
    // Takes no arguments, so it is added as an ordinary message and not through stagewind_addcode.
    class_addmethod(c, as_method(stagewind_close), "close", 0);
    stagewind_addcode(c, as_method(stagewind_vis), "vis");
    stagewind_addcode(c, as_method(stagewind_invis), "invis");
    stagewind_addcode(c, as_method(stagewind_getrect), "getrect");
    stagewind_addcode(c, as_method(stagewind_setrect), "setrect");
    stagewind_addcode(c, as_method(stagewind_getassoc), "getassoc");
    stagewind_addcode(c, as_method(stagewind_getsyswind), "getsyswind");
    stagewind_addcode(c, as_method(stagewind_repaint), "repaint");
    stagewind_addcode(c, as_method(stagewind_screentocanvas), "screentocanvas");
    stagewind_addcode(c, as_method(stagewind_canvastoscreen), "canvastoscreen");
    stagewind_addcode(c, as_method(stagewind_getwind), "getwind");
    stagewind_addcode(c, as_method(stagewind_getcomponentpeer), "getcomponentpeer");
    stagewind_addcode(c, as_method(stagewind_unselectdevice), "unselectdevice");
    class_register(gensym("nobox"), c);
    stagewind_class = c;
}

// The class is compared before the cast, so an object of another class, or a call before
// stagewind_initclass, gives null.
StageDeviceComponent *stagewind_component(t_object *x) noexcept
{
    return x && stagewind_class && object_class(x) == stagewind_class
               ? reinterpret_cast<t_stagewind *>(x)->component
               : nullptr;
}
