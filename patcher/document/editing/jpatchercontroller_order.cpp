// SPDX-License-Identifier: GPL-3.0-or-later
/* The controller's edits of stacking order and background membership. Undo does not replay
   the reverse move (there is none for "bring to front"): it records, for each box, the id of
   the box that followed it, and "setzorder" rebuilds those relations pass by pass until they
   hold, so the order comes back even when boxes were made or removed in between. Main thread. */
#include "patcher/document/editing/jpatchercontroller_edits.h"

#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "zol_jbox.h"

using namespace controller_edits;

namespace {

// Gives an empty symbol for a null box as well as for one without an id, so the last box in the
// order, which has no follower, can still be written as a pair.
t_symbol *id_of(t_object *box)
{
    t_symbol *id = box ? object_attr_getsym(box, gensym("id")) : nullptr;
    return id ? id : gensym("");
}

// The atoms are pairs of a box and the box that should follow it, so an odd count is refused. An
// empty list is valid and ends after one pass.
t_zol_err controller_setzorder(t_object *x, t_symbol *, int32_t ac, t_atom *av,
                               t_atom *rv) noexcept
{
    if (ac % 2 != 0 || (ac > 0 && !av)) return answer(rv, ZOL_ERR_GENERIC);
    static t_symbol *const nextobject = gensym("nextobject");
    static t_symbol *const orderbefore = gensym("orderbefore");
    // Each pass can only settle more relations; the bound guards against pairs that fight.
    for (int32_t pass = 0; pass <= ac; ++pass) {
        // Moving one box can break a relation settled earlier in the same pass, so passes repeat
        // until one moves nothing. Say A B C became B C A and the pair is (A, B): the first pass
        // puts A before B again, the second finds the relation true and stops. With ac atoms there
        // are at most ac + 1 passes.
        bool moved = false;
        for (int32_t i = 0; i + 1 < ac; i += 2) {
            t_object *box = resolve(x, &av[i]);
            // A box that can no longer be found is skipped, and the remaining pairs are still
            // applied.
            if (!box) continue;
            t_object *next = resolve(x, &av[i + 1]);
            // A follower that does not resolve is null here, which matches a box that has nothing
            // after it.
            if (static_cast<t_object *>(object_attr_getobj(box, nextobject)) == next) continue;
            object_method(box, orderbefore, next);
            moved = true;
        }
        if (!moved) break;
    }
    return answer(rv, ZOL_ERR_NONE);
}

// The "setzorder" send that puts the boxes back where they stand now.
t_object *zorder_send(t_object *x, int32_t ac, t_atom *av)
{
    // Ids are stored and not object pointers, so the pairs can still be resolved after a box was
    // removed and made again.
    std::vector<t_atom> pairs;
    try {
        for (int32_t i = 0; i < ac; ++i) {
            t_object *box = resolve(x, &av[i]);
            if (!box) continue;
            t_atom pair[2];
            atom_setsym(&pair[0], id_of(box));
            auto *next = static_cast<t_object *>(object_attr_getobj(box, gensym("nextobject")));
            atom_setsym(&pair[1], id_of(next));
            pairs.insert(pairs.end(), pair, pair + 2);
        }
    } catch (...) {
        // Without memory there is no send, and reorder then goes on without an order entry for
        // undo.
        return nullptr;
    }
    if (pairs.empty()) return nullptr;
    return invocation_new(x, gensym("setzorder"), static_cast<int32_t>(pairs.size()), pairs.data());
}

// Shared body of the six order messages: "message" goes to the patcher and is what redo sends
// again, while "command" names the undo step. During a replay only the patcher call is made.
t_zol_err reorder(t_object *x, const char *message, const char *command, int32_t ac, t_atom *av,
                  t_atom *rv)
{
    if (ac < 1 || !av) return answer(rv, ZOL_ERR_GENERIC);
    // Works because the other four command names start with b or f. A new command starting with e
    // or i would be taken for a background edit.
    const bool background = command[0] == 'e' || command[0] == 'i';  // excludebg, includebg
    const bool record = open_unless_replaying(x, jpatchercontroller_begintransaction_command,
                                              command);
    if (record) {
        // Must come before the patcher call below, since it reads which box follows which at this
        // moment.
        if (t_object *undo = zorder_send(x, ac, av))
            jpatchercontroller_record(x, 1, undo, nullptr, nullptr);
        // The order alone does not bring back background membership, so the attribute's old state
        // is recorded beside it for the two background commands.
        if (background) jpatchercontroller_recordattrstate(x, 1, ac, av, gensym("background"));
        std::vector<t_atom> refs;
        try {
            for (int32_t i = 0; i < ac; ++i)
                if (t_object *box = resolve(x, &av[i])) refs.push_back(reference_atom(x, box));
        } catch (...) {
        }
        // The redo send repeats the original message with references in place of the caller's
        // atoms. If it cannot be built, the references that are objects still belong to this
        // function and are freed in the else branch.
        t_object *again = refs.empty() ? nullptr
                                       : invocation_new(x, gensym(message),
                                                        static_cast<int32_t>(refs.size()),
                                                        refs.data());
        if (again) jpatchercontroller_record(x, 0, again, nullptr, nullptr);
        else
            for (t_atom &a : refs)
                if (atom_gettype(&a) == atomtype_obj) object_free(atom_getobj(&a));
    }
    t_atom result;
    atom_setlong(&result, 0);
    // The patcher gets the caller's own atoms, not the references, which the recorded send now
    // holds.
    object_method_typed(patcher_of(x), gensym(message), ac, av, &result);
    if (record) jpatchercontroller_endtransaction(x);
    return answer(rv, static_cast<t_zol_err>(atom_getlong(&result)));
}

// Defines one handler per message, so that each has the signature the method table needs while the
// work stays in reorder.
#define ORDER_MESSAGE(fn, message, command)                                                  \
    t_zol_err fn(t_object *x, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept       \
    {                                                                                       \
        return reorder(x, message, command, ac, av, rv);                                     \
    }
ORDER_MESSAGE(controller_bringtofront, "bringtofront", "bfront")
ORDER_MESSAGE(controller_sendtoback, "sendtoback", "back")
ORDER_MESSAGE(controller_bringforward, "bringforward", "forward")
ORDER_MESSAGE(controller_sendbackward, "sendbackward", "backward")
ORDER_MESSAGE(controller_includebg, "includebg", "includebg")
ORDER_MESSAGE(controller_excludebg, "excludebg", "excludebg")
#undef ORDER_MESSAGE

}  // namespace

void jpatchercontroller_order_addmethods(t_class *c) noexcept
{
    // All of these can appear in a recorded step: "setzorder" on the undo list, the six others on
    // the do list.
    const EditMessage messages[] = {
        {"setzorder", as_method(controller_setzorder), true},
        {"bringtofront", as_method(controller_bringtofront), true},
        {"sendtoback", as_method(controller_sendtoback), true},
        {"bringforward", as_method(controller_bringforward), true},
        {"sendbackward", as_method(controller_sendbackward), true},
        {"includebg", as_method(controller_includebg), true},
        {"excludebg", as_method(controller_excludebg), true},
    };
    add_edit_messages(c, messages);
}
