// SPDX-License-Identifier: GPL-3.0-or-later
/* A stand-in for a patcher view: an object that records every "boxnotify", "linenotify" and
   "patchernotify" it is sent, in order, so tests see what a patcher tells its views. Attach it
   with jpatcher_addview; it detaches itself when freed. Main thread. */
#pragma once

#include <string>
#include <vector>

#include "zol_object.h"

struct ViewNote {
    std::string selector;  /* "boxnotify", "linenotify" or "patchernotify" */
    std::string kind;      /* the first atom: "free", "linechanged", "dirty", ... */
    t_object *item;        /* the second atom when it is an object (box or cord), else null */
    long cords;            /* the patcher's cord count when the view heard it */
};

class RecordingView {
public:
    explicit RecordingView(t_object *patcher);
    ~RecordingView();
    RecordingView(const RecordingView &) = delete;
    RecordingView &operator=(const RecordingView &) = delete;
    const std::vector<ViewNote> &notes() const;
    /* The kinds heard with this selector, in order. */
    std::vector<std::string> kinds(const std::string &selector) const;
    void clear();
    t_object *object() const { return view; }

private:
    t_object *patcher;
    std::vector<ViewNote> recorded;
    t_object *view;
};
