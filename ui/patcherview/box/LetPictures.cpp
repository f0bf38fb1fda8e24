// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/box/LetPictures.h"

#include <cmath>
#include <functional>

#include "graphics/context/jgraphics_toolkit.h"

namespace {

// Draws lets either by filling their shapes or by copying a kept picture of them. draw() turns the
// let's corner into device pixels, splits it into a whole pixel position and a remainder, and
// looks the picture up by look, zoom and remainder. A missing picture is made by the same
// letlook_paint() a caller uses when draw() answers false, so both ways share one set of shapes.
// The store is a single object that the toolkit deletes at shutdown.
constexpr double half_turn = 3.14159265358979323846;

// The most pictures kept: looks times places within a pixel; past it they are made again.
constexpr size_t most_pictures = 2048;
// Above this zoom a picture grows past what a fill costs.
constexpr float largest_scale = 4.0f;
// The let's drawing spans -2 to 9.5 units from its corner (an enlarged end): the picture
// reaches a unit and a pixel further on each side.
constexpr float reach_before = 3.0f, reach = 14.0f;

LetPictures *single = nullptr;

void set_source(t_jgraphics *g, juce::Colour c)
{
    jgraphics_set_source_rgba(g, c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(),
                              c.getFloatAlpha());
}

void fill_circle(t_jgraphics *g, double x, double y, double d, juce::Colour c)
{
    jgraphics_new_path(g);
    jgraphics_ellipse(g, x, y, d, d);
    set_source(g, c);
    jgraphics_fill(g);
}

// The lower half (inlets) or the upper half (outlets) of a circle.
void fill_half(t_jgraphics *g, double cx, double cy, double radius, bool upper, juce::Colour c)
{
    jgraphics_new_path(g);
    const double from = upper ? half_turn : 0.0;
    // With y pointing down, the angles from 0 to a half turn pass below the centre, and those from
    // a half turn on pass above it.
    jgraphics_arc(g, cx, cy, radius, from, from + half_turn);
    jgraphics_close_path(g);
    set_source(g, c);
    jgraphics_fill(g);
}

int in_256ths(double v)
{
    // Rounds to the nearest step, so corners that differ by less than the toolkit can show may
    // share a picture: 4.25 becomes 1088.
    return int(std::lround(v * 256.0));
}

}  // namespace

void letlook_paint(t_jgraphics *g, double x, double y, const LetLook &look)
{
    const bool dot = look.dot.getAlpha() != 0;
    switch (look.shape) {
    case LetLook::enlarged:
    case LetLook::enlargedZoomed: {
        const bool small = look.shape == LetLook::enlarged;
        // Each shape keeps its centre at (3.5, 4) from the corner: here 11 / 2 - 2 = 3.5 across
        // and 11 / 2 - 1.5 = 4 down. A new size needs a new offset, or the let jumps when its look
        // changes.
        const double d = small ? 11.0 : 7.0, inset = small ? 2.0 : 1.0;
        const double ox = small ? x - 2 : x, oy = small ? y - 1.5 : y + 0.5;
        fill_circle(g, ox, oy, d, look.outer);
        if (dot) fill_circle(g, ox + inset, oy + inset, d - 2 * inset, look.dot);
        break;
    }
    case LetLook::circle:
        fill_circle(g, x, y + 0.5, 7, look.outer);
        if (dot) fill_circle(g, x + 1, y + 1.5, 5, look.dot);
        break;
    case LetLook::lowerHalf:
    case LetLook::upperHalf: {
        const bool upper = look.shape == LetLook::upperHalf;
        fill_half(g, x + 3.5, y + 4, 3.5, upper, look.outer);
        if (dot) fill_half(g, x + 3.5, y + 4, 2.5, upper, look.dot);
        break;
    }
    }
}

LetPictures *LetPictures::instance()
{
    if (!single) single = new LetPictures();
    return single;
}

LetPictures::~LetPictures()
{
    // Lets a later instance() make a new store instead of returning a deleted one.
    if (single == this) single = nullptr;
}

size_t LetPictures::KeyHash::operator()(const Key &k) const noexcept
{
    size_t h = std::hash<uint32_t>()(k.look.outer.getARGB());
    auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(k.look.dot.getARGB());
    mix(k.look.shape);
    mix(std::hash<float>()(k.scaleX));
    mix(std::hash<float>()(k.scaleY));
    // Mixes the same fields that Key compares, so equal keys hash alike. The factor keeps swapped
    // offsets apart: (1, 2) gives 65539 and (2, 1) gives 131075.
    mix(size_t(k.offsetX) * 65537u + size_t(k.offsetY));
    return h;
}

bool LetPictures::draw(juce::Graphics &g, const juce::AffineTransform &m, double x, double y,
                       const LetLook &look)
{
    // The scale tests are written as !(a > 0) so that a NaN is turned away as well.
    if (m.mat01 != 0.0f || m.mat10 != 0.0f || !(m.mat00 > 0.0f) || !(m.mat11 > 0.0f) ||
        m.mat00 > largest_scale || m.mat11 > largest_scale ||
        g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
        return false;
    const double cornerX = double(m.mat00) * x + double(m.mat02);
    const double cornerY = double(m.mat11) * y + double(m.mat12);
    // Keeps the later conversions to int in range.
    if (!std::isfinite(cornerX) || !std::isfinite(cornerY) || std::fabs(cornerX) > 1e7 ||
        std::fabs(cornerY) > 1e7)
        return false;
    // The picture's top left pixel, and the let's corner within it.
    const double left = std::floor(cornerX - reach_before * m.mat00) - 1.0;
    // At scale 1 a corner at 100.25 gives floor(97.25) - 1 = 96, so the picture starts at 96 and
    // the corner lies 4.25 inside it. A let at 230.25 leaves the same remainder and shares the
    // picture.
    const double top = std::floor(cornerY - reach_before * m.mat11) - 1.0;
    const Key key{look, m.mat00, m.mat11, in_256ths(cornerX - left), in_256ths(cornerY - top)};
    const int size = int(std::ceil(reach * std::max(m.mat00, m.mat11))) + 3;
    // The reference points into the map and holds only until the store is next emptied, so it is
    // used at once.
    const juce::Image &picture = pictureOf(key, size);
    if (!picture.isValid()) return false;
    g.drawImageAt(picture, int(left), int(top));
    return true;
}

const juce::Image &LetPictures::pictureOf(const Key &key, int size)
{
    if (auto found = pictures.find(key); found != pictures.end()) return found->second;
    // Empties the whole store rather than choosing which pictures to drop; those still in use are
    // made again as they are drawn.
    if (pictures.size() >= most_pictures) pictures.clear();
    juce::Image picture(juce::Image::ARGB, size, size, true);
    {
        juce::Graphics g(picture);
        // Scaled first and moved after, so the offset stays in pixels: 1088 / 256 puts the corner
        // at 4.25 whatever the zoom.
        const juce::AffineTransform place =
            juce::AffineTransform::scale(key.scaleX, key.scaleY)
                .translated(float(key.offsetX) / 256.0f, float(key.offsetY) / 256.0f);
        if (t_jgraphics *context = jgraphics_create_for_graphics(g, &place, size, size)) {
            letlook_paint(context, 0, 0, key.look);
            jgraphics_destroy(context);
        }
    }
    return pictures.emplace(key, std::move(picture)).first->second;
}
