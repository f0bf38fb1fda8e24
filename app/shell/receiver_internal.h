// SPDX-License-Identifier: GPL-3.0-or-later
/* The application receiver: the one object of class "zol" bound to the symbol "zol", which
   carries the application's settings as attributes and answers the application's messages.
   So far in its least form: the "eventinterval" setting and "quit". Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Makes the class and the receiver and binds it to "zol"; a second call does nothing. */
ZOL_INTERNAL void zol_setup(void) ZOL_NOEXCEPT;
/* The receiver, or null before zol_setup. */
ZOL_INTERNAL t_object *zol_receiver(void) ZOL_NOEXCEPT;
/* The quitting check: asks every window to close (none refuse while no window exists), then
   sends "quit" 1 to the main-loop object. 1 when the quit goes ahead. */
ZOL_INTERNAL int32_t zol_tryquit(void) ZOL_NOEXCEPT;
/* Reads the interface definitions from the "interfaces" folder of the application; without it
   the program runs with no menus and says so on the debugger output. */
ZOL_INTERNAL void interface_load(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
