// SPDX-License-Identifier: GPL-3.0-or-later
/* Matching and ordering of atoms, and the two sorts. Every exchange of two atoms exchanges the
   same two index atoms, so the index list tells where each output atom stood in the input. */
#include <cstring>
#include <utility>

#include "listops.h"

namespace {

bool is_number(const t_atom *a)
{
    return a->a_type == atomtype_long || a->a_type == atomtype_float;
}

double number(const t_atom *a)
{
    return a->a_type == atomtype_long ? static_cast<double>(a->a_w.w_long) : a->a_w.w_float;
}

// Numbers first, then symbols, then anything else.
int rank(const t_atom *a)
{
    if (is_number(a)) return 0;
    return a->a_type == atomtype_sym ? 1 : 2;
}

void exchange(t_atom *av, t_atom *index, int32_t i, int32_t j)
{
    std::swap(av[i], av[j]);
    if (index) std::swap(index[i], index[j]);
}

// x comes strictly after y in the direction's order.
bool after(const t_atom *x, const t_atom *y, bool descending)
{
    return descending ? listops_after(y, x) : listops_after(x, y);
}

void quicksort(t_atom *av, t_atom *index, int32_t lo, int32_t hi, bool descending)
{
    // The smaller part recurses and the larger is looped over: the exchanges are those of the
    // plain recursion, but the depth stays logarithmic, even for a sorted list at the limit.
    while (lo < hi) {
        const t_atom pivot = av[hi];
        int32_t i = lo - 1;
        int32_t j = hi;
        for (;;) {
            while (after(&pivot, &av[++i], descending)) {
            }
            --j;
            while (j >= lo && after(&av[j], &pivot, descending)) --j;
            if (i >= j) break;
            exchange(av, index, i, j);
        }
        exchange(av, index, i, hi);
        if (i - lo < hi - i) {
            quicksort(av, index, lo, i - 1, descending);
            lo = i + 1;
        } else {
            quicksort(av, index, i + 1, hi, descending);
            hi = i - 1;
        }
    }
}

}  // namespace

bool listops_match(const t_atom *a, const t_atom *b)
{
    if (a->a_type != b->a_type) return false;
    switch (a->a_type) {
    case atomtype_long: return a->a_w.w_long == b->a_w.w_long;
    case atomtype_float: return a->a_w.w_float == b->a_w.w_float;
    case atomtype_sym: return a->a_w.w_sym == b->a_w.w_sym;
    default: return false;
    }
}

bool listops_same(const t_atom *a, const t_atom *b)
{
    return a->a_type == b->a_type && std::memcmp(&a->a_w, &b->a_w, sizeof a->a_w) == 0;
}

bool listops_after(const t_atom *a, const t_atom *b)
{
    int ra = rank(a);
    int rb = rank(b);
    if (ra != rb) return ra > rb;
    if (ra == 0) return number(a) > number(b);  // false whenever a NaN takes part
    // strcmp compares bytes as unsigned characters, and a prefix comes first.
    if (ra == 1) return std::strcmp(a->a_w.w_sym->s_name, b->a_w.w_sym->s_name) > 0;
    return false;
}

void listops_selection_sort(t_atom *av, t_atom *index, int32_t n, int32_t direction)
{
    const bool descending = direction == -1;
    for (int32_t i = 0; i + 1 < n; ++i) {
        int32_t candidate = i;
        for (int32_t j = i + 1; j < n; ++j) {
            bool later = listops_after(&av[candidate], &av[j]);
            // Descending moves on at equal atoms too.
            if (descending ? !later : later) candidate = j;
        }
        exchange(av, index, i, candidate);
    }
}

void listops_sort(t_atom *av, t_atom *index, int32_t n, int32_t direction)
{
    if (n <= 6) {
        listops_selection_sort(av, index, n, direction);
        return;
    }
    quicksort(av, index, 0, n - 1, direction == -1);
}
