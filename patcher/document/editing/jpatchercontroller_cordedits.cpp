// SPDX-License-Identifier: GPL-3.0-or-later
/* The controller's patch cord edits: making cords from their dictionaries, removing them,
   completing a cord dragged to a box, connecting two boxes, rerouting and lining cords up, and
   moving boxes so that cords run straight down. Cords are named by reference dictionaries (their
   two boxes' ids and let numbers), so undo finds them again after they were remade. Each source
   outlet is told when its connections change. Main thread. */
#include <algorithm>
#include <unordered_set>
#include <utility>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/document/editing/jpatchercontroller_edits.h"
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/cords/jpatchline_internal.h"
#include "zol_linklist.h"
#include "zol_inout.h"
#include "zol_jbox.h"
#include "zol_sysmem.h"

using namespace controller_edits;

namespace {

// Looks the atom up as a reference through the patcher. Null comes back for an atom that isn't an
// object and for a reference that names something other than a cord, so callers must test the
// result.
t_object *cord_of(t_object *x, t_atom *a)
{
    if (atom_gettype(a) != atomtype_obj) return nullptr;
    t_object *found =
        jpatcher_reference_fromdictionary(patcher_of(x), static_cast<t_object *>(atom_getobj(a)));
    return jpatchline_is(found) ? found : nullptr;
}

// Atoms that don't resolve are dropped, so the result can be shorter than ac or empty; the order
// of the rest is kept.
std::vector<t_object *> cords_of(t_object *x, int32_t ac, t_atom *av)
{
    std::vector<t_object *> cords;
    for (int32_t i = 0; i < ac; ++i)
        if (t_object *cord = cord_of(x, &av[i])) cords.push_back(cord);
    return cords;
}

// Must run while the cords still exist, because the references are read from them. The send takes
// the reference dictionaries over, or make_send frees them when no send can be made. Null for an
// empty list.
t_object *removelines_send(t_object *x, const std::vector<t_object *> &cords)
{
    std::vector<t_atom> refs;
    for (t_object *cord : cords) refs.push_back(reference_atom(x, cord));
    return refs.empty() ? nullptr : make_send(x, "removelines", refs);
}

// These atoms borrow the cords, unlike those of reference_atom, which carry dictionaries of their
// own. They must not be freed and are good only until a cord is freed.
std::vector<t_atom> cord_atoms(const std::vector<t_object *> &cords)
{
    std::vector<t_atom> atoms(cords.size());
    for (size_t i = 0; i < cords.size(); ++i) atom_setobj(&atoms[i], cords[i]);
    return atoms;
}

void tell_outlet(t_object *box, t_atom_long outlet)
{
    if (!box) return;
    if (void *o = jbox_getoutlet(reinterpret_cast<t_jbox *>(box), static_cast<int32_t>(outlet)))
        outlet_notify(static_cast<t_outlet *>(o));
}

// Both lists of a step that made cords: remove them to undo, make them again to redo.
void record_made(t_object *x, const std::vector<t_object *> &cords)
{
    // Flag 1 files a send on the undo list and flag 0 on the do list. Both sends describe the
    // cords as they are now, so call this after the cords are connected and in their final place
    // in the list.
    if (cords.empty()) return;
    if (t_object *remove = removelines_send(x, cords))
        jpatchercontroller_record(x, 1, remove, nullptr, nullptr);
    std::vector<t_atom> atoms = cord_atoms(cords);
    jpatchercontroller_recordnewlines(x, 0, static_cast<t_atom_long>(atoms.size()), atoms.data());
}

// The cord a made-again cord's entry says stood behind it in the patcher's list ("before": a
// reference, or "" for the list's end): the list is the order a save writes cords in, so undoing
// a removal gives back the document as it was. An entry without the key leaves the cord first.
void put_back(t_object *x, t_object *cord, t_atom *entry)
{
    if (atom_gettype(entry) != atomtype_obj) return;
    auto *wrapper = static_cast<t_object *>(atom_getobj(entry));
    if (!wrapper || !object_classname_compare(wrapper, gensym("dictionary"))) return;
    t_atom place;
    if (dictionary_getatom(reinterpret_cast<t_dictionary *>(wrapper), gensym("before"), &place) !=
        ZOL_ERR_NONE)
        return;
    // Stays null when the entry holds a symbol, which sends the cord to the list's end.
    t_object *behind = nullptr;
    if (atom_gettype(&place) == atomtype_obj) {
        behind = jpatcher_reference_fromdictionary(patcher_of(x),
                                                   static_cast<t_object *>(atom_getobj(&place)));
        // A named cord that can't be found is not treated as the list's end: the new cord stays
        // where its creation put it.
        if (!jpatchline_is(behind)) return;
    }
    jpatcher_movecord(patcher_of(x), cord, behind);
}

// Undo and redo come through here too, but then no transaction is opened and nothing is recorded.
// Entries that fail are skipped. With at least one cord made the answer is the last entry's
// result, so of three entries where only the third fails, two cords are made and the third's error
// is answered.
t_zol_err controller_newlines(t_object *x, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    if (ac < 1 || !av) return answer(rv, ZOL_ERR_GENERIC);
    const bool record = open_unless_replaying(x, jpatchercontroller_begintransaction_key,
                                              ac == 1 ? "insertline" : "insertlines");
    std::vector<t_object *> made;
    t_zol_err last = ZOL_ERR_GENERIC;
    for (int32_t i = 0; i < ac; ++i) {
        t_atom result;
        // Cleared first, so that a call that leaves the result alone gives null and not an
        // uninitialised pointer.
        atom_setobj(&result, nullptr);
        last = static_cast<t_zol_err>(
            object_method_typed(patcher_of(x), gensym("newpatchline"), 1, &av[i], &result));
        auto *cord = static_cast<t_object *>(atom_getobj(&result));
        if (!jpatchline_is(cord)) continue;
        // Placed before the next entry is handled, since the entries rely on being put back one
        // after another in list order.
        put_back(x, cord, &av[i]);
        tell_outlet(jpatchline_box1_of(cord), object_attr_getlong(cord, gensym("outletnum")));
        made.push_back(cord);
    }
    for (t_object *cord : made) select_in_view(x, cord, true);
    if (record) {
        // Recorded only after the cords have been put in place, because the redo entries read
        // their neighbours from the patcher's list.
        record_made(x, made);
        jpatchercontroller_endtransaction(x);
    }
    return answer(rv, made.empty() ? static_cast<t_zol_err>(ZOL_ERR_GENERIC) : last);
}

t_zol_err controller_removelines(t_object *x, t_symbol *, int32_t ac, t_atom *av,
                                 t_atom *rv) noexcept
{
    std::vector<t_object *> cords = cords_of(x, ac, av);
    const bool record = open_unless_replaying(x, jpatchercontroller_begintransaction_key,
                                              cords.size() == 1 ? "removeline" : "removelines");
    // Both lists are filled before the first cord is freed: the redo references and the undo
    // dictionaries are taken from living cords. With no cords, neither call records anything.
    if (record) {
        if (t_object *again = removelines_send(x, cords))
            jpatchercontroller_record(x, 0, again, nullptr, nullptr);
        std::vector<t_atom> atoms = cord_atoms(cords);
        jpatchercontroller_recordnewlines(x, 1, static_cast<t_atom_long>(atoms.size()),
                                          atoms.data());
    }
    for (t_object *cord : cords) {
        // The outlet number and source box are read first because the cord is gone after
        // object_free. The outlet is told last, when the connection no longer exists.
        t_atom_long outlet = object_attr_getlong(cord, gensym("outletnum"));
        t_object *box = jpatchline_box1_of(cord);
        object_free(cord);
        tell_outlet(box, outlet);
    }
    if (record) jpatchercontroller_endtransaction(x);
    return answer(rv, ZOL_ERR_NONE);
}

t_zol_err controller_completeconnection(t_object *x, t_symbol *, int32_t ac, t_atom *av,
                                        t_atom *rv) noexcept
{
    if (ac < 3 || !av || atom_gettype(&av[0]) != atomtype_obj ||
        atom_gettype(&av[1]) != atomtype_obj || atom_gettype(&av[2]) != atomtype_long)
        return answer(rv, ZOL_ERR_GENERIC);
    t_object *cord = cord_of(x, &av[0]);
    // When the lookup finds no cord, the atom's own object is tried, and the check below rejects
    // it unless it is a cord.
    if (!cord) cord = static_cast<t_object *>(atom_getobj(&av[0]));
    if (!jpatchline_is(cord)) return answer(rv, ZOL_ERR_GENERIC);
    const bool record =
        open_unless_replaying(x, jpatchercontroller_begintransaction_key, "connect");
    auto *target = static_cast<t_object *>(atom_getobj(&av[1]));
    // The long atom travels as a pointer-sized argument and the error code comes back in the
    // returned pointer; zero means connected.
    auto result = reinterpret_cast<t_ptr_int>(
        object_method(cord, gensym("completeconnection"), target,
                      reinterpret_cast<void *>(static_cast<t_ptr_int>(atom_getlong(&av[2])))));
    if (result == 0) {
        // Recorded after completion, since the reference needs both ends of the cord. A refused
        // connection records nothing, but its transaction is still closed below.
        if (record) record_made(x, {cord});
        tell_outlet(jpatchline_box1_of(cord), object_attr_getlong(cord, gensym("outletnum")));
    }
    if (record) jpatchercontroller_endtransaction(x);
    return answer(rv, static_cast<t_zol_err>(result));
}

// "route" and "lineup" change the midpoints only: those are what undo puts back.
t_zol_err reshape(t_object *x, const char *message, const char *command, int32_t ac, t_atom *av,
                  t_atom *rv)
{
    std::vector<t_object *> cords = cords_of(x, ac, av);
    std::vector<t_atom> atoms = cord_atoms(cords);
    const bool record =
        open_unless_replaying(x, jpatchercontroller_begintransaction_command, command);
    // The midpoints go on the undo list before the cords are changed and on the do list
    // afterwards; swapping either call with the loop would store the wrong shape.
    if (record)
        jpatchercontroller_recordattrstate(x, 1, static_cast<int32_t>(atoms.size()), atoms.data(),
                                           gensym("midpoints"));
    for (t_object *cord : cords) object_method(cord, gensym(message));
    if (record) {
        jpatchercontroller_recordattrstate(x, 0, static_cast<int32_t>(atoms.size()), atoms.data(),
                                           gensym("midpoints"));
        jpatchercontroller_endtransaction(x);
    }
    return answer(rv, ZOL_ERR_NONE);
}

t_zol_err controller_route(t_object *x, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    return reshape(x, "route", "route", ac, av, rv);
}

// The message is called "alignlines", but the cords receive "lineup", which also names the
// transaction.
t_zol_err controller_alignlines(t_object *x, t_symbol *, int32_t ac, t_atom *av,
                                t_atom *rv) noexcept
{
    return reshape(x, "lineup", "lineup", ac, av, rv);
}

void *controller_connectobjects(t_object *x, t_object *from, t_ptr_int outlet, t_object *to,
                                t_ptr_int inlet, const char *key) noexcept
{
    return reinterpret_cast<void *>(
        static_cast<t_ptr_int>(jpatchercontroller_connectobjects(x, from, outlet, to, inlet, key)));
}

}  // namespace

