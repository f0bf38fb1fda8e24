// SPDX-License-Identifier: GPL-3.0-or-later
/* The attributes of the patcher view: stored bytes and objects, and the ones computed from the
   canvas, the owner, the patcher or the frame. Main thread. */
#include <cmath>
#include <cstddef>
#include <type_traits>
#include <vector>

#include "kernel/object/objects/liveobject_check.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/document/jpatcher_services.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/canvas/PatcherContentComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_linklist.h"
#include "zol_sysmem.h"

namespace {

// Registers the attributes of the view class and supplies the getters and setters behind them.
// patcherview_addattributes runs while the class is being built and ties each name either to a
// field at an offset in PatcherView or to functions that work the value out on request. Getters
// pass their answer through give, which finds room for the atoms; setters check the incoming
// atoms, store, and then bring the canvas into line. Several getters ask the view's owner first
// and fall back on the canvas or the patcher, so the same attribute can be answered from different
// places as the owner changes. The canvas may be null in many of these functions, and each one
// that uses it has an answer for that case.
constexpr int32_t read_only = 0x202;  // neither code nor users set it
constexpr t_zol_err refused = static_cast<t_zol_err>(-1);

// Makes room for n atoms in the usual attribute-getter way: the caller's array is used when it is
// large enough, otherwise a new one is allocated and handed over through av for the caller to
// free. With *ac at 4 and n at 1 the array is reused and *ac becomes 1; with *ac at 2 and n at 4 a
// new array replaces it. The atoms are not filled in, so a caller must write all n after a
// success.
t_zol_err give(int32_t *ac, t_atom **av, int32_t n)
{
    char alloc = 0;
    if (!ac || !av) return refused;
    // An empty answer is a success with a count of 0, and leaves *av as it came, so nothing is
    // allocated.
    if (n == 0) {
        *ac = 0;
        return ZOL_ERR_NONE;
    }
    if (*ac < n || !*av) {
        *av = reinterpret_cast<t_atom *>(sysmem_newptr(static_cast<t_ptr_size>(n) * sizeof(t_atom)));
        if (!*av) return ZOL_ERR_OUT_OF_MEMORY;
        alloc = 1;
    }
    (void)alloc;
    *ac = n;
    return ZOL_ERR_NONE;
}

// A null value still gives one atom, holding a null object. That differs from the empty list that
// give makes for n of 0, and readers of the attribute can tell the two apart. As in the other
// give_ helpers, whatever failure give reports comes out as the plain refusal.
t_zol_err give_object(int32_t *ac, t_atom **av, void *value)
{
    if (give(ac, av, 1) != ZOL_ERR_NONE) return refused;
    atom_setobj(*av, value);
    return ZOL_ERR_NONE;
}

t_zol_err give_long(int32_t *ac, t_atom **av, t_atom_long value)
{
    if (give(ac, av, 1) != ZOL_ERR_NONE) return refused;
    atom_setlong(*av, value);
    return ZOL_ERR_NONE;
}

t_zol_err give_doubles(int32_t *ac, t_atom **av, const double *values, int32_t n)
{
    if (give(ac, av, n) != ZOL_ERR_NONE) return refused;
    for (int32_t i = 0; i < n; ++i) atom_setfloat(*av + i, values[i]);
    return ZOL_ERR_NONE;
}

// With n at 0 nothing is read from the source array, so it may be null for an empty list.
t_zol_err give_atoms(int32_t *ac, t_atom **av, const t_atom *from, int32_t n)
{
    if (give(ac, av, n) != ZOL_ERR_NONE) return refused;
    for (int32_t i = 0; i < n; ++i) (*av)[i] = from[i];
    return ZOL_ERR_NONE;
}

// A null object counts as having no attributes, so callers can pass x->owner without testing it
// first.
bool has_attr(t_object *o, const char *name)
{
    return o && object_attr_get(o, gensym(name)) != nullptr;
}

namespace patcherview_attrs_local {
// Reads the atom's pointer after its type is known to be an object; a number or a symbol gives
// null instead of being taken for an address.
t_object *object_of(const t_atom *a)
{
    return atom_gettype(a) == atomtype_obj ? static_cast<t_object *>(atom_getobj(a)) : nullptr;
}
}  // namespace patcherview_attrs_local

// An empty list, or a first atom that is not an object, clears the owner. The getters that consult
// the owner read this field at each call, so the change shows at the next read.
t_zol_err owner_set(PatcherView *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    // Stored as given: 0 once stored (never the failure the old setter reported).
    x->owner = ac > 0 ? patcherview_attrs_local::object_of(av) : nullptr;
    return ZOL_ERR_NONE;
}

// Stores through the member pointer given as the template argument, so one body serves both scroll
// bars. The atom must be a long: a float is refused, unlike in the setters that convert with
// atom_getlong alone.
template <char PatcherView::*Field, bool Scroll, bool Horizontal>
t_zol_err scroll_set(PatcherView *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || atom_gettype(av) != atomtype_long) return refused;
    x->*Field = atom_getlong(av) ? 1 : 0;
    // The viewport takes both settings in one call, vertical first, so the flag that did not
    // change has to be passed along with the one that did.
    if (Scroll && x->canvas)
        x->canvas->getViewport()->setScrollBarsShown(x->enablevscroll, x->enablehscroll);
    (void)Horizontal;
    return ZOL_ERR_NONE;
}

