// SPDX-License-Identifier: GPL-3.0-or-later
/* What each mode does with a message at the left inlet, at the right inlet and with a bang.
   Most modes store the input in store A and compute from the stores, so a bang computes again.
   Outputs are built in private buffers before the first one leaves: a message that comes back
   into the box while it outputs may change the stores but never what is being sent. */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "listops.h"
#include "zol_post.h"

namespace {

// The input is already cut to the limit, so it fits the store. An empty message leaves the store
// empty.
void store_a(t_listops *x, const listops_input &in)
{
    in.copy_to(x->a);
    x->count_a = in.n;
}

void store_b(t_listops *x, const listops_input &in)
{
    in.copy_to(x->b);
    x->count_b = in.n;
}

void copy_atoms(t_atom *dst, const t_atom *src, int32_t n)
{
    if (n > 0) std::memcpy(dst, src, sizeof(t_atom) * static_cast<size_t>(n));
}

// Anything below 1 gives 0, and with limit 256 a value of 300 gives 256.
int32_t clamp_size(t_listops *x, int32_t v)
{
    return v >= 1 ? static_cast<int32_t>(std::min<t_atom_long>(v, x->limit)) : 0;
}

// With n = 0 nothing matches, so an empty store B filters nothing out.
bool matches_any(const t_atom *a, const t_atom *av, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        if (listops_match(a, &av[i])) return true;
    }
    return false;
}

void send_bang(t_outlet *o)
{
    outlet_bang(o);
}

// --- group

void group_send_store(t_listops *x)
{
    int32_t n = x->count_a;
    listops_buffer out(n);
    if (!out.av) return;
    copy_atoms(out.av, x->a, n);
    x->count_a = 0;
    listops_send_private(x->left, n, out.av);
}

// With size 3, an empty store and seven atoms, two groups of three go out directly and the seventh
// atom waits in store A.
void group_left(t_listops *x, const listops_input &in)
{
    // Mode and size are read again on each turn, because an output can come back and change them.
    for (int32_t i = 0; i < in.n && x->mode == LISTOPS_GROUP;) {
        int32_t g = x->arg;
        if (g < 1) return;
        // Whole groups skip the store only while it is empty; otherwise the waiting atoms would
        // lose their place in front.
        if (x->count_a == 0 && in.n - i >= g) {
            listops_buffer out(g);
            if (!out.av) return;
            for (int32_t k = 0; k < g; ++k) out.av[k] = in.at(i + k);
            i += g;
            listops_send_private(x->left, g, out.av);
            continue;
        }
        x->a[x->count_a++] = in.at(i++);
        if (x->count_a >= g) group_send_store(x);
    }
}

// --- iter

void iterate(t_listops *x)
{
    if (x->arg < 1) return;
    // The earlier value is put back at the end, so an iteration started from within another does
    // not lift the outer one's guard. While it is set, listops_right refuses a new size.
    uint8_t was = x->iterating;
    x->iterating = 1;
    // A new mode, or a clear that sets the size or count to zero, ends the loop at its next turn.
    for (int32_t offset = 0; x->mode == LISTOPS_ITER && x->arg >= 1 && offset < x->count_a;) {
        int32_t c = x->arg;
        int32_t k = std::min(c, x->count_a - offset);
        copy_atoms(x->a, x->b + offset, k);
        listops_send(x->left, k, x->a);
        offset += c;
    }
    x->iterating = was;
}

// --- modes that compute from store A (and B)

void join(t_listops *x)
{
    int32_t n = x->count_a;
    // The second list is cut to what the limit leaves: 200 and 100 atoms with limit 256 take 56
    // from store B.
    int32_t m = static_cast<int32_t>(std::min<t_atom_long>(x->count_b, x->limit - n));
    listops_buffer out(n + m);
    if (!out.av) return;
    copy_atoms(out.av, x->a, n);
    copy_atoms(out.av + n, x->b, m);
    listops_send_private(x->left, n + m, out.av);
}

void rot(t_listops *x)
{
    int32_t n = x->count_a;
    if (n < 1) return;
    listops_buffer out(n);
    if (!out.av) return;
    // Reducing the distance first keeps i - r small. Distance 1 on "1 2 3 4" reads index 3 for i =
    // 0 and gives "4 1 2 3"; the added n repairs the negative remainder C++ yields for negative
    // numbers.
    int32_t r = x->arg % n;
    for (int32_t i = 0; i < n; ++i) out.av[i] = x->a[((i - r) % n + n) % n];
    listops_send_private(x->left, n, out.av);
}

