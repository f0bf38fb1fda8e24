// SPDX-License-Identifier: GPL-3.0-or-later
/* What the console's list component asks of the rows it shows: how many, their texts, badge,
   number of text lines and colours, the font, and where clicks, hovering and dropped files
   go. The console's own answer is ZolWindowEventViewerModel. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"

/* " • ": what follows each name before the text. */
ZOL_INTERNAL const juce::String &eventviewer_bullet();

class ZOL_INTERNAL EventViewerModel {
public:
    virtual ~EventViewerModel() = default;
    virtual int getNumRows(int &count) = 0;
    /* The count the last getNumRows gave. */
    virtual int getLastRowCount() = 0;
    virtual void getRowTexts(int row, juce::String &deviceName, juce::String &shownName,
                             juce::String &text) = 0;
    virtual int getRowBadge(int row, int &badge) = 0;
    /* Text lines of row at the current width and font; 0 outside the rows. */
    virtual int getRowLines(int row) = 0;
    virtual void getRowBackground(int row, juce::Colour &colour) = 0;
    virtual void getSelectedRowBackground(int row, juce::Colour &colour) = 0;
    virtual void getListBackground(juce::Colour &colour) = 0;
    virtual void getTextColour(int row, juce::Colour &colour) = 0;
    virtual void getNameColour(int row, bool hot, juce::Colour &colour) = 0;
    virtual void rebuildRows() = 0;
    virtual void getFont(juce::Font &font) = 0;
    virtual void setFont(const juce::Font &font) = 0;
    virtual void setWidth(int width) = 0;
    virtual void selectionChanged();
    virtual void rowClicked(int row, const juce::MouseEvent &e);
    virtual void rowDoubleClicked(int row);
    virtual void rowHovered(int row);
    virtual void filesDropped(const juce::StringArray &paths, int x, int y);
    virtual bool showsTime();
    virtual float getTimeColumnWidth();
    virtual void getTimeText(juce::String &text, int row);
    /* The last row's text grew: its layout and height are measured again. */
    virtual void lastRowChanged();
};