// The value is brought to 0 or 1 before it is compared. With locked at 1, setting 5 gives 1 again,
// so it counts as no change and the canvas is not put through its mode switch.
t_zol_err locked_set(PatcherView *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1) return refused;
    const char locked = atom_getlong(av) ? 1 : 0;
    const bool changed = locked != x->locked;
    x->locked = locked;
    // Locking ends edits in progress and changes what shows and takes clicks.
    if (changed && x->canvas) x->canvas->applyViewMode(false);
    return ZOL_ERR_NONE;
}

// The work is split by whether the value really changed. Boxes hear of the switch on a change,
// while the canvas mode, the title notification, the patcher's message and the command update go
// out on each accepted set, even one that repeats the current value.
t_zol_err presentation_set(PatcherView *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1) return refused;
    const char presentation = atom_getlong(av) ? 1 : 0;
    const bool changed = presentation != x->presentation;
    x->presentation = presentation;
    if (x->canvas) x->canvas->applyViewMode(true);
    if (changed && x->canvas) {
        // A box's object may remake components while it hears of the switch.
        const auto &shown = x->canvas->getBoxComponents();
        // Iterating over a copy keeps the loop valid if the canvas's own list changes under it. A
        // component deleted during an earlier call reads as null through its safe pointer and is
        // skipped.
        std::vector<juce::Component::SafePointer<BoxComponent>> boxes(shown.begin(), shown.end());
        for (auto &c : boxes)
            if (c) c->presentationChanged();
    }
    if (t_object *title = object_attr_get(x, gensym("title")))
        object_notify(x, gensym("attr_modified"), title);
    if (x->patcher) object_method(x->patcher, gensym("notifyzolworkspacechange"));
    patcherview_commandupdate(x);
    return ZOL_ERR_NONE;
}

// The zoom is kept by the canvas's transform and not in the view, so a view without a canvas reads
// as 1.0.
t_zol_err zoom_get(PatcherView *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    if (give(ac, av, 1) != ZOL_ERR_NONE) return refused;
    atom_setfloat(*av, x->canvas ? x->canvas->transform()->getZoom() : 1.0);
    return ZOL_ERR_NONE;
}

t_zol_err zoom_set(PatcherView *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return refused;
    const double z = atom_getfloat(av);
    // Not a positive finite number: refused, the zoom stays.
    if (!std::isfinite(z) || z <= 0.0) return refused;
    // Without a canvas a valid zoom is accepted but not kept anywhere.
    if (x->canvas) x->canvas->setZoom(z);
    return ZOL_ERR_NONE;
}

