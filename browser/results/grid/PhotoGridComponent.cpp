// SPDX-License-Identifier: GPL-3.0-or-later
/* The managed photo grid. A tile reads its file once, when made, and keeps the picture only
   until its first paint, which scales it to the tile; a tile without a readable file is the
   manager's to paint. A manager that takes over the content gets tiles without files and
   paints every one on every paint through the view's drawing context. Main thread. */
#include "browser/results/grid/PhotoGridComponent.h"

#include <algorithm>
#include <cstdio>

#include "browser/results/results_protocol.h"
#include "graphics/context/jgraphics_toolkit.h"
#include "zol_attr.h"
#include "zol_geometry.h"
#include "zol_jdisplay.h"
#include "zol_jgraphics.h"
#include "zol_path.h"
#include "zol_patcherview.h"

namespace {
namespace photogrid_managed_local {

t_symbol *sym(const char *name)
{
    return gensym(name);
}

// Whether the manager paints the tiles itself ("photomanagecontent" answers non-zero).
bool manages_content(t_object *manager)
{
    // Without a manager the answer is false. A manager that doesn't implement the message, so that
    // fn is null, counts as one that leaves the content to the grid.
    if (!manager) return false;
    method fn = zgetfn(manager, sym("photomanagecontent"));  // a corrupt object is reported
    return fn && reinterpret_cast<t_ptr_int>(fn(manager)) != 0;
}

}  // namespace photogrid_managed_local
}  // namespace

// The tile.

PhotoComponent::PhotoComponent(PhotoGridContentComponent *c, t_object *m, int i,
                               const juce::String &name, int16_t p)
    : content(c), manager(m), index(i), fileName(name), path(p)
{
    // Both a name and a non-zero path are needed before the file is read. reload passes an empty
    // name and 0 for managed tiles, and 0 for files it couldn't locate, so those tiles start
    // without a picture.
    if (fileName.isNotEmpty() && path)
        surface = jgraphics_image_surface_create_from_file(fileName.toRawUTF8(), path);
    imageWidth = surface ? jgraphics_image_surface_get_width(surface) : 0;
    imageHeight = surface ? jgraphics_image_surface_get_height(surface) : 0;
}

// The tile owns both surfaces. paintTile gives up surface once it has tried to make scaled, so at
// most one of them is still held here.
PhotoComponent::~PhotoComponent()
{
    jgraphics_surface_destroy(surface);
    jgraphics_surface_destroy(scaled);
}

// Forwards a mouse event to the manager with the tile's index and the position in the tile's own
// coordinates. The manager gets addresses: at and modifiers are locals that end with this call,
// while data is the tile's field and persists between events.
void PhotoComponent::tell(const char *message, const juce::MouseEvent &e)
{
    if (!manager) return;
    t_pt at{double(e.x), double(e.y)};
    int32_t modifiers = jkeyboard_convert_modifiers(e.mods.getRawFlags(), 0);
    object_method(manager, photogrid_managed_local::sym(message), t_ptr_int(index), &at, &data,
                  &modifiers);
}

void PhotoComponent::mouseMove(const juce::MouseEvent &e)
{
    tell("photomousemove", e);
    pressed = 0;
    repaint();
}

void PhotoComponent::mouseEnter(const juce::MouseEvent &e)
{
    tell("photomouseenter", e);
    pressed = 0;
    repaint();
}

void PhotoComponent::mouseExit(const juce::MouseEvent &e)
{
    tell("photomouseexit", e);
    pressed = 0;
    repaint();
}

void PhotoComponent::mouseDown(const juce::MouseEvent &e)
{
    tell("photomousedown", e);
    pressed = 1;
    // Selecting also sends "mouse" with 1 to the owner, after the manager has heard of the press.
    if (content) content->select(index, 1);
    repaint();
}

void PhotoComponent::mouseUp(const juce::MouseEvent &e)
{
    tell("photomouseup", e);
    pressed = 0;
    // The release goes straight to the owner, with 0 as the flag, and leaves the selection as it
    // is.
    if (content && content->getNumTiles() > 0)
        object_method(content->getOwner(), photogrid_managed_local::sym("mouse"), t_ptr_int(index),
                      t_ptr_int(0));
    dragging = 0;
    repaint();
}

void PhotoComponent::mouseDrag(const juce::MouseEvent &e)
{
    // With a manager, dragging is entirely its business and the drag and drop below never starts.
    if (manager) {
        tell("photomousedrag", e);
        return;
    }
    // One press starts at most one drag: dragging stays set until mouseUp clears it, though
    // mouseDrag keeps arriving.
    if (dragging || !content || !e.mouseWasDraggedSinceMouseDown()) return;
    const juce::var description = content->dragDescription(index);
    // An empty description means there is nothing to drag. dragging is still 0 here, so the next
    // mouse movement asks again.
    if (description.toString().isEmpty()) return;
    dragging = 1;
    juce::Image image = snapshotForDrag();
    image.multiplyAllAlphas(0.6f);
    if (auto *container = juce::DragAndDropContainer::findParentDragContainerFor(this)) {
        const juce::Point<int> from = e.getMouseDownPosition();
        container->startDragging(description, this, juce::ScaledImage(image), true, &from);
    }
}

