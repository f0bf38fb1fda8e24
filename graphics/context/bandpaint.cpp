// SPDX-License-Identifier: GPL-3.0-or-later
/* A path drawn as a band with an edge in one pass. Filling the band's outline and stroking its
   edge costs an outline, two scan tables and two fills a cord, every frame of a cord that
   moves. Here the path is flattened once; each pixel near it gets its distance to the flattened
   line, and from that its share of the band and of the edge, composed as the fill and the
   stroke would compose them, into a scratch image copied through the caller's clip in strips
   of rows as wide as their pixels near the line. Coverage is the band's share of a one-pixel
   box across the line. Main thread (the scratch buffers are shared). */
#include "graphics/context/bandpaint.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/context/jgraphics_internal.h"
#include "graphics/context/jpath_internal.h"
#include "graphics/surfaces/inkstrips.h"

namespace {

constexpr int maxPixels = 1024 * 1024;  // a larger band: the caller paints the outline
constexpr float stepsPerUnit = 128.0f;  // of squared distance: under 0.01 pixel apart at the edge

struct Segment {
    float x1, y1, x2, y2;
};

// The columns of one row within reach of one segment.
struct Run {
    int segment, y, from, to;
};

struct Band {
    float half, edge;  // half the width, half the edge's width; device pixels
    float er, eg, eb, ea, br, bg, bb, ba;
    bool operator==(const Band &) const = default;
};

struct Scratch {
    juce::Image image;          // premultiplied; grown, never shrunk
    std::vector<float> nearest; // squared distance of each pixel to the line
    std::vector<int> left, right;
    std::vector<Segment> segments;
    std::vector<Run> runs;
    std::vector<InkStrip> strips;  // rows from the area's top, columns on the device
    Band band{};                        // what shades was made for
    std::vector<juce::PixelARGB> shades; // by squared distance, stepsPerUnit steps a unit
};

Scratch &scratch()
{
    static Scratch held;  // lives with the process
    return held;
}

// The columns of row y (pixel centres at y + 0.5) within reach of the segment, clamped to
// [x0, x1]; false when none.
bool row_span(const Segment &s, int y, float reach, int x0, int x1, int &from, int &to)
{
    const float cy = float(y) + 0.5f;
    const float dy = s.y2 - s.y1;
    float t0 = 0.0f, t1 = 1.0f;
    if (dy != 0.0f) {
        t0 = (cy - reach - s.y1) / dy;
        t1 = (cy + reach - s.y1) / dy;
        if (t0 > t1) std::swap(t0, t1);
        t0 = std::max(t0, 0.0f);
        t1 = std::min(t1, 1.0f);
        if (t0 > t1) return false;
    } else if (std::fabs(cy - s.y1) > reach) {
        return false;
    }
    const float xa = s.x1 + t0 * (s.x2 - s.x1), xb = s.x1 + t1 * (s.x2 - s.x1);
    from = std::max(x0, int(std::floor(std::min(xa, xb) - reach)));
    to = std::min(x1, int(std::floor(std::max(xa, xb) + reach)));
    return from <= to;
}

// Rows of the segment's reach, clamped to [y0, y1].
void row_range(const Segment &s, float reach, int y0, int y1, int &from, int &to)
{
    from = std::max(y0, int(std::floor(std::min(s.y1, s.y2) - reach)));
    to = std::min(y1, int(std::floor(std::max(s.y1, s.y2) + reach)));
}

// The share of a one-pixel box centred at distance d from the line that lies between the
// distances a and b (a < b, either side of the line).
float share(float d, float a, float b)
{
    return std::max(0.0f, std::min(d + 0.5f, b) - std::max(d - 0.5f, a));
}

juce::Colour colour_of(const t_jgraphics_state *state, const t_jrgba &c)
{
    const double *ct = state->colour_transform;
    return juce::Colour(jrgba_to_pixel(c.red * ct[0] + ct[1], c.green * ct[2] + ct[3],
                                       c.blue * ct[4] + ct[5], c.alpha * ct[6] + ct[7]));
}

// The body's fill and then the edge's stroke over it, as one premultiplied pixel.
juce::PixelARGB compose(const Band &b, float d)
{
    const float body = std::min(1.0f, share(d, -b.half, b.half)) * b.ba;
    const float ring = std::min(1.0f, share(d, b.half - b.edge, b.half + b.edge) +
                                          share(d, -b.half - b.edge, -b.half + b.edge)) *
                       b.ea;
    const float keep = 1.0f - ring;
    const float a = 1.0f - (1.0f - body) * keep;
    auto byte = [](float v) { return juce::uint8(std::clamp(v * 255.0f + 0.5f, 0.0f, 255.0f)); };
    return juce::PixelARGB(byte(a), byte(b.br * body * keep + b.er * ring),
                           byte(b.bg * body * keep + b.eg * ring),
                           byte(b.bb * body * keep + b.eb * ring));
}

bool plain(const juce::AffineTransform &t)
{
    return t.mat01 == 0.0f && t.mat10 == 0.0f && t.mat00 == t.mat11 && t.mat00 > 0.0f;
}

Band band_of(const t_jgraphics_state *state, double width, double edgewidth, float scale,
             const t_jrgba &colour, const t_jrgba &edge)
{
    Band band{};
    band.half = float(std::max(0.0, width / 2.0)) * scale;
    band.edge = float(std::max(0.0, edgewidth / 2.0)) * scale;
    const juce::Colour ec = colour_of(state, edge), bc = colour_of(state, colour);
    band.er = ec.getFloatRed(), band.eg = ec.getFloatGreen(), band.eb = ec.getFloatBlue();
    band.ea = ec.getFloatAlpha();
    band.br = bc.getFloatRed(), band.bg = bc.getFloatGreen(), band.bb = bc.getFloatBlue();
    band.ba = bc.getFloatAlpha();
    return band;
}

// The flattened line in device pixels, and the rectangle within reach of it.
juce::Rectangle<float> flatten(Scratch &s, const juce::Path &path,
                               const juce::AffineTransform &full, float reach)
{
    s.segments.clear();
    float left = 0.0f, top = 0.0f, right = -1.0f, bottom = -1.0f;
    for (juce::PathFlatteningIterator it(path, full); it.next();) {
        if (s.segments.empty()) left = right = it.x1, top = bottom = it.y1;
        s.segments.push_back({it.x1, it.y1, it.x2, it.y2});
        left = std::min({left, it.x1, it.x2}), right = std::max({right, it.x1, it.x2});
        top = std::min({top, it.y1, it.y2}), bottom = std::max({bottom, it.y1, it.y2});
    }
    if (s.segments.empty()) return {};
    return juce::Rectangle<float>::leftTopRightBottom(left, top, right, bottom).expanded(reach);
}

// Each row's columns within reach of the line (left > right where none), then the squared
// distance of each of those pixels to the line.
void measure(Scratch &s, const juce::Rectangle<int> &area, float reach)
{
    const int w = area.getWidth(), h = area.getHeight();
    const int x0 = area.getX(), y0 = area.getY();
    const int x1 = area.getRight() - 1, y1 = area.getBottom() - 1;
    s.left.assign(size_t(h), x1 + 1);
    s.right.assign(size_t(h), x0 - 1);
    s.runs.clear();
    for (size_t i = 0; i < s.segments.size(); ++i) {
        int ya = 0, yb = -1;
        row_range(s.segments[i], reach, y0, y1, ya, yb);
        for (int y = ya; y <= yb; ++y) {
            int xa = 0, xb = 0;
            if (!row_span(s.segments[i], y, reach, x0, x1, xa, xb)) continue;
            s.runs.push_back({int(i), y, xa, xb});
            int &l = s.left[size_t(y - y0)], &r = s.right[size_t(y - y0)];
            l = std::min(l, xa);
            r = std::max(r, xb);
        }
    }
    if (s.nearest.size() < size_t(w) * size_t(h)) s.nearest.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        if (s.left[size_t(y)] <= s.right[size_t(y)])
            std::fill(s.nearest.begin() + ptrdiff_t(y * w + s.left[size_t(y)] - x0),
                      s.nearest.begin() + ptrdiff_t(y * w + s.right[size_t(y)] - x0 + 1),
                      reach * reach);
    for (const Run &run : s.runs) {
        const Segment &seg = s.segments[size_t(run.segment)];
        const float dx = seg.x2 - seg.x1, dy = seg.y2 - seg.y1;
        const float length2 = dx * dx + dy * dy;
        const float inverse = length2 > 0.0f ? 1.0f / length2 : 0.0f;
        const float cy = float(run.y) + 0.5f - seg.y1;
        float *row = s.nearest.data() + size_t(run.y - y0) * size_t(w);
        for (int x = run.from; x <= run.to; ++x) {
            const float cx = float(x) + 0.5f - seg.x1;
            const float t = std::clamp((cx * dx + cy * dy) * inverse, 0.0f, 1.0f);
            const float ex = t * dx - cx, ey = t * dy - cy;
            row[x - x0] = std::min(row[x - x0], ex * ex + ey * ey);
        }
    }
}

// The pixels of every strip: the shade of each pixel's distance, clear beyond reach.
void shade(Scratch &s, const juce::Rectangle<int> &area, const Band &band, float far)
{
    // A patcher's cords share their colours and widths: the pixel for each distance is made
    // once for all of them.
    if (s.shades.empty() || !(s.band == band)) {
        s.band = band;
        s.shades.resize(size_t(far * stepsPerUnit) + 2);
        for (size_t i = 0; i < s.shades.size(); ++i)
            s.shades[i] = compose(band, std::sqrt(float(i) / stepsPerUnit));
        s.shades.back() = juce::PixelARGB();  // out of reach
    }
    const size_t last = s.shades.size() - 1;
    const int w = area.getWidth(), h = area.getHeight(), x0 = area.getX();
    if (!s.image.isValid() || s.image.getWidth() < w || s.image.getHeight() < h)
        s.image = juce::Image(juce::Image::ARGB,
                              std::max(w, s.image.isValid() ? s.image.getWidth() : 0),
                              std::max(h, s.image.isValid() ? s.image.getHeight() : 0), false,
                              juce::SoftwareImageType());
    const juce::Image::BitmapData pixels(s.image, juce::Image::BitmapData::writeOnly);
    for (const InkStrip &strip : s.strips)
        for (int y = strip.top; y < strip.end; ++y) {
            const int l = s.left[size_t(y)], r = s.right[size_t(y)];
            auto *out = reinterpret_cast<juce::PixelARGB *>(pixels.getLinePointer(y));
            const float *row = s.nearest.data() + size_t(y) * size_t(w);
            std::fill(out + (strip.left - x0), out + (l - x0), juce::PixelARGB());
            for (int x = l; x <= r; ++x)
                out[x - x0] = s.shades[std::min(last, size_t(row[x - x0] * stepsPerUnit + 0.5f))];
            std::fill(out + (r + 1 - x0), out + (strip.right + 1 - x0), juce::PixelARGB());
        }
}

bool paint(t_jgraphics *g, const juce::Path &path, double width, double edgewidth,
           const t_jrgba &colour, const t_jrgba &edge)
{
    juce::Graphics *toolkit = jgraphics_toolkit(g);
    if (!toolkit || toolkit->getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
        return false;
    const juce::AffineTransform full = jgraphics_full_transform(g);
    if (!plain(full)) return false;
    const Band band = band_of(g->state, width, edgewidth, full.mat00, colour, edge);
    const float reach = band.half + band.edge + 0.5f;
    Scratch &s = scratch();
    const juce::Rectangle<float> reachable = flatten(s, path, full, reach);
    if (s.segments.empty()) return true;
    // Far-out or broken coordinates (NaN fails the test) are left to the toolkit.
    constexpr float limit = 1e6f;
    if (!(std::fabs(reachable.getX()) < limit && std::fabs(reachable.getRight()) < limit &&
          std::fabs(reachable.getY()) < limit && std::fabs(reachable.getBottom()) < limit))
        return false;
    const juce::Rectangle<int> area =
        reachable.getSmallestIntegerContainer().getIntersection(toolkit->getClipBounds());
    if (area.isEmpty()) return true;
    if (area.getWidth() * area.getHeight() > maxPixels) return false;
    measure(s, area, reach);
    inkstrips_cut(s.left.data(), s.right.data(), area.getHeight(), s.strips);
    shade(s, area, band, reach * reach);
    const juce::Graphics::ScopedSaveState saved(*toolkit);
    toolkit->setOpacity(1.0f);
    for (const InkStrip &strip : s.strips)
        toolkit->drawImageAt(
            s.image.getClippedImage({strip.left - area.getX(), strip.top,
                                     strip.right - strip.left + 1, strip.end - strip.top}),
            strip.left, area.getY() + strip.top);
    return true;
}

}  // namespace

int32_t jgraphics_band_paint(t_jgraphics *g, t_jpath *path, double width, double edgewidth,
                             const t_jrgba *colour, const t_jrgba *edge) noexcept
{
    if (!g || !path || !colour || !edge) return 0;
    try {
        return paint(g, path->path, width, edgewidth, *colour, *edge) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}
