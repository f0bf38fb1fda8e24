// SPDX-License-Identifier: GPL-3.0-or-later
/* The managed photo grid a drag list shows beside its list: one tile per item of a manager
   object that names each item's source file, and that may paint the tiles and hear their mouse
   events itself. Columns as the thumbnail grid's with 80-pixel tiles; one tile selected at a
   time, a drag carries one item. Made hidden: the drag list shows it. The viewport owns the
   content, the content its tiles. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/internal_api.h"
#include "zol_jsurface.h"
#include "zol_object.h"

class PhotoGridContentComponent;

class ZOL_INTERNAL PhotoComponent : public juce::Component, public juce::TooltipClient {
public:
    PhotoComponent(PhotoGridContentComponent *content, t_object *manager, int index,
                   const juce::String &fileName, int16_t path);
    ~PhotoComponent() override;

    void paint(juce::Graphics &g) override;
    void mouseMove(const juce::MouseEvent &e) override;
    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    juce::String getTooltip() override { return fileName; }

    const juce::String &getFileName() const { return fileName; }
    int16_t getPath() const { return path; }
    int getIndex() const { return index; }
    bool isPressed() const { return pressed; }
    uint64_t getDataWord() const { return data; }
    // The tile painted for a drag image: its index hidden, so no selection outline.
    juce::Image snapshotForDrag();

private:
    // The manager's message with the pointer, the data word and the modifier bits.
    void tell(const char *message, const juce::MouseEvent &e);
    void paintTile(juce::Graphics &g, bool hideIndex);

    PhotoGridContentComponent *content;
    t_object *manager;
    int index;
    juce::String fileName;
    int16_t path;
    t_jsurface *surface = nullptr;  // from construction to the first paint; ours
    t_jsurface *scaled = nullptr;   // made at the first paint; ours
    int imageWidth = 0, imageHeight = 0;
    char pressed = 0, dragging = 0;
    uint64_t data = 0;  // the manager's; every mouse message carries its address

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PhotoComponent)
};

class ZOL_INTERNAL PhotoGridContentComponent : public juce::Component {
public:
    PhotoGridContentComponent(t_object *owner, t_object *manager, t_object *view);
    void resized() override;
    void paint(juce::Graphics &g) override;
    PhotoComponent *addTile(const juce::String &fileName, int16_t path);
    void select(int index, int flag);
    juce::var dragDescription(int index);
    void clear();
    int getNumTiles() const { return int(tiles.size()); }
    PhotoComponent *getTile(int i) const { return tiles[size_t(i)].get(); }
    int getSelected() const { return selected; }
    int getColumns() const { return columns; }
    void setColumns(int n) { columns = n; }
    t_object *getOwner() const { return owner; }
    t_object *getView() const { return view; }

private:
    t_object *owner;
    t_object *manager;
    t_object *view;
    int columns = 2;
    std::vector<std::unique_ptr<PhotoComponent>> tiles;  // display order
    int selected = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PhotoGridContentComponent)
};

class ZOL_INTERNAL PhotoGridComponent : public juce::Viewport {
public:
    PhotoGridComponent(t_object *owner, t_object *manager, t_object *view);
    // Appends a tile per item of the manager; the tiles already there stay.
    void reload();
    // What the drag list's "refresh" does.
    void refresh();
    int getRefreshCount() const { return refreshes; }
    void resized() override;
    void layout();
    PhotoGridContentComponent &getContent() { return *content; }

    void mouseDown(const juce::MouseEvent &) override {}
    void mouseUp(const juce::MouseEvent &) override {}
    void mouseDrag(const juce::MouseEvent &) override {}
    void mouseMove(const juce::MouseEvent &) override {}

private:
    t_object *owner;
    t_object *manager;
    t_object *view;
    PhotoGridContentComponent *content;  // the viewport owns it
    int refreshes = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PhotoGridComponent)
};
