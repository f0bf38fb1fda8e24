// SPDX-License-Identifier: GPL-3.0-or-later
/* The dictionary window box ("dvwindow"): a plain object that owns a dictionary (a built-in
   sample at first, or one read from a JSON file) and, on a double-click, opens a small locked
   window holding one dictionary viewer of it. The window's patcher is built at run time and
   freed when the window closes, which the patcher's "free" tells; the last place and size of
   any such window is remembered for the next one while the program runs. Main thread. */
#include "ui/dataview/dictview/dictview.h"

#include <cstdio>
#include <string>

#include "kernel/object/classes/method_cast.h"
#include "ui/windows/frames/windowpatcher.h"
#include "zol_atomarray.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_fileformat.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_strutil.h"
#include "zol_translation.h"

namespace {
namespace dvwindow_box {

// Shows a dictionary it owns in a window of its own, and forgets that window when it closes.
// dvwindow_new fills the object with the sample and dvwindow_read swaps in a file's dictionary.
// dvwindow_dblclick calls open_window, which builds a patcher, puts a viewer box in it and
// attaches to the patcher and its first view. From then on dvwindow_notify hears both: the view's
// "rect" changes refit the viewer and are remembered, the patcher's "free" clears the three window
// pointers. Those pointers are null together while no window is open, and the code tests patcher
// to tell.
struct t_dvwindow {
    t_object ob;
    t_object *patcher;       /* the window's patcher; null while no window */
    t_object *view;          /* its first view */
    t_object *viewer;        /* the dictionary viewer box inside */
    t_dictionary *shown;     /* owned */
};

t_class *dvwindow_class = nullptr;
// A zero width means that no place has been remembered yet, and open_window then uses its own
// starting rectangle.
t_rect last_rect = {0, 0, 0, 0};  // process-wide, main thread

// The nesting runs d, food, lunch, hockey, then the "exciting" array with battleship in it. Lunch
// and hockey go on being filled after they are put into their parents, so this relies on an append
// keeping the dictionary itself. The inner ones are not freed here: they belong to the tree, and
// the caller owns d.
t_dictionary *sample()
{
    t_dictionary *d = dictionary_new();
    t_dictionary *food = dictionary_new();
    t_dictionary *lunch = dictionary_new();
    t_dictionary *hockey = dictionary_new();
    t_dictionary *battleship = dictionary_new();
    dictionary_appendsym(d, gensym("orphan"), gensym("billy"));
    dictionary_appendlong(d, gensym("height"), 45);
    dictionary_appendsym(food, gensym("breakfast"), gensym("eggs"));
    dictionary_appendlong(food, gensym("calories"), 100);
    dictionary_appendsym(food, gensym("quality"), gensym("poor"));
    dictionary_appendsym(lunch, gensym("special"), gensym("waffles"));
    dictionary_appendlong(lunch, gensym("ismainmeal"), 0);
    dictionary_appenddictionary(food, gensym("lunch"), reinterpret_cast<t_object *>(lunch));
    dictionary_appendsym(food, gensym("dinner"), gensym("rice"));
    dictionary_appenddictionary(d, gensym("food"), reinterpret_cast<t_object *>(food));
    dictionary_appendlong(d, gensym("sports"), 19);
    dictionary_appendlong(hockey, gensym("slapshot"), 100);
    dictionary_appenddictionary(lunch, gensym("hockey"), reinterpret_cast<t_object *>(hockey));
    t_atom bruno[4];
    atom_setlong(&bruno[0], 1);
    atom_setsym(&bruno[1], gensym("foo"));
    atom_setfloat(&bruno[2], 66.5);
    atom_setlong(&bruno[3], -1);
    dictionary_appendatomarray(lunch, gensym("bruno"),
                               reinterpret_cast<t_object *>(atomarray_new(4, bruno)));
    dictionary_appendsym(battleship, gensym("battleship"), gensym("fever"));
    t_atom exciting[2];
    atom_setobj(&exciting[0], battleship);
    atom_setlong(&exciting[1], 38);
    t_atomarray *holder = atomarray_new(2, exciting);
    atomarray_flags(holder, ZOL_ATOMARRAY_OWNS_OBJECTS);  // the inner dictionary goes with it
    dictionary_appendatomarray(hockey, gensym("exciting"), reinterpret_cast<t_object *>(holder));
    return d;
}

void *dvwindow_new(t_symbol *, int32_t, t_atom *) noexcept
{
    auto *x = static_cast<t_dvwindow *>(object_alloc(dvwindow_class));
    if (!x) return nullptr;
    x->shown = sample();
    return x;
}

// Detaching comes before the free, so the patcher's "free" does not come back to dvwindow_notify
// from here. The pointers are cleared first as well, so nothing reached during the free finds a
// half-gone window. With no window open this does nothing.
void close_window(t_dvwindow *x)
{
    t_object *patcher = x->patcher;
    if (x->view) object_detach_byptr(x, x->view);
    if (patcher) object_detach_byptr(x, patcher);
    x->patcher = x->view = x->viewer = nullptr;
    if (patcher) object_free(patcher);
}

void dvwindow_free(t_dvwindow *x) noexcept
{
    // The window goes before the dictionary, since its viewer was given that same dictionary.
    close_window(x);
    if (x->shown) object_free(x->shown);
    x->shown = nullptr;
}

void fit_box(t_dvwindow *x)
{
    t_rect r{};
    if (!x->view || !x->viewer || object_attr_get_rect(x->view, gensym("rect"), &r) != ZOL_ERR_NONE)
        return;
    // The view's position is dropped, because the box is placed within the patcher: a view
    // rectangle of 200 200 600 400 gives a box of 0 0 600 400.
    t_rect box = {0, 0, r.width, r.height};
    object_attr_set_rect(x->viewer, gensym("patching_rect"), &box);
}

void open_window(t_dvwindow *x)
{
    t_rect r = last_rect;
    if (r.width == 0) r = {200, 200, 600, 400};
    t_symbol *title = symbol_tr(gensym("Dictionary"));
    char text[256];
    std::snprintf(text, sizeof text,
                  "@defrect %.6f %.6f %.6f %.6f @presentation 0 @toolbarid 0 @noedit 1", r.x, r.y,
                  r.width, r.height);
    t_object *patcher = windowpatcher_new(text, title ? title : gensym("Dictionary"));
    if (!patcher) return;
    // Stored before the window is shown, because dvwindow_notify compares the sender with this
    // pointer. A "free" sent during "vis" is thus recognised and clears it, which the test after
    // "vis" depends on.
    x->patcher = patcher;
    object_attach_byptr_register(x, patcher, gensym("nobox"));
    x->viewer = newobject_strformat(patcher, "@zolclass dictionaryview @patching_rect 0 0 100 100");
    // In dictview.cpp this finds the dictionary's registered name, or registers it under a unique
    // one, and then shows it by that name.
    if (x->viewer) object_method(x->viewer, gensym("setdictionary"), x->shown);
    object_method(patcher, gensym("vis"));
    if (!x->patcher) return;  // the window went while it opened
    x->view = jpatcher_get_firstview(patcher);
    if (x->view) object_attach_byptr_register(x, x->view, gensym("nobox"));
    // The viewer was made 100 by 100, so it is fitted once here without waiting for the first
    // resize.
    fit_box(x);
}

void *dvwindow_dblclick(t_dvwindow *x) noexcept
{
    // One window per object: a second double-click brings the open one to the front.
    if (!x->patcher) open_window(x);
    else object_method(x->patcher, gensym("front"));
    return nullptr;
}

void *dvwindow_read(t_dvwindow *x, t_symbol *name) noexcept
{
    char file[ZOL_PATH_MAX] = "";
    int16_t path = 0;
    t_fourcc type = 0;
    t_fourcc json = ZOL_FOURCC('J', 'S', 'O', 'N');
    // A name is looked up on the search path; without one, or with an empty one, the user picks a
    // file. A nonzero answer from either ends the read with the dictionary unchanged.
    if (name && *name->s_name) {
        strncpy_zero(file, name->s_name, sizeof file);
        if (locatefile_extended(file, &path, &type, &json, 1)) return nullptr;
    } else if (open_dialog(file, &path, &type, &json, 1)) {
        return nullptr;
    }
    t_dictionary *read = nullptr;
    // The old dictionary is given up only after the new one has been read, so a failed read leaves
    // the object with what it had.
    if (dictionary_read(file, path, &read) != ZOL_ERR_NONE || !read) return nullptr;
    if (x->shown) object_free(x->shown);
    x->shown = read;
    return nullptr;
}

void *dvwindow_notify(t_dvwindow *x, t_symbol *, t_symbol *msg, void *sender, void *data) noexcept
{
    // The patcher is already being freed here, so it is forgotten and not freed again;
    // close_window is for the opposite case, where this object ends the window.
    if (sender == x->patcher && msg == gensym("free")) {
        if (x->view) object_detach_byptr(x, x->view);
        x->patcher = x->view = x->viewer = nullptr;
    } else if (sender == x->view && x->view && msg == gensym("attr_modified") && data &&
               object_method(data, gensym("getname")) == gensym("rect")) {
        // Written straight into the shared rectangle, so the next window opened by any of these
        // objects starts where this one was last moved or sized.
        object_attr_get_rect(x->view, gensym("rect"), &last_rect);
        fit_box(x);
    }
    return nullptr;
}

}  // namespace dvwindow_box
}  // namespace

