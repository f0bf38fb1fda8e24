// SPDX-License-Identifier: GPL-3.0-or-later
/* The object list's construction, comparisons, attribute questions and changes. Integer atoms
   taken as object identities come from box text and saved dictionaries, so they are looked up
   in the live-object registry and never followed when not found there. Main thread. */
#include "ui/inspector/objectlist.h"

#include <cstring>
#include <new>
#include <unordered_set>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "kernel/object/objects/liveobject_check.h"
#include "patcher/document/editing/jpatchercontroller_calls.h"
#include "ui/console/reveal_internal.h"
#include "ui/inspector/inspectorstate.h"
#include "zol_attr.h"
#include "zol_eventcontext.h"
#include "zol_hashtab.h"
#include "zol_jbox.h"
#include "zol_patcheraccess.h"
#include "zol_post.h"
#include "zol_style.h"
#include "zol_sysmem.h"

namespace {

// Builds arrays of object pointers, compares them, asks attribute questions over them and passes
// changes to their members. The constructors make the class on first use and set count and
// members, which objectlist_remove and objectlist_free later alter. Comparisons look at pointers
// alone, while the questions and the member by member changes ask live() before they follow a
// pointer, since a member can be freed while it is still listed. Style questions first translate
// the name for each member with mapped_name, then test it. Direct changes run inside an event
// context; undoable ones are handed to a patcher controller.
t_class *objectlist_class = nullptr;

// Given to class_new as the class's free routine. It releases the pointer array and leaves the
// listed objects untouched.
void objectlist_destroy(t_objectlist *x) noexcept
{
    objectlist_free(x);
}

// The type test comes first because only an object atom's payload may be read as a pointer; an
// integer atom gives null here and is the business of live_identity.
t_object *object_of_atom(const t_atom *a)
{
    return atom_gettype(a) == atomtype_obj ? static_cast<t_object *>(atom_getobj(a)) : nullptr;
}

t_object *live_identity(const t_atom *a)
{
    // The integer is only turned into a pointer value to look up. It is not dereferenced, so a
    // stale number from a saved file gives null instead of a read of freed memory.
    void *named = reinterpret_cast<void *>(static_cast<t_ptr_int>(atom_getlong(a)));
    return liveobject_check(named) ? static_cast<t_object *>(named) : nullptr;
}

// Covers null as well as freed objects, so callers can pass a member straight from the array.
bool live(t_object *o)
{
    return o && liveobject_check(o);
}

bool ispatcherclass(t_object *o)
{
    // Symbols are interned, so one gensym at first use is enough and class names can be compared
    // by pointer.
    static t_symbol *const jpatcher = gensym("jpatcher");
    return live(o) && object_classname(o) == jpatcher;
}

// Gives dead and null members one common symbol, so they compare equal to each other and the
// caller needs no null test.
t_symbol *classname_or_empty(t_object *o)
{
    static t_symbol *const empty = gensym("");
    return live(o) ? object_classname(o) : empty;
}

bool has_entry(t_object *o)
{
    static t_symbol *const inheritab = gensym("inheritab");
    t_object *found = nullptr;
    // The liveness test must stay on the left: the obex lookup follows the pointer.
    return live(o) && object_obex_lookup(o, inheritab, &found) == ZOL_ERR_NONE;
}

// A copy of names as a kernel block; null for none.
t_symbol **names_block(const std::vector<t_symbol *> &names)
{
    // Returning before the allocation keeps "no names" as a null pointer rather than a block of
    // zero bytes.
    if (names.empty()) return nullptr;
    auto *block = reinterpret_cast<t_symbol **>(sysmem_newptr(
        static_cast<t_ptr_size>(names.size() * sizeof(t_symbol *))));
    if (block) std::memcpy(block, names.data(), names.size() * sizeof(t_symbol *));
    return block;
}

// Writes a count and a block that agree: when the allocation fails, the count is 0 although names
// is not empty, so a caller never walks a null array. Called with an empty vector, it resets both
// results.
void give_names(const std::vector<t_symbol *> &names, int32_t *count, t_symbol ***out)
{
    t_symbol **block = names_block(names);
    if (count) *count = block ? static_cast<int32_t>(names.size()) : 0;
    if (out) *out = block;
}

// True when the member has the attribute and its value is bound to a style. The two names that
// choose a style are ruled out, and the attribute is looked up before its style binding is asked
// about.
bool inheritable(t_object *member, t_symbol *name)
{
    static t_symbol *const style = gensym("style");
    static t_symbol *const parentstyle = gensym("parentstyle");
    return live(member) && name && name != style && name != parentstyle &&
           object_attr_get(member, name) && object_attr_isstylebound(member, name);
}

t_symbol *mapped_name(t_object *member, t_symbol *name)
{
    // A member that is not live gets the name back unchanged, since its style map can't be asked.
    // Callers therefore still need their own live test before using the result.
    return live(member) ? object_attr_attrname_forstylemap(member, name) : name;
}

// The object that holds the attribute: the member, or the object a box holds.
t_object *owner_of(t_object *member, t_symbol *name)
{
    // The member itself wins: when a box and the object inside it both have the attribute, the
    // box's is used.
    if (object_attr_get(member, name)) return member;
    t_object *inside = jbox_is(member) ? jbox_get_object(member) : nullptr;
    // A box may hold itself, and that case was already answered by the first lookup, so it is
    // excluded here.
    return inside && inside != member && object_attr_get(inside, name) ? inside : nullptr;
}

// The event context a change of member runs in: its top patcher's.
struct TopPatcherContext {
    // Remembers whether the begin call gave a context, so that the destructor ends only what this
    // object began and the two calls stay paired.
    bool began = false;
    explicit TopPatcherContext(t_object *patcher)
    {
        t_object *top = patcher ? jpatcher_get_toppatcher(patcher) : nullptr;
        // A patcher for which no top patcher is found stands in for it. With no patcher at all,
        // top stays null and is passed on as such.
        if (!top) top = patcher;
        began = eventcontext_begin(ZOL_EVENT_UI, ZOL_EVENT_VARIANT_NONE, 0, top) != nullptr;
    }
    ~TopPatcherContext()
    {
        // Runs at the end of the scope, so a change made while the object is alive falls inside
        // the context on every way out of the block.
        if (began) eventcontext_end();
    }
};

}  // namespace

