// SPDX-License-Identifier: GPL-3.0-or-later
/* Sound-file fixtures written field by field: texts, big- and little-endian numbers and raw
   bytes appended in order. */
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

class Bytes {
public:
    Bytes &text(const char *s) { data.append(s, std::strlen(s)); return *this; }
    Bytes &le16(uint32_t v) { return put(v, 2, false); }
    Bytes &le32(uint32_t v) { return put(v, 4, false); }
    Bytes &be16(uint32_t v) { return put(v, 2, true); }
    Bytes &be32(uint32_t v) { return put(v, 4, true); }
    Bytes &raw(std::initializer_list<int> bytes)
    {
        for (int b : bytes) data.push_back(static_cast<char>(b));
        return *this;
    }
    Bytes &zeros(size_t n) { data.append(n, '\0'); return *this; }
    std::string data;

private:
    Bytes &put(uint32_t v, int n, bool big)
    {
        for (int i = 0; i < n; ++i)
            data.push_back(static_cast<char>(v >> (big ? 8 * (n - 1 - i) : 8 * i)));
        return *this;
    }
};
