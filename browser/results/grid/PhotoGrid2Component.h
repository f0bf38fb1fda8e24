// SPDX-License-Identifier: GPL-3.0-or-later
/* The components behind a "photogrid" box: a viewport, the content that lays the tiles out in
   rows of square tiles and keeps the selection, one tile per result that renders its thumbnail
   once, its texts and a play button, and the process-wide cache that keeps tiles (with their
   thumbnails) between refreshes. Tiles live in the cache, keyed by the file's full path, not in
   a grid: a grid only lists them, and a cached tile a grid still lists is never deleted under
   it. Tiles made by "additem" belong to their grid. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "browser/results/grid/photogrid_box.h"
#include "platform/internal_api.h"
#include "zol_jpopupmenu.h"
#include "zol_jsurface.h"
#include "zol_jsvg.h"

class PhotoGrid2ContentComponent;

class ZOL_INTERNAL Photo2Component : public juce::Component, private juce::Timer {
public:
    Photo2Component(PhotoGrid2ContentComponent *grid, int index, const juce::String &fileName,
                    int16_t path);
    ~Photo2Component() override;

    void paint(juce::Graphics &g) override;
    void mouseMove(const juce::MouseEvent &e) override;
    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;

    // Made part of grid at index; its playing flag is cleared.
    void enterGrid(PhotoGrid2ContentComponent *grid, int index);
    void leaveGrid();
    int getIndex() const { return index; }
    PhotoGrid2ContentComponent *getGrid() const { return grid; }
    const juce::String &getFileName() const { return fileName; }
    int16_t getPath() const { return path; }
    // The thumbnail of the given size from the tile's source; false when there is no picture.
    bool renderThumbnail(int width, int height);
    t_jsurface *getThumbnail() const { return thumbnail; }
    int getSourceWidth() const { return sourceWidth; }
    int getSourceHeight() const { return sourceHeight; }
    bool hasFailed() const { return failed; }
    bool isStarted() const { return started; }
    bool isPlaying() const { return playing; }
    float getHoverAlpha() const { return hoverAlpha; }
    void stopPreview() { started = playing = false; }
    // The tile painted for a drag image: no selection outline, texts or button.
    juce::Image snapshotForDrag(int size);

private:
    void timerCallback() override;
    void paintTile(juce::Graphics &g, bool plain);
    void paintTexts(juce::Graphics &g, juce::Colour colour);
    void paintPlayButton(juce::Graphics &g);
    // The source picture for the tile, one reference for the caller, or null.
    t_jsurface *sourcePicture();

    PhotoGrid2ContentComponent *grid;
    int index;
    juce::String fileName;
    int16_t path;
    t_jsurface *thumbnail = nullptr;  // one reference of ours
    int sourceWidth = 0, sourceHeight = 0;
    t_jsvg *svg = nullptr;            // recoloured copy, ours (the file, or "no.svg" once failed)
    char pressed = 0, dragging = 0, failed = 0, isSvg = 0, hovered = 0, started = 0,
         playing = 0, previewEnabled = 0, overButton = 0;
    float hoverAlpha = 0.0f, alphaStep = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Photo2Component)
};

class ZOL_INTERNAL PhotoGrid2ContentComponent : public juce::Component {
public:
    PhotoGrid2ContentComponent(t_object *box, t_object *view);
    ~PhotoGrid2ContentComponent() override;

    void resized() override;
    void paint(juce::Graphics &g) override;

    Photo2Component *addTile(const juce::String &fileName, int16_t path);
    void addExistingTile(Photo2Component *tile);
    void empty();
    // The title and subtitle the box gives for index.
    void texts(int index, juce::String &title, juce::String &subtitle);
    void click(int index, int clicks, const juce::ModifierKeys &mods);
    juce::var dragDescription();
    // Fills menu from the box's answer; whether there were entries.
    bool contextMenu(int index, t_jpopupmenu *menu);
    void preview(int index, int flag);
    // The selection, as the box's "selected" attribute reads and sets it.
    juce::SparseSet<int> getSelection() const { return selection; }
    void setSelection(const juce::SparseSet<int> &rows);
    bool isSelected(int index) const { return selection.contains(index); }

    t_object *getBox() const { return box; }
    t_photogrid_box *record() const;
    int getColumns() const { return columns; }
    void setColumns(int n) { columns = n; }
    int getNumTiles() const { return int(tiles.size()); }
    Photo2Component *getTile(int i) const { return tiles[size_t(i)]; }
    int getLastSelected() const { return lastSelected; }
    int getPreviewed() const { return previewed; }
    void setMultipleSelection(bool on) { multiple = on; }

    // The popup menu of a tile's context menu; replaceable so tests answer it without a
    // window: the chosen entry (1-based), 0 when dismissed.
    using ChooseFn = int32_t (*)(t_jpopupmenu *menu, t_pt screen);
    static ChooseFn &chooser();

private:
    void layoutTiles();
    void selectOne(int index, bool extending);

    t_object *box;
    t_object *view;
    std::vector<Photo2Component *> tiles;                // display order, not owned
    std::vector<std::unique_ptr<Photo2Component>> owned; // the "additem" tiles
    int columns = 2;
    juce::SparseSet<int> selection;
    int lastSelected = -1;
    int previewed = -1;
    bool multiple = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PhotoGrid2ContentComponent)
};

class ZOL_INTERNAL PhotoGrid2Component : public juce::Viewport {
public:
    PhotoGrid2Component(t_object *box, t_object *view);
    ~PhotoGrid2Component() override;
    void resized() override;
    PhotoGrid2ContentComponent &getContent() { return *content; }
    // The content's size and columns for the viewport's width and the tiles.
    void layout();

private:
    t_object *box;
    PhotoGrid2ContentComponent *content;  // the viewport owns it

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PhotoGrid2Component)
};

/* The process-wide tile cache. */
class ZOL_INTERNAL Photo2ComponentCache : public juce::DeletedAtShutdown {
public:
    static Photo2ComponentCache &instance();
    ~Photo2ComponentCache() override;
    // The tile of that full path, or null.
    Photo2Component *lookup(const std::string &fullPath) const;
    // Stores tile (the cache owns it from now on); one it replaces is deleted, unless a grid
    // still lists it, which then keeps it until the cache goes. Storing the tile it already
    // holds there changes nothing.
    void store(const std::string &fullPath, std::unique_ptr<Photo2Component> tile);
    size_t size() const { return tiles.size(); }

private:
    Photo2ComponentCache() = default;
    std::unordered_map<std::string, std::unique_ptr<Photo2Component>> tiles;
    std::vector<std::unique_ptr<Photo2Component>> retired;  // replaced while listed
    static Photo2ComponentCache *made;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Photo2ComponentCache)
};

/* The columns a grid of that width has for that target tile size (0 counts as 80). */
ZOL_INTERNAL int photogrid_columns(int width, t_atom_long itemsize) noexcept;
/* The part of a source of sw x sh drawn into a thumbnail of w x h, and where: fit (scaling 1)
   or fill from the middle or the top left (centering). */
struct PhotoGridPlacement {
    double sx, sy, sw, sh;  // source part
    double dx, dy, dw, dh;  // into the thumbnail
};
ZOL_INTERNAL PhotoGridPlacement photogrid_place(int sw, int sh, int w, int h, int scaling,
                                                int centering) noexcept;