// Answers one atom even when there is no further view or no patcher; the atom then holds null.
t_zol_err nextview_get(PatcherView *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return give_object(ac, av, x->patcher ? jpatcher_nextview(x->patcher, &x->ob) : nullptr);
}

// Fewer than four atoms are refused before the first is written, so the field is never left half
// changed. Atoms after the fourth are ignored.
template <double (PatcherView::*Field)[4]>
t_zol_err four_set(PatcherView *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 4 || !av) return refused;
    for (int i = 0; i < 4; ++i) (x->*Field)[i] = atom_getfloat(av + i);
    return ZOL_ERR_NONE;
}

template <double (PatcherView::*Field)[4]>
t_zol_err four_get(PatcherView *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return give_doubles(ac, av, x->*Field, 4);
}

// The part of the canvas the viewport shows, in patcher coordinates.
void visible_area(PatcherView *x, double r[4])
{
    r[0] = r[1] = r[2] = r[3] = 0.0;
    if (!x->canvas) return;
    juce::Viewport *vp = x->canvas->getViewport();
    // The view area is relative to the viewed component, so its corner has to be converted to the
    // transform's host before it can be mapped to patcher coordinates.
    juce::Rectangle<int> shown = vp->getViewArea();
    juce::Component *host = x->canvas->transform()->host();
    juce::Point<int> topleft = host->getLocalPoint(vp->getViewedComponent(), shown.getTopLeft());
    juce::Point<double> a = x->canvas->transform()->mapToPatcher(topleft);
    // The far corner is found in host coordinates and mapped by itself, and the size is then taken
    // as the difference of the two mapped corners. This way the zoom is applied to the size as
    // well: corners mapped to (10, 20) and (210, 170) give 10, 20, 200, 150.
    juce::Point<double> b =
        x->canvas->transform()->mapToPatcher(topleft + juce::Point<int>(shown.getWidth(), shown.getHeight()));
    r[0] = a.x;
    r[1] = a.y;
    r[2] = b.x - a.x;
    r[3] = b.y - a.y;
}

t_zol_err visible_get(PatcherView *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    double r[4];
    visible_area(x, r);
    return give_doubles(ac, av, r, 4);
}

// Climbs from this canvas to the root of the component tree, and each patcher canvas met on the
// way replaces the one before, so the outermost wins. A canvas that lies in no other answers with
// its own view.
t_zol_err topview_get(PatcherView *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    t_object *top = nullptr;
    for (juce::Component *c = x->canvas; c; c = c->getParentComponent())
        if (auto *canvas = dynamic_cast<PatcherComponent *>(c)) top = canvas->getView();
    return give_object(ac, av, top);
}

// The windowmade flag is set when the view creates its window itself, so a window handed in at
// creation does not count even if it is a "jwind". A window of another class, such as "stagewind",
// does not count either.
t_zol_err ownswindow_get(PatcherView *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    const bool jwind = x->window && object_classname(x->window) == gensym("jwind");
    // Until the windows' start-up registers "jwind", a view that asked for its default window
    // stands for one, so its patcher keeps one window view.
    const bool standin = x->defaultwindow && !class_findbyname(gensym("nobox"), gensym("jwind"));
    return give_long(ac, av, (x->windowmade && jwind) || standin ? 1 : 0);
}

// The owner's attribute of that name when it has one; else nothing (answer false).
bool from_owner(PatcherView *x, t_object *attr, int32_t *ac, t_atom **av, t_zol_err *result)
{
    t_symbol *name = static_cast<t_symbol *>(object_method(attr, gensym("getname")));
    if (!x->owner || !name || !has_attr(x->owner, name->s_name)) return false;
    *result = object_attr_getvalueof(x->owner, name, ac, av);
    return true;
}

