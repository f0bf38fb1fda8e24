// SPDX-License-Identifier: GPL-3.0-or-later
/* The "jpopupholder" object: owns a popup holder around a patcher view; its attributes set the
   holder's fields of the same meaning, and its messages show it, close it (remembering where
   it was in the patcher's "defrect") and read and set the content rectangle. Main thread. */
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

struct t_jpopupholder {
    t_object ob;
    JPopupHolderComponent *holder;
    t_object *ownerview;
    t_symbol *toolbarcmd;
    char autodismiss;
    char followownerview;
    char ignorekeypresses;
    char positioninsidetoolbar;
    char drawarrow;
    char candragbackground;
    char clickscreenshouldblockmouse;
    double borderthickness;
    double bordercornersize;
    double bordercolor[4];
    t_atom_long toolbaroffset;
    t_atom_long animationtime;
    t_atom_long animationgrowpos;
    t_atom_long followedges;
};

t_class *holder_class = nullptr;

enum class Kind { object, symbol, flag, number, colour, whole };

struct Field {
    const char *name;
    Kind kind;
    size_t offset;
};

const Field fields[] = {
    {"ownerview", Kind::object, offsetof(t_jpopupholder, ownerview)},
    {"toolbarcmd", Kind::symbol, offsetof(t_jpopupholder, toolbarcmd)},
    {"autodismiss", Kind::flag, offsetof(t_jpopupholder, autodismiss)},
    {"followownerview", Kind::flag, offsetof(t_jpopupholder, followownerview)},
    {"ignorekeypresses", Kind::flag, offsetof(t_jpopupholder, ignorekeypresses)},
    {"positioninsidetoolbar", Kind::flag, offsetof(t_jpopupholder, positioninsidetoolbar)},
    {"drawarrow", Kind::flag, offsetof(t_jpopupholder, drawarrow)},
    {"candragbackground", Kind::flag, offsetof(t_jpopupholder, candragbackground)},
    {"clickscreenshouldblockmouse", Kind::flag,
     offsetof(t_jpopupholder, clickscreenshouldblockmouse)},
    {"borderthickness", Kind::number, offsetof(t_jpopupholder, borderthickness)},
    {"bordercornersize", Kind::number, offsetof(t_jpopupholder, bordercornersize)},
    {"bordercolor", Kind::colour, offsetof(t_jpopupholder, bordercolor)},
    {"toolbaroffset", Kind::whole, offsetof(t_jpopupholder, toolbaroffset)},
    {"animationtime", Kind::whole, offsetof(t_jpopupholder, animationtime)},
    {"animationgrowpos", Kind::whole, offsetof(t_jpopupholder, animationgrowpos)},
    {"followedges", Kind::whole, offsetof(t_jpopupholder, followedges)},
};

const Field *field_of(t_object *attribute)
{
    auto *name = attribute ? static_cast<t_symbol *>(object_method(attribute, gensym("getname")))
                           : nullptr;
    if (!name) return nullptr;
    for (const Field &f : fields)
        if (std::strcmp(f.name, name->s_name) == 0) return &f;
    return nullptr;
}

template <class T>
T &at(t_jpopupholder *x, const Field &f)
{
    return *reinterpret_cast<T *>(reinterpret_cast<char *>(x) + f.offset);
}

// The holder takes every field; the border and the click screen through their own calls, as
// they move the box and make or free the screen.
void push(t_jpopupholder *x)
{
    JPopupHolderComponent *h = x->holder;
    if (!h) return;
    h->owner_view = x->ownerview;
    h->toolbar_command = x->toolbarcmd && *x->toolbarcmd->s_name ? x->toolbarcmd : nullptr;
    h->follow_owner_view = x->followownerview != 0;
    h->ignore_key_presses = x->ignorekeypresses != 0;
    h->position_inside_toolbar = x->positioninsidetoolbar != 0;
    h->can_drag_background = x->candragbackground != 0;
    h->border_corner_size = static_cast<float>(x->bordercornersize);
    const double *c = x->bordercolor;
    h->border_colour = jrgba_to_pixel(c[0], c[1], c[2], c[3]);
    h->toolbar_offset = static_cast<int32_t>(x->toolbaroffset);
    h->animation_time = static_cast<int32_t>(x->animationtime);
    h->grow_edge = static_cast<int32_t>(x->animationgrowpos);
    h->follow_edges = static_cast<int32_t>(x->followedges);
    if (h->draw_arrow != (x->drawarrow != 0)) {
        h->draw_arrow = x->drawarrow != 0;
        h->resized();  // the arrow side's inset comes or goes
    }
    if (h->shouldBlockMouse() != (x->clickscreenshouldblockmouse != 0))
        h->setBlockMouse(x->clickscreenshouldblockmouse != 0);
    if (h->getBorderThickness() != static_cast<float>(x->borderthickness))
        h->setBorderThickness(static_cast<float>(x->borderthickness));
    h->repaint();
}

