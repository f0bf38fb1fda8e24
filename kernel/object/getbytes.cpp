// SPDX-License-Identifier: GPL-3.0-or-later
/* The older interface's memory calls and the stubs of the same age. Blocks come from the kernel
   allocator, so a block from getbytes may equally be released with sysmem_freeptr; the byte
   count freebytes is given is not needed and not checked. Any thread. */
#include <cstdarg>

#include "zol_oldclass.h"
#include "zol_sysmem.h"

char *getbytes(t_ptr_size size) noexcept
{
    return size ? sysmem_newptr(size) : nullptr;
}

void freebytes(void *block, t_ptr_size) noexcept
{
    sysmem_freeptr(block);
}

void *appbuilder_keyword(void *, ...) noexcept
{
    return nullptr;
}

void *appbuilder_register(void *, ...) noexcept
{
    return nullptr;
}
