// SPDX-License-Identifier: GPL-3.0-or-later
/* Undo steps and the sends they store. A send ("invocation") keeps its receiver, its message
   and a private copy of its atoms; object atoms among them are its own and go with it, so the
   dictionaries a saved step names its boxes and cords by live exactly as long as the step. A
   step ("undoable_command") keeps its name, its serial number and two lists of sends: the do
   list in replay order, the undo list likewise. Both are rebuilt here from their saved forms.
   Main thread. */
#include "patcher/document/undo_internal.h"

#include <cstring>

#include "kernel/object/liveobject.h"
#include "kernel/object/method_cast.h"
#include "zol_atomarray.h"
#include "zol_linklist.h"
#include "zol_sysmem.h"

namespace {

// A saved step comes in through undoable_command_fromdictionary, which makes an empty step and
// lets read_sends fill its do list and then its undo list, one invocation_fromdictionary call per
// saved send. A send goes out through its "invoke" method, which delivers the stored atoms to the
// receiver. Freeing runs downward from step to lists to sends to object atoms, while the receiver
// is only borrowed and so is checked at the moment of use. undo_steps_initclasses has to run
// first, because both constructors return null until their class exists.
typedef struct invocation {
    t_object ob;
    t_object *receiver; /* not owned */
    t_symbol *message;
    int32_t ac;
    t_atom *av;         /* sysmem block; object atoms owned */
} t_invocation;

typedef struct undoable_command {
    t_object ob;
    char *name;            /* sysmem block */
    t_atom_long serialnumber;
    t_linklist *dolist;    /* of invocations; owned */
    t_linklist *undolist;  /* of invocations; owned */
    t_symbol *category;
} t_undoable_command;

t_class *invocation_class = nullptr;
t_class *command_class = nullptr;

// The class name is compared before the cast, so a null or an object of another class gives null
// instead of being read with the wrong layout.
t_invocation *as_invocation(t_object *x)
{
    return x && object_classname_compare(x, gensym("invocation"))
               ? reinterpret_cast<t_invocation *>(x)
               : nullptr;
}

// The accessors below turn a null from here into a neutral answer: "", 0 or null.
t_undoable_command *as_command(t_object *x)
{
    return x && object_classname_compare(x, gensym("undoable_command"))
               ? reinterpret_cast<t_undoable_command *>(x)
               : nullptr;
}

void *invocation_invoke(t_invocation *x) noexcept
{
    // A step can outlive the object it addresses. A receiver that is gone turns the replay into a
    // no-op, and the caller gets the same null as after a delivered send.
    if (!x->receiver || !liveobject_check(x->receiver)) return nullptr;
    t_atom result;
    atom_setlong(&result, 0);
    object_method_typed(x->receiver, x->message, x->ac, x->av, &result);
    return nullptr;
}

void invocation_free(t_invocation *x) noexcept
{
    for (int32_t i = 0; i < x->ac; ++i)
        if (atom_gettype(&x->av[i]) == atomtype_obj) {
            auto *o = static_cast<t_object *>(atom_getobj(&x->av[i]));
            // Object atoms may hold null, which own_copy gives for kinds it cannot clone, and an
            // object may already have been freed elsewhere; both are passed over.
            if (o && liveobject_check(o)) object_free(o);
        }
    if (x->av) sysmem_freeptr(x->av);
    x->av = nullptr;
    x->ac = 0;
}

// Also runs on a half-built step when undoable_command_new fails, hence the test of each member.
void command_free(t_undoable_command *x) noexcept
{
    if (x->dolist) object_free(x->dolist);
    if (x->undolist) object_free(x->undolist);
    if (x->name) sysmem_freeptr(x->name);
    x->dolist = x->undolist = nullptr;
    x->name = nullptr;
}

// Any nonzero undo selects the undo list; the accessors and read_sends all choose through here.
t_linklist *list_of(t_undoable_command *x, int32_t undo)
{
    return undo ? x->undolist : x->dolist;
}

// A copy of an argument the send can own; null for what cannot be copied.
t_object *own_copy(t_object *o)
{
    if (!o || !liveobject_check(o)) return nullptr;
    if (object_classname_compare(o, gensym("dictionary")))
        return reinterpret_cast<t_object *>(dictionary_clone(reinterpret_cast<t_dictionary *>(o)));
    if (object_classname_compare(o, gensym("atomarray")))
        return reinterpret_cast<t_object *>(atomarray_clone(reinterpret_cast<t_atomarray *>(o)));
    // The argument then stays in place as an object atom holding null, so the arguments after it
    // keep their positions.
    return nullptr;
}

// Appends in saved order, which becomes the replay order. Atoms that are not dictionaries, and
// forms that yield no send, are skipped without failing the step; a missing key leaves the list
// empty.
void read_sends(t_undoable_command *x, t_object *receiver, t_dictionary *d, const char *key,
                int32_t undo)
{
    int32_t count = 0;
    t_atom *atoms = nullptr;
    if (dictionary_getatoms(d, gensym(key), &count, &atoms) != ZOL_ERR_NONE || !atoms) return;
    for (int32_t i = 0; i < count; ++i) {
        if (atom_gettype(&atoms[i]) != atomtype_obj) continue;
        auto *form = static_cast<t_object *>(atom_getobj(&atoms[i]));
        if (!form || !object_classname_compare(form, gensym("dictionary"))) continue;
        t_object *send =
            invocation_fromdictionary(receiver, reinterpret_cast<t_dictionary *>(form));
        if (send) linklist_append(list_of(x, undo), send);
    }
}

}  // namespace