// A symbol, or the text of a string object; anything else names no command.
t_symbol *command_name(t_atom *av)
{
    if (atom_gettype(av) == atomtype_sym) return atom_getsym(av);
    auto *o = atom_gettype(av) == atomtype_obj ? static_cast<t_object *>(atom_getobj(av)) : nullptr;
    if (o && !object_isnogood(o) && object_classname(o) == gensym("string")) {
        const char *text = string_getptr(reinterpret_cast<t_string *>(o));
        return gensym(text ? text : "");
    }
    return gensym("");
}

t_zol_err set_field(t_jpopupholder *x, t_object *attribute, int32_t ac, t_atom *av) noexcept
{
    const Field *f = field_of(attribute);
    if (!f || ac < 1 || !av) return ZOL_ERR_GENERIC;
    switch (f->kind) {
    case Kind::object:
        at<t_object *>(x, *f) = atom_gettype(av) == atomtype_obj
                                    ? static_cast<t_object *>(atom_getobj(av))
                                    : nullptr;
        break;
    case Kind::symbol: at<t_symbol *>(x, *f) = command_name(av); break;
    case Kind::flag: at<char>(x, *f) = atom_getlong(av) != 0; break;
    case Kind::number: at<double>(x, *f) = atom_getfloat(av); break;
    case Kind::whole: at<t_atom_long>(x, *f) = atom_getlong(av); break;
    case Kind::colour: {
        // Values not given read as black, fully opaque.
        double *rgba = &at<double>(x, *f);
        for (int32_t i = 0; i < 4; ++i) rgba[i] = i < ac ? atom_getfloat(&av[i]) : i == 3;
        break;
    }
    }
    push(x);
    return ZOL_ERR_NONE;
}

const char *type_of(Kind kind)
{
    switch (kind) {
    case Kind::object: return "object";
    case Kind::symbol: return "symbol";
    case Kind::flag: return "char";
    case Kind::number: return "float64";
    case Kind::colour: return "float64";
    case Kind::whole: return "atom_long";
    }
    return "atom_long";
}

void *holder_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_object *view = ac > 0 && av && atom_gettype(av) == atomtype_obj
                         ? static_cast<t_object *>(atom_getobj(av))
                         : nullptr;
    if (!view) return nullptr;
    auto *x = static_cast<t_jpopupholder *>(object_alloc(holder_class));
    if (!x) return nullptr;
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
    x->borderthickness = x->holder->getBorderThickness();
    x->bordercornersize = x->holder->border_corner_size;
    t_jrgba border{};
    jrgba_from_pixel(x->holder->border_colour, &border);
    x->bordercolor[0] = border.red;
    x->bordercolor[1] = border.green;
    x->bordercolor[2] = border.blue;
    x->bordercolor[3] = border.alpha;
    x->followedges = x->holder->follow_edges;
    if (ac > 1 && atom_gettype(&av[1]) == atomtype_obj)
        if (t_dictionary *d = object_dictionaryarg(1, &av[1])) attr_dictionary_process(x, d);
    push(x);
    // Hidden, around the view at its own size, beside its toolbar item.
    if (content) x->holder->setContentRect(own);
    x->holder->placeAtToolbarItem();
    return x;
}

void holder_free(t_jpopupholder *x) noexcept
{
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

void *holder_notify(t_jpopupholder *, t_symbol *, t_symbol *, t_object *, void *) noexcept
{
    return nullptr;
}

// A window change the view is about to make is not one to follow.
void *holder_willsetwindowrect(t_jpopupholder *x) noexcept
{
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
    if (out) *out = h && h->getWantsKeyboardFocus() && h->isEnabled() ? h : nullptr;
    return nullptr;
}

void *holder_getcomponentpeer(t_jpopupholder *x, juce::ComponentPeer **out) noexcept
{
    JPopupHolderComponent *h = x->holder;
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
    if (holder_class) return;
    t_class *c = class_new("jpopupholder", as_method(holder_new), as_method(holder_free),
                           sizeof(t_jpopupholder), nullptr, ZOL_ARG_GIMME, 0);
    for (const Field &f : fields) {
        t_object *attr =
            f.kind == Kind::colour
                ? attr_offset_array_new(f.name, gensym(type_of(f.kind)), 4, 0, nullptr,
                                        as_method(set_field), 0, static_cast<int32_t>(f.offset))
                : attr_offset_new(f.name, gensym(type_of(f.kind)), 0, nullptr,
                                  as_method(set_field), static_cast<int32_t>(f.offset));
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
    holder_class = c;
}

t_object *jpopupholder_new(t_object *view, t_dictionary *attributes) noexcept
{
    jpopupholder_initclass();
    if (!view) return nullptr;
    t_atom args[2];
    atom_setobj(&args[0], view);
    atom_setobj(&args[1], attributes);
    return static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("jpopupholder"), attributes ? 2 : 1, args));
}

JPopupHolderComponent *jpopupholder_component(t_object *x) noexcept
{
    return x && holder_class && object_class(x) == holder_class
               ? reinterpret_cast<t_jpopupholder *>(x)->holder
               : nullptr;
}
