// SPDX-License-Identifier: GPL-3.0-or-later
/* Colour remapping. The table's keys are the packed colours themselves (integers cast to keys,
   so a look-up hashes the colour and never makes text), its values fill descriptions in the
   dictionary form every fill attribute uses, so a colour reads back with the byte precision
   it went in with and a gradient description may stand for a colour. The walk changes a
   shape's fill only when the new one differs, so an unchanged shape is not repainted. Main
   thread. */
#include "graphics/svg/colorremap.h"

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "graphics/context/jgraphics_toolkit.h"
#include "zol_atom.h"

static_assert(offsetof(t_jsvg_remap, single_colour) == offsetof(t_jsvg_remap, single) + 1,
              "the single colour follows its flag without a gap");

namespace {

t_symbol *key_of(uint32_t argb)
{
    return reinterpret_cast<t_symbol *>(static_cast<uintptr_t>(argb));
}

// A stored description's fill, placed in its own size or 100 by 100.
constexpr double placed_size = 100.0;

/* One walk's fills by source colour: a description is decoded once a walk however many
   shapes share its colour, and a colour the table lacks is looked up once. */
class Walk {
public:
    explicit Walk(const t_jsvg_remap *record) : x(record) {}

    // The fill a plain colour should become, or false to leave it.
    bool replacement(const juce::FillType &fill, juce::FillType *out)
    {
        if (!fill.isColour()) return false;  // gradients and images are never changed
        const juce::Colour colour = fill.colour;
        if (x->single && colour.getAlpha() != 0) {
            *out = juce::FillType(juce::Colour(uint32_t(x->single_colour)));
            return true;
        }
        const uint32_t argb = colour.getARGB();
        for (const Known &k : known)
            if (k.argb == argb) {
                if (k.found) *out = k.fill;
                return k.found;
            }
        Known made{argb, false, {}};
        t_object *found = nullptr;
        if (x->table && hashtab_lookup(x->table, key_of(argb), &found) == ZOL_ERR_NONE) {
            made.found = true;
            made.fill = jfill_dictionary_tofilltype(reinterpret_cast<t_dictionary *>(found), 0.0,
                                                    0.0, placed_size, placed_size);
            *out = made.fill;
        }
        known.push_back(std::move(made));
        return known.back().found;
    }

    // Gives each shape of to the fills of the same shape of from, replaced where the record
    // says; from and to are one tree or a tree and its copy.
    void recolour(const juce::Component &from, juce::Component &to)
    {
        const int n = std::min(from.getNumChildComponents(), to.getNumChildComponents());
        for (int i = 0; i < n; ++i) {
            const juce::Component *source = from.getChildComponent(i);
            juce::Component *target = to.getChildComponent(i);
            auto *original = dynamic_cast<const juce::DrawableShape *>(source);
            auto *shape = dynamic_cast<juce::DrawableShape *>(target);
            if (original && shape) {
                const bool fill = apply(original->getFill(), shape->getFill(),
                                        [shape](const juce::FillType &f) { shape->setFill(f); });
                const bool stroke =
                    apply(original->getStrokeFill(), shape->getStrokeFill(),
                          [shape](const juce::FillType &f) { shape->setStrokeFill(f); });
                if (fill || stroke) shape->repaint();
            } else if (!original && !shape && source->getNumChildComponents() > 0) {
                recolour(*source, *target);
            }
        }
    }

private:
    struct Known {
        uint32_t argb;
        bool found;
        juce::FillType fill;
    };

    // The shape's fill becomes what the original's fill maps to (or the original's own when
    // the record leaves it); true when it changed.
    template <typename Set>
    bool apply(const juce::FillType &original, const juce::FillType &current, Set set)
    {
        juce::FillType next;
        if (!replacement(original, &next)) next = original;
        if (next == current) return false;
        set(next);
        return true;
    }

    const t_jsvg_remap *x;
    std::vector<Known> known;
};

}  // namespace

int32_t colorremap_init(t_jsvg_remap *x, juce::Drawable *drawable) noexcept
{
    if (!x) return ZOL_ERR_INVALID_PTR;
    x->drawable = drawable;
    x->single = 0;
    x->single_colour = 0;
    x->table = hashtab_new(0);
    return x->table ? ZOL_ERR_NONE : ZOL_ERR_OUT_OF_MEMORY;
}

void colorremap_setdrawable(t_jsvg_remap *x, juce::Drawable *drawable) noexcept
{
    if (x) x->drawable = drawable;
}

void colorremap_store(t_jsvg_remap *x, uint32_t source, t_dictionary *description) noexcept
{
    if (!description) return;
    // The table frees the description it replaces.
    if (!x || !x->table ||
        hashtab_store(x->table, key_of(source), reinterpret_cast<t_object *>(description)) !=
            ZOL_ERR_NONE)
        object_free(description);
}

void colorremap_add(t_jsvg_remap *x, uint32_t source, uint32_t target) noexcept
{
    if (!x || !x->table) return;
    t_dictionary *description = dictionary_new();
    if (!description) return;
    t_atom channels[4];
    atom_setfloat(&channels[0], double((target >> 16) & 0xFF) / 255.0);
    atom_setfloat(&channels[1], double((target >> 8) & 0xFF) / 255.0);
    atom_setfloat(&channels[2], double(target & 0xFF) / 255.0);
    atom_setfloat(&channels[3], double(target >> 24) / 255.0);
    dictionary_appendatoms(description, gensym("color"), 4, channels);
    dictionary_appendsym(description, gensym("type"), gensym("color"));
    colorremap_store(x, source, description);
}

void colorremap_setsinglecolor(t_jsvg_remap *x, uint32_t argb) noexcept
{
    if (!x) return;
    x->single = 1;
    x->single_colour = argb;
}

void colorremap_clear(t_jsvg_remap *x) noexcept
{
    if (x && x->table) hashtab_clear(x->table);  // frees the descriptions
}

std::unique_ptr<juce::Drawable> colorremap_perform(const t_jsvg_remap *x) noexcept
{
    if (!x || !x->drawable) return nullptr;  // nothing to copy: never performed
    try {
        std::unique_ptr<juce::Drawable> copy = x->drawable->createCopy();
        if (copy) svg_drawable_recolour(x, copy.get());
        return copy;
    } catch (...) {
        return nullptr;
    }
}

void svg_drawable_recolour(const t_jsvg_remap *x, juce::Drawable *drawable) noexcept
{
    svg_drawable_recolourfrom(x, drawable, drawable);
}

void svg_drawable_recolourfrom(const t_jsvg_remap *x, const juce::Drawable *original,
                               juce::Drawable *copy) noexcept
{
    if (!x || !original || !copy) return;
    try {
        Walk(x).recolour(*original, *copy);
    } catch (...) {
    }
}

void colorremap_free(t_jsvg_remap *x) noexcept
{
    if (!x || !x->table) return;
    hashtab_clear(x->table);  // frees the descriptions
    hashtab_chuck(x->table);
    x->table = nullptr;
}
