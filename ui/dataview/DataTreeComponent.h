// SPDX-License-Identifier: GPL-3.0-or-later
/* A tree view for hierarchical data and its items, filled and answered through callbacks that
   the tree's object sets: each callback gets the tree object first and the item's object
   second. Without callbacks an item paints its name in black and can be opened when it has
   sub-items; a double-click tells only the double-click callback (it neither opens nor closes
   the item). Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

#include "platform/internal_api.h"
#include "zol_object.h"

class DataTreeItemComponent;

class ZOL_INTERNAL DataTreeComponent : public juce::TreeView {
public:
    using OpennessFn = void (*)(t_object *tree, t_object *item, char open);
    using ClickFn = void (*)(t_object *tree, t_object *item, int32_t x, int32_t y);
    using SelectionFn = void (*)(t_object *tree, t_object *item, char selected);
    using TextFn = void (*)(t_object *tree, t_object *item, char **text, int32_t *length);
    using ColourFn = void (*)(t_object *tree, t_object *item, double *rgba);
    using FontFn = void (*)(t_object *tree, t_object *item, int32_t *style,
                            int32_t *justification);
    using ChildrenFn = void (*)(t_object *tree, t_object *item, char *hasChildren);

    explicit DataTreeComponent(t_object *treeObject) : treeObject(treeObject) {}
    /* The root item goes with the tree. */
    ~DataTreeComponent() override;

    /* Takes the item as its root (owned). */
    void setRoot(DataTreeItemComponent *root);
    t_object *getTreeObject() const { return treeObject; }

    OpennessFn opennessChanged = nullptr;
    ClickFn itemClicked = nullptr;
    ClickFn itemDoubleClicked = nullptr;
    SelectionFn selectionChanged = nullptr;
    void *customPaint = nullptr;  // set: items paint nothing; never called
    TextFn itemText = nullptr;
    ColourFn itemColour = nullptr;
    FontFn itemFont = nullptr;
    ChildrenFn hasChildren = nullptr;

private:
    t_object *treeObject;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DataTreeComponent)
};

class ZOL_INTERNAL DataTreeItemComponent : public juce::TreeViewItem {
public:
    /* object: the tree item object that made it (not owned), told "free_cb" when the item
       goes; data: the client's record, kept only. */
    DataTreeItemComponent(t_object *object, t_symbol *name, void *data);
    ~DataTreeItemComponent() override;

    t_object *getObject() const { return object; }
    t_symbol *getItemName() const { return name; }
    void *getData() const { return data; }

    bool mightContainSubItems() override;
    void itemOpennessChanged(bool isNowOpen) override;
    void itemClicked(const juce::MouseEvent &e) override;
    void itemDoubleClicked(const juce::MouseEvent &e) override;
    void itemSelectionChanged(bool isNowSelected) override;
    void paintItem(juce::Graphics &g, int width, int height) override;

private:
    DataTreeComponent *tree() const;

    t_object *object;
    t_symbol *name;
    void *data;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DataTreeItemComponent)
};
