// SPDX-License-Identifier: GPL-3.0-or-later
/* The controller's undoable edits of an object's snapshot list, the parameter banks of the top
   patcher's hub, box groups and parameter mappings. Snapshot steps carry the category
   "snapshotlist" and mapping steps "parameter_map", so that their windows offer Undo and Redo
   for their own steps alone. The dependency messages are kept as refusals. Main thread. */
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "patcher/document/editing/jpatchercontroller_calls.h"
#include "patcher/document/editing/jpatchercontroller_edits.h"
#include "patcher/document/groups/jboxgroup.h"
#include "zol_jbox.h"
#include "patcher/document/jpatcher_services.h"
#include "zol_linklist.h"
#include "zol_sysmem.h"

using namespace controller_edits;

namespace {

// Records a send of message with the atoms (which it owns from then on) on a list.
void record(t_object *x, int32_t undo, const char *message, std::vector<t_atom> atoms)
{
    // A recorded step is itself a message send back to x, so undo and redo run through the same
    // handlers as the first edit. The undo argument picks the side: 1 files the send under undo, 0
    // under do.
    t_object *send =
        invocation_new(x, gensym(message), static_cast<int32_t>(atoms.size()), atoms.data());
    // When no invocation could be made, nothing has taken over the objects in the atoms, so they
    // are freed here. Callers must therefore pass objects made for this call, such as cloned
    // dictionaries or fresh references, and leave them alone afterwards.
    if (send)
        jpatchercontroller_record(x, undo, send, nullptr, nullptr);
    else
        free_objects(atoms);
}

// A null symbol becomes the empty symbol, so a recorded send never carries a null symbol pointer.
t_atom sym_atom(t_symbol *s)
{
    t_atom a;
    atom_setsym(&a, s ? s : gensym(""));
    return a;
}

// Clones the dictionary because record() takes ownership of what it is given, while d still
// belongs to the sender or to the list. A null d gives an object atom holding null.
t_atom dictionary_copy_atom(t_dictionary *d)
{
    t_atom a;
    atom_setobj(&a, d ? dictionary_clone(d) : nullptr);
    return a;
}

// Answers the dictionary in the atom, or null when the atom is not an object, holds null, or holds
// an object of another class. Nothing is copied: the result is the sender's own dictionary, so
// anything to be kept goes through dictionary_copy_atom.
t_dictionary *dictionary_arg(t_atom *a)
{
    auto *o = atom_gettype(a) == atomtype_obj ? static_cast<t_object *>(atom_getobj(a)) : nullptr;
    return o && object_classname_compare(o, gensym("dictionary"))
               ? reinterpret_cast<t_dictionary *>(o)
               : nullptr;
}

// Sends an untyped message with five pointer arguments, the unused ones null. Since nothing checks
// the argument types, integers have to come through as_ptr and counts in the result have to be
// cast back through t_ptr_int.
void *call(t_object *o, const char *message, void *a = nullptr, void *b = nullptr,
           void *c = nullptr, void *d = nullptr, void *e = nullptr)
{
    return object_method(o, gensym(message), a, b, c, d, e);
}

// Goes through t_ptr_int so that the integer has the width of a pointer before it becomes one.
// Negative values keep their sign for a receiver that reads the argument back as an integer.
void *as_ptr(t_atom_long v)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(v));
}

// The snapshot list a box answers, or its sub-patcher's.
t_object *snapshot_list(t_object *box)
{
    // The object inside the box is asked first, then the box itself. The first of them that has a
    // "snapshotlist" method and answers a list with it wins.
    t_object *object = jbox_get_object(box);
    for (t_object *o : {object, box}) {
        // Patchers are passed over here because their list comes from jpatcher_snapshotlist below.
        // The zgetfn test keeps the message from being sent to an object without such a method.
        if (!o || jpatcher_is(o) || !zgetfn(o, gensym("snapshotlist"))) continue;
        if (auto *list = static_cast<t_object *>(object_method(o, gensym("snapshotlist"))))
            return list;
    }
    return jpatcher_is(object) ? jpatcher_snapshotlist(object, 1) : nullptr;
}

// The snapshot list of the box the first atom names, when the message has at least least atoms;
// a patcher named by the first atom (itself or its reference) answers its own list.
t_object *target_list(t_object *x, int32_t ac, t_atom *av, int32_t least, t_object **box)
{
    *box = ac >= least ? resolve(x, &av[0]) : nullptr;
    // Once a box is found its answer is final: a box without a list gives null and the patcher
    // lookup below is not tried.
    if (*box) return snapshot_list(*box);
    // The ac test comes first so that av[0] is not read in a message that is too short.
    if (ac < least || atom_gettype(&av[0]) != atomtype_obj) return nullptr;
    t_object *patcher =
        jpatcher_reference_fromdictionary(patcher_of(x), static_cast<t_object *>(atom_getobj(&av[0])));
    if (!jpatcher_is(patcher)) return nullptr;
    *box = patcher;
    // The caller's box now holds the patcher, so the reference_atom calls in the recorded sends
    // name the patcher and a replay comes back through this same branch.
    return jpatcher_snapshotlist(patcher, 1);
}

