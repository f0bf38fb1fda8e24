// SPDX-License-Identifier: GPL-3.0-or-later
/* The kernel's self-test classes, which exercise the class interface from inside, and their
   instance layouts. */
#pragma once

#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

#define OBEX_TESTER_ARRAY_MAX 16

typedef struct _obex_tester {
    t_object ob;
    void *obex;                  /* the per-object table; made and freed by the kernel */
    char attrchar;               /* read and written through its own getter and setter */
    int32_t attrint;
    float attrfloat;
    t_symbol *attrsym;
    int32_t attrintarray[OBEX_TESTER_ARRAY_MAX];
    int32_t attrintarray_count;
    t_atom attratomarray[OBEX_TESTER_ARRAY_MAX];
    int32_t attratomarray_count;
} t_obex_tester;

typedef struct _obex_tester_subclass {
    t_obex_tester tester;  /* the superclass's instance comes first */
    t_atom_long own;       /* 93, set by the subclass's constructor */
    int32_t anotherattrint;
} t_obex_tester_subclass;

/* Makes and registers "obex_tester" and its subclass "obex_tester_subclass" in "nobox"; a second
   call does nothing. Kernel initialisation, main thread. */
ZOL_INTERNAL void obex_tester_initclass(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
