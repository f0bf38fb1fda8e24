// SPDX-License-Identifier: GPL-3.0-or-later
/* The thumbnail grid's viewport, content and tiles, and the tile cache. A tile renders its
   thumbnail at its first paint and keeps it; a tile whose preview plays renders again on every
   paint so the current frame shows. Pictures are drawn through the drawing API's surfaces, so
   a damaged or empty image is a failed tile, never a division by zero. Main thread. */
#include "browser/results/grid/PhotoGrid2Component.h"

#include <algorithm>
#include <cstring>

#include "browser/results/results_protocol.h"
#include "graphics/colors/themecolour.h"
#include "graphics/context/jgraphics_toolkit.h"
#include "zol_dictionary.h"
#include "zol_jgraphics.h"
#include "zol_sysmem.h"

namespace {
namespace photogrid2_local {

// The default behind PhotoGrid2ContentComponent::chooser, with no entry preselected.
int32_t choose_with_menu(t_jpopupmenu *menu, t_pt screen)
{
    return jpopupmenu_popup(menu, screen, 0);
}

// Goes from the toolkit's colour to the drawing API's, component by component, each between 0 and
// 1.
t_jrgba rgba_of(juce::Colour c)
{
    return {c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), c.getFloatAlpha()};
}

// A drawing context on g for the tile's own pixels; destroyed with its scope.
struct TileContext {
    TileContext(juce::Graphics &g, int w, int h)
        : context(jgraphics_create_for_graphics(g, nullptr, double(w), double(h)))
    {
    }
    // Ties the context's life to the scope, so it is gone before the painting code goes on with g.
    // Copying is disabled because two copies would destroy the same context.
    ~TileContext() { jgraphics_destroy(context); }
    TileContext(const TileContext &) = delete;
    TileContext &operator=(const TileContext &) = delete;
    t_jgraphics *context;
};

// The drawing of name with its opaque black as the browser's light row colour: one copy the
// caller destroys, or null.
t_jsvg *recoloured_svg(const char *name)
{
    // The cached drawing is shared, so the remap writes its result into a new drawing and the
    // cached one keeps its colours.
    t_jsvg *cached = nullptr;
    jsvg_load_cached(gensym(name), &cached);
    if (!cached) return nullptr;
    t_jsvg_remap *remap = jsvg_remap_create(cached);
    if (!remap) return nullptr;
    const t_jrgba black{0, 0, 0, 1};
    const t_jrgba light =
        rgba_of(jcolor_themecolour("patcherbrowser_results_lightrowbg", juce::Colour(0xffd0d0d0)));
    jsvg_remap_addcolor(remap, &black, &light);
    t_jsvg *out = nullptr;
    jsvg_remap_perform(remap, &out);
    // The remap is only a helper and goes once it has been performed. If performing produced
    // nothing, out is still null and the caller sees a failure.
    jsvg_remap_destroy(remap);
    return out;
}

t_symbol *sym(const char *name)
{
    return gensym(name);
}

}  // namespace photogrid2_local
}  // namespace

// Fits as many tiles of the wanted size as possible, but at least 2. A width of 500 with size 80
// gives 6 columns; a width of 150 gives 1, raised to 2. A size of 0 or less counts as 80, and the
// upper limit keeps the result well inside an int. The result is never 0, so callers may divide by
// it.
int photogrid_columns(int width, t_atom_long itemsize) noexcept
{
    const t_atom_long size = itemsize > 0 ? itemsize : 80;
    if (width <= 100) return 2;
    const t_atom_long columns = width / size;
    return columns < 2 ? 2 : int(std::min<t_atom_long>(columns, 100000));
}

