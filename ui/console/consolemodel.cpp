// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/console/consolemodel_internal.h"

namespace {

t_dictionary *held = nullptr;  // main thread

}  // namespace

t_dictionary *console_model_get(void) noexcept
{
    if (!held) held = dictionary_new();
    return held;
}

void console_model_free(void) noexcept
{
    if (!held) return;
    object_free(held);
    held = nullptr;
}
