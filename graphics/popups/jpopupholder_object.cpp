// SPDX-License-Identifier: GPL-3.0-or-later
/* The "jpopupholder" object: owns a popup holder around a patcher view. Its attributes, all
   but "autodismiss", keep no value here: each reads and writes the holder's own setting, so a
   change shows on a visible popup at once. Its messages show it, close it (remembering where
   it was in the patcher's "defrect") and read and set the content rectangle. Main thread. */
#include <cmath>
#include <cstddef>
#include <cstring>

#include "graphics/popups/jpopupholder_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_jgraphics.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"
#include "zol_string.h"

namespace {

/* Beside the object header: the view shown, its holder and the one attribute kept here. */
struct t_jpopupholder {
    // Must stay the first member: the object system's pointer to the header and the pointer to
    // this struct are cast to each other.
    t_object ob;
    t_object *shown;              /* the view given at creation */
    JPopupHolderComponent *holder; /* made in holder_new, deleted in holder_free */
    // Read when the popup is shown, as the modal flag given to the holder; changing it later does
    // nothing to a popup already open.
    char autodismiss;
};

// Null until the class is registered. It guards against a second registration and is what
// jpopupholder_component compares an object's class with.
t_class *holder_class = nullptr;

// The holder's settings the accessors reach, each read from and written to the holder itself
// so that a change shows on a visible popup at once.
enum class Setting {
    // Each setting has a row in the table below and a case in both holder_attr_get and
    // holder_attr_set; a new one needs all three.
    ownerview, toolbarcmd, followownerview, ignorekeypresses, positioninsidetoolbar, drawarrow,
    candragbackground, clickscreenshouldblockmouse, borderthickness, bordercornersize,
    bordercolor, toolbaroffset, animationtime, animationgrowpos, followedges
};

// Ties an attribute's name to its setting, so that one getter and one setter serve the whole
// table.
struct Accessor {
    const char *name;
    Setting setting;
    // The type the attribute is declared with, not the type it is held in: "toolbaroffset" and
    // "animationtime" are declared as floats, but the holder keeps whole numbers.
    const char *type;
};

// Read in two places: registration makes one attribute from each row, and accessor_of finds the
// row again by name when a value is read or written.
const Accessor accessors[] = {
    {"ownerview", Setting::ownerview, "object"},
    {"toolbarcmd", Setting::toolbarcmd, "symbol"},
    {"followownerview", Setting::followownerview, "char"},
    {"ignorekeypresses", Setting::ignorekeypresses, "char"},
    {"positioninsidetoolbar", Setting::positioninsidetoolbar, "char"},
    {"drawarrow", Setting::drawarrow, "char"},
    {"candragbackground", Setting::candragbackground, "char"},
    {"clickscreenshouldblockmouse", Setting::clickscreenshouldblockmouse, "char"},
    {"borderthickness", Setting::borderthickness, "float32"},
    {"bordercornersize", Setting::bordercornersize, "float32"},
    {"bordercolor", Setting::bordercolor, "float32"},
    {"toolbaroffset", Setting::toolbaroffset, "float32"},
    {"animationtime", Setting::animationtime, "float32"},
    {"animationgrowpos", Setting::animationgrowpos, "char"},
    {"followedges", Setting::followedges, "char"},
};

// The accessors are handed the attribute object and not a setting, so the attribute is asked for
// its name and the table searched for the same text. Null, for a missing attribute or an unlisted
// name, makes both accessors answer an error.
const Accessor *accessor_of(t_object *attribute)
{
    auto *name = attribute ? static_cast<t_symbol *>(object_method(attribute, gensym("getname")))
                           : nullptr;
    if (!name) return nullptr;
    for (const Accessor &a : accessors)
        if (std::strcmp(a.name, name->s_name) == 0) return &a;
    return nullptr;
}

// A symbol, or the text of a string object; anything else names no command.
t_symbol *command_name(t_atom *av)
{
    if (atom_gettype(av) == atomtype_sym) return atom_getsym(av);
    auto *o = atom_gettype(av) == atomtype_obj ? static_cast<t_object *>(atom_getobj(av)) : nullptr;
    // The object is checked to be a good one before its class is asked for, and the class before
    // the cast to a string.
    if (o && !object_isnogood(o) && object_classname(o) == gensym("string")) {
        const char *text = string_getptr(reinterpret_cast<t_string *>(o));
        return gensym(text ? text : "");
    }
    return gensym("");
}

// The whole holder, from its top-left corner, marked for painting.
void repaint_all(JPopupHolderComponent *h)
{
    h->repaint(0, 0, h->getWidth(), h->getHeight());
}

// Reads the value from the holder at the time of asking, into atoms got through ac and av. Fails
// without a holder, a known attribute or a place for the answer.
t_zol_err holder_attr_get(t_jpopupholder *x, t_object *attribute, int32_t *ac,
                          t_atom **av) noexcept
{
    const Accessor *a = accessor_of(attribute);
    JPopupHolderComponent *h = x->holder;
    if (!a || !h || !ac || !av) return ZOL_ERR_GENERIC;
    char alloc = 0;
    // Handled ahead of the switch because it answers four atoms where the others answer one. The
    // packed colour is split into red, green, blue and alpha, the order in which the setter takes
    // them.
    if (a->setting == Setting::bordercolor) {
        if (atom_alloc_array(4, ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_GENERIC;
        t_jrgba c{};
        jrgba_from_pixel(h->border_colour, &c);
        atom_setfloat(&(*av)[0], c.red);
        atom_setfloat(&(*av)[1], c.green);
        atom_setfloat(&(*av)[2], c.blue);
        atom_setfloat(&(*av)[3], c.alpha);
        *ac = 4;
        return ZOL_ERR_NONE;
    }
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_GENERIC;
    t_atom *out = *av;
    *ac = 1;
    switch (a->setting) {
    case Setting::ownerview: atom_setobj(out, h->owner_view); break;
    case Setting::toolbarcmd:
        // The holder keeps null for no command, which is read back as the empty symbol; the setter
        // turns the empty name into null again.
        atom_setsym(out, h->toolbar_command ? h->toolbar_command : gensym(""));
        break;
    case Setting::followownerview: atom_setlong(out, h->follow_owner_view); break;
    case Setting::ignorekeypresses: atom_setlong(out, h->ignore_key_presses); break;
    case Setting::positioninsidetoolbar: atom_setlong(out, h->position_inside_toolbar); break;
    case Setting::drawarrow: atom_setlong(out, h->draw_arrow); break;
    case Setting::candragbackground: atom_setlong(out, h->can_drag_background); break;
    case Setting::clickscreenshouldblockmouse: atom_setlong(out, h->shouldBlockMouse()); break;
    case Setting::borderthickness: atom_setfloat(out, h->getBorderThickness()); break;
    case Setting::bordercornersize: atom_setfloat(out, h->border_corner_size); break;
    case Setting::toolbaroffset: atom_setfloat(out, h->toolbar_offset); break;
    case Setting::animationtime: atom_setfloat(out, h->animation_time); break;
    case Setting::animationgrowpos: atom_setlong(out, h->grow_edge); break;
    case Setting::followedges: atom_setlong(out, h->follow_edges); break;
    // Already answered above; the case is here so that the switch names every setting.
    case Setting::bordercolor: break;
    }
    return ZOL_ERR_NONE;
}

// Needs at least one atom, so an empty list changes nothing and answers an error. Some settings
// only store a value, others also lay out or repaint the holder, depending on what shows.
t_zol_err holder_attr_set(t_jpopupholder *x, t_object *attribute, int32_t ac,
                          t_atom *av) noexcept
{
    const Accessor *a = accessor_of(attribute);
    JPopupHolderComponent *h = x->holder;
    if (!a || !h || ac < 1 || !av) return ZOL_ERR_GENERIC;
    // Any nonzero number switches a flag on, so 2 is stored as true and reads back as 1.
    const bool on = atom_getlong(av) != 0;
    // Held as 32 bits, as the holder does; a wider value keeps its low bits.
    const auto whole = static_cast<int32_t>(atom_getlong(av));
    switch (a->setting) {
    case Setting::ownerview:
        // An atom that is not an object clears the owner view.
        h->owner_view =
            atom_gettype(av) == atomtype_obj ? static_cast<t_object *>(atom_getobj(av)) : nullptr;
        break;
    case Setting::toolbarcmd: {
        t_symbol *name = command_name(av);
        h->toolbar_command = *name->s_name ? name : nullptr;  // the empty name is no item
        break;
    }
    case Setting::followownerview: h->follow_owner_view = on; break;
    case Setting::ignorekeypresses: h->ignore_key_presses = on; break;
    case Setting::positioninsidetoolbar: h->position_inside_toolbar = on; break;
    case Setting::drawarrow:
        // The holder's bounds stay as they are, so the content makes room for the arrow: with
        // thickness 3 and an arrow of 16 on the top side, its top goes from 3 to 19 and it becomes
        // 16 lower in height.
        h->draw_arrow = on;
        h->resized();  // the arrow side's inset comes or goes
        repaint_all(h);
        break;
    case Setting::candragbackground: h->can_drag_background = on; break;
    case Setting::clickscreenshouldblockmouse:
        // Turning it off leaves an existing click screen as it is until the next update.
        if (on) h->setBlockMouse(true);
        else h->storeBlockMouse(false);
        break;
    case Setting::borderthickness:
        // No repaint is asked for here, since the holder's function lays out and repaints by
        // itself.
        h->setBorderThickness(static_cast<float>(atom_getfloat(av)));
        break;
    case Setting::bordercornersize:
        h->border_corner_size = static_cast<float>(atom_getfloat(av));
        repaint_all(h);
        break;
    case Setting::bordercolor: {
        // A missing green or blue is 0, a missing alpha opaque.
        double rgba[4] = {0, 0, 0, 1};
        // Stops at the shorter of four and the atoms given: the list 1 0.5 leaves blue at 0 and
        // alpha at 1, and a fifth atom is ignored.
        for (int32_t i = 0; i < 4 && i < ac; ++i) rgba[i] = atom_getfloat(&av[i]);
        h->border_colour = jrgba_to_pixel(rgba[0], rgba[1], rgba[2], rgba[3]);
        repaint_all(h);
        break;
    }
    case Setting::toolbaroffset:
        // Stored and repainted, but the popup is not placed again here.
        h->toolbar_offset = whole;
        repaint_all(h);
        break;
    case Setting::animationtime: {
        const double t = atom_getfloat(av);  // toward zero, out-of-range values clamped
        // Converting a double outside the int32_t range is undefined in C++, hence the clamping
        // first: 250.9 becomes 250 and 1e12 becomes 2147483647. Infinities and NaN become 0.
        h->animation_time = std::isfinite(t) ? static_cast<int32_t>(juce::jlimit(
                                                   -2147483648.0, 2147483647.0, std::trunc(t)))
                                             : 0;
        break;
    }
    // Stored without a range check; popupholder_grow_line takes any value other than 1, 2 or 3 as
    // the left edge.
    case Setting::animationgrowpos: h->grow_edge = whole; break;
    case Setting::followedges:
        h->follow_edges = whole;
        // A follower already at work is told at once, and gets the low eight bits of the number;
        // without one, only the field is set.
        if (WindowFollower *f = h->getFollower()) f->setFlags(static_cast<uint8_t>(whole));
        break;
    }
    return ZOL_ERR_NONE;
}

void *holder_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_object *view = ac > 0 && av && atom_gettype(av) == atomtype_obj
                         ? static_cast<t_object *>(atom_getobj(av))
                         : nullptr;
    // The view is required and must be the first atom; without it no object is made.
    if (!view) return nullptr;
    auto *x = static_cast<t_jpopupholder *>(object_alloc(holder_class));
    if (!x) return nullptr;
    // This function is noexcept, so an exception leaving it would end the program. A failed
    // construction frees the object and answers null instead.
    try {
        x->holder = new JPopupHolderComponent(view);
    } catch (...) {
        object_free(x);
        return nullptr;
    }
    // The view's size, before the attributes' insets lay it out inside an empty holder.
    juce::Component *content = x->holder->getContent();
    const t_rect own{0, 0, content ? double(content->getWidth()) : 0.0,
                     content ? double(content->getHeight()) : 0.0};
    x->shown = view;
    // Only now can the attributes be processed, because their setters refuse to work while
    // x->holder is null.
    if (ac > 1 && atom_gettype(&av[1]) == atomtype_obj)
        if (t_dictionary *d = object_dictionaryarg(1, &av[1])) attr_dictionary_process(x, d);
    // Hidden, around the view at its own size, beside its toolbar item.
    if (content) x->holder->setContentRect(own);
    // Comes last, since the toolbar command, arrow and offset may have been set by the dictionary
    // and the holder has its size only after setContentRect.
    x->holder->placeAtToolbarItem();
    return x;
}

void holder_free(t_jpopupholder *x) noexcept
{
    // Deleting the holder detaches the view's component but does not delete it. The pointer is
    // then cleared, as the message functions test it before use.
    delete x->holder;
    x->holder = nullptr;
}

void *holder_vis(t_jpopupholder *x) noexcept
{
    if (x->holder) x->holder->show(x->autodismiss != 0);
    return nullptr;
}

void *holder_invis(t_jpopupholder *x) noexcept
{
    if (!x->holder) return nullptr;
    // The bounds are taken before closing, while the popup is still where the user left it. They
    // are the holder's own, so the border and any arrow inset are part of the stored rectangle.
    const juce::Rectangle<int> b = x->holder->getBounds();
    t_rect where{double(b.getX()), double(b.getY()), double(b.getWidth()), double(b.getHeight())};
    if (t_object *patcher = patcherview_get_patcher(x->holder->getShownView()))
        object_attr_set_rect(patcher, gensym("defrect"), &where);
    x->holder->close();
    return nullptr;
}

void *holder_getrect(t_jpopupholder *x, t_rect *out) noexcept
{
    if (out) *out = x->holder ? x->holder->getContentRect() : t_rect{0, 0, 0, 0};
    return nullptr;
}

void *holder_setrect(t_jpopupholder *x, t_rect *rect) noexcept
{
    if (x->holder && rect) x->holder->setContentRect(*rect);
    return nullptr;
}

// Notifications are accepted and ignored.
void *holder_notify(t_jpopupholder *, t_symbol *, t_symbol *, t_object *, void *) noexcept
{
    return nullptr;
}

// A window change the view is about to make is not one to follow.
void *holder_willsetwindowrect(t_jpopupholder *x) noexcept
{
    // First half of a pair: the follower is dropped here and holder_didsetwindowrect asks for it
    // again, so a message that comes without its partner leaves the popup not following.
    if (x->holder) x->holder->dropFollower();
    return nullptr;
}

void *holder_didsetwindowrect(t_jpopupholder *x) noexcept
{
    if (x->holder) x->holder->followOwnerView();
    return nullptr;
}

void *holder_getdefaultfocuscomponent(t_jpopupholder *x, juce::Component **out) noexcept
{
    JPopupHolderComponent *h = x->holder;
    // The holder offers itself for the focus only if it wants the keyboard and is enabled;
    // otherwise the answer is null.
    if (out) *out = h && h->getWantsKeyboardFocus() && h->isEnabled() ? h : nullptr;
    return nullptr;
}

void *holder_getcomponentpeer(t_jpopupholder *x, juce::ComponentPeer **out) noexcept
{
    JPopupHolderComponent *h = x->holder;
    // A holder on the desktop has a window of its own and is asked directly; one inside another
    // component is asked through its parent. With no holder, or no parent, the answer is null.
    juce::Component *at = h && !h->isOnDesktop() ? h->getParentComponent() : h;
    if (out) *out = at ? at->getPeer() : nullptr;
    return nullptr;
}

t_atom_long holder_paintsbackground(t_jpopupholder *) noexcept
{
    return 1;
}

// No help page belongs to a popup.
t_atom_long holder_helpok(t_jpopupholder *, void *) noexcept
{
    return 0;
}

}  // namespace

void jpopupholder_initclass(void) noexcept
{
    // Makes repeated calls harmless, which jpopupholder_new relies on by calling this each time.
    if (holder_class) return;
    t_class *c = class_new("jpopupholder", as_method(holder_new), as_method(holder_free),
                           sizeof(t_jpopupholder), nullptr, ZOL_ARG_GIMME, 0);
    // The one attribute with storage in the object: it is read and written at its offset, with no
    // accessors set for it.
    class_addattr(c, attr_offset_new("autodismiss", gensym("char"), 0, nullptr, nullptr,
                                     static_cast<int32_t>(offsetof(t_jpopupholder, autodismiss))));
    for (const Accessor &a : accessors) {
        // The offset of 0 is no storage place, as the object header lies there. The two methods
        // set below take over reading and writing, and must be in place before the attribute joins
        // the class. The colour is declared as an array of four.
        t_object *attr =
            a.setting == Setting::bordercolor
                ? attr_offset_array_new(a.name, gensym(a.type), 4, 0, nullptr, nullptr, 0, 0)
                : attr_offset_new(a.name, gensym(a.type), 0, nullptr, nullptr, 0);
        if (!attr) continue;
        object_method(attr, gensym("setmethod"), gensym("get"), as_method(holder_attr_get));
        object_method(attr, gensym("setmethod"), gensym("set"), as_method(holder_attr_set));
        class_addattr(c, attr);
    }
    class_addmethod(c, as_method(holder_vis), "vis", 0);
    class_addmethod(c, as_method(holder_invis), "invis", 0);
    class_addmethod(c, as_method(holder_getrect), "getrect", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(holder_setrect), "setrect", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(holder_notify), "notify", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(holder_willsetwindowrect), "willsetwindowrect", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(holder_didsetwindowrect), "didsetwindowrect", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(holder_getdefaultfocuscomponent), "getdefaultfocuscomponent",
                    ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(holder_getcomponentpeer), "getcomponentpeer", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(holder_paintsbackground), "paintsbackground", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(holder_helpok), "helpok", ZOL_ARG_CANT, 0);
    class_register(gensym("nobox"), c);
    // Set once everything is added and registered, so a class pointer that is not null means a
    // complete class.
    holder_class = c;
}

t_object *jpopupholder_new(t_object *view, t_dictionary *attributes) noexcept
{
    // The class must be registered before object_new_typed can find it by name.
    jpopupholder_initclass();
    if (!view) return nullptr;
    t_atom args[2];
    atom_setobj(&args[0], view);
    // Filled in even when attributes is null; the count of 1 passed below then keeps this atom out
    // of the call.
    atom_setobj(&args[1], attributes);
    return static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("jpopupholder"), attributes ? 2 : 1, args));
}

JPopupHolderComponent *jpopupholder_component(t_object *x) noexcept
{
    // The class is compared before the cast, so an object of another class gives null, as does any
    // object before the class is registered.
    return x && holder_class && object_class(x) == holder_class
               ? reinterpret_cast<t_jpopupholder *>(x)->holder
               : nullptr;
}
