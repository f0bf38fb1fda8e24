// SPDX-License-Identifier: GPL-3.0-or-later
/* The window layer's start-up step. */
#include "ui/windows/windows_init.h"

#include "ui/windows/clue_internal.h"
#include "ui/windows/menubarobject.h"
#include "ui/windows/nameandpassword.h"

void windows_initclasses(void) noexcept
{
    jclue_initclass();
    nameandpassword_bind();
    menubar_setup();
}