// Opens the step of a snapshot edit: its do and undo sends recorded, the category set.
void record_snapshot_step(t_object *x, const char *key, const char *message,
                          std::vector<t_atom> doatoms, std::vector<t_atom> undoatoms,
                          const char *undomessage)
{
    // The category is set on the open transaction, so it has to come between the begin and the
    // first record. Both atom lists are moved into record(), which owns their objects from there.
    jpatchercontroller_begintransaction_key(x, key);
    jpatchercontroller_setcategory(x, gensym("snapshotlist"));
    record(x, 0, message, std::move(doatoms));
    record(x, 1, undomessage, std::move(undoatoms));
    jpatchercontroller_endtransaction(x);
}

// Takes the box, a snapshot dictionary and a position. Adding at position 2 records "addsnapshot"
// with a copy and 2, and as its undo "deletesnapshot" with the snapshot's id and 2.
t_zol_err controller_addsnapshot(t_object *x, t_symbol *, int32_t ac, t_atom *av,
                                 t_atom *rv) noexcept
{
    t_object *box = nullptr;
    t_object *list = target_list(x, ac, av, 3, &box);
    t_dictionary *d = ac >= 3 ? dictionary_arg(&av[1]) : nullptr;
    // A missing list or a wrong argument changes nothing and records nothing, yet still answers
    // ZOL_ERR_NONE, so a sender cannot tell from the answer whether the edit took place. The other
    // snapshot handlers do the same.
    if (!list || !d) return answer(rv, ZOL_ERR_NONE);
    const t_atom_long position = atom_getlong(&av[2]);
    // The id is asked of the list before the insertion, because the undo send has to name the
    // snapshot by id.
    auto *id = static_cast<t_symbol *>(call(list, "getcontainerid", d));
    // During a replay the handler only performs the edit. Recording there would add a new step for
    // every undo or redo.
    if (!jpatchercontroller_isreplaying(x))
        record_snapshot_step(x, "snapshot", "addsnapshot",
                             {reference_atom(x, box), dictionary_copy_atom(d), atom_fromlong(position)},
                             {reference_atom(x, box), sym_atom(id), atom_fromlong(position)},
                             "deletesnapshot");
    call(list, "insertcontainer", d, as_ptr(position), as_ptr(jpatchercontroller_isreplaying(x)));
    return answer(rv, ZOL_ERR_NONE);
}

// Takes the box, the id of the snapshot and the dictionary to put in its place. Do and undo are
// both "replacesnapshot" with the same id and differ only in the dictionary they carry.
t_zol_err controller_replacesnapshot(t_object *x, t_symbol *, int32_t ac, t_atom *av,
                                     t_atom *rv) noexcept
{
    t_object *box = nullptr;
    t_object *list = target_list(x, ac, av, 3, &box);
    t_dictionary *d = ac >= 3 ? dictionary_arg(&av[2]) : nullptr;
    if (!list || !d || atom_gettype(&av[1]) != atomtype_sym) return answer(rv, ZOL_ERR_NONE);
    t_symbol *id = atom_getsym(&av[1]);
    auto *present = static_cast<t_dictionary *>(call(list, "getcontainerbyid", id));
    if (!present) return answer(rv, ZOL_ERR_NONE);
    // The step is recorded before the list is changed, since the undo needs a copy of the snapshot
    // as it was. After replacecontainer the dictionary in present may no longer hold that content.
    if (!jpatchercontroller_isreplaying(x))
        record_snapshot_step(x, "snapshot", "replacesnapshot",
                             {reference_atom(x, box), sym_atom(id), dictionary_copy_atom(d)},
                             {reference_atom(x, box), sym_atom(id), dictionary_copy_atom(present)},
                             "replacesnapshot");
    call(list, "replacecontainer", id, d);
    return answer(rv, ZOL_ERR_NONE);
}

