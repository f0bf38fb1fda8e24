// SPDX-License-Identifier: GPL-3.0-or-later
/* The controller's edits of attributes: any attribute of boxes and cords ("setattr", the
   stored send the visibility, click and presentation edits record too), of the patcher
   ("setpatcherattr"), of a parameter found by its long name ("setparameterattr"), of an object
   bound to a name ("setglobalattr", which is not undoable),
   and the return of boxes to their default appearance. One gesture keeps one stored send per
   attribute and box on each list: the value before it to undo, the last one to redo.
   Main thread. */
#include "patcher/document/editing/jpatchercontroller_edits.h"

#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "patcher/document/parameters/jpatcher_parameter_lookup.h"
#include "zol_jbox.h"
#include "zol_post.h"
#include "zol_style.h"
#include "zol_sysmem.h"

using namespace controller_edits;

namespace {

// A box by id, or what a reference names (a box or a cord).
t_object *resolve_thing(t_object *controller, t_atom *a)
{
    // A symbol atom is looked up as an id, and an object atom is resolved as a reference against
    // the controller's patcher. Any other atom type, or a null object, gives null, which the
    // callers treat as "skip this one".
    if (atom_gettype(a) == atomtype_sym) return resolve(controller, a);
    if (atom_gettype(a) != atomtype_obj || !atom_getobj(a)) return nullptr;
    auto *o = static_cast<t_object *>(atom_getobj(a));
    return jpatcher_reference_fromdictionary(patcher_of(controller), o);
}

bool is_cord(t_object *thing)
{
    return object_classname_compare(thing, gensym("jpatchline")) != 0;
}

// One entry per attribute and box (or cord).
t_symbol *attr_key(t_object *invocation) noexcept
{
    t_atom *av = nullptr;
    int32_t ac = invocation_getargs(invocation, &av);
    if (ac < 4 || atom_gettype(&av[0]) != atomtype_sym) return nullptr;
    t_atom_long n = atom_getlong(&av[2]);
    // The count of values says where the boxes start, at n + 3, and at least one box must follow.
    // With 5 atoms, n = 1 puts the only box at index 4, while n = 2 leaves no box and gives no
    // key.
    if (n < 0 || n + 3 >= ac) return nullptr;
    // The two control characters keep the attribute name and the box keys from running together,
    // so different splits of the same letters cannot give the same key. The values and the
    // inheritance atom stay out of it: sends that differ only in those must share a key.
    std::string key = std::string(atom_getsym(&av[0])->s_name) + '\x1e';
    for (int32_t i = static_cast<int32_t>(n) + 3; i < ac; ++i) key += box_key(&av[i]) + '\x1d';
    return gensym(key.c_str());
}

t_symbol *patcherattr_key(t_object *invocation) noexcept
{
    // The attribute name is key enough, since all these sends go to the controller's one patcher.
    t_atom *av = nullptr;
    int32_t ac = invocation_getargs(invocation, &av);
    return ac > 0 && atom_gettype(&av[0]) == atomtype_sym ? atom_getsym(&av[0]) : nullptr;
}

t_atom_long inheritance_of(t_object *thing, t_symbol *attribute)
{
    // -1 means the attribute is not bound to a style, 0 that the object has its own local value, 1
    // that it inherits. controller_setattr reads the same three codes back when the stored send is
    // replayed.
    if (!object_attr_isstylebound(thing, attribute)) return -1;
    return object_attr_islocal(thing, attribute) ? 0 : 1;
}

// A send of message: head atoms, then the values (freed here), then tail atoms.
t_object *send_with(t_object *controller, const char *message, std::vector<t_atom> head,
                    int32_t n, t_atom *values, const std::vector<t_atom> &tail)
{
    // head is this function's own copy, so it can grow in place. When null comes back, objects
    // held by tail still belong to the caller, which is why recordattrstate frees them on that
    // path.
    try {
        for (int32_t i = 0; i < n; ++i) head.push_back(values[i]);
        head.insert(head.end(), tail.begin(), tail.end());
    } catch (...) {
        return nullptr;
    }
    return invocation_new(controller, gensym(message), static_cast<int32_t>(head.size()),
                          head.data());
}

t_zol_err controller_setattr(t_object *x, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    // The atoms are attribute, inheritance code, value count, the values, then the boxes. Four is
    // the least possible: no values and one box.
    if (ac <= 3 || !av) return answer(rv, ZOL_ERR_GENERIC);
    t_symbol *attribute = atom_gettype(&av[0]) == atomtype_sym ? atom_getsym(&av[0]) : nullptr;
    t_atom_long inherit = atom_getlong(&av[1]);
    t_atom_long n = atom_getlong(&av[2]);
    // n + 3 is the index of the first box, so it must lie below ac. This also keeps the narrowing
    // to int32_t below in range.
    if (!attribute || !*attribute->s_name || n < 0 || n + 3 >= ac)
        return answer(rv, ZOL_ERR_GENERIC);
    auto count = static_cast<int32_t>(n);
    t_atom *values = av + 3;
    t_atom *boxes = av + 3 + count;
    int32_t boxcount = ac - 3 - count;
    // Undo and redo come back through this same handler, so a replay must neither open a
    // transaction nor record new sends.
    const bool replaying = jpatchercontroller_isreplaying(x) != 0;
    if (!replaying) {
        // Inside an open transaction this only raises the depth, so the step keeps the outer name:
        // a "hide" stays "hide" although its change is made here.
        jpatchercontroller_begintransaction(x, "setattr");
        // Must run before the loop, while the objects still hold the old values that undo needs.
        jpatchercontroller_recordattrstate(x, 1, boxcount, boxes, attribute);
    }
    for (int32_t i = 0; i < boxcount; ++i) {
        t_object *thing = resolve_thing(x, &boxes[i]);
        if (!thing) continue;
        // replay_top empties the view's selection before replaying, so each box or cord touched by
        // the replay is selected here.
        if (replaying) select_in_view(x, thing, is_cord(thing));
        object_attr_setvalueof(thing, attribute, count, values);
        // -1 leaves the inheritance mark alone. Otherwise the flag passed is the reverse of the
        // code: 1 passes 0, and 0 passes 1.
        if (inherit != -1) object_attr_markinherited(thing, attribute, inherit == 1 ? 0 : 1);
    }
    if (!replaying) {
        // Redo is read back from the objects instead of copied from the arguments, so it holds
        // what each attribute has after the set.
        jpatchercontroller_recordattrstate(x, 0, boxcount, boxes, attribute);
        jpatchercontroller_endtransaction(x);
    }
    return answer(rv, ZOL_ERR_NONE);
}

t_zol_err controller_setpatcherattr(t_object *x, t_symbol *, int32_t ac, t_atom *av,
                                    t_atom *rv) noexcept
{
    if (ac < 2 || !av || atom_gettype(&av[0]) != atomtype_sym) return answer(rv, ZOL_ERR_GENERIC);
    t_symbol *attribute = atom_getsym(&av[0]);
    t_atom_long n = atom_getlong(&av[1]);
    // The values start at index 2, so at most ac - 2 exist: with 4 atoms, n = 2 is accepted and n
    // = 3 refused. Zero values are allowed, and atoms past the count are ignored.
    if (n < 0 || n > ac - 2) return answer(rv, ZOL_ERR_GENERIC);
    t_object *patcher = patcher_of(x);
    const bool record = open_unless_replaying(x, jpatchercontroller_begintransaction_key,
                                              "patcherattrchange");
    // Stores the patcher's present value as a "setpatcherattr" send on one list. It is called once
    // before the change for undo and once after it for redo; a value that cannot be read is stored
    // with a count of 0.
    auto state = [&](int32_t undo) {
        int32_t vn = 0;
        t_atom *vv = nullptr;
        if (object_attr_getvalueof(patcher, attribute, &vn, &vv) != ZOL_ERR_NONE) vn = 0;
        std::vector<t_atom> head(2);
        atom_setsym(&head[0], attribute);
        atom_setlong(&head[1], vn);
        if (t_object *send = send_with(x, "setpatcherattr", head, vn, vv, {}))
            jpatchercontroller_record(x, undo, send, patcherattr_key, nullptr);
        if (vv) sysmem_freeptr(vv);
    };
    if (record) state(1);
    object_attr_setvalueof(patcher, attribute, static_cast<int32_t>(n), av + 2);
    // Sent on replay as well, so listeners hear of undo and redo as they do of the first edit.
    object_notify(patcher, gensym("patcherattrchange"), attribute);
    if (record) {
        state(0);
        jpatchercontroller_endtransaction(x);
    }
    return answer(rv, ZOL_ERR_NONE);
}

t_zol_err controller_setparameterattr(t_object *x, t_symbol *, int32_t ac, t_atom *av,
                                       t_atom *rv) noexcept
{
    if (ac <= 2 || !av || atom_gettype(&av[0]) != atomtype_sym ||
        atom_gettype(&av[1]) != atomtype_sym)
        return answer(rv, ZOL_ERR_GENERIC);
    t_symbol *attribute = atom_getsym(&av[1]);
    t_atom_long n = atom_getlong(&av[2]);
    if (n < 0 || n > ac - 3) return answer(rv, ZOL_ERR_GENERIC);
    // Looked up before the transaction opens, so an unknown name returns without leaving a step
    // open.
    t_object *parameter = jpatcher_parameter_byname(patcher_of(x), atom_getsym(&av[0]));
    if (!parameter) return answer(rv, ZOL_ERR_GENERIC);
    const bool record = open_unless_replaying(x, jpatchercontroller_begintransaction_key,
                                              "parameterattrchange");
    int32_t vn = 0;
    t_atom *vv = nullptr;
    // The old value is read only when recording and must be taken before the set below. On replay
    // vv stays null and nothing is freed at the end.
    if (record && object_attr_getvalueof(parameter, attribute, &vn, &vv) != ZOL_ERR_NONE) vn = 0;
    object_attr_setvalueof(parameter, attribute, static_cast<int32_t>(n), n ? av + 3 : nullptr);
    if (record) {
        // Undo names the parameter by its long name now, which the change may have renamed.
        std::vector<t_atom> head(3);
        // Renaming "a" to "b" through parameter_longname stores an undo of "b",
        // parameter_longname, 1, "a". The lookup by "b" succeeds then, where "a" would find
        // nothing.
        atom_setsym(&head[0], object_attr_getsym(parameter, gensym("parameter_longname")));
        atom_setsym(&head[1], attribute);
        atom_setlong(&head[2], vn);
        if (t_object *undo = send_with(x, "setparameterattr", head, vn, vv, {}))
            jpatchercontroller_record(x, 1, undo, nullptr, nullptr);
        // Redo repeats the incoming atoms unchanged: after an undo the parameter has its old long
        // name again, the one this message was addressed to.
        if (t_object *redo = invocation_new(x, gensym("setparameterattr"), ac, av))
            jpatchercontroller_record(x, 0, redo, nullptr, nullptr);
        jpatchercontroller_endtransaction(x);
    }
    if (vv) sysmem_freeptr(vv);
    return answer(rv, ZOL_ERR_NONE);
}

t_zol_err controller_setglobalattr(t_object *x, t_symbol *, int32_t ac, t_atom *av,
                                   t_atom *rv) noexcept
{
    if (ac <= 2 || !av || atom_gettype(&av[0]) != atomtype_sym ||
        atom_gettype(&av[1]) != atomtype_sym)
        return answer(rv, ZOL_ERR_GENERIC);
    t_symbol *name = atom_getsym(&av[0]);
    t_symbol *attribute = atom_getsym(&av[1]);
    t_atom_long n = atom_getlong(&av[2]);
    // The target is whatever object the symbol is bound to at this moment; an unbound name is
    // refused before any transaction opens.
    auto *bound = static_cast<t_object *>(name->s_thing);
    if (n < 0 || n > ac - 3 || !*name->s_name || !*attribute->s_name || !bound)
        return answer(rv, ZOL_ERR_GENERIC);
    // Nothing is recorded between begin and end. On its own this leaves an empty step, which
    // endtransaction frees instead of pushing, while the views still get both notifications.
    jpatchercontroller_begintransaction(x, "setglobalattr");
    object_attr_setvalueof(bound, attribute, static_cast<int32_t>(n), av + 3);
    jpatchercontroller_endtransaction(x);
    return answer(rv, ZOL_ERR_NONE);
}

// hide, show, ignoreclick, respondtoclick, addtopresentation, removefrompresentation.
t_zol_err set_flag(t_object *x, const char *command, const char *attribute, t_atom_long value,
                   int32_t ac, t_atom *av, t_atom *rv)
{
    if (ac < 1 || !av) return answer(rv, ZOL_ERR_GENERIC);
    // This outer transaction gives the step its name; the one that the "setattr" handler opens is
    // nested in it and only changes the depth.
    const bool record = open_unless_replaying(x, jpatchercontroller_begintransaction_command,
                                              command);
    // compare returns 0 on a match, so this holds only for removefrompresentation. The rectangles
    // are saved before the flag is cleared.
    if (value == 0 && !std::string(attribute).compare("presentation"))
        jpatchercontroller_saveboxrects(x, gensym("presentation_rect"), ac, av);
    t_atom a;
    atom_setlong(&a, value);
    // The change goes out as "setattr" with inheritance -1, so the step holds "setattr" sends and
    // undo never calls the flag messages themselves.
    t_zol_err err = jpatchercontroller_setattr(x, ac, av, gensym(attribute), -1, 1, &a);
    if (record) jpatchercontroller_endtransaction(x);
    return answer(rv, err);
}

// Each pair of opposite messages writes 1 or 0 to one attribute: respondtoclick, for instance,
// clears ignoreclick.
#define FLAG_MESSAGE(fn, command, attribute, value)                                         \
    t_zol_err fn(t_object *x, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept      \
    {                                                                                      \
        return set_flag(x, command, attribute, value, ac, av, rv);                          \
    }
FLAG_MESSAGE(controller_hide, "hide", "hidden", 1)
FLAG_MESSAGE(controller_show, "show", "hidden", 0)
FLAG_MESSAGE(controller_ignoreclick, "ignoreclick", "ignoreclick", 1)
FLAG_MESSAGE(controller_respondtoclick, "respondtoclick", "ignoreclick", 0)
FLAG_MESSAGE(controller_addtopresentation, "addtopresentation", "presentation", 1)
FLAG_MESSAGE(controller_removefrompresentation, "removefrompresentation", "presentation", 0)
#undef FLAG_MESSAGE

// Sets attribute of one box to its present value (or the given values) with an inheritance.
void set_one(t_object *x, t_object *box, t_symbol *attribute, t_atom_long inherit, int32_t n,
             t_atom *values)
{
    t_atom ref;
    atom_setobj(&ref, box);
    jpatchercontroller_setattr(x, 1, &ref, attribute, inherit, n, values);
}

void defaults_of(t_object *x, t_object *box)
{
    static t_symbol *const style = gensym("style");
    static t_symbol *const parentstyle = gensym("parentstyle");
    // The style is reset before the loop, so the values read there are those the box has
    // afterwards.
    if (object_attr_get(box, style)) {
        t_atom empty;
        atom_setsym(&empty, gensym(""));
        set_one(x, box, style, 0, 1, &empty);
        set_one(x, box, parentstyle, 0, 1, &empty);
    }
    t_atom_long count = 0;
    t_symbol **names = nullptr;
    if (object_attr_getnames(box, &count, &names) != ZOL_ERR_NONE) return;
    for (t_atom_long i = 0; i < count; ++i) {
        t_symbol *name = names[i];
        // Both were dealt with above; handling them again would write back their values with
        // another inheritance code.
        if (name == style || name == parentstyle) continue;
        int32_t n = 0;
        t_atom *values = nullptr;
        // A style-bound attribute gets back the value just read, with code 1, so the call serves
        // to mark it as inherited.
        if (object_attr_isstylebound(box, name)) {
            if (object_attr_getvalueof(box, name, &n, &values) == ZOL_ERR_NONE)
                set_one(x, box, name, 1, n, values);
        } else if (!object_attr_attr_getlong(box, name, gensym("jboxattr")) &&
                   (object_attr_attr_get(box, name, gensym("default")) ||
                    object_attr_attr_get(box, name, gensym("defaultname"))) &&
                   object_attr_attr_get(box, name, gensym("appearance_default"))) {
            // Only attributes with an appearance_default that are not flagged jboxattr get here. A
            // readable, non-empty default is written with code -1; otherwise the value stays as it
            // is and an error is posted.
            if (object_attr_attr_getvalueof(box, name, gensym("default"), &n, &values) ==
                    ZOL_ERR_NONE &&
                n > 0)
                set_one(x, box, name, -1, n, values);
            else
                object_error(box, "%s: %s attr uses defaultname, no longer supported",
                             object_classname(box)->s_name, name->s_name);
        }
        // set_one has already copied the atoms into a vector of its own, so the array can go.
        if (values) sysmem_freeptr(values);
    }
    if (names) sysmem_freeptr(names);
}

}  // namespace

t_zol_err jpatchercontroller_recordattrstate(t_object *controller, int32_t undo, int32_t ac,
                                             t_atom *boxes, t_symbol *attribute) noexcept
{
    // The caller must have opened a transaction, as no step is opened here. For a change from 0 to
    // 1 of an attribute without style binding, the undo send holds attribute, -1, 1, 0, reference,
    // and the redo send the same with value 1.
    if (!jpatchercontroller_getopenstep(controller) || ac <= 0 || !boxes || !attribute)
        return ZOL_ERR_GENERIC;
    for (int32_t i = 0; i < ac; ++i) {
        t_object *thing = resolve_thing(controller, &boxes[i]);
        if (!thing) continue;
        int32_t n = 0;
        t_atom *values = nullptr;
        if (object_attr_getvalueof(thing, attribute, &n, &values) != ZOL_ERR_NONE) n = 0;
        std::vector<t_atom> head(3);
        atom_setsym(&head[0], attribute);
        atom_setlong(&head[1], inheritance_of(thing, attribute));
        atom_setlong(&head[2], n);
        std::vector<t_atom> tail{reference_atom(controller, thing)};
        t_object *send = send_with(controller, "setattr", head, n, values, tail);
        if (values) sysmem_freeptr(values);
        // jpatchercontroller_record takes over the send and frees it itself if no step is open.
        // Only when no send was made must the reference in tail be freed here.
        if (send) jpatchercontroller_record(controller, undo, send, attr_key, nullptr);
        else free_objects(tail);
    }
    return ZOL_ERR_NONE;
}

t_zol_err jpatchercontroller_setattr(t_object *controller, int32_t boxcount, t_atom *boxes,
                                     t_symbol *attribute, t_atom_long inherit, int32_t ac,
                                     t_atom *av) noexcept
{
    if (!attribute || boxcount <= 0 || !boxes || ac < 0) return ZOL_ERR_GENERIC;
    std::vector<t_atom> atoms;
    try {
        atoms.resize(3);
        atom_setsym(&atoms[0], attribute);
        atom_setlong(&atoms[1], inherit);
        atom_setlong(&atoms[2], ac);
        // Values go before boxes because the handler finds the boxes by skipping the count. One
        // value and one box make five atoms, with the box at index 4.
        atoms.insert(atoms.end(), av, av + ac);
        atoms.insert(atoms.end(), boxes, boxes + boxcount);
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    return static_cast<t_zol_err>(send(controller, "setattr", atoms));
}

t_zol_err jpatchercontroller_setdefaults(t_object *controller, int32_t ac, t_atom *av) noexcept
{
    if (ac <= 0 || !av) return ZOL_ERR_GENERIC;
    // One transaction around all the boxes makes the many single attribute changes one undo step.
    jpatchercontroller_begintransaction_command(controller, "setdefaults");
    for (int32_t i = 0; i < ac; ++i)
        if (t_object *box = resolve(controller, &av[i])) defaults_of(controller, box);
    jpatchercontroller_endtransaction(controller);
    return ZOL_ERR_NONE;
}

void jpatchercontroller_attrs_addmethods(t_class *c) noexcept
{
    // The entries marked true are the messages that the code above builds stored sends of. The
    // flag messages are stored as "setattr", and setglobalattr stores nothing.
    const EditMessage messages[] = {
        {"setattr", as_method(controller_setattr), true},
        {"setpatcherattr", as_method(controller_setpatcherattr), true},
        {"setparameterattr", as_method(controller_setparameterattr), true},
        {"setglobalattr", as_method(controller_setglobalattr), false},
        {"hide", as_method(controller_hide), false},
        {"show", as_method(controller_show), false},
        {"ignoreclick", as_method(controller_ignoreclick), false},
        {"respondtoclick", as_method(controller_respondtoclick), false},
        {"addtopresentation", as_method(controller_addtopresentation), false},
        {"removefrompresentation", as_method(controller_removefrompresentation), false},
    };
    add_edit_messages(c, messages);
}
