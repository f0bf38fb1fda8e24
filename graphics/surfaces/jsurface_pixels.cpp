// SPDX-License-Identifier: GPL-3.0-or-later
/* Pixel access on image surfaces: single pixels, clearing, scrolling and locks. Every area is
   clipped to the image before the toolkit sees it, so a caller's rectangle can never reach
   outside the pixels. A surface keeps at most one lock; a new one ends the old, and releasing
   the surface ends the last. Calls on a null surface or one without an image do nothing and
   answer 0, null or a zero colour. Main thread. */
#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/context/jpath_internal.h"
#include "graphics/surfaces/jsurface_internal.h"
#include "zol_jsurface.h"

namespace {

bool has_image(const t_jsurface *s)
{
    return s && s->image.isValid();
}

// The rectangle is built in 64 bits so that adding a large width to a large x cannot overflow. On
// an image 100 pixels wide, x = -10 with width 30 becomes x = 0 with width 20. A negative width or
// height counts as 0, and an area wholly outside the image comes back empty, so callers test
// isEmpty. s is used without a check: callers call has_image first.
juce::Rectangle<int> clipped(const t_jsurface *s, int32_t x, int32_t y, int32_t width,
                             int32_t height)
{
    juce::Rectangle<int64_t> area{x, y, width > 0 ? width : 0, height > 0 ? height : 0};
    auto image = area.getIntersection({0, 0, s->image.getWidth(), s->image.getHeight()});
    return {static_cast<int>(image.getX()), static_cast<int>(image.getY()),
            static_cast<int>(image.getWidth()), static_cast<int>(image.getHeight())};
}

// The pointer answered is to the first pixel of the clipped area, not of the area asked for: with
// x = -10 it addresses column 0. It holds only until the surface's lock ends. On a null answer the
// two strides are left unwritten.
unsigned char *lock(t_jsurface *s, int32_t x, int32_t y, int32_t width, int32_t height,
                    int32_t *linestride, int32_t *pixelstride,
                    juce::Image::BitmapData::ReadWriteMode mode)
{
    if (!has_image(s)) return nullptr;
    // The old lock ends before the new area is looked at, so a call that then fails still leaves
    // the surface unlocked.
    jsurface_unlock(s);
    juce::Rectangle<int> area = clipped(s, x, y, width, height);
    if (area.isEmpty()) return nullptr;
    // The callers are noexcept, so an exception passing this point would end the program.
    try {
        s->pixel_lock = std::make_unique<juce::Image::BitmapData>(
            s->image, area.getX(), area.getY(), area.getWidth(), area.getHeight(), mode);
    } catch (...) {
        return nullptr;
    }
    if (linestride) *linestride = s->pixel_lock->lineStride;
    if (pixelstride) *pixelstride = s->pixel_lock->pixelStride;
    return s->pixel_lock->data;
}

// The area (x, y, w, h) minus the same area moved by (dx, dy): a strip beside it and one above
// or below it, or the whole area when the two do not overlap.
std::vector<juce::Rectangle<int>> uncovered(int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx,
                                            int32_t dy)
{
    if (w <= 0 || h <= 0 || (dx == 0 && dy == 0)) return {};
    // Widened before negating, since the lowest int32_t has no positive counterpart in 32 bits.
    int64_t across = dx < 0 ? -int64_t{dx} : dx, down = dy < 0 ? -int64_t{dy} : dy;
    if (across >= w || down >= h) return {{x, y, w, h}};
    std::vector<juce::Rectangle<int>> strips;
    // Both fit an int here, being smaller than w and h.
    int side = static_cast<int>(across), rows = static_cast<int>(down);
    if (dx > 0) strips.push_back({x, y, side, h});
    if (dx < 0) strips.push_back({x + w - side, y, side, h});
    // The strip above or below starts past the side strip, so the two never share a corner. For a
    // 100 by 50 area at (0, 0) moved by (10, -5), the strips are (0, 0, 10, 50) and (10, 45, 90,
    // 5).
    int left = dx > 0 ? x + side : x;
    if (dy > 0) strips.push_back({left, y, w - side, rows});
    if (dy < 0) strips.push_back({left, y + h - rows, w - side, rows});
    return strips;
}

// Rounds halves up, as the drawing calls round device positions.
namespace jsurface_pixels_local {
// nearbyint alone takes ties to even in the default rounding mode; the small nudge lifts them
// first, so 2.5 gives 3 and -2.5 gives -2. Large results stop at a thousand million either way,
// which keeps the cast within int.
int rounded(double v)
{
    double r = std::nearbyint(v + 1.5e-8);
    return r > 1e9 ? 1000000000 : r < -1e9 ? -1000000000 : static_cast<int>(r);
}
}  // namespace jsurface_pixels_local

}  // namespace

void jsurface_unlock(t_jsurface *s) noexcept
{
    if (s) s->pixel_lock.reset();
}

t_zol_err jgraphics_image_surface_get_pixel(t_jsurface *s, int32_t x, int32_t y,
                                            double *rgba) noexcept
{
    if (!rgba) return ZOL_ERR_INVALID_PTR;
    // Zeroed before the range test, so a refused pixel still leaves a defined colour in all four
    // places.
    rgba[0] = rgba[1] = rgba[2] = rgba[3] = 0.0;
    if (!has_image(s) || x < 0 || y < 0 || x >= s->image.getWidth() ||
        y >= s->image.getHeight())
        return ZOL_ERR_INVALID_PTR;
    t_jrgba colour;
    jrgba_from_pixel(s->image.getPixelAt(x, y).getARGB(), &colour);
    rgba[0] = colour.red;
    rgba[1] = colour.green;
    rgba[2] = colour.blue;
    rgba[3] = colour.alpha;
    return ZOL_ERR_NONE;
}