// The canvas's box or cord selection as object atoms; refused while mapping parameters.
template <bool Boxes>
t_zol_err selection_get(PatcherView *x, int32_t *ac, t_atom **av)
{
    // No canvas means nothing is selected, which is an empty list and not a failure.
    if (!x->canvas) return give(ac, av, 0);
    long n = 0;
    t_atom *atoms = nullptr;
    const long r = Boxes ? x->canvas->getSelectedBoxes(&n, &atoms) : x->canvas->getSelectedCords(&n, &atoms);
    if (r != 0) return refused;
    t_zol_err given = give_atoms(ac, av, atoms, static_cast<int32_t>(n));
    // The canvas hands over an array that this function must free. The atoms are copied out first,
    // and the array is freed whether or not the copy succeeded.
    sysmem_freeptr(atoms);
    return given;
}

// The owner can replace the box selection with its own. The cord selection in selectedlines_get
// has no such step and comes straight from the canvas.
t_zol_err selectedboxes_get(PatcherView *x, t_object *attr, int32_t *ac, t_atom **av) noexcept
{
    t_zol_err result = ZOL_ERR_NONE;
    if (from_owner(x, attr, ac, av, &result)) return result;
    return selection_get<true>(x, ac, av);
}

// Boxes or cords named by objects, ids or reference dictionaries.
template <bool Boxes>
t_zol_err selection_set(PatcherView *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    // The canvas works out what the atoms name; the one refusal made here is for a view without a
    // canvas.
    if (!x->canvas) return refused;
    if (Boxes)
        x->canvas->setBoxSelection(ac, av);
    else
        x->canvas->setCordSelection(ac, av);
    return ZOL_ERR_NONE;
}

t_zol_err selectedlines_get(PatcherView *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return selection_get<false>(x, ac, av);
}

t_zol_err fonttarget_get(PatcherView *x, t_object *attr, int32_t *ac, t_atom **av) noexcept
{
    // No box is edited in place yet: the owner's, the selection, then the patcher.
    t_zol_err result = ZOL_ERR_NONE;
    if (from_owner(x, attr, ac, av, &result)) return result;
    // The attribute passed on is still "fonttarget", which the owner was just found to lack, so
    // selectedboxes_get goes on to the canvas's selection. An owner's own "selectedboxes" is
    // therefore not used here.
    if (x->canvas && x->canvas->getSelectedBoxes().getNumSelected() > 0)
        return selectedboxes_get(x, attr, ac, av);
    return give_object(ac, av, x->patcher);
}

// When no box is being edited the answer is an empty list, not an atom holding null as in
// nextview_get.
t_zol_err editbox_get(PatcherView *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    BoxComponent *editing = x->canvas ? x->canvas->getEditingBox() : nullptr;
    return editing ? give_object(ac, av, editing->getObject()) : give(ac, av, 0);
}

t_zol_err dirty_get(PatcherView *x, t_object *attr, int32_t *ac, t_atom **av) noexcept
{
    t_zol_err result = ZOL_ERR_NONE;
    if (from_owner(x, attr, ac, av, &result)) return result;
    return give_long(ac, av, x->patcher ? object_attr_getlong(x->patcher, gensym("dirty")) : 0);
}

// The owner is tried first, and if it has no such attribute or fails to set it, the patcher takes
// the value. Reading is stricter: in dirty_get an owner that has the attribute has the last word,
// even when it fails.
t_zol_err dirty_set(PatcherView *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (has_attr(x->owner, "dirty") &&
        object_attr_setvalueof(x->owner, gensym("dirty"), ac, av) == ZOL_ERR_NONE)
        return ZOL_ERR_NONE;
    return x->patcher ? object_attr_setvalueof(x->patcher, gensym("dirty"), ac, av) : refused;
}

t_zol_err title_get(PatcherView *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    if (give(ac, av, 1) != ZOL_ERR_NONE) return refused;
    atom_setsym(*av, patcherview_title(x));
    return ZOL_ERR_NONE;
}