// Works out which part of a picture of sw by sh goes to which part of a tile of w by h. With
// scaling the whole picture is kept and the destination shrinks; without it the destination is the
// full tile and the source is cropped to the tile's proportions.
PhotoGridPlacement photogrid_place(int sw, int sh, int w, int h, int scaling,
                                   int centering) noexcept
{
    PhotoGridPlacement p{0, 0, double(sw), double(sh), 0, 0, double(w), double(h)};
    // Must come before the ratios below, which divide by both heights and later by each other. The
    // start value, whole source to whole destination, is the answer for empty sizes.
    if (sw <= 0 || sh <= 0 || w <= 0 || h <= 0) return p;
    const double t = double(w) / double(h);
    const double u = double(sw) / double(sh);
    if (scaling) {
        // Starts from the natural size, which remains when the picture is no larger than the tile,
        // so small pictures are not enlarged. A 200 by 50 picture in a 100 by 100 tile takes the
        // first branch and becomes 100 by 25.
        double dw = sw, dh = sh;
        if (h > sh) {
            if (w < sw) {
                dw = w;
                dh = double(sh) * w / sw;
            }
        } else if (w > sw) {
            // Here the tile is wider than the picture but not taller, so only the height can need
            // shrinking: 50 by 200 in a 100 by 100 tile becomes 25 by 100.
            if (h < sh) {
                dw = double(sw) * h / sh;
                dh = h;
            }
        } else if (u > t) {
            // The picture is at least as large as the tile both ways and relatively wider, so the
            // width decides: 400 by 200 in 100 by 100 has u = 2 and t = 1, which gives 100 by 50.
            // In the other case the height decides, and 200 by 400 becomes 50 by 100.
            dw = w;
            dh = h * t / u;
        } else {
            dw = w * u / t;
            dh = h;
        }
        // Only the size changes. The offsets stay 0, so in this mode the picture sits at the top
        // left and centering has no effect.
        p.dw = dw;
        p.dh = dh;
        return p;
    }
    if (t > u) {
        // The tile is relatively wider than the picture, so the full width is used and the height
        // is cropped. For 100 by 200 into 100 by 100, p.sh is 100, and centering starts it at 100
        // - 50 = 50.
        p.sh = double(sw) / t;
        p.sy = centering ? double(int(sh / 2.0) - int(p.sh / 2.0)) : 0.0;
    } else {
        // The opposite crop keeps the full height. For 400 by 200 into 100 by 100, p.sw is 200 and
        // the centred start is 200 - 100 = 100.
        p.sw = double(sh) * t;
        p.sx = centering ? double(int(sw / 2.0) - int(p.sw / 2.0)) : 0.0;
    }
    return p;
}

// The cache.

Photo2ComponentCache *Photo2ComponentCache::made = nullptr;

Photo2ComponentCache &Photo2ComponentCache::instance()
{
    if (!made) made = new Photo2ComponentCache();  // deleted at the toolkit's shutdown
    return *made;
}

// Tiles are taken out of their parents before the maps destroy them. The shared pointer is cleared
// only if it still names this cache, so instance() can make a new one later.
Photo2ComponentCache::~Photo2ComponentCache()
{
    for (auto &entry : tiles)
        if (entry.second) entry.second->leaveGrid();
    for (auto &tile : retired) tile->leaveGrid();
    if (made == this) made = nullptr;
}

// Only looks: an unknown path gives null and adds no entry to the map. The tile stays the cache's
// property.
Photo2Component *Photo2ComponentCache::lookup(const std::string &fullPath) const
{
    auto found = tiles.find(fullPath);
    return found == tiles.end() ? nullptr : found->second.get();
}

// Takes ownership of the tile under its full path. What happens to a tile already stored there
// depends on whether a grid still shows it.
void Photo2ComponentCache::store(const std::string &fullPath, std::unique_ptr<Photo2Component> tile)
{
    auto found = tiles.find(fullPath);
    if (found != tiles.end() && found->second && found->second.get() == tile.get()) {
        (void)tile.release();  // already ours: assigning it would delete it
        return;
    }
    // A tile that is still in a grid is also listed there by plain pointer, so it is set aside
    // instead of deleted. One without a grid is destroyed by the assignment below.
    if (found != tiles.end() && found->second && found->second->getGrid())
        retired.push_back(std::move(found->second));
    tiles[fullPath] = std::move(tile);
}

// The tile.

Photo2Component::Photo2Component(PhotoGrid2ContentComponent *g, int i, const juce::String &name,
                                 int16_t p)
    : grid(g), index(i), fileName(name), path(p)
{
    // The comparison is case-sensitive, so a name ending in ".SVG" takes the picture route and not
    // the drawing route.
    isSvg = fileName.endsWith(".svg") ? 1 : 0;
    t_photogrid_box *x = grid ? grid->record() : nullptr;
    previewEnabled = x && x->playpreview ? 1 : 0;
}

// The timer is stopped first so that no fade step reaches a tile being taken apart. The tile owns
// both its thumbnail and its drawing.
Photo2Component::~Photo2Component()
{
    stopTimer();
    leaveGrid();
    jgraphics_surface_destroy(thumbnail);
    jsvg_destroy(svg);
}

// Gives the tile its place in a grid; a null grid marks it as belonging to none. Only playing is
// reset, so a thumbnail rendered earlier is kept and need not be made again.
void Photo2Component::enterGrid(PhotoGrid2ContentComponent *g, int i)
{
    grid = g;
    index = i;
    playing = 0;
}

// Undoes the parent and the back pointer only. The content's own list of tiles is not touched
// here; its methods change that list themselves.
void Photo2Component::leaveGrid()
{
    if (auto *parent = getParentComponent()) parent->removeChildComponent(this);
    grid = nullptr;
}

