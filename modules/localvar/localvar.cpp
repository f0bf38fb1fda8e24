// SPDX-License-Identifier: GPL-3.0-or-later
/* The localvar module: one class of the older kind, named after the module, whose objects share
   a value with the same-named objects of related patchers. A message sets the family's value
   without sending; "bang" sends it. "loadbang" (and, while a join is pending, any message first)
   joins the families of related objects; "status" lists the name's families. */
#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "common/module_common.h"
#include "common/module_method.h"
#include "localvar_internal.h"
#include "zol_app.h"
#include "zol_attr.h"
#include "zol_inout.h"
#include "zol_oldclass.h"
#include "zol_patcher.h"
#include "zol_post.h"
#include "zol_strutil.h"

using localvar::Family;
using localvar::Object;

namespace {

// Null until ext_main has run setup. A second ext_main call returns on seeing it set, and
// localvar_new takes the class to allocate from its first entry.
t_messlist *localvar_messlist = nullptr;
// Looked up once in ext_main. The s_thing of sym_patcher_binding is read at construction as the
// patcher that will own the new object.
t_symbol *sym_list, *sym_symbol, *sym_patcher_binding;

// Joining hands back emptied families instead of freeing them. The callers collect them in a
// vector under the module lock and pass it here once the guard has gone out of scope.
void free_all(const std::vector<Family *> &freed)
{
    for (Family *f : freed) localvar::family_free(f);
}

// Under the lock: the joins a message waits for.
void resolve_if_pending(Object *x, std::vector<Family *> &freed)
{
    if (!x->resolve_pending) return;
    localvar::family_joinrelated(x, freed);
    // Cleared whatever family_joinrelated returns, so a message tries the join once;
    // localvar_loadbang is what sets the flag again.
    x->resolve_pending = 0;
}

// Shared by the int, float, symbol, list and anything methods. Nothing goes to the outlet here;
// the value waits in the family until some member gets a bang. Exceptions stop here because the
// calling methods are noexcept, where an escaping one would end the program.
void set_value(Object *x, int32_t ac, const t_atom *av)
{
    std::vector<Family *> freed;
    try {
        std::scoped_lock guard(localvar::module_lock());
        // The pending join comes before the write, since it may change which family x belongs to;
        // the value must land in the joined one.
        resolve_if_pending(x, freed);
        localvar::family_setvalue(x->family, ac, av);
    } catch (...) {
    }
    free_all(freed);
}

// Copies the family's value under the lock and sends from the copy after releasing it. What is
// connected to the outlet may send a message straight back to a localvar, which needs the same
// lock and may replace the value.
void *localvar_bang(Object *x) noexcept
{
    std::vector<t_atom> value;
    std::vector<Family *> freed;
    try {
        std::scoped_lock guard(localvar::module_lock());
        resolve_if_pending(x, freed);
        value.assign(x->family->value, x->family->value + x->family->value_count);
    } catch (...) {
        return nullptr;
    }
    free_all(freed);
    // A family without a value yet sends nothing.
    if (value.empty()) return nullptr;
    t_atom *first = value.data();
    auto ac = static_cast<int32_t>(value.size());
    // The stored atoms pick the message: 5 goes out as an int, 1 2 as a list, and foo 1 2 as the
    // message foo with two arguments. A lone symbol becomes a message with no arguments; first + 1
    // is then one past the end, but the count of 0 goes with it.
    if (ac == 1 && atom_gettype(first) == atomtype_long) outlet_int(x->outlet, atom_getlong(first));
    else if (ac == 1 && atom_gettype(first) == atomtype_float)
        outlet_float(x->outlet, atom_getfloat(first));
    else if (atom_gettype(first) == atomtype_sym)
        outlet_anything(x->outlet, atom_getsym(first), ac - 1, first + 1);
    else outlet_list(x->outlet, sym_list, ac, first);
    return nullptr;
}

void *localvar_int(Object *x, t_atom_long n) noexcept
{
    const t_atom a = atom_fromlong(static_cast<int32_t>(n));
    set_value(x, 1, &a);
    return nullptr;
}

void *localvar_float(Object *x, double f) noexcept
{
    const t_atom a = atom_fromfloat(f);
    set_value(x, 1, &a);
    return nullptr;
}

void *localvar_symbol(Object *x, t_symbol *s) noexcept
{
    // The word "symbol" is stored in front, so a later bang sends "symbol foo" and not a message
    // named foo.
    const t_atom a[2] = {atom_fromsym(sym_symbol), atom_fromsym(s)};
    set_value(x, 2, a);
    return nullptr;
}

void *localvar_list(Object *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    set_value(x, ac, av);
    return nullptr;
}

void *localvar_anything(Object *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    try {
        // The message name becomes the first atom: foo 1 2 is stored as three atoms, which
        // localvar_bang turns back into the same message.
        std::vector<t_atom> value(static_cast<size_t>(ac) + 1);
        atom_setsym(&value[0], s);
        for (int32_t i = 0; i < ac; ++i) value[i + 1] = av[i];
        set_value(x, ac + 1, value.data());
    } catch (...) {
    }
    return nullptr;
}

void *localvar_loadbang(Object *x) noexcept
{
    std::vector<Family *> freed;
    try {
        std::scoped_lock guard(localvar::module_lock());
        // Unlike resolve_if_pending, this keeps the result: when it is true, the next set or bang
        // tries the join again.
        x->resolve_pending = localvar::family_joinrelated(x, freed) ? 1 : 0;
    } catch (...) {
    }
    free_all(freed);
    return nullptr;
}

std::string patcher_title(t_object *patcher)
{
    t_symbol *title = jpatcher_get_title(patcher);
    return title ? title->s_name : "";
}

void *localvar_status(Object *x) noexcept
{
    // One row of the report. A null object marks a family's heading, so two families of two and
    // one members give five rows.
    struct Member {
        int family;
        Object *object;
        t_object *patcher;
    };
    std::vector<Member> members;
    try {
        std::scoped_lock guard(localvar::module_lock());
        int number = 0;
        // The name's s_thing heads the linked list of its families. The cast holds because
        // localvar_new refuses a name whose s_thing is something else.
        for (auto *f = reinterpret_cast<Family *>(x->name->s_thing); f; f = f->next) {
            ++number;
            members.push_back({number, nullptr, nullptr});
            for (Object *m = f->members; m; m = m->next_member)
                members.push_back({number, m, m->patcher});
        }
    } catch (...) {
        return nullptr;
    }
    object_post(&x->ob, "status: Tied to %s:", x->name->s_name);
    for (const Member &m : members) {
        if (!m.object) {
            object_post(&x->ob, "Family %d:", m.family);
            continue;
        }
        std::string title = patcher_title(m.patcher);
        auto address = static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(m.object));
        if (m.object == x)
            object_post(&x->ob, "%llx (this object) owning patcher %s", address, title.c_str());
        else object_post(&x->ob, "%llx owning patcher %s", address, title.c_str());
    }
    return nullptr;
}

