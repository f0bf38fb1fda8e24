// SPDX-License-Identifier: GPL-3.0-or-later
/* The recent and favourite font lists, kept in the preferences folder across runs. Main
   thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Quit: writes the lists when the font panel was made. 1 when written, else 0. */
ZOL_INTERNAL int32_t fontlists_write(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
