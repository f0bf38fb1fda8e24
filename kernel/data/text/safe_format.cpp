// SPDX-License-Identifier: GPL-3.0-or-later
/* printf-style formatting that never lets a format choose what it reads. Each conversion is
   parsed into its own small format text, its argument is taken from the list with the type
   the conversion and length name (so a wrong letter cannot read a pointer as a number twice
   over or write through %n), and that one conversion is printed. Unknown conversions end the
   text. */
#include "kernel/data/text/safe_format_internal.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

enum class Length { none, hh, h, l, ll, j, z, t, L };

// Widths and precisions of up to four digits: no conversion needs more than the whole text.
constexpr int max_digits = 4;

struct Output {
    char *out;
    size_t size;
    size_t used;

    void append(const char *text, size_t n)
    {
        if (size == 0) return;
        size_t room = size - 1 - used;
        if (n > room) n = room;
        std::memcpy(out + used, text, n);
        used += n;
        out[used] = '\0';
    }
};

/* The stars of one conversion: which of width and precision came from the argument list. */
struct Stars {
    bool width;
    bool precision;
    int width_value;
    int precision_value;
};

// The one-conversion format is built here from checked parts, never taken from the caller as it is.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
/* Prints one conversion whose format text is spec (NUL-terminated, at most 64 bytes). */
template <typename T> void emit(Output &o, const char *spec, const Stars &stars, T value)
{
    auto print = [&](char *out, size_t size) {
        if (stars.width && stars.precision)
            return std::snprintf(out, size, spec, stars.width_value, stars.precision_value, value);
        if (stars.width) return std::snprintf(out, size, spec, stars.width_value, value);
        if (stars.precision) return std::snprintf(out, size, spec, stars.precision_value, value);
        return std::snprintf(out, size, spec, value);
    };
    char buffer[4096];
    int n = print(buffer, sizeof buffer);
    if (n <= 0) return;
    if (static_cast<size_t>(n) < sizeof buffer) {
        o.append(buffer, static_cast<size_t>(n));
        return;
    }
    // A long text: printed whole when the output has room for it, so it is not cut here.
    try {
        std::string whole(static_cast<size_t>(n) + 1, '\0');
        print(whole.data(), whole.size());
        o.append(whole.data(), static_cast<size_t>(n));
    } catch (...) {
        o.append(buffer, sizeof buffer - 1);
    }
}
#pragma GCC diagnostic pop

bool signed_conversion(Output &o, const char *spec, const Stars &stars, Length length,
                       va_list &args)
{
    switch (length) {
    case Length::hh:
    case Length::h:
    case Length::none: emit(o, spec, stars, va_arg(args, int)); return true;
    case Length::l: emit(o, spec, stars, va_arg(args, long)); return true;
    case Length::ll: emit(o, spec, stars, va_arg(args, long long)); return true;
    case Length::j: emit(o, spec, stars, va_arg(args, intmax_t)); return true;
    case Length::z:
    case Length::t: emit(o, spec, stars, va_arg(args, ptrdiff_t)); return true;
    default: return false;
    }
}

bool unsigned_conversion(Output &o, const char *spec, const Stars &stars, Length length,
                         va_list &args)
{
    switch (length) {
    case Length::hh:
    case Length::h:
    case Length::none: emit(o, spec, stars, va_arg(args, unsigned)); return true;
    case Length::l: emit(o, spec, stars, va_arg(args, unsigned long)); return true;
    case Length::ll:
        emit(o, spec, stars, va_arg(args, unsigned long long));
        return true;
    case Length::j: emit(o, spec, stars, va_arg(args, uintmax_t)); return true;
    case Length::z:
    case Length::t: emit(o, spec, stars, va_arg(args, size_t)); return true;
    default: return false;
    }
}

}  // namespace

