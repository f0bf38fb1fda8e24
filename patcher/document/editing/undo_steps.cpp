// SPDX-License-Identifier: GPL-3.0-or-later
/* Undo steps and the sends they store. A send ("invocation") keeps its receiver, its message
   and a private copy of its atoms; object atoms among them are its own and go with it, so the
   dictionaries a saved step names its boxes and cords by live exactly as long as the step. A
   step ("undoable_command") keeps its name, its serial number and two lists of sends: the do
   list in replay order, the undo list likewise. Both are rebuilt here from their saved forms.
   Main thread. */
#include "patcher/document/editing/undo_internal.h"

#include <cstring>
#include <utility>
#include <vector>

#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_atomarray.h"
#include "zol_hashtab.h"
#include "zol_linklist.h"
#include "zol_sysmem.h"

namespace {

// One stored message send. The atom block belongs to the send, and so do the objects in it, unless
// their slot in borrowed is 1. A null borrowed means that no slot is flagged, so an ordinary send
// needs no second block.
typedef struct invocation {
    t_object ob;
    t_object *receiver; /* not owned */
    t_symbol *message;
    int32_t ac;
    t_atom *av;         /* sysmem block; object atoms owned unless borrowed says otherwise */
    char *borrowed;     /* sysmem block of ac flags, or null: 1 for an object held by reference */
} t_invocation;

// One step with its two lists. The lists own the sends, while the key tables only point at sends
// that are already in a list, so a table can be thrown away at no cost to the step. Neither table
// exists until a send arrives with a key.
typedef struct undoable_command {
    t_object ob;
    char *name;            /* sysmem block */
    t_atom_long serialnumber;
    t_linklist *dolist;    /* of invocations; owned */
    t_linklist *undolist;  /* of invocations; owned */
    t_hashtab *dokeys;     /* key -> invocation of the do list; references; while recording */
    t_hashtab *undokeys;   /* likewise for the undo list */
    t_symbol *category;
} t_undoable_command;

// Both classes stay null until undo_steps_initclasses has run. Until then invocation_new and
// undoable_command_new return null.
t_class *invocation_class = nullptr;
t_class *command_class = nullptr;

// Checks the class by name before the cast. Null or an object of another class gives null, which
// the public functions below turn into a neutral answer such as 0, null or an empty name.
t_invocation *as_invocation(t_object *x)
{
    return x && object_classname_compare(x, gensym("invocation"))
               ? reinterpret_cast<t_invocation *>(x)
               : nullptr;
}

t_undoable_command *as_command(t_object *x)
{
    return x && object_classname_compare(x, gensym("undoable_command"))
               ? reinterpret_cast<t_undoable_command *>(x)
               : nullptr;
}

// Replays the send. The receiver is not owned and may have been freed since the step was recorded,
// so it is checked first and a dead one makes the replay do nothing. The receiver's own result is
// dropped.
void *invocation_invoke(t_invocation *x) noexcept
{
    if (!x->receiver || !liveobject_check(x->receiver)) return nullptr;
    t_atom result;
    atom_setlong(&result, 0);
    object_method_typed(x->receiver, x->message, x->ac, x->av, &result);
    return nullptr;
}

// Frees the objects the send owns, then its blocks. Borrowed slots are passed over because another
// holder frees them. This also runs on a half-built send from invocation_new, where ac is still 0
// and av null.
void invocation_free(t_invocation *x) noexcept
{
    for (int32_t i = 0; i < x->ac; ++i)
        if (atom_gettype(&x->av[i]) == atomtype_obj && !(x->borrowed && x->borrowed[i])) {
            auto *o = static_cast<t_object *>(atom_getobj(&x->av[i]));
            if (o && liveobject_check(o)) object_free(o);
        }
    if (x->av) sysmem_freeptr(x->av);
    if (x->borrowed) sysmem_freeptr(x->borrowed);
    x->av = nullptr;
    x->borrowed = nullptr;
    x->ac = 0;
}

// A deep copy: objects cloned through their own "object_clone"; one that cannot be cloned is
// shared, and the copy then only borrows it, so that it is freed once.
void *invocation_clone(t_invocation *x) noexcept
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (x->ac > 0 && atom_clonearray(x->ac, x->av, &ac, &av) != ZOL_ERR_NONE) return nullptr;
    char *borrowed = nullptr;
    for (int32_t i = 0; i < ac; ++i) {
        // A slot that holds the same pointer before and after the copy was not cloned. For atoms
        // 5, dictionary D and an object P that cannot be cloned, the copy holds 5, a new
        // dictionary and P itself, so borrowed becomes 0, 0, 1 and only the original send frees P.
        bool shared = atom_gettype(&av[i]) == atomtype_obj && atom_getobj(&av[i]) &&
                      atom_getobj(&av[i]) == atom_getobj(&x->av[i]);
        if (!shared && !(x->borrowed && x->borrowed[i])) continue;
        if (!borrowed) borrowed = static_cast<char *>(sysmem_newptrclear(size_t(ac)));
        if (borrowed) borrowed[i] = 1;
    }
    t_object *copy = invocation_new(x->receiver, x->message, ac, av);
    // Only the block goes. invocation_new copied the atoms bit by bit, so the objects they point
    // at now belong to the new send.
    if (av) sysmem_freeptr(av);
    if (!copy) {
        if (borrowed) sysmem_freeptr(borrowed);
        return nullptr;
    }
    reinterpret_cast<t_invocation *>(copy)->borrowed = borrowed;
    return copy;
}

