// SPDX-License-Identifier: GPL-3.0-or-later
/* Drops onto boxes: what every box offers a drag (a message box connected above it for dragged
   attribute or message names, a prototype, its colour attributes; else what its object offers),
   the hover state while a drag is over it, and the action methods a drop runs. The object that
   answers for the box is its "dragtarget", else its held object, else the box. A connecting
   action is one undoable step: the new message box and its cord into inlet 0. Main thread. */
#include <string>
#include <vector>

#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/document/editing/jpatchercontroller_calls.h"
#include "patcher/document/editing/jpatchercontroller_edits.h"
#include "patcher/document/editing/undo_internal.h"
#include "patcher/document/drag/jdrag.h"
#include "patcher/document/attributes/jpatcher_accessors.h"
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_path.h"
#include "zol_strutil.h"
#include "zol_sysmem.h"
#include "zol_translation.h"

namespace {

// Turns a drag over a box into offered actions and carries out the one dropped. box_acceptsdrag
// picks the offers and registers each with jdrag_add under a method name; box_dragdrop later hands
// the drop to jdrag_process_drop. The method names in the offers must match those bound in
// jbox_drop_addmethods. Actions that make a message box pass through connect_new, while the
// prototype and colour actions call the controller directly. b_dropview carries the drop's view to
// code that asks for the lock state without having a view.
const char *const connect_text = "Connect a message box to this object";

// The view's lock decides before the patcher's. Without a view argument, the view of a drop in
// progress (b_dropview, set only by box_dragdrop) stands in; only with neither is the patcher's
// own "locked" read. A box with no view and no patcher counts as unlocked.
bool box_locked(t_jbox *b, t_object *view)
{
    if (!view) view = b->b_dropview;
    if (view) return object_attr_getlong(view, gensym("locked")) != 0;
    return b->b_patcher && object_attr_getlong(b->b_patcher, gensym("locked")) != 0;
}

// A "dragtarget" method that answers null isn't final: the choice falls through to the held
// object, then to the box, so the result is never null.
t_object *drop_target(t_jbox *b, bool locked)
{
    t_object *box = &b->b_ob;
    if (zgetfn(box, gensym("dragtarget"))) {
        t_object *t = jbox_get_dragtarget(box, locked ? 1 : 0);
        if (t) return t;
    }
    return b->b_firstin ? b->b_firstin : box;
}

// Looks for the handler first, so a target without it simply offers nothing. Whatever non-zero
// word the handler returns becomes 1.
t_atom_long ask(t_object *target, const char *selector, t_object *drag, t_object *view)
{
    t_symbol *s = gensym(selector);
    if (!target || !zgetfn(target, s)) return 0;
    return reinterpret_cast<t_ptr_int>(object_method(target, s, drag, view)) != 0 ? 1 : 0;
}

bool is_attribute(t_object *o, t_symbol *name)
{
    return o && name && object_attr_get(o, name) != nullptr;
}

// Dragged attribute or message names: a message box connected above the box.
t_atom_long offer_names(t_jbox *b, t_object *drag, t_object *target)
{
    t_object *box = &b->b_ob;
    t_atom_long n = 0;
    t_atom *names = nullptr;
    jdrag_getitemnames(drag, &n, &names);
    if (n == 0 || !names) return 0;
    // True only when all the dragged names are attributes of o; a single plain message name makes
    // it false.
    auto every = [&](t_object *o) {
        for (t_atom_long i = 0; i < n; ++i)
            if (!is_attribute(o, atom_getsym(&names[i]))) return false;
        return true;
    };
    t_symbol *message = nullptr;
    // The names need to be attributes of one and the same object: all of the target, or all of the
    // box. Two names split between them don't pass here.
    if (every(target) || (target != box && every(box))) {
        message = gensym("drag_attr_connectmessage");
    } else {
        t_object *against = target != box ? box : target;
        t_symbol *first = nullptr;
        // Stops at the first name that isn't an attribute; that name alone decides whether the
        // message action is offered, by the target having a method for it.
        for (t_atom_long i = 0; i < n && !first; ++i)
            if (!is_attribute(against, atom_getsym(&names[i]))) first = atom_getsym(&names[i]);
        if (first && zgetfn(target, first)) message = gensym("drag_connectmessage");
    }
    // The symbols outlive this array, so first and message stay usable after it is freed.
    sysmem_freeptr(names);
    if (!message) return 0;
    jdrag_add(drag, box, message, symbol_tr(gensym(connect_text))->s_name, target);
    return 1;
}

// The prototype is read only to learn that it exists for the target's class; the dictionary is
// dropped at once, and a failed read that still left one behind frees it too.
t_atom_long offer_prototype(t_jbox *b, t_object *drag, t_object *target)
{
    t_symbol *name = jdrag_getitemname(drag, 0);
    t_dictionary *d = nullptr;
    if (jpatcher_proto_read(object_classname(target), name, &d) != ZOL_ERR_NONE || !d) {
        if (d) object_free(d);
        return 0;
    }
    object_free(d);
    char text[2048];
    jdrag_filldescription(text, sizeof text,
                          symbol_tr(gensym("Apply the %s prototype to this object"))->s_name,
                          name->s_name, "");
    jdrag_add(drag, &b->b_ob, gensym("drag_applyprototype"), text, target);
    return 1;
}

// Every visible colour attribute of the box; the one named by the dragged label first.
t_atom_long offer_colors(t_jbox *b, t_object *drag)
{
    t_object *box = &b->b_ob;
    t_object *first = jdrag_getobject(drag, 0);
    t_symbol *label = first ? object_attr_getsym(first, gensym("label")) : nullptr;
    t_atom_long count = 0;
    t_symbol **names = nullptr;
    if (object_attr_getnames(box, &count, &names) != ZOL_ERR_NONE || !names) return 0;
    std::vector<t_symbol *> colors;
    bool labelled = false;
    for (t_atom_long i = 0; i < count; ++i) {
        t_symbol *name = names[i];
        // Symbols are unique per string, so comparing pointers compares the names. Attributes that
        // are not "rgba", are invisible, or have an alias set are left out of the offer.
        if (object_attr_attr_getsym(box, name, gensym("style")) != gensym("rgba")) continue;
        if (object_attr_attr_getlong(box, name, gensym("invisible"))) continue;
        t_symbol *alias = object_attr_attr_getsym(box, name, gensym("alias"));
        if (alias && alias != gensym("")) continue;
        // With colours a, b and c and a dragged label of "b", the list becomes b, a, c and
        // labelled turns true. Without a match the order stays that of the attribute list and the
        // menu is forced.
        if (label && label != gensym("") && name == label) {
            colors.insert(colors.begin(), name);
            labelled = true;
        } else {
            colors.push_back(name);
        }
    }
    sysmem_freeptr(names);
    // Asked again on every box the drag meets: a match here takes the labelled action.
    jdrag_setforcemenu(drag, labelled ? 0 : 1);
    for (t_symbol *name : colors) {
        t_symbol *shown = object_attr_attr_getsym(box, name, gensym("label"));
        if (!shown || shown == gensym("")) shown = name;
        char text[2048];
        jdrag_filldescription(text, sizeof text, symbol_tr(gensym("Set %s"))->s_name,
                              symbol_tr(shown)->s_name, "");
        // The attribute's real name goes along with the action, not the translated label shown in
        // the text, since box_drag_applycolor needs the name to set the value.
        jdrag_add(drag, box, gensym("drag_applycolor"), text, name);
    }
    return colors.empty() ? 0 : 1;
}

// A locked box makes none of its own offers; only its target is asked. When unlocked, the first
// matching role settles the answer: a prototype drag that can't be read returns 0 and doesn't go
// on to ask the target. The catch keeps an allocation failure from ending the program, as the
// function is noexcept.
t_atom_long box_acceptsdrag(t_jbox *b, t_object *drag, t_object *view) noexcept
{
    if (!jdrag_isvalid(drag)) return 0;
    try {
        const bool locked = box_locked(b, view);
        t_object *target = drop_target(b, locked);
        if (locked) return ask(target, "acceptsdrag_locked", drag, view);
        if (jdrag_matchdragrole(drag, gensym("attribute"), 1) ||
            jdrag_matchdragrole(drag, gensym("message"), 1))
            return offer_names(b, drag, target);
        if (jdrag_matchdragrole(drag, gensym("prototype"), 1))
            return offer_prototype(b, drag, target);
        if (jdrag_matchdragrole(drag, gensym("color"), 1)) return offer_colors(b, drag);
        return ask(target, "acceptsdrag_unlocked", drag, view);
    } catch (...) {
        return 0;
    }
}

// The redraw is what makes the changed highlight flag visible.
void hover(t_jbox *b, char on)
{
    b->b_hilitedragging = on;
    jbox_redraw(b);
}

void *box_dragenter(t_jbox *b) noexcept
{
    hover(b, 1);
    return nullptr;
}

void *box_dragexit(t_jbox *b) noexcept
{
    hover(b, 0);
    return nullptr;
}

void *box_dragmove(t_jbox *) noexcept
{
    return nullptr;
}

void *box_dragdrop(t_jbox *b, t_object *drag, t_object *view, t_ptr_int modifiers, t_ptr_int x,
                   t_ptr_int y) noexcept
{
    t_object *box = &b->b_ob;
    // Set before the action runs, so that box_locked called with no view meanwhile reads the lock
    // of the view that took the drop.
    b->b_dropview = view;
    jdrag_process_drop(drag, box, view, gensym("dropaction"), modifiers, double(x), double(y));
    // The action may have replaced the box (a prototype, a new patcher).
    if (!liveobject_check(box)) return nullptr;
    // Reached only while the box still exists, since both this and the next line write into it.
    // Clearing b_dropview returns later lock queries to the patcher.
    hover(b, 0);
    b->b_dropview = nullptr;
    return nullptr;
}

t_object *controller_of(t_jbox *b)
{
    t_jpatcher *p = b->b_patcher ? jpatcher_record(b->b_patcher) : nullptr;
    return p ? p->controller : nullptr;
}

// One step: the drag places the next box above this one, make() makes it, a cord joins them.
template <class Make>
void connect_new(t_jbox *b, t_object *drag, t_object *view, Make make)
{
    t_object *controller = controller_of(b);
    if (!controller) return;
    jpatchercontroller_begintransaction_key(controller, "insertobject");
    jdrag_setboxlocation(drag, &b->b_ob);
    auto *made = static_cast<t_object *>(make());
    jdrag_takeboxlocation(drag);  // not left for a later drop when nothing was made
    if (made && liveobject_check(&b->b_ob)) {
        // The controller's current view is borrowed for the cord and put back afterwards, so later
        // edits don't run against the drop's view.
        t_object *before = jpatchercontroller_getpatcherview(controller);
        jpatchercontroller_setpatcherview(controller, view);
        jpatchercontroller_connect(controller, made, 0, &b->b_ob, 0);
        jpatchercontroller_setpatcherview(controller, before);
    }
    jpatchercontroller_endtransaction(controller);
}

// The patcher's handler makes the box. If the patcher has no such handler the lambda returns null,
// and connect_new closes its transaction without a cord.
void ask_patcher(t_jbox *b, const char *handler, t_object *drag, t_ptr_int index,
                 t_object *view)
{
    connect_new(b, drag, view, [&]() -> void * {
        t_symbol *s = gensym(handler);
        if (!b->b_patcher || !zgetfn(b->b_patcher, s)) return nullptr;
        // The untyped call takes pointer-sized arguments, so the index travels as a pointer.
        return object_method(b->b_patcher, s, drag, reinterpret_cast<void *>(index), view,
                             nullptr);
    });
}

void *box_drag_connectmessage(t_jbox *b, t_object *drag, t_ptr_int index, t_object *view) noexcept
{
    ask_patcher(b, "drag_message", drag, index, view);
    return nullptr;
}

void *box_drag_attr_connectmessage(t_jbox *b, t_object *drag, t_ptr_int index,
                                   t_object *view) noexcept
{
    ask_patcher(b, "drag_attr_attrui", drag, index, view);
    return nullptr;
}

void *box_drag_generic_connectmessage(t_jbox *b, t_object *drag, t_ptr_int index,
                                      t_object *view, t_symbol *selector, t_ptr_int count,
                                      t_atom *atoms) noexcept
{
    connect_new(b, drag, view, [&]() -> void * {
        return jdrag_createmessage(drag, view, selector, count, atoms, index);
    });
    return nullptr;
}

t_symbol *item_symbol(t_object *drag, t_atom_long index)
{
    return gensym(jdrag_getitemstring(drag, index, 0, 0));
}

// Each dragged item gets its own message box through a separate connect_new, and so its own begin
// and end of a transaction: three items make three passes. The live check runs before each pass
// because the one before may have freed the box.
void *box_drag_jbox_connect(t_jbox *b, t_object *drag, t_ptr_int index, t_object *view,
                            t_symbol *selector) noexcept
{
    for (t_atom_long i = 0; i < jdrag_itemcount(drag) && liveobject_check(&b->b_ob); ++i) {
        t_atom name;
        atom_setsym(&name, item_symbol(drag, i));
        box_drag_generic_connectmessage(b, drag, index, view, selector, 1, &name);
    }
    return nullptr;
}

void *box_drag_jbox_message(t_jbox *b, t_object *drag, t_ptr_int, t_object *,
                            t_symbol *selector) noexcept
{
    for (t_atom_long i = 0; i < jdrag_itemcount(drag) && liveobject_check(&b->b_ob); ++i) {
        t_atom name;
        t_symbol *item = item_symbol(drag, i);
        atom_setsym(&name, item);
        t_atom rv;
        // With a selector, the item is its single argument: selector "set" and item "foo" send
        // "set foo". Without one, the item itself is the message, sent with no arguments.
        if (selector) object_method_typed(&b->b_ob, selector, 1, &name, &rv);
        else object_method_typed(&b->b_ob, item, 0, nullptr, &rv);
    }
    return nullptr;
}

void *box_drag_applyprototype(t_jbox *b, t_object *drag, t_ptr_int index) noexcept
{
    t_object *controller = controller_of(b);
    if (!controller) return nullptr;
    char name[ZOL_PATH_MAX] = {};
    // Copied into a local buffer because the steps below shorten the name in place.
    strncpy_zero(name, jdrag_getitemstring(drag, index, 0, 0), ZOL_PATH_MAX);
    if (jdrag_pathlike(name)) {
        // Only the file part of a path names the prototype. If the split fails or yields no file
        // name, the full string is kept.
        char folder[ZOL_PATH_MAX] = {}, file[ZOL_PATH_MAX] = {};
        if (path_splitnames(name, folder, file) == 0 && file[0])
            strncpy_zero(name, file, ZOL_PATH_MAX);
    }
    jdrag_stripdocumentsuffix(name);
    jpatchercontroller_applyprototype(controller, &b->b_ob, gensym(name));
    return nullptr;
}

// The colour comes from the "color" attribute of the first dragged object and is set through the
// controller, as a list of one box, rather than written on the box directly.
void *box_drag_applycolor(t_jbox *b, t_object *drag, t_ptr_int, t_object *,
                          t_symbol *attribute) noexcept
{
    t_object *controller = controller_of(b);
    t_object *first = jdrag_getobject(drag, 0);
    if (!controller || !first || !attribute) return nullptr;
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (object_attr_getvalueof(first, gensym("color"), &ac, &av) == ZOL_ERR_NONE && ac > 0 &&
        av) {
        t_atom box;
        atom_setobj(&box, &b->b_ob);
        jpatchercontroller_setattr(controller, 1, &box, attribute, 0, ac, av);
    }
    // Freed outside the test above, so an array returned along with an error or a zero count is
    // released as well.
    if (av) sysmem_freeptr(av);
    return nullptr;
}

}  // namespace

