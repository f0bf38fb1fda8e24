// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/box/ShapePictures.h"

#include <cmath>
#include <functional>

#include "graphics/context/jgraphics_toolkit.h"

namespace {

constexpr double half_turn = 3.14159265358979323846;

// The most pictures and pixels kept (shapes times places within a pixel; 8 MB); past either
// they are made again.
constexpr size_t most_pictures = 2048, most_pixels = size_t(2) << 20;
// The largest picture made; a larger shape is filled.
constexpr int largest_picture = 1 << 15;
// Above this zoom a picture grows past what a fill costs.
constexpr float largest_scale = 4.0f;
// The let's drawing spans -2 to 9.5 units from its corner (an enlarged end): its picture
// reaches a unit further on each side.
const juce::Rectangle<float> let_reach{-3.0f, -3.0f, 14.0f, 14.0f};

// Set by instance() and cleared by the destructor, so the pointer does not outlive the store it
// names. Deletion at shutdown comes from the juce::DeletedAtShutdown base.
ShapePictures *single = nullptr;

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
    // Angles grow clockwise on screen because y points down: 0 to half a turn sweeps the lower
    // half, and starting half a turn later sweeps the upper one.
    const double from = upper ? half_turn : 0.0;
    jgraphics_arc(g, cx, cy, radius, from, from + half_turn);
    jgraphics_close_path(g);
    set_source(g, c);
    jgraphics_fill(g);
}

// Rounds to the nearest step, so 4.3 pixels becomes 1101. Places that round to the same step share
// a picture.
int in_256ths(double v)
{
    return int(std::lround(v * 256.0));
}

// Reads the numbers in the order letlook_draw_picture writes them: shape, outer colour, dot
// colour. A double holds each 32-bit colour exactly, so nothing is lost on the way.
void let_painter(t_jgraphics *g, double x, double y, const ShapePictures::Shape &shape)
{
    LetLook look;
    look.shape = LetLook::Shape(shape.numbers[0]);
    look.outer = juce::Colour(uint32_t(shape.numbers[1]));
    look.dot = juce::Colour(uint32_t(shape.numbers[2]));
    letlook_paint(g, x, y, look);
}

}  // namespace

