// SPDX-License-Identifier: GPL-3.0-or-later
/* What the edit message files of the controller share: box atoms resolved and turned into
   reference dictionaries, rectangle reading, typed sends to the controller, and the keys that
   keep one stored send per box and attribute while a transaction is open. Main thread. */
#pragma once

#include <string>
#include <vector>

#include "patcher/document/editing/jpatchercontroller_calls.h"
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/editing/undo_internal.h"
#include "zol_attr.h"
#include "zol_binbuf.h"
#include "zol_patcher.h"

namespace controller_edits {

inline t_object *patcher_of(t_object *controller)
{
    return jpatchercontroller_getpatcher(controller);
}

inline t_object *resolve(t_object *controller, t_atom *a)
{
    return jpatcher_resolveboxatom(patcher_of(controller), a);
}

// An object atom holding a new reference dictionary for thing (the send owns it), or a symbol
// atom of "" when none can be made.
inline t_atom reference_atom(t_object *controller, t_object *thing)
{
    t_atom a;
    t_dictionary *d = jpatcher_reference_todictionary(patcher_of(controller), thing);
    if (d) atom_setobj(&a, d);
    else atom_setsym(&a, gensym(""));
    return a;
}

// The text a box atom names the box by: its id, or a reference's "id" (cords by their ends).
inline std::string box_key(t_atom *a)
{
    if (atom_gettype(a) == atomtype_sym) return atom_getsym(a)->s_name;
    auto *o = atom_gettype(a) == atomtype_obj ? static_cast<t_object *>(atom_getobj(a)) : nullptr;
    if (!o || !object_classname_compare(o, gensym("dictionary"))) return "";
    auto *d = reinterpret_cast<t_dictionary *>(o);
    std::string key;
    for (const char *name : {"id", "box1", "outletnum", "box2", "inletnum"}) {
        t_atom value;
        if (dictionary_getatom(d, gensym(name), &value) != ZOL_ERR_NONE) continue;
        if (atom_gettype(&value) == atomtype_sym) key += atom_getsym(&value)->s_name;
        else key += std::to_string(atom_getlong(&value));
        key += '\x1f';
    }
    return key;
}

inline t_symbol *rect_attribute(t_atom *a)
{
    if (atom_gettype(a) == atomtype_sym) return atom_getsym(a);
    if (atom_gettype(a) == atomtype_obj && atom_getobj(a)) {
        auto *o = static_cast<t_object *>(atom_getobj(a));
        if (object_classname_compare(o, gensym("string"))) {
            t_symbol *text = object_attr_getsym(o, gensym("text"));
            if (text) return text;
        }
    }
    return gensym("");
}

// The rectangle attribute a view shows: presentation or patching.
inline t_symbol *view_rect_attribute(t_object *view)
{
    return view && object_attr_getlong(view, gensym("presentation")) ? gensym("presentation_rect")
                                                                      : gensym("patching_rect");
}

inline void read_rect(t_object *box, t_symbol *which, double rect[4])
{
    rect[0] = rect[1] = rect[2] = rect[3] = 0.0;
    object_attr_getdouble_array(box, which, 4, rect);
}

// Sends the controller one of its typed messages; answers the message's result.
inline t_atom_long send(t_object *controller, const char *message, std::vector<t_atom> &atoms)
{
    t_atom result;
    atom_setlong(&result, 0);
    object_method_typed(controller, gensym(message), static_cast<int32_t>(atoms.size()),
                        atoms.data(), &result);
    return atom_getlong(&result);
}

// Frees the objects among atoms (copies a failed send would have owned) and empties the list.
inline void free_objects(std::vector<t_atom> &atoms)
{
    for (t_atom &a : atoms)
        if (atom_gettype(&a) == atomtype_obj && atom_getobj(&a)) object_free(atom_getobj(&a));
    atoms.clear();
}

// A send of message with the atoms, which it owns from then on (freed when none is made).
inline t_object *make_send(t_object *controller, const char *message, std::vector<t_atom> &atoms)
{
    t_object *made = invocation_new(controller, gensym(message),
                                    static_cast<int32_t>(atoms.size()), atoms.data());
    if (!made) free_objects(atoms);
    return made;
}

inline t_zol_err answer(t_atom *rv, t_zol_err err)
{
    if (rv) atom_setlong(rv, err);
    return err;
}

// While replaying, what undo or redo changes is selected in the controller's view.
inline void select_in_view(t_object *controller, t_object *thing, bool cord)
{
    t_object *view = jpatchercontroller_getpatcherview(controller);
    if (view && thing && !jpatchercontroller_isrestoring(controller))
        object_method(view, gensym(cord ? "selectline" : "selectbox"), thing);
}

// Opens a transaction unless replaying; answers whether it did (and so whether to record).
inline bool open_unless_replaying(t_object *controller, void (*begin)(t_object *, const char *),
                                  const char *name)
{
    if (jpatchercontroller_isreplaying(controller)) return false;
    begin(controller, name);
    return true;
}

// The class's edit messages of one family; those undo stores as sends join the controller's
// replayable list.
struct EditMessage {
    const char *name;
    method fn;
    bool recorded;
};

template <size_t N>
void add_edit_messages(t_class *c, const EditMessage (&messages)[N])
{
    for (const EditMessage &m : messages) {
        class_addmethod(c, m.fn, m.name, ZOL_ARG_GIMMEBACK, 0);
        if (m.recorded) jpatchercontroller_addrecordedmessage(gensym(m.name));
    }
}

}  // namespace controller_edits

