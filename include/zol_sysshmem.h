// SPDX-License-Identifier: GPL-3.0-or-later
/* Named shared memory: one process creates a block under a name with a size, another opens it
   by name, and both see the same bytes. The memory itself takes no lock; the processes agree
   on its use. Any thread. */
#pragma once

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

typedef struct zol_sysshmem *t_sysshmem;

#define ZOL_SYSSHMEM_READONLY 0x2 /* flags: map the block for reading only */

/* size not 0: creates the block (or opens one of that name, keeping its size, never
   truncating it); size 0: opens an existing block, whose size is then whole pages. A name
   holding "/" fails. 0 and *handle (closed with sysshmem_close by the caller), or -1 and a
   null *handle. */
ZOL_API t_zol_err sysshmem_alloc(t_sysshmem *handle, const char *name, uint32_t size,
                                 int32_t flags) ZOL_NOEXCEPT;
ZOL_API t_zol_err sysshmem_open(t_sysshmem *handle, const char *name,
                                int32_t flags) ZOL_NOEXCEPT;
/* The block's start; null for a null handle. */
ZOL_API void *sysshmem_getptr(t_sysshmem handle) ZOL_NOEXCEPT;
/* The block's size in bytes; 0 for a null handle. */
ZOL_API uint32_t sysshmem_getsize(t_sysshmem handle) ZOL_NOEXCEPT;
/* Unmaps the block and frees the handle; the creator's handle also removes the name. 0, or -1
   for a null handle or when the system refused (the handle is freed all the same). */
ZOL_API t_zol_err sysshmem_close(t_sysshmem handle) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
