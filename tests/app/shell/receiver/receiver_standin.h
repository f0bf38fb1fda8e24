// SPDX-License-Identifier: GPL-3.0-or-later
/* Puts a test's handler in place of one message of the application receiver's class while it
   lives, and the class's own handler back after, so a test hears what the runtime asks of the
   receiver and decides what it answers. */
#pragma once

#include "app/shell/receiver/receiver_internal.h"
#include "support/method_standin.h"

class ReceiverStandIn : public MethodStandIn {
public:
    ReceiverStandIn(const char *selector, method stand_in, int code)
        : MethodStandIn(zol_receiver() ? object_class(zol_receiver()) : nullptr, selector,
                        stand_in, code)
    {
    }
};