// True when a title comes from the owner, the view or the patcher. The view's own title counts as
// soon as it is not null, even if it is an empty symbol, while the patcher's must have at least
// one character.
t_zol_err titleoverride_get(PatcherView *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    t_symbol *t = x->patcher ? object_attr_getsym(x->patcher, gensym("title")) : nullptr;
    const bool on = has_attr(x->owner, "title") || x->title || (t && *t->s_name);
    return give_long(ac, av, on ? 1 : 0);
}

t_zol_err ownerorpatcher_get(PatcherView *x, t_object *attr, int32_t *ac, t_atom **av) noexcept
{
    t_zol_err result = ZOL_ERR_NONE;
    if (from_owner(x, attr, ac, av, &result)) return result;
    // from_owner keeps the name it looked up to itself, so it is asked for again before the
    // patcher is tried under the same name.
    t_symbol *name = static_cast<t_symbol *>(object_method(attr, gensym("getname")));
    return x->patcher ? object_attr_getvalueof(x->patcher, name, ac, av) : refused;
}

// A view that holds a frame speaks for the tab now selected in it, so the attributes read through
// this follow the selection. A view without a frame, or whose frame has no current view, answers
// for itself.
PatcherView *current_view(PatcherView *x)
{
    if (x->patcherframe) {
        auto *v = reinterpret_cast<PatcherView *>(x->patcherframe->getCurrentPatcherView());
        if (v) return v;
    }
    return x;
}

t_zol_err transparentbg_get(PatcherView *x, t_object *attr, int32_t *ac, t_atom **av) noexcept
{
    PatcherView *v = current_view(x);
    t_symbol *name = static_cast<t_symbol *>(object_method(attr, gensym("getname")));
    return v->patcher ? object_attr_getvalueof(v->patcher, name, ac, av) : refused;
}

t_zol_err bgcolor_get(PatcherView *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    PatcherView *v = current_view(x);
    // These values are the answer when the view has no patcher.
    double c[4] = {0, 0, 0, 1};
    // The lock state is taken from the selected tab's view, not from x, so colour and patcher
    // belong to the same tab.
    if (v->patcher)
        object_attr_getdouble_array(v->patcher,
                                    gensym(v->locked ? "locked_bgcolor" : "editing_bgcolor"), 4, c);
    return give_doubles(ac, av, c, 4);
}

// Gives an attribute a setter that turns down each attempt with an error. "bgcolor" uses it in
// place of the read_only flags.
t_zol_err refuse_set(PatcherView *, t_object *, int32_t, t_atom *) noexcept
{
    return refused;
}

t_zol_err grid_set(PatcherView *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1) return refused;
    const char on = atom_getlong(av) ? 1 : 0;
    // An unchanged value returns before the repaint. With the grid at 1, setting 3 is brought to 1
    // and causes no drawing.
    if (on == x->grid) return ZOL_ERR_NONE;
    x->grid = on;
    if (x->canvas) x->canvas->getContent()->repaint();
    return ZOL_ERR_NONE;
}

t_zol_err toolbarid_set(PatcherView *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || atom_gettype(av) != atomtype_sym) return refused;
    // The frame reloads its toolbars when it has them; the least frame has none.
    x->toolbarid = atom_getsym(av);
    return ZOL_ERR_NONE;
}

t_zol_err toolbarvisible_set(PatcherView *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1) return refused;
    // While the canvas or one of its parents is the desktop's kiosk component, the request is
    // dropped: the stored value stays as it was, yet the caller is told of success.
    for (juce::Component *c = x->canvas; c; c = c->getParentComponent())
        if (juce::Desktop::getInstance().getKioskModeComponent() == c) return ZOL_ERR_NONE;
    x->toolbarvisible = atom_getlong(av) ? 1 : 0;
    return ZOL_ERR_NONE;
}