// Store A stays shuffled, so a bang shuffles the last result again. The positions in store B go
// through the same swaps and refer to the order before this call.
void scramble(t_listops *x)
{
    int32_t n = x->count_a;
    for (int32_t i = 0; i < n; ++i) atom_setlong(&x->b[i], i);
    x->count_b = n;
    for (int32_t i = 0; i < n; ++i) {
        int32_t j = listops_random_next(&x->random) % n;
        std::swap(x->a[i], x->a[j]);
        std::swap(x->b[i], x->b[j]);
    }
    listops_buffer items(n);
    listops_buffer index(n);
    if (!items.av || !index.av) return;
    copy_atoms(items.av, x->a, n);
    copy_atoms(index.av, x->b, n);
    // The right outlet goes first, so whatever it feeds is set when the left list arrives. The
    // other modes with two outputs keep this order.
    listops_send_private(x->right, n, index.av);
    listops_send_private(x->left, n, items.av);
}

void sect(t_listops *x)
{
    int32_t n = x->count_a;
    int32_t kept = 0;
    listops_buffer out(n);
    if (!out.av) return;
    if (n > 0 && x->count_b > 0) {
        for (int32_t i = 0; i < n; ++i) {
            // The second test drops repeats: "1 2 2 3" against "2 3 4" gives "2 3", in the order
            // of store A.
            if (matches_any(&x->a[i], x->b, x->count_b) && !matches_any(&x->a[i], out.av, kept))
                out.av[kept++] = x->a[i];
        }
    }
    if (kept > 0) {
        listops_send_private(x->left, kept, out.av);
    } else {
        send_bang(x->right);
    }
}

// slice sends the left part left; ecils counts its size from the right.
void split(t_listops *x, int32_t left_size)
{
    int32_t n = x->count_a;
    listops_buffer out(n);
    if (!out.av) return;
    copy_atoms(out.av, x->a, n);
    if (left_size < n) listops_send_private(x->right, n - left_size, out.av + left_size);
    listops_send_private(x->left, std::min(left_size, n), out.av);
}

void slice(t_listops *x)
{
    split(x, x->arg);
}

void ecils(t_listops *x)
{
    // Size 2 of five atoms makes a left part of 3. A size beyond the list is cut to its length, so
    // the left part is never negative.
    int32_t k = std::min(x->arg, x->count_a);
    split(x, x->count_a - k);
}

void union_(t_listops *x)
{
    int32_t n = x->count_a;
    // Room for the case where the lists share nothing, cut to the limit. Store A always fits
    // whole, and atoms of store B fill what is left.
    auto limit = static_cast<int32_t>(std::min<t_atom_long>(x->limit, n + x->count_b));
    listops_buffer out(limit);
    if (!out.av) return;
    copy_atoms(out.av, x->a, n);
    int32_t k = n;
    for (int32_t i = 0; i < x->count_b && k < limit; ++i) {
        if (!matches_any(&x->b[i], x->a, n)) out.av[k++] = x->b[i];
    }
    listops_send_private(x->left, k, out.av);
}

// Scans from the end for matches that do not overlap; positions go out leftmost first.
void sub(t_listops *x)
{
    int32_t n = x->count_a;
    int32_t m = x->count_b;
    // An empty sub-list sends nothing at all, not even a count of 0.
    if (m < 1) return;
    listops_buffer found(std::max(n, 1));
    if (!found.av) return;
    int32_t matches = 0;
    int32_t i = n - 1;
    int32_t k = m - 1;
    while (i >= 0) {
        while (k >= 0 && i >= 0) {
            if (listops_match(&x->a[i], &x->b[k])) {
                --k;
            } else {
                k = listops_match(&x->a[i], &x->b[m - 1]) ? m - 2 : m - 1;
            }
            --i;
        }
        // The list ran out in the middle of a match, so there is nothing more to record.
        if (k >= 0) break;
        // Here i is one before the match and positions count from 1, hence the 2. For "1 2" in "1
        // 2 1 2", the scan stops at i = 1 and records 3, then at i = -1 and records 1. The right
        // outlet sends 2, the left 1 and then 3.
        atom_setlong(&found.av[matches++], i + 2);
        k = m - 1;
    }
    listops_send_int(x->right, matches);
    for (int32_t j = matches - 1; j >= 0; --j) listops_send_int(x->left, found.av[j].a_w.w_long);
}

