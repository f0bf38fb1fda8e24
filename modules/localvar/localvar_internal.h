// SPDX-License-Identifier: GPL-3.0-or-later
/* What the localvar module's files share. A family is the value that localvar objects of one
   name share when their patchers are related (one is the other or contains it at any depth).
   The families of a name hang off the name's binding, newest first; every localvar object is
   also in one module-wide list, newest first. The lists, the families and their values are
   touched only under the module lock, which is never held while sending or posting: callers
   copy what they need, unlock, then act. */
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "zol_atom.h"
#include "zol_inout.h"
#include "zol_object.h"

namespace localvar {

struct Object;

struct Family {
    t_object ob;
    t_symbol *name;
    int32_t member_count;
    t_atom *value;      /* sysmem block of value_count atoms */
    int16_t value_count;
    Family *next;       /* the next (older) family of the same name */
    Object *members;    /* the first member; chained through Object::next_member */
};

struct Object {
    t_object ob;
    t_symbol *name;
    t_object *patcher;    /* the patcher it was made in */
    Object *next_object;  /* module-wide list, newest first */
    Family *family;
    Object *next_member;
    int16_t resolve_pending; /* related families may still have to be joined */
    t_outlet *outlet;
};

std::mutex &module_lock();
/* The newest localvar object, under the lock. */
Object *&all_objects();

/* Under the lock. */
bool patchers_related(t_object *a, t_object *b);
/* Whether patchers are related to one target, remembering the last answer: the objects of one
   patcher usually stand together in the list of all objects, so a walk asks once per run. */
struct RelatedTo {
    t_object *target;
    t_object *last = nullptr;
    bool known = false;
    bool answer = false;
    bool operator()(t_object *patcher)
    {
        if (!known || patcher != last) {
            answer = patchers_related(patcher, target);
            last = patcher;
            known = true;
        }
        return answer;
    }
};
/* A new family of name holding the integer 0, at the front of the name's families; null when
   memory is short. */
Family *family_new(t_symbol *name);
/* into takes from's value and members; from is emptied, unlinked from its name and returned
   for the caller to free after unlocking. */
Family *family_merge(Family *into, Family *from);
/* Unlinks an empty family from its name; the caller frees it after unlocking. */
void family_unlink(Family *x);
/* Replaces the value, reusing the block when the count is the same. */
void family_setvalue(Family *x, int32_t ac, const t_atom *av);
/* Joins the families of related objects of x's name into x's; unrelated objects of another
   family are marked pending. Returns whether one was met; appends emptied families to freed. */
bool family_joinrelated(Object *x, std::vector<Family *> &freed);

bool is_family(t_object *x);

/* Any thread, without the lock (it takes it). */
void family_free(Family *x);

}  // namespace localvar