// The mirror of controller_addsnapshot: its undo sends a full copy of the snapshot with the
// position. That position is the one given in the message; it is not looked up in the list.
t_zol_err controller_deletesnapshot(t_object *x, t_symbol *, int32_t ac, t_atom *av,
                                    t_atom *rv) noexcept
{
    t_object *box = nullptr;
    t_object *list = target_list(x, ac, av, 3, &box);
    if (!list || atom_gettype(&av[1]) != atomtype_sym) return answer(rv, ZOL_ERR_NONE);
    t_symbol *id = atom_getsym(&av[1]);
    const t_atom_long position = atom_getlong(&av[2]);
    auto *present = static_cast<t_dictionary *>(call(list, "getcontainerbyid", id));
    if (!present) return answer(rv, ZOL_ERR_NONE);
    // The copy has to be made before deletecontainerandfile below, because afterwards the list no
    // longer holds the snapshot to clone.
    if (!jpatchercontroller_isreplaying(x))
        record_snapshot_step(
            x, "deletesnapshot", "deletesnapshot",
            {reference_atom(x, box), sym_atom(id), atom_fromlong(position)},
            {reference_atom(x, box), dictionary_copy_atom(present), atom_fromlong(position)},
            "addsnapshot");
    call(list, "deletecontainerandfile", id);
    return answer(rv, ZOL_ERR_NONE);
}

t_zol_err controller_movesnapshot(t_object *x, t_symbol *, int32_t ac, t_atom *av,
                                  t_atom *rv) noexcept
{
    t_object *box = nullptr;
    t_object *list = target_list(x, ac, av, 3, &box);
    if (!list || atom_gettype(&av[1]) != atomtype_sym) return answer(rv, ZOL_ERR_NONE);
    t_symbol *id = atom_getsym(&av[1]);
    const t_atom_long position = atom_getlong(&av[2]);
    // The old position is read before the move, as the undo target. Moving a snapshot from 1 to 4
    // records "movesnapshot" with 4 to do and "movesnapshot" with 1 to undo.
    auto present = reinterpret_cast<t_ptr_int>(call(list, "getcontainerposition", id));
    if (!jpatchercontroller_isreplaying(x))
        record_snapshot_step(x, "deletesnapshot", "movesnapshot",
                             {reference_atom(x, box), sym_atom(id), atom_fromlong(position)},
                             {reference_atom(x, box), sym_atom(id), atom_fromlong(present)},
                             "movesnapshot");
    call(list, "movecontainer", id, as_ptr(position));
    return answer(rv, ZOL_ERR_NONE);
}

// Takes the box, the id, the old name and the new name. The old name is the sender's word and is
// not checked against the list; it serves the undo, which is the same message with the two names
// swapped.
t_zol_err controller_namesnapshot(t_object *x, t_symbol *, int32_t ac, t_atom *av,
                                  t_atom *rv) noexcept
{
    t_object *box = nullptr;
    t_object *list = target_list(x, ac, av, 4, &box);
    if (!list) return answer(rv, ZOL_ERR_NONE);
    t_symbol *id = atom_getsym(&av[1]);
    t_symbol *oldname = atom_getsym(&av[2]);
    t_symbol *newname = atom_getsym(&av[3]);
    if (!jpatchercontroller_isreplaying(x))
        record_snapshot_step(
            x, "deletesnapshot", "namesnapshot",
            {reference_atom(x, box), sym_atom(id), sym_atom(oldname), sym_atom(newname)},
            {reference_atom(x, box), sym_atom(id), sym_atom(newname), sym_atom(oldname)},
            "namesnapshot");
    // Only the new name reaches the list. On undo the swapped atoms put the former name in this
    // place, so renaming "a" to "b" is undone by a send whose last atom is "a".
    call(list, "namecontainer", id, newname);
    return answer(rv, ZOL_ERR_NONE);
}

// Sets an attribute instead of editing a list, so its step holds two attribute states rather than
// two message sends. The target has to resolve to a box; the patcher fallback of target_list does
// not apply here.
t_zol_err controller_autosavesnapshot(t_object *x, t_symbol *, int32_t ac, t_atom *av,
                                      t_atom *rv) noexcept
{
    t_object *box = ac >= 2 ? resolve(x, &av[0]) : nullptr;
    if (!box) return answer(rv, ZOL_ERR_NONE);
    t_atom target;
    atom_setobj(&target, box);
    // True only when a step was opened here, and the same flag guards the matching end below, so a
    // replay neither records nor closes anything.
    const bool recording =
        open_unless_replaying(x, jpatchercontroller_begintransaction_key, "autosavesnapshot");
    if (recording) {
        jpatchercontroller_setcategory(x, gensym("snapshotlist"));
        // The order matters: the undo state is taken before the attribute is set and the do state
        // after it. With both on the same side of the change, undo and redo would give the same
        // value.
        jpatchercontroller_recordattrstate(x, 1, 1, &target, gensym("autosavesnapshot"));
    }
    object_attr_setlong(box, gensym("autosavesnapshot"), atom_getlong(&av[1]));
    if (recording) {
        jpatchercontroller_recordattrstate(x, 0, 1, &target, gensym("autosavesnapshot"));
        jpatchercontroller_endtransaction(x);
    }
    return answer(rv, ZOL_ERR_NONE);
}