void jgraphics_image_surface_set_pixel(t_jsurface *s, int32_t x, int32_t y,
                                       t_jrgba color) noexcept
{
    if (!has_image(s) || x < 0 || y < 0 || x >= s->image.getWidth() ||
        y >= s->image.getHeight())
        return;
    uint32_t packed = jrgba_to_pixel(color.red, color.green, color.blue, color.alpha);
    // Only ARGB keeps alpha: an RGB pixel takes the colour as it is, not faded by its alpha.
    if (s->image.getFormat() == juce::Image::RGB) packed |= 0xFF000000u;
    try {
        s->image.setPixelAt(x, y, juce::Colour(packed));
    } catch (...) {
    }
}

void jgraphics_image_surface_clear(t_jsurface *s, int32_t x, int32_t y, int32_t width,
                                   int32_t height) noexcept
{
    if (!has_image(s)) return;
    juce::Rectangle<int> area = clipped(s, x, y, width, height);
    if (area.isEmpty()) return;
    try {
        juce::Image::BitmapData bits(s->image, area.getX(), area.getY(), area.getWidth(),
                                     area.getHeight(), juce::Image::BitmapData::writeOnly);
        // Each row is cleared on its own and only over the area's width, because the bytes up to
        // the next line can belong to pixels beside it. Zero bytes mean transparent in an ARGB
        // image and black in an RGB one.
        for (int row = 0; row < bits.height; ++row)
            std::memset(bits.getLinePointer(row), 0,
                        static_cast<size_t>(bits.width) * static_cast<size_t>(bits.pixelStride));
    } catch (...) {
    }
}

void jgraphics_image_surface_scroll(t_jsurface *s, int32_t x, int32_t y, int32_t width,
                                    int32_t height, int32_t dx, int32_t dy,
                                    t_jpath **exposed) noexcept
{
    if (!has_image(s)) return;
    try {
        juce::Rectangle<int> area = clipped(s, x, y, width, height);
        if (!area.isEmpty()) {
            // The target is clipped to the image, not to the rectangle given, so pixels can land
            // beside that rectangle. The source is then found by stepping back from the clipped
            // target: with an area 100 wide filling the image and dx = -30, the target is columns
            // 0 to 69 and the source starts at 30.
            juce::Rectangle<int> to = clipped(s, area.getX() + dx, area.getY() + dy,
                                              area.getWidth(), area.getHeight());
            s->image.moveImageSection(to.getX(), to.getY(), to.getX() - dx, to.getY() - dy,
                                      to.getWidth(), to.getHeight());
        }
        // The strips come from the caller's rectangle, unclipped, and are answered even when
        // nothing was moved. Their pixels are not cleared here. The caller owns the path, which is
        // empty for a move of (0, 0); *exposed stays unwritten if building it throws.
        if (!exposed) return;
        auto path = std::make_unique<t_jpath>();
        for (const juce::Rectangle<int> &r : uncovered(x, y, width, height, dx, dy))
            path->path.addRectangle(r.toFloat());
        *exposed = path.release();
    } catch (...) {
    }
}

unsigned char *jgraphics_image_surface_lockpixels(t_jsurface *s, int32_t x, int32_t y,
                                                  int32_t width, int32_t height,
                                                  int32_t *linestride,
                                                  int32_t *pixelstride) noexcept
{
    return lock(s, x, y, width, height, linestride, pixelstride,
                juce::Image::BitmapData::readWrite);
}

const unsigned char *jgraphics_image_surface_lockpixels_readonly(t_jsurface *s, int32_t x,
                                                                 int32_t y, int32_t width,
                                                                 int32_t height,
                                                                 int32_t *linestride,
                                                                 int32_t *pixelstride) noexcept
{
    return lock(s, x, y, width, height, linestride, pixelstride,
                juce::Image::BitmapData::readOnly);
}

// The pointer is ignored: with one lock to a surface, either unlock call ends whichever lock is
// current.
void jgraphics_image_surface_unlockpixels(t_jsurface *s, unsigned char *) noexcept
{
    jsurface_unlock(s);
}

void jgraphics_image_surface_unlockpixels_readonly(t_jsurface *s, const unsigned char *) noexcept
{
    jsurface_unlock(s);
}

void jgraphics_surface_get_device_offset(t_jsurface *s, double *x, double *y) noexcept
{
    if (!s) return;
    if (x) *x = s->device_offset_x;
    if (y) *y = s->device_offset_y;
}

void jgraphics_surface_set_device_offset(t_jsurface *s, double x, double y) noexcept
{
    if (!s) return;
    // setOrigin moves relative to the present origin, so it is given the change and not the new
    // offset. The change must be taken before the fields are overwritten; going from 10 to 14
    // moves the origin by 4.
    int moved_x = jsurface_pixels_local::rounded(x - s->device_offset_x),
        moved_y = jsurface_pixels_local::rounded(y - s->device_offset_y);
    s->device_offset_x = x;
    s->device_offset_y = y;
    if (s->graphics && (moved_x || moved_y)) s->graphics->setOrigin(moved_x, moved_y);
}
