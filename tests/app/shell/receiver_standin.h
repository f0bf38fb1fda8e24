// SPDX-License-Identifier: GPL-3.0-or-later
/* Puts a test's handler in place of one message of the application receiver's class while it
   lives, and the class's own handler back after, so a test hears what the runtime asks of the
   receiver and decides what it answers. */
#pragma once

#include "app/shell/receiver_internal.h"
#include "zol_object.h"

class ReceiverStandIn {
public:
    ReceiverStandIn(const char *selector, method stand_in, int code)
        : receiver_class(zol_receiver() ? object_class(zol_receiver()) : nullptr),
          selector(gensym(selector)), code(code)
    {
        if (!receiver_class) return;
        original = object_getmethod(zol_receiver(), this->selector);
        class_addmethod(receiver_class, stand_in, selector, code, 0);
    }
    ~ReceiverStandIn()
    {
        if (receiver_class && original)
            class_addmethod(receiver_class, original, selector->s_name, code, 0);
    }
    ReceiverStandIn(const ReceiverStandIn &) = delete;
    ReceiverStandIn &operator=(const ReceiverStandIn &) = delete;

private:
    t_class *receiver_class;
    t_symbol *selector;
    int code;
    method original = nullptr;
};
