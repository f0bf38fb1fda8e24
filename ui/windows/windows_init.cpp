// SPDX-License-Identifier: GPL-3.0-or-later
/* The window layer's start-up step. */
#include "ui/windows/windows_init.h"

#include <juce_events/juce_events.h>

#include "ui/windows/toolwindows/clue_internal.h"
#include "ui/windows/DeviceChangeDetector.h"
#include "ui/windows/toolwindows/PatcherMagnifierComponent.h"
#include "ui/windows/menus/menubarobject.h"
#include "ui/windows/dialogs/NameAndPasswordContentComponent.h"
#include "ui/windows/toolwindows/resolveconflicts_internal.h"
#include "ui/windows/toolbars/snapshotmenu.h"
#include "ui/windows/toolwindows/filepreferences.h"
#include "ui/windows/frames/jwind_internal.h"
#include "ui/windows/toolwindows/snapshotwindow.h"
#include "ui/windows/parambanks/param_banks_window_internal.h"
#include "ui/windows/frames/StageDeviceComponent.h"
#include "ui/windows/toolwindows/TourHolderComponent.h"
#include "ui/windows/tours/tourguide_internal.h"
#include "ui/windows/toolwindows/JPatcherHolderComponent.h"
#include "patcher/document/drag/jdrag.h"
#include "ui/widgets/dragrecipient.h"
#include "ui/widgets/draglist.h"
#include "ui/widgets/code/codebox.h"
#include "ui/widgets/markup/markup.h"
#include "ui/widgets/rectbar.h"
#include "ui/widgets/svgcolor/svgcolor.h"
#include "ui/colors/colorpanel.h"

void windows_initclasses(void) noexcept
{
    // Every patcher view in a window of its own makes one: without it the program shows no
    // patcher. Only the program registers it; test and benchmark programs, which start the
    // runtime without the application, make their views' windows when they ask for them.
    if (juce::JUCEApplicationBase::getInstance()) jwind_initclass();
    jclue_initclass();
    nameandpassword_bind();
    toolbarsnapshotmenu_initclass();
    toolbarautosavesnapshot_initclass();
    snapshotwindow_initclass();
    param_banks_window_initclass();
    filepreferences_initclass();
    jpatcherholder_initclass();
    stagewind_initclass();
    magnifier_initclass();
    svgcolor_initclass();
    resolveconflicts_initclass();
    jdevicechangedetector_initclass();
    tourguide_initclass();
    tourboxes_initclasses();
    tourholder_initclass();
    colors_initclasses();
    rectbar_initclass();
    draglist_initclass();
    codebox_initclass();
    markup_initclass();
    menubar_setup();
    jdrag_setraisewindow(DragRecipient::raiseFirstCaptionedWindow);
}
