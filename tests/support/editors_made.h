// SPDX-License-Identifier: GPL-3.0-or-later
/* Records every text editor the layers below the interface make through their hook (real
   ones, windowless in tests) and frees them when it goes. One at a time. Main thread. */
#pragma once

#include <vector>

#include "kernel/object/hooks/view_hooks.h"

class EditorsMade {
public:
    EditorsMade() : installed(view_hooks.jed_new)
    {
        current() = this;
        view_hooks.jed_new = &EditorsMade::make;
    }
    ~EditorsMade()
    {
        view_hooks.jed_new = installed;
        current() = nullptr;
        for (t_object *editor : made) object_free(editor);
    }
    EditorsMade(const EditorsMade &) = delete;
    EditorsMade &operator=(const EditorsMade &) = delete;
    std::vector<t_object *> made;

private:
    static EditorsMade *&current()
    {
        static EditorsMade *one = nullptr;
        return one;
    }
    static t_object *make(t_object *owner, int32_t flags)
    {
        t_object *editor = current()->installed(owner, flags);
        if (editor) current()->made.push_back(editor);
        return editor;
    }
    decltype(view_hooks.jed_new) installed;
};
