// SPDX-License-Identifier: GPL-3.0-or-later
/* The console list box's record, shared by its files (zolviewerbox.cpp, zolviewerbox_menu.cpp)
   and nothing else. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/console/zolwindow_internal.h"
#include "zol_jbox.h"
#include "zol_jgraphics.h"

class EventViewerComponent;
class ZolWindowEventViewerModel;

typedef struct zolviewerbox {
    t_jbox box;
    t_jrgba bgcolor;
    t_jrgba stripe2;
    t_jrgba errorbg1;
    t_jrgba errorbg2;
    t_jrgba warntext;
    t_jrgba bugtext;
    t_jrgba warnbg1;
    t_jrgba warnbg2;
    t_jrgba selectionbg;
    t_jrgba posttext;
    t_jrgba postobject;
    t_jrgba hilitetext;
    t_jrgba errortext;
    ZolWindowEventViewerModel *rowmodel;                          /* owned */
    juce::Component::SafePointer<EventViewerComponent> *component; /* owned pointer; the view owns
                                                                      the component */
    t_zolwindow *console;    /* the singleton, or owned when ownsconsole */
    t_object *controller;    /* the console controller that owns the box, or null */
    t_object *tinged;        /* highlighted in the root view, or null */
    void *tingetoken;        /* the view's answer for that highlight */
    char focused;
    char autoscroll;
    char showcontextmenu;
    char globalzolwindow;
    char ownsconsole;
} t_zolviewerbox;

/* "contextmenu" (line, screen x, screen y) and "tinge" (object or null). */
void *zolviewerbox_contextmenu(t_zolviewerbox *x, t_zolwindow_line *line, t_ptr_int sx,
                               t_ptr_int sy) noexcept;
void *zolviewerbox_tinge(t_zolviewerbox *x, t_object *object) noexcept;