// Discards the tables but leaves the sends they point at, which the lists own. Both pointers are
// cleared, so a second call does nothing.
void drop_keys(t_undoable_command *x)
{
    if (x->dokeys) hashtab_chuck(x->dokeys);
    if (x->undokeys) hashtab_chuck(x->undokeys);
    x->dokeys = x->undokeys = nullptr;
}

// The tables go first, while the sends they refer to still exist; freeing the lists then frees the
// sends. Each field is tested because undoable_command_new also frees a step whose parts were not
// all allocated.
void command_free(t_undoable_command *x) noexcept
{
    drop_keys(x);
    if (x->dolist) object_free(x->dolist);
    if (x->undolist) object_free(x->undolist);
    if (x->name) sysmem_freeptr(x->name);
    x->dolist = x->undolist = nullptr;
    x->name = nullptr;
}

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
    return nullptr;
}

// Rebuilds one list from its saved array. Entries that are not dictionaries, or that give no
// usable message, are skipped and the rest are kept. Sends are appended for the undo list too: it
// was saved in replay order, so inserting at the front as undoable_command_add does would reverse
// it.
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

// Must run before a send or step is made. Later calls return at once when the first class exists.
// Neither class has a constructor method, as objects are made only through the functions below.
void undo_steps_initclasses(void) noexcept
{
    if (invocation_class) return;
    t_class *c = class_new("invocation", nullptr, as_method(invocation_free),
                           sizeof(t_invocation), nullptr, ZOL_ARG_CANT, 0);
    if (c) {
        class_addcodemethod(c, as_method(invocation_invoke), "invoke");
        class_addcodemethod(c, as_method(invocation_clone), "object_clone");
        class_register(gensym("nobox"), c);
    }
    invocation_class = c;
    c = class_new("undoable_command", nullptr, as_method(command_free),
                  sizeof(t_undoable_command), nullptr, ZOL_ARG_CANT, 0);
    if (c) class_register(gensym("nobox"), c);
    command_class = c;
}

// Makes a send from a bitwise copy of the atoms. On success the objects in them pass to the send,
// and the caller frees only its own block. On failure null comes back and the objects are still
// the caller's. Fields that are not set here, such as av and ac of a send without arguments, rely
// on object_alloc giving cleared memory.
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
        // The count is set only once the atoms are in place. The failure path above therefore
        // frees a send with a count of 0, and invocation_free does not walk a missing block.
        x->ac = ac;
    }
    return &x->ob;
}

t_symbol *invocation_getmessage(t_object *invocation) noexcept
{
    t_invocation *x = as_invocation(invocation);
    return x ? x->message : nullptr;
}

int32_t invocation_getargs(t_object *invocation, t_atom **av) noexcept
{
    t_invocation *x = as_invocation(invocation);
    if (av) *av = x ? x->av : nullptr;
    return x ? x->ac : 0;
}