// Describes the cords as they stand, so call it before removing them or after placing them. Atoms
// that don't hold cords are left out. Null when nothing can be described or an exception is
// caught, which must not leave a noexcept function.
t_object *jpatchercontroller_newlinessend(t_object *x, t_atom_long n, t_atom *cords) noexcept
{
    try {
        // In list order, each entry naming the first cord behind it that is not made again
        // with it: made again in this order, each goes back just in front of that one.
        t_linklist *list = jpatcher_cordlist(patcher_of(x));
        std::vector<std::pair<t_atom_long, t_object *>> listed;
        for (t_atom_long i = 0; i < n; ++i) {
            auto *cord = static_cast<t_object *>(atom_getobj(&cords[i]));
            if (jpatchline_is(cord)) listed.emplace_back(linklist_objptr2index(list, cord), cord);
        }
        // For a list A, B, C, D with B and C given, both entries name D. Replayed on A, D, B goes
        // in front of D, then C goes in front of D, giving A, B, C, D. Replaying C first would
        // swap them.
        std::stable_sort(listed.begin(), listed.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        std::unordered_set<void *> together;
        std::vector<t_atom> refs;
        for (const auto &[index, cord] : listed) {
            together.insert(cord);
            refs.push_back(reference_atom(x, cord));
        }
        if (refs.empty()) return nullptr;
        t_atom *wrappers = nullptr;
        // Kept apart because free_objects empties refs, while the loop below still needs the
        // count.
        const auto count = static_cast<t_atom_long>(refs.size());
        t_zol_err err = jpatcher_corddictionaries(patcher_of(x), count, refs.data(), &wrappers);
        free_objects(refs);
        if (err != ZOL_ERR_NONE || !wrappers) return nullptr;
        std::vector<t_atom> entries;
        for (t_atom_long i = 0; i < count; ++i) {
            auto *wrapper = static_cast<t_dictionary *>(atom_getobj(&wrappers[i]));
            if (!wrapper) continue;
            // The wrappers follow the order of refs, which follows listed, so the same index gives
            // the entry's cord.
            void *behind = listed[static_cast<size_t>(i)].second;
            do {
                // Steps over cords that are described in the same send, as they won't exist yet
                // when this one is put back. Behind ends as null when only such cords, or none,
                // follow.
                linklist_next(list, behind, &behind);
            } while (behind && together.count(behind));
            t_dictionary *place = behind ? jpatcher_reference_todictionary(
                                               patcher_of(x), static_cast<t_object *>(behind))
                                         : nullptr;
            if (place) {
                // The wrapper takes the reference over when the append succeeds; otherwise it is
                // freed here.
                if (dictionary_appenddictionary(wrapper, gensym("before"),
                                                reinterpret_cast<t_object *>(place)) !=
                    ZOL_ERR_NONE)
                    object_free(place);
            } else if (list)
                dictionary_appendsym(wrapper, gensym("before"), gensym(""));
            entries.push_back(wrappers[i]);
        }
        // Frees the array only. The dictionaries in it now belong to the entries and pass to the
        // send.
        sysmem_freeptr(wrappers);
        return entries.empty() ? nullptr : make_send(x, "newlines", entries);
    } catch (...) {
        return nullptr;
    }
}

t_zol_err jpatchercontroller_recordnewlines(t_object *x, int32_t undo, t_atom_long n,
                                            t_atom *cords) noexcept
{
    // Nothing to record counts as success, whereas cords that can't be described give an error.
    if (n <= 0) return ZOL_ERR_NONE;
    t_object *send = jpatchercontroller_newlinessend(x, n, cords);
    if (!send) return ZOL_ERR_GENERIC;
    return jpatchercontroller_record(x, undo, send, nullptr, nullptr);
}

t_zol_err jpatchercontroller_connectobjects(t_object *x, t_object *from, t_atom_long outlet,
                                            t_object *to, t_atom_long inlet,
                                            const char *key) noexcept
{
    t_object *p = patcher_of(x);
    // An existing identical cord is left alone, so no duplicate is made and no undo step appears.
    if (jpatcher_findcord(p, from, outlet, to, inlet)) return ZOL_ERR_NONE;
    jpatcher_connectboxes(p, from, outlet, to, inlet);
    if (jpatchercontroller_isreplaying(x)) return ZOL_ERR_NONE;
    // Whether the connection was made is judged by looking for the cord. If it isn't there, the
    // answer is still ZOL_ERR_NONE, but no transaction is opened.
    t_object *cord = jpatcher_findcord(p, from, outlet, to, inlet);
    if (!cord) return ZOL_ERR_NONE;
    jpatchercontroller_begintransaction_key(x, key ? key : "insertobject");
    record_made(x, {cord});
    jpatchercontroller_endtransaction(x);
    return ZOL_ERR_NONE;
}

void jpatchercontroller_lineupconnections(t_object *x, int32_t ac, t_atom *boxes) noexcept
{
    t_object *p = patcher_of(x);
    t_atom_long n = 0;
    t_atom *cords = nullptr;
    std::vector<t_object *> resolved;
    std::vector<t_atom> atoms;
    for (int32_t i = 0; i < ac; ++i) {
        t_object *box = atom_gettype(&boxes[i]) == atomtype_obj
                            ? static_cast<t_object *>(atom_getobj(&boxes[i]))
                            : resolve(x, &boxes[i]);
        if (!jbox_is(box)) continue;
        t_atom a;
        atom_setobj(&a, box);
        atoms.push_back(a);
    }
    if (atoms.empty()) return;
    // The temp marks note boxes that other boxes have been lined up with. They are pushed and
    // cleared for this run and popped at the end, so don't return between the two.
    jpatcher_box_pushtemp(p);
    jpatcher_box_cleartemp(p);
    t_zol_err err = jpatcher_cords_touching(p, static_cast<t_atom_long>(atoms.size()), atoms.data(),
                                            &n, &cords);
    bool opened = false;
    auto among = [&](t_object *box) {
        for (t_atom &a : atoms)
            if (atom_getobj(&a) == box) return true;
        return false;
    };
    for (t_atom_long i = 0; err == ZOL_ERR_NONE && i < n; ++i) {
        auto *cord = static_cast<t_object *>(atom_getobj(&cords[i]));
        if (!jpatchline_is(cord)) continue;
        t_atom_long inlet = object_attr_getlong(cord, gensym("inletnum"));
        t_atom_long outlet = object_attr_getlong(cord, gensym("outletnum"));
        // A cord from outlet 0 to inlet 2, or from outlet 3 to inlet 0, passes; one from outlet 1
        // to inlet 1 is skipped.
        if (inlet != 0 && outlet != 0) continue;
        t_object *src = jpatchline_box1_of(cord);
        t_object *dst = jpatchline_box2_of(cord);
        if (!among(src) || !among(dst)) continue;
        double sr[4], dr[4], out[4] = {0, 0, 0, 0}, in[4] = {0, 0, 0, 0};
        // Read afresh for each cord, since an earlier one may have moved either box.
        read_rect(src, gensym("patching_rect"), sr);
        read_rect(dst, gensym("patching_rect"), dr);
        jbox_getletrect(reinterpret_cast<t_jbox *>(src), static_cast<int32_t>(outlet), out, nullptr,
                        1);
        jbox_getletrect(reinterpret_cast<t_jbox *>(dst), static_cast<int32_t>(inlet), in, nullptr,
                        0);
        // The distance from the inlet's centre to the outlet's. With the source at 100, the target
        // at 60 and both lets at left 0 and width 8, it is 104 - 64 = 40: the target moves to 100,
        // or the source to 60.
        double offset = (sr[0] + out[0] + out[2] / 2) - (dr[0] + in[0] + in[2] / 2);
        // Opened at the first cord that qualifies, so a call that finds none leaves no transaction
        // behind.
        if (!opened) {
            jpatchercontroller_begintransaction_command(x, "lineupconnections");
            opened = true;
        }
        // A nonzero inlet means the outlet is 0, so the source moves and the target stays;
        // otherwise the target moves. The box that stays is marked, and a marked box is not moved
        // later, which would bend the cord just straightened.
        if (inlet != 0) {
            if (jpatcher_box_istemp(p, src)) continue;
            t_atom a;
            atom_setobj(&a, dst);
            jpatcher_box_marktemp(p, 1, &a);
            sr[0] -= offset;
            jpatchercontroller_setboxrect_values(x, src, gensym("patching_rect"), sr, 1);
        } else {
            if (jpatcher_box_istemp(p, dst)) continue;
            t_atom a;
            atom_setobj(&a, src);
            jpatcher_box_marktemp(p, 1, &a);
            dr[0] += offset;
            jpatchercontroller_setboxrect_values(x, dst, gensym("patching_rect"), dr, 1);
        }
    }
    if (cords) sysmem_freeptr(cords);
    if (opened) jpatchercontroller_endtransaction(x);
    jpatcher_box_poptemp(p);
}

void jpatchercontroller_cordedits_addmethods(t_class *c) noexcept
{
    const EditMessage messages[] = {
        {"newlines", as_method(controller_newlines), true},
        {"removelines", as_method(controller_removelines), true},
        {"completeconnection", as_method(controller_completeconnection), true},
        {"route", as_method(controller_route), true},
        {"alignlines", as_method(controller_alignlines), true},
    };
    add_edit_messages(c, messages);
    // Added as a code method and kept off the replayable list: its undo and redo are stored as
    // "removelines" and "newlines".
    class_addcodemethod(c, as_method(controller_connectobjects), "connectobjects");
}