void objectlist_initclass(void) noexcept
{
    // Makes repeated calls harmless. If class_new failed, the pointer is still null and the next
    // call tries again.
    if (objectlist_class) return;
    t_class *c = class_new("objectlist", nullptr, as_method(objectlist_destroy),
                           sizeof(t_objectlist), nullptr, 0);
    objectlist_class = c;
}

// A negative count or a missing class gives null. A count of 0 gives a list without an array.
t_objectlist *objectlist_new(int32_t count, t_object **objects) noexcept
{
    objectlist_initclass();
    if (!objectlist_class || count < 0) return nullptr;
    auto *x = static_cast<t_objectlist *>(object_alloc(objectlist_class));
    if (!x || count == 0) return x;
    // Cleared memory matters when objects is null: until the caller fills them, the entries read
    // as null members, which live() rejects, and not as stray pointers.
    x->members = reinterpret_cast<t_object **>(
        sysmem_newptrclear(static_cast<t_ptr_size>(count) * sizeof(t_object *)));
    if (!x->members) return x;  // out of memory: an empty list
    // Set only after the array exists, so count never promises entries that aren't there.
    x->count = count;
    if (objects) std::memcpy(x->members, objects, static_cast<size_t>(count) * sizeof(t_object *));
    return x;
}

t_objectlist *objectlist_new_fromatoms(int32_t ac, const t_atom *av, int32_t flag) noexcept
{
    // A null array is accepted only together with a count of 0 or less, which makes an empty list.
    if (ac > 0 && !av) return nullptr;
    t_objectlist *x = objectlist_new(ac > 0 ? ac : 0, nullptr);
    if (!x) return nullptr;
    // Runs to x->count and not to ac, because the list comes back empty when its array could not
    // be allocated. Atoms that name no object keep their place as null: with flag 0, the atoms
    // (object a, integer 5, object b) give the members a, null, b and a count of 3.
    for (int32_t i = 0; i < x->count; ++i)
        x->members[i] = flag ? live_identity(&av[i]) : object_of_atom(&av[i]);
    return x;
}