void undo_steps_initclasses(void) noexcept
{
    // One guard covers both classes, so a repeated call registers nothing twice.
    if (invocation_class) return;
    t_class *c = class_new("invocation", nullptr, as_method(invocation_free),
                           sizeof(t_invocation), nullptr, ZOL_ARG_CANT, 0);
    if (c) {
        class_addcodemethod(c, as_method(invocation_invoke), "invoke");
        class_register(gensym("nobox"), c);
    }
    invocation_class = c;
    c = class_new("undoable_command", nullptr, as_method(command_free),
                  sizeof(t_undoable_command), nullptr, ZOL_ARG_CANT, 0);
    if (c) class_register(gensym("nobox"), c);
    command_class = c;
}

// The atoms are copied bit for bit, so an object atom in av and its copy point to the same object.
// On success that object belongs to the send and the caller must not free it; on null it is still
// the caller's.
t_object *invocation_new(t_object *receiver, t_symbol *message, int32_t ac, t_atom *av) noexcept
{
    if (!invocation_class || !message || ac < 0 || (ac > 0 && !av)) return nullptr;
    auto *x = static_cast<t_invocation *>(object_alloc(invocation_class));
    if (!x) return nullptr;
    x->receiver = receiver;
    x->message = message;
    if (ac > 0) {
        x->av = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * static_cast<size_t>(ac)));
        if (!x->av) {
            object_free(x);
            return nullptr;
        }
        std::memcpy(x->av, av, sizeof(t_atom) * static_cast<size_t>(ac));
        // Set only once the block is filled, because invocation_free walks ac atoms of av.
        x->ac = ac;
    }
    return &x->ob;
}

t_symbol *invocation_getmessage(t_object *invocation) noexcept
{
    t_invocation *x = as_invocation(invocation);
    return x ? x->message : nullptr;
}