// Finds the full picture for this tile and hands it to the caller, who destroys it. The image
// supplier is asked first; only when it gives nothing does the box's kind decide how the file is
// read. Null means there is no picture, including when the tile is in no grid.
t_jsurface *Photo2Component::sourcePicture()
{
    t_photogrid_box *x = grid ? grid->record() : nullptr;
    if (!x) return nullptr;
    const juce::String name = fileName;
    if (x->imagesupplier) {
        t_jsurface *supplied = nullptr;
        object_method(x->imagesupplier, photogrid2_local::sym("supplyimage"), t_ptr_int(index),
                      name.toRawUTF8(), t_ptr_int(path), &supplied);
        if (supplied) return supplied;
    }
    if (x->kind == photogrid2_local::sym("imagefile"))
        return jgraphics_image_surface_create_from_file(name.toRawUTF8(), path);
    if (x->kind == photogrid2_local::sym("snippetfile")) {
        t_dictionary *d = nullptr;
        // A file that cannot be read as a dictionary ends here with nothing to free.
        if (dictionary_read(name.toRawUTF8(), path, &d) != ZOL_ERR_NONE || !d) return nullptr;
        t_object *patcher = nullptr, *info = nullptr;
        const char *text = nullptr;
        t_jsurface *picture = nullptr;
        // Walks from "patcher" to "snippetinfo" to its "image" text and stops at the first missing
        // step, leaving picture null.
        if (dictionary_getdictionary(d, gensym("patcher"), &patcher) == ZOL_ERR_NONE &&
            dictionary_getdictionary(reinterpret_cast<t_dictionary *>(patcher),
                                     gensym("snippetinfo"), &info) == ZOL_ERR_NONE &&
            dictionary_getstring(reinterpret_cast<t_dictionary *>(info), gensym("image"),
                                 &text) == ZOL_ERR_NONE &&
            text && text[0])
            picture = jgraphics_image_surface_create_from_base64(text, int32_t(std::strlen(text)));
        // Freed only after the picture has been decoded, because the text was taken out of this
        // dictionary.
        object_free(d);
        return picture;
    }
    return nullptr;
}

// Makes a new thumbnail of w by h pixels and replaces the old one only when everything has
// succeeded. On a false return the earlier thumbnail is still in place, and the source has been
// released on each way out.
bool Photo2Component::renderThumbnail(int w, int h)
{
    t_photogrid_box *x = grid ? grid->record() : nullptr;
    t_jsurface *source = sourcePicture();
    if (!source || !x) {
        jgraphics_surface_destroy(source);
        return false;
    }
    const int sw = jgraphics_image_surface_get_width(source);
    const int sh = jgraphics_image_surface_get_height(source);
    // Rejects a picture or a target without area before any surface is made for it.
    if (sw <= 0 || sh <= 0 || w <= 0 || h <= 0) {
        jgraphics_surface_destroy(source);
        return false;
    }
    sourceWidth = sw;
    sourceHeight = sh;
    t_jsurface *made = jgraphics_image_surface_create(0, w, h);
    t_jgraphics *g = made ? jgraphics_create(made) : nullptr;
    if (!g) {
        jgraphics_surface_destroy(made);
        jgraphics_surface_destroy(source);
        return false;
    }
    // The background fills the whole thumbnail first, since a scaled picture can be smaller than
    // the tile and would leave the rest unpainted.
    const t_jrgba &bg = x->imagebgcolor;
    jgraphics_set_source_rgba(g, bg.red, bg.green, bg.blue, bg.alpha);
    jgraphics_rectangle(g, 0, 0, w, h);
    jgraphics_fill(g);
    const PhotoGridPlacement p = photogrid_place(sw, sh, w, h, x->scalingmode, x->centeringmode);
    jgraphics_set_source_rgba(g, 0, 0, 0, 1);
    jgraphics_image_surface_draw(g, source, t_rect{p.sx, p.sy, p.sw, p.sh},
                                 t_rect{p.dx, p.dy, p.dw, p.dh});
    jgraphics_destroy(g);
    jgraphics_surface_destroy(source);
    // The old thumbnail goes only now that the new one is finished. paintTile sets the member to
    // null beforehand when it wants to keep the old one.
    jgraphics_surface_destroy(thumbnail);
    thumbnail = made;
    return true;
}

void Photo2Component::paintTexts(juce::Graphics &g, juce::Colour colour)
{
    if (!grid) return;
    juce::String title, subtitle;
    grid->texts(index, title, subtitle);
    // Leaves a pixel at the edge and splits the height in two. A tile of 102 by 102 gives boxes
    // 100 wide and 50 high: title above, subtitle below, or a lone title in the lower half.
    const int w = getWidth() - 2, half = (getHeight() - 2) / 2;
    // Centred both ways and wrapped to the tile.
    if (subtitle.isNotEmpty()) {
        results_drawtext(g, title, "Arial", true, 12.0, {1, 1, w, half}, 4 | 32, 0, colour);
        results_drawtext(g, subtitle, "Arial", false, 12.0, {1, half, w, half}, 4 | 32, 0, colour);
    } else {
        results_drawtext(g, title, "Arial", true, 12.0, {1, half, w, half}, 4 | 32, 0, colour);
    }
}