// All the looks share one centre, 3.5 right of and 4 below the corner. The small-zoom enlarged end
// is 11 wide from (-2, -1.5), so it reaches 9 across and 9.5 down; a larger look would also need a
// larger let_reach, or its picture would be cut off.
void letlook_paint(t_jgraphics *g, double x, double y, const LetLook &look)
{
    const bool dot = look.dot.getAlpha() != 0;
    switch (look.shape) {
    case LetLook::enlarged:
    case LetLook::enlargedZoomed: {
        const bool small = look.shape == LetLook::enlarged;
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

bool letlook_draw_picture(juce::Graphics &g, const juce::AffineTransform &m, double x, double y,
                          const LetLook &look)
{
    ShapePictures::Shape shape;
    // The kind keeps these pictures apart from those of other painters. The painter is not part of
    // the key, so two painters sharing a kind and numbers would get each other's pictures.
    shape.kind = 1;
    shape.numbers = {double(look.shape), double(look.outer.getARGB()), double(look.dot.getARGB())};
    return ShapePictures::instance()->draw(g, m, x, y, shape, let_reach, let_painter);
}

ShapePictures *ShapePictures::instance()
{
    if (!single) single = new ShapePictures();
    return single;
}

ShapePictures::~ShapePictures()
{
    if (single == this) single = nullptr;
}

// Mixes the same fields that Key compares, so equal keys hash alike. A field added to Key that
// changes the picture belongs in the comparison; leaving it out here would only cost collisions.
size_t ShapePictures::KeyHash::operator()(const Key &k) const noexcept
{
    size_t h = std::hash<uint32_t>()(k.shape.kind);
    auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    for (double n : k.shape.numbers) mix(std::hash<double>()(n));
    mix(std::hash<float>()(k.scaleX));
    mix(std::hash<float>()(k.scaleY));
    mix(size_t(k.offsetX) * 65537u + size_t(k.offsetY));
    return h;
}

// Finds the whole pixel the picture starts on and leaves the remaining fraction to the key. A
// shape moved by whole pixels therefore finds the picture it used before.
bool ShapePictures::draw(juce::Graphics &g, const juce::AffineTransform &m, double x, double y,
                         const Shape &shape, juce::Rectangle<float> reach, Painter paint)
{
    // Written as !(scale > 0) so that a NaN scale is refused along with zero and mirrored ones.
    if (m.mat01 != 0.0f || m.mat10 != 0.0f || !(m.mat00 > 0.0f) || !(m.mat11 > 0.0f) ||
        m.mat00 > largest_scale || m.mat11 > largest_scale ||
        g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
        return false;
    const double cornerX = double(m.mat00) * x + double(m.mat02);
    const double cornerY = double(m.mat11) * y + double(m.mat12);
    // The limit keeps the conversions of left and top to int within range.
    if (!std::isfinite(cornerX) || !std::isfinite(cornerY) || std::fabs(cornerX) > 1e7 ||
        std::fabs(cornerY) > 1e7)
        return false;
    // The picture's top left pixel, a pixel before the reach, and the corner within it.
    const double left = std::floor(cornerX + double(reach.getX()) * m.mat00) - 1.0;
    // With scale 1, a corner at 20.3 and a reach starting at -3, the start is floor(17.3) - 1 =
    // 16, and the corner lies 4.3 pixels inside. A reach of 14 makes the picture 14 + 3 = 17
    // pixels, which covers 16 to 33 while the reach ends at 31.3.
    const double top = std::floor(cornerY + double(reach.getY()) * m.mat11) - 1.0;
    // Sized in doubles first: a box as large as the canvas would overflow an int.
    const double across = std::ceil(double(reach.getWidth()) * m.mat00) + 3;
    const double down = std::ceil(double(reach.getHeight()) * m.mat11) + 3;
    // The product is tested while still a double, and an empty or NaN reach fails here as well.
    if (!(across > 0 && down > 0 && across * down <= largest_picture)) return false;
    const int width = int(across), height = int(down);
    const Key key{shape, m.mat00, m.mat11, in_256ths(cornerX - left), in_256ths(cornerY - top)};
    // The reference points into the map and holds until the map is next cleared, so it is used at
    // once and not kept.
    const juce::Image &picture = pictureOf(key, {width, height}, paint);
    if (!picture.isValid()) return false;
    g.drawImageAt(picture, int(left), int(top));
    return true;
}

// Returns the kept picture or paints a new one. The size is not part of the key, so a given shape
// must come with the same reach each time; otherwise a picture made for another size would be
// returned.
const juce::Image &ShapePictures::pictureOf(const Key &key, juce::Rectangle<int> size,
                                            Painter paint)
{
    if (auto found = pictures.find(key); found != pictures.end()) return found->second;
    const size_t area = size_t(size.getWidth()) * size_t(size.getHeight());
    // Everything is dropped at once when a limit is hit, so no record of use is needed. Lets at
    // scale 1 take 17 x 17 = 289 pixels each and meet the limit of 2048 pictures well before the
    // one on pixels.
    if (pictures.size() >= most_pictures || pixels + area > most_pixels) {
        pictures.clear();
        pixels = 0;
    }
    juce::Image picture(juce::Image::ARGB, size.getWidth(), size.getHeight(), true);
    {
        // The inner block ends the drawing context before the image is moved into the map.
        juce::Graphics g(picture);
        // Scales first and then shifts, so the painter's (0, 0) lands on the corner's place in the
        // picture. The shift comes from the rounded key, not the exact position, so the picture
        // depends on nothing but its key.
        const juce::AffineTransform place =
            juce::AffineTransform::scale(key.scaleX, key.scaleY)
                .translated(float(key.offsetX) / 256.0f, float(key.offsetY) / 256.0f);
        if (t_jgraphics *context =
                jgraphics_create_for_graphics(g, &place, size.getWidth(), size.getHeight())) {
            paint(context, 0, 0, key.shape);
            jgraphics_destroy(context);
        }
    }
    pixels += area;
    return pictures.emplace(key, std::move(picture)).first->second;
}
