// SPDX-License-Identifier: GPL-3.0-or-later
/* The file dialogs' switches: set by messages from any thread, read by each dialog when it
   opens. Lone values, so relaxed order is enough: nothing else is published with them. */
#include "kernel/files/dialogsettings_internal.h"

#include <atomic>

namespace {

std::atomic<int32_t> suppressed{0};
std::atomic<int32_t> dlgtofilepath{1};

}  // namespace

void dialog_setsuppressed(int32_t value) noexcept
{
    suppressed.store(value, std::memory_order_relaxed);
}

int32_t dialog_getsuppressed(void) noexcept
{
    return suppressed.load(std::memory_order_relaxed);
}

void dialog_setdlgtofilepath(int32_t on) noexcept
{
    dlgtofilepath.store(on != 0 ? 1 : 0, std::memory_order_relaxed);
}

int32_t dialog_getdlgtofilepath(void) noexcept
{
    return dlgtofilepath.load(std::memory_order_relaxed);
}
