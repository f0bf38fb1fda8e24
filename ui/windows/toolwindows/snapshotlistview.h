// SPDX-License-Identifier: GPL-3.0-or-later
/* The snapshot list of the snapshot panel as the "snapshotlistview" box shows it: one section,
   "Snapshots", whose rows are the referenced object's snapshots and a last "New..." row. The
   components keep no snapshot data: every paint and click asks the box's referenced object by
   message, and what the user did goes to the box by message and attributes. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

#include "platform/internal_api.h"
#include "ui/widgets/hierarchicallistbox.h"
#include "zol_object.h"

class SnapshotListBoxModel;

// The in-place editor of a snapshot's name, laid over its row right of the icons.
class ZOL_INTERNAL SnapshotLabel : public juce::Label {
public:
    SnapshotLabel(const juce::String &name, const juce::String &text, t_object *owner);
    void setIndent(int pixels) { indent = pixels; }
    void forgetOwner() { owner = nullptr; }
    void resized() override;
    void parentHierarchyChanged() override;

protected:
    void editorAboutToBeHidden(juce::TextEditor *editor) override;

private:
    t_object *owner;  // the box; not owned
    int indent = 0;   // px from the parent's left
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SnapshotLabel)
};

class ZOL_INTERNAL IconTimer : public juce::Timer {
public:
    explicit IconTimer(SnapshotListBoxModel &m) : model(m) {}
    void timerCallback() override;

private:
    SnapshotListBoxModel &model;
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(IconTimer)
};

class ZOL_INTERNAL SnapshotListBoxModel : public HierarchicalListBoxModel {
public:
    explicit SnapshotListBoxModel(t_object *owner);
    ~SnapshotListBoxModel() override;

    int getNumSections() override { return 1; }
    void *getSection(int) override;
    bool isSectionOpen(void *) override { return true; }
    bool isSectionShowingAll(void *) override { return true; }
    bool sectionHasHeader(void *) override { return true; }
    bool isSectionHeaderSelectable(void *) override { return false; }
    bool showsRowCountInHeader(void *) override { return false; }
    bool wrapsSelectionAround() override { return false; }
    bool leavesListAtEnds() override { return false; }
    int getNumRowsInSection(void *) override;
    juce::String getSectionHeaderText(void *) override { return "Snapshots"; }
    int getSectionRowLimit(void *) override { return 30; }
    int getRowHeight() override { return 24; }
    juce::Font getFont(void *, int) override;
    juce::Colour getSectionHeaderBackgroundColour(void *, bool) override;
    juce::Colour getSectionHeaderTextColour(void *, bool) override;
    juce::Colour getRowTextColour(void *, int, bool) override;
    juce::Colour getRowBackgroundColour(void *, int row, bool selected) override;
    void getRowContent(void *, int row, juce::Image &icon, juce::Image *secondIcon,
                       juce::String &text, juce::String &detail) override;
    bool paintSectionHeader(void *, juce::Graphics &g, int width, int height, bool) override;
    bool paintRow(void *, int row, juce::Graphics &g, int width, int height,
                  bool selected) override;
    void rowClicked(void *, int row, const juce::MouseEvent &e) override;
    void rowDoubleClicked(void *, int row, const juce::MouseEvent &) override;
    void rowSelected(void *, int row) override;
    void deleteKeyPressed(void *, int row) override;
    void returnKeyPressed(void *, int row) override;
    juce::Component *refreshComponentForRow(void *, int row, bool selected,
                                            juce::Component *existing) override;
    juce::String getDragDescription(void *, const juce::SparseSet<int> &rows) override;

    t_object *getOwner() const { return owner; }
    // The box is going: nothing is asked of it or told to it any more.
    void forgetOwner();
    // The referenced object while it is alive; null otherwise.
    t_object *referenced() const;
    // Whether row is the last, "New...", row.
    bool isNewRow(int row);
    const juce::Image &getIcon(int index) const { return icons[(size_t)index]; }
    IconTimer &getIconTimer() { return iconTimer; }
    // The row's context menu: names in, the chosen index out (-1 none). The menu proxy unless
    // a caller replaces it.
    using MenuChooser = std::function<int32_t(int32_t count, t_symbol **names, t_object *owner,
                                              int32_t x, int32_t y)>;
    void setMenuChooser(MenuChooser chooser) { menuChooser = std::move(chooser); }

private:
    void buildIcons();
    void popupMenu(int row, const juce::MouseEvent &e);

    t_object *owner;               // the box; not owned
    int editRow = -1;              // the row whose name the label edits, -1 none
    // The rename editor. While a row shows it, that row owns it (the list deletes its rows'
    // components); otherwise the model does.
    juce::Component::SafePointer<SnapshotLabel> label;
    SnapshotLabel &theLabel();
    IconTimer iconTimer;
    std::array<juce::Image, 7> icons;  // status and embed circles; invalid when a file is missing
    MenuChooser menuChooser;
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SnapshotListBoxModel)
};

class ZOL_INTERNAL SnapshotListBox : public HierarchicalListBox {
public:
    SnapshotListBox(const juce::String &name, SnapshotListBoxModel *model)
        : HierarchicalListBox(name, model), snapshots(model)
    {
    }
    // Never onto the "New..." row.
    void selectNextSelectableRow() override;
    // The "New..." row is never left selected: the row above it is.
    void syncSelection() override;

private:
    SnapshotListBoxModel *snapshots;  // not owned
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SnapshotListBox)
};

class ZOL_INTERNAL snapshotlistviewComponent : public juce::Component {
public:
    explicit snapshotlistviewComponent(t_object *owner);
    ~snapshotlistviewComponent() override;
    void refresh();
    void resized() override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    SnapshotListBox &getList() { return *list; }
    int getListSelectedRow() const { return list->getSelectedRow(); }
    SnapshotListBoxModel &getModel() { return *model; }
    // The in-section index the pointer at (x, y) of this component would drop onto.
    int dropIndexAt(juce::Point<int> at);
    void forgetOwner();

private:
    t_object *owner;  // the box; not owned
    std::unique_ptr<SnapshotListBoxModel> model;
    std::unique_ptr<SnapshotListBox> list;
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(snapshotlistviewComponent)
};
