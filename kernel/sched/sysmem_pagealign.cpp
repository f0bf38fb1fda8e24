// SPDX-License-Identifier: GPL-3.0-or-later
/* The allocator's page-alignment switch and its table of page-aligned blocks. The table is made
   the first time the switch is turned on and kept after it is turned off, so blocks recorded
   while it was on can still be found; it goes at quit. Main thread. */
#include "kernel/sched/sysmem_internal.h"

#include "zol_hashtab.h"
#include "zol_object.h"

namespace {

constexpr int32_t table_slots = 1023;

int32_t page_align = 0;
t_hashtab *aligned_blocks = nullptr;

void free_table(void *)
{
    if (aligned_blocks) object_free(aligned_blocks);
    aligned_blocks = nullptr;
}

}  // namespace

void sysmem_setpagealign(int32_t on) noexcept
{
    page_align = on != 0 ? 1 : 0;
    if (!page_align || aligned_blocks) return;
    aligned_blocks = hashtab_new(table_slots);
    if (aligned_blocks) quittask_install(reinterpret_cast<method>(free_table), nullptr);
}

int32_t sysmem_getpagealign(void) noexcept
{
    return page_align;
}

t_hashtab *sysmem_pagealigntable(void) noexcept
{
    return aligned_blocks;
}
