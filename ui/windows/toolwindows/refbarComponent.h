// SPDX-License-Identifier: GPL-3.0-or-later
/* The list of the reference panel in the side drawer: the component a "refbar" object shows,
   and the model that reads that object's sections and entries. The "refbar" object owns the
   records below and answers "getsections" (x, int32_t *count, t_refbar_section **sections);
   it opens an entry on "linkopen" (x, entry) and keeps the attributes "selectedname" and
   "selecteditem". Only entries whose flags are not 0 are shown, and the n-th entry of a
   section always means the n-th shown one. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

#include "platform/internal_api.h"
#include "ui/widgets/hierarchicallistbox.h"
#include "zol_object.h"

struct t_refbar_entry {
    int32_t flags;           // 0: hidden
    t_symbol *name;
    t_symbol *action;        // null reads as "box"
    t_symbol *kind;          // "tutorial", "vignette", "topic", "patcher", ...
    t_symbol *title;         // or null
    t_symbol *displayname;   // or null
    t_refbar_entry *next;
};

struct t_refbar_section {
    t_symbol *id;
    t_symbol *title;
    int32_t visiblecount;
    t_refbar_entry *entries;
    char open;
    char showall;
};

// The texts of one entry row and the file kind whose icon it shows (empty: none).
struct ZOL_INTERNAL RefbarEntryTexts {
    juce::String main, secondary;
    t_symbol *iconKind;
};

class ZOL_INTERNAL refbar : public HierarchicalListBoxModel {
public:
    static constexpr int entryLimit = 150;
    static constexpr int titleLeft = 26;

    explicit refbar(t_object *refbarObject) : refbarObject(refbarObject) {}

    int getNumSections() override;
    void *getSection(int index) override;
    bool isSectionOpen(void *section) override;
    void setSectionOpen(void *section, bool open) override;
    bool isSectionShowingAll(void *section) override;
    void setSectionShowingAll(void *section, bool all) override;
    bool sectionHasHeader(void *) override { return true; }
    int getNumRowsInSection(void *section) override;
    juce::String getSectionHeaderText(void *section) override;
    int getSectionRowLimit(void *) override { return entryLimit; }
    bool showsMoreAsRow(void *) override { return true; }
    juce::Font getHeaderFont(void *section) override;
    juce::Font getFont(void *, int) override { return juce::Font(12.0f); }
    int getRowHeight() override { return 22; }
    // A click anywhere on a header opens or closes its section.
    bool sectionHeaderClicked(void *section, const juce::MouseEvent &) override;
    void rowDoubleClicked(void *section, int n, const juce::MouseEvent &) override;
    void rowSelected(void *section, int n) override;
    bool paintRow(void *section, int row, juce::Graphics &g, int width, int height,
                     bool selected) override;
    bool paintSectionHeader(void *section, juce::Graphics &g, int width, int height, bool selected) override;
    juce::Colour getHeaderLineColour();
    juce::String getDragDescription(void *section, const juce::SparseSet<int> &rows) override;

    RefbarEntryTexts getEntryTexts(void *section, int n);
    // The n-th shown entry of a section, or null.
    static t_refbar_entry *entryAt(const t_refbar_section *section, int n);

private:
    t_object *refbarObject;  // not owned
};

class ZOL_INTERNAL refbarComponent : public juce::Component {
public:
    explicit refbarComponent(t_object *refbarObject);
    void resized() override;
    HierarchicalListBox &getList() { return list; }

private:
    t_object *refbarObject;  // not owned
    refbar model;
    HierarchicalListBox list;
};
