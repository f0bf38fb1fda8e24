// SPDX-License-Identifier: GPL-3.0-or-later
/* The boxes a tour stop is made of. "tourbutton" tells its guide what to do when released;
   "tourmask" cuts a hole in the tour's overlay; both draw only a dashed outline with their name
   while the view is unlocked, for the tour's author. "tourlistener" reports the cords the user
   connects in the tour window; "tourpatcher" passes messages to a "thispatcher" of the tour
   window. Main thread. */
#include <cstddef>

#include "kernel/object/classes/method_cast.h"
#include "ui/windows/tours/tourguide_internal.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_fontinfo.h"
#include "zol_inout.h"
#include "zol_jbox.h"
#include "zol_jdisplay.h"
#include "zol_jgraphics.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"
#include "zol_patcherview.h"
#include "zol_sched.h"
#include "zol_translation.h"

namespace {

// Four box classes connect a tour stop's patcher with the guide that runs the tour. Buttons and
// masks are drawn boxes that report presses by object_notify, so whatever is attached to them
// learns the identifier or command. Listeners and patcher boxes find the guide through the symbol
// "__tourguide__" while they are created: the listener joins the guide's list, and the patcher box
// uses the guide's window patcher to make a "thispatcher". tourboxes_initclasses must run before
// any of them is created, as the constructors allocate from the static class pointers.
constexpr int32_t tourbox_flags = 0x42;  // no frame drawn, resizable both ways

// The box must stay the first member, since the object is handed around as a box. unlockedclick
// also records that the button is registered as a box listener of its patcher, so it must change
// only through unlockedclick_set.
struct t_tourbutton {
    t_jbox box;
    t_symbol *identifier;
    char unlockedclick;
};

struct t_tourmask {
    t_jbox box;
    t_symbol *command;
    char clickenabled;
};

// guide stays null for a listener made while no guide was bound; such a listener is in no list and
// has nothing to leave when freed.
struct t_tourlistener {
    t_object ob;
    t_tourguide *guide;
    t_outlet *outlet;
};

// thispatcher is owned here and may be null, in which case messages are dropped.
struct t_tourpatcher {
    t_object ob;
    t_object *thispatcher;
};

t_class *button_class = nullptr, *mask_class = nullptr, *listener_class = nullptr,
        *tourpatcher_class = nullptr;

// The box part, made from the creation dictionary, which *d gets.
template <typename T>
T *tourbox_new(t_class *c, int32_t ac, t_atom *av, t_dictionary **dictionary)
{
    t_dictionary *d = ac > 1 && atom_gettype(&av[1]) == atomtype_obj
                          ? object_dictionaryarg(1, &av[1])
                          : nullptr;
    *dictionary = d;
    // These boxes can only be made from a dictionary: the constructors read their attributes from
    // it, and without one they return null before touching it.
    if (!d) return nullptr;
    auto *x = static_cast<T *>(object_alloc(c));
    if (!x) return nullptr;
    if (jbox_new(&x->box, tourbox_flags, ac, av) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    // The box is its own object, so it names itself as the receiver of its input.
    x->box.b_firstin = &x->box.b_ob;
    return x;
}

// The author's outline: nothing while locked; dashed, with the name centred, while unlocked.
void paint_outline(t_object *box, t_object *view, double dash, t_symbol *name)
{
    if (patcherview_get_locked(view)) return;
    t_jgraphics *g = patcherview_get_jgraphics(view);
    if (!g) return;
    t_rect r = {0, 0, 0, 0};
    // Only the size is used: drawing happens in the box's own coordinates, where its corner is 0,
    // 0.
    jbox_get_rect_for_view(box, view, &r);
    jgraphics_set_source_rgba(g, 0, 0, 0, 1);
    // Dash and gap are equally long: 2 gives the finer outline of buttons, 4 the coarser one of
    // masks.
    const double dashes[2] = {dash, dash};
    jgraphics_set_dash(g, dashes, 2, 0);
    jgraphics_rectangle(g, 0, 0, r.width, r.height);
    jgraphics_stroke(g);
    // The outline is already stroked at this point, so a box without a name still shows its frame.
    if (!name || !*name->s_name) return;
    t_jfont *font = jfont_create(fontname_default()->s_name, 0, 0, 11);
    t_jtextlayout *layout = jtextlayout_create();
    if (font && layout) {
        const double black[4] = {0, 0, 0, 1};
        jtextlayout_set(layout, name->s_name, font, 0, 0, r.width, r.height, 36, 0);
        jtextlayout_settextcolor(layout, black);
        jtextlayout_draw(layout, g);
    }
    // Font and layout are released separately, because either one may have been created when the
    // other failed.
    if (layout) jtextlayout_destroy(layout);
    if (font) jfont_destroy(font);
}

void *button_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_dictionary *d = nullptr;
    auto *x = tourbox_new<t_tourbutton>(button_class, ac, av, &d);
    if (!x) return nullptr;
    // The default comes before the dictionary is applied, so a button saved without an identifier
    // still notifies with a valid, empty symbol.
    x->identifier = gensym("");
    attr_dictionary_process(x, d);
    jbox_ready(&x->box);
    return x;
}

// The patcher is looked up when needed instead of being stored; null means the box is in none.
t_object *patcher_of(t_tourbutton *x)
{
    t_object *patcher = nullptr;
    object_obex_lookup(x, gensym("#P"), &patcher);
    return patcher;
}

void button_free(t_tourbutton *x) noexcept
{
    // A listener left behind would have the patcher call a freed box, so it is removed before
    // jbox_free.
    if (x->unlockedclick)
        if (t_object *patcher = patcher_of(x)) jpatcher_removeboxlistener(patcher, &x->box.b_ob);
    jbox_free(&x->box);
}

t_zol_err unlockedclick_set(t_tourbutton *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    // Any nonzero value counts as 1, so setting 5 on a button that already has 1 changes nothing.
    // The early return below thus keeps the button from being added as a listener twice.
    const char on = atom_getlong(av) ? 1 : 0;
    if (on == x->unlockedclick) return ZOL_ERR_NONE;
    x->unlockedclick = on;
    if (t_object *patcher = patcher_of(x)) {
        if (on)
            jpatcher_addboxlistener(patcher, &x->box.b_ob);
        else
            jpatcher_removeboxlistener(patcher, &x->box.b_ob);
    }
    return ZOL_ERR_NONE;
}

void *button_paint(t_tourbutton *x, t_object *view) noexcept
{
    // A button that reacts while unlocked shows no outline, so it looks the same to the user in
    // both states.
    if (!x->unlockedclick) paint_outline(&x->box.b_ob, view, 2, x->identifier);
    return nullptr;
}

// Sends the identifier to whatever is attached to this box; the button itself does not act on the
// press.
void *button_mousedown(t_tourbutton *x, t_object *, t_pt, long) noexcept
{
    object_notify(x, gensym("tour_mousedown"), x->identifier);
    return nullptr;
}

void *button_mouseup(t_tourbutton *x, t_object *, t_pt, long) noexcept
{
    object_notify(x, gensym("tour_mouseup"), x->identifier);
    return nullptr;
}

void *button_mouseenter(t_tourbutton *x, t_object *view, t_pt, long) noexcept
{
    jmouse_setcursor(view, &x->box.b_ob, 6);  // the pointing hand
    return nullptr;
}

void *button_mouseleave(t_tourbutton *x, t_object *view, t_pt, long) noexcept
{
    // Takes back the cursor set by button_mouseenter.
    jmouse_setcursor(view, &x->box.b_ob, 1);
    return nullptr;
}

// Box listeners hear clicks on every box of the patcher: only this one counts.
bool is_me(t_tourbutton *x, t_object *clicked)
{
    if (!clicked) return false;
    // A click may be reported on a box that holds a separate object or on one that is the object
    // itself. The held object is compared when there is one, the clicked box otherwise.
    t_object *held = jbox_get_object(clicked);
    return (held ? held : clicked) == &x->box.b_ob;
}

void *button_boxmousedown(t_tourbutton *x, t_object *clicked, t_object *, t_pt, long) noexcept
{
    // The same notification as in button_mousedown, but reached through the patcher's box
    // listeners, so the receiver need not know which way the press came.
    if (x->unlockedclick && is_me(x, clicked))
        object_notify(x, gensym("tour_mousedown"), x->identifier);
    return nullptr;
}

void *button_boxmouseup(t_tourbutton *x, t_object *clicked, t_object *, t_pt, long) noexcept
{
    if (x->unlockedclick && is_me(x, clicked))
        object_notify(x, gensym("tour_mouseup"), x->identifier);
    return nullptr;
}

void *mask_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_dictionary *d = nullptr;
    auto *x = tourbox_new<t_tourmask>(mask_class, ac, av, &d);
    if (!x) return nullptr;
    // Like the button's identifier, the command starts as the empty symbol, so it is not null even
    // if the dictionary says nothing about it.
    x->command = gensym("");
    attr_dictionary_process(x, d);
    jbox_ready(&x->box);
    return x;
}

