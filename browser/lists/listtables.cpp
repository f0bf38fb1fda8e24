// SPDX-License-Identifier: GPL-3.0-or-later
/* The query kinds' shared table and the pieces the documentation list views share: the kind
   icon as an image, the one-item drag. */
#include "browser/lists/listtables.h"

#include "graphics/context/jgraphics_toolkit.h"
#include "patcher/document/drag/jdrag.h"
#include "zol_filekind.h"
#include "zol_jgraphics.h"
#include "zol_jsvg.h"

namespace {
namespace listtables_local {
// Keeps one borrowed pointer to the kind array with its count, and turns toolkit surfaces and SVG
// drawings into JUCE images by painting them through a short-lived context. An icon goes from kind
// symbol to surface to copied image, after which the surface is released. Row painting pulls the
// content from the model and passes it to the shared text painter. The drag helper empties the one
// process-wide drag before refilling it.
t_query_kind **kinds = nullptr;  // main thread; set by the owner
int32_t kindCount = 0;
}  // namespace listtables_local
}  // namespace

t_query_kind **querylist_kinds(int32_t *count) noexcept
{
    if (count) *count = listtables_local::kinds ? listtables_local::kindCount : 0;
    return listtables_local::kinds;
}

void querylist_setkinds(t_query_kind **kinds, int32_t count) noexcept
{
    listtables_local::kinds = kinds;
    // A null array or a negative count is stored as zero, so a loop over the count never reaches
    // into a missing array.
    listtables_local::kindCount = kinds && count > 0 ? count : 0;
}

namespace {
namespace listtables_local_draw {
// Draws into a new image through a context over it.
template <class Draw>
juce::Image drawn(int width, int height, Draw draw)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    t_jsurface *target = jsurface_create_for_image(image);
    // The image starts cleared, so if the surface or context can't be made the caller gets a valid
    // but fully transparent picture.
    if (t_jgraphics *g = target ? jgraphics_create(target) : nullptr) {
        draw(g);
        jgraphics_destroy(g);
    }
    jgraphics_surface_destroy(target);
    return image;
}
}  // namespace listtables_local_draw
}  // namespace

juce::Image lists_surfaceimage(t_jsurface *surface) noexcept
{
    if (!surface) return {};
    const int32_t w = jgraphics_image_surface_get_width(surface);
    const int32_t h = jgraphics_image_surface_get_height(surface);
    // 4096 by 4096 still passes; a width of 4097 gives an invalid image.
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return {};
    return listtables_local_draw::drawn(w, h, [surface](t_jgraphics *g) {
        jgraphics_set_source_surface(g, surface, 0, 0);
        jgraphics_paint(g);
    });
}

juce::Image lists_svgimage(t_jsvg *svg, int width, int height) noexcept
{
    if (!svg || width <= 0 || height <= 0) return {};
    return listtables_local_draw::drawn(width, height, [svg, width, height](t_jgraphics *g) {
        jgraphics_draw_jsvg(g, svg, {0.0, 0.0, (double)width, (double)height}, 0, 1.0);
    });
}

juce::Image lists_kindicon(t_symbol *kind) noexcept
{
    if (!kind) return {};
    t_jsurface *icon = filekind_nametoicon(kind);
    juce::Image image = lists_surfaceimage(icon);
    jgraphics_surface_destroy(icon);
    return image;
}

void lists_paintrow(HierarchicalListBoxModel &model, void *section, int row, juce::Graphics &g,
                    int width, int height) noexcept
{
    juce::Image icon;
    juce::String text, detail;
    model.getRowContent(section, row, icon, nullptr, text, detail);
    paint_listrow_text(g, width, height, model.getFont(section, row), &icon, nullptr, text, detail,
                       true);
}

juce::String lists_dragone(t_object *object) noexcept
{
    t_object *drag = jdrag_get();
    if (!drag) return {};
    // Without the reset, items of an earlier drag would travel along. A null object leaves the
    // drag empty, yet its pointer text is still returned.
    jdrag_reset(drag);
    if (object) jdrag_additem(drag, object, JDRAG_ITEM_KEPT);
    return juce::String::fromUTF8(jdrag_pointerstring(drag));
}
