// SPDX-License-Identifier: GPL-3.0-or-later
/* What the path layer and the file readers ask of open-file records beyond the exported calls:
   making a record around an open descriptor, syncing it, and the thread's last file error. */
#pragma once

#include "platform/internal_api.h"
#include "zol_sysfile.h"

ZOL_EXTERN_C_BEGIN

/* A new disk record owning the open descriptor; null (descriptor closed) when no block can be
   had. */
ZOL_INTERNAL t_sysfile *sysfile_fromdescriptor(int32_t descriptor) ZOL_NOEXCEPT;
/* Flushes the file's bytes to the disk: 0 or the error. */
ZOL_INTERNAL t_zol_err sysfile_sync(t_sysfile *f) ZOL_NOEXCEPT;
/* The error code of this thread's last failed file call (0 before any). */
ZOL_INTERNAL int32_t sysfile_lasterror(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void sysfile_setlasterror(int32_t code) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