// The position counts from 1 for both nth and mth, as their setters have already converted it. Out
// of range, the whole list leaves on the right and nothing on the left.
void nth(t_listops *x)
{
    int32_t n = x->count_a;
    int32_t p = x->arg;
    bool inside = p >= 1 && p <= n;
    listops_buffer rest(n);
    if (!rest.av) return;
    int32_t k = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (inside && i == p - 1) {
            // A second atom from the right inlet replaces the picked one: position 2 of "10 20 30"
            // with 99 stored sends "10 99 30" right and 20 left.
            if (x->count_b > 0) rest.av[k++] = x->b[0];
        } else {
            rest.av[k++] = x->a[i];
        }
    }
    t_atom picked;
    // Copied before the right output, which could come back and change store A.
    if (inside) picked = x->a[p - 1];
    listops_send_private(x->right, k, rest.av);
    if (inside) listops_send_private(x->left, 1, &picked);
}

void lookup(t_listops *x)
{
    int32_t n = x->count_a;
    listops_buffer out(n);
    if (!out.av) return;
    int32_t k = 0;
    for (int32_t i = 0; i < n; ++i) {
        const t_atom *a = &x->a[i];
        // Store A holds positions from 0 into store B. Symbols and positions outside the list are
        // skipped, so "2 0 7" into "a b c" gives "c a".
        if (a->a_type != atomtype_long && a->a_type != atomtype_float) continue;
        t_atom_long index = listops_atom_long(a);
        if (index >= 0 && index < x->count_b) out.av[k++] = x->b[index];
    }
    listops_send_private(x->left, k, out.av);
}

void sort(t_listops *x)
{
    int32_t n = x->count_a;
    listops_buffer sorted(n);
    listops_buffer index(n);
    if (!sorted.av || !index.av) return;
    copy_atoms(sorted.av, x->a, n);
    // Store B is free for the positions because the right inlet only sets the direction in this
    // mode. Store A keeps the input order, so a bang can sort afresh in a new direction.
    for (int32_t i = 0; i < n; ++i) atom_setlong(&x->b[i], i);
    x->count_b = n;
    listops_sort(sorted.av, x->b, n, x->arg);
    copy_atoms(index.av, x->b, n);
    listops_send_private(x->right, n, index.av);
    listops_send_private(x->left, n, sorted.av);
}

void sum(t_listops *x)
{
    if (x->count_a < 1) return;
    double total = 0;
    bool any_float = false;
    for (int32_t i = 0; i < x->count_a; ++i) {
        const t_atom *a = &x->a[i];
        if (a->a_type == atomtype_long) total += static_cast<double>(a->a_w.w_long);
        if (a->a_type == atomtype_float) {
            total += a->a_w.w_float;
            any_float = true;
        }
    }
    // One float among the atoms makes the result a float, even when it is whole: "1 2" gives 3 and
    // "1 2." gives 3.0. Symbols add nothing.
    if (any_float) {
        outlet_float(x->left, total);
        return;
    }
    t_atom a;
    atom_setfloat(&a, total);
    listops_send_int(x->left, listops_atom_long(&a));
}

void median(t_listops *x)
{
    int32_t n = x->count_a;
    if (n < 1) return;
    for (int32_t i = 0; i < n; ++i) {
        if (x->a[i].a_type != atomtype_long && x->a[i].a_type != atomtype_float) {
            object_error(&x->ob, "median mode: list containing numbers only expected");
            return;
        }
    }
    // Sorts store A in place, which does no harm to a later bang, as the median does not depend on
    // order.
    listops_selection_sort(x->a, nullptr, n, 1);
    if (n % 2 == 1) {
        t_atom middle = x->a[n / 2];
        listops_send_private(x->left, 1, &middle);
        return;
    }
    // "1 2 3 4" gives 2.5 as a float, while "1 3" gives the integer 2.
    double mean = (atom_getfloat(&x->a[n / 2 - 1]) + atom_getfloat(&x->a[n / 2])) / 2;
    // The range test must come before the cast, which is undefined for values outside 32 bits. A
    // NaN fails it and goes out as a float.
    if (mean >= -2147483648.0 && mean <= 2147483647.0 &&
        static_cast<double>(static_cast<int32_t>(mean)) == mean) {
        listops_send_int(x->left, static_cast<int32_t>(mean));
    } else {
        outlet_float(x->left, mean);
    }
}

