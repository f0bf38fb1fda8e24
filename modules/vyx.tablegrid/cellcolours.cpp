// SPDX-License-Identifier: GPL-3.0-or-later
/* The colours and justification of one cell. Background: the cell definition's, the header
   colour, the blend of the column's and row's, the column's, the row's, the box's. Text: the
   header text colour, the cell definition's, the blend, the column's, the row's, the box's. */
#include "cellcolours.h"

#include "definitions.h"
#include "functionblock.h"
#include "tablegrid.h"

namespace {

const definition_attrs *line(functionblock *fb, int32_t index)
{
    auto *d = fb ? static_cast<linedef *>(fb->operations.getcell(fb, index, 0)) : nullptr;
    return d ? &d->attrs : nullptr;
}

const definition_attrs *cell(functionblock *fb, int32_t col, int32_t row)
{
    auto *d = fb ? static_cast<celldef *>(fb->operations.getcell(fb, col, row)) : nullptr;
    return d ? &d->attrs : nullptr;
}

/* column + (row - column) x percent / 100, alpha 1. */
t_jrgba blend(const t_jrgba &column, const t_jrgba &row, int32_t percent)
{
    double f = percent / 100.0;
    return {column.red + (row.red - column.red) * f,
            column.green + (row.green - column.green) * f,
            column.blue + (row.blue - column.blue) * f, 1.0};
}

struct Chain {
    const definition_attrs *row, *column, *cell;
};

bool has_text(const definition_attrs *a)
{
    return a && a->fg_default == 0;
}

bool has_background(const definition_attrs *a)
{
    return a && a->bg_default == 0;
}

t_jrgba pick(tablegrid *x, const Chain &c, bool header, bool text)
{
    auto set = text ? has_text : has_background;
    auto colour = [&](const definition_attrs *a) { return text ? a->fg : a->bg; };
    int32_t percent = text ? x->fblend : x->bblend;
    if (text && header) return x->textcolor;
    if (set(c.cell)) return colour(c.cell);
    if (!text && header) return x->headercolor;
    if (set(c.row) && set(c.column) && percent != 0)
        return blend(colour(c.column), colour(c.row), percent);
    if (set(c.column)) return colour(c.column);
    if (set(c.row)) return colour(c.row);
    return text ? x->fgcolor : x->bgcolor;
}

}  // namespace

void tablegrid_cellstyle_of(tablegrid *x, int32_t col, int32_t row,
                            tablegrid_cellstyle *out) noexcept
{
    Chain c = {line(x->rowdefs, row), line(x->coldefs, col), cell(x->celldefs, col, row)};
    bool header = col < x->rowhead || row < x->colhead;
    out->header = header ? 1 : 0;
    out->just = tablegrid_celljust(x, col, row);
    out->background = pick(x, c, header, false);
    out->text = pick(x, c, header, true);
}

int32_t tablegrid_justflags(int32_t just) noexcept
{
    constexpr int32_t left = 1, right = 2, centred = 4, middle = 32;
    if (just == 1) return centred + middle;
    if (just == 2) return right + middle;
    return left + middle;
}
