// SPDX-License-Identifier: GPL-3.0-or-later
/* The view's find: the find bar's messages, the find update and the navigation through the
   matches. Main thread. */
#include "ui/patcherview/patcherview_object.h"

#include "zol_sched.h"

void patcherview_addfindmessages(t_class *) noexcept {}

bool patcherview_findbarshown(PatcherView *) noexcept
{
    return false;
}

void patcherview_showfindbar(PatcherView *) noexcept {}

void patcherview_schedulefind(PatcherView *) noexcept {}

void patcherview_freefind(PatcherView *x) noexcept
{
    if (x->findqelem) qelem_free(reinterpret_cast<t_qelem *>(x->findqelem));
    x->findqelem = nullptr;
}
