// SPDX-License-Identifier: GPL-3.0-or-later
/* The application receiver: the one object of class "zol" bound to the symbol "zol", which
   carries the application's settings as attributes and answers the application's messages,
   and the set-up that makes it with the bindings other code expects. Main thread. */
#pragma once

#include "app/shell/receiver/interfacesfolder.h"
#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Makes the classes "zol" and "vyxeldummy", the receiver bound to "zol" and registered in
   "nobox" under a unique name, the static "#N" record bound to "#N", and binds "vyxel" and
   "vyx" (to the video engine's object when "vyxel" is bound already, else a placeholder).
   Returns the symbol "vyx"; a second call only returns it. */
ZOL_INTERNAL t_symbol *zol_setup(void) ZOL_NOEXCEPT;
/* The receiver, or null before zol_setup. */
ZOL_INTERNAL t_object *zol_receiver(void) ZOL_NOEXCEPT;
/* The build state, "production" or "development" ("production" before zol_setup); a null
   state is ignored. */
ZOL_INTERNAL t_symbol *zol_getbuildstate(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void zol_setbuildstate(t_symbol *state) ZOL_NOEXCEPT;
/* The quit request (quitrequest.cpp): while the message debugger holds, an alert says quitting
   is not possible now; otherwise sets the receiver's "quitting" to 1, marks the workspace
   quitting, asks every window to close (a refusal sets "quitting" back to 0) and, when all
   closed, sets the quit-confirmed flag and sends "quit" 1 to the main-loop object. 1 when the
   quit goes ahead; 0 when refused, held by the debugger or asked again meanwhile. */
ZOL_INTERNAL int32_t zol_tryquit(void) ZOL_NOEXCEPT;
/* Finds the "interfaces" folder (resources, then the application folder, then along the search
   path) and reads the interface definitions from it; without it the program runs with no menus
   and says so on the debugger output; with it, sets up the colour themes. Binds
   "g_zol_snaptogrid" first. */
ZOL_INTERNAL void interface_load(void) ZOL_NOEXCEPT;
/* Whether this run brings the program's interfaces folder: a program does (the default), a
   test program that starts without it on purpose says 0 before start-up, so a missing folder
   is not reported as the fault it is for a program. */
ZOL_INTERNAL void interface_setexpected(int32_t expected) ZOL_NOEXCEPT;
/* Interns once the selectors the command-state query compares with. */
ZOL_INTERNAL void commandsymbols_init(void) ZOL_NOEXCEPT;

/* Adds every message of the receiver's class with its argument types and listing mark. */
ZOL_INTERNAL void receiver_addmessages(t_class *c) ZOL_NOEXCEPT;
/* Adds the receiver's search-path messages (the search-path layer's). */
ZOL_INTERNAL void receiver_addpathmethods(t_class *c) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