juce::Image PhotoComponent::snapshotForDrag()
{
    // Tiles are laid out square, so the height serves for both sides. At least 1 is needed because
    // an image of size zero is not valid to draw into.
    const int h = std::max(1, getHeight());
    juce::Image image(juce::Image::ARGB, h, h, true);
    juce::Graphics g(image);
    paintTile(g, true);
    return image;
}

// Paints in layers: the manager's drawing, the thumbnail, then the selection frame. With
// hideIndex, used for drag images, the frame is left out and the manager is told index -1.
void PhotoComponent::paintTile(juce::Graphics &g, bool hideIndex)
{
    const int W = getWidth(), H = getHeight();
    if (manager && !surface && content && zgetfn(manager, photogrid_managed_local::sym("paintphoto"))) {
        t_object *view = content->getView();
        t_jgraphics *context = jgraphics_create_for_graphics(g, nullptr, double(W), double(H));
        if (context) {
            t_jgraphics *before = view ? patcherview_get_jgraphics(view) : nullptr;
            // The manager finds its drawing context through the view, so this one is installed for
            // the call. The former context must be put back before this one is destroyed, or the
            // view would keep a dangling pointer.
            if (view) patcherview_set_jgraphics(view, context);
            jgraphics_save(context);
            jgraphics_clip(context, 0, 0, W, H);
            t_rect area{0, 0, double(W), double(H)};
            object_method(manager, photogrid_managed_local::sym("paintphoto"), view,
                          t_ptr_int(hideIndex ? -1 : index), t_ptr_int(0), &area);
            jgraphics_restore(context);
            if (view) patcherview_set_jgraphics(view, before);
            jgraphics_destroy(context);
            data = uint64_t(W);
        }
    }
    // The thumbnail is 2 pixels smaller than the tile each way, so an 80 pixel tile gets 78 x 78.
    // A tile of 2 pixels or less keeps its source picture and waits for a paint at a usable size.
    if (!scaled && surface && W > 2 && H > 2 && imageWidth > 0 && imageHeight > 0) {
        scaled = jgraphics_image_surface_create(0, W - 2, H - 2);
        if (t_jgraphics *s = scaled ? jgraphics_create(scaled) : nullptr) {
            jgraphics_set_source_rgba(s, 0, 0, 0, 1);
            jgraphics_image_surface_draw(s, surface, t_rect{0, 0, double(imageWidth), double(imageHeight)},
                                         t_rect{0, 0, double(W - 2), double(H - 2)});
            jgraphics_destroy(s);
        }
        // The full picture is released after this single attempt, so later size changes can't
        // rescale from it and keep using the first thumbnail.
        jgraphics_surface_destroy(surface);
        surface = nullptr;
    }
    if (scaled) {
        const int sw = jgraphics_image_surface_get_width(scaled);
        const int sh = jgraphics_image_surface_get_height(scaled);
        // Limited to the part that exists in the thumbnail, since the tile may have changed size
        // since it was made. If nothing is left, no context is created.
        const juce::Rectangle<int> source =
            juce::Rectangle<int>(1, 1, W - 2, H - 2).getIntersection({0, 0, sw, sh});
        t_jgraphics *context =
            source.isEmpty() ? nullptr : jgraphics_create_for_graphics(g, nullptr, double(W), double(H));
        if (context) {
            jgraphics_set_source_rgba(context, 0, 0, 0, 1);
            jgraphics_image_surface_draw(
                context, scaled,
                t_rect{double(source.getX()), double(source.getY()), double(source.getWidth()),
                       double(source.getHeight())},
                t_rect{0, 0, double(sw), double(sh)});
            jgraphics_destroy(context);
        }
    }
    if (!hideIndex && content && content->getSelected() == index) {
        g.setColour(juce::Colour(juce::uint8(0), juce::uint8(0), juce::uint8(0), juce::uint8(102)));
        g.drawRect(0, 0, W - 2, H - 2, 3);
    }
}

void PhotoComponent::paint(juce::Graphics &g)
{
    paintTile(g, false);
}

// The content.

PhotoGridContentComponent::PhotoGridContentComponent(t_object *o, t_object *m, t_object *v)
    : owner(o), manager(m), view(v)
{
}

void PhotoGridContentComponent::resized()
{
    // Integer division: 250 pixels in 3 columns give tiles of 83, with 1 pixel left over at the
    // right. Tile 4 then sits in column 1, row 1, at (83, 83).
    const int a = getWidth() / std::max(1, columns);
    for (size_t i = 0; i < tiles.size(); ++i) {
        const int n = int(i);
        tiles[i]->setBounds(n % columns * a, n / columns * a, a, a);
    }
}

