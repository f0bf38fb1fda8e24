// SPDX-License-Identifier: GPL-3.0-or-later
/* What the view's command states need to know about a canvas's selection, counted in one walk
   over the selected boxes and cords (SelectionSummary.cpp). Main thread. */
#pragma once

struct SelectionSummary {
    int boxCount = 0, cordCount = 0;
    int hiddenBoxes = 0, hiddenCords = 0;          // "hidden" on
    int clickableBoxes = 0;                        // "ignoreclick" off or absent
    int settableIgnoringBoxes = 0;                 // "ignoreclick" on and the user may set it
    int backgroundBoxes = 0;
    int colouredBoxes = 0;                         // a "color" attribute
    int infoBoxes = 0;                             // the class answers "info"
    int fixedWidthBoxes = 0;                       // the class fits its width ("bfixwidth")
    int subpatcherBoxes = 0;
    int presentationBoxes = 0;
    int tappedCords = 0;                           // with a "wiretap"
    int tapFlag1Count = 0, tapFlag2Count = 0;      // taps with bit 0, bit 1 of "flags"
    int tapFlagsSet = 0;                           // taps whose "flags" are not 0
    int sameClass = 0;
    int editingText = 0;
    int cordsWithMidpoints = 0, disabledCords = 0, signalCords = 0;
    int dblclickBoxes = 0;                         // the class answers "dblclick"
};
