// SPDX-License-Identifier: GPL-3.0-or-later
/* The object creator: the kernel object whose message list maps class names to the constructors
   of classes made from box text through the older interface, and the record of the newest object
   such a constructor made. Made once at start-up; entries are added on the main thread while
   modules load. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Start-up, after obex_init: makes the creator and binds the address of the newest-object record
   to "g_zol_newest". ZOL_ERR_OUT_OF_MEMORY when it could not be made; a second call does
   nothing. */
ZOL_INTERNAL t_zol_err creator_init(void) ZOL_NOEXCEPT;
/* The creator, or null before start-up. A typed call on it is a call without an object. */
ZOL_INTERNAL t_object *creator_object(void) ZOL_NOEXCEPT;
/* The creator's entry for a class name, or null. Valid until the next creator_addentry. */
ZOL_INTERNAL t_messlist *creator_findentry(t_symbol *classname) ZOL_NOEXCEPT;
/* Stores a copy of entry under its selector, replacing an entry of that name. Returns the
   creator's entry (valid until the next add), or null for a null entry, a null selector, no
   creator or no memory. */
ZOL_INTERNAL t_messlist *creator_addentry(const t_messlist *entry) ZOL_NOEXCEPT;
/* The newest-object record: set by every call on the creator; readers reach it through the
   address bound to "g_zol_newest". */
ZOL_INTERNAL void creator_setnewest(t_object *x) ZOL_NOEXCEPT;
ZOL_INTERNAL t_object *creator_newest(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
