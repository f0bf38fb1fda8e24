// SPDX-License-Identifier: GPL-3.0-or-later
/* Showing a web page or a local file in the user's default program: the receiver's
   "launchbrowser" message. Only http, https and file addresses are handed on, to xdg-open as
   one argument of its own; anything else is refused with an error. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* How a program is started: program and its argument array (argv[0] first, null ended);
   0 or the system's error number. */
typedef int32_t (*t_launchbrowser_spawn)(const char *program, const char *const *argv);

/* 1 when address is an http, https or file address (scheme in any letter case, something
   after "//", no control characters), else 0. Any thread. */
ZOL_INTERNAL int32_t launchbrowser_isallowed(const char *address) ZOL_NOEXCEPT;
/* Hands address to xdg-open. 0; -1 after posting the refusal of an address that is not
   allowed; the system's error number after posting "Zol could not launch URL. err = %d". */
ZOL_INTERNAL int32_t launchbrowser_open(const char *address) ZOL_NOEXCEPT;
/* The receiver's handler: the first atom, a symbol, is the address; other atoms are ignored.
   From another thread the work is deferred to the main thread. */
ZOL_INTERNAL void receiver_launchbrowser(t_object *x, t_symbol *s, int16_t ac,
                                         t_atom *av) ZOL_NOEXCEPT;
/* Puts spawn in place of starting a real program, null the real one back (tests). */
ZOL_INTERNAL void launchbrowser_setspawn(t_launchbrowser_spawn spawn) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
