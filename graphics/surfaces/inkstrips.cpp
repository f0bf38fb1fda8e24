// SPDX-License-Identifier: GPL-3.0-or-later
/* Strips of rows to copy a picture in: see inkstrips.h. */
#include "graphics/surfaces/inkstrips.h"

#include <algorithm>

namespace {

// Strips grow greedily downwards in one pass, each widening to hold its rows. A blank row ends a
// strip and belongs to none.
constexpr int copySlack = 64;  // clear pixels worth one more copy call

}  // namespace

void inkstrips_cut(const int *left, const int *right, int rows, std::vector<InkStrip> &strips)
{
    strips.clear();
    const auto inked = [&](int y) { return left[y] <= right[y]; };
    for (int y = 0; y < rows;) {
        if (!inked(y)) {
            ++y;
            continue;
        }
        InkStrip strip{y, y + 1, left[y], right[y]};
        int ink = strip.right - strip.left + 1;
        for (; strip.end < rows && inked(strip.end); ++strip.end) {
            const int e = strip.end;
            const int l = std::min(strip.left, left[e]), r = std::max(strip.right, right[e]);
            const int more = ink + right[e] - left[e] + 1;
            // Columns 0 to 9 above 100 to 109 would cover 110 * 2 = 220 pixels against 20 + 10 +
            // 64 = 94, so the lower row starts a new strip.
            if ((r - l + 1) * (e - strip.top + 1) > more + more / 2 + copySlack) break;
            strip.left = l, strip.right = r, ink = more;
        }
        strips.push_back(strip);
        y = strip.end;
    }
}
