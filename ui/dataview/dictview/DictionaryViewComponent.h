// SPDX-License-Identifier: GPL-3.0-or-later
/* The dictionary viewer's component and rows: a read-only tree of a named dictionary's
   entries, made from a private copy each time it is rebuilt, so no row holds anything of the
   live dictionary. Branches are dictionaries and arrays holding objects; leaves are a key and
   its value, the value in bold. Rows paint their whole background in the box's two stripe
   colours, and every branch is open after a rebuild. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_atomarray.h"
#include "zol_dictionary.h"

/* Nesting deeper than this is shown as one "…" leaf, so a self-made deep chain cannot exhaust
   the stack. */
constexpr int dictview_max_depth = 64;

class ZOL_INTERNAL BranchItem : public juce::TreeViewItem {
public:
    /* count 0: the label is the key; else "key (count)". */
    BranchItem(t_object *box, const juce::String &key, int count);

    const juce::String &getLabel() const { return label; }
    /* Pixels from the row's left edge to where this row's own drawing starts. */
    int getIndent() const;

    bool mightContainSubItems() override { return true; }
    void paintItem(juce::Graphics &g, int width, int height) override;
    void paintOpenCloseButton(juce::Graphics &g, const juce::Rectangle<float> &area,
                              juce::Colour background, bool isMouseOver) override;
    void itemClicked(const juce::MouseEvent &e) override;

private:
    t_object *box;  // the dict.view box; not owned
    juce::String label;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BranchItem)
};

class ZOL_INTERNAL LeafItem : public juce::TreeViewItem {
public:
    /* An atom array value is copied: the leaf owns its copy. */
    LeafItem(t_object *box, const juce::String &key, const t_atom &value);
    ~LeafItem() override;

    const juce::String &getLabel() const { return label; }
    /* "key: " as drawn in the regular font, and the value as drawn in bold. */
    juce::String getKeyText() const { return label + ": "; }
    juce::String getValueText() const;
    int getIndent() const;

    bool mightContainSubItems() override { return false; }
    juce::String getUniqueName() const override { return label; }
    int getItemWidth() const override { return width; }
    void paintItem(juce::Graphics &g, int width, int height) override;

private:
    t_object *box;
    juce::String label;
    t_atom value;            // an object atom holds this leaf's own atom array
    int32_t width = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LeafItem)
};

class ZOL_INTERNAL DictionaryViewComponent : public juce::Component {
public:
    /* box: the dict.view box whose name and colours are read; the rows are built at once. */
    explicit DictionaryViewComponent(t_object *box);
    ~DictionaryViewComponent() override;

    /* The rows again from a copy of the dictionary now registered under the box's name. */
    void rebuild();
    /* Also from a given dictionary (the copy the rebuild made). */
    void rebuildFrom(t_dictionary *d);
    /* A copy of the dictionary now registered under the box's name, the caller's to free; 0
       when none is. */
    static t_dictionary *copyShown(t_object *box);

    /* How many times the rows were built. */
    int getRebuildCount() const { return rebuilds; }
    juce::TreeView &getTree() { return *tree; }
    BranchItem &getRoot() { return *root; }

    void paint(juce::Graphics &g) override;
    void resized() override;

private:
    std::unique_ptr<BranchItem> root;
    std::unique_ptr<juce::TreeView> tree;
    t_object *box;
    int rebuilds = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DictionaryViewComponent)
};
