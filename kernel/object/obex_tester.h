// SPDX-License-Identifier: GPL-3.0-or-later
/* The kernel's self-test classes, which exercise the class interface from inside, and their
   instance layouts. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

typedef struct _obex_tester {
    t_object ob;
    void *obex;  /* the per-object table; made and freed by the kernel */
} t_obex_tester;

typedef struct _obex_tester_subclass {
    t_obex_tester tester;  /* the superclass's instance comes first */
    t_atom_long own;       /* 93, set by the subclass's constructor */
} t_obex_tester_subclass;

/* Makes and registers "obex_tester" and its subclass "obex_tester_subclass" in "nobox"; a second
   call does nothing. Kernel initialisation, main thread. */
ZOL_INTERNAL void obex_tester_initclass(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
