// SPDX-License-Identifier: GPL-3.0-or-later
/* The edit controller's calls for code: the atom lists of its messages built from plain
   arguments. Boxes go as object atoms, which the messages resolve like references. Main
   thread. */
#include "patcher/document/editing/jpatchercontroller_calls.h"

#include <cstdio>
#include <vector>

#include "patcher/document/editing/jpatchercontroller_edits.h"
#include "patcher/document/editing/undo_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "zol_jbox.h"
#include "zol_patcher.h"
#include "zol_translation.h"

using namespace controller_edits;

namespace {

// Most calls here check their pointers, lay out one message's arguments in the order it reads them
// and hand the list to perform, which sends it to the controller and returns the answer as an
// error code. Moving boxes and making a cord go to the patcher instead. Resizing performs nothing:
// it records sends on the open step's undo and do lists, so a transaction must be open by then.
// Transforming a box first builds the replacement dictionary, then performs "replace" inside a
// transaction of its own.
t_atom object_atom(void *thing)
{
    t_atom a;
    atom_setobj(&a, thing);
    return a;
}

t_atom long_atom(t_atom_long n)
{
    t_atom a;
    atom_setlong(&a, n);
    return a;
}

t_atom sym_atom(t_symbol *s)
{
    t_atom a;
    atom_setsym(&a, s);
    return a;
}

// A null array or a count of zero or less gives an empty list rather than an error, so the group
// calls still send their message, with no boxes in it. Null entries within the array are not
// filtered out.
std::vector<t_atom> calls_box_atoms(t_atom_long count, t_object **boxes)
{
    std::vector<t_atom> atoms;
    for (t_atom_long i = 0; boxes && i < count; ++i) atoms.push_back(object_atom(boxes[i]));
    return atoms;
}

// Takes the list by value, so callers can pass a braced list or a temporary and send still gets a
// named vector to work on. A null controller is refused here, which is why most callers check only
// their other arguments.
t_zol_err perform(t_object *controller, const char *message, std::vector<t_atom> atoms)
{
    if (!controller) return ZOL_ERR_GENERIC;
    return static_cast<t_zol_err>(send(controller, message, atoms));
}

}  // namespace

t_zol_err jpatchercontroller_newobject(t_object *controller, t_atom_long flags,
                                       t_dictionary *entry) noexcept
{
    if (!entry) return ZOL_ERR_GENERIC;
    return perform(controller, "newobjects", {long_atom(flags), object_atom(entry)});
}

// A direct call to the patcher, not a controller message, so it can return the new cord itself
// where its neighbours return an error code.
t_object *jpatchercontroller_connect(t_object *controller, t_object *from, t_atom_long outlet,
                                     t_object *to, t_atom_long inlet) noexcept
{
    return jpatcher_connectboxes(jpatchercontroller_getpatcher(controller), from, outlet, to,
                                 inlet);
}

t_zol_err jpatchercontroller_replacewithdictionary(t_object *controller, t_dictionary *d,
                                                   t_object *box, t_atom_long flags) noexcept
{
    // Both objects are checked before the list is built, because perform looks only at the
    // controller and would send a null atom on.
    if (!d || !box) return ZOL_ERR_GENERIC;
    return perform(controller, "replace", {long_atom(flags), object_atom(d), object_atom(box)});
}

t_zol_err jpatchercontroller_completeconnection_cord(t_object *controller, t_object *cord,
                                                     t_object *object,
                                                     t_atom_long index) noexcept
{
    return perform(controller, "completeconnection",
                   {object_atom(cord), object_atom(object), long_atom(index)});
}

// The four group calls share one argument form, the boxes alone, and differ only in the message
// name. None of them checks the boxes itself: a null array arrives as an empty list.
t_zol_err jpatchercontroller_boxgroup_create(t_object *controller, t_atom_long count,
                                             t_object **boxes) noexcept
{
    return perform(controller, "boxgroup_create", calls_box_atoms(count, boxes));
}

t_zol_err jpatchercontroller_boxgroup_append(t_object *controller, t_atom_long count,
                                             t_object **boxes) noexcept
{
    return perform(controller, "boxgroup_append", calls_box_atoms(count, boxes));
}

t_zol_err jpatchercontroller_boxgroup_delete(t_object *controller, t_atom_long count,
                                             t_object **boxes) noexcept
{
    return perform(controller, "boxgroup_delete", calls_box_atoms(count, boxes));
}

