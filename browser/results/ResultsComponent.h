// SPDX-License-Identifier: GPL-3.0-or-later
/* The components behind a "results" box: the list that fills the box, the list model that turns
   every question of the list into a protocol message to the controller, and the component of
   one row (its colours and text from the controller, an optional preview at its left edge, its
   clicks, double-clicks, context menu and drags). Scrolling, row reuse and the selection are
   the toolkit list's. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "browser/results/results_protocol.h"
#include "platform/internal_api.h"
#include "zol_jpopupmenu.h"

class ResultsComponent;

class ZOL_INTERNAL Results : public juce::ListBoxModel {
public:
    Results(t_object *controller, t_object *box, ResultsComponent *owner);

    int getNumRows() override;
    void paintListBoxItem(int row, juce::Graphics &g, int width, int height,
                          bool selected) override;
    juce::Component *refreshComponentForRow(int row, bool selected,
                                            juce::Component *existing) override;
    void listBoxItemClicked(int row, const juce::MouseEvent &e) override;
    void listBoxItemDoubleClicked(int row, const juce::MouseEvent &e) override;
    void selectedRowsChanged(int lastRow) override;
    juce::var getDragSourceDescription(const juce::SparseSet<int> &rows) override;

    // The click of listBoxItemClicked; true when it showed the row's submenu.
    bool clickRow(int row, const juce::MouseEvent &e);
    // The row painted from the controller's colours and text, its text indent pixels further.
    void paintRow(juce::Graphics &g, int row, int width, int height, bool selected, int indent);
    // The protocol message of that suffix under the box's prefix.
    t_symbol *message(const char *suffix);
    t_object *getController() const { return controller; }
    void setSuppressSelection(bool on) { suppress = on ? 1 : 0; }

private:
    t_object *controller;
    t_object *box;
    ResultsComponent *owner;
    ResultsMessageNames names;
    char suppress = 0;  // a submenu click's own selection is not reported

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Results)
};

class ZOL_INTERNAL ResultsComponent : public juce::Component {
public:
    ResultsComponent(t_object *controller, t_object *box);
    ~ResultsComponent() override;
    void resized() override;
    juce::ListBox &getList() { return *list; }
    Results &getModel() { return *model; }
    t_object *getBox() const { return box; }

    // The popup menu of a row's context menu; replaceable so tests answer it without a window:
    // the chosen entry (1-based), 0 when dismissed.
    using ChooseFn = int32_t (*)(t_jpopupmenu *menu, t_pt screen);
    static ChooseFn &chooser();

private:
    t_object *controller;
    t_object *box;
    std::unique_ptr<Results> model;  // before the list: it outlives it
    std::unique_ptr<juce::ListBox> list;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ResultsComponent)
};

class ZOL_INTERNAL ResultsRowComponent : public juce::Component {
public:
    ResultsRowComponent(t_object *controller, t_object *box, ResultsComponent *list,
                        Results *model, juce::Component *preview);
    ~ResultsRowComponent() override;
    // Binds the row: its file name goes to the preview.
    void bind(int row, bool selected);
    int getRow() const { return row; }
    juce::Component *getPreview() const { return preview.get(); }

    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    void paint(juce::Graphics &g) override;
    void resized() override;

private:
    void showContextMenu(const juce::MouseEvent &e);

    t_object *controller;
    t_object *box;
    ResultsComponent *list;
    Results *model;
    std::unique_ptr<juce::Component> preview;
    int row = -1;
    bool selected = false;
    char dragging = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ResultsRowComponent)
};