void mask_free(t_tourmask *x) noexcept
{
    jbox_free(&x->box);
}

void *mask_paint(t_tourmask *x, t_object *view) noexcept
{
    paint_outline(&x->box.b_ob, view, 4, x->command);
    return nullptr;
}

void *mask_mousedown(t_tourmask *x, t_object *, t_pt, long) noexcept
{
    // A mask is silent to clicks in its view unless clickenabled is set.
    if (x->clickenabled && x->command) object_notify(x, gensym("tourmask_mousedown"), x->command);
    return nullptr;
}

// A press in the mask's hole that no toolbar control took.
void *mask_toolbarmousedown(t_tourmask *x, t_object *, double, double, t_atom_long) noexcept
{
    if (x->command || x->clickenabled)
        object_notify(x, gensym("tourmask_mousedown"), x->command);
    return nullptr;
}

// The listener is created even without a guide. With one, it adds itself to the guide's list.
void *listener_new(t_symbol *, int32_t, t_atom *) noexcept
{
    auto *x = static_cast<t_tourlistener *>(object_alloc(listener_class));
    if (!x) return nullptr;
    x->outlet = outlet_new(x, nullptr);
    // Only while a stop loads is a guide bound: made at any other time, it stays silent.
    auto *guide = reinterpret_cast<t_tourguide *>(gensym("__tourguide__")->s_thing);
    if (guide && guide->listeners) {
        x->guide = guide;
        linklist_append(guide->listeners, x);
    }
    return x;
}