void Photo2Component::paintPlayButton(juce::Graphics &g)
{
    // The button is a square of 24 pixels, centred across the tile, with its top at y 20. In a
    // tile 100 wide it runs from x 38 to 62. mouseMove and mouseDown test the same area with their
    // own numbers, so the three must change together.
    const float x0 = float(getWidth() / 2 - 12);
    g.setColour(juce::Colours::white.withAlpha(overButton ? 0.8f : 0.6f));
    g.fillRoundedRectangle(x0, 20.0f, 24.0f, 24.0f, 4.0f);
    // Two bars mean that a press pauses, the triangle that it plays. A tile that has started but
    // is paused shows the triangle.
    if (started && playing) {
        g.fillRect(x0 + 7.0f, 27.0f, 4.0f, 10.0f);
        g.fillRect(x0 + 13.0f, 27.0f, 4.0f, 10.0f);
    } else {
        juce::Path triangle;
        triangle.addTriangle(x0 + 8.0f, 27.0f, x0 + 17.0f, 32.0f, x0 + 8.0f, 37.0f);
        g.fillPath(triangle);
    }
}

// Paints in layers: picture or failure mark, then the hover veil with texts and button, then the
// selection frame. With plain set only the picture layer is drawn, which is what a drag image
// needs. The first call also loads the drawing or renders the thumbnail, so painting changes the
// tile's state.
void Photo2Component::paintTile(juce::Graphics &g, bool plain)
{
    using namespace photogrid2_local;
    const int W = getWidth(), H = getHeight();
    t_photogrid_box *x = grid ? grid->record() : nullptr;
    // A drawing is loaded once and then scaled to the tile at each paint, so it needs no
    // thumbnail.
    if (isSvg && !failed) {
        if (!svg) svg = recoloured_svg(fileName.toRawUTF8());
        if (svg) {
            TileContext c(g, W, H);
            if (c.context) jgraphics_draw_jsvg(c.context, svg, t_rect{0, 0, double(W), double(H)}, 0, 1.0);
        } else {
            failed = 1;
        }
    } else if (!thumbnail && !failed && W > 2 && H > 2) {
        // One failed attempt sets the flag, and later paints then skip the loading. A tile of 2
        // pixels or less is not tried at all, so a tile not laid out yet is not marked as failed.
        if (!renderThumbnail(W - 2, H - 2)) failed = 1;
    }
    // A separate test and not an else, so that a tile which failed just above shows its mark in
    // this same paint. The mark takes the middle 60 percent: for 100 by 100 it is a square of 60
    // at (20, 20).
    if (failed) {
        // Kept once: a hover fade repaints the tile at every step.
        if (!svg) svg = recoloured_svg("no.svg");
        if (svg) {
            TileContext c(g, W, H);
            if (c.context)
                jgraphics_draw_jsvg(c.context, svg,
                                    t_rect{0.2 * W, 0.2 * H, 0.6 * W, 0.6 * H}, 0, 1.0);
        }
        if (!plain) paintTexts(g, juce::Colours::white);
    } else if (!isSvg && thumbnail) {
        t_jsurface *shown = thumbnail;
        t_jsurface *fresh = nullptr;
        // Tests started and not playing, so a paused preview also shows its current frame and not
        // the first thumbnail.
        if (started && previewEnabled && W > 2 && H > 2) {
            // A fresh frame into a fresh image; the kept thumbnail goes back in place.
            t_jsurface *kept = thumbnail;
            // Cleared so that renderThumbnail does not destroy the kept surface when it stores the
            // new one.
            thumbnail = nullptr;
            if (renderThumbnail(W - 2, H - 2))
                shown = fresh = thumbnail;
            else if (x && !x->readpending)
                playing = 0;
            // Restored whether or not the render succeeded. The fresh surface is then held by
            // fresh alone and is destroyed after drawing.
            thumbnail = kept;
        }
        const int tw = jgraphics_image_surface_get_width(shown);
        const int th = jgraphics_image_surface_get_height(shown);
        // The area is limited to what the surface holds, since a kept thumbnail has the size of
        // the tile at its first paint. Nothing is drawn when the two do not overlap.
        const juce::Rectangle<int> source =
            juce::Rectangle<int>(1, 1, W - 2, H - 2).getIntersection({0, 0, tw, th});
        if (!source.isEmpty()) {
            TileContext c(g, W, H);
            if (c.context) {
                jgraphics_set_source_rgba(c.context, 0, 0, 0, 1);
                jgraphics_image_surface_draw(
                    c.context, shown,
                    t_rect{double(source.getX()), double(source.getY()),
                           double(source.getWidth()), double(source.getHeight())},
                    t_rect{0, 0, double(tw), double(th)});
            }
        }
        jgraphics_surface_destroy(fresh);
    }
    // Hover and selection belong to the screen, so a drag image ends here.
    if (plain) return;
    if (hoverAlpha > 0.0f) {
        // Maps the veil's strength to a byte: 0.2 gives 51 and 0.4 gives 102.
        const int alpha = std::min(255, int(hoverAlpha * 255.996f));
        g.setColour(juce::Colour(juce::uint8(40), juce::uint8(40), juce::uint8(40), juce::uint8(alpha)));
        g.fillRect(0, 0, W - 2, H - 2);
        // While the veil fades out, hovered is already 0, so the texts and the button vanish at
        // once and only the grey remains for the last steps.
        if (hovered) {
            paintTexts(g, juce::Colours::white);
            if (previewEnabled) paintPlayButton(g);
        }
    }
    if (grid && grid->isSelected(index)) {
        g.setColour(jcolor_themecolour("patcher_box_selection", juce::Colour(0xff4a90d9)));
        g.drawRect(0, 0, W - 2, H - 2, 3);
    }
}