t_zol_err jpatchercontroller_boxgroup_remove(t_object *controller, t_atom_long count,
                                             t_object **boxes) noexcept
{
    return perform(controller, "boxgroup_remove", calls_box_atoms(count, boxes));
}

t_zol_err jpatchercontroller_moveboxes_by(t_object *controller, t_atom_long count,
                                          t_object **boxes, t_symbol *which, double dx,
                                          double dy) noexcept
{
    t_object *patcher = jpatchercontroller_getpatcher(controller);
    // An empty move is refused before anything is sent, so a caller gets -1 for no boxes rather
    // than a success that moved nothing.
    if (!patcher || !which || !boxes || count <= 0) return ZOL_ERR_GENERIC;
    // The three leading atoms are which, dx and dy, and the boxes follow: two boxes make a list of
    // five atoms.
    std::vector<t_atom> atoms(3);
    atom_setsym(&atoms[0], which);
    atom_setfloat(&atoms[1], dx);
    atom_setfloat(&atoms[2], dy);
    for (const t_atom &a : calls_box_atoms(count, boxes)) atoms.push_back(a);
    // The answer comes back through this atom. It starts at 0 so that a method which leaves it
    // untouched reads as no error.
    t_atom result;
    atom_setlong(&result, 0);
    object_method_typed(patcher, gensym("moveboxes"), static_cast<int32_t>(atoms.size()),
                        atoms.data(), &result);
    return static_cast<t_zol_err>(atom_getlong(&result));
}

void jpatchercontroller_recordboxrects_both(t_object *controller, int32_t undo,
                                            t_object *box) noexcept
{
    if (!controller || !box) return;
    t_atom a = object_atom(box);
    // No rectangle is passed, only the box, so what gets recorded is how the box stands at the
    // time of the call. For undo, call this before the change; for redo, after it.
    jpatchercontroller_recordboxrects(controller, undo, gensym("patching_rect"), 1, &a);
    jpatchercontroller_recordboxrects(controller, undo, gensym("presentation_rect"), 1, &a);
}

namespace {

// Builds a "setboxrect" send without performing it. The box goes in through reference_atom rather
// than as a plain object atom, since the send is kept on a step and played later. rect must hold
// four values, which follow the box in the list.
t_object *boxrect_send(t_object *controller, t_symbol *which, t_object *box, const double *rect)
{
    std::vector<t_atom> atoms(2);
    atom_setsym(&atoms[0], which);
    atom_setlong(&atoms[1], 1);
    atoms.push_back(reference_atom(controller, box));
    for (int i = 0; i < 4; ++i) {
        t_atom a;
        atom_setfloat(&a, rect[i]);
        atoms.push_back(a);
    }
    return make_send(controller, "setboxrect", atoms);
}

// Builds a "setattr" send for one box, again without performing it. The font size stands ahead of
// the box in the list, the reverse of the rectangle send, where the values come last.
t_object *fontsize_send(t_object *controller, t_object *box, double size)
{
    std::vector<t_atom> atoms(4);
    atom_setsym(&atoms[0], gensym("fontsize"));
    atom_setlong(&atoms[1], -1);
    atom_setlong(&atoms[2], 1);
    atom_setfloat(&atoms[3], size);
    atoms.push_back(reference_atom(controller, box));
    return make_send(controller, "setattr", atoms);
}

// A send that could not be made is skipped silently, so the other sends of the same resize are
// still recorded.
void record(t_object *controller, int32_t undo, t_object *send)
{
    if (send) jpatchercontroller_record(controller, undo, send, nullptr, nullptr);
}

}  // namespace

t_zol_err jpatchercontroller_recordresize(t_object *controller, t_object *box, t_symbol *which,
                                          const double *before, double fontsize_before) noexcept
{
    if (!controller || !box || !which || !before || !jpatchercontroller_getopenstep(controller))
        return ZOL_ERR_GENERIC;
    const double fontsize = object_attr_getfloat(box, gensym("fontsize"));
    // The font is recorded only when it was known and really changed: 12 before and 18 now gives
    // both font sends, while 12 and 12, or a size before of 0, gives none.
    const bool scaled = fontsize_before > 0 && fontsize_before != fontsize;
    double now[4];
    // The box already has its new size here, so the redo rectangle is read from it, while the old
    // one has to come from the caller.
    read_rect(box, which, now);
    // The undo list takes each send at its front: the font goes back before the rectangle,
    // whose height the font would otherwise change again.
    record(controller, 1, boxrect_send(controller, which, box, before));
    if (scaled) record(controller, 1, fontsize_send(controller, box, fontsize_before));
    // The redo pair is recorded font first and rectangle second, the opposite of the undo pair
    // above, so that here too the rectangle has the last word on the height.
    if (scaled) record(controller, 0, fontsize_send(controller, box, fontsize));
    record(controller, 0, boxrect_send(controller, which, box, now));
    return ZOL_ERR_NONE;
}

