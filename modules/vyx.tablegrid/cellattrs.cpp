// SPDX-License-Identifier: GPL-3.0-or-later
/* The effective attributes of a cell, read through the three definition stores, and the dirty
   marks the stores and commands give the patcher. */
#include "definitions.h"
#include "tablegrid.h"
#include "zol_patcheraccess.h"

namespace {

const definition_attrs *line_attrs(functionblock *fb, int32_t index)
{
    if (!fb) return nullptr;
    auto *d = static_cast<linedef *>(fb->operations.getcell(fb, index, 0));
    return d ? &d->attrs : nullptr;
}

const definition_attrs *cell_attrs(functionblock *fb, int32_t col, int32_t row)
{
    if (!fb) return nullptr;
    auto *d = static_cast<celldef *>(fb->operations.getcell(fb, col, row));
    return d ? &d->attrs : nullptr;
}

/* The box value, replaced in turn by each set value of the row, column and cell definition. */
int32_t effective(tablegrid *x, int32_t col, int32_t row, int32_t value,
                  int32_t definition_attrs::*field)
{
    const definition_attrs *chain[] = {line_attrs(x->rowdefs, row), line_attrs(x->coldefs, col),
                                       cell_attrs(x->celldefs, col, row)};
    for (const definition_attrs *a : chain)
        if (a && a->*field >= 0) value = a->*field;
    return value;
}

}  // namespace

int32_t tablegrid_celljust(tablegrid *x, int32_t col, int32_t row) noexcept
{
    return effective(x, col, row, x->just, &definition_attrs::just);
}

int32_t tablegrid_cellprecision(tablegrid *x, int32_t col, int32_t row) noexcept
{
    return effective(x, col, row, x->precision, &definition_attrs::precision);
}

int32_t tablegrid_cellreadonly(tablegrid *x, int32_t col, int32_t row) noexcept
{
    if (x->refkind == 1 && col == 0) return 1;
    return effective(x, col, row, x->readonly, &definition_attrs::readonly);
}

void tablegrid_setdirty(tablegrid *x) noexcept
{
    if (x->patcher) jpatcher_set_dirty(x->patcher, 1);
}

void tablegrid_setdirty_data(tablegrid *x) noexcept
{
    if (x->datadirty) tablegrid_setdirty(x);
}