// Store B is a ring, and once it is full stream_pos is both the next slot and the oldest atom.
// Length 3 after 1 2 3 4 holds "4 2 3" with position 1, so oldest first gives "2 3 4" and the
// other order "4 3 2". Adding 2 * n keeps the index from going negative.
void stream_send(t_listops *x)
{
    int32_t n = x->arg;
    listops_buffer out(n);
    if (!out.av) return;
    int32_t pos = x->stream_pos;
    for (int32_t k = 0; k < n; ++k) {
        out.av[k] = x->stream_flags & listops_stream_oldest_first ? x->b[(pos + k) % n]
                                                                  : x->b[(pos - 1 - k + 2 * n) % n];
    }
    listops_send_int(x->right, 1);
    listops_send_private(x->left, n, out.av);
}

// Every atom causes an output. With length 3, the atoms 1 2 3 4 send 0, 0, then 1 with "1 2 3",
// then 1 with "2 3 4".
void stream_left(t_listops *x, const listops_input &in)
{
    for (int32_t i = 0; i < in.n && x->mode == LISTOPS_STREAM && x->arg >= 1; ++i) {
        if (x->stream_pos >= x->arg) x->stream_pos = 0;
        x->b[x->stream_pos] = in.at(i);
        if (++x->stream_pos == x->arg) {
            x->stream_pos = 0;
            x->stream_flags |= listops_stream_full;
        }
        if (x->stream_flags & listops_stream_full) {
            stream_send(x);
        } else {
            listops_send_int(x->right, 0);
        }
    }
}

// The sign sets the order and the size sets the length: -3 means three atoms, newest first. Zero
// or a size above the limit means the limit. Collecting starts over, which the 0 on the right
// reports.
void stream_right(t_listops *x, int32_t v)
{
    x->stream_flags &= static_cast<uint8_t>(~listops_stream_full);
    x->stream_pos = 0;
    // Widened first, because the lowest 32-bit value has no positive counterpart in 32 bits.
    t_atom_long n = v;
    if (n < 0) {
        n = -n;
        x->stream_flags &= static_cast<uint8_t>(~listops_stream_oldest_first);
    } else {
        x->stream_flags |= listops_stream_oldest_first;
    }
    if (n == 0 || n > x->limit) n = x->limit;
    x->arg = static_cast<int32_t>(n);
    listops_send_int(x->right, 0);
}

void unique(t_listops *x)
{
    int32_t n = x->count_a;
    listops_buffer out(n);
    if (!out.av) return;
    int32_t k = 0;
    for (int32_t i = 0; i < n; ++i) {
        // Only store B decides, so repeats within store A stay: "1 1 2 3" against 2 gives "1 1 3".
        if (!matches_any(&x->a[i], x->b, x->count_b)) out.av[k++] = x->a[i];
    }
    listops_send_private(x->left, k, out.av);
}

void lace(t_listops *x)
{
    int32_t n = x->count_a;
    if (n < 1) return;
    // The longer list is cut to the shorter, then the result to the limit: "1 2 3" with "a b"
    // gives "1 a 2 b".
    auto k = static_cast<int32_t>(std::min<t_atom_long>(2 * std::min(n, x->count_b), x->limit));
    listops_buffer out(k);
    if (!out.av) return;
    for (int32_t i = 0; i < k; ++i) out.av[i] = i % 2 == 0 ? x->a[i / 2] : x->b[i / 2];
    listops_send_private(x->left, k, out.av);
}

void delace(t_listops *x)
{
    int32_t n = x->count_a;
    if (n < 1) return;
    // An odd last atom is dropped: "1 2 3 4 5" sends "2 4" right and "1 3" left.
    int32_t k = n / 2;
    listops_buffer even(k);
    listops_buffer odd(k);
    if (!even.av || !odd.av) return;
    for (int32_t i = 0; i < k; ++i) {
        even.av[i] = x->a[2 * i];
        odd.av[i] = x->a[2 * i + 1];
    }
    listops_send_private(x->right, k, odd.av);
    listops_send_private(x->left, k, even.av);
}

