// SPDX-License-Identifier: GPL-3.0-or-later
/* The object browser's list by category: the component the "obc" box shows and the model that
   presents the box's category table as sections of object entries. Which categories the user
   closed is kept for the whole process by category name, so a category stays closed while the
   filter changes and in later views. The owner answers "categorytable" (out records, out
   count) with its current table. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "browser/lists/listtables.h"
#include "platform/internal_api.h"
#include "ui/widgets/hierarchicallistbox.h"

class ObjectsByCategoryComponent;

class ZOL_INTERNAL ObjectsByCategory : public HierarchicalListBoxModel {
public:
    explicit ObjectsByCategory(t_object *owner) : owner(owner) {}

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
    void rowClicked(void *section, int row, const juce::MouseEvent &e) override;
    void rowDoubleClicked(void *section, int row, const juce::MouseEvent &e) override;
    void rowSelected(void *section, int row) override;
    bool paintRow(void *section, int row, juce::Graphics &g, int width, int height,
                  bool selected) override;
    bool paintSectionHeader(void *section, juce::Graphics &g, int width, int height,
                            bool selected) override;
    juce::String getDragDescription(void *section, const juce::SparseSet<int> &rows) override;
    // The header's text: the name and the count in brackets.
    juce::String getHeaderTitle(void *section);

    // The open state of every section into the process-wide table, by category name.
    static void saveDisclosureState(ObjectsByCategoryComponent *view);
    // The saved state back onto the sections named in the table; the others keep theirs.
    static void restoreDisclosureState(ObjectsByCategoryComponent *view);

private:
    t_obc_category *categories(int32_t *count) const;
    t_obc_entry *entryAt(void *section, int row) const;

    t_object *owner;  // the obc box; not owned
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ObjectsByCategory)
};

class ZOL_INTERNAL ObjectsByCategoryComponent : public juce::Component {
public:
    explicit ObjectsByCategoryComponent(t_object *owner);
    ~ObjectsByCategoryComponent() override;
    void resized() override;
    void openAllSections();
    // Opens section and closes every other one.
    void openOnlySection(void *section);
    HierarchicalListBox &getList() { return *list; }
    bool isFirstFilter() const { return firstFilter; }
    void setFirstFilter(bool first) { firstFilter = first; }

private:
    t_object *owner;  // not owned
    std::unique_ptr<ObjectsByCategory> model;
    std::unique_ptr<HierarchicalListBox> list;
    bool firstFilter = true;  // no open state saved by this view yet
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ObjectsByCategoryComponent)
};
