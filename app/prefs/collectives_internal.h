// SPDX-License-Identifier: GPL-3.0-or-later
/* Collectives in the least form start-up and quit need: the list of open collectives (none is
   opened yet), their temporary folder where entries are written out as real files, and
   whether this program is a packaged application, one whose own collective lies beside the
   executable. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Start-up: the next volume number becomes 10 and the temporary folder is made afresh.
   Returns its path id, 0 when it cannot be had. */
ZOL_INTERNAL int16_t xpcoll_init(void) ZOL_NOEXCEPT;
/* The collectives' temporary folder, 0 when there is none. */
ZOL_INTERNAL int16_t xpcoll_gettempfolder(void) ZOL_NOEXCEPT;
/* Quit: deletes the temporary folder with everything in it and forgets it. */
ZOL_INTERNAL void xpcoll_quit(void) ZOL_NOEXCEPT;
/* The volume number the next opened collective gets (10 after start-up). */
ZOL_INTERNAL int16_t xpcoll_nextvolume(void) ZOL_NOEXCEPT;
/* 1 when a collective named after the executable ("<name>.zxc") lies in the application
   folder; the answer is kept after the first call. */
ZOL_INTERNAL int32_t zol_isstandalone(void) ZOL_NOEXCEPT;
/* The answer for a given executable's full name, without keeping it (tests). */
ZOL_INTERNAL int32_t xpcoll_isstandalone_for(const char *executable) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