// Store B holds the list to compare with, either the last one that differed or one set from the
// right inlet. An empty input leaves it as it was.
void change(t_listops *x)
{
    int32_t n = x->count_a;
    if (n < 1) return;
    bool same = n == x->count_b;
    for (int32_t i = 0; same && i < n; ++i) same = listops_match(&x->a[i], &x->b[i]);
    if (same) {
        listops_send_int(x->right, 0);
        return;
    }
    // Remembered before the output, so the same list coming back is seen as unchanged and a
    // feedback loop stops.
    copy_atoms(x->b, x->a, n);
    x->count_b = n;
    listops_buffer out(n);
    if (!out.av) return;
    copy_atoms(out.av, x->a, n);
    listops_send_int(x->right, 1);
    listops_send_private(x->left, n, out.av);
}

void compare(t_listops *x)
{
    int32_t n = x->count_a;
    if (n < 1) return;
    int32_t longer = std::max(n, x->count_b);
    listops_buffer out(longer);
    if (!out.av) return;
    int32_t k = 0;
    for (int32_t i = 0; i < longer; ++i) {
        // The length tests come first so neither store is read past its count. "1 2 3" against "1
        // 5" sends the positions "1 2" right and 0 left.
        if (i >= n || i >= x->count_b || !listops_match(&x->a[i], &x->b[i]))
            atom_setlong(&out.av[k++], i);
    }
    listops_send_private(x->right, k, out.av);
    listops_send_int(x->left, k == 0 ? 1 : 0);
}

void thin(t_listops *x)
{
    int32_t n = x->count_a;
    listops_buffer out(n);
    if (!out.av) return;
    int32_t k = 0;
    for (int32_t i = 0; i < n; ++i) {
        bool seen = false;
        // Raw values are compared here, so a repeated NaN with the same bits is dropped although
        // listops_match would never pair it. The first of each stays: "3 1 3 2 1" gives "3 1 2".
        for (int32_t j = 0; j < k && !seen; ++j) seen = listops_same(&x->a[i], &out.av[j]);
        if (!seen) out.av[k++] = x->a[i];
    }
    listops_send_private(x->left, k, out.av);
}

void filter(t_listops *x)
{
    int32_t n = x->count_a;
    listops_buffer kept(n);
    listops_buffer positions(n);
    if (!kept.av || !positions.av) return;
    int32_t k = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (matches_any(&x->a[i], x->b, x->count_b)) continue;
        kept.av[k] = x->a[i];
        // The shared count moves only here, after both arrays are written. "5 6 7" filtered by 6
        // gives positions "0 2" and atoms "5 7".
        atom_setlong(&positions.av[k++], i);
    }
    if (k == 0) return;
    listops_send_private(x->right, k, positions.av);
    listops_send_private(x->left, k, kept.av);
}

void swap(t_listops *x)
{
    int32_t n = x->count_a;
    listops_buffer out(n);
    if (!out.av) return;
    copy_atoms(out.av, x->a, n);
    // Pairs act one after the other on the result so far: "0 1 1 2" turns "a b c" into "b a c" and
    // then "b c a". An odd last index is ignored.
    for (int32_t i = 0; i + 1 < x->count_b; i += 2) {
        t_atom_long a = listops_atom_long(&x->b[i]);
        t_atom_long b = listops_atom_long(&x->b[i + 1]);
        if (a != b && a >= 0 && a < n && b >= 0 && b < n) std::swap(out.av[a], out.av[b]);
    }
    listops_send_private(x->left, n, out.av);
}

// With store A empty no index selects anything, and nothing is sent.
void indexmap(t_listops *x)
{
    int32_t n = x->count_a;
    int32_t m = x->count_b;
    if (n < 1 || m < 1) return;
    listops_buffer out(m);
    if (!out.av) return;
    for (int32_t i = 0; i < m; ++i) {
        // Positions outside the list go to its nearest end: "-1 0 9" on "a b c" gives "a a c". The
        // result has one atom per index, so it can be longer than the input.
        t_atom_long k = std::clamp<t_atom_long>(listops_atom_long(&x->b[i]), 0, n - 1);
        out.av[i] = x->a[k];
    }
    listops_send_private(x->left, m, out.av);
}

// Store A is a ring whose oldest atom is at arg. With limit 4, arg 3 and two atoms held, the next
// goes to slot 1. Atoms beyond the limit are dropped.
void queue_left(t_listops *x, const listops_input &in)
{
    for (int32_t i = 0; i < in.n && x->count_a < x->limit; ++i) {
        auto slot = static_cast<int32_t>((x->arg + x->count_a) % x->limit);
        x->a[slot] = in.at(i);
        ++x->count_a;
    }
    listops_send_int(x->right, x->count_a);
}

