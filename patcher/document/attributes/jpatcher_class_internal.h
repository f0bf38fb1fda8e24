// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher class's table of attributes and the marks of its message block. Start-up, main
   thread, once, from the class set-up: begin before the messages are added, complete after. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Marks every message added from here on "undocumented". */
ZOL_INTERNAL void jpatcher_class_begin(t_class *c) ZOL_NOEXCEPT;
/* Ends the undocumented block (the editing permissions stay documented), declares every
   attribute of the table, in its order, with its type, access, save marks and inspector hints
   (registering the colour defaults that follow theme colours), and interns the names the
   patcher code compares against. */
ZOL_INTERNAL void jpatcher_class_complete(t_class *c) ZOL_NOEXCEPT;
/* After registration: the class flag word. */
ZOL_INTERNAL void jpatcher_class_registered(t_class *c) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
