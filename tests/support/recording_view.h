// SPDX-License-Identifier: GPL-3.0-or-later
/* A stand-in for a patcher view: an object that records every "boxnotify", "linenotify" and
   "patchernotify" it is sent, in order, so tests see what a patcher tells its views. Attach it
   with jpatcher_addview; it detaches itself when freed. It also has the view state a patcher
   asks about (visible, in a window, locked, presentation, the selected boxes) and records
   "tinge", "fadetinge", "vis", "insertobj" (its atoms and point), "dragactive" (its switch),
   "insertboxtext" (the box and text) and "begineditbox" (the box) as notes of their own, and
   "selectbox"/"selectline" (the item) as the edit controller selects while it replays;
   setting "selectedboxes" or "selectedlines" to nothing clears the selection, and
   "selectedboxes" to boxes selects them. For parameter mapping it notes "mappingenabled" (its
   switch and mode, then its colour as a "mappingcolor" note), keeps the learning focus box that "setlearningfocusbox" sets (noted) and
   answers it to "getlearningfocusbox", and notes "repaintlearningfocusbox".
   Given a graphics context it answers "getjgraphics" with it, as a view does while it paints,
   so boxes draw into it. Main thread. */
#pragma once

#include <string>
#include <vector>

#include "zol_jgraphics.h"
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
    void setShown(bool visible, bool inWindow);
    void setLocked(bool locked);
    void setPresentation(bool presentation);
    /* The size its "rect" reports. */
    void setRect(double width, double height);
    void select(const std::vector<t_object *> &boxes);
    const std::vector<t_object *> &selected() const { return selection; }
    /* The context boxes paint into (not owned); null: the view draws nothing. */
    void setGraphics(t_jgraphics *g);

private:
    t_object *patcher;
    std::vector<ViewNote> recorded;
    std::vector<t_object *> selection;
    t_object *view;
};
