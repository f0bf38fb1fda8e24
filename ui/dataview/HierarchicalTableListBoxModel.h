// SPDX-License-Identifier: GPL-3.0-or-later
/* What a sectioned table list box asks of its model: the sections in order (opaque handles
   only the model reads), whether each is open, expanded past its row limit and shows a header
   row, its rows, and the painting, clicks, keys and hover of its cells by (section, row within
   it). Every operation has a plain default, so a model answers only what it needs. Main
   thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"

class ZOL_INTERNAL HierarchicalTableListBoxModel {
public:
    virtual ~HierarchicalTableListBoxModel() = default;

    virtual int getNumSections() { return 0; }
    virtual void *getSection(int /*index*/) { return nullptr; }
    virtual bool isSectionHeaderSelectable(void * /*section*/) { return false; }
    virtual bool isSectionOpen(void * /*section*/) { return false; }
    virtual void setSectionOpen(void * /*section*/, bool /*open*/) {}
    /* Expanded: every row shown despite the row limit. */
    virtual bool isSectionExpanded(void * /*section*/) { return false; }
    virtual void setSectionExpanded(void * /*section*/, bool /*expanded*/) {}
    virtual bool isSectionHeaderVisible(void * /*section*/) { return false; }
    virtual void selectionMovedPastEnd() {}
    virtual bool usesSectionHeaderGradient(void * /*section*/) { return true; }
    virtual int getNumRowsInSection(void * /*section*/) { return 0; }
    virtual bool hasMoreRows(void *section);
    virtual juce::String getSectionName(void * /*section*/) { return {}; }
    /* 0: no limit. */
    virtual int getSectionRowLimit(void * /*section*/) { return 20; }
    /* "Show First %d Results" when expanded, else "Show %d More" with the rows left out. */
    virtual juce::String getMoreRowsText(void *section);
    virtual juce::Image getSectionIcon(void * /*section*/) { return {}; }
    virtual juce::Font getSectionFont(void *section);
    virtual void paintCell(juce::Graphics &, void * /*section*/, int /*row*/, int /*columnId*/,
                           int /*width*/, int /*height*/, bool /*selected*/)
    {
    }
    virtual void paintRowBackground(juce::Graphics &, void * /*section*/, int /*row*/,
                                    int /*width*/, int /*height*/, bool /*selected*/)
    {
    }
    /* Owns existing; the default deletes it and gives no component. */
    virtual juce::Component *refreshComponentForCell(void *section, int row, int columnId,
                                                     bool selected, juce::Component *existing);
    virtual void sectionOpennessChanged(void * /*section*/) {}
    virtual void sectionExpansionChanged(void * /*section*/) {}
    virtual void cellClicked(void * /*section*/, int /*row*/, int /*columnId*/,
                             const juce::MouseEvent &)
    {
    }
    virtual void cellDoubleClicked(void * /*section*/, int /*row*/, int /*columnId*/,
                                   const juce::MouseEvent &)
    {
    }
    virtual void backgroundClicked(const juce::MouseEvent &) {}
    virtual void sortOrderChanged(int /*columnId*/, bool /*forwards*/) {}
    virtual juce::String getCellTooltip(void * /*section*/, int /*row*/, int /*columnId*/)
    {
        return {};
    }
    virtual juce::String getDragSourceDescription(void * /*section*/,
                                                  const juce::SparseSet<int> & /*rows*/)
    {
        return {};
    }
    virtual void cellMouseEnter(void * /*section*/, int /*row*/, int /*columnId*/,
                                const juce::MouseEvent &)
    {
    }
    virtual void cellMouseExit(void * /*section*/, int /*row*/, int /*columnId*/,
                               const juce::MouseEvent &)
    {
    }
    virtual void cellMouseMove(void * /*section*/, int /*row*/, int /*columnId*/,
                               const juce::MouseEvent &)
    {
    }
    virtual void paintBackground(juce::Graphics &, int /*x*/, int /*y*/, int /*width*/,
                                 int /*height*/)
    {
    }
    /* Row -1: the section's header row. */
    virtual void returnKeyPressed(void * /*section*/, int /*row*/) {}
    virtual void deleteKeyPressed(void * /*section*/, int /*row*/) {}
    virtual bool keyPressedOnRow(const juce::KeyPress &, void * /*section*/, int /*row*/)
    {
        return false;
    }
    virtual bool keyPressedWithoutRow(const juce::KeyPress &) { return false; }
    virtual bool ignoresKeyFocus() { return false; }
    virtual juce::Colour getSectionHeaderColour(void * /*section*/, bool /*selected*/)
    {
        return juce::Colour(0xffe0e0e0);
    }
    virtual juce::Colour getSectionHeaderTextColour(void * /*section*/, bool /*selected*/)
    {
        return juce::Colour(0xff444444);
    }
    virtual juce::Colour getRowColour(void *section, int row, bool selected);
    virtual void getSectionHeaderLines(bool &top, bool &bottom)
    {
        top = true;
        bottom = true;
    }
    virtual juce::Colour getSectionHeaderLineColour(void * /*section*/, bool /*selected*/)
    {
        return juce::Colour(0xffe0e0e0);
    }
    virtual int getRowHeight() { return 20; }
    virtual void selectedRowChanged(void * /*section*/, int /*row*/) {}
    virtual void selectionCleared() {}
    virtual int getColumnAutoSizeWidth(void * /*section*/, int /*columnId*/) { return 0; }
};
