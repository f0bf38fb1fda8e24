// SPDX-License-Identifier: GPL-3.0-or-later
/* The tab bar's layouts: equal spacing (a grid of equal cells, each label cut until it fits),
   proportional spacing (widths by label; while the row is too wide the widest label loses a
   character, and only that label is measured again) and scrolling (one row at natural widths
   before the menu arrow). Icons load here on first need, once per position, and a renamed
   position loads its new file. Main thread; compiled into the tests and the benchmark too. */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "tab/tab.h"
#include "zol_jfont.h"
#include "zol_jgraphics.h"
#include "zol_path.h"
#include "zol_strutil.h"

namespace {

// Goes through tab_displaytext, so each call overwrites x->textbuf; a null label measures 0.
double tab_labelwidth(t_tab *x, t_jfont *font, int32_t i, int32_t limit)
{
    return tab_measure(font, tab_displaytext(x, i, limit));
}

/* The widths of every cut of one label from a single layout of its whole name: the glyphs'
   places give each prefix and suffix, so cutting a character measures nothing again. A name
   whose glyphs are not one a character is measured cut by cut instead. */
class LabelCuts {
public:
    LabelCuts() = default;
    LabelCuts(const LabelCuts &) = delete;
    LabelCuts &operator=(const LabelCuts &) = delete;
    ~LabelCuts()
    {
        if (layout) jtextlayout_destroy(layout);
    }
    // Call once per object: a second call would replace the layout pointer without destroying the
    // first. A count left at 0 makes width() measure every cut through the font instead.
    void lay(t_tab *x, t_jfont *font, int32_t i)
    {
        char clean[512];
        count = x->tabs[i] ? tab_clean(x->tabs[i]->s_name, clean) : 0;
        whole = tab_measure(font, clean);
        if (count == 0) return;
        layout = jtextlayout_create();
        if (!layout) {
            count = 0;
            return;
        }
        jtextlayout_settext(layout, clean, font);
        if (jtextlayout_getnumchars(layout) != count) count = 0;
        t_rect box{};
        // The first character need not start at x = 0, so prefix() subtracts its place from every
        // later one.
        origin = count && jtextlayout_getcharbox(layout, 0, &box) == ZOL_ERR_NONE ? box.x : 0;
    }
    // The width tab_displaytext's text of the limit has; dots is the width of "...".
    double width(t_tab *x, t_jfont *font, int32_t i, int32_t limit, double dots)
    {
        if (count == 0) return tab_labelwidth(x, font, i, limit);
        // From here each case must mirror the cuts of tab_displaytext; if one changes, the other
        // has to follow or the widths no longer match what is drawn.
        if (!x->truncate || limit >= count) return whole;
        const int32_t l = std::max(limit, 0);
        if (l <= 3) return prefix(l);
        if (x->truncate == 2) {
            // With count 10 and limit 5, half is 2 and from is 8: one character, the dots, then
            // the last two. An odd limit asks for one character past the end (8 + 3 = 11), which
            // the min holds at count.
            const int32_t half = l / 2, from = count - half;
            return prefix(half - 1) + dots + prefix(std::min(count, from + l - half)) - prefix(from);
        }
        return prefix(l - 1) + dots;
    }

private:
    // The left edge of character k is where the first k characters end. There is no character at k
    // = count, so the whole width stands in, as it does when the lookup fails.
    double prefix(int32_t k)
    {
        if (k <= 0) return 0;
        if (k >= count) return whole;
        t_rect box{};
        return jtextlayout_getcharbox(layout, k, &box) == ZOL_ERR_NONE ? box.x - origin : whole;
    }
    t_jtextlayout *layout = nullptr;
    int32_t count = 0;
    double whole = 0, origin = 0;
};

struct Grid {
    int32_t rows, cols;
    double rowh;
};

// Picks rows by how many text lines fit the height, then columns by rounding. Five tabs in h = 100
// with lineh = 30 give 3 rows and int(5 / 3 + 0.5) = 2 columns, each row 33.3 high. The single-row
// return leaves rowh at 0, which is harmless because the only row index is 0.
Grid tab_grid(int32_t n, double h, double lineh, bool multiline)
{
    Grid g{1, std::max(n, 1), 0};
    if (!multiline || n < 1 || !(lineh > 0) || h < 2 * lineh) return g;
    g.rows = static_cast<int32_t>(std::min<double>(n, std::floor(h / lineh)));
    g.rows = std::max(g.rows, 1);
    g.cols = static_cast<int32_t>(double(n) / g.rows + 0.5);
    // Rounding down can leave too few cells, so columns grow and rows shrink until all tabs fit.
    // The loop after it drops rows that would stay empty: 8 tabs in 5 rows of 2 need only 4.
    while (g.rows * g.cols < n) {
        ++g.cols;
        if (g.rows > 1) --g.rows;
    }
    while (g.rows * g.cols > n && (g.rows - 1) * g.cols >= n) --g.rows;
    g.rowh = h / g.rows;
    return g;
}

void tab_layout_equal(t_tab *x, t_jfont *font, double w, double h, const Grid &g, double sx,
                      double hsx, double hsy, t_tablayout *out)
{
    // Segments are parted by one pixel instead of the spacing: w = 302 with 3 columns gives cells
    // of 100 at x = 0, 101 and 202. Unsegmented, w = 300 with spacing 4 gives tabs 96 wide at 2,
    // 102 and 202.
    const double colw = x->segmented ? (w - (g.cols - 1)) / g.cols : w / g.cols;
    for (int32_t i = 0; i < x->numtabs; ++i) {
        const int32_t col = i % g.cols, row = i / g.cols;
        t_rect &r = out->rect[i];
        r.x = x->segmented ? col * colw + col : col * colw + hsx;
        r.y = row * g.rowh + hsy / 2;
        r.width = colw - sx;
        r.height = h / g.rows - hsy;
    }
    if (!x->truncate) return;
    for (int32_t i = 0; i < x->numtabs; ++i) {
        int32_t &limit = out->limit[i];
        // Icon tabs have limit 0 and never enter this loop; a label keeps at least one character
        // even when that is still too wide.
        while (limit > 1 &&
               tab_labelwidth(x, font, i, limit) + 2 * x->margin >= out->rect[i].width)
            --limit;
    }
}

void tab_layout_proportional(t_tab *x, t_jfont *font, double w, double h, const Grid &g,
                             double sx, double hsy, t_tablayout *out)
{
    double widths[tab_max];
    const double dots = tab_measure(font, "...");
    for (int32_t row = 0; row < g.rows; ++row) {
        const int32_t first = row * g.cols, end = std::min(first + g.cols, x->numtabs);
        const int32_t m = end - first;
        if (m <= 0) break;
        // One set per row, so the text layouts of a row are destroyed before the next row is
        // measured.
        LabelCuts cuts[tab_max];
        bool icon[tab_max];
        double sum = 0;
        for (int32_t i = first; i < end; ++i) {
            icon[i] = tab_isicon(x->tabs[i]);
            if (icon[i]) {
                widths[i] = tab_iconwidth(x, i, h);
            } else {
                cuts[i].lay(x, font, i);
                widths[i] = cuts[i].width(x, font, i, out->limit[i], dots);
            }
            sum += widths[i];
        }
        // Space no label can use: the margins on both sides of each tab and the gaps between tabs,
        // of one pixel when segmented.
        const double fixed = x->segmented ? 2.0 * x->margin * m + (m - 1)
                                          : (m - 1) * sx + 2.0 * x->margin * m;
        const double avail = w - fixed;
        while (sum >= avail) {
            int32_t widest = -1;
            for (int32_t i = first; i < end; ++i) {
                // Icons cannot be cut, and activesafe keeps the active tab's label whole. If
                // nothing else is left, the loop ends with the row still too wide.
                if (icon[i] || (x->activesafe && i == x->activetab)) continue;
                if (widest < 0 || widths[i] > widths[widest]) widest = i;
            }
            if (widest < 0 || out->limit[widest] <= 1) break;
            --out->limit[widest];
            const double now = cuts[widest].width(x, font, widest, out->limit[widest], dots);
            // The change is added with its sign, since a first cut can widen a short label: two
            // characters go but the dots come in.
            sum += now - widths[widest];
            widths[widest] = now;
        }
        // Shares the rest equally so the row ends at w. With w = 300, three tabs, margin 5 and
        // spacing 4, fixed is 38 and avail 262; labels summing to 202 give each tab 20 more. When
        // the labels could not be cut enough, extra is negative and the tabs shrink instead.
        const double extra = (avail - sum) / m;
        double at = 0;
        for (int32_t i = first; i < end; ++i) {
            t_rect &r = out->rect[i];
            r.x = at;
            r.width = widths[i] + 2.0 * x->margin + extra;
            r.y = row * g.rowh + hsy / 2;
            r.height = h / g.rows - hsy;
            at += r.width + (x->segmented ? 1 : sx);
        }
    }
}

// Labels are never cut here. Tabs that end past the arrow zone still get a rectangle, and
// painting, hovering and the menu tell them apart by that right edge.
void tab_layout_scrolling(t_tab *x, t_jfont *font, double w, double h, double sx, double hsx,
                          t_tablayout *out)
{
    out->rows = 1;
    double widths[tab_max], sum = 0;
    for (int32_t i = 0; i < x->numtabs; ++i) {
        widths[i] = tab_isicon(x->tabs[i])
                        ? 0.8 * tab_iconwidth(x, i, h) + 2.0 * x->margin
                        : tab_labelwidth(x, font, i, out->limit[i]) + sx + 2.0 * x->margin;
        sum += widths[i];
    }
    x->allfit = w - tab_arrow_zone > sum;
    double at = 0.75 * sx;
    for (int32_t i = 0; i < x->numtabs; ++i) {
        out->rect[i] = {at, 2, widths[i] - hsx, h - 4};
        at += widths[i];
    }
    // k becomes the number of tabs that end before the arrow zone.
    int32_t k = x->numtabs;
    for (int32_t i = 0; i < x->numtabs; ++i) {
        if (out->rect[i].x + out->rect[i].width > w - tab_arrow_zone) {
            k = i;
            break;
        }
    }
    // Without a single fitting tab there is no last one to read and nothing to divide by.
    if (k < 1) return;
    const t_rect &last = out->rect[k - 1];
    // Spreads the fitting tabs over the free space. With w = 212, k = 4 and the last ending at
    // 160, extra is 10 and the tabs move by 0, 10, 20 and 30. The last then ends at 190, still
    // before the arrow, and tabs past it only move further right, so the same ones stay hidden.
    const double extra = (w - 12 - (last.x + last.width)) / k;
    if (extra > 0)
        for (int32_t j = 0; j < x->numtabs; ++j) out->rect[j].x += j * extra;
}

}  // namespace

