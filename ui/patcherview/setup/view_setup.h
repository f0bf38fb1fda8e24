// SPDX-License-Identifier: GPL-3.0-or-later
/* The user-interface set-up the patcher views need once per process, before their class
   registers (message manager, default typeface and the drawing layer's copy of its name, look
   and feel, font folders, the event hook, the tooltip window), its undoing at quit, and the process-wide view settings the application
   object sets by message. Main thread. */
#pragma once

#include <cstdint>

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "ui/patcherview/setup/PatcherviewEventContextListener.h"
#include "zol_object.h"

class ZolLookAndFeel;
class ZolTooltipWindow;

ZOL_EXTERN_C_BEGIN

/* Runs the set-up steps once, when the first view is made, until quit undoes them; every call
   also starts the toolkit's message manager when none runs (it may have been shut down since)
   and makes the tooltip window again when that shutdown freed it. */
ZOL_INTERNAL void patcherview_setup(void) ZOL_NOEXCEPT;
/* Quit: the tooltip window, the event hook, the cached SVG drawings, the look and feel, then the
   toolkit's shutdown objects and its message manager; the views' shared objects go too. */
ZOL_INTERNAL void patcherview_ui_quit(void) ZOL_NOEXCEPT;

/* "setmaxdeferredpaintrects" n: posts the new limit and keeps it. */
ZOL_INTERNAL void patcherview_setmaxdeferredpaintrects(int32_t n) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t patcherview_getmaxdeferredpaintrects(void) ZOL_NOEXCEPT;
/* "enablefontfallback" n: 1 for any nonzero n; 1 at start. */
ZOL_INTERNAL void patcherview_enablefontfallback(int32_t n) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t patcherview_getfontfallback(void) ZOL_NOEXCEPT;
/* The theme colours "zolwindow_posttext" and "toolbar_background_active" as ARGB; the last
   value found when the theme lacks them. */
ZOL_INTERNAL uint32_t consoleTextColourARGB(void) ZOL_NOEXCEPT;
ZOL_INTERNAL uint32_t toolbarBackgroundColourARGB(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

/* What the set-up made, null before it or after quit. */
ZOL_INTERNAL ZolLookAndFeel *patcherview_lookandfeel() ZOL_NOEXCEPT;
ZOL_INTERNAL ZolTooltipWindow *patcherview_tooltipwindow() ZOL_NOEXCEPT;
ZOL_INTERNAL PatcherviewEventContextListener *patcherview_eventhook() ZOL_NOEXCEPT;