t_object *invocation_fromdictionary(t_object *receiver, t_dictionary *d) noexcept
{
    t_symbol *message = nullptr;
    if (!d || dictionary_getsym(d, gensym("message"), &message) != ZOL_ERR_NONE || !message ||
        !*message->s_name)
        return nullptr;
    int32_t count = 0;
    t_atom *atoms = nullptr;
    // Missing arguments are no error: the send is built with no atoms.
    if (dictionary_getatoms_ext(d, gensym("arguments"), 1, &count, &atoms) != ZOL_ERR_NONE ||
        !atoms)
        count = 0;
    t_atom *copy = count > 0 ? reinterpret_cast<t_atom *>(
                                   sysmem_newptr(sizeof(t_atom) * static_cast<size_t>(count)))
                             : nullptr;
    if (count > 0 && !copy) return nullptr;
    for (int32_t i = 0; i < count; ++i) {
        copy[i] = atoms[i];
        // The saved dictionary keeps its own objects and the send will free its arguments, so
        // sharing one would free it twice. For arguments 5 and a dictionary D, copy holds 5 and a
        // clone of D; the clone goes with the send and D stays with the saved form.
        if (atom_gettype(&atoms[i]) == atomtype_obj)
            atom_setobj(&copy[i], own_copy(static_cast<t_object *>(atom_getobj(&atoms[i]))));
    }
    t_object *send = invocation_new(receiver, message, count, copy);
    if (!send)  // the copies are nobody's yet
        for (int32_t i = 0; i < count; ++i)
            if (atom_gettype(&copy[i]) == atomtype_obj && atom_getobj(&copy[i]))
                object_free(atom_getobj(&copy[i]));
    // Only the temporary block goes here, on success and failure alike; invocation_new has its own
    // block, and the objects are already settled.
    if (copy) sysmem_freeptr(copy);
    return send;
}

t_object *undoable_command_new(const char *name) noexcept
{
    if (!command_class) return nullptr;
    auto *x = static_cast<t_undoable_command *>(object_alloc(command_class));
    if (!x) return nullptr;
    const char *text = name ? name : "";
    // One more for the terminating zero: "cut" needs 4 bytes, and an empty name still gets a block
    // of 1.
    size_t size = std::strlen(text) + 1;
    x->name = sysmem_newptr(size);
    x->dolist = linklist_new();
    x->undolist = linklist_new();
    x->category = gensym("");
    // Checked before the name is copied in; object_free then releases whichever of the three were
    // made.
    if (!x->name || !x->dolist || !x->undolist) {
        object_free(x);
        return nullptr;
    }
    std::memcpy(x->name, text, size);
    return &x->ob;
}

const char *undoable_command_getname(t_object *step) noexcept
{
    t_undoable_command *x = as_command(step);
    return x && x->name ? x->name : "";
}

t_atom_long undoable_command_getserialnumber(t_object *step) noexcept
{
    t_undoable_command *x = as_command(step);
    return x ? x->serialnumber : 0;
}

t_atom_long undoable_command_count(t_object *step, int32_t undo) noexcept
{
    t_undoable_command *x = as_command(step);
    return x ? linklist_getsize(list_of(x, undo)) : 0;
}

// The send still belongs to the step's list, so the pointer is good only while the step lives.
t_object *undoable_command_getinvocation(t_object *step, int32_t undo, t_atom_long index) noexcept
{
    t_undoable_command *x = as_command(step);
    return x ? static_cast<t_object *>(linklist_getindex(list_of(x, undo), index)) : nullptr;
}

t_object *undoable_command_fromdictionary(t_object *receiver, t_dictionary *d) noexcept
{
    // undomanager.cpp casts whatever object a saved stack holds, null included, and relies on this
    // test to turn away what is not a dictionary.
    if (!d || !object_classname_compare(reinterpret_cast<t_object *>(d), gensym("dictionary")))
        return nullptr;
    int32_t count = 0;
    t_atom *atoms = nullptr;
    t_symbol *name = nullptr;
    // A name that is absent or not a symbol gives a step with an empty name rather than no step.
    if (dictionary_getatoms_ext(d, gensym("name"), 1, &count, &atoms) == ZOL_ERR_NONE &&
        count > 0 && atom_gettype(&atoms[0]) == atomtype_sym)
        name = atom_getsym(&atoms[0]);
    t_object *step = undoable_command_new(name ? name->s_name : "");
    t_undoable_command *x = as_command(step);
    if (!x) return nullptr;
    dictionary_getlong(d, gensym("serialnumber"), &x->serialnumber);
    read_sends(x, receiver, d, "do_invocations", 0);
    read_sends(x, receiver, d, "undo_invocations", 1);
    return step;
}
