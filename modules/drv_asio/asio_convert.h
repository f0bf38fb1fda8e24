// SPDX-License-Identifier: GPL-3.0-or-later
/* The sample converters of the ASIO driver: one per ASIO sample type and direction, chosen once
   per configuration. An input converter turns count device samples into the engine's 64-bit
   buffer; an output converter turns the engine's buffer into device samples and clears the
   engine's samples it read. Integer results are truncated toward zero; a product outside the
   target's range (only possible with output limiting off) is held at the range's end, and not
   a number gives the lowest value. */
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace asio_convert {

static_assert(std::endian::native == std::endian::little, "the converters read little-endian");

/* (engine buffer, device samples, count). Audio thread: no allocation, no locks. */
using asio_converter = void (*)(double *engine, void *device, int32_t count);

namespace detail {

// Held within lo ... hi; NaN fails both comparisons and gives lo. Two selects, no branch.
inline double held(double v, double lo, double hi)
{
    double above = lo < v ? v : lo;
    return above < hi ? above : hi;
}

inline uint16_t swapped(uint16_t v) { return __builtin_bswap16(v); }
inline uint32_t swapped(uint32_t v) { return __builtin_bswap32(v); }
inline uint64_t swapped(uint64_t v) { return __builtin_bswap64(v); }

template <class Word>
Word load(const unsigned char *at, bool big)
{
    Word w;
    std::memcpy(&w, at, sizeof w);
    return big ? swapped(w) : w;
}

template <class Word>
void store(unsigned char *at, Word w, bool big)
{
    if (big) w = swapped(w);
    std::memcpy(at, &w, sizeof w);
}

inline void clear(double *engine, int32_t count)
{
    std::memset(engine, 0, sizeof(double) * static_cast<size_t>(count));
}

/* An integer of Bytes bytes (2 or 4) holding Bits significant bits, little- or big-endian. */
template <int Bytes, int Bits, bool Big>
struct Integer {
    using Word = std::conditional_t<Bytes == 2, uint16_t, uint32_t>;
    using Signed = std::make_signed_t<Word>;
    static constexpr double in_scale = 1.0 / static_cast<double>(1LL << (Bits - 1));
    static constexpr double out_scale = static_cast<double>((1LL << (Bits - 1)) - 1);
    static constexpr double lowest = -static_cast<double>(1LL << (Bits - 1));

    static void in(double *engine, void *device, int32_t count) noexcept
    {
        const auto *d = static_cast<const unsigned char *>(device);
        for (int32_t k = 0; k < count; ++k)
            engine[k] = static_cast<Signed>(load<Word>(d + k * Bytes, Big)) * in_scale;
    }

    static void out(double *engine, void *device, int32_t count) noexcept
    {
        auto *__restrict d = static_cast<unsigned char *>(device);
        const double *__restrict e = engine;
        for (int32_t k = 0; k < count; ++k) {
            auto n = static_cast<int32_t>(held(e[k] * out_scale, lowest, out_scale));
            store<Word>(d + k * Bytes, static_cast<Word>(n), Big);
        }
        clear(engine, count);
    }
};

/* Three bytes, most significant first when Big. */
template <bool Big>
struct Packed24 {
    static void in(double *engine, void *device, int32_t count) noexcept
    {
        constexpr double scale = 1.0 / 2147483648.0;
        const auto *d = static_cast<const unsigned char *>(device);
        for (int32_t k = 0; k < count; ++k) {
            const unsigned char *b = d + k * 3;
            uint32_t high = Big ? b[0] : b[2], mid = b[1], low = Big ? b[2] : b[0];
            auto word = static_cast<int32_t>(high << 24 | mid << 16 | low << 8);
            engine[k] = word * scale;
        }
    }

    // The three bytes of a sample in memory order, in the low three bytes of a word.
    static uint32_t bytes_of(double v)
    {
        auto n = static_cast<uint32_t>(static_cast<int32_t>(held(v * 8388607.0, -8388608.0,
                                                                  8388607.0)));
        return Big ? swapped(n << 8) : n;
    }

    // Each sample but the last as one four-byte store whose fourth byte the next overwrites.
    static void out(double *engine, void *device, int32_t count) noexcept
    {
        auto *__restrict d = static_cast<unsigned char *>(device);
        const double *__restrict e = engine;
        for (int32_t k = 0; k + 1 < count; ++k) {
            uint32_t word = bytes_of(e[k]);
            std::memcpy(d + k * 3, &word, sizeof word);
        }
        if (count > 0) {
            uint32_t word = bytes_of(e[count - 1]);
            std::memcpy(d + (count - 1) * 3, &word, 3);
        }
        clear(engine, count);
    }
};

template <bool Big>
struct Single {
    static void in(double *engine, void *device, int32_t count) noexcept
    {
        const auto *d = static_cast<const unsigned char *>(device);
        for (int32_t k = 0; k < count; ++k)
            engine[k] = std::bit_cast<float>(load<uint32_t>(d + k * 4, Big));
    }

    static void out(double *engine, void *device, int32_t count) noexcept
    {
        auto *d = static_cast<unsigned char *>(device);
        for (int32_t k = 0; k < count; ++k)
            store<uint32_t>(d + k * 4, std::bit_cast<uint32_t>(static_cast<float>(engine[k])),
                            Big);
        clear(engine, count);
    }
};

template <bool Big>
struct Double {
    static void in(double *engine, void *device, int32_t count) noexcept
    {
        const auto *d = static_cast<const unsigned char *>(device);
        for (int32_t k = 0; k < count; ++k)
            engine[k] = std::bit_cast<double>(load<uint64_t>(d + k * 8, Big));
    }

    static void out(double *engine, void *device, int32_t count) noexcept
    {
        auto *d = static_cast<unsigned char *>(device);
        for (int32_t k = 0; k < count; ++k)
            store<uint64_t>(d + k * 8, std::bit_cast<uint64_t>(engine[k]), Big);
        clear(engine, count);
    }
};

struct Entry {
    int32_t type;
    int32_t bytes;
    asio_converter in;
    asio_converter out;
};

template <class C, int32_t Type, int32_t Bytes>
constexpr Entry entry()
{
    return {Type, Bytes, &C::in, &C::out};
}

inline constexpr Entry table[] = {
    entry<Integer<2, 16, true>, 0, 2>(),   entry<Packed24<true>, 1, 3>(),
    entry<Integer<4, 32, true>, 2, 4>(),   entry<Single<true>, 3, 4>(),
    entry<Double<true>, 4, 8>(),           entry<Integer<4, 16, true>, 8, 4>(),
    entry<Integer<4, 18, true>, 9, 4>(),   entry<Integer<4, 20, true>, 10, 4>(),
    entry<Integer<4, 24, true>, 11, 4>(),  entry<Integer<2, 16, false>, 16, 2>(),
    entry<Packed24<false>, 17, 3>(),       entry<Integer<4, 32, false>, 18, 4>(),
    entry<Single<false>, 19, 4>(),         entry<Double<false>, 20, 8>(),
    entry<Integer<4, 16, false>, 24, 4>(), entry<Integer<4, 18, false>, 25, 4>(),
    entry<Integer<4, 20, false>, 26, 4>(), entry<Integer<4, 24, false>, 27, 4>(),
};

}  // namespace detail

/* The converter of a channel of that type and direction, with the device sample size in
   bytes; false (nothing written) for a type without converter. */
inline bool asio_converter_for(int32_t type, bool input, asio_converter *converter,
                               int32_t *bytes)
{
    for (const detail::Entry &e : detail::table) {
        if (e.type != type) continue;
        if (converter) *converter = input ? e.in : e.out;
        if (bytes) *bytes = e.bytes;
        return true;
    }
    return false;
}

/* The sample types that have converters, in the order of their numbers. */
inline constexpr int32_t asio_converter_types[] = {0,  1,  2,  3,  4,  8,  9,  10, 11,
                                                    16, 17, 18, 19, 20, 24, 25, 26, 27};

}  // namespace asio_convert
