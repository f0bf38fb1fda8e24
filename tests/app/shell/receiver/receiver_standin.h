// SPDX-License-Identifier: GPL-3.0-or-later
/* Puts a test's handler in place of one message of the application receiver's class while it
   lives, and the class's own handler back after, so a test hears what the runtime asks of the
   receiver and decides what it answers. Putting the handler back makes a new method entry, so
   the listing mark ("undocumented") of the original is carried over to it. */
#pragma once

#include "app/shell/receiver/receiver_internal.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_object.h"

class ReceiverStandIn {
public:
    ReceiverStandIn(const char *selector, method stand_in, int code)
        : receiver_class(zol_receiver() ? object_class(zol_receiver()) : nullptr),
          selector(gensym(selector)), code(code)
    {
        if (!receiver_class) return;
        original = object_getmethod(zol_receiver(), this->selector);
        t_object *entry = class_getmethod_object(receiver_class, this->selector);
        marked = entry && object_attr_get(entry, gensym("undocumented"));
        if (marked) mark = object_attr_getlong(entry, gensym("undocumented"));
        class_addmethod(receiver_class, stand_in, selector, code, 0);
    }
    ~ReceiverStandIn()
    {
        if (!receiver_class || !original) return;
        class_addmethod(receiver_class, original, selector->s_name, code, 0);
        t_object *entry = class_getmethod_object(receiver_class, selector);
        if (!marked || !entry) return;
        t_atom a;
        atom_setlong(&a, mark);
        object_addattr_atoms(entry, "undocumented", gensym("long"), 0, 1, &a);
    }
    ReceiverStandIn(const ReceiverStandIn &) = delete;
    ReceiverStandIn &operator=(const ReceiverStandIn &) = delete;

private:
    t_class *receiver_class;
    t_symbol *selector;
    int code;
    method original = nullptr;
    bool marked = false;  // the original entry carried a listing mark
    t_atom_long mark = 0;
};