int32_t safe_vformat(char *out, size_t size, const char *format, va_list args) noexcept
{
    if (!out || size == 0) return -1;
    out[0] = '\0';
    if (!format) return 0;
    va_list list;
    va_copy(list, args);
    Output o{out, size, 0};
    int32_t result = 0;
    const char *c = format;
    while (*c) {
        if (*c != '%') {
            const char *next = std::strchr(c, '%');
            size_t n = next ? static_cast<size_t>(next - c) : std::strlen(c);
            o.append(c, n);
            c += n;
            continue;
        }
        // One conversion: copy its text into spec, dropping the length (added back below).
        char spec[64];
        size_t s = 0;
        spec[s++] = *c++;
        while (*c && std::strchr("-+ #0", *c) && s < 16) spec[s++] = *c++;
        Stars stars{false, false, 0, 0};
        if (*c == '*') {
            stars.width_value = va_arg(list, int);
            stars.width = true;
            spec[s++] = *c++;
        } else {
            for (int digits = 0; *c >= '0' && *c <= '9' && digits < max_digits; ++digits) {
                spec[s++] = *c++;
            }
        }
        if (*c == '.') {
            spec[s++] = *c++;
            if (*c == '*') {
                stars.precision_value = va_arg(list, int);
                stars.precision = true;
                spec[s++] = *c++;
            } else {
                for (int digits = 0; *c >= '0' && *c <= '9' && digits < max_digits; ++digits) {
                    spec[s++] = *c++;
                }
            }
        }
        if (*c >= '0' && *c <= '9') {  // a width or precision past any text's size
            result = -1;
            break;
        }
        Length length = Length::none;
        if (c[0] == 'h' && c[1] == 'h') length = Length::hh, c += 2;
        else if (c[0] == 'l' && c[1] == 'l') length = Length::ll, c += 2;
        else if (*c == 'h') length = Length::h, ++c;
        else if (*c == 'l') length = Length::l, ++c;
        else if (*c == 'j') length = Length::j, ++c;
        else if (*c == 'z') length = Length::z, ++c;
        else if (*c == 't') length = Length::t, ++c;
        else if (*c == 'L') length = Length::L, ++c;
        char conversion = *c;
        if (!conversion) {
            result = -1;
            break;
        }
        ++c;
        const char *modifier = length == Length::l    ? "l"
                               : length == Length::ll ? "ll"
                               : length == Length::j  ? "j"
                               : length == Length::z || length == Length::t ? "z"
                               : length == Length::h  ? "h"
                               : length == Length::hh ? "hh"
                               : length == Length::L  ? "L"
                                                      : "";
        if (std::strchr("diouxX", conversion)) {
            std::memcpy(spec + s, modifier, std::strlen(modifier));
            s += std::strlen(modifier);
        } else if (std::strchr("fFeEgGaA", conversion) && length == Length::L) {
            spec[s++] = 'L';
        }
        spec[s++] = conversion;
        spec[s] = '\0';
        bool done = true;
        if (conversion == '%') {
            o.append("%", 1);
        } else if (conversion == 'd' || conversion == 'i') {
            done = signed_conversion(o, spec, stars, length, list);
        } else if (std::strchr("ouxX", conversion)) {
            done = unsigned_conversion(o, spec, stars, length, list);
        } else if (std::strchr("fFeEgGaA", conversion)) {
            if (length == Length::L) {
                emit(o, spec, stars, va_arg(list, long double));
            } else if (length == Length::none || length == Length::l) {
                emit(o, spec, stars, va_arg(list, double));
            } else {
                done = false;
            }
        } else if (conversion == 'c' && length == Length::none) {
            emit(o, spec, stars, va_arg(list, int));
        } else if (conversion == 's' && length == Length::none) {
            const char *text = va_arg(list, const char *);
            emit(o, spec, stars, text ? text : "(null)");
        } else if (conversion == 'p' && length == Length::none) {
            emit(o, spec, stars, va_arg(list, void *));
        } else {
            done = false;  // %n, wide characters and letters nobody asked for
        }
        if (!done) {
            result = -1;
            break;
        }
    }
    va_end(list);
    return result;
}

int32_t safe_format(char *out, size_t size, const char *format, ...) noexcept
{
    va_list args;
    va_start(args, format);
    int32_t result = safe_vformat(out, size, format, args);
    va_end(args);
    return result;
}

namespace {

// What the conversions of format read from the argument list, one entry per argument: 'w'
// or 'p' for a star width or precision, then the length and the argument's kind. A
// conversion the formatter would refuse gives "?" and ends the list.
std::string arguments_read(const char *format)
{
    std::string read;
    for (const char *c = format; *c; ++c) {
        if (*c != '%') continue;
        ++c;
        if (*c == '%') continue;
        while (*c && std::strchr("-+ #0", *c)) ++c;
        if (*c == '*') {
            read += 'w';
            ++c;
        }
        while (*c >= '0' && *c <= '9') ++c;
        if (*c == '.') {
            ++c;
            if (*c == '*') {
                read += 'p';
                ++c;
            }
            while (*c >= '0' && *c <= '9') ++c;
        }
        std::string length;
        while (*c && std::strchr("hljztL", *c)) length += *c++;
        char kind = !*c                               ? '?'
                    : std::strchr("di", *c)           ? 'd'
                    : std::strchr("ouxX", *c)         ? 'u'
                    : std::strchr("fFeEgGaA", *c)     ? 'f'
                    : std::strchr("csp", *c)          ? *c
                                                      : '?';
        read += length;
        read += kind;
        read += ',';
        if (kind == '?' || !*c) return read;
    }
    return read;
}

}  // namespace

int32_t safe_format_sameconversions(const char *format, const char *other) noexcept
{
    if (!format || !other) return 0;
    try {
        std::string wanted = arguments_read(format);
        return wanted.find('?') == std::string::npos && wanted == arguments_read(other) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}
