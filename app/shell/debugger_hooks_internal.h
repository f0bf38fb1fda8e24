// SPDX-License-Identifier: GPL-3.0-or-later
/* The application's settings the debugger pause reads, in their least form until the
   application's debugger and trace command exist: the full-environment mark (the pause happens
   only with it), the stop request read when the pause's nested loop returns, and the hook run
   after every pause. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Bit 1 of the application flags word: the full environment (off at start). */
#define APP_FLAG_FULLENVIRONMENT 0x1
ZOL_INTERNAL int32_t app_fullenvironment(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void app_setfullenvironment(int32_t on) ZOL_NOEXCEPT;
/* Set by the quit path and the debugger's stop; the application clears it. */
ZOL_INTERNAL int32_t app_stoprequested(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void app_setstoprequested(int32_t on) ZOL_NOEXCEPT;
/* Called after every debugger pause; null for none. */
typedef void (*t_app_afterdebuggerhook)(void);
ZOL_INTERNAL t_app_afterdebuggerhook app_afterdebuggerhook(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void app_setafterdebuggerhook(t_app_afterdebuggerhook hook) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