void listener_free(t_tourlistener *x) noexcept
{
    // Leaves the guide's list, so that the list keeps no pointer to a freed listener.
    if (x->guide && x->guide->listeners) linklist_chuckobject(x->guide->listeners, x);
}

// Runs later from the queue, with the message and atoms that listener_line passed on.
void listener_output(t_tourlistener *x, t_symbol *s, int16_t ac, t_atom *av) noexcept
{
    outlet_anything(x->outlet, s, ac, av);
}

// Boxes are reported by their scripting names. One without a name becomes an empty symbol, so the
// output always has two elements, source first: a cord from "a" to an unnamed box gives the
// message, "a" and an empty symbol.
void *listener_line(t_tourlistener *x, t_symbol *message, t_object *from, t_object *to)
{
    t_atom names[2];
    t_symbol *a = from ? jbox_get_varname(from) : nullptr;
    t_symbol *b = to ? jbox_get_varname(to) : nullptr;
    atom_setsym(names, a ? a : gensym(""));
    atom_setsym(names + 1, b ? b : gensym(""));
    // The output is deferred, so whatever the tour does in response runs after the patcher has
    // finished with the cord.
    defer_low(x, as_method(listener_output), message, 2, names);
    return nullptr;
}

void *listener_connected(t_tourlistener *x, t_object *from, t_object *to) noexcept
{
    return listener_line(x, gensym("lineconnected"), from, to);
}

void *listener_disconnected(t_tourlistener *x, t_object *from, t_object *to) noexcept
{
    return listener_line(x, gensym("linedisconnected"), from, to);
}

// Looks for the guide first in the patcher being loaded, then in the global symbol. If neither
// leads to a window patcher, the object is still made but stays inert.
void *tourpatcher_new(t_symbol *, int32_t, t_atom *) noexcept
{
    auto *x = static_cast<t_tourpatcher *>(object_alloc(tourpatcher_class));
    if (!x) return nullptr;
    t_symbol *current = gensym("#P");
    t_object *guide = nullptr;
    if (current->s_thing) object_obex_lookup(current->s_thing, gensym("__tourguide__"), &guide);
    if (!guide) guide = gensym("__tourguide__")->s_thing;
    t_object *window = guide ? reinterpret_cast<t_tourguide *>(guide)->windowpatcher : nullptr;
    if (!window) return x;
    // Made while the tour window is the current patcher, the thispatcher acts on it.
    t_object *was = current->s_thing;
    current->s_thing = window;
    x->thispatcher =
        static_cast<t_object *>(object_new_typed(gensym("box"), gensym("thispatcher"), 0, nullptr));
    // The previous patcher must be put back at once: objects created later in this load read the
    // same symbol and would otherwise attach to the tour window.
    current->s_thing = was;
    return x;
}

void tourpatcher_free(t_tourpatcher *x) noexcept
{
    if (x->thispatcher) object_free(x->thispatcher);
    x->thispatcher = nullptr;
}

void *tourpatcher_anything(t_tourpatcher *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    // Any selector is forwarded unchanged with its arguments, and the result is not handed back.
    if (x->thispatcher) object_method_typed(x->thispatcher, s, ac, av, nullptr);
    return nullptr;
}