// Looks for ".svg" anywhere in the name, in lower case only.
bool tab_isicon(t_symbol *name) noexcept
{
    return name && std::strstr(name->s_name, ".svg");
}

void tab_forgeticon(t_tab *x, int32_t i) noexcept
{
    if (i < 0 || i >= tab_max) return;
    // The failure marker is no real object and must never reach jsvg_destroy.
    if (x->icons[i] && x->icons[i] != tab_icon_failed) jsvg_destroy(x->icons[i]);
    x->icons[i] = nullptr;
    x->iconnames[i] = nullptr;
}

double tab_measure(t_jfont *font, const char *text) noexcept
{
    double w = 0, h = 0;
    if (text && *text) jfont_text_measure(font, text, &w, &h);
    return w;
}

// The icon of tab i, loaded on first use; null when it is no icon tab or did not load.
t_jsvg *tab_loadicon(t_tab *x, int32_t i) noexcept
{
    if (i < 0 || i >= tab_max || i >= x->numtabs || !tab_isicon(x->tabs[i])) return nullptr;
    // Compares symbol pointers, not text. This also clears a failure marker, so a renamed tab gets
    // a new try.
    if (x->iconnames[i] != x->tabs[i]) tab_forgeticon(x, i);
    if (!x->icons[i]) {
        char name[ZOL_PATH_MAX];
        snprintf_zero(name, sizeof name, "%s", x->tabs[i]->s_name);
        int16_t path = 0;
        t_fourcc type = 0;
        t_jsvg *svg = nullptr;
        if (locatefile_extended(name, &path, &type, nullptr, 0) == 0)
            svg = jsvg_create_from_file(name, path);
        // Storing the marker keeps a missing file from being searched for again at every paint and
        // mouse event.
        x->icons[i] = svg ? svg : tab_icon_failed;
        x->iconnames[i] = x->tabs[i];
    }
    return x->icons[i] == tab_icon_failed ? nullptr : x->icons[i];
}