/* Records the rectangles of boxes (resolved from atoms) as "setboxrect" sends with flags 1 on
   the do list (latest kept) or the undo list (first kept). */
ZOL_INTERNAL void jpatchercontroller_recordboxrects(t_object *controller, int32_t undo,
                                                   t_symbol *which, int32_t ac,
                                                   t_atom *av) ZOL_NOEXCEPT;
/* Opens a transaction named by key "saveboxrects" and records the boxes' rectangles on the
   undo list. */
ZOL_INTERNAL void jpatchercontroller_saveboxrects(t_object *controller, t_symbol *which,
                                                  int32_t ac, t_atom *av) ZOL_NOEXCEPT;
/* Returns boxes to their default appearance, as one step. */
ZOL_INTERNAL t_zol_err jpatchercontroller_setdefaults(t_object *controller, int32_t ac,
                                                      t_atom *av) ZOL_NOEXCEPT;

/* Fits a box's width to its text: the rectangle view shows, or without a view the patching
   rectangle and, for a box in the presentation, the presentation one too. Nothing for a box
   without "bfixwidth". */
ZOL_INTERNAL void jpatchercontroller_fixboxwidth(t_object *box, t_object *view) ZOL_NOEXCEPT;

/* Box and cord creation shared by the box, cord and paste edits. */
/* A "newobjects" send recreating boxes as they are now, front-most first; null for none. */
ZOL_INTERNAL t_object *jpatchercontroller_newobjectssend(
    t_object *controller, t_atom_long flags, const std::vector<t_object *> &boxes) noexcept;
/* Records "newobjects" and "newlines" (the boxes' cords) on the do list (appended) or the undo
   list (in front, boxes replayed first). */
ZOL_INTERNAL t_zol_err
jpatchercontroller_recordnewobjects(t_object *controller, int32_t undo, t_atom_long flags,
                                    const std::vector<t_object *> &boxes) noexcept;
/* Applies the creation flags to the boxes of the patcher's new-object log and records the
   step (unless flag 0x200). Answers -1. */
ZOL_INTERNAL t_zol_err jpatchercontroller_finishnewobjects(t_object *controller, t_object *view,
                                                           t_atom_long flags) noexcept;
/* Commits the text the user typed into box ("entertext" without new text) inside a user
   interface event context; answers what "entertext" answers. */
ZOL_INTERNAL t_zol_err jpatchercontroller_entertext_box(t_object *controller, t_object *box,
                                                        int32_t fixwidth) noexcept;
/* Keeps how box stands now, to undo the text edit that follows. */
ZOL_INTERNAL void jpatchercontroller_capturetextstate(t_object *controller, t_object *box) noexcept;
/* A "newlines" send recreating the cords (object atoms), or null. */
ZOL_INTERNAL t_object *jpatchercontroller_newlinessend(t_object *controller, t_atom_long n,
                                                       t_atom *cords) noexcept;