// Makes an attribute that reads and writes the member at offset directly and is saved with the
// patcher. type must match the member's real type. redraws is for values that the paint method
// uses.
void add_saved(t_class *c, const char *name, const char *type, size_t offset, bool redraws)
{
    class_addattr(c, attr_offset_new(name, gensym(type), 0, nullptr, nullptr, int32_t(offset)));
    class_attr_addattr_parse(c, name, "save", gensym("long"), 0, "1");
    if (redraws) class_attr_addattr_parse(c, name, "paint", gensym("long"), 0, "1");
}

// Shared setup of the two drawn boxes. Null tells the caller to stop, which leaves its static
// class pointer null.
t_class *box_class(const char *name, method make, method unmake, size_t size)
{
    t_class *c = class_new(name, make, unmake, int32_t(size), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return nullptr;
    jbox_initclass(c, tourbox_flags);
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0. 0. 50. 50.");
    return c;
}

void button_initclass()
{
    t_class *c = box_class("tourbutton", as_method(button_new), as_method(button_free),
                           sizeof(t_tourbutton));
    if (!c) return;
    class_addcodemethod(c, as_method(button_paint), "paint");
    class_addcodemethod(c, as_method(button_mousedown), "mousedown");
    class_addcodemethod(c, as_method(button_mouseup), "mouseup");
    class_addcodemethod(c, as_method(button_mouseenter), "mouseenter");
    class_addcodemethod(c, as_method(button_mouseleave), "mouseleave");
    class_addcodemethod(c, as_method(button_boxmousedown), "boxmousedown");
    class_addcodemethod(c, as_method(button_boxmouseup), "boxmouseup");
    add_saved(c, "identifier", "symbol", offsetof(t_tourbutton, identifier), true);
    // Defined by hand rather than with add_saved, because it needs its own setter to keep the
    // listener registration in step. It repaints, since the outline depends on it.
    class_addattr(c, attr_offset_new("unlockedclick", gensym("char"), 0, nullptr,
                                     as_method(unlockedclick_set),
                                     int32_t(offsetof(t_tourbutton, unlockedclick))));
    class_attr_addattr_parse(c, "unlockedclick", "save", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, "unlockedclick", "paint", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, "unlockedclick", "style", gensym("symbol"), 0, "onoff");
    class_attr_addattr_format(c, "unlockedclick", "label", gensym("symbol"), 0, "s",
                              gensym_tr("Unlocked Click"));
    class_register(gensym("box"), c);
    button_class = c;
}

void mask_initclass()
{
    t_class *c =
        box_class("tourmask", as_method(mask_new), as_method(mask_free), sizeof(t_tourmask));
    if (!c) return;
    class_addcodemethod(c, as_method(mask_paint), "paint");
    class_addcodemethod(c, as_method(mask_mousedown), "mousedown");
    class_addcodemethod(c, as_method(mask_toolbarmousedown), "toolbarmousedown");
    add_saved(c, "command", "symbol", offsetof(t_tourmask, command), true);
    // Not redrawn on change: mask_paint does not look at clickenabled.
    add_saved(c, "clickenabled", "char", offsetof(t_tourmask, clickenabled), false);
    class_attr_addattr_parse(c, "clickenabled", "style", gensym("symbol"), 0, "onoff");
    class_register(gensym("box"), c);
    mask_class = c;
}

void listener_initclass()
{
    t_class *c = class_new("tourlistener", as_method(listener_new), as_method(listener_free),
                           sizeof(t_tourlistener), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    // Both handlers take box pointers rather than atoms, so they are registered as untyped and
    // can't be called by a message from a patch cord.
    class_addmethod(c, as_method(listener_connected), "lineconnected", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(listener_disconnected), "linedisconnected", ZOL_ARG_CANT, 0);
    class_register(gensym("box"), c);
    listener_class = c;
}

void tourpatcher_initclass()
{
    t_class *c = class_new("tourpatcher", as_method(tourpatcher_new), as_method(tourpatcher_free),
                           sizeof(t_tourpatcher), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    // Catches every message without a handler of its own, which is how arbitrary commands reach
    // the "thispatcher".
    class_addmethod(c, as_method(tourpatcher_anything), "anything", ZOL_ARG_GIMME, 0);
    class_register(gensym("box"), c);
    tourpatcher_class = c;
}

}  // namespace

void tourboxes_initclasses(void) noexcept
{
    // The button class stands for all four, so once it exists later calls return at once.
    if (button_class) return;
    button_initclass();
    mask_initclass();
    listener_initclass();
    tourpatcher_initclass();
}
