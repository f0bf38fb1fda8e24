// SPDX-License-Identifier: GPL-3.0-or-later
/* The one registration of the dictionary viewer and the demonstration boxes, made with the
   interface classes at start-up. Main thread. */
#include "ui/dataview/demo/demoboxes.h"

#include "ui/dataview/dictview/dictview.h"
#include "zol_attr.h"

void dataview_demos_initclasses() noexcept
{
    dictview_initclasses();
    fcb_initclass();
    jdatatest_initclass();
    jdatatree_initclasses();
}

void dataview_demos_darktext(t_object *dv) noexcept
{
    double black[4] = {0, 0, 0, 1};
    if (dv) object_attr_setdouble_array(dv, gensym("headertextcolor"), 4, black);
}