// Rebuilds a send from its saved form, or returns null when the message is missing or empty.
// Missing arguments count as none. The result shares no objects with the dictionary, so the caller
// may free the log once the steps are read, as jpatchercontroller_restore does.
t_object *invocation_fromdictionary(t_object *receiver, t_dictionary *d) noexcept
{
    t_symbol *message = nullptr;
    if (!d || dictionary_getsym(d, gensym("message"), &message) != ZOL_ERR_NONE || !message ||
        !*message->s_name)
        return nullptr;
    int32_t count = 0;
    t_atom *atoms = nullptr;
    if (dictionary_getatoms_ext(d, gensym("arguments"), 1, &count, &atoms) != ZOL_ERR_NONE ||
        !atoms)
        count = 0;
    t_atom *copy = count > 0 ? reinterpret_cast<t_atom *>(
                                   sysmem_newptr(sizeof(t_atom) * static_cast<size_t>(count)))
                             : nullptr;
    if (count > 0 && !copy) return nullptr;
    for (int32_t i = 0; i < count; ++i) {
        copy[i] = atoms[i];
        // The object in the atom belongs to the saved form, so the send gets a clone. One that
        // cannot be copied becomes a null object atom rather than being removed, which keeps the
        // later arguments in their positions.
        if (atom_gettype(&atoms[i]) == atomtype_obj)
            atom_setobj(&copy[i], own_copy(static_cast<t_object *>(atom_getobj(&atoms[i]))));
    }
    t_object *send = invocation_new(receiver, message, count, copy);
    if (!send)  // the copies are nobody's yet
        for (int32_t i = 0; i < count; ++i)
            if (atom_gettype(&copy[i]) == atomtype_obj && atom_getobj(&copy[i]))
                object_free(atom_getobj(&copy[i]));
    if (copy) sysmem_freeptr(copy);
    return send;
}

// Makes an empty step with its own copy of the name; a null name is stored as an empty one. If the
// name block or either list cannot be allocated, the partial step is freed and null returned.
t_object *undoable_command_new(const char *name) noexcept
{
    if (!command_class) return nullptr;
    auto *x = static_cast<t_undoable_command *>(object_alloc(command_class));
    if (!x) return nullptr;
    const char *text = name ? name : "";
    size_t size = std::strlen(text) + 1;
    x->name = sysmem_newptr(size);
    x->dolist = linklist_new();
    x->undolist = linklist_new();
    x->category = gensym("");
    if (!x->name || !x->dolist || !x->undolist) {
        object_free(x);
        return nullptr;
    }
    std::memcpy(x->name, text, size);
    return &x->ob;
}

// The text belongs to the step: the pointer is good only until the step is renamed or freed.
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

t_object *undoable_command_getinvocation(t_object *step, int32_t undo, t_atom_long index) noexcept
{
    t_undoable_command *x = as_command(step);
    return x ? static_cast<t_object *>(linklist_getindex(list_of(x, undo), index)) : nullptr;
}

