// SPDX-License-Identifier: GPL-3.0-or-later
/* Two companions of the data view component. While the pointer is over a column header, the
   table's client may give a longer caption for the column, which floats in a small borderless
   window just above the header, centred on the column; the tracker follows the pointer over
   the header and owns that window. While a colour cell has its popup open, a transparent click
   screen covers the whole data view component and tells the cell's relay object of the first
   click on it. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "platform/internal_api.h"
#include "zol_object.h"

class DataViewComponent;

/* The caption window: the text left-aligned in bold on the toolbar's ground. */
class ZOL_INTERNAL TableHeaderCaptionComponent : public juce::Component {
public:
    explicit TableHeaderCaptionComponent(const juce::String &text) : caption(text) {}
    const juce::String &getCaption() const { return caption; }
    void paint(juce::Graphics &g) override;
    /* The font captions are drawn and measured in. */
    static juce::Font captionFont();
    /* The window for a caption text width over a column's area on the screen. */
    static juce::Rectangle<int> boundsFor(juce::Rectangle<int> columnArea, int textWidth);

private:
    juce::String caption;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TableHeaderCaptionComponent)
};

class ZOL_INTERNAL TableHeaderCaptionTracker : public juce::MouseListener {
public:
    explicit TableHeaderCaptionTracker(DataViewComponent &owner) : view(owner) {}
    ~TableHeaderCaptionTracker() override { removeCaption(); }

    void mouseMove(const juce::MouseEvent &e) override;
    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;

    /* The id of the first visible column whose right edge lies past x (in the header's
       coordinates); 0 left of the header or past its last visible column. */
    static int columnAt(const juce::TableHeaderComponent &header, int x);
    int getCurrentColumn() const { return current; }
    TableHeaderCaptionComponent *getCaptionWindow() const { return window.get(); }

private:
    int columnOf(const juce::MouseEvent &e) const;
    void showCaption();
    void removeCaption();

    DataViewComponent &view;
    int current = 0;
    std::unique_ptr<TableHeaderCaptionComponent> window;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TableHeaderCaptionTracker)
};

/* Covers the data view component; a press on it sends "clickinscreen" to the target. */
class ZOL_INTERNAL DataViewClickScreenComponent : public juce::Component {
public:
    DataViewClickScreenComponent(DataViewComponent &owner, t_object *relay)
        : view(owner), target(relay)
    {
    }
    ~DataViewClickScreenComponent() override;
    void mouseDown(const juce::MouseEvent &e) override;
    t_object *getTarget() const { return target; }

private:
    DataViewComponent &view;
    t_object *target;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DataViewClickScreenComponent)
};