void *localvar_assist(Object *x, void *, t_atom_long io, t_atom_long, char *text) noexcept
{
    if (io == ZOL_ASSIST_INLET)
        strncpy_zero(text, "bang Outputs, Anything Else Sets Value", ZOL_ASSIST_SIZE);
    else
        snprintf_zero(text, ZOL_ASSIST_SIZE, "Value Shared by All Local localvar %s Objects",
                      x->name->s_name);
    return nullptr;
}

// The family a new object of name in patcher joins: the family of the newest related object,
// which takes in the family of the next related object that has another; a new family when
// no object is related.
Family *find_family(t_symbol *name, t_object *patcher, std::vector<Family *> &freed)
{
    if (!name->s_thing) return localvar::family_new(name);
    Family *found = nullptr;
    localvar::RelatedTo related{patcher};
    // New objects are put at the head of this list, so the walk runs from newest to oldest.
    for (Object *o = localvar::all_objects(); o; o = o->next_object) {
        if (o->name != name || !related(o->patcher)) continue;
        if (!found) {
            found = o->family;
        } else if (o->family != found) {
            freed.push_back(localvar::family_merge(found, o->family));
            break;
        }
    }
    return found ? found : localvar::family_new(name);
}

// The first argument is the shared name; any others become the value of the whole family,
// replacing what it held before.
void *localvar_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac <= 0 || atom_gettype(av) != atomtype_sym) {
        error("localvar: missing or bad arguments");
        return nullptr;
    }
    t_symbol *name = atom_getsym(av);
    t_object *patcher = sym_patcher_binding->s_thing;
    auto *x = static_cast<Object *>(
        object_alloc(reinterpret_cast<t_class *>(localvar_messlist[0].m_sym)));
    if (!x) return nullptr;
    std::vector<Family *> freed;
    bool clash = false;
    try {
        std::scoped_lock guard(localvar::module_lock());
        // The name's s_thing may already belong to something other than a localvar family; it is
        // then left alone and the object refused.
        if (name->s_thing && !localvar::is_family(name->s_thing)) {
            clash = true;
        } else if (Family *family = find_family(name, patcher, freed)) {
            x->name = name;
            x->patcher = patcher;
            x->family = family;
            x->next_member = family->members;
            family->members = x;
            ++family->member_count;
            if (ac > 1) localvar::family_setvalue(family, ac - 1, av + 1);
            // Entered in the global list only after find_family has walked it, so the search never
            // meets the object being made.
            x->next_object = localvar::all_objects();
            localvar::all_objects() = x;
        }
    } catch (...) {
    }
    free_all(freed);
    // A null family covers a name clash, no family obtained and an exception before the
    // assignment; only the clash is reported.
    if (!x->family) {
        if (clash) error("localvar: %s: already exists", name->s_name);
        object_free(x);
        return nullptr;
    }
    x->outlet = outlet_new(x, nullptr);
    return x;
}

