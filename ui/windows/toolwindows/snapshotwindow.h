// SPDX-License-Identifier: GPL-3.0-or-later
/* The snapshot panel: a patcher of its own holding one list box, which shows the snapshots of
   a reference object chosen from the selection of the view it follows, and whose toolbar runs
   the panel's commands on that object. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "zol_jbox.h"

/* "snapshotwindow" ("nobox"). */
struct snapshotwindow {
    t_object ob;
    t_object *patcher;      /* owned */
    t_object *view;         /* owned; attached */
    t_object *listBox;      /* attached */
    t_object *holder;       /* the view whose window's drawer shows the panel; null: own window */
    t_object *holderWindow;
    t_object *trackedView;  /* attached */
    t_object *application;  /* attached */
    t_object *refObject;    /* attached */
    char dragging;
    char freeing;
};

/* "snapshotlistview" ("box"). */
struct snapshotlistview {
    t_jbox box;
    t_symbol *fontname;
    double scrollpos;
    t_object *refobject;
    t_object *owner;
    char focused;
    t_atom_long rowtoedit;
    t_atom_long draggedrow;
    t_atom_long insertionindex;
    t_atom_long lastselectedrow;
    t_atom_long selectedRow;  /* the model's selected row, the heading being row 0; -1 none */
    juce::Component::SafePointer<juce::Component> *component;  /* owned pointer; view owns it */
};

ZOL_INTERNAL void snapshotwindow_initclass(void) noexcept;
ZOL_INTERNAL void snapshotlistview_initclass(void) noexcept;
/* A panel for the reference object shown by holder's window (null: in its own window). */
ZOL_INTERNAL t_object *snapshotwindow_new(t_object *refObject, t_object *holder) noexcept;
/* Whether patcher snapshots are shown when nothing is selected; shared by every panel. */
ZOL_INTERNAL bool snapshotwindow_showpatchersnapshots(void) noexcept;
ZOL_INTERNAL void snapshotwindow_setreference(snapshotwindow *x, t_object *o) noexcept;
ZOL_INTERNAL void snapshotwindow_choose(snapshotwindow *x) noexcept;
ZOL_INTERNAL void snapshotwindow_fit(snapshotwindow *x) noexcept;
ZOL_INTERNAL void snapshotwindow_follow(snapshotwindow *x, t_object *window) noexcept;
ZOL_INTERNAL void snapshotwindow_addcommands(t_class *c) noexcept;
ZOL_INTERNAL void snapshotwindow_toggleshowpatcher(void) noexcept;
/* The list box's "selectedsnapshot", -1 without a list. */
ZOL_INTERNAL t_atom_long snapshotwindow_selection(snapshotwindow *x) noexcept;
