// SPDX-License-Identifier: GPL-3.0-or-later
/* The glue between each native window of a window object and the runtime: a record per
   window, made when a native window is created and dropped when it goes, through which the
   window's events reach the command system (the menu bar's menus, chosen items, highlighted
   items, keys that are shortcuts), the application's activation (suspend and resume notices,
   floating windows on top only while the application is active) and the close request.
   Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <vector>

#include "platform/internal_api.h"
#include "zol_object.h"

class ZolTopLevelWindow;

/* What reaches a window through its glue. */
enum t_jwnd_message {
    JWND_DESTROY = 1,       /* its native window goes */
    JWND_ACTIVATEAPP,       /* param: 1 the application became active, 0 inactive */
    JWND_SIZECHANGING,      /* param: the new width; the bar is fitted */
    JWND_COMMAND,           /* param: a chosen menu item's identifier */
    JWND_ACCELERATOR,       /* param: the identifier a shortcut chooses */
    JWND_CLOSE,             /* the close button or the window manager's close request */
    JWND_INITMENUPOPUP,     /* param: the menu (t_jmenu *) about to be built */
    JWND_MENUSELECT,        /* param: the highlighted item's identifier */
    JWND_EXITMENULOOP       /* the menu closed */
};

/* Handles message for window (a "jwind"); 0 for a window without glue, else as each message
   tells: JWND_ACCELERATOR answers 1 when the key is used ("handled"), 0 when its item is
   greyed; JWND_CLOSE 1 when the close goes on. */
ZOL_INTERNAL t_ptr_int jwind_windowproc(t_object *window, t_jwnd_message message,
                                        t_ptr_int param) ZOL_NOEXCEPT;
/* Whether window has glue on its current native window. */
ZOL_INTERNAL bool nativeglue_installed(const ZolTopLevelWindow *window) ZOL_NOEXCEPT;
/* The windows with glue, in the order they got it. */
ZOL_INTERNAL std::vector<ZolTopLevelWindow *> nativeglue_windows(void) ZOL_NOEXCEPT;
/* The first window with glue starts following the keyboard focus, the last one gone stops. */
ZOL_INTERNAL void nativeglue_follow(bool on) ZOL_NOEXCEPT;
/* A window's own keys: asked when nothing inside it has the focus. */
ZOL_INTERNAL void nativeglue_windowkeys(ZolTopLevelWindow *window, bool on) ZOL_NOEXCEPT;
/* The component the shortcut keys are asked on before it handles them (null: none). */
ZOL_INTERNAL juce::Component *nativeglue_keytarget(void) ZOL_NOEXCEPT;

/* The identifier the shortcut table gives a key press, 0 for none. */
ZOL_INTERNAL int32_t nativeglue_accelerator(const juce::KeyPress &key) ZOL_NOEXCEPT;
/* The key press goes to the command system first when the focus is in a window with glue:
   true when it was used. */
ZOL_INTERNAL bool nativeglue_translatekey(juce::Component *focused,
                                          const juce::KeyPress &key) ZOL_NOEXCEPT;

/* Whether the application is active (one of its top-level windows is); starts false. */
ZOL_INTERNAL bool nativeglue_appactive(void) ZOL_NOEXCEPT;
/* Looks again at which window is active; a change of the application's state sends its notice
   once and orders the floating windows. */
ZOL_INTERNAL void nativeglue_checkactivation(void) ZOL_NOEXCEPT;
/* Floating windows: on top of every other window while activating, not after; their order
   among themselves kept. */
ZOL_INTERNAL void window_orderfloating(bool activating) ZOL_NOEXCEPT;