// Takes the object out of both lists, the global one and its family's. Each loop walks the address
// of the link, so removing the head needs no separate case.
void *localvar_free(Object *x) noexcept
{
    Family *emptied = nullptr;
    {
        std::scoped_lock guard(localvar::module_lock());
        if (!x->family) return nullptr;  // never joined: refused at construction
        for (Object **link = &localvar::all_objects(); *link; link = &(*link)->next_object)
            if (*link == x) {
                *link = x->next_object;
                break;
            }
        Family *family = x->family;
        for (Object **link = &family->members; *link; link = &(*link)->next_member)
            if (*link == x) {
                *link = x->next_member;
                break;
            }
        // The last member takes the family with it: unlinked under the lock, freed after it.
        // Otherwise emptied stays null and family_free is called with null.
        if (--family->member_count <= 0) {
            localvar::family_unlink(family);
            emptied = family;
        }
        x->family = nullptr;
    }
    localvar::family_free(emptied);
    return nullptr;
}

}  // namespace

void ext_main(void *) noexcept
{
    if (localvar_messlist) return;
    module_common_init();
    sym_list = gensym("list");
    sym_symbol = gensym("symbol");
    sym_patcher_binding = gensym("#P");
    // Must precede the add calls below, which attach their methods to the class set up last.
    setup(&localvar_messlist, module_method(localvar_new), module_method(localvar_free), sizeof(Object),
          nullptr, ZOL_ARG_GIMME, 0);
    addint(module_method(localvar_int));
    addbang(module_method(localvar_bang));
    addfloat(module_method(localvar_float));
    addmess(module_method(localvar_list), "list", ZOL_ARG_GIMME, 0);
    addmess(module_method(localvar_loadbang), "loadbang", ZOL_ARG_CANT, 0);
    addmess(module_method(localvar_symbol), "symbol", ZOL_ARG_DEFSYM, 0);
    // Receives messages whose name has no method of its own, which is how foo 1 2 becomes a value.
    addmess(module_method(localvar_anything), "anything", ZOL_ARG_GIMME, 0);
    addmess(module_method(localvar_assist), "assist", ZOL_ARG_CANT, 0);
    addmess(module_method(localvar_status), "status", 0);
    finder_addclass("Data", "localvar");
}
