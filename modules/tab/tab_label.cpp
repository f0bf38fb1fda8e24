// SPDX-License-Identifier: GPL-3.0-or-later
/* Tab labels as drawn: names made valid UTF-8 of at most 511 bytes ("?" for bytes that are no
   UTF-8), cut by characters, never bytes, from the right or in the middle with three dots.
   Pure text work on the record's names and scratch buffer, compiled into the tests as well. */
#include <algorithm>
#include <cstring>

#include "tab/tab.h"

namespace {

// Bytes of the UTF-8 sequence starting at p (at most left), 0 when it is not one.
int tab_utf8_length(const unsigned char *p, size_t left)
{
    const unsigned char c = p[0];
    const int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || size_t(n) > left) return 0;
    for (int k = 1; k < n; ++k)
        if ((p[k] & 0xC0) != 0x80) return 0;
    return n;
}

// The byte offset of character k of clean text.
size_t tab_offset(const char *text, int32_t k)
{
    size_t at = 0;
    for (int32_t i = 0; i < k && text[at]; ++i) {
        ++at;
        while ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    }
    return at;
}

}  // namespace

int32_t tab_clean(const char *name, char *out) noexcept
{
    const auto *p = reinterpret_cast<const unsigned char *>(name);
    const size_t size = std::strlen(name);
    size_t at = 0, used = 0;
    int32_t count = 0;
    while (at < size) {
        int n = tab_utf8_length(p + at, size - at);
        if (used + size_t(n ? n : 1) > 511) break;
        if (n == 0) {
            out[used++] = '?';
            at += 1;
        } else {
            std::memcpy(out + used, p + at, size_t(n));
            used += size_t(n);
            at += size_t(n);
        }
        ++count;
    }
    out[used] = 0;
    return count;
}

int32_t tab_charcount(t_symbol *name) noexcept
{
    char clean[512];
    return name ? tab_clean(name->s_name, clean) : 0;
}


const char *tab_displaytext(t_tab *x, int32_t i, int32_t limit) noexcept
{
    if (i < 0 || i >= tab_max || !x->tabs[i]) return nullptr;
    char clean[512];
    const int32_t count = tab_clean(x->tabs[i]->s_name, clean);
    char *out = x->textbuf;
    if (!x->truncate || limit >= count) {
        std::memcpy(out, clean, std::strlen(clean) + 1);
        return out;
    }
    const int32_t l = std::max(limit, 0);
    size_t used = 0;
    auto put = [&](const char *from, size_t n) {
        n = std::min(n, sizeof x->textbuf - 1 - used);
        std::memcpy(out + used, from, n);
        used += n;
    };
    if (l <= 3) {
        put(clean, tab_offset(clean, l));
    } else if (x->truncate == 2) {
        const int32_t half = l / 2;
        put(clean, tab_offset(clean, half - 1));
        put("...", 3);
        const size_t from = tab_offset(clean, count - half);
        put(clean + from, tab_offset(clean + from, l - half));
    } else {
        put(clean, tab_offset(clean, l - 1));
        put("...", 3);
    }
    out[used] = 0;
    return out;
}

