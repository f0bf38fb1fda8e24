// SPDX-License-Identifier: GPL-3.0-or-later
/* Finding a folder's item ignoring ASCII case from the folder's names kept in memory, read
   once and kept true as the folder changes (folder_names_os.cpp). */
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Any thread. The item of folder whose name equals name ignoring ASCII case (the first such
   in byte order when several do): 0 with its name as stored in out (size bytes, NUL
   included), or -1 when there is none, it does not fit or the folder cannot be read. */
ZOL_INTERNAL int32_t os_folder_findfolded(const char *folder, const char *name, char *out,
                                          size_t size) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
