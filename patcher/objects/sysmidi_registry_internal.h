// SPDX-License-Identifier: GPL-3.0-or-later
/* The MIDI system object: the one registry object of class "sysmidi", bound to "#SM", which
   the receiver's MIDI set-up messages reach. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Defines the "nobox" class "sysmidi" and its symbols once. */
ZOL_INTERNAL void sysmidi_initclass(void) ZOL_NOEXCEPT;
/* Makes the registry object once: registered under a unique name, bound to "#SM" and freed by
   a quit task. */
ZOL_INTERNAL void sysmidi_init(void) ZOL_NOEXCEPT;
/* The registry object, or null before sysmidi_init and after quit. */
ZOL_INTERNAL t_object *sysmidi_registry(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
