// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/canvas/PatcherLookAndFeel.h"

#include "zol_prefs.h"

namespace {
// Makes one shared look on first use, and answers scroll bar width and fade time from a preference
// read again at each call.
PatcherLookAndFeel *shared = nullptr;

bool scrollbars_stay()
{
    return preferences_getlong("setscrollbarmode") != 0;
}
}  // namespace

PatcherLookAndFeel &PatcherLookAndFeel::get()
{
    if (!shared) shared = new PatcherLookAndFeel();
    return *shared;
}

PatcherLookAndFeel::~PatcherLookAndFeel()
{
    // Without this reset a later get() would return the deleted object.
    if (shared == this) shared = nullptr;
}

int PatcherLookAndFeel::getDefaultScrollbarWidth()
{
    return scrollbars_stay() ? 15 : 11;
}

int PatcherLookAndFeel::getScrollbarFadeTime()
{
    return scrollbars_stay() ? 0 : 700;
}
