// SPDX-License-Identifier: GPL-3.0-or-later
/* The query kinds' shared table and the pieces the documentation list views share: the kind
   icon as an image, the one-item drag. */
#include "browser/lists/listtables.h"

#include "graphics/context/jgraphics_toolkit.h"
#include "patcher/document/drag/jdrag.h"
#include "zol_filekind.h"
#include "zol_jgraphics.h"

namespace {
namespace listtables_local {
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
    listtables_local::kindCount = kinds && count > 0 ? count : 0;
}

juce::Image lists_kindicon(t_symbol *kind) noexcept
{
    if (!kind) return {};
    t_jsurface *icon = filekind_nametoicon(kind);
    if (!icon) return {};
    const int32_t w = jgraphics_image_surface_get_width(icon), h = jgraphics_image_surface_get_height(icon);
    juce::Image image;
    if (w > 0 && h > 0 && w <= 256 && h <= 256) {
        image = juce::Image(juce::Image::ARGB, w, h, true);
        t_jsurface *target = jsurface_create_for_image(image);
        if (t_jgraphics *g = target ? jgraphics_create(target) : nullptr) {
            jgraphics_set_source_surface(g, icon, 0, 0);
            jgraphics_paint(g);
            jgraphics_destroy(g);
        }
        jgraphics_surface_destroy(target);
    }
    jgraphics_surface_destroy(icon);
    return image;
}

juce::String lists_dragone(t_object *object) noexcept
{
    t_object *drag = jdrag_get();
    if (!drag) return {};
    jdrag_reset(drag);
    if (object) jdrag_additem(drag, object, JDRAG_ITEM_KEPT);
    return juce::String::fromUTF8(jdrag_pointerstring(drag));
}