// The class name is checked before the cast, so another kind of object, or null, gives null. The
// dictionary still belongs to the box, and a later read frees it.
t_dictionary *dvwindow_getdictionary(t_object *x) noexcept
{
    return x && object_classname(x) == gensym("dvwindow")
               ? reinterpret_cast<dvwindow_box::t_dvwindow *>(x)->shown
               : nullptr;
}

t_object *dvwindow_getpatcher(t_object *x) noexcept
{
    return x && object_classname(x) == gensym("dvwindow")
               ? reinterpret_cast<dvwindow_box::t_dvwindow *>(x)->patcher
               : nullptr;
}

void dvwindow_box_initclass() noexcept
{
    using namespace dvwindow_box;
    if (dvwindow_class) return;
    t_class *c = class_new("dvwindow", as_method(dvwindow_new), as_method(dvwindow_free),
                           sizeof(t_dvwindow), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    class_addmethod(c, as_method(dvwindow_dblclick), "dblclick", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(dvwindow_read), "read", ZOL_ARG_DEFSYM, 0);
    class_addmethod(c, as_method(dvwindow_notify), "notify", ZOL_ARG_CANT, 0);
    if (class_register(gensym("box"), c) != ZOL_ERR_NONE) return;
    // Set only once registration has succeeded, so the guard at the top skips a finished class and
    // lets a failed one be tried again.
    dvwindow_class = c;
}

void dictview_initclasses(void) noexcept
{
    dictview_box_initclass();
    dvwindow_box_initclass();
}
