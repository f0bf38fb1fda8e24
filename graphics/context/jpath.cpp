// SPDX-License-Identifier: GPL-3.0-or-later
/* Path objects copied out of a context, and the questions asked of paths: their elements as
   fixed records, lengths and points along them, stroke outlines, crossings, containment,
   extents and the current point. Measuring flattens curves with the toolkit's tolerance 0.6.
   Nothing here throws into a caller. Main thread. */
#include <algorithm>
#include <cstring>
#include <memory>

#include "graphics/context/jgraphics_internal.h"
#include "graphics/context/jgraphics_toolkit.h"
#include "graphics/context/jpath_internal.h"
#include "zol_sysmem.h"

namespace {

// Lengths, points along a path and extents share this one tolerance, so a distance taken from
// jgraphics_path_getlength refers to the same flattened line that jgraphics_path_getpointalongpath
// walks.
constexpr float measuring_tolerance = 0.6f;

// Callers receive these records through an untyped pointer, so field order and sizes are part of
// the interface: six 4-byte floats and a 4-byte type make 28 bytes.
struct ElementRecord {
    float points[6];
    int32_t type;
};
static_assert(sizeof(ElementRecord) == 28);

}  // namespace

// Stops at the first line or curve. An empty path answers false, and so does a start followed by a
// close.
bool jpath_has_segments(const juce::Path &path) noexcept
{
    juce::Path::Iterator it(path);
    while (it.next())
        if (it.elementType != juce::Path::Iterator::startNewSubPath &&
            it.elementType != juce::Path::Iterator::closePath)
            return true;
    return false;
}

// Only the linear part counts, so a translation changes nothing. Scaling by 3 across and 1 down
// gives x = 2.121 and y = 0.707, hence about 2.236, a value between the two factors.
float jpath_transform_scale(const juce::AffineTransform &t) noexcept
{
    if (t.isIdentity()) return 1.0f;
    float x = (t.mat00 + t.mat01) * 0.70710677f, y = (t.mat10 + t.mat11) * 0.70710677f;
    return std::sqrt(x * x + y * y);
}

t_jpath *jgraphics_copy_path(t_jgraphics *g) noexcept
{
    if (!g) return nullptr;
    try {
        // The copy holds its own path, so later drawing in the context does not reach it.
        // Ownership passes to the caller, who gives it back through jgraphics_path_destroy.
        return std::make_unique<t_jpath>(t_jpath{g->path}).release();
    } catch (...) {
        return nullptr;
    }
}

void jgraphics_path_destroy(t_jpath *path) noexcept
{
    std::unique_ptr<t_jpath> gone(path);
}

t_atom_long jgraphics_path_getpathelems(t_jpath *path, void **elements) noexcept
{
    if (!path || !elements) return 0;
    t_atom_long count = 0;
    // A first pass only counts, because the block must be sized before it is filled. Sub-path
    // starts and closes count as elements too.
    juce::Path::Iterator counting(path->path);
    while (counting.next()) ++count;
    *elements = nullptr;
    if (count == 0) return 0;
    auto *records = reinterpret_cast<ElementRecord *>(
        sysmem_newptrclear(static_cast<t_ptr_size>(count) * sizeof(ElementRecord)));
    // An empty path and a failed allocation both answer 0 with *elements null. Otherwise the
    // caller owns the block.
    if (!records) return 0;
    juce::Path::Iterator it(path->path);
    for (ElementRecord *record = records; it.next(); ++record) {
        const float all[6] = {it.x1, it.y1, it.x2, it.y2, it.x3, it.y3};
        // Only the coordinates that belong to the element are copied; the rest of the record keeps
        // the zeros of the cleared block. A quadratic copies four floats, its control point and
        // then its end.
        int used = 0;
        switch (it.elementType) {
        case juce::Path::Iterator::startNewSubPath: record->type = 0; used = 2; break;
        case juce::Path::Iterator::lineTo: record->type = 1; used = 2; break;
        case juce::Path::Iterator::quadraticTo: record->type = 2; used = 4; break;
        case juce::Path::Iterator::cubicTo: record->type = 3; used = 6; break;
        case juce::Path::Iterator::closePath: record->type = 4; used = 0; break;
        }
        std::copy_n(all, used, record->points);
    }
    *elements = records;
    return count;
}

void jgraphics_path_getpointalongpath(t_jpath *path, double distance, double *x,
                                      double *y) noexcept
{
    if (!path) return;
    // A distance past the end answers the last point of the path. A null path leaves both outputs
    // untouched, and either output may be null.
    juce::Point<float> p = path->path.getPointAlongPath(static_cast<float>(distance),
                                                        juce::AffineTransform(),
                                                        measuring_tolerance);
    if (x) *x = p.x;
    if (y) *y = p.y;
}

