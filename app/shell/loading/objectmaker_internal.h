// SPDX-License-Identifier: GPL-3.0-or-later
/* The object maker's entries: the message list of the one object bound to "#N", whose messages
   name classes to make. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_binbuf.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Adds the general entry ("anything"), "vtable" and "comlet" to the maker's class c, each
   only where c has no method of that name yet. */
ZOL_INTERNAL void objectmaker_addentries(t_class *c) ZOL_NOEXCEPT;
/* The comment "comlet" stored for the next inlet or outlet box, taken away: the caller frees
   it with atombuf_free. Null when none is waiting. */
ZOL_INTERNAL t_atombuf *objectmaker_takecomlet(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