void PhotoGridContentComponent::paint(juce::Graphics &g)
{
    double rgba[4] = {0, 0, 0, 0};
    // The background is filled only when the owner delivers all four colour components.
    if (owner && object_attr_getdouble_array(owner, photogrid_managed_local::sym("bgcolor"), 4,
                                             rgba) == 4)
        g.fillAll(juce::Colour::fromFloatRGBA(float(rgba[0]), float(rgba[1]), float(rgba[2]),
                                              float(rgba[3])));
}

PhotoComponent *PhotoGridContentComponent::addTile(const juce::String &fileName, int16_t path)
{
    // The tile's index is the count before it is added, which keeps indices equal to positions in
    // tiles. The content owns the tile; the returned pointer is valid until clear.
    tiles.push_back(std::make_unique<PhotoComponent>(this, manager, getNumTiles(), fileName, path));
    PhotoComponent *tile = tiles.back().get();
    addAndMakeVisible(*tile);
    // Called directly because adding a child doesn't change the content's size and so wouldn't
    // trigger it.
    resized();
    repaint();
    return tile;
}

// A non-zero flag moves the selection; zero only passes the message on to the owner.
void PhotoGridContentComponent::select(int index, int flag)
{
    if (flag) {
        // Both the old and the new tile need repainting, one to lose the frame and one to gain it.
        // repaint only schedules the painting, which happens after selected has changed.
        if (selected >= 0 && selected < getNumTiles()) tiles[size_t(selected)]->repaint();
        if (index >= 0 && index < getNumTiles()) tiles[size_t(index)]->repaint();
        selected = index;
    }
    if (owner)
        object_method(owner, photogrid_managed_local::sym("mouse"), t_ptr_int(index),
                      t_ptr_int(flag));
}

juce::var PhotoGridContentComponent::dragDescription(int index)
{
    t_object *item = nullptr;
    // The owner writes the dragged item through the pointer; item stays null if there is no owner
    // or it doesn't answer.
    if (owner) object_method(owner, photogrid_managed_local::sym("getdrag"), t_ptr_int(index), &item);
    return results_dragdescription({item});
}

void PhotoGridContentComponent::clear()
{
    tiles.clear();
    // Reset with the tiles, or the next tile given that index would appear selected.
    selected = -1;
    repaint();
}

// The viewport.

PhotoGridComponent::PhotoGridComponent(t_object *o, t_object *m, t_object *v)
    : owner(o), manager(m), view(v)
{
    content = new PhotoGridContentComponent(owner, manager, view);
    // Passing true hands the content to the viewport, which deletes it.
    setViewedComponent(content, true);
    setVisible(false);  // the drag list shows it
    reload();
}

void PhotoGridComponent::refresh()
{
    ++refreshes;
    reload();
}

void PhotoGridComponent::reload()
{
    using namespace photogrid_managed_local;
    if (!manager) return;
    const t_ptr_int count = reinterpret_cast<t_ptr_int>(object_method(manager, sym("getnumitems")));
    const bool managed = manages_content(manager);
    for (t_ptr_int i = 0; i < count; ++i) {
        auto *source = static_cast<t_symbol *>(object_method(manager, sym("getitem_source"), i));
        if (managed) {
            content->addTile({}, 0);
            layout();
            continue;
        }
        // Every item has its tile, one without a source too: the indices stay the manager's.
        const char *text = source ? source->s_name : "";
        char folder[ZOL_PATH_MAX], file[ZOL_PATH_MAX];
        int16_t path = 0;
        // First the source is taken as a folder plus a file name. If either part is missing or the
        // folder can't be resolved, the name is searched for below.
        if (text[0] && path_splitnames(text, folder, file) == 0 && file[0] && folder[0] &&
            path_frompathname(folder, &path, nullptr) == 0 && path) {
            content->addTile(juce::String::fromUTF8(file), path);
        } else {
            char name[512];
            // Copied because the name is changed in place; longer text is cut to 511 bytes.
            std::snprintf(name, sizeof name, "%s", text);
            path_normalizename(name);
            t_fourcc type = 0;
            // Clears whatever the failed attempt above may have left in path.
            path = 0;
            if (!name[0] || locatefile_extended(name, &path, &type, nullptr, 0) != 0) path = 0;
            content->addTile(juce::String::fromUTF8(name), path);
        }
        layout();
    }
}

void PhotoGridComponent::layout()
{
    const int width = getWidth();
    // Above 100 pixels there is a column for each full 80 pixels, but never fewer than two: 250
    // gives 3, 150 gives 2.
    const int columns = width > 100 ? std::max(2, width / 80) : 2;
    content->setColumns(columns);
    // Rounds up so that a partly filled last row counts: 7 tiles in 3 columns need 3 rows, which
    // at a width of 250 makes the height 83 * 3 = 249.
    const int rows = (content->getNumTiles() + columns - 1) / columns;
    const int height = std::max(100, (width / columns) * rows);
    // Keeps the content's position, and with it the scroll offset.
    content->setBounds(content->getX(), content->getY(), width, height);
}

void PhotoGridComponent::resized()
{
    // The content is sized first, so the viewport works out its scroll bars from the new height.
    layout();
    juce::Viewport::resized();
}