// The hub belongs to the top patcher, so an edit made from a nested patcher reaches the same
// banks. The result can be null, which bank_edit checks.
t_object *hub_of(t_object *x)
{
    return jpatcher_paramhub(jpatcher_get_toppatcher(patcher_of(x)), 0);
}

// A bank as 9 atoms: its name and its 8 slots; false when there is no such bank.
bool read_bank(t_object *hub, t_atom_long index, t_atom nine[9])
{
    // The index has to lie in 0 to count - 1: with 3 banks, 3 and -1 are both refused. On false
    // the nine atoms are left unset and must not be read.
    if (index < 0 || index >= reinterpret_cast<t_ptr_int>(call(hub, "getbankcount"))) return false;
    atom_setsym(&nine[0], static_cast<t_symbol *>(call(hub, "getbankname", as_ptr(index))));
    // Slot names go to atoms 1 to 8, after the name at 0. This is the order in which the new and
    // edit messages expect them after the index, so the array can be appended to an undo send
    // unchanged.
    call(hub, "getbankparamnames", as_ptr(index), as_ptr(8), nine + 1);
    return true;
}

/* Bank edits as undoable steps: the atoms are the box reference, the bank index and, to add or
   edit, the name and the slots. */
t_zol_err bank_edit(t_object *x, int32_t ac, t_atom *av, t_atom *rv, const char *message)
{
    t_object *hub = hub_of(x);
    // Held as a string so that the comparisons below go by content; comparing the char pointers
    // would compare addresses.
    const std::string name = message;
    const bool deleting = name == "parameterbanks_deletebank";
    // Deleting needs only the box and the index, the other two also a name. The slots are
    // optional: an av of 3 atoms gives an empty slot list.
    if (!hub || ac < (deleting ? 2 : 3) || !av) return answer(rv, ZOL_ERR_GENERIC);
    const bool replaying = jpatchercontroller_isreplaying(x) != 0;
    const t_atom_long index = atom_getlong(&av[1]);
    t_symbol *bankname = deleting ? nullptr : atom_getsym(&av[2]);
    t_atom old[9];
    // Read before the hub is touched, because the undo of a delete or an edit has to restore the
    // name and slots as they were.
    const bool had = read_bank(hub, index, old);
    if (!deleting && name == "parameterbanks_editbank" && !had) return answer(rv, ZOL_ERR_GENERIC);
    const char *key =
        name == "parameterbanks_editbank" ? "parameterbanks_editbank" : "parameterbanks_newbank";
    if (!replaying) {
        jpatchercontroller_begintransaction_key(x, key);
        // The undo atoms follow the message layout of box, index, name, slots. The reference is
        // built anew from the resolved box, since record() will own it.
        std::vector<t_atom> undo{reference_atom(x, jpatcher_resolveboxatom(patcher_of(x), &av[0]))};
        if (name == "parameterbanks_newbank") {
            const auto count = reinterpret_cast<t_ptr_int>(call(hub, "getbankcount"));
            // A negative index stands for the end of the list, where the new bank takes the
            // present count as its index. With 3 banks, -1 records a delete of bank 3; an index of
            // 1 records a delete of bank 1.
            undo.push_back(atom_fromlong(index < 0 ? count : index));
        } else {
            // The undo atoms have not been handed to record() yet, so they are freed here, and the
            // step just opened is cancelled so that it does not stay open.
            if (!had) {
                free_objects(undo);
                jpatchercontroller_canceltransaction(x, 0);
                return answer(rv, ZOL_ERR_GENERIC);
            }
            undo.push_back(atom_fromlong(index));
            undo.insert(undo.end(), old, old + 9);
        }
        // Adding is undone by deleting, deleting by adding the old content at the same index, and
        // editing by another edit with the old content.
        record(x, 1,
               name == "parameterbanks_newbank" ? "parameterbanks_deletebank"
               : deleting                       ? "parameterbanks_newbank"
                                                : "parameterbanks_editbank",
               std::move(undo));
    }
    t_object *poster = patcher_of(x);
    void *err = nullptr;
    if (deleting) {
        err = call(hub, message, poster, as_ptr(index));
    } else {
        // The slots are what follows the box, index and name: a message of 11 atoms gives 8 slots.
        // They are copied to a local array for the duration of the call.
        std::vector<t_atom> slots(av + 3, av + ac);
        err = call(hub, message, poster, as_ptr(index), bankname,
                   as_ptr(static_cast<t_atom_long>(slots.size())), slots.data());
    }
    if (!replaying) {
        // A non-null result from the hub means it refused the change. The step is then cancelled,
        // which drops the undo send already recorded, so a failed edit leaves nothing to undo.
        if (err) {
            jpatchercontroller_canceltransaction(x, 0);
            return answer(rv, ZOL_ERR_GENERIC);
        }
        std::vector<t_atom> again{
            reference_atom(x, jpatcher_resolveboxatom(patcher_of(x), &av[0]))};
        // Starts at 1 because the box at 0 has been replaced by a fresh reference. Object atoms
        // are left out since they belong to the sender, and record() would take ownership of them.
        for (int32_t i = 1; i < ac; ++i)
            if (atom_gettype(&av[i]) != atomtype_obj) again.push_back(av[i]);
        record(x, 0, message, std::move(again));
        jpatchercontroller_endtransaction(x);
    }
    return answer(rv, err ? ZOL_ERR_GENERIC : ZOL_ERR_NONE);
}

