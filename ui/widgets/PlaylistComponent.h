// SPDX-License-Identifier: GPL-3.0-or-later
/* The drag list's components: the list itself (a tree view of one item per client item under
   a hidden root, over a background of separator lines every item height), its items, which
   the client paints and is told every mouse event, click, selection, tooltip, drag and drop
   of, the holder that stacks the list and the photo grid, and the modifier bits the client is
   given. The client is a box answering "getnumitems", "paintitem" and the item messages; the
   list reads its "bgcolor" and "elementcolor" at every paint. Main thread. */
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "zol_object.h"

class PlaylistComponent;

/* The client's modifier bits of the toolkit's flags: shift 2, control 1 and 4, alt 8, the
   left button 16, the middle 64, the right 32 and 128, the flag 0x80 256. */
ZOL_INTERNAL t_atom_long playlist_modifiers(int toolkitFlags) noexcept;

/* What every row of the tree shares, the hidden root among them: the client's messages for
   clicks, the context menu, selection, the tooltip, drags out and drops in. */
class ZOL_INTERNAL PlaylistTreeItem : public juce::TreeViewItem {
public:
    PlaylistTreeItem(PlaylistComponent &list, t_object *client, t_object *view, int index);

    int getIndex() const { return index; }
    /* The width the row was last painted at; 0 before its first paint. */
    double getPaintedWidth() const { return paintedWidth; }
    void paintedAt(int width) { paintedWidth = width; }
    PlaylistComponent &getList() const { return list; }
    t_object *getClient() const { return client; }
    t_object *getView() const { return view; }

    bool canBeSelected() const override { return true; }
    /* A click the row takes: "itemclicked", or the client's menu for the right button. */
    void itemClicked(const juce::MouseEvent &e) override;
    void itemDoubleClicked(const juce::MouseEvent &e) override;
    void itemSelectionChanged(bool selected) override;
    juce::String getTooltip() override;
    juce::var getDragSourceDescription() override;
    bool isInterestedInFileDrag(const juce::StringArray &files) override;
    void filesDropped(const juce::StringArray &files, int insertIndex) override;
    bool isInterestedInDragSource(const juce::DragAndDropTarget::SourceDetails &details) override;
    void itemDropped(const juce::DragAndDropTarget::SourceDetails &details,
                     int insertIndex) override;

private:
    void showMenu(const juce::MouseEvent &e);

    PlaylistComponent &list;
    t_object *client;
    t_object *view;
    int index;                  // -1 for the root
    double paintedWidth = 0;    // pixels
    bool dropClaimed = false;   // the client's "acceptsdrag" took the drag over this row

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PlaylistTreeItem)
};

/* One client item: the client paints it and hears its mouse events. */
class ZOL_INTERNAL PlaylistItem : public PlaylistTreeItem {
public:
    PlaylistItem(PlaylistComponent &list, t_object *client, t_object *view, int index);

    bool mightContainSubItems() override { return false; }
    int getItemHeight() const override;
    std::unique_ptr<juce::Component> createItemComponent() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PlaylistItem)
};

/* The hidden root, index -1. */
class ZOL_INTERNAL PlaylistRootItem : public PlaylistTreeItem {
public:
    PlaylistRootItem(PlaylistComponent &list, t_object *client, t_object *view);
    bool mightContainSubItems() override { return true; }
    int getItemHeight() const override { return 0; }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PlaylistRootItem)
};

class ZOL_INTERNAL PlaylistComponent : public juce::Component {
public:
    PlaylistComponent(t_object *view, t_object *owner, t_object *client);
    ~PlaylistComponent() override;

    /* The items again, one per item the client counts. */
    void refresh();
    void setItemHeight(double height);
    double getItemHeight() const { return itemHeight; }
    int getNumItems() const;
    /* Repaints the item at index; nothing for an index past the items. */
    void repaintItem(int index);
    void setBackground(const double *rgba);
    juce::TreeView *getTree() const { return tree.get(); }
    PlaylistRootItem *getRootItem() const { return rootItem.get(); }
    t_object *getClient() const { return client; }
    t_object *getView() const { return view; }

    /* Sends the client selector for item's event: the item index, the point (the event's x
       and its y less index times the item height, or the plain event position without the
       offset), the item's painted width and the modifier bits; the client's answer. */
    t_ptr_int sendItemMessage(t_symbol *selector, const PlaylistTreeItem &item,
                              const juce::MouseEvent &e, bool withOffset);
    /* The rows again on a later turn of the loop, after a drop the client took: the row that
       was dropped on is among those replaced. */
    void refreshLater();

    void paint(juce::Graphics &g) override;
    void resized() override;
    bool keyPressed(const juce::KeyPress &) override { return false; }

private:
    void setUpTree();

    std::unique_ptr<PlaylistRootItem> rootItem;
    std::unique_ptr<juce::TreeView> tree;
    t_object *view;
    t_object *owner;  // the draglist
    t_object *client;
    double background[4] = {0, 0, 0, 0};
    double elementColour[4] = {0, 0, 0, 0};
    double itemHeight = 30.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PlaylistComponent)
};

/* Two components, both owned and both filling it; the second lies over the first. */
class ZOL_INTERNAL DoubleHolderComponent : public juce::Component {
public:
    DoubleHolderComponent(std::unique_ptr<juce::Component> first,
                          std::unique_ptr<juce::Component> second);
    ~DoubleHolderComponent() override;
    juce::Component *getFirst() const { return first.get(); }
    juce::Component *getSecond() const { return second.get(); }
    void resized() override;

private:
    std::unique_ptr<juce::Component> first;
    std::unique_ptr<juce::Component> second;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DoubleHolderComponent)
};