// Null, an atom of another type and an object the registry no longer knows all clear the target.
// The new target is stored and attached before the old one is let go, and setting the same one
// again neither attaches nor detaches but still redraws it.
t_zol_err explorertarget_set(PatcherView *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    t_object *previous = x->explorertarget;
    t_object *target = ac > 0 ? patcherview_attrs_local::object_of(av) : nullptr;
    if (target && !liveobject_check(target)) target = nullptr;
    x->explorertarget = target;
    // The view hears its target go (view_notify forgets it then), so a freed one is never kept.
    if (target && target != previous && target != &x->ob)
        object_attach_byptr_register(x, target, gensym("nobox"));
    // Only a pointer the registry still knows is redrawn; its memory is never read to check.
    if (previous && liveobject_check(previous)) {
        // The view attached itself to itself when it was made, so being its own target must not
        // undo that attachment; for the same reason no second one is made above.
        if (previous != target && previous != &x->ob) object_detach_byptr(x, previous);
        jbox_redraw(reinterpret_cast<t_jbox *>(previous));
    }
    return ZOL_ERR_NONE;
}

// The atom carries the component's pointer. For a view in a tab it is the frame held by the
// window's root view.
t_zol_err patcherframe_get(PatcherView *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return give_object(ac, av, patcherview_frame(x));
}

t_zol_err drawerwidth_get(PatcherView *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return give_long(ac, av, patcherview_drawerwidth(x));
}

// An attribute that could not be created is left out, and the rest of the class is still set up.
void add(t_class *c, t_object *attr)
{
    if (attr) class_addattr(c, attr);
}

// A setter of nullptr is recognised by its type at compile time, so as_method is applied to real
// functions only and the attribute gets a null method.
template <typename G, typename S>
void computed(t_class *c, const char *name, const char *type, int32_t flags, G getter, S setter)
{
    method set = nullptr;
    if constexpr (!std::is_same_v<S, std::nullptr_t>) set = as_method(setter);
    add(c, attribute_new(name, gensym(type), flags, as_method(getter), set));
}

// The attribute reaches the field by its offset, past the C++ type system, so the type named here
// must match the field's declared type and size, and both must change together.
void stored(t_class *c, const char *name, const char *type, size_t offset, int32_t flags = 0)
{
    add(c, attr_offset_new(name, gensym(type), flags, nullptr, nullptr, static_cast<long>(offset)));
}

// Reads come straight from the field, so the setter given here has to write that field itself or
// the new value will not be seen.
template <typename S>
void stored_set(t_class *c, const char *name, const char *type, size_t offset, S setter)
{
    add(c, attr_offset_new(name, gensym(type), 0, nullptr, as_method(setter),
                           static_cast<long>(offset)));
}

}  // namespace

