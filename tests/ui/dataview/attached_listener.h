// SPDX-License-Identifier: GPL-3.0-or-later
/* What the data view component's tests share: an object attached to a table that records the
   notifications the table's views pass on, and a cell text of "r<n>" for row id n. */
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "support/test_class.h"
#include "zol_jdataview.h"

namespace dataview_attached {

struct Listener {
    t_object ob;
    std::vector<std::string> *heard;
};

inline void *listener_notify(Listener *x, t_symbol *, t_symbol *message, void *, void *) noexcept
{
    x->heard->push_back(message->s_name);
    return nullptr;
}

inline t_class *listener_class()
{
    static t_class *c = test_class_new("zt_dv_listener", sizeof(Listener), [](t_class *k) {
        class_addcodemethod(k, as_method(listener_notify), "notify");
    });
    return c;
}

// "getcelltext" of a client whose every cell shows its row id.
inline void *row_number_text(t_object *, t_symbol *, t_rowref row, char *text,
                             t_ptr_int size) noexcept
{
    std::snprintf(text, static_cast<size_t>(size), "r%ld",
                  static_cast<long>(reinterpret_cast<t_ptr_int>(row)));
    return nullptr;
}

}  // namespace dataview_attached