void Photo2Component::paint(juce::Graphics &g)
{
    paintTile(g, false);
}

// Draws the tile into a clear square image of at least one pixel. The tile paints at its own
// current size, so size sets the canvas and does not scale the picture.
juce::Image Photo2Component::snapshotForDrag(int size)
{
    juce::Image image(juce::Image::ARGB, std::max(1, size), std::max(1, size), true);
    juce::Graphics g(image);
    paintTile(g, true);
    return image;
}

// One step of the hover fade. Entering starts at 0.2, the first tick reaches 0.4 and the second
// stops the timer. Leaving from 0.4 goes to 0.2, then 0, and the next tick stops. The sign of
// alphaStep carries the direction, so entering during a fade-out simply turns it round.
void Photo2Component::timerCallback()
{
    if (alphaStep > 0.0f) {
        if (hoverAlpha < 0.4f) {
            hoverAlpha += alphaStep;
            repaint();
        } else {
            stopTimer();
        }
    } else if (alphaStep < 0.0f) {
        if (hoverAlpha > 0.0f) {
            hoverAlpha += alphaStep;
            repaint();
        } else {
            stopTimer();
        }
    } else {
        stopTimer();
    }
}

void Photo2Component::mouseMove(const juce::MouseEvent &e)
{
    const int W = getWidth();
    const bool over = e.x >= W / 2 - 12 && e.x < W / 2 + 12 && e.y >= 20 && e.y <= 43;
    // Repaints only when the pointer crosses the button's edge, not at every move.
    if (over != bool(overButton)) {
        overButton = over ? 1 : 0;
        repaint();
    }
}

void Photo2Component::mouseEnter(const juce::MouseEvent &)
{
    // The box is told first which tile the pointer is on; an empty grid reports nothing.
    if (grid && grid->getNumTiles() > 0)
        object_method(grid->getBox(), photogrid2_local::sym("mousetrack"), t_ptr_int(index));
    hovered = 1;
    // The veil appears at half its final strength at once, so the tile reacts before the first
    // tick 100 ms later.
    hoverAlpha = 0.2f;
    alphaStep = 0.2f;
    startTimer(100);
    repaint();
}

void Photo2Component::mouseExit(const juce::MouseEvent &)
{
    hovered = 0;
    overButton = 0;
    alphaStep = -0.2f;
    startTimer(100);
    repaint();
}

// A popup click shows the context menu and returns. Any other press works the play button if it
// falls on it, and otherwise goes to the grid as a click, so using the button does not alter the
// selection.
void Photo2Component::mouseDown(const juce::MouseEvent &e)
{
    if (!grid) return;
    if (e.mods.isPopupMenu()) {
        t_jpopupmenu *menu = jpopupmenu_create();
        if (menu && grid->contextMenu(index, menu)) {
            const juce::Point<int> at = e.getScreenPosition();
            const int32_t chosen =
                PhotoGrid2ContentComponent::chooser()(menu, t_pt{double(at.x), double(at.y)});
            // The grid is tested again because the tile may have been taken out of it while the
            // menu was open. Menu IDs start at 1, so the box receives the entry's place counted
            // from 0.
            if (chosen > 0 && grid)
                object_method(grid->getBox(), photogrid2_local::sym("contextmenu"),
                              t_ptr_int(index), t_ptr_int(chosen - 1));
        }
        jpopupmenu_destroy(menu);
        repaint();
        return;
    }
    pressed = 1;
    const int W = getWidth();
    const bool onButton = e.x >= W / 2 - 12 && e.x < W / 2 + 12 && e.y >= 20 && e.y <= 43;
    if (previewEnabled && onButton) {
        // Three states: playing pauses, started but paused resumes, and untouched starts. started
        // stays set through a pause, which keeps paintTile rendering current frames.
        if (playing) {
            playing = 0;
            grid->preview(index, 0);
        } else if (started) {
            playing = 1;
            grid->preview(index, 1);
        } else {
            started = playing = 1;
            grid->preview(index, 1);
        }
    } else {
        grid->click(index, e.getNumberOfClicks(), e.mods);
    }
    repaint();
}

