// SPDX-License-Identifier: GPL-3.0-or-later
/* The memory-handle calls of the older module interface, kept for modules built against it.
   They are the kernel's handle calls under their old names; growing follows the kernel's rule
   (the capacity doubles until it holds the new length and never shrinks). Any thread. */
#include "zol_oldclass.h"

t_handle newhandle(t_ptr_size size) noexcept
{
    return sysmem_newhandle(size);
}

void disposhandle(t_handle h) noexcept
{
    sysmem_freehandle(h);
}

int16_t growhandle(t_handle h, t_ptr_size size) noexcept
{
    return sysmem_resizehandle(h, size) == ZOL_ERR_NONE ? 0 : -1;
}