// Empties the list but does not free the t_objectlist itself; that belongs to object_free, which
// gets here through the class's free routine.
void objectlist_free(t_objectlist *x) noexcept
{
    if (!x) return;
    sysmem_freeptr(x->members);
    x->members = nullptr;
    x->count = 0;
}

int32_t objectlist_getcount(t_objectlist *x) noexcept
{
    return x ? x->count : 0;
}

// The first entry may be null or no longer live, so callers that follow it test it with live()
// first.
t_object *objectlist_first(t_objectlist *x) noexcept
{
    return x && x->count > 0 ? x->members[0] : nullptr;
}

t_zol_err objectlist_getatoms(t_objectlist *x, int32_t *ac, t_atom **av) noexcept
{
    if (!x || !ac || !av) return ZOL_ERR_INVALID_PTR;
    char allocated = 0;
    if (atom_alloc_array(x->count, ac, av, &allocated) != ZOL_ERR_NONE)
        return ZOL_ERR_OUT_OF_MEMORY;
    // Members are copied as they are, null and dead ones included, so that atom i always stands
    // for member i.
    for (int32_t i = 0; i < x->count; ++i) atom_setobj(&(*av)[i], x->members[i]);
    *ac = x->count;
    return ZOL_ERR_NONE;
}

// Compares pointers only, so o need not be live; asking for null finds an entry that was left
// null.
int32_t objectlist_contains(t_objectlist *x, t_object *o) noexcept
{
    if (!x) return 0;
    for (int32_t i = 0; i < x->count; ++i) {
        if (x->members[i] == o) return 1;
    }
    return 0;
}

// The object is never followed, so this can be called for one that is already being freed. The
// remaining members keep their order: removing a from a, b, a leaves a, b.
void objectlist_remove(t_objectlist *x, t_object *o) noexcept
{
    if (!x) return;
    int32_t at = -1;
    // Walks from the end and stops at the first hit, which is the last occurrence.
    for (int32_t i = x->count - 1; i >= 0 && at < 0; --i) {
        if (x->members[i] == o) at = i;
    }
    if (at < 0) return;
    if (x->count == 1) {
        x->count = 0;
        return;
    }
    auto *fewer = reinterpret_cast<t_object **>(
        sysmem_newptr(static_cast<t_ptr_size>(x->count - 1) * sizeof(t_object *)));
    // The removal must not fail for lack of memory, or a dead pointer would stay listed. With 4
    // members and at = 1, the two entries behind the gap move down one place and the old array
    // stays in use.
    if (!fewer) {  // out of memory: close the gap in place
        std::memmove(&x->members[at], &x->members[at + 1],
                     static_cast<size_t>(x->count - at - 1) * sizeof(t_object *));
        --x->count;
        return;
    }
    // j advances only for kept entries: with a, b, c and at = 1, a goes to slot 0 and c to slot 1,
    // which fills the new array exactly.
    for (int32_t i = 0, j = 0; i < x->count; ++i) {
        if (i != at) fewer[j++] = x->members[i];
    }
    // The old array is freed only once its entries have been copied, and before the pointer to it
    // is overwritten.
    sysmem_freeptr(x->members);
    x->members = fewer;
    --x->count;
}