void queue_bang(t_listops *x)
{
    if (x->count_a == 0) return;
    // The queue is brought up to date before the outputs, so a bang that comes back takes the next
    // atom and not the same one.
    --x->count_a;
    t_atom item = x->a[x->arg];
    x->arg = x->arg + 1 >= x->limit ? 0 : x->arg + 1;
    listops_send_int(x->right, x->count_a);
    listops_send_private(x->left, 1, &item);
}

void stack_left(t_listops *x, const listops_input &in)
{
    for (int32_t i = 0; i < in.n && x->count_a < x->limit; ++i) x->a[x->count_a++] = in.at(i);
    listops_send_int(x->right, x->count_a);
}

void stack_bang(t_listops *x)
{
    if (x->count_a == 0) {
        // An empty stack answers with -1, whereas an empty queue stays silent.
        listops_send_int(x->right, -1);
        return;
    }
    --x->count_a;
    t_atom item = x->a[x->count_a];
    listops_send_int(x->right, x->count_a);
    listops_send_private(x->left, 1, &item);
}

void send_store_a(t_listops *x)
{
    listops_send(x->left, x->count_a, x->a);
}

// What a mode computes from its stores: after input at the left inlet, and again on a bang.
void compute(t_listops *x)
{
    switch (x->mode) {
    case LISTOPS_JOIN: join(x); break;
    case LISTOPS_LEN:
    case LISTOPS_REG:
    case LISTOPS_REV: send_store_a(x); break;
    case LISTOPS_ROT: rot(x); break;
    case LISTOPS_SCRAMBLE: scramble(x); break;
    case LISTOPS_SECT: sect(x); break;
    case LISTOPS_SLICE: slice(x); break;
    case LISTOPS_ECILS: ecils(x); break;
    case LISTOPS_UNION: union_(x); break;
    case LISTOPS_SUB: sub(x); break;
    case LISTOPS_NTH:
    case LISTOPS_MTH: nth(x); break;
    case LISTOPS_LOOKUP: lookup(x); break;
    case LISTOPS_SORT: sort(x); break;
    case LISTOPS_SUM: sum(x); break;
    case LISTOPS_MEDIAN: median(x); break;
    case LISTOPS_UNIQUE: unique(x); break;
    case LISTOPS_LACE: lace(x); break;
    case LISTOPS_DELACE: delace(x); break;
    case LISTOPS_CHANGE: change(x); break;
    case LISTOPS_COMPARE: compare(x); break;
    case LISTOPS_THIN: thin(x); break;
    case LISTOPS_FILTER: filter(x); break;
    case LISTOPS_SWAP: swap(x); break;
    case LISTOPS_INDEXMAP: indexmap(x); break;
    default: break;
    }
}

}  // namespace

void listops_left(t_listops *x, const listops_input &in)
{
    switch (x->mode) {
    case LISTOPS_GROUP: group_left(x, in); return;
    case LISTOPS_ITER:
        store_b(x, in);
        x->count_a = in.n;
        iterate(x);
        return;
    case LISTOPS_LEN:
        // This is the length after the cut to the limit, so 300 atoms with limit 256 give 256.
        atom_setlong(&x->a[0], in.n);
        x->count_a = 1;
        break;
    case LISTOPS_REV:
        for (int32_t i = 0; i < in.n; ++i) x->a[in.n - 1 - i] = in.at(i);
        x->count_a = in.n;
        break;
    case LISTOPS_QUEUE: queue_left(x, in); return;
    case LISTOPS_STACK: stack_left(x, in); return;
    case LISTOPS_STREAM: stream_left(x, in); return;
    default: store_a(x, in); break;
    }
    compute(x);
}

