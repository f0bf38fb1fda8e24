// SPDX-License-Identifier: GPL-3.0-or-later
/* Files a test's own class under a name for the life of the test, in place of whatever the
   runtime filed there, and puts that back after: later classes (a browser, an inspector, a
   web view) are stood in for by recorders, and a class can be taken away to see a caller do
   without it. */
#pragma once

#include "support/test_class.h"
#include "zol_hashtab.h"
#include "zol_object.h"

class ClassStandIn {
public:
    ClassStandIn(const char *space, const char *name, method constructor, int code)
        : table(class_namespace_fromsym(gensym(space))), name(gensym(name))
    {
        if (table && hashtab_lookup(table, this->name, &original) == ZOL_ERR_NONE && original)
            hashtab_chuckkey(table, this->name);
        recording.reset(class_new(name, constructor, nullptr, sizeof(t_object), nullptr, code, 0));
        class_register(gensym(space), recording.get());
    }
    /* The same with a class the test made and has not registered; the stand-in owns it. */
    ClassStandIn(const char *space, t_class *made)
        : table(class_namespace_fromsym(gensym(space))), name(class_nameget(made))
    {
        if (table && hashtab_lookup(table, name, &original) == ZOL_ERR_NONE && original)
            hashtab_chuckkey(table, name);
        recording.reset(made);
        class_register(gensym(space), made);
    }
    ~ClassStandIn()
    {
        recording.reset();  // its own entry goes with it
        if (table && original) hashtab_storeflags(table, name, original, ZOL_OBJ_FLAG_DATA);
    }
    /* Takes the test's class away before the test ends: the name then finds nothing. */
    void remove() { recording.reset(); }
    ClassStandIn(const ClassStandIn &) = delete;
    ClassStandIn &operator=(const ClassStandIn &) = delete;

private:
    t_hashtab *table;
    t_symbol *name;
    t_object *original = nullptr;
    OwnedClass recording;
};

/* Registers a test's class for the rest of the program even where the runtime filed a class of
   the same name ("message", "toggle"): that class is taken out of the table (it stays made,
   its maker keeps it) and the test's is filed in its place. For stand-ins made once per
   process in a function-local static. */
inline t_zol_err class_register_over(const char *space, t_class *made)
{
    t_hashtab *table = class_namespace_fromsym(gensym(space));
    t_object *filed = nullptr;
    if (table && hashtab_lookup(table, class_nameget(made), &filed) == ZOL_ERR_NONE && filed)
        hashtab_chuckkey(table, class_nameget(made));
    return class_register(gensym(space), made);
}