// Rebuilds a step from the form undoable_command_todictionary writes. All its sends get the one
// receiver passed in, since the saved form names none. The category is not part of that form, so a
// rebuilt step starts with the default one.
t_object *undoable_command_fromdictionary(t_object *receiver, t_dictionary *d) noexcept
{
    if (!d || !object_classname_compare(reinterpret_cast<t_object *>(d), gensym("dictionary")))
        return nullptr;
    int32_t count = 0;
    t_atom *atoms = nullptr;
    t_symbol *name = nullptr;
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

void undoable_command_setname(t_object *step, const char *name) noexcept
{
    t_undoable_command *x = as_command(step);
    if (!x) return;
    const char *text = name ? name : "";
    size_t size = std::strlen(text) + 1;
    // The new copy is made before the old name is freed. A failed allocation keeps the old name,
    // and a caller may pass the pointer it got from undoable_command_getname.
    char *copy = sysmem_newptr(size);
    if (!copy) return;
    std::memcpy(copy, text, size);
    if (x->name) sysmem_freeptr(x->name);
    x->name = copy;
}

void undoable_command_setserialnumber(t_object *step, t_atom_long serial) noexcept
{
    if (t_undoable_command *x = as_command(step)) x->serialnumber = serial;
}

t_symbol *undoable_command_getcategory(t_object *step) noexcept
{
    t_undoable_command *x = as_command(step);
    return x && x->category ? x->category : gensym("");
}

void undoable_command_setcategory(t_object *step, t_symbol *category) noexcept
{
    if (t_undoable_command *x = as_command(step)) x->category = category ? category : gensym("");
}

namespace {

// The existing invocation the new one stands for: by key first, then by comparison.
t_object *find_same(t_undoable_command *x, int32_t undo, t_object *fresh, t_symbol *key,
                    t_undo_compare_fn compare)
{
    // Each list has its own table, so a key used for the do list does not match a send in the undo
    // list.
    t_hashtab *keys = undo ? x->undokeys : x->dokeys;
    t_object *found = nullptr;
    if (key && keys && hashtab_lookup(keys, key, &found) == ZOL_ERR_NONE && found &&
        (!compare || compare(found, fresh)))
        return found;
    // The key is known but the comparison refused its send. The search ends here without scanning
    // the list, and the new send is added as a separate one.
    if (key && found) return nullptr;
    if (!compare) return nullptr;
    t_linklist *list = list_of(x, undo);
    for (t_atom_long i = 0; i < linklist_getsize(list); ++i) {
        auto *candidate = static_cast<t_object *>(linklist_getindex(list, i));
        if (candidate && compare(candidate, fresh)) return candidate;
    }
    return nullptr;
}

// Exchanges what two sends hold while the objects themselves stay where they are. The list
// position and the table entry of the existing send remain valid. The borrowed flags must move
// along with the atoms they describe.
void swap_content(t_invocation *a, t_invocation *b)
{
    std::swap(a->receiver, b->receiver);
    std::swap(a->message, b->message);
    std::swap(a->ac, b->ac);
    std::swap(a->av, b->av);
    std::swap(a->borrowed, b->borrowed);
}

}  // namespace

// Adds a send to a step, or merges it into one that stands for the same thing. Unless it returns
// ZOL_ERR_INVALID_PTR, the step has taken the send over and may have freed it already, so the
// caller must not use it again.
t_zol_err undoable_command_add(t_object *step, int32_t undo, t_object *invocation,
                               int32_t flags, t_undo_key_fn keyfn,
                               t_undo_compare_fn compare) noexcept
{
    t_undoable_command *x = as_command(step);
    t_invocation *fresh = as_invocation(invocation);
    if (!x || !fresh) return ZOL_ERR_INVALID_PTR;
    t_symbol *key = keyfn ? keyfn(invocation) : nullptr;
    t_hashtab **keys = undo ? &x->undokeys : &x->dokeys;
    if (key && !*keys) *keys = hashtab_new(0);
    if (t_object *existing = find_same(x, undo, invocation, key, compare)) {
        // With UNDO_ADD_LAST the do list keeps the newest send and the undo list the oldest. If a
        // value goes from 10 to 20 and then to 30, the do send ends up setting 30, while the undo
        // send still sets 10, the value before the whole step.
        bool replace = flags == UNDO_ADD_REPLACE || (flags == UNDO_ADD_LAST && !undo);
        if (replace) swap_content(as_invocation(existing), fresh);
        object_free(invocation);  // after a swap it holds the old content
        return ZOL_ERR_NONE;
    }
    t_linklist *list = list_of(x, undo);
    // Undo sends go in at the front, so the list is already in replay order. Recording A and then
    // B gives a do list of A, B and an undo list of B's reversal followed by A's.
    const t_atom_long placed =
        undo ? linklist_insertindex(list, invocation, 0) : linklist_append(list, invocation);
    if (placed < 0) {
        object_free(invocation);  // the step takes the message, kept or not
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    // Stored as a reference, so the table does not become a second owner of a send in the list.
    if (key && *keys) hashtab_storeflags(*keys, key, invocation, ZOL_OBJ_FLAG_REF);
    return ZOL_ERR_NONE;
}

// Finds a send by the key it was added with. It remains the step's own, so the caller must not
// free it. Nothing is found once undoable_command_droptables has run.
t_object *undoable_command_findkey(t_object *step, int32_t undo, t_symbol *key) noexcept
{
    t_undoable_command *x = as_command(step);
    t_hashtab *keys = x ? (undo ? x->undokeys : x->dokeys) : nullptr;
    t_object *found = nullptr;
    if (!keys || !key || hashtab_lookup(keys, key, &found) != ZOL_ERR_NONE) return nullptr;
    return found;
}

// Ends merging by key for the sends added so far. The lists stay as they are, and a later keyed
// add would start a new table.
void undoable_command_droptables(t_object *step) noexcept
{
    if (t_undoable_command *x = as_command(step)) drop_keys(x);
}

// Puts copies of the other step's undo sends ahead of this step's own. Walking from the last to
// the first and inserting at the front keeps their order: with a, b in the other step and c here,
// the list becomes b, c and then a, b, c. The other step is not changed.
void undoable_command_copyundo(t_object *step, t_object *other) noexcept
{
    t_undoable_command *x = as_command(step);
    t_undoable_command *from = as_command(other);
    if (!x || !from) return;
    t_atom_long count = linklist_getsize(from->undolist);
    for (t_atom_long i = count - 1; i >= 0; --i) {
        auto *send = static_cast<t_invocation *>(linklist_getindex(from->undolist, i));
        auto *copy = send ? static_cast<t_object *>(invocation_clone(send)) : nullptr;
        if (copy && linklist_insertindex(x->undolist, copy, 0) < 0) object_free(copy);
    }
}

void undoable_command_invoke(t_object *step, int32_t undo) noexcept
{
    t_undoable_command *x = as_command(step);
    if (!x) return;
    t_linklist *list = list_of(x, undo);
    static t_symbol *const invoke = gensym("invoke");
    // The size is read again on each turn, because a replayed message runs other code and the list
    // might change under the loop.
    for (t_atom_long i = 0; i < linklist_getsize(list); ++i)
        if (auto *send = static_cast<t_object *>(linklist_getindex(list, i)))
            object_method(send, invoke);
}

// Builds the saved form of a send, which the caller owns. The receiver is left out, so whoever
// reads the form back must supply it.
t_dictionary *invocation_todictionary(t_object *invocation) noexcept
{
    t_invocation *x = as_invocation(invocation);
    t_dictionary *d = x ? dictionary_new() : nullptr;
    if (!d) return nullptr;
    dictionary_appendsym(d, gensym("message"), x->message ? x->message : gensym(""));
    int32_t ac = 0;
    t_atom *av = nullptr;
    // The arguments are cloned so that the dictionary gets objects of its own and can be freed
    // apart from the send. As in invocation_clone, an unchanged pointer shows that an object was
    // not cloned. Its slot is overwritten, as the dictionary would otherwise hold an object that
    // belongs elsewhere.
    if (x->ac > 0 && atom_clonearray(x->ac, x->av, &ac, &av) == ZOL_ERR_NONE) {
        // What cannot be copied cannot be written either: it is left out of the text.
        for (int32_t i = 0; i < ac; ++i)
            if (atom_gettype(&av[i]) == atomtype_obj && atom_getobj(&av[i]) == atom_getobj(&x->av[i]))
                atom_setsym(&av[i], gensym(""));
        dictionary_appendatoms(d, gensym("arguments"), ac, av);
    } else {
        dictionary_appendatoms(d, gensym("arguments"), 0, nullptr);
    }
    if (av) sysmem_freeptr(av);
    return d;
}

namespace {

// Writes the sends in list order, which read_sends relies on. Each form passes to the dictionary
// through its atom; the vector only carries the atoms. A send that gives no form is left out.
void write_list(t_linklist *list, t_dictionary *d, const char *key)
{
    std::vector<t_atom> forms;
    for (t_atom_long i = 0; i < linklist_getsize(list); ++i) {
        t_dictionary *form =
            invocation_todictionary(static_cast<t_object *>(linklist_getindex(list, i)));
        if (!form) continue;
        t_atom a;
        atom_setobj(&a, form);
        forms.push_back(a);
    }
    dictionary_appendatoms(d, gensym(key), static_cast<int32_t>(forms.size()), forms.data());
}

}  // namespace

t_dictionary *undoable_command_todictionary(t_object *step) noexcept
{
    t_undoable_command *x = as_command(step);
    t_dictionary *d = x ? dictionary_new() : nullptr;
    if (!d) return nullptr;
    dictionary_appendstring(d, gensym("name"), x->name ? x->name : "");
    dictionary_appendlong(d, gensym("serialnumber"), x->serialnumber);
    // Growing the vector in write_list can throw, and an exception leaving this noexcept function
    // would end the program. It is caught here, the partly filled dictionary is freed and the
    // caller gets null.
    try {
        write_list(x->dolist, d, "do_invocations");
        write_list(x->undolist, d, "undo_invocations");
    } catch (...) {
        object_free(d);
        return nullptr;
    }
    return d;
}