t_objectlist *objectlist_held(t_objectlist *x) noexcept
{
    // Works on a copy, so the original list keeps its boxes. A null x gives an empty list.
    t_objectlist *held = objectlist_new(objectlist_getcount(x), x ? x->members : nullptr);
    if (!held) return nullptr;
    for (int32_t i = 0; i < held->count; ++i) {
        t_object *o = held->members[i];
        // Liveness is tested before jbox_is and jbox_get_object, which both need a real object.
        // Members that are dead, not boxes or empty boxes stay as they are.
        t_object *inside = live(o) && jbox_is(o) ? jbox_get_object(o) : nullptr;
        if (inside) held->members[i] = inside;
    }
    return held;
}

/* Comparison */

int32_t objectlist_equals(t_objectlist *x, t_objectlist *other) noexcept
{
    // A null list equals nothing, not even another null list. Order counts: a, b differs from b,
    // a.
    if (!x || !other || x->count != other->count) return 0;
    for (int32_t i = 0; i < x->count; ++i) {
        if (x->members[i] != other->members[i]) return 0;
    }
    return 1;
}

int32_t objectlist_equalsatoms(t_objectlist *x, int32_t ac, const t_atom *av) noexcept
{
    if (!x || ac != x->count || (ac > 0 && !av)) return 0;
    for (int32_t i = 0; i < ac; ++i) {
        // An atom that is not an object reads as null here and so matches only a null member at
        // the same place.
        if (object_of_atom(&av[i]) != x->members[i]) return 0;
    }
    return 1;
}

// Order does not matter: the counts must agree and each given object must be found among the
// members, so b, a matches a, b. A null list stands for the empty set.
int32_t objectlist_equalsset(t_objectlist *x, int32_t count, t_object **objects) noexcept
{
    if (!x) return count == 0 ? 1 : 0;
    if (count != x->count || (count > 0 && !objects)) return 0;
    for (int32_t i = 0; i < count; ++i) {
        if (!objectlist_contains(x, objects[i])) return 0;
    }
    return 1;
}

int32_t objectlist_equalsatomset(t_objectlist *x, int32_t ac, const t_atom *av) noexcept
{
    if (!x) return ac == 0 ? 1 : 0;
    if (ac != x->count || (ac > 0 && !av)) return 0;
    for (int32_t i = 0; i < ac; ++i) {
        // The same test as objectlist_equalsset, with each atom turned into its object first.
        if (!objectlist_contains(x, object_of_atom(&av[i]))) return 0;
    }
    return 1;
}

/* Class and obex questions */

int32_t objectlist_sameclass(t_objectlist *x) noexcept
{
    // An empty list has no class to share, so the answer is 0 and objectlist_classname gives null.
    if (!x || x->count == 0) return 0;
    t_symbol *first = classname_or_empty(x->members[0]);
    for (int32_t i = 1; i < x->count; ++i) {
        // One dead or null member among live ones breaks the match, because it compares under the
        // placeholder symbol instead of a class name.
        if (classname_or_empty(x->members[i]) != first) return 0;
    }
    return 1;
}

// Null means mixed classes or no members. A list made up only of dead or null members gives the
// placeholder symbol instead, so a result that is not null does not prove that the first member is
// live.
t_symbol *objectlist_classname(t_objectlist *x) noexcept
{
    return objectlist_sameclass(x) ? classname_or_empty(x->members[0]) : nullptr;
}

// Stops at the first member without the entry. A null or empty list answers 1, whereas
// objectlist_anyhasentry answers 0 for it.
int32_t objectlist_allhaveentry(t_objectlist *x) noexcept
{
    for (int32_t i = 0; x && i < x->count; ++i) {
        if (!has_entry(x->members[i])) return 0;
    }
    return 1;
}

int32_t objectlist_anyhasentry(t_objectlist *x) noexcept
{
    for (int32_t i = 0; x && i < x->count; ++i) {
        if (has_entry(x->members[i])) return 1;
    }
    return 0;
}

