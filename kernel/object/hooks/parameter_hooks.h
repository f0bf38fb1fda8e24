// SPDX-License-Identifier: GPL-3.0-or-later
/* What class registration reaches up to the parameter layer for: the parameter attributes of
   a box class that answers "getvalueof" and "setvalueof". The kernel never includes the
   parameter layer; it calls through this table, which starts as the plain thing (no
   attributes), is set once when the library loads, before start-up runs, and is read without
   a lock afterwards. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

typedef struct parameter_hooks {
    /* Adds the class's parameter attributes while it is built. */
    t_zol_err (*class_init)(t_class *c);
} t_parameter_hooks;

ZOL_INTERNAL extern t_parameter_hooks parameter_hooks;