// The three handlers differ only in the message name, which bank_edit uses both to choose its case
// and as the message it sends to the hub.
#define BANK_MESSAGE(fn, message)                                                      \
    t_zol_err fn(t_object *x, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept \
    {                                                                                  \
        return bank_edit(x, ac, av, rv, message);                                      \
    }
BANK_MESSAGE(controller_newbank, "parameterbanks_newbank")
BANK_MESSAGE(controller_deletebank, "parameterbanks_deletebank")
BANK_MESSAGE(controller_editbank, "parameterbanks_editbank")
#undef BANK_MESSAGE

std::vector<t_atom> snapshots_box_atoms(t_object *x, int32_t ac, t_atom *av)
{
    // Atoms that name no box are dropped, so the result can be shorter than ac and callers test
    // its size, not the argument count. The atoms point at the boxes themselves and own nothing,
    // so they must not be given to record().
    std::vector<t_atom> boxes;
    for (int32_t i = 0; i < ac; ++i)
        if (t_object *box = resolve(x, &av[i])) {
            t_atom a;
            atom_setobj(&a, box);
            boxes.push_back(a);
        }
    return boxes;
}

// Makes a new reference for each box. Every recorded send needs its own set, because record()
// takes the objects over; sharing one set between do and undo would give it two owners.
std::vector<t_atom> references(t_object *x, const std::vector<t_atom> &boxes)
{
    std::vector<t_atom> refs;
    for (const t_atom &a : boxes)
        refs.push_back(reference_atom(x, static_cast<t_object *>(atom_getobj(&a))));
    return refs;
}

// Called after the group change has succeeded, with boxes that are still live. There is one do
// send, but one undo send for each group, so deleting two groups records two "boxgroup_create"
// undos in a single step.
void record_group_step(t_object *x, const char *key, const char *domessage,
                       const std::vector<t_atom> &doboxes, const char *undomessage,
                       const std::vector<std::vector<t_atom>> &undogroups)
{
    if (jpatchercontroller_isreplaying(x)) return;
    jpatchercontroller_begintransaction_key(x, key);
    record(x, 0, domessage, references(x, doboxes));
    for (const auto &group : undogroups) record(x, 1, undomessage, references(x, group));
    jpatchercontroller_endtransaction(x);
}

// The registry changes first: a change it refuses leaves no step.
t_zol_err controller_boxgroup_create(t_object *x, t_symbol *, int32_t ac, t_atom *av,
                                     t_atom *rv) noexcept
{
    std::vector<t_atom> boxes = snapshots_box_atoms(x, ac, av);
    if (boxes.size() < 2) return answer(rv, ZOL_ERR_GENERIC);
    if (jpatcher_boxgroups_create(patcher_of(x), static_cast<int32_t>(boxes.size()),
                                  boxes.data()) != ZOL_ERR_NONE)
        return answer(rv, ZOL_ERR_GENERIC);
    record_group_step(x, "boxgroup_create", "boxgroup_create", boxes, "boxgroup_delete", {boxes});
    return answer(rv, ZOL_ERR_NONE);
}

// Undo makes each removed group again with all of its boxes.
t_zol_err controller_boxgroup_delete(t_object *x, t_symbol *, int32_t ac, t_atom *av,
                                     t_atom *rv) noexcept
{
    std::vector<t_atom> boxes = snapshots_box_atoms(x, ac, av);
    if (boxes.empty()) return answer(rv, ZOL_ERR_GENERIC);
    t_object *p = patcher_of(x);
    std::vector<std::vector<t_atom>> removed;
    // The groups are gathered before the delete, while their members can still be read. Going
    // group by group adds a group once even if several of the given boxes are in it.
    for (t_atom_long g = 0; g < jpatcher_boxgroups_count(p); ++g) {
        t_atom_long n = 0;
        t_atom *members = nullptr;
        if (jpatcher_boxgroups_members(p, g, &n, &members) != ZOL_ERR_NONE) continue;
        bool holds = false;
        for (t_atom_long i = 0; i < n; ++i)
            for (const t_atom &b : boxes)
                holds = holds || atom_getobj(&b) == atom_getobj(&members[i]);
        // The whole membership is copied, not just the boxes named. Naming A in a group of A, B
        // and C records all three, and the copy lets the members array be freed right away.
        if (holds) removed.emplace_back(members, members + n);
        sysmem_freeptr(members);
    }
    if (jpatcher_boxgroups_delete(p, static_cast<int32_t>(boxes.size()), boxes.data()) !=
        ZOL_ERR_NONE)
        return answer(rv, ZOL_ERR_GENERIC);
    record_group_step(x, "boxgroup_delete", "boxgroup_delete", boxes, "boxgroup_create", removed);
    return answer(rv, ZOL_ERR_NONE);
}

t_zol_err controller_boxgroup_append(t_object *x, t_symbol *, int32_t ac, t_atom *av,
                                     t_atom *rv) noexcept
{
    std::vector<t_atom> boxes = snapshots_box_atoms(x, ac, av);
    t_atom_long n = 0;
    t_atom *joined = nullptr;
    if (boxes.size() < 2 ||
        jboxgroup_appendboxes(patcher_of(x), t_atom_long(boxes.size()), boxes.data(), &n,
                              &joined) != ZOL_ERR_NONE)
        return answer(rv, ZOL_ERR_GENERIC);
    // The undo removes only the boxes reported as joined. Those that were in the group before the
    // append stay in it.
    std::vector<t_atom> back(joined, joined + n);
    sysmem_freeptr(joined);
    record_group_step(x, "boxgroup_append", "boxgroup_append", boxes, "boxgroup_remove", {back});
    return answer(rv, ZOL_ERR_NONE);
}

// Undo puts the boxes back beside one box that stayed in their group.
t_zol_err controller_boxgroup_remove(t_object *x, t_symbol *, int32_t ac, t_atom *av,
                                     t_atom *rv) noexcept
{
    std::vector<t_atom> boxes = snapshots_box_atoms(x, ac, av);
    if (boxes.empty()) return answer(rv, ZOL_ERR_GENERIC);
    t_object *stayed = nullptr;
    t_object *first = static_cast<t_object *>(atom_getobj(&boxes[0]));
    t_atom_long n = 0;
    t_object **members = nullptr;
    if (jbox_getboxgroup(first, &n, &members) == ZOL_ERR_NONE) {
        // This has to run before jboxgroup_takeout, which changes the group being searched. It
        // settles on the first member that is not among the boxes to be removed.
        for (t_atom_long i = 0; i < n && !stayed; ++i) {
            bool leaving = false;
            for (const t_atom &b : boxes) leaving = leaving || atom_getobj(&b) == members[i];
            if (!leaving) stayed = members[i];
        }
        sysmem_freeptr(members);
    }
    std::vector<t_object *> moved;
    jboxgroup_takeout(patcher_of(x), t_atom_long(boxes.size()), boxes.data(), &moved);
    // Nothing was taken out, so the message fails before any step is recorded.
    if (moved.empty()) return answer(rv, ZOL_ERR_GENERIC);
    std::vector<t_atom> back;
    // The box that stayed goes first, so that an append has a member of the old group to join.
    // Taking B and C out of A, B, C, D undoes with "boxgroup_append" of A, B, C; taking all four
    // out leaves no such box and undoes with "boxgroup_create".
    if (stayed) moved.insert(moved.begin(), stayed);
    for (t_object *box : moved) {
        t_atom a;
        atom_setobj(&a, box);
        back.push_back(a);
    }
    record_group_step(x, "boxgroup_remove", "boxgroup_remove", boxes,
                      stayed ? "boxgroup_append" : "boxgroup_create", {back});
    return answer(rv, ZOL_ERR_NONE);
}

/* Parameter mappings: each step carries full mapping dictionaries (or a "parameter_map"
   state) and its do part is the mapping layer's, through the patcher hooks. */

t_dictionary *mapping_arg(int32_t ac, t_atom *av, int32_t i)
{
    return i < ac && av ? dictionary_arg(&av[i]) : nullptr;
}

// Passes the edit to the mapping layer. The callers here use op 0 to create, 1 to delete, 2 to
// update with the old mapping before the new, and 3 to put a whole state. Without a map_step hook
// every op fails.
t_zol_err mapping_do(t_object *x, int32_t op, t_dictionary *a, t_dictionary *b = nullptr)
{
    const t_jpatcher_paramhooks *hooks = jpatcher_getparamhooks();
    if (!hooks->map_step) return ZOL_ERR_GENERIC;
    return hooks->map_step(patcher_of(x), op, a, b);
}

// Leaves the transaction open; the caller has to end or cancel it.
void open_mapping_step(t_object *x, const char *key)
{
    jpatchercontroller_begintransaction_key(x, key);
    jpatchercontroller_setcategory(x, gensym("parameter_map"));
}

// Create and delete are each other's undo, with a copy of the same mapping. With perform false the
// mapping layer is not called and only the step is recorded, for a caller that makes the change
// itself.
t_zol_err mapping_edit(t_object *x, t_dictionary *m, bool create, bool perform)
{
    if (!m) return ZOL_ERR_GENERIC;
    const char *message = create ? "mapping_create" : "mapping_delete";
    const bool replaying = jpatchercontroller_isreplaying(x) != 0;
    t_zol_err err = ZOL_ERR_NONE;
    if (!replaying) {
        open_mapping_step(x, message);
        record(x, 1, create ? "mapping_delete" : "mapping_create", {dictionary_copy_atom(m)});
    }
    if (perform) err = mapping_do(x, create ? 0 : 1, m);
    if (!replaying) {
        record(x, 0, message, {dictionary_copy_atom(m)});
        // The do part is recorded even after a failure, which does no harm because the cancel then
        // discards the step with both parts.
        jpatchercontroller_endorcanceltransaction(x, err != ZOL_ERR_NONE);
    }
    return err;
}

t_zol_err controller_mapping_create(t_object *x, t_symbol *, int32_t ac, t_atom *av,
                                    t_atom *rv) noexcept
{
    return answer(rv, mapping_edit(x, mapping_arg(ac, av, 0), true, true));
}

t_zol_err controller_mapping_delete(t_object *x, t_symbol *, int32_t ac, t_atom *av,
                                    t_atom *rv) noexcept
{
    return answer(rv, mapping_edit(x, mapping_arg(ac, av, 0), false, true));
}

// The message carries the new mapping first and the old one second. The undo is the same message
// with the two swapped, so a replay sees the old mapping as the one to put in place.
t_zol_err controller_mapping_update(t_object *x, t_symbol *, int32_t ac, t_atom *av,
                                    t_atom *rv) noexcept
{
    t_dictionary *fresh = mapping_arg(ac, av, 0);
    t_dictionary *old = mapping_arg(ac, av, 1);
    if (!fresh || !old) return answer(rv, ZOL_ERR_GENERIC);
    const bool replaying = jpatchercontroller_isreplaying(x) != 0;
    if (!replaying) {
        open_mapping_step(x, "mapping_update");
        record(x, 1, "mapping_update", {dictionary_copy_atom(old), dictionary_copy_atom(fresh)});
    }
    // The order turns round here: the hook takes the old mapping first, then the new.
    const t_zol_err err = mapping_do(x, 2, old, fresh);
    if (!replaying) {
        record(x, 0, "mapping_update", {dictionary_copy_atom(fresh), dictionary_copy_atom(old)});
        jpatchercontroller_endorcanceltransaction(x, err != ZOL_ERR_NONE);
    }
    return answer(rv, err);
}

/* The state before, as the undo of a state step. A store without mappings writes nothing; an
   empty "parameter_map" stands for it, so that undoing a state put into an empty store empties
   it again. */
t_dictionary *mapping_state_now(t_object *x)
{
    // The dictionary is new and goes to the caller, who can hand it to record() without cloning
    // it. A missing save hook, a missing top patcher or a failed save also ends in the empty
    // "parameter_map".
    t_dictionary *now = dictionary_new();
    if (!now) return nullptr;
    const t_jpatcher_paramhooks *hooks = jpatcher_getparamhooks();
    t_object *top = jpatcher_get_toppatcher(patcher_of(x));
    if (!hooks->map_save || !top || hooks->map_save(top, now) != ZOL_ERR_NONE ||
        !dictionary_hasentry(now, gensym("parameter_map")))
        dictionary_appenddictionary(now, gensym("parameter_map"),
                                    reinterpret_cast<t_object *>(dictionary_new()));
    return now;
}

t_zol_err controller_mapping_state(t_object *x, t_symbol *, int32_t ac, t_atom *av,
                                   t_atom *rv) noexcept
{
    t_dictionary *d = mapping_arg(ac, av, 0);
    if (!d) return answer(rv, ZOL_ERR_GENERIC);
    const bool replaying = jpatchercontroller_isreplaying(x) != 0;
    if (!replaying) {
        open_mapping_step(x, "mapping_state");
        t_atom a;
        // Taken before mapping_do puts the new state in, since afterwards the former mappings
        // could not be read back.
        atom_setobj(&a, mapping_state_now(x));
        record(x, 1, "mapping_state", {a});
    }
    const t_zol_err err = mapping_do(x, 3, d);
    if (!replaying) {
        record(x, 0, "mapping_state", {dictionary_copy_atom(d)});
        jpatchercontroller_endorcanceltransaction(x, err != ZOL_ERR_NONE);
    }
    return answer(rv, err);
}

// Answers an error without looking at its arguments, so the messages bound to it exist but change
// nothing.
t_zol_err controller_refuse(t_object *, t_symbol *, int32_t, t_atom *, t_atom *rv) noexcept
{
    return answer(rv, ZOL_ERR_GENERIC);
}

}  // namespace