/* Attribute questions */

int32_t objectlist_hasattr(t_objectlist *x, t_symbol *name) noexcept
{
    return objectlist_findattr(x, name) ? 1 : 0;
}

// Returns the member that has the attribute, not the attribute object.
t_object *objectlist_findattr(t_objectlist *x, t_symbol *name) noexcept
{
    for (int32_t i = 0; x && i < x->count; ++i) {
        if (live(x->members[i]) && object_attr_isdisplayable(x->members[i], name))
            return x->members[i];
    }
    return nullptr;
}

t_objectlist *objectlist_filterbyattr(t_objectlist *x, t_symbol *name) noexcept
{
    try {
        std::vector<t_object *> found;
        for (int32_t i = 0; x && i < x->count; ++i) {
            if (live(x->members[i]) && object_attr_isdisplayable(x->members[i], name))
                found.push_back(x->members[i]);
        }
        // Callers get null and never an empty list when nothing matches; running out of memory
        // looks the same to them.
        if (found.empty()) return nullptr;
        return objectlist_new(static_cast<int32_t>(found.size()), found.data());
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

t_object *objectlist_findenabledattr(t_objectlist *x, t_symbol *name) noexcept
{
    for (int32_t i = 0; x && i < x->count; ++i) {
        if (inheritable(x->members[i], name)) return x->members[i];
    }
    return nullptr;
}

// The mapped name can differ from member to member, so it is worked out inside the loop and handed
// back with the member it belongs to. When none is found, *mapped is left unwritten.
t_object *objectlist_findstyleattr(t_objectlist *x, t_symbol *name, t_symbol **mapped) noexcept
{
    for (int32_t i = 0; x && i < x->count; ++i) {
        t_symbol *own = mapped_name(x->members[i], name);
        if (inheritable(x->members[i], own)) {
            if (mapped) *mapped = own;
            return x->members[i];
        }
    }
    return nullptr;
}

t_objectlist *objectlist_filterbystyleattr(t_objectlist *x, t_symbol *name) noexcept
{
    try {
        std::vector<t_object *> found;
        for (int32_t i = 0; x && i < x->count; ++i) {
            t_object *member = x->members[i];
            // Displayability is asked under the member's mapped name, while the caller goes on
            // using the unmapped one.
            if (live(member) && object_attr_isdisplayable(member, mapped_name(member, name)))
                found.push_back(member);
        }
        if (found.empty()) return nullptr;
        return objectlist_new(static_cast<int32_t>(found.size()), found.data());
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

// Because all members are of one class, the first member's attributes are taken to speak for the
// whole list. Mixed lists and lists of patchers get no names.
void objectlist_sharedattrnames(t_objectlist *x, int32_t *count, t_symbol ***names) noexcept
{
    // Clears both results first, so every early return below, and an exception while collecting,
    // leaves a count of 0 and a null array.
    give_names({}, count, names);
    static t_symbol *const jpatcher = gensym("jpatcher");
    t_symbol *common = objectlist_classname(x);
    if (!common || common == jpatcher || !live(x->members[0])) return;
    t_atom_long n = 0;
    t_symbol **all = nullptr;
    if (object_attr_getnames(x->members[0], &n, &all) != ZOL_ERR_NONE) return;
    try {
        std::vector<t_symbol *> shown;
        for (t_atom_long i = 0; i < n; ++i) {
            if (object_attr_isdisplayable(x->members[0], all[i])) shown.push_back(all[i]);
        }
        give_names(shown, count, names);
    } catch (const std::bad_alloc &) {
    }
    // Placed after the try block so that the name array is freed whether or not collecting the
    // names ran out of memory.
    sysmem_freeptr(all);
}

// Starts from the first member's names and strikes out those that another member can't show. What
// is left keeps the first member's order.
void objectlist_commonattrnames(t_objectlist *x, int32_t *count, t_symbol ***names) noexcept
{
    give_names({}, count, names);
    t_object *first = objectlist_first(x);
    if (!live(first)) return;
    t_atom_long n = 0;
    t_symbol **all = nullptr;
    if (object_attr_getnames(first, &n, &all) != ZOL_ERR_NONE) return;
    static t_symbol *const unique = gensym("unique");
    try {
        // One flag for each name, where 1 means struck out. The names stay in place, so index i
        // means the same name for every member.
        std::vector<char> marked(static_cast<size_t>(n), 0);
        // With several members the first only supplies the names and the others are checked
        // against them. A lone member is checked against its own names, or nothing would be
        // filtered.
        const int32_t from = x->count > 1 ? 1 : 0;
        for (int32_t m = from; m < x->count; ++m) {
            t_object *member = x->members[m];
            for (t_atom_long i = 0; i < n; ++i) {
                if (marked[static_cast<size_t>(i)]) continue;
                // A dead member can show nothing, so a single one strikes out every name.
                bool keep = live(member) && object_attr_isdisplayable(member, all[i]);
                // An attribute marked "unique" is not offered for several members at once, but
                // stays when only one is inspected.
                if (keep && x->count > 1) {
                    t_object *attribute = object_attr_get(member, all[i]);
                    keep = !(attribute && object_attr_getlong(attribute, unique));
                }
                if (!keep) marked[static_cast<size_t>(i)] = 1;
            }
        }
        std::vector<t_symbol *> common;
        for (t_atom_long i = 0; i < n; ++i) {
            if (!marked[static_cast<size_t>(i)]) common.push_back(all[i]);
        }
        give_names(common, count, names);
    } catch (const std::bad_alloc &) {
    }
    sysmem_freeptr(all);
}

// Collects names in a table whose keys are the result, so a name found in several classes appears
// once. The order is that of the table, not of the members.
void objectlist_unionattrnames(t_objectlist *x, int32_t *count, t_symbol ***names) noexcept
{
    give_names({}, count, names);
    t_hashtab *classes = hashtab_new(0);
    t_hashtab *found = hashtab_new(0);
    if (classes && found) {
        hashtab_readonly(classes, 1);
        hashtab_readonly(found, 1);
        for (int32_t m = 0; x && m < x->count; ++m) {
            t_object *member = x->members[m];
            if (!live(member)) continue;
            t_symbol *name = object_classname(member);
            t_object *seen = nullptr;
            // The first live member of each class speaks for it; later ones of that class are
            // skipped, which saves listing the same names for a large selection.
            if (hashtab_lookup(classes, name, &seen) == ZOL_ERR_NONE) continue;
            hashtab_storelong(classes, name, 1);
            t_atom_long n = 0;
            t_symbol **all = nullptr;
            if (object_attr_getnames(member, &n, &all) != ZOL_ERR_NONE) continue;
            for (t_atom_long i = 0; i < n; ++i) {
                if (object_attr_isdisplayable(member, all[i])) hashtab_storelong(found, all[i], 1);
            }
            sysmem_freeptr(all);
        }
        t_atom_long n = 0;
        t_symbol **keys = nullptr;
        if (hashtab_getkeys(found, &n, &keys) == ZOL_ERR_NONE && n > 0) {
            if (count) *count = static_cast<int32_t>(n);
            // The key array itself becomes the caller's result, so it is not freed here; without a
            // taker it is freed at once.
            if (names) *names = keys;
            else sysmem_freeptr(keys);
        } else {
            sysmem_freeptr(keys);
        }
    }
    if (classes) object_free(classes);
    if (found) object_free(found);
}

/* Changes */

void objectlist_notify(t_objectlist *x, t_symbol *message, void *data) noexcept
{
    for (int32_t i = 0; x && i < x->count; ++i) {
        // Tested afresh for each member, since answering one notification may free an object
        // further down the list.
        if (live(x->members[i])) object_notify(x->members[i], message, data);
    }
}

void objectlist_attach(t_objectlist *x, t_object *client) noexcept
{
    static t_symbol *const box = gensym("box");
    for (int32_t i = 0; x && i < x->count; ++i) {
        t_object *member = x->members[i];
        if (!live(member)) continue;
        t_symbol *name_space = nullptr;
        t_symbol *name = nullptr;
        // Attaching works by namespace and name, so a member without a registration is first
        // registered in "box" under a fresh unique name. One that is already registered keeps its
        // name, on which other clients may depend.
        if (object_findregisteredbyptr(&name_space, &name, member) != ZOL_ERR_NONE || !name) {
            name_space = box;
            name = symbol_unique();
            object_register(name_space, name, member);
        }
        object_attach(name_space, name, client);
    }
}

void objectlist_detach(t_objectlist *x, t_object *client) noexcept
{
    for (int32_t i = 0; x && i < x->count; ++i) {
        t_object *member = x->members[i];
        if (!live(member)) continue;
        t_symbol *name_space = nullptr;
        t_symbol *name = nullptr;
        // Looks up the same registration that objectlist_attach used or made. A member without one
        // has nothing to detach from, and none is made for it. The registration itself stays.
        if (object_findregisteredbyptr(&name_space, &name, member) == ZOL_ERR_NONE && name)
            object_detach(name_space, name, client);
    }
}

void objectlist_reveal(t_objectlist *x) noexcept
{
    t_object *first = objectlist_first(x);
    if (!live(first)) return;
    if (t_object *view = object_reveal(first, 1))
        object_show_tinge(view, x->count, x->members, nullptr);
}

void objectlist_setattr(t_objectlist *x, t_symbol *name, int32_t ac, t_atom *av) noexcept
{
    static t_symbol *const patcher = gensym("patcher");
    for (int32_t i = 0; x && i < x->count; ++i) {
        t_object *member = x->members[i];
        if (!live(member)) continue;
        if (ispatcherclass(member)) {
            // The context lasts until the end of this block, so it covers the controller call. A
            // patcher is its own starting point for finding the top patcher.
            TopPatcherContext context(member);
            t_object *controller = jpatcher_get_controller(member);
            if (controller) jpatchercontroller_setpatcherattr_values(controller, name, ac, av);
        } else {
            // Any other member names its patcher through its "patcher" attribute, and the context
            // is taken from there.
            TopPatcherContext context(static_cast<t_object *>(object_attr_getobj(member, patcher)));
            object_attr_setvalueof(member, name, ac, av);
        }
    }
}

void objectlist_setattr_undoable(t_objectlist *x, t_symbol *name, t_object *controller,
                                 int32_t ac, t_atom *av) noexcept
{
    if (!x || !controller || x->count == 0) return;
    // A single dictionary atom holds its values inside the dictionary, so it takes the
    // controller's dictionary call, which gets the member array directly and needs no atoms.
    if (ac == 1 && av && atomisdictionary(av)) {
        jpatchercontroller_dictionary_setattr(controller, name,
                                              static_cast<t_dictionary *>(atom_getobj(av)), 0,
                                              x->count, x->members);
        return;
    }
    int32_t count = 0;
    t_atom *boxes = nullptr;
    // Count 0 and a null pointer make objectlist_getatoms allocate the array, which is why it is
    // freed here after the controller call.
    if (objectlist_getatoms(x, &count, &boxes) != ZOL_ERR_NONE) return;
    jpatchercontroller_setattr(controller, count, boxes, name, 0, ac, av);
    sysmem_freeptr(boxes);
}

void objectlist_setstyleattr_undoable(t_objectlist *x, t_symbol *name, t_object *controller,
                                      int32_t ac, t_atom *av) noexcept
{
    for (int32_t i = 0; x && controller && i < x->count; ++i) {
        t_object *member = x->members[i];
        if (!live(member)) continue;
        t_atom one;
        atom_setobj(&one, member);
        // Since the mapped name may differ between members, they can't share one call; each gets
        // its own with a single object atom.
        jpatchercontroller_setattr(controller, 1, &one, mapped_name(member, name), 0, ac, av);
    }
}

void objectlist_recordattrundo(t_objectlist *x, t_symbol *name, t_object *controller,
                               t_atom_long inherit) noexcept
{
    static t_symbol *const getmethod = gensym("getmethod");
    static t_symbol *const get = gensym("get");
    using Getter = t_zol_err (*)(void *, t_object *, int32_t *, t_atom **);
    for (int32_t i = 0; x && controller && i < x->count; ++i) {
        t_object *member = x->members[i];
        if (!live(member)) continue;
        t_symbol *own = mapped_name(member, name);
        // The value may live in the object inside a box, so it is read from the owner, while the
        // controller below is still given the member itself.
        t_object *owner = owner_of(member, own);
        if (!owner) continue;
        t_object *attribute = object_attr_get(owner, own);
        auto getter = reinterpret_cast<Getter>(object_method(attribute, getmethod, get));
        int32_t ac = 0;
        t_atom *av = nullptr;
        // The getter is called on the attribute's target, which need not be the owner. Starting
        // from 0 and null makes it allocate the atoms that are freed at the end of this pass.
        if (getter) getter(object_attr_gettarget(owner, own), attribute, &ac, &av);
        t_atom one;
        atom_setobj(&one, member);
        jpatchercontroller_setattr(controller, 1, &one, own, inherit, ac, av);
        sysmem_freeptr(av);
    }
}

void objectlist_refresh(t_objectlist *x) noexcept
{
    static t_symbol *const redraw = gensym("redraw");
    static t_symbol *const jpatchline = gensym("jpatchline");
    for (int32_t i = 0; x && i < x->count; ++i) {
        t_object *member = x->members[i];
        if (!live(member)) continue;
        if (ispatcherclass(member)) {
            object_method(member, redraw);
        } else if (object_classname(member) == jpatchline) {
            // Patch lines are asked whether they answer "redraw" before it is sent; patchers get
            // it without asking.
            if (zgetfn(member, redraw)) object_method(member, redraw);
        } else if (jbox_is(member)) {
            jbox_redraw(reinterpret_cast<t_jbox *>(member));
        }
    }
}

t_object *objectlist_addinstanceattr(t_objectlist *x, t_symbol *name, t_symbol *type, int32_t ac,
                                     t_atom *av) noexcept
{
    static t_symbol *const long_type = gensym("long");
    t_object *first_added = nullptr;
    for (int32_t i = 0; x && name && i < x->count; ++i) {
        t_object *member = x->members[i];
        if (!live(member)) continue;
        t_object *attribute = attribute_new(name->s_name, type, 0, nullptr, nullptr);
        if (!attribute) continue;
        if (object_addattr(member, attribute) != ZOL_ERR_NONE) {
            // The member did not take the attribute, so it still belongs to this code and must be
            // freed before moving on. Once added, it is the member's and must not be freed here.
            object_free(attribute);
            continue;
        }
        // The value can be set only after the attribute has been added, because it is set by name
        // through the member.
        object_attr_setvalueof(member, name, ac, av);
        if (!first_added) first_added = attribute;
        // Marks the new attribute with an attribute of its own, "instanceattr" set to 1, so it can
        // be told from those of the class. If the mark can't be added it is freed, and the new
        // attribute stays without it.
        t_object *mark = attribute_new_parse("instanceattr", long_type, 0, "1");
        if (mark && object_attr_addattr(member, name, mark) != ZOL_ERR_NONE) object_free(mark);
    }
    return first_added;
}

void objectlist_deleteattr(t_objectlist *x, t_symbol *name) noexcept
{
    for (int32_t i = 0; x && name && i < x->count; ++i) {
        if (live(x->members[i])) object_deleteattr(x->members[i], name);
    }
}
