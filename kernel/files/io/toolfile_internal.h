// SPDX-License-Identifier: GPL-3.0-or-later
/* What start-up and the binary atom file reader and writer ask of tool files beyond the
   exported calls. */
#pragma once

#include "platform/internal_api.h"
#include "zol_sysfile.h"
#include "zol_toolfile.h"

ZOL_EXTERN_C_BEGIN

/* A tool file over a file already open; it takes the record and closes it when freed. Null
   (record closed) when the object cannot be made. */
ZOL_INTERNAL t_toolfile *toolfile_newfromsysfile(t_sysfile *f, int16_t path,
                                                 int32_t writing) ZOL_NOEXCEPT;
/* Registers the class "toolfile" in "box" (start-up, with the built-in classes). Main thread. */
ZOL_INTERNAL void toolfile_initclass(void) ZOL_NOEXCEPT;
/* The handle a memory reader reads: the caller's, also after toolfile_readall made it, so the
   caller frees it once the tool file is freed. Null for a file reader. */
ZOL_INTERNAL t_handle toolfile_gethandle(t_toolfile *t) ZOL_NOEXCEPT;
/* 0, or -1 once a buffer could not be written. */
ZOL_INTERNAL int16_t toolfile_geterror(t_toolfile *t) ZOL_NOEXCEPT;
/* The format version the binary reader noted from the header. */
ZOL_INTERNAL void toolfile_setformat(t_toolfile *t, int32_t format) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t toolfile_getformat(t_toolfile *t) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