double tab_iconwidth(t_tab *x, int32_t i, double height) noexcept
{
    t_jsvg *svg = tab_loadicon(x, i);
    double w = 0, h = 0;
    if (svg) jsvg_get_size(svg, &w, &h);
    // A 40 by 20 icon at height 30 is 60 wide.
    return h > 0 ? w * height / h : 0;
}

void tab_layout(t_tab *x, t_jfont *font, double w, double h, t_tablayout *out) noexcept
{
    double lineh = 0, ignored = 0;
    // Only the line height is wanted, for the grid; the width is thrown away.
    jfont_text_measure(font, "ABCDEFGHIGLMNOPQRTUVWXYZabcdefghijklmnopqrstuvwxyz", &ignored,
                       &lineh);
    out->rows = 1;
    for (int32_t i = 0; i < x->numtabs; ++i) {
        // Limits start at the full character count and the layouts only lower them, so this must
        // run before any of them.
        out->limit[i] = tab_isicon(x->tabs[i]) ? 0 : tab_charcount(x->tabs[i]);
        out->rect[i] = {0, 0, 0, 0};
    }
    const double sx = x->segmented ? 0 : x->spacing_x, hsx = sx / 2, hsy = x->spacing_y / 2;
    const bool multiline = !x->segmented && x->multiline;
    // Tested before the empty check, so allfit is refreshed even when there are no tabs.
    if (x->scrollmode) {
        tab_layout_scrolling(x, font, w, h, sx, hsx, out);
        return;
    }
    if (x->numtabs == 0) return;
    const Grid g = tab_grid(x->numtabs, h, lineh, multiline);
    out->rows = g.rows;
    if (x->mode == 0) tab_layout_equal(x, font, w, h, g, sx, hsx, hsy, out);
    else tab_layout_proportional(x, font, w, h, g, sx, hsy, out);
}

