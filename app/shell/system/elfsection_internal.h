// SPDX-License-Identifier: GPL-3.0-or-later
/* Reading one named section of an ELF file from disk, without loading or running it: how a
   module's properties are read. Any thread. */
#pragma once

#include <stddef.h>

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Copies the bytes of the section called name of the ELF file fullname (32- or 64-bit, either
   byte order) into out, at most capacity bytes, and their count to *size. 0, or -1 when the file
   cannot be read, is not a well-formed ELF file, has no such section, the section holds no file
   data, or it is larger than capacity. */
ZOL_INTERNAL int32_t elf_readsection(const char *fullname, const char *name, char *out,
                                     size_t capacity, size_t *size) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
