// SPDX-License-Identifier: GPL-3.0-or-later
/* The connection node shared by outlets (their connections) and inlets (their sources). Lists
   are doubly linked and always grow at the head; the owner of a list keeps its head. */
#pragma once

#include "platform/internal_api.h"
#include "zol_inout.h"

struct dll {
    t_object ob;        /* full header: a node can carry keyed values (monitors) */
    struct dll *next;
    struct dll *prev;
    t_object *receiver; /* the receiver; in an inlet's sources: the outlet's own node */
    method fun;         /* cached method for a typed outlet; in an inlet's sources: the outlet */
    uint32_t flags;     /* DLL_FLAG_ bits */
};

#define DLL_FLAG_MONITOR 0x1u
#define DLL_FLAG_BREAKPOINT 0x2u

ZOL_EXTERN_C_BEGIN

/* Kernel initialisation: makes class "dll". */
ZOL_INTERNAL void dll_initclass(void) ZOL_NOEXCEPT;
/* A node linked in front of next (which may be null); null when it cannot be made. */
ZOL_INTERNAL t_dll *dll_new(t_dll *next) ZOL_NOEXCEPT;
/* Unlinks the node from its list, moving *head on when it was the head, and frees it. */
ZOL_INTERNAL void dll_remove(t_dll **head, t_dll *node) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