void patcherview_addattributes(t_class *c) noexcept
{
    using V = PatcherView;
    stored_set(c, "visible", "char", offsetof(V, visible), patcherview_visible_set);
    stored_set(c, "locked", "char", offsetof(V, locked), locked_set);
    stored(c, "autolockunselected", "char", offsetof(V, autolockunselected));
    stored(c, "operateselected", "char", offsetof(V, operateselected));
    stored(c, "unlockedinteraction", "char", offsetof(V, unlockedinteraction));
    stored_set(c, "presentation", "char", offsetof(V, presentation), presentation_set);
    computed(c, "zoomfactor", "float64", 0, zoom_get, zoom_set);
    computed(c, "nextview", "object", read_only, nextview_get, nullptr);
    computed(c, "rect", "float64", 0, patcherview_rect_get, patcherview_rect_set);
    computed(c, "windowrect", "float64", 0, patcherview_windowrect_get, patcherview_windowrect_set);
    computed(c, "viewspan", "float64", read_only, visible_get, nullptr);
    computed(c, "minimumviewspan", "float64", 0, four_get<&V::minimumviewspan>,
             four_set<&V::minimumviewspan>);
    computed(c, "visiblecanvasrect", "float64", 0, patcherview_visiblecanvasrect_get,
             patcherview_visiblecanvasrect_set);
    // Shares its getter with "visiblecanvasrect", so the two read the same.
    computed(c, "unclippedcanvasrect", "float64", read_only, patcherview_visiblecanvasrect_get,
             nullptr);
    // Read-only through the attribute; the view writes the field directly, when it is made and
    // when it is freed.
    stored(c, "patcher", "object", offsetof(V, patcher), read_only);
    computed(c, "topview", "object", read_only, topview_get, nullptr);
    computed(c, "viewownswindow", "object", read_only, ownswindow_get, nullptr);
    add(c, attr_offset_new("owner", gensym("object"), 0, nullptr, as_method(owner_set),
                           static_cast<long>(offsetof(V, owner))));
    stored(c, "listwindow", "char", offsetof(V, listwindow));
    // Both names stand for the same byte and setter, so a value set under one is read back under
    // the other. The vertical pair below works the same way.
    for (const char *name : {"enablehscroll", "hashorizscroll"})
        stored_set(c, name, "char", offsetof(V, enablehscroll),
                   scroll_set<&V::enablehscroll, true, true>);
    for (const char *name : {"enablevscroll", "hasvertscroll"})
        stored_set(c, name, "char", offsetof(V, enablevscroll),
                   scroll_set<&V::enablevscroll, true, false>);
    computed(c, "selectedboxes", "object", 0, selectedboxes_get, selection_set<true>);
    computed(c, "fonttarget", "object", read_only, fonttarget_get, nullptr);
    computed(c, "selectedlines", "object", 0, selectedlines_get, selection_set<false>);
    computed(c, "editbox", "object", read_only, editbox_get, nullptr);
    computed(c, "dirty", "char", 0, dirty_get, dirty_set);
    // Reading goes through title_get, which can answer with something other than the field, while
    // setting has no function of its own and leaves the value to the field. "drawerwidth" is
    // arranged in the same way.
    add(c, attr_offset_new("title", gensym("symbol"), 0, as_method(title_get), nullptr,
                           static_cast<long>(offsetof(V, title))));
    computed(c, "titleoverride", "char", read_only, titleoverride_get, nullptr);
    for (const char *name : {"name", "filepath", "savefilepath", "filename"})
        computed(c, name, "symbol", read_only, ownerorpatcher_get, nullptr);
    computed(c, "enabletransparentbgwithtitlebar", "char", read_only, transparentbg_get, nullptr);
    computed(c, "bgcolor", "float64", 0, bgcolor_get, refuse_set);
    stored(c, "active", "char", offsetof(V, active));
    stored(c, "showcpuusage", "char", offsetof(V, showcpuusage));
    stored_set(c, "grid", "char", offsetof(V, grid), grid_set);
    stored(c, "gridsnap", "char", offsetof(V, gridsnap));
    stored(c, "snaptoobjects", "char", offsetof(V, snaptoobjects));
    stored_set(c, "toolbarid", "symbol", offsetof(V, toolbarid), toolbarid_set);
    stored_set(c, "toolbarvisible", "char", offsetof(V, toolbarvisible), toolbarvisible_set);
    stored(c, "keydelegate", "object", offsetof(V, keydelegate));
    stored_set(c, "explorertarget", "object", offsetof(V, explorertarget), explorertarget_set);
    stored(c, "captionowner", "object", offsetof(V, captionowner));
    stored(c, "fitinwindow", "char", offsetof(V, fitinwindow));
    add(c, attr_offset_new("drawerwidth", gensym("long"), 0, as_method(drawerwidth_get), nullptr,
                           static_cast<long>(offsetof(V, drawerwidth))));
    stored(c, "overridelockedcommandenable", "char", offsetof(V, overridelockedcommandenable));
    stored(c, "drawer_cantresize", "char", offsetof(V, drawer_cantresize));
    stored(c, "findmaster", "object", offsetof(V, findmaster));
    stored(c, "ismappingenabled", "char", offsetof(V, ismappingenabled), read_only);
    stored(c, "mapping_ctx_box", "object", offsetof(V, mapping_ctx_box), read_only);
    stored(c, "drawercontroller", "object", offsetof(V, drawercontroller));
    computed(c, "patcherframe", "object", 0, patcherframe_get, nullptr);
}