// Adds both parts to a transaction the caller has already opened; none is begun or ended here, and
// the group itself is not made.
void jpatchercontroller_recordboxgroup(t_object *x, int32_t ac, t_atom *boxes) noexcept
{
    // Building the vectors can throw, and an exception leaving a noexcept function would end the
    // program. It is swallowed here, so the caller is not told that a part was left unrecorded.
    try {
        std::vector<t_atom> atoms(boxes, boxes + ac);
        record(x, 0, "boxgroup_create", references(x, atoms));
        record(x, 1, "boxgroup_delete", references(x, atoms));
    } catch (...) {
    }
}

// The mapping is wrapped in an atom so that dictionary_arg checks its class. An object that is not
// a dictionary becomes null there, and mapping_edit then refuses it before opening a step.
t_zol_err jpatchercontroller_mapping_create(t_object *controller, t_object *mapping,
                                            int32_t perform) noexcept
{
    if (!controller || !mapping) return ZOL_ERR_GENERIC;
    t_atom a;
    atom_setobj(&a, mapping);
    return mapping_edit(controller, dictionary_arg(&a), true, perform != 0);
}

t_zol_err jpatchercontroller_mapping_delete(t_object *controller, t_object *mapping,
                                            int32_t perform) noexcept
{
    if (!controller || !mapping) return ZOL_ERR_GENERIC;
    t_atom a;
    atom_setobj(&a, mapping);
    return mapping_edit(controller, dictionary_arg(&a), false, perform != 0);
}

