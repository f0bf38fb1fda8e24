// SPDX-License-Identifier: GPL-3.0-or-later
/* The console model's face to the rest of the user interface: the singleton itself and the
   window settings it carries. Main thread. */
#include "ui/console/consolemodel_internal.h"

#include "ui/console/zolwindow_internal.h"

t_object *console_model_get(void) noexcept
{
    t_zolwindow *x = zolwindow_singleton();
    return x ? &x->ob : nullptr;
}

t_dictionary *console_model_settings(void) noexcept
{
    t_zolwindow *x = zolwindow_singleton();
    return x ? x->settings : nullptr;
}

void console_model_free(void) noexcept
{
    zolwindow_freesingleton();
}
