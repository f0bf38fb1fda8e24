// SPDX-License-Identifier: GPL-3.0-or-later
/* Retired calls: exported names of facilities the runtime dropped (a patcher-box call, the
   text-editor window, offscreen drawing buffers). Older modules still import them and must
   link, so each stays and only tells the user it is not available. Any thread. */
#include "kernel/object/post_internal.h"
#include "zol_oldclass.h"
#include "zol_post.h"

void *patchbox(void *, ...) noexcept
{
    error("patchbox: no longer supported!");
    return nullptr;
}

void *ed_new(void *, ...) noexcept
{
    error("ed_new: no longer supported");
    return nullptr;
}

void ed_vis(void *, ...) noexcept
{
    error("ed_vis: no longer supported");
}

void ed_settext(void *, ...) noexcept
{
    error("ed_settext: no longer supported");
}

void *off_new(void *, ...) noexcept
{
    post_bug_formatted("off_new: not supported");
    return nullptr;
}

void off_free(void *, ...) noexcept
{
    post_bug_formatted("off_free: not supported");
}

void off_copy(void *, ...) noexcept
{
    post_bug_formatted("off_copy: not supported");
}

void off_copyrect(void *, ...) noexcept
{
    post_bug_formatted("off_copyrect: not supported");
}

void off_maxrect(void *, ...) noexcept
{
    post_bug_formatted("off_maxrect: not supported");
}

void off_size(void *, ...) noexcept
{
    post_bug_formatted("off_size: not supported");
}

void off_tooff(void *, ...) noexcept
{
    post_bug_formatted("off_tooff: not supported");
}
