// SPDX-License-Identifier: GPL-3.0-or-later
/* The query list: the component the "querylist" box shows and the model that presents the
   process-wide kind table (listtables.h) as sections of results. A double-click starts a drag
   as a drag of the row would: the owner hears "fakedrag" with the drag object. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "browser/lists/listtables.h"
#include "platform/internal_api.h"
#include "ui/widgets/hierarchicallistbox.h"

class ZOL_INTERNAL QueryList : public HierarchicalListBoxModel {
public:
    explicit QueryList(t_object *owner) : owner(owner) {}

    int getNumSections() override;
    void *getSection(int index) override;
    bool isSectionOpen(void *section) override;
    void setSectionOpen(void *section, bool open) override;
    bool isSectionShowingAll(void *section) override;
    void setSectionShowingAll(void *section, bool all) override;
    bool sectionHasHeader(void *section) override;
    int getNumRowsInSection(void *section) override;
    juce::String getSectionHeaderText(void *section) override;
    int getSectionRowLimit(void *) override { return 10; }
    int getRowHeight() override { return 22; }
    void getRowContent(void *section, int row, juce::Image &icon, juce::Image *secondIcon,
                       juce::String &text, juce::String &detail) override;
    void rowClicked(void *section, int row, const juce::MouseEvent &) override;
    void rowDoubleClicked(void *section, int row, const juce::MouseEvent &) override;
    void rowSelected(void *section, int row) override;
    bool paintRow(void *section, int row, juce::Graphics &g, int width, int height,
                  bool selected) override;
    bool paintSectionHeader(void *section, juce::Graphics &g, int width, int height,
                            bool selected) override;
    juce::String getDragDescription(void *section, const juce::SparseSet<int> &rows) override;
    // The header's text: the name and the count in brackets.
    juce::String getHeaderTitle(void *section);

private:
    t_query_result *resultAt(void *section, int row) const;

    t_object *owner;  // the querylist box; not owned
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QueryList)
};

class ZOL_INTERNAL QueryListComponent : public juce::Component {
public:
    explicit QueryListComponent(t_object *owner);
    ~QueryListComponent() override;
    void resized() override;
    HierarchicalListBox &getList() { return *list; }

private:
    t_object *owner;  // not owned
    std::unique_ptr<QueryList> model;
    std::unique_ptr<HierarchicalListBox> list;
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QueryListComponent)
};
