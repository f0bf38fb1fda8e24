// SPDX-License-Identifier: GPL-3.0-or-later
/* Recoloured copies of SVG drawings through the exported calls. A remapping table is the
   interface's colour remap record itself, made in a kernel memory block for the drawing's
   drawable. Colours enter the record packed to 8 bits a channel, so "red" matches only a
   colour whose four bytes agree. Each perform copies the drawable whole and recolours the
   copy, so the original and earlier copies keep their colours. Main thread. */
#include "graphics/svg/colorremap.h"
#include "graphics/svg/jsvg_internal.h"
#include "zol_sysmem.h"

namespace {

namespace jsvg_remap_local {
uint32_t packed(const t_jrgba *c)
{
    return jrgba_to_pixel(c->red, c->green, c->blue, c->alpha);
}
}  // namespace jsvg_remap_local

}  // namespace

t_jsvg_remap *jsvg_remap_create(t_jsvg *svg) noexcept
{
    if (!svg) return nullptr;
    auto *remap = reinterpret_cast<t_jsvg_remap *>(sysmem_newptrclear(sizeof(t_jsvg_remap)));
    if (!remap) return nullptr;
    if (colorremap_init(remap, svg->drawable.get()) != ZOL_ERR_NONE) {
        sysmem_freeptr(remap);
        return nullptr;
    }
    return remap;
}

void jsvg_remap_addcolor(t_jsvg_remap *remap, const t_jrgba *from, const t_jrgba *to) noexcept
{
    if (remap && from && to)
        colorremap_add(remap, jsvg_remap_local::packed(from), jsvg_remap_local::packed(to));
}

void jsvg_remap_addsinglecolor(t_jsvg_remap *remap, const t_jrgba *color) noexcept
{
    if (remap && color) colorremap_setsinglecolor(remap, jsvg_remap_local::packed(color));
}

void jsvg_remap_perform(t_jsvg_remap *remap, t_jsvg **out) noexcept
{
    if (!out) return;
    *out = nullptr;
    std::unique_ptr<juce::Drawable> copy = colorremap_perform(remap);
    if (copy) *out = jsvg_wrap(std::move(copy));
}

void jsvg_remap_destroy(t_jsvg_remap *remap) noexcept
{
    if (!remap) return;
    colorremap_free(remap);
    sysmem_freeptr(remap);
}
