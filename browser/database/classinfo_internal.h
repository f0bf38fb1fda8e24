// SPDX-License-Identifier: GPL-3.0-or-later
/* The class-information provider of the reference pages: one object of class
   "classinfo_provider" made at start-up and kept until quit, holding the cache of class
   descriptions. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Registers the class and makes the provider; a second call does nothing. */
ZOL_INTERNAL void classinfo_provider_init(void) ZOL_NOEXCEPT;
/* Frees the provider, then has the application object ("zol") forget its jargon: a warning
   when nothing lives under that name. */
ZOL_INTERNAL void classinfo_provider_shutdown(void) ZOL_NOEXCEPT;
/* Makes the provider listen to registered (instead of what it listened to): it forgets it when
   it is freed, and empties the cache on its "update" notice. 0, or -1. */
ZOL_INTERNAL int32_t classinfo_provider_attach(t_object *registered) ZOL_NOEXCEPT;
/* The provider, or null before init and after shutdown. */
ZOL_INTERNAL t_object *classinfo_provider_get(void) ZOL_NOEXCEPT;
/* The provider's cache of class descriptions by class name, or null when there is no
   provider. */
ZOL_INTERNAL struct hashtab *classinfo_provider_getcache(void) ZOL_NOEXCEPT;
/* On the main thread: puts the related documents held in the first atom (a dictionary) into
   the cached description of classname as "seealsos"; frees them when the class has none. */
ZOL_INTERNAL void classinfo_provider_store_seealsos(t_object *provider, t_symbol *classname,
                                                    int16_t ac, struct atom *av) ZOL_NOEXCEPT;
/* Empties the provider's cache of class descriptions and frees what it held; nothing for what
   is not the provider. */
ZOL_INTERNAL void classinfo_provider_clear(t_object *provider) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
