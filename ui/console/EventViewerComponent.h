// SPDX-License-Identifier: GPL-3.0-or-later
/* The console's list component: an irregular list box whose model it is, painting each row the
   row model gives (an optional numbered badge, an optional age pill, the device and shown
   names each followed by a bullet, and the wrapped text) on backgrounds striped by parity and
   coloured by kind; the stripes go on below the last row. It tracks the row under the mouse,
   hands clicks, double-clicks and dropped files to the row model, repaints every 15 seconds
   while ages are shown, and tells the row model its width. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

#include "platform/internal_api.h"
#include "ui/console/EventViewerModel.h"
#include "ui/widgets/IrregularListBox.h"

class ZOL_INTERNAL EventViewerComponent : public juce::Component,
                                          public juce::IrregularListBoxModel,
                                          public juce::FileDragAndDropTarget,
                                          public juce::Timer {
public:
    static constexpr int age_repaint_ms = 15000;
    static constexpr juce::uint32 badge_colour = 0xff5fadd2;

    /* rowModel is not owned and outlives the component. */
    explicit EventViewerComponent(EventViewerModel *rowModel);
    ~EventViewerComponent() override;

    /* Forgets the hot row, re-measures the last row and updates the list. */
    void eventviewer_refresh();
    void eventviewer_scrolltoend();
    /* The unit row height again from the row model's font. */
    void eventviewer_updaterowheight();
    void eventviewer_selectedranges(juce::SparseSet<int> &out) const;
    void eventviewer_selectall();

    juce::IrregularListBox &getList() const { return *list; }
    int getHotRow() const { return hotRow; }
    /* int(font height x 1.5), at least 1. */
    int unitRowHeight() const;

    void resized() override;

    int getNumRows() override;
    int getRowHeight(int row) override;
    void paintListBoxItem(int row, juce::Graphics &g, int width, int height,
                          bool rowIsSelected) override;
    void listBoxItemClicked(int row, const juce::MouseEvent &e) override;
    void listBoxItemDoubleClicked(int row, const juce::MouseEvent &e) override;
    void listBoxItemMouseMoved(int row, const juce::MouseEvent &e) override;
    void selectedRowsChanged(int lastRowSelected) override;
    void paintListBoxBackground(juce::Graphics &g, int x, int y, int width, int height) override;

    bool isInterestedInFileDrag(const juce::StringArray &files) override;
    void fileDragEnter(const juce::StringArray &files, int x, int y) override;
    void fileDragMove(const juce::StringArray &files, int x, int y) override;
    void fileDragExit(const juce::StringArray &files) override;
    void filesDropped(const juce::StringArray &files, int x, int y) override;

    void timerCallback() override;

private:
    float nameSegment(juce::Graphics &g, int row, const juce::String &name, float x, int baseline);

    std::unique_ptr<juce::IrregularListBox> list;
    EventViewerModel *rowModel;
    int hotRow = -1;
    juce::Point<int> hotPosition;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(EventViewerComponent)
};

/* The first two characters of the host's version text (a string object bound to
   "##StageVersionString##") as a number; 0 outside a host. */
ZOL_INTERNAL int eventviewer_stage_version() noexcept;

/* Keeps the console window's stored rectangle ("zolwindow_rect") up to date as its window
   moves or is resized: the preference, which the preferences file follows, is set once, half
   a second after the last change. */
class ZOL_INTERNAL ZolWindowControllerComponentListener : public juce::ComponentListener,
                                                          private juce::Timer {
public:
    static constexpr int write_delay_ms = 500;

    /* relayout (may be empty) lays the window's rows out again after a resize. */
    explicit ZolWindowControllerComponentListener(std::function<void()> relayout = {});
    ~ZolWindowControllerComponentListener() override;

    void componentMovedOrResized(juce::Component &component, bool wasMoved,
                                 bool wasResized) override;
    bool writePending() const { return isTimerRunning(); }

private:
    void timerCallback() override;

    std::function<void()> relayout;
    std::array<double, 4> rect{};  // x, y, width, height on the screen
};
