// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher-view calls of a box that shows one table: the box passes notifications on, puts
   the table in each patcher view it is seen in and takes it out again, and fills its container.
   T has its t_jbox as `box` and the table (may be null) as `dv`. Main thread. */
#pragma once

#include <cstddef>

#include "kernel/object/classes/method_cast.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_jdataview.h"

template <class T>
struct DataViewBoxCalls {
    static void *notify(T *x, t_symbol *s, t_symbol *msg, void *sender, void *data) noexcept
    {
        jbox_notify(&x->box, s, msg, sender, data);
        return nullptr;
    }

    static void *newpatcherview(T *x, t_object *view) noexcept
    {
        if (x->dv) jdataview_patchervis(x->dv, view, &x->box.b_ob);
        return nullptr;
    }

    static void *freepatcherview(T *x, t_object *view) noexcept
    {
        if (x->dv) jdataview_patcherinvis(x->dv, view);
        return nullptr;
    }

    static void *containersizechange(T *x, double width, double height, double *out_width,
                                     double *out_height) noexcept
    {
        return reinterpret_cast<void *>(static_cast<t_ptr_int>(jdataview_containersizechange(
            &x->box.b_ob, width, height, out_width, out_height, 1, 1)));
    }
};

/* Adds "notify", "newpatcherview", "freepatcherview" and "containersizechange" to c. */
template <class T>
void dataviewbox_addcalls(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(DataViewBoxCalls<T>::notify), "notify");
    class_addcodemethod(c, as_method(DataViewBoxCalls<T>::newpatcherview), "newpatcherview");
    class_addcodemethod(c, as_method(DataViewBoxCalls<T>::freepatcherview), "freepatcherview");
    class_addcodemethod(c, as_method(DataViewBoxCalls<T>::containersizechange),
                        "containersizechange");
}

/* Adds the attributes "dv" (the table, not saved), "brgba", "frgba" and "frgba2" (four numbers
   each) and "rowheight"; T has them as dv, brgba[4], frgba[4], frgba2[4] and rowheight. */
template <class T>
void dataviewbox_addattrs(t_class *c) noexcept
{
    class_addattr(c, attr_offset_new("dv", gensym("object"), 514, nullptr, nullptr,
                                     offsetof(T, dv)));
    class_addattr(c, attr_offset_array_new("brgba", gensym("float64"), 4, 0, nullptr, nullptr, 0,
                                           offsetof(T, brgba)));
    class_addattr(c, attr_offset_array_new("frgba", gensym("float64"), 4, 0, nullptr, nullptr, 0,
                                           offsetof(T, frgba)));
    class_addattr(c, attr_offset_array_new("frgba2", gensym("float64"), 4, 0, nullptr, nullptr,
                                           0, offsetof(T, frgba2)));
    class_addattr(c, attr_offset_new("rowheight", gensym("float64"), 0, nullptr, nullptr,
                                     offsetof(T, rowheight)));
}