t_zol_err jpatchercontroller_setpatcherattr_values(t_object *controller, t_symbol *attribute,
                                                   t_atom_long count, t_atom *values) noexcept
{
    // A count of 0 is valid even with null values and sends just the attribute and the 0. Null
    // values with a positive count are refused before the loop would read them.
    if (!attribute || count < 0 || (count > 0 && !values)) return ZOL_ERR_GENERIC;
    std::vector<t_atom> atoms(1);
    atom_setsym(&atoms[0], attribute);
    // The count precedes the values so the message can tell how many belong to the attribute: two
    // values make a list of four atoms.
    atoms.push_back(long_atom(count));
    for (t_atom_long i = 0; i < count; ++i) atoms.push_back(values[i]);
    return perform(controller, "setpatcherattr", atoms);
}

t_zol_err jpatchercontroller_setparameterattr_values(t_object *controller, t_symbol *name,
                                                      t_symbol *attribute, t_atom_long count,
                                                      t_atom *values) noexcept
{
    if (!name || !attribute || count < 0 || (count > 0 && !values)) return ZOL_ERR_GENERIC;
    // The same layout as for patcher attributes with the parameter's name in front: name,
    // attribute, count, then the values.
    std::vector<t_atom> atoms(2);
    atom_setsym(&atoms[0], name);
    atom_setsym(&atoms[1], attribute);
    atoms.push_back(long_atom(count));
    for (t_atom_long i = 0; i < count; ++i) atoms.push_back(values[i]);
    return perform(controller, "setparameterattr", atoms);
}

t_zol_err jpatchercontroller_dictionary_setattr(t_object *controller, t_symbol *prefix,
                                                t_dictionary *d, t_atom_long inherit,
                                                t_atom_long count, t_object **boxes) noexcept
{
    // Missing arguments count as nothing to do and return no error, unlike in the other calls
    // here.
    if (!controller || !prefix || !d) return ZOL_ERR_NONE;
    // Built once and used for each key, so all the attributes go to the same boxes.
    std::vector<t_atom> targets = calls_box_atoms(count, boxes);
    int32_t n = 0;
    t_symbol **keys = nullptr;
    // Locked while walked: a box told of its new value must not change the keys under us.
    dictionary_transaction_lock(d);
    dictionary_getkeys_ordered(d, &n, &keys);
    for (int32_t i = 0; keys && i < n; ++i) {
        int32_t vn = 0;
        t_atom *vv = nullptr;
        // A key whose value cannot be read as atoms is passed over, and the walk goes on with the
        // next one.
        if (dictionary_getatoms_ext(d, keys[i], 0, &vn, &vv) != ZOL_ERR_NONE) continue;
        char name[512];
        // The prefix and key are joined by an underscore: prefix "bar" and key "color" set
        // "bar_color". A joined name longer than 511 characters is cut to fit the buffer.
        std::snprintf(name, sizeof name, "%s_%s", prefix->s_name, keys[i]->s_name);
        // The answer is not kept: one attribute being refused does not stop the rest, and the
        // caller still gets 0.
        jpatchercontroller_setattr(controller, static_cast<int32_t>(targets.size()),
                                   targets.data(), gensym(name), inherit,
                                   vn, vv);
    }
    dictionary_transaction_unlock(d);
    // The key array is the caller's to free and needs the same count it was returned with, so n
    // must not change during the walk.
    if (keys) dictionary_freekeys(d, n, keys);
    return ZOL_ERR_NONE;
}

t_zol_err jpatchercontroller_setpatchlinecolor(t_object *controller, t_object *thing,
                                               t_atom_long inherit,
                                               const double *color) noexcept
{
    if (!thing || !color) return ZOL_ERR_GENERIC;
    t_atom target = object_atom(thing);
    t_atom values[4];
    // Reads exactly four numbers, so color must point to at least four doubles.
    for (int i = 0; i < 4; ++i) atom_setfloat(&values[i], color[i]);
    return jpatchercontroller_setattr(controller, 1, &target, gensym("patchlinecolor"), inherit,
                                      4, values);
}

