// SPDX-License-Identifier: GPL-3.0-or-later
/* The start-up steps of the layers above the shell: the class-information provider, the
   connection classes, the font tables, the text field and patcher view classes, the file
   database's methods, the caption class, the image resampler and the object prototype scan.
   The shell never includes those layers; start-up calls through this table, in the order of
   its steps. Every entry starts as doing nothing, is set once when the library loads, before
   start-up runs, by the folder whose step it is (the browser, hosting, graphics, user
   interface and parameter layers), and is read without a lock afterwards. */
#pragma once

#include <stdint.h>

#include "platform/internal_api.h"

typedef struct startup_hooks {
    void (*classinfo_provider_init)(void);
    /* Registers the connection classes that modules make by name ("namedpipewrapper"). */
    void (*connections_initclasses)(void);
    void (*fontmap_init)(void);
    /* The text field class, registered while the patcher classes are, and the patcher view
       class, registered once the patcher class exists. */
    void (*textfield_initclass)(void);
    void (*patcherview_initclass)(void);
    /* The window layer's clue window class and the prompts bound to symbols, set up right
       after the patcher view class. */
    void (*windows_initclasses)(void);
    /* The watchpoint class, registered with the message monitoring classes. */
    void (*wiretap_initclass)(void);
    /* The drawing test box class, registered with the box classes. */
    void (*jgraphics_tester_initclass)(void);
    /* The inspector box and its rows' classes, their shared state, the inspector's four
       preferences and its recent-attribute file hook, registered before the preferences file
       is read, so the hook hears that read. */
    void (*inspector_initclasses)(void);
    void (*db_initmethods)(void);
    /* The user database and the file database opened from the preferences folder, right after
       the database methods are looked up. */
    void (*databases_open)(void);
    void (*bitwrap_init)(void);
    /* The drawing layer's font scale and shared pattern, with the quit task that frees it. */
    void (*jgraphics_init_globals)(void);
    /* The record class of the older drawing calls, registered with the patcher classes. */
    void (*qd_initclass)(void);
    /* The scriptable drawing object's four classes, registered with the patcher classes. */
    void (*mgraphics_initclass)(void);
    /* The project class, registered with the file database's methods. */
    void (*project_initclass)(void);
    /* The object browser's class, registered with the interface classes. */
    void (*unibrowser_initclass)(void);
    /* The web box class, registered with the interface classes. */
    void (*jweb_initclass)(void);
    /* The plug-in host object and its editor view, registered with the interface classes. */
    void (*jpluginwrapper_initclass)(void);
    /* The toolbar control classes, registered with the interface classes. */
    void (*toolbarsearchbar_initclass)(void);
    void (*toolbartitle_initclass)(void);
    void (*toolbarmenus_initclass)(void);
    void (*toolbarmeterslider_initclass)(void);
    void (*toolbartransport_initclass)(void);
    void (*toolbarcalendar_initclass)(void);
    /* The caption class, which boxes make by name for their hover hints. */
    void (*caption_initclass)(void);
    void (*toolbaraudiopower_initclass)(void);
    /* The style files of the runtime, the packages and the user, read once the packages and
       their extensions are in place. */
    void (*style_loadall)(void);
    /* The colour tools, right after the style files: the fill demonstration box, the interface
       colour editor's class and the colour palettes (the packages' palettes among them). */
    void (*colortools_init)(void);
    /* The parameter layer's object prototype scan, run with the prototype step. */
    void (*proto_init)(void);
    /* The parameter information box class, registered with the interface classes. */
    void (*param_api_initclass)(void);
    /* The parameter mapping classes and their one global, right after it. */
    void (*parameter_map_initclasses)(void);
    /* After start-up, when no window of the runtime has a menu bar: opens the console window,
       which carries one, and records that it did (startup_showconsoleifnomenu). */
    void (*openconsoleformenu)(void);
    /* The dictionary viewer and the table and tree demonstration boxes, registered with the
       interface classes. */
    void (*dataview_demos_initclasses)(void);
    /* The object collections, read from the simple preferences, the list chooser box class
       and the object palette class, registered with the object browser. */
    void (*objectcollection_initclass)(void);
    void (*chooser_initclass)(void);
    void (*palettepopup_initclass)(void);
} t_startup_hooks;

ZOL_INTERNAL extern t_startup_hooks startup_hooks;
