// SPDX-License-Identifier: GPL-3.0-or-later
/* Recoloured copies of SVG drawings. A remapping table is the interface's colour remap record
   for the drawing's drawable; callers hold it through a kernel memory block that points to the
   record. Colours enter the record packed to 8 bits a channel, so "red" matches only a colour
   whose four bytes agree. Each perform copies the drawable whole and recolours the copy, so
   the original and earlier copies keep their colours. Main thread. */
#include <memory>

#include "graphics/svg/colorremap.h"
#include "graphics/svg/jsvg_internal.h"
#include "zol_sysmem.h"

struct jsvg_remap {
    t_colorremap *record;  /* owned */
};

namespace {

namespace jsvg_remap_local {
uint32_t packed(const t_jrgba *c)
{
    return jrgba_to_pixel(c->red, c->green, c->blue, c->alpha);
}

t_colorremap *record_of(t_jsvg_remap *remap)
{
    return remap ? remap->record : nullptr;
}
}  // namespace jsvg_remap_local

}  // namespace

t_jsvg_remap *jsvg_remap_create(t_jsvg *svg) noexcept
{
    if (!svg) return nullptr;
    auto record = std::unique_ptr<t_colorremap>(new (std::nothrow) t_colorremap{});
    if (!record || colorremap_init(record.get(), svg->drawable.get()) != 0) return nullptr;
    auto *remap = reinterpret_cast<t_jsvg_remap *>(sysmem_newptr(sizeof(t_jsvg_remap)));
    if (!remap) {
        colorremap_free(record.get());
        return nullptr;
    }
    remap->record = record.release();
    return remap;
}

void jsvg_remap_addcolor(t_jsvg_remap *remap, const t_jrgba *from, const t_jrgba *to) noexcept
{
    if (t_colorremap *record = jsvg_remap_local::record_of(remap); record && from && to)
        colorremap_add(record, jsvg_remap_local::packed(from), jsvg_remap_local::packed(to));
}

void jsvg_remap_addsinglecolor(t_jsvg_remap *remap, const t_jrgba *color) noexcept
{
    if (t_colorremap *record = jsvg_remap_local::record_of(remap); record && color)
        colorremap_setsinglecolor(record, jsvg_remap_local::packed(color));
}

void jsvg_remap_perform(t_jsvg_remap *remap, t_jsvg **out) noexcept
{
    if (!out) return;
    *out = nullptr;
    t_colorremap *record = jsvg_remap_local::record_of(remap);
    if (!record || !record->drawable) return;
    try {
        std::unique_ptr<juce::Drawable> copy = record->drawable->createCopy();
        if (!copy) return;
        svg_drawable_recolour(record, copy.get());
        *out = jsvg_wrap(std::move(copy));
    } catch (...) {
    }
}

void jsvg_remap_destroy(t_jsvg_remap *remap) noexcept
{
    if (!remap) return;
    if (remap->record) {
        colorremap_free(remap->record);
        delete remap->record;
    }
    sysmem_freeptr(remap);
}
