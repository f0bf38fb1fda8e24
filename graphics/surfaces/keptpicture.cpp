// SPDX-License-Identifier: GPL-3.0-or-later
/* Kept pictures: what a drawing routine paints, kept as device pixels so that the next paint
   of the same thing copies them instead of filling its shapes again. A picture holds the key
   its owner gave (what the routine draws with), the transform it was drawn through and the
   pixels; it stands for a paint through a context with the same scale and the same fraction of
   a pixel in its offset, placed at a whole-pixel distance. The pixels are made only at the
   second paint of one key through one transform, so a shape drawn once (the first paint of a
   patcher, a frame of an animation) costs nothing more than its drawing. A picture is copied
   in strips of rows as wide as their ink, since a cord leaves most of the rectangle of its
   ends clear, and copying clear pixels changes nothing. Each picture is at most maxPixels
   large and all of them together at most budgetBytes; past that, shapes are drawn as they
   always were. Main thread. */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "graphics/context/jgraphics_internal.h"
#include "graphics/context/jgraphics_toolkit.h"
#include "graphics/surfaces/inkstrips.h"
#include "graphics/surfaces/keptpicture.h"

struct jgraphics_keptpicture {
    uint64_t key = 0;
    juce::AffineTransform transform;  /* user to device of the paint it was drawn for */
    juce::Rectangle<int> area;        /* device pixels it covers under that transform */
    juce::Image pixels;               /* null until the second paint */
    std::vector<std::pair<juce::Point<int>, juce::Image>> parts;  /* of pixels, where inked */
};

namespace {

namespace keptpicture_local {
constexpr int maxPixels = 512 * 512;
}  // namespace keptpicture_local
constexpr size_t budgetBytes = size_t(64) << 20;
size_t keptBytes = 0;  // main thread

size_t bytes_of(const juce::Image &image)
{
    return image.isValid() ? size_t(image.getWidth()) * size_t(image.getHeight()) * 4 : 0;
}

void drop_pixels(t_jgraphics_keptpicture *kept)
{
    keptBytes -= bytes_of(kept->pixels);
    kept->parts.clear();
    kept->pixels = juce::Image();
}

// The parts of the picture to copy: strips of rows as wide as their ink.
void find_parts(t_jgraphics_keptpicture *kept)
{
    const juce::Image &image = kept->pixels;
    const int w = image.getWidth(), h = image.getHeight();
    std::vector<int> left(size_t(h), w), right(size_t(h), -1);
    {
        const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < h; ++y) {
            const auto *row = reinterpret_cast<const juce::PixelARGB *>(data.getLinePointer(y));
            int l = 0, r = w - 1;
            while (l < w && row[l].getAlpha() == 0) ++l;
            while (r > l && row[r].getAlpha() == 0) --r;
            if (l < w) left[size_t(y)] = l, right[size_t(y)] = r;
        }
    }
    std::vector<InkStrip> strips;
    inkstrips_cut(left.data(), right.data(), h, strips);
    for (const InkStrip &strip : strips) {
        const juce::Rectangle<int> part(strip.left, strip.top, strip.right - strip.left + 1,
                                        strip.end - strip.top);
        kept->parts.emplace_back(part.getPosition(), image.getClippedImage(part));
    }
}

// Where the two transforms differ by a whole-pixel move only: that move, else nothing.
bool whole_pixel_move(const juce::AffineTransform &from, const juce::AffineTransform &to,
                      juce::Point<int> &move)
{
    if (from.mat00 != to.mat00 || from.mat01 != to.mat01 || from.mat10 != to.mat10 ||
        from.mat11 != to.mat11)
        return false;
    const float dx = to.mat02 - from.mat02, dy = to.mat12 - from.mat12;
    const float rx = std::round(dx), ry = std::round(dy);
    if (dx != rx || dy != ry || std::fabs(rx) > 1e6f || std::fabs(ry) > 1e6f) return false;
    move = {int(rx), int(ry)};
    return true;
}

bool make_pixels(t_jgraphics_keptpicture *kept, t_jgraphics *g,
                 void (*draw)(t_jgraphics *, void *), void *arg)
{
    const juce::Rectangle<int> area = kept->area;
    if (area.isEmpty() || area.getWidth() * area.getHeight() > keptpicture_local::maxPixels)
        return false;
    const size_t bytes = size_t(area.getWidth()) * size_t(area.getHeight()) * 4;
    if (keptBytes + bytes > budgetBytes) return false;
    juce::Image image(juce::Image::ARGB, area.getWidth(), area.getHeight(), true,
                      juce::SoftwareImageType());
    {
        juce::Graphics toolkit(image);
        const juce::AffineTransform shifted =
            kept->transform.translated(float(-area.getX()), float(-area.getY()));
        t_jgraphics *own = jgraphics_create_for_graphics(toolkit, &shifted, area.getWidth(),
                                                         area.getHeight());
        if (!own) return false;
        // The routine draws with the caller's settings of what it does not set itself.
        own->state->line_cap = g->state->line_cap;
        own->state->line_join = g->state->line_join;
        std::copy(std::begin(g->state->colour_transform), std::end(g->state->colour_transform),
                  std::begin(own->state->colour_transform));
        draw(own, arg);
        jgraphics_destroy(own);
    }
    kept->pixels = image;
    keptBytes += bytes;
    find_parts(kept);
    return true;
}

}  // namespace

void jgraphics_keptpicture_paint(t_jgraphics_keptpicture **kept, t_jgraphics *g,
                                 const double *bounds, uint64_t key,
                                 void (*draw)(t_jgraphics *g, void *arg), void *arg) noexcept
{
    if (!g || !draw) return;
    juce::Graphics *toolkit = jgraphics_toolkit(g);
    if (!kept || !bounds || !toolkit) {
        draw(g, arg);
        return;
    }
    try {
        // The caller's colour transform changes every colour the routine sets.
        for (double v : g->state->colour_transform) {
            uint64_t bits = 0;
            std::memcpy(&bits, &v, sizeof bits);
            key = (key ^ bits) * 1099511628211ull;
        }
        const juce::AffineTransform full = jgraphics_full_transform(g);
        t_jgraphics_keptpicture *picture = *kept;
        juce::Point<int> move;
        const bool same = picture && picture->key == key &&
                          whole_pixel_move(picture->transform, full, move);
        // Pixels are copied only where the toolkit maps them one to one.
        const bool plain = toolkit->getInternalContext().getPhysicalPixelScaleFactor() == 1.0f &&
                           full.mat01 == 0.0f && full.mat10 == 0.0f;
        if (!same || !plain) {
            if (!picture) picture = *kept = new t_jgraphics_keptpicture();
            drop_pixels(picture);
            picture->key = key;
            picture->transform = full;
            picture->area = juce::Rectangle<double>(bounds[0], bounds[1], bounds[2], bounds[3])
                                .toFloat()
                                .transformedBy(full)
                                .getSmallestIntegerContainer();
            draw(g, arg);
            return;
        }
        if (!picture->pixels.isValid() && !make_pixels(picture, g, draw, arg)) {
            draw(g, arg);
            return;
        }
        const juce::Point<int> at = picture->area.getPosition() + move;
        toolkit->setOpacity(1.0f);
        for (const auto &[offset, part] : picture->parts)
            toolkit->drawImageAt(part, at.x + offset.x, at.y + offset.y);
    } catch (...) {
        draw(g, arg);
    }
}

void jgraphics_keptpicture_free(t_jgraphics_keptpicture *kept) noexcept
{
    if (!kept) return;
    drop_pixels(kept);
    delete kept;
}