void listops_right(t_listops *x, const listops_input &in)
{
    x->arg_given = 1;
    t_atom first;
    if (in.n > 0) first = in.at(0);
    int32_t v = in.n > 0 ? listops_atom_arg(&first) : 0;
    if (x->mode == LISTOPS_ITER && x->iterating) {
        object_warn(&x->ob, "ignoring value during iteration");
        return;
    }
    // Kept before any clamping, so a larger limit can bring back the full value.
    x->given_value = v;
    switch (x->mode) {
    case LISTOPS_GROUP:
        x->arg = v >= 1 ? clamp_size(x, v) : static_cast<int32_t>(x->limit);
        x->count_a = 0;
        break;
    case LISTOPS_ITER:
    case LISTOPS_SLICE:
    case LISTOPS_ECILS: x->arg = clamp_size(x, v); break;
    case LISTOPS_ROT:
    case LISTOPS_SORT: x->arg = v; break;
    case LISTOPS_NTH:
    case LISTOPS_MTH: {
        // Positions for mth count from 0 and are stored counting from 1. The sum is made in 64
        // bits because the largest 32-bit value plus one would overflow.
        int64_t p = x->mode == LISTOPS_MTH ? static_cast<int64_t>(v) + 1 : v;
        x->arg = p >= 1 ? static_cast<int32_t>(std::min<int64_t>(p, x->limit)) : 0;
        x->count_b = 0;
        if (in.n > 1) {
            x->b[0] = in.at(1);
            x->count_b = 1;
        }
        break;
    }
    case LISTOPS_STREAM: stream_right(x, v); break;
    case LISTOPS_REG:
    case LISTOPS_SCRAMBLE: store_a(x, in); break;
    case LISTOPS_LEN:
    case LISTOPS_REV:
    case LISTOPS_QUEUE:
    case LISTOPS_STACK:
    case LISTOPS_SUM:
    case LISTOPS_MEDIAN:
    case LISTOPS_DELACE:
    case LISTOPS_THIN: break;
    default: store_b(x, in); break;
    }
}

void listops_bang(t_listops *x)
{
    switch (x->mode) {
    case LISTOPS_GROUP:
        // A bang sends an unfinished group as it is.
        if (x->count_a > 0) group_send_store(x);
        return;
    case LISTOPS_ITER: iterate(x); return;
    case LISTOPS_QUEUE: queue_bang(x); return;
    case LISTOPS_STACK: stack_bang(x); return;
    case LISTOPS_STREAM:
        if (x->stream_flags & listops_stream_full) {
            stream_send(x);
        } else {
            listops_send_int(x->right, 0);
        }
        return;
    default: compute(x); return;
    }
}

// Group and stream keep their size. The other modes lose their argument too, so slice then sends
// the whole list to the right. The cleared arg_given keeps an old value from returning when the
// limit changes.
void listops_clear(t_listops *x)
{
    x->arg_given = 0;
    switch (x->mode) {
    case LISTOPS_GROUP:
        x->count_a = 0;
        x->count_b = 0;
        return;
    case LISTOPS_STREAM:
        x->stream_flags &= static_cast<uint8_t>(~listops_stream_full);
        x->stream_pos = 0;
        listops_send_int(x->right, 0);
        return;
    default:
        x->arg = 0;
        x->count_a = 0;
        x->count_b = 0;
        return;
    }
}

void listops_mode_apply(t_listops *x, t_symbol *name, int32_t a)
{
    // Counts and argument mean different things from mode to mode, such as the queue's head or the
    // slice size, so none may carry over.
    x->count_a = 0;
    x->count_b = 0;
    x->arg = 0;
    x->mode_sym = name;
    x->mode = listops_mode_find(name);
    if (x->mode == LISTOPS_NONE) {
        if (name && *name->s_name) {
            object_error(&x->ob, "%s unknown mode", name->s_name);
        } else {
            object_error(&x->ob, "unknown mode (must be a symbol)");
        }
        return;
    }
    switch (x->mode) {
    case LISTOPS_GROUP: x->arg = a >= 1 ? clamp_size(x, a) : static_cast<int32_t>(x->limit); break;
    case LISTOPS_ITER:
    case LISTOPS_SLICE:
    case LISTOPS_ECILS:
    case LISTOPS_NTH: x->arg = clamp_size(x, a); break;
    case LISTOPS_MTH:
        if (a <= 0) {
            x->arg = 1;
        } else {
            // Cut to the limit before adding one, so the sum cannot overflow: argument 2 is stored
            // as 3.
            x->arg = static_cast<int32_t>(std::min<t_atom_long>(a, x->limit) + 1);
        }
        break;
    case LISTOPS_ROT:
    case LISTOPS_SORT: x->arg = a; break;
    case LISTOPS_STREAM: {
        t_atom length;
        atom_setlong(&length, a);
        // Goes through the right-inlet handler, so a length here follows the same sign and zero
        // rules and is remembered as a given value.
        listops_right(x, listops_input_make(x, nullptr, 1, &length));
        break;
    }
    default: break;
    }
}