// Starts at most one drag per press, once the mouse has really moved. A failed tile gives an empty
// description and so cannot be dragged.
void Photo2Component::mouseDrag(const juce::MouseEvent &e)
{
    if (dragging || !grid || !e.mouseWasDraggedSinceMouseDown()) return;
    const juce::var description = failed ? juce::var(juce::String()) : grid->dragDescription();
    if (description.toString().isEmpty()) return;
    dragging = 1;
    // The selected tiles' span of whole tiles, each at its place.
    const int columns = std::max(1, grid->getColumns());
    // Repeats the tile size of layoutTiles, with a minimum of 1 so that the image dimensions stay
    // positive.
    const int a = std::max(1, grid->getWidth() / columns);
    const juce::SparseSet<int> chosen = grid->getSelection();
    // The selection is walked in ascending order, so the first entry gives the first row and the
    // last entry the last row, while columns need a minimum and a maximum. With 4 columns and
    // tiles 2 and 5 selected, the span is columns 1 to 2 and rows 0 to 1, an image of two by two
    // tiles.
    int firstColumn = columns, lastColumn = -1, firstRow = -1, lastRow = -1;
    for (int i = 0; i < chosen.size(); ++i) {
        const int at = chosen[i];
        firstColumn = std::min(firstColumn, at % columns);
        lastColumn = std::max(lastColumn, at % columns);
        if (firstRow < 0) firstRow = at / columns;
        lastRow = at / columns;
    }
    juce::Image image;
    juce::Point<int> offset;
    if (chosen.size() <= 1 || lastColumn < 0) {
        image = snapshotForDrag(getHeight());
    } else {
        image = juce::Image(juce::Image::ARGB, (lastColumn - firstColumn + 1) * a,
                            (lastRow - firstRow + 1) * a, true);
        juce::Graphics g(image);
        for (int i = 0; i < chosen.size(); ++i) {
            const int at = chosen[i];
            // Skips a selected index without a tile, since getTile is only meant for places that
            // exist.
            if (at < 0 || at >= grid->getNumTiles()) continue;
            g.drawImageAt(grid->getTile(at)->snapshotForDrag(a),
                          (at % columns - firstColumn) * a, (at / columns - firstRow) * a);
        }
        offset = {(index % columns - firstColumn) * a, (index / columns - firstRow) * a};
    }
    image.multiplyAllAlphas(0.6f);
    // Sent before the toolkit's drag begins, so the box knows of it first.
    object_method(grid->getBox(), photogrid2_local::sym("dragstart"));
    if (auto *container = juce::DragAndDropContainer::findParentDragContainerFor(this)) {
        const juce::Point<int> from = e.getMouseDownPosition() + offset;
        container->startDragging(description, this, juce::ScaledImage(image), true, &from);
    }
}

void Photo2Component::mouseUp(const juce::MouseEvent &)
{
    pressed = 0;
    // Sent on every release while the tile is in a grid, also after a plain click, so a "dragend"
    // need not follow a "dragstart".
    if (grid) object_method(grid->getBox(), photogrid2_local::sym("dragend"));
    dragging = 0;
    repaint();
}

// The content.

PhotoGrid2ContentComponent::ChooseFn &PhotoGrid2ContentComponent::chooser()
{
    // One function pointer shared by all grids; the reference lets a caller put another function
    // in its place.
    static ChooseFn choose = photogrid2_local::choose_with_menu;
    return choose;
}

PhotoGrid2ContentComponent::PhotoGrid2ContentComponent(t_object *b, t_object *v) : box(b), view(v)
{
}

// Detaches the tiles before anything is deleted. Tiles that are not in owned outlive this content,
// so their back pointers must not go on naming it.
PhotoGrid2ContentComponent::~PhotoGrid2ContentComponent()
{
    for (Photo2Component *tile : tiles) {
        removeChildComponent(tile);
        if (tile->getGrid() == this) tile->enterGrid(nullptr, tile->getIndex());
    }
    tiles.clear();
    owned.clear();
}

t_photogrid_box *PhotoGrid2ContentComponent::record() const
{
    return photogrid_check(box);
}

// Places the tiles row by row in squares of whole pixels. A width of 500 in 6 columns gives 83 a
// tile and leaves 2 pixels free at the right; tile 7 lands at column 1, row 1. The supplier is
// told the size each time, so it can provide pictures to match.
void PhotoGrid2ContentComponent::layoutTiles()
{
    const int a = getWidth() / std::max(1, columns);
    for (size_t i = 0; i < tiles.size(); ++i) {
        const int n = int(i);
        tiles[i]->setBounds(n % columns * a, n / columns * a, a, a);
    }
    t_photogrid_box *x = record();
    if (x && x->imagesupplier)
        object_method(x->imagesupplier, photogrid2_local::sym("imagedimensions"), t_ptr_int(a),
                      t_ptr_int(a));
}

