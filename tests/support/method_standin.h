// SPDX-License-Identifier: GPL-3.0-or-later
/* Puts a test's handler in place of one message of a runtime class while it lives, and the
   class's own handler back after, with its own argument types, however the test ends: a class
   the whole program shares must not keep a handler of a finished test. Putting the handler
   back makes a new method entry, so the listing mark ("undocumented") of the original is
   carried over to it. Without an original the stand-in stays, as there is nothing to put
   back. */
#pragma once

#include <cstring>

#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_object.h"

class MethodStandIn {
public:
    MethodStandIn(t_class *c, const char *selector, method stand_in, int code)
        : c(c), selector(gensym(selector))
    {
        if (!c) return;
        if (t_messlist *entry = class_findmess(c, this->selector)) {
            original = entry->m_fun;
            std::memcpy(types, entry->m_type, sizeof types);
        }
        t_object *entry = class_getmethod_object(c, this->selector);
        marked = entry && object_attr_get(entry, gensym("undocumented"));
        if (marked) mark = object_attr_getlong(entry, gensym("undocumented"));
        class_addmethod(c, stand_in, selector, code, 0);
    }
    ~MethodStandIn()
    {
        if (!c || !original) return;
        class_addmethod(c, original, selector->s_name, types[0], types[1], types[2], types[3],
                        types[4], types[5], types[6], types[7], 0);
        t_object *entry = class_getmethod_object(c, selector);
        if (!marked || !entry) return;
        t_atom a;
        atom_setlong(&a, mark);
        object_addattr_atoms(entry, "undocumented", gensym("long"), 0, 1, &a);
    }
    MethodStandIn(const MethodStandIn &) = delete;
    MethodStandIn &operator=(const MethodStandIn &) = delete;

    /* The class's own handler, or null when it had none. */
    method kept() const { return original; }

private:
    t_class *c;
    t_symbol *selector;
    method original = nullptr;
    char types[8] = {};
    bool marked = false;  // the original entry carried a listing mark
    t_atom_long mark = 0;
};
