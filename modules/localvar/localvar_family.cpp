// SPDX-License-Identifier: GPL-3.0-or-later
/* The families of the localvar module: making them, merging them, setting their value, and
   which patchers count as related. Everything here but freeing runs under the module lock. */
#include "localvar_internal.h"

#include <cstring>

#include "common/module_method.h"
#include "zol_patcher.h"
#include "zol_sysmem.h"

namespace localvar {

namespace {

// A class of the module's own, never registered, so nothing else can make a family. It lives
// while families do, so a process that frees its patchers leaves nothing behind.
t_class *family_class = nullptr;
int32_t live_families = 0;

// Runs inside object_free, so under the lock that family_free takes. It releases only the value
// block; the name's binding is not touched here, which is why a family must be unlinked before it
// is freed.
void *family_destroy(Family *x) noexcept
{
    if (x->value) sysmem_freeptr(x->value);
    x->value = nullptr;
    x->value_count = 0;
    return nullptr;
}

// Climbs from patcher's parent upwards, so a patcher is not its own ancestor; a null or top-level
// patcher gives false.
bool is_ancestor(t_object *ancestor, t_object *patcher)
{
    for (t_object *p = patcher ? jpatcher_get_parentpatcher(patcher) : nullptr; p;
         p = jpatcher_get_parentpatcher(p))
        if (p == ancestor) return true;
    return false;
}

}  // namespace

std::mutex &module_lock()
{
    static std::mutex lock;
    return lock;
}

Object *&all_objects()
{
    static Object *newest = nullptr;
    return newest;
}

// Not transitive: if A contains B and C side by side, A is related to both, but B and C are not
// related to each other.
bool patchers_related(t_object *a, t_object *b)
{
    return a == b || is_ancestor(a, b) || is_ancestor(b, a);
}

bool is_family(t_object *x)
{
    return x && family_class && object_class(x) == family_class;
}

Family *family_new(t_symbol *name)
{
    if (!family_class)
        family_class =
            class_new("", nullptr, module_method(family_destroy), sizeof(Family), nullptr, 0);
    auto *x = family_class ? static_cast<Family *>(object_alloc(family_class)) : nullptr;
    if (!x) return nullptr;
    ++live_families;
    x->name = name;
    t_atom zero;
    atom_setlong(&zero, 0);
    // Counts on value_count starting at 0, so that a count of 1 differs and a block is allocated.
    family_setvalue(x, 1, &zero);
    x->next = reinterpret_cast<Family *>(name->s_thing);
    name->s_thing = &x->ob;
    return x;
}

void family_setvalue(Family *x, int32_t ac, const t_atom *av)
{
    // The count is stored in 16 bits, so 40000 atoms are cut to the first 32767.
    if (ac > INT16_MAX) ac = INT16_MAX;
    if (ac < 0) ac = 0;
    if (ac != x->value_count) {
        // The new block is obtained before the old one is released, so a failure leaves value and
        // count matching.
        auto *block = ac > 0 ? reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * ac))
                             : nullptr;
        if (ac > 0 && !block) return;  // memory short: the old value stays
        if (x->value) sysmem_freeptr(x->value);
        x->value = block;
        x->value_count = static_cast<int16_t>(ac);
    }
    if (ac > 0) std::memcpy(x->value, av, sizeof(t_atom) * ac);
}

void family_unlink(Family *x)
{
    auto *head = reinterpret_cast<Family *>(x->name->s_thing);
    if (head == x) {
        x->name->s_thing = x->next ? &x->next->ob : nullptr;
    } else {
        for (Family *f = head; f; f = f->next)
            if (f->next == x) {
                f->next = x->next;
                break;
            }
    }
    x->next = nullptr;
}

Family *family_merge(Family *into, Family *from)
{
    family_setvalue(into, from->value_count, from->value);
    // Moves members one at a time from head to head, which reverses them: from's A, B merged into
    // C gives B, A, C.
    while (Object *member = from->members) {
        from->members = member->next_member;
        member->family = into;
        member->resolve_pending = 0;
        member->next_member = into->members;
        into->members = member;
        ++into->member_count;
    }
    from->member_count = 0;
    family_unlink(from);
    return from;
}

bool family_joinrelated(Object *x, std::vector<Family *> &freed)
{
    bool met_unrelated = false;
    RelatedTo related{x->patcher};
    for (Object *other = all_objects(); other; other = other->next_object) {
        // The family test also skips members that an earlier merge in this walk already moved, so
        // no family is merged or listed twice.
        if (other == x || other->name != x->name || other->family == x->family) continue;
        if (related(other->patcher)) {
            freed.push_back(family_merge(x->family, other->family));
        } else {
            other->resolve_pending = 1;
            met_unrelated = true;
        }
    }
    return met_unrelated;
}

void family_free(Family *x)
{
    if (!x) return;
    // The mutex is not recursive, so a caller already holding it would deadlock.
    std::scoped_lock guard(module_lock());
    object_free(x);
    // The last family takes the class with it; the next family_new makes a fresh one.
    if (--live_families > 0) return;
    class_free(family_class);
    family_class = nullptr;
}

}  // namespace localvar