double jgraphics_path_getlength(t_jpath *path) noexcept
{
    if (!path) return 0.0;
    double length = 0.0;
    // The flattener also yields the line that closes a sub-path, so a closed square of side 10
    // measures 40, while a jump to a new sub-path adds nothing.
    juce::PathFlatteningIterator it(path->path, juce::AffineTransform(), measuring_tolerance);
    while (it.next()) length += juce::Point<float>(it.x1, it.y1).getDistanceFrom({it.x2, it.y2});
    return length;
}

t_jpath *jgraphics_path_createstroked(t_jpath *path, double thickness, int32_t cap) noexcept
{
    if (!path) return nullptr;
    try {
        // Values other than 0 and 1 all select square ends.
        auto ends = cap == 0 ? juce::PathStrokeType::butt
                    : cap == 1 ? juce::PathStrokeType::rounded
                               : juce::PathStrokeType::square;
        auto stroked = std::make_unique<t_jpath>();
        // The result is an outline to be filled, not a line to be stroked again. Thickness is in
        // the path's own coordinates, half to each side: 4 reaches 2 from the line.
        juce::PathStrokeType(static_cast<float>(thickness), juce::PathStrokeType::mitered, ends)
            .createStrokedPath(stroked->path, path->path, juce::AffineTransform(), 1.0f);
        return stroked.release();
    } catch (...) {
        return nullptr;
    }
}

int32_t jgraphics_path_object_intersects_line(t_jpath *path, double x1, double y1, double x2,
                                              double y2) noexcept
{
    if (!path) return 0;
    // The ends are taken as already in the path's coordinates, since a path object carries no user
    // matrix to convert them with.
    juce::Line<float> line(static_cast<float>(x1), static_cast<float>(y1),
                           static_cast<float>(x2), static_cast<float>(y2));
    return path->path.intersectsLine(line, 1.0f) ? 1 : 0;
}

int32_t jgraphics_path_intersects_line(t_jgraphics *g, double x1, double y1, double x2,
                                       double y2) noexcept
{
    if (!g) return 0;
    auto ax = static_cast<float>(x1), ay = static_cast<float>(y1);
    auto bx = static_cast<float>(x2), by = static_cast<float>(y2);
    // The context keeps its path with the user matrix already applied, so the ends are converted
    // before the test. Under a translation of 10 across, a user x of 5 is tested at 15.
    g->state->user.transformPoints(ax, ay, bx, by);
    return g->path.intersectsLine({ax, ay, bx, by}, 1.0f) ? 1 : 0;
}

int32_t jgraphics_in_fill(t_jgraphics *g, double x, double y) noexcept
{
    if (!g) return 0;
    auto px = static_cast<float>(x), py = static_cast<float>(y);
    g->state->user.transformPoint(px, py);
    // The path's own winding rule decides what is inside, so a hole under the even-odd rule
    // answers 0.
    return g->path.contains(px, py, 1.0f) ? 1 : 0;
}

void jgraphics_fill_extents(t_jgraphics *g, double *x1, double *y1, double *x2,
                            double *y2) noexcept
{
    if (!g) return;
    // The box starts inside out so that the first segment replaces all four limits.
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    // Flattening makes the limits follow the curve itself rather than its control points, which
    // may lie well outside it.
    juce::PathFlatteningIterator it(g->path, juce::AffineTransform(), measuring_tolerance);
    while (it.next()) {
        left = std::min({left, it.x1, it.x2});
        right = std::max({right, it.x1, it.x2});
        top = std::min({top, it.y1, it.y2});
        bottom = std::max({bottom, it.y1, it.y2});
    }
    // Limits are gathered in context coordinates and converted only at the end. Under a scale of
    // 2, a limit of 40 is answered as 20.
    g->state->inverse_user.transformPoint(left, top);
    g->state->inverse_user.transformPoint(right, bottom);
    if (x1) *x1 = left;
    if (y1) *y1 = top;
    if (x2) *x2 = right;
    if (y2) *y2 = bottom;
}

void jgraphics_get_current_point(t_jgraphics *g, double *x, double *y) noexcept
{
    if (!g) return;
    // The toolkit answers the origin for an empty path, and that point is converted to user
    // coordinates like any other.
    juce::Point<float> p = g->path.getCurrentPosition();
    g->state->inverse_user.transformPoint(p.x, p.y);
    if (x) *x = p.x;
    if (y) *y = p.y;
}
