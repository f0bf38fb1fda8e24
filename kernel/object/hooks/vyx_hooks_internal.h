// SPDX-License-Identifier: GPL-3.0-or-later
/* The video engine's hooks: twelve functions taken by name from the methods of the object bound
   to "vyxel", once all twelve are there. Dispatch hands an object of the engine (class marker
   "VYX!") to the first two; the others are kept for the engine's other callers. Any thread may
   read the hooks once bound; binding happens on the first call that finds all twelve. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

#define ZOL_VYX_HOOK_COUNT 12

/* The whole untyped call, passed on: object, selector, the eight words. */
typedef void *(*t_vyx_object_method)(void *x, t_symbol *s, void *p1, void *p2, void *p3,
                                     void *p4, void *p5, void *p6, void *p7, void *p8);
/* The function the engine would call for the selector. */
typedef method (*t_vyx_object_getmethod)(void *x, t_symbol *s);

typedef struct vyx_hooks {
    t_vyx_object_method object_method;
    t_vyx_object_getmethod object_getmethod;
    method others[ZOL_VYX_HOOK_COUNT - 2];  /* in the order of vyx_hooks_name */
} t_vyx_hooks;

ZOL_EXTERN_C_BEGIN

/* The hooks when all twelve are bound, else null after trying once more to bind them. */
ZOL_INTERNAL const t_vyx_hooks *vyx_hooks_get(void) ZOL_NOEXCEPT;
/* The name of hook i (0 to 11) among the engine's methods; null past the last. */
ZOL_INTERNAL const char *vyx_hooks_name(int32_t i) ZOL_NOEXCEPT;
/* Forgets the binding, so the next use binds again (tests change the engine). */
ZOL_INTERNAL void vyx_hooks_forget(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
