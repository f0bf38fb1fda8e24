// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher as a drop target: its drag messages and what it offers (jpatcher_drop.cpp), and
   the handlers that make what an offer promises (jpatcher_drophandlers*.cpp). Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

ZOL_INTERNAL void jpatcher_drop_addmethods(t_class *c) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_drophandlers_addmethods(t_class *c) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatcher_dropfilehandlers_addmethods(t_class *c) ZOL_NOEXCEPT;
/* Every handler answers the box it made (the first, for a handler that makes several), or
   null: a box asking for a message box to connect reads it. */
typedef void *(*t_jpatcher_drophandler)(t_object *patcher, t_object *drag, t_ptr_int index,
                                        t_object *view, t_symbol *data);

ZOL_EXTERN_C_END
