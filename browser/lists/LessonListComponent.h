// SPDX-License-Identifier: GPL-3.0-or-later
/* The lessons browser's list: large rows of a title, a description, a status line and a
   thumbnail with a play or download button over it while the pointer is on the row. Every row
   is asked of the "lessonlist" box when painted ("getitemcount", "getitem"); a release over a
   row tells the box "itemclicked" (row, x, y), the position relative to the list. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "platform/internal_api.h"
#include "zol_jgraphics.h"
#include "zol_object.h"

/* A lesson status (0 Not Started, 1 Started, 2 Completed, 3 In Progress, 4 Not Downloaded,
   5 Downloading) as the lessons show it: its label, translated (empty for another number), and
   its theme colour, copied into *colour (nothing written when the theme lacks it). */
ZOL_INTERNAL const char *lesson_status_getlabel(t_atom_long status) noexcept;
ZOL_INTERNAL void lesson_status_geticon(t_atom_long status, t_jrgba *colour) noexcept;

class ZOL_INTERNAL LessonList : public juce::ListBoxModel {
public:
    explicit LessonList(t_object *owner) : owner(owner) {}
    int getNumRows() override;
    void paintListBoxItem(int row, juce::Graphics &g, int width, int height, bool selected) override;

    // The pointer at a point of the list box (pressed: the button is down); true when what
    // the list shows changed.
    bool track(juce::ListBox &list, juce::Point<int> at, bool pressed);
    void clearHover();
    int getHoverRow() const { return hoverRow; }
    bool isOverButton() const { return overButton; }
    t_object *getOwner() const { return owner; }
    void forgetOwner() { owner = nullptr; }

    static constexpr int rowHeight = 100;

private:
    t_object *owner;          // the lessonlist box; not owned
    int hoverRow = -1;        // the row under the pointer, -1 none
    bool pressed = false;     // the button is down over that row
    bool overButton = false;  // the pointer is on the row's round button
    int rowWidth = 0;         // px, at the last paint; for hit tests
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LessonList)
};

/* The small pop-up the lesson window shows over a lesson step: the lesson's status, title and
   estimated time, asked of the lesson by message ("getstatus", "gettitle" and
   "getestimatedtime", minutes, 0 for none) when painted. It hides itself when its timer
   fires. */
class ZOL_INTERNAL LessonBubble : public juce::BubbleComponent, public juce::Timer {
public:
    explicit LessonBubble(t_object *lesson);
    // Onto the desktop as a temporary window that takes no keys, 10 px from the step (screen
    // rectangle), shown; hidden again after 2500 ms.
    void popUpFor(juce::Rectangle<int> step);
    void getContentSize(int &width, int &height) override;
    void paintContent(juce::Graphics &g, int width, int height) override;
    void timerCallback() override;

    static constexpr int showMilliseconds = 2500;

private:
    t_object *lesson;  // not owned
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LessonBubble)
};

class ZOL_INTERNAL LessonListComponent : public juce::Component {
public:
    explicit LessonListComponent(t_object *owner);
    ~LessonListComponent() override;
    void resized() override;
    void refresh();
    void repaintRow(int row);
    void mouseMove(const juce::MouseEvent &e) override;
    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    juce::ListBox &getList() { return *list; }
    LessonList &getModel() { return *model; }

private:
    void trackEvent(const juce::MouseEvent &e, bool pressed);

    std::unique_ptr<LessonList> model;
    std::unique_ptr<juce::ListBox> list;
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LessonListComponent)
};