// Answers 1 only when it opened a step. jpatchercontroller_mapping_end does not check for a replay
// itself, so it should be called only after a 1; after a 0 there is no step of this pair to close.
int32_t jpatchercontroller_mapping_begin(t_object *controller, const char *key) noexcept
{
    if (!controller || !key || jpatchercontroller_isreplaying(controller)) return 0;
    open_mapping_step(controller, key);
    return 1;
}

// A nonzero cancel drops what was recorded since the begin; zero keeps it as one step.
void jpatchercontroller_mapping_end(t_object *controller, int32_t cancel) noexcept
{
    if (controller) jpatchercontroller_endorcanceltransaction(controller, cancel);
}

void jpatchercontroller_snapshots_addmethods(t_class *c) noexcept
{
    // Undo and redo send recorded messages by name, so each name given to record() above has to be
    // in this table with the handler that reads the same atom layout. Renaming an entry means
    // changing the recorded names with it.
    const EditMessage messages[] = {
        {"addsnapshot", as_method(controller_addsnapshot), true},
        {"replacesnapshot", as_method(controller_replacesnapshot), true},
        {"deletesnapshot", as_method(controller_deletesnapshot), true},
        {"movesnapshot", as_method(controller_movesnapshot), true},
        {"namesnapshot", as_method(controller_namesnapshot), true},
        {"autosavesnapshot", as_method(controller_autosavesnapshot), true},
        {"parameterbanks_newbank", as_method(controller_newbank), true},
        {"parameterbanks_deletebank", as_method(controller_deletebank), true},
        {"parameterbanks_editbank", as_method(controller_editbank), true},
        {"boxgroup_create", as_method(controller_boxgroup_create), true},
        {"boxgroup_delete", as_method(controller_boxgroup_delete), true},
        {"boxgroup_append", as_method(controller_boxgroup_append), true},
        {"boxgroup_remove", as_method(controller_boxgroup_remove), true},
        {"mapping_create", as_method(controller_mapping_create), true},
        {"mapping_delete", as_method(controller_mapping_delete), true},
        {"mapping_update", as_method(controller_mapping_update), true},
        {"mapping_state", as_method(controller_mapping_state), true},
        {"adddependency", as_method(controller_refuse), false},
        {"setdependency", as_method(controller_refuse), false},
        {"removedependency", as_method(controller_refuse), false},
        {"restoredependencies", as_method(controller_refuse), false},
    };
    add_edit_messages(c, messages);
}