void PhotoGrid2ContentComponent::resized()
{
    layoutTiles();
}

void PhotoGrid2ContentComponent::paint(juce::Graphics &g)
{
    t_photogrid_box *x = record();
    if (!x) return;
    g.fillAll(juce::Colour::fromFloatRGBA(float(x->bgcolor.red), float(x->bgcolor.green),
                                          float(x->bgcolor.blue), float(x->bgcolor.alpha)));
}

// Makes a tile this content owns, unlike addExistingTile, and returns a pointer that is valid
// until the content is emptied or destroyed.
Photo2Component *PhotoGrid2ContentComponent::addTile(const juce::String &fileName, int16_t path)
{
    auto made = std::make_unique<Photo2Component>(this, getNumTiles(), fileName, path);
    Photo2Component *tile = made.get();
    owned.push_back(std::move(made));
    tile->setVisible(true);
    addChildComponent(tile);
    tiles.push_back(tile);
    // The viewport sets the column count and the content's size first. layoutTiles is then called
    // directly, because an unchanged size brings no resized call and the new tile would have no
    // bounds.
    if (auto *viewport = findParentComponentOfClass<PhotoGrid2Component>()) viewport->layout();
    layoutTiles();
    repaint();
    return tile;
}

// Shows a tile that someone else owns: it goes into tiles but not into owned, so emptying the grid
// detaches it without deleting it.
void PhotoGrid2ContentComponent::addExistingTile(Photo2Component *tile)
{
    if (!tile) return;
    // One tile shows one place: a result listed twice keeps its first place.
    if (std::find(tiles.begin(), tiles.end(), tile) != tiles.end()) return;
    // A tile can have only one parent and one index, so it is struck from the list of the content
    // that showed it before.
    if (PhotoGrid2ContentComponent *before = tile->getGrid(); before && before != this) {
        auto &list = before->tiles;
        list.erase(std::remove(list.begin(), list.end(), tile), list.end());
    }
    tile->setVisible(true);
    addChildComponent(tile);
    tile->enterGrid(this, getNumTiles());
    tiles.push_back(tile);
    if (auto *viewport = findParentComponentOfClass<PhotoGrid2Component>()) viewport->layout();
    layoutTiles();
    repaint();
}

// Every tile is detached and the plain pointers are dropped before owned deletes its tiles. The
// selection, the anchor and the preview index are reset too, since they name places that no longer
// exist.
void PhotoGrid2ContentComponent::empty()
{
    for (Photo2Component *tile : tiles) {
        removeChildComponent(tile);
        tile->enterGrid(nullptr, tile->getIndex());
    }
    tiles.clear();
    owned.clear();  // an added tile is listed nowhere else
    selection.clear();
    lastSelected = -1;
    previewed = -1;
    repaint();
}

void PhotoGrid2ContentComponent::texts(int index, juce::String &title, juce::String &subtitle)
{
    char *titleText = nullptr, *subtitleText = nullptr;
    object_method(box, photogrid2_local::sym("gettext"), t_ptr_int(index), &titleText,
                  &subtitleText);
    // Null answers become empty strings; an empty subtitle makes paintTexts draw the title alone.
    title = juce::String::fromUTF8(titleText ? titleText : "");
    subtitle = juce::String::fromUTF8(subtitleText ? subtitleText : "");
}

// An index outside the grid clears the selection unless extending is set, and leaves the anchor
// where it was. A valid index is selected and becomes the anchor.
void PhotoGrid2ContentComponent::selectOne(int index, bool extending)
{
    const int count = getNumTiles();
    if (index < 0 || index >= count) {
        if (!extending) selection.clear();
    } else if (!extending) {
        selection.clear();
        selection.addRange({index, index + 1});
    } else {
        selection.addRange({index, index + 1});
    }
    lastSelected = index >= 0 && index < count ? index : lastSelected;
    repaint();
}