t_zol_err object_transform_apply(t_object *box, t_symbol *name, t_dictionary **out) noexcept
{
    // The result pointer is checked and cleared before the other arguments, so after any later
    // failure the caller finds null there and has nothing to free.
    if (!out) return ZOL_ERR_INVALID_PTR;
    *out = nullptr;
    if (!box || !name) return ZOL_ERR_INVALID_PTR;
    t_object *inside = jbox_get_object(box);
    // The inner object is preferred only if it is distinct from the box and has the method.
    // Otherwise the box is tried, and as nothing has looked at its methods yet, the next line
    // checks before the call.
    t_object *target = inside && inside != box && zgetfn(inside, name) ? inside : box;
    if (!zgetfn(target, name)) return ZOL_ERR_GENERIC;
    t_dictionary *made = nullptr;
    // The transform's name is both the message and its first argument, so one method can serve
    // several names. The new box description comes back through made, and null there means the
    // transform has nothing to offer.
    object_method(target, name, name, &made);
    if (!made) return ZOL_ERR_GENERIC;
    // "replace" reads its boxes as the clipboard holds them: {"boxes": [{"box": ...}]}.
    t_dictionary *entry = dictionary_new();
    t_dictionary *boxes = dictionary_new();
    // The three dictionaries are still separate at this point, so each one has to be freed by
    // itself. Once they are nested below, the caller frees only the outer one.
    if (!entry || !boxes) {
        if (entry) object_free(entry);
        if (boxes) object_free(boxes);
        object_free(made);
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    dictionary_appenddictionary(entry, gensym("box"), reinterpret_cast<t_object *>(made));
    t_atom a = object_atom(entry);
    dictionary_appendatoms(boxes, gensym("boxes"), 1, &a);
    *out = boxes;
    return ZOL_ERR_NONE;
}

t_zol_err jpatchercontroller_transform(t_object *controller, t_object *box,
                                       t_symbol *name) noexcept
{
    if (!controller) return ZOL_ERR_GENERIC;
    t_dictionary *boxes = nullptr;
    // The transform runs before the transaction begins, so one that offers nothing leaves no empty
    // step behind. Its different errors all become ZOL_ERR_GENERIC here.
    if (object_transform_apply(box, name, &boxes) != ZOL_ERR_NONE || !boxes)
        return ZOL_ERR_GENERIC;
    // A fixed text rather than a key: the step shows in the interface's language.
    jpatchercontroller_begintransaction(controller, gensym_tr("Transform")->s_name);
    // The error is held rather than returned at once, because the transaction must be ended and
    // the dictionary freed whether or not the replacement worked.
    t_zol_err err = jpatchercontroller_replacewithdictionary(controller, boxes, box, 18);
    jpatchercontroller_endtransaction(controller);
    object_free(boxes);
    return err;
}

int32_t jpatchercontroller_begintransaction_key_ifnotreplaying(t_object *controller,
                                                               const char *key) noexcept
{
    // During a replay the changes belong to the step being replayed, so no new one is begun. The 0
    // tells the caller that it has no transaction of its own to end.
    if (!controller || jpatchercontroller_isreplaying(controller)) return 0;
    jpatchercontroller_begintransaction_key(controller, key);
    return 1;
}

t_zol_err jpatchercontroller_renametransaction(t_object *controller, const char *key) noexcept
{
    // The name is changed on the step still being recorded, so this must be called between the
    // beginning and the end of its transaction.
    t_object *step = controller ? jpatchercontroller_getopenstep(controller) : nullptr;
    if (!step) return ZOL_ERR_GENERIC;
    undoable_command_setname(step, jpatchercontroller_transactionname(key));
    return ZOL_ERR_NONE;
}

void jpatchercontroller_pastefile(t_object *controller, const char *filename, double x,
                                  double y) noexcept
{
    jpatchercontroller_pastefileat(controller, filename, x, y);
}

t_zol_err jpatchercontroller_addsnapshot(t_object *controller, t_object *box, t_dictionary *d,
                                         t_atom_long position) noexcept
{
    // Needs both the box and the dictionary; the position is passed on without a range check.
    if (!box || !d) return ZOL_ERR_GENERIC;
    return perform(controller, "addsnapshot",
                   {object_atom(box), object_atom(d), long_atom(position)});
}

t_zol_err jpatchercontroller_autosavesnapshot(t_object *controller, t_object *box,
                                              t_atom_long on) noexcept
{
    if (!box) return ZOL_ERR_GENERIC;
    // The on value is forwarded as the number it is, not reduced to 0 or 1.
    return perform(controller, "autosavesnapshot", {object_atom(box), long_atom(on)});
}

t_zol_err jpatchercontroller_setautosavesnapshot(t_object *controller, t_object *box,
                                                 t_atom_long on) noexcept
{
    return jpatchercontroller_autosavesnapshot(controller, box, on);
}

t_zol_err jpatchercontroller_replacesnapshot(t_object *controller, t_object *box, t_symbol *id,
                                             t_dictionary *d) noexcept
{
    if (!box || !id || !d) return ZOL_ERR_GENERIC;
    // The order is box, snapshot id, then the new contents. The id goes as a symbol, not as a
    // position in the list.
    return perform(controller, "replacesnapshot", {object_atom(box), sym_atom(id), object_atom(d)});
}

t_zol_err jpatchercontroller_deletesnapshot(t_object *controller, t_object *box, t_symbol *id,
                                            t_atom_long position) noexcept
{
    if (!box || !id) return ZOL_ERR_GENERIC;
    // Sends the position along with the id, so the caller has to supply both for the same
    // snapshot.
    return perform(controller, "deletesnapshot",
                   {object_atom(box), sym_atom(id), long_atom(position)});
}

t_zol_err jpatchercontroller_namesnapshot(t_object *controller, t_object *box, t_symbol *id,
                                          t_symbol *oldname, t_symbol *newname) noexcept
{
    if (!box || !id || !oldname || !newname) return ZOL_ERR_GENERIC;
    // The old name goes before the new one. Both are symbols, so swapping them would compile and
    // rename the wrong way round.
    return perform(controller, "namesnapshot",
                   {object_atom(box), sym_atom(id), sym_atom(oldname), sym_atom(newname)});
}

t_zol_err jpatchercontroller_movesnapshot(t_object *controller, t_object *box, t_symbol *id,
                                          t_atom_long position) noexcept
{
    if (!box || !id) return ZOL_ERR_GENERIC;
    return perform(controller, "movesnapshot",
                   {object_atom(box), sym_atom(id), long_atom(position)});
}

t_zol_err jpatchercontroller_mapping_update(t_object *controller, t_object *fresh,
                                            t_object *old) noexcept
{
    if (!fresh || !old) return ZOL_ERR_GENERIC;
    // The fresh mapping goes first and the one it replaces second, the same order as the
    // parameters.
    return perform(controller, "mapping_update", {object_atom(fresh), object_atom(old)});
}

t_zol_err jpatchercontroller_mapping_state(t_object *controller, t_dictionary *d) noexcept
{
    if (!d) return ZOL_ERR_GENERIC;
    return perform(controller, "mapping_state", {object_atom(d)});
}

t_zol_err jpatchercontroller_adddependency(t_object *controller) noexcept
{
    // Sends an empty list, as this message has no arguments; perform still refuses a null
    // controller.
    return perform(controller, "adddependency", {});
}

t_zol_err jpatchercontroller_setdependency(t_object *controller, t_atom_long index) noexcept
{
    return perform(controller, "setdependency", {long_atom(index)});
}

t_zol_err jpatchercontroller_removedependency(t_object *controller, t_atom_long index) noexcept
{
    return perform(controller, "removedependency", {long_atom(index)});
}

t_zol_err jpatchercontroller_pasteatpoint(t_object *controller, double x, double y) noexcept
{
    // Answers ZOL_ERR_INVALID_PTR for a null controller, where calls that go through perform
    // answer ZOL_ERR_GENERIC.
    if (!controller) return ZOL_ERR_INVALID_PTR;
    return jpatchercontroller_pasteat(controller, x, y);
}

int32_t jpatchercontroller_useduplicateoffset(t_object *controller, double dx, double dy) noexcept
{
    // The patcher is looked up before anything is changed, so a controller without one keeps its
    // offset setting and the answer is 0.
    t_object *p = controller ? jpatchercontroller_getpatcher(controller) : nullptr;
    if (!p) return 0;
    // Pasting at a point keeps the creation offset set here instead of the paste offset.
    const auto was = reinterpret_cast<t_ptr_int>(
        object_method(controller, gensym("disableoffset"), reinterpret_cast<void *>(t_ptr_int(1))));
    jpatcher_setcreationoffset(p, dx, dy);
    // This is the setting from before the call, reduced to 0 or 1. The caller must keep it and
    // send it back with "disableoffset" after the duplicate, or later pastes go on using the
    // creation offset.
    return was ? 1 : 0;
}
