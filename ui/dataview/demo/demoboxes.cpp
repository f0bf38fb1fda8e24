// SPDX-License-Identifier: GPL-3.0-or-later
/* The one registration of the dictionary viewer and the demonstration boxes, made with the
   interface classes at start-up. Main thread. */
#include "ui/dataview/demo/demoboxes.h"

#include "ui/dataview/dictview/dictview.h"

void dataview_demos_initclasses() noexcept
{
    dictview_initclasses();
    fcb_initclass();
    jdatatest_initclass();
    jdatatree_initclasses();
}