/* Records "newlines" of the cords on the do list or (in front) the undo list. -1 when they
   cannot be described. */
ZOL_INTERNAL t_zol_err jpatchercontroller_recordnewlines(t_object *controller, int32_t undo,
                                                         t_atom_long n, t_atom *cords) noexcept;
/* Moves boxes so the cords from outlet 0 or into inlet 0 between them run straight down. */
ZOL_INTERNAL void jpatchercontroller_lineupconnections(t_object *controller, int32_t ac,
                                                       t_atom *boxes) noexcept;

/* The view's selection kept for an automatic connection, and let go. */
ZOL_INTERNAL void jpatchercontroller_snapshotselection(t_object *controller) noexcept;
ZOL_INTERNAL void jpatchercontroller_clearselectionsnapshot(t_object *controller) noexcept;
/* Records "boxgroup_create" of the boxes (object atoms) to redo and "boxgroup_delete" to undo. */
ZOL_INTERNAL void jpatchercontroller_recordboxgroup(t_object *controller, int32_t ac,
                                                    t_atom *boxes) noexcept;
/* The copied dictionary of boxes (object atoms): boxes, the cords among them and their groups;
   new, or null. */
ZOL_INTERNAL t_dictionary *jpatchercontroller_copytodictionary(t_object *controller, int32_t ac,
                                                               t_atom *boxes) noexcept;
/* Pastes a dictionary or older patcher text with creation flags as one step. */
ZOL_INTERNAL t_zol_err jpatchercontroller_pastefromdictionary(t_object *controller, t_dictionary *d,
                                                              t_atom_long flags) noexcept;
ZOL_INTERNAL t_zol_err jpatchercontroller_pastefrombinbuf(t_object *controller, t_binbuf *b,
                                                          int16_t kind, t_atom_long flags) noexcept;
/* The clipboard pasted as the menu's Paste does: brought to front, scrolled to, selected and
   kept in view (flags 83). */
ZOL_INTERNAL t_zol_err jpatchercontroller_pasteflags83(t_object *controller) noexcept;
/* The clipboard pasted with its top-left at a point. */
ZOL_INTERNAL t_zol_err jpatchercontroller_pasteat(t_object *controller, double x,
                                                  double y) noexcept;
/* Copies boxes (atoms naming them) to the clipboard, as compressed text when compressed is set. */
ZOL_INTERNAL t_zol_err jpatchercontroller_copy_compressed(t_object *controller, int32_t ac,
                                                          t_atom *boxes,
                                                          int32_t compressed) noexcept;
/* The dictionary registered under name pasted with its top-left at a point; without one the
   error "no dict for %s" and -1. */
ZOL_INTERNAL t_zol_err jpatchercontroller_pastenameddictionary(t_object *controller,
                                                               t_symbol *name, double x,
                                                               double y) noexcept;

/* Reshaping a cord (the cord, or a reference dictionary naming it). Removing a segment is one
   step named by key "removesegment"; -1 when the cord does not resolve. A move of a drag
   records the midpoints before it when first is set and after it always, each in a transaction
   of its own named by key "movelines" (recordmidpoints), so the view holds one open around the
   drag. */
ZOL_INTERNAL t_zol_err jpatchercontroller_recordmidpoints(t_object *controller, int32_t undo,
                                                          t_object *cord) noexcept;
ZOL_INTERNAL t_zol_err jpatchercontroller_removesegment(t_object *controller, t_object *cord,
                                                        t_atom_long index) noexcept;
ZOL_INTERNAL t_zol_err jpatchercontroller_movesegment(t_object *controller, t_object *cord,
                                                      bool first, t_atom_long index, double dx,
                                                      double dy) noexcept;

/* Replaces box by the box of its class's prototype name, as one step named
   "applyprototype (name)"; -1 when no prototype can be read. */
ZOL_INTERNAL t_zol_err jpatchercontroller_applyprototype(t_object *controller, t_object *box,
                                                         t_symbol *name) noexcept;