// Updates the selection by the modifier keys and only then sends "mouse", so the box sees the new
// selection when it handles the message.
void PhotoGrid2ContentComponent::click(int index, int clicks, const juce::ModifierKeys &mods)
{
    if (tiles.empty()) return;
    const int count = getNumTiles();
    if (multiple && mods.isCommandDown()) {
        if (selection.contains(index)) {
            selection.removeRange({index, index + 1});
            // When the anchor itself is deselected, the lowest remaining tile takes over, or -1
            // when none is left.
            if (lastSelected == index) lastSelected = selection.isEmpty() ? -1 : selection[0];
        } else if (index >= 0 && index < count) {
            selection.addRange({index, index + 1});
            lastSelected = index;
        }
        repaint();
    } else if (multiple && mods.isShiftDown() && lastSelected >= 0) {
        // Works in both directions: with the anchor at 5 and a click on 2, tiles 2 to 5 are added,
        // the end of the range being exclusive. Earlier selected tiles stay, and the clicked tile
        // becomes the new anchor. Clamping keeps an old anchor beyond the last tile from selecting
        // places that do not exist.
        const int from = std::clamp(std::min(lastSelected, index), 0, count - 1);
        const int to = std::clamp(std::max(lastSelected, index), 0, count - 1);
        selection.addRange({from, to + 1});
        lastSelected = std::clamp(index, 0, count - 1);
        repaint();
    } else if (mods.isPopupMenu() && selection.contains(index)) {
    } else if (multiple && selection.contains(index)) {
    } else {
        // Reached when no rule above applies. Pressing a tile that is already part of a multiple
        // selection does not come here, because collapsing the selection would make it impossible
        // to drag several tiles.
        selectOne(index, false);
    }
    object_method(box, photogrid2_local::sym("mouse"), t_ptr_int(index), t_ptr_int(clicks),
                  t_ptr_int(1));
}

// Replaces the selection, dropping rows without a tile. The anchor stays if it is still selected
// and otherwise moves to the lowest selected tile. No message is sent to the box.
void PhotoGrid2ContentComponent::setSelection(const juce::SparseSet<int> &rows)
{
    selection.clear();
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i] >= 0 && rows[i] < getNumTiles()) selection.addRange({rows[i], rows[i] + 1});
    if (!selection.contains(lastSelected)) lastSelected = selection.isEmpty() ? -1 : selection[0];
    repaint();
}

juce::var PhotoGrid2ContentComponent::dragDescription()
{
    std::vector<t_object *> objects;
    for (int i = 0; i < selection.size(); ++i) {
        t_object *item = nullptr;
        object_method(box, photogrid2_local::sym("getdrag"), t_ptr_int(selection[i]), &item);
        // A tile without a drag object is added as null, so the order follows the selection.
        objects.push_back(item);
    }
    return results_dragdescription(objects);
}

// Fills the menu with the controller's entries, numbered from 1, and answers whether there were
// any. The caller keeps the menu and destroys it in either case.
bool PhotoGrid2ContentComponent::contextMenu(int index, t_jpopupmenu *menu)
{
    int32_t count = 0;
    t_symbol **items = nullptr;
    object_method(box, photogrid2_local::sym("getcontextmenu"), t_ptr_int(index), &count, &items);
    const bool any = count > 0 && items;
    if (any && menu)
        for (int32_t i = 0; i < count; ++i)
            jpopupmenu_additem(menu, i + 1, items[i] ? items[i]->s_name : "", nullptr, 0, 0,
                               nullptr);
    if (items) sysmem_freeptr(items);  // handed over by the controller, kept by no one
    return any;
}

void PhotoGrid2ContentComponent::preview(int index, int flag)
{
    // Only one tile previews at a time: starting another stops the former one. The upper bound
    // guards against an index that no longer has a tile.
    if (previewed >= 0 && previewed != index && previewed < getNumTiles())
        tiles[size_t(previewed)]->stopPreview();
    previewed = index;
    t_photogrid_box *x = record();
    if (!x || !x->imagesupplier || index < 0 || index >= getNumTiles()) return;
    Photo2Component *tile = tiles[size_t(index)];
    object_method(x->imagesupplier, photogrid2_local::sym("playpreview"), box, t_ptr_int(index),
                  tile->getFileName().toRawUTF8(), t_ptr_int(tile->getPath()), t_ptr_int(flag));
}

// The viewport.

PhotoGrid2Component::PhotoGrid2Component(t_object *b, t_object *v) : box(b)
{
    content = new PhotoGrid2ContentComponent(b, v);
    // The viewport takes ownership and deletes the content, so content stays a plain pointer and
    // the destructor has nothing to do.
    setViewedComponent(content, true);
}

PhotoGrid2Component::~PhotoGrid2Component() = default;

// Sets the columns first, because the height depends on them and the content's resized call places
// the tiles with them.
void PhotoGrid2Component::layout()
{
    t_photogrid_box *x = photogrid_check(box);
    const int width = getWidth();
    const int columns = photogrid_columns(width, x ? x->itemsize : 80);
    content->setColumns(columns);
    // Rounds up to whole rows: 13 tiles in 6 columns give 18 / 6 = 3. At a width of 500 the height
    // is then 83 * 3 = 249, and it never falls below 100, even with no tiles.
    const int rows = (content->getNumTiles() + columns - 1) / columns;
    const int height = std::max(100, (width / columns) * rows);
    // Keeps the present position, so adding a tile does not scroll the view back to the top.
    content->setBounds(content->getX(), content->getY(), width, height);
}

void PhotoGrid2Component::resized()
{
    // Runs before the base class, so that the viewport works out its scroll bars from the new
    // content size.
    layout();
    juce::Viewport::resized();
}
