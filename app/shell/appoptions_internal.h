// SPDX-License-Identifier: GPL-3.0-or-later
/* The option bytes that standalone applications and start-up message files set through the
   receiver's "setoption": whether top-level patchers of an application's collective may be
   closed, and whether the loadbang hold-back by Ctrl and Shift is switched off (exported in
   zol_app.h). Each is a lone byte, 0 at start. Any thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The "cantclosetoplevelpatchers" byte, read by the collective loader. */
ZOL_INTERNAL int32_t appoptions_getcantclosetoplevelpatchers(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void appoptions_setcantclosetoplevelpatchers(int32_t value) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