// Lists the roles the box takes: its target's roles for the current lock state, preceded by "box"
// when unlocked. There is no view to pass, so the lock comes from a drop in progress or from the
// patcher.
t_zol_err jbox_droprole_get(t_jbox *b, t_object *, int32_t *ac, t_atom **av) noexcept
{
    if (!ac || !av) return ZOL_ERR_INVALID_PTR;
    const bool locked = box_locked(b, nullptr);
    t_object *target = drop_target(b, locked);
    int32_t n = 0;
    t_atom *values = nullptr;
    if (target)
        object_attr_getvalueof(target, gensym(locked ? "droprole_locked" : "droprole_unlocked"),
                               &n, &values);
    // A count without an array would make the copy loop read through null.
    if (!values) n = 0;
    // Unlocked with two target roles gives 3 atoms, "box" first. Locked with none gives 0: the
    // allocation is skipped, av is left as it was and the count is set to 0.
    const int32_t total = n + (locked ? 0 : 1);
    char alloc = 0;
    if (total > 0 && atom_alloc_array(total, ac, av, &alloc) != ZOL_ERR_NONE) {
        if (values) sysmem_freeptr(values);
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    int32_t at = 0;
    if (!locked) atom_setsym(&(*av)[at++], gensym("box"));
    for (int32_t i = 0; i < n; ++i) (*av)[at++] = values[i];
    if (values) sysmem_freeptr(values);
    *ac = at;
    return ZOL_ERR_NONE;
}

void jbox_drop_addmethods(t_class *c) noexcept
{
    // box_acceptsdrag returns a number where the other handlers return a pointer, so it is bound
    // through answer_word.
    class_addcodemethod(c, as_method(answer_word<box_acceptsdrag, t_jbox *, t_object *,
                                                 t_object *>),
                        "acceptsdrag");
    class_addcodemethod(c, as_method(box_dragenter), "dragenter");
    class_addcodemethod(c, as_method(box_dragexit), "dragexit");
    class_addcodemethod(c, as_method(box_dragmove), "dragmove");
    class_addcodemethod(c, as_method(box_dragdrop), "dragdrop");
    class_addcodemethod(c, as_method(box_drag_connectmessage), "drag_connectmessage");
    class_addcodemethod(c, as_method(box_drag_attr_connectmessage), "drag_attr_connectmessage");
    class_addcodemethod(c, as_method(box_drag_generic_connectmessage),
                        "drag_generic_connectmessage");
    class_addcodemethod(c, as_method(box_drag_applyprototype), "drag_applyprototype");
    class_addcodemethod(c, as_method(box_drag_applycolor), "drag_applycolor");
    class_addcodemethod(c, as_method(box_drag_jbox_connect), "drag_jbox_connect");
    class_addcodemethod(c, as_method(box_drag_jbox_message), "drag_jbox_message");
}
