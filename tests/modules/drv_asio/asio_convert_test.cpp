// SPDX-License-Identifier: GPL-3.0-or-later
/* The ASIO driver's sample converters over every sample type that has one, both ways: known
   device bytes to engine values and back, exact round trips of the float types, integer round
   trips within two steps (truncation, and an output full scale one step short of the input's),
   the engine buffer cleared by output, exactly count samples touched, products past full
   scale held, and the types without converter refused. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <vector>

#include "modules/drv_asio/asio_convert.h"

namespace asio_convert_test {

namespace {

using asio_convert::asio_converter;
using asio_convert::asio_converter_for;
using Bytes = std::vector<unsigned char>;

// The two directions are separate samples: in_bytes must read as in_value, and out_value must be
// written as out_bytes. Neither pair is the reverse of the other, because output scales by one
// step less than input.
struct Case {
    int32_t type;
    Bytes in_bytes;  // one device sample
    double in_value;
    double out_value;
    Bytes out_bytes;
};

const std::vector<Case> &cases()
{
    static const std::vector<Case> table = {
        {0, {0x80, 0x00}, -1.0, 1.0, {0x7F, 0xFF}},
        {1, {0x80, 0x00, 0x00}, -1.0, 0.5, {0x3F, 0xFF, 0xFF}},
        {2, {0x80, 0x00, 0x00, 0x00}, -1.0, 0.5, {0x3F, 0xFF, 0xFF, 0xFF}},
        {3, {0x3F, 0x80, 0x00, 0x00}, 1.0, -2.0, {0xC0, 0x00, 0x00, 0x00}},
        {4, {0x3F, 0xF0, 0, 0, 0, 0, 0, 0}, 1.0, 0.25, {0x3F, 0xD0, 0, 0, 0, 0, 0, 0}},
        {8, {0xFF, 0xFF, 0x80, 0x00}, -1.0, 0.5, {0x00, 0x00, 0x3F, 0xFF}},
        {9, {0xFF, 0xFE, 0x00, 0x00}, -1.0, 1.0, {0x00, 0x01, 0xFF, 0xFF}},
        {10, {0xFF, 0xF8, 0x00, 0x00}, -1.0, 0.5, {0x00, 0x03, 0xFF, 0xFF}},
        {11, {0xFF, 0x80, 0x00, 0x00}, -1.0, 0.5, {0x00, 0x3F, 0xFF, 0xFF}},
        {16, {0x00, 0x80}, -1.0, 1.0, {0xFF, 0x7F}},
        {17, {0x00, 0x00, 0x80}, -1.0, 0.5, {0xFF, 0xFF, 0x3F}},
        {18, {0x00, 0x00, 0x00, 0x80}, -1.0, 0.5, {0xFF, 0xFF, 0xFF, 0x3F}},
        {19, {0x00, 0x00, 0x80, 0x3F}, 1.0, -2.0, {0x00, 0x00, 0x00, 0xC0}},
        {20, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, 1.0, 0.25, {0, 0, 0, 0, 0, 0, 0xD0, 0x3F}},
        {24, {0x00, 0x80, 0xFF, 0xFF}, -1.0, 0.5, {0xFF, 0x3F, 0x00, 0x00}},
        {25, {0x00, 0x00, 0xFE, 0xFF}, -1.0, 1.0, {0xFF, 0xFF, 0x01, 0x00}},
        {26, {0x00, 0x00, 0xF8, 0xFF}, -1.0, 0.5, {0xFF, 0xFF, 0x03, 0x00}},
        {27, {0x00, 0x00, 0x80, 0xFF}, -1.0, 0.5, {0xFF, 0xFF, 0x3F, 0x00}},
    };
    return table;
}

// A refusal is recorded as a failure but does not stop the test, and then gives back null and size
// 0. Pass only types that have a converter, since input() divides by the size and both helpers
// call the result.
asio_converter converter(int32_t type, bool input, int32_t *bytes = nullptr)
{
    asio_converter c = nullptr;
    int32_t size = 0;
    EXPECT_TRUE(asio_converter_for(type, input, &c, &size)) << "type " << type;
    if (bytes) *bytes = size;
    return c;
}

std::vector<double> input(int32_t type, const Bytes &device_samples)
{
    int32_t size = 0;
    asio_converter in = converter(type, true, &size);
    // The count comes from the bytes given: six bytes of a two-byte type make three samples.
    auto count = static_cast<int32_t>(device_samples.size()) / size;
    std::vector<double> engine(static_cast<size_t>(count) + 1, 99.0);  // one past the count
    Bytes device = device_samples;
    in(engine.data(), device.data(), count);
    EXPECT_EQ(99.0, engine.back()) << "type " << type << " wrote past its count";
    engine.pop_back();
    return engine;
}

// The device bytes of the values; the engine buffer must be cleared, the byte past untouched.
Bytes output(int32_t type, const std::vector<double> &values)
{
    int32_t size = 0;
    asio_converter out = converter(type, false, &size);
    // The converter zeroes the buffer it reads, so it gets a copy and the caller's values stay
    // available to compare with.
    std::vector<double> engine = values;
    Bytes device(values.size() * static_cast<size_t>(size) + 1, 0xAA);
    out(engine.data(), device.data(), static_cast<int32_t>(values.size()));
    for (double v : engine) EXPECT_EQ(0.0, v) << "type " << type << " left an engine sample";
    EXPECT_EQ(0xAA, device.back()) << "type " << type << " wrote past its count";
    device.pop_back();
    return device;
}

TEST(AsioConvert, KnownSamplesBothWays)
{
    // A type added to the header's list without a row here stops the test before any row runs.
    ASSERT_EQ(std::size(asio_convert::asio_converter_types), cases().size());
    for (const Case &c : cases()) {
        int32_t in_size = 0, out_size = 0;
        converter(c.type, true, &in_size);
        converter(c.type, false, &out_size);
        EXPECT_EQ(static_cast<int32_t>(c.in_bytes.size()), in_size) << "type " << c.type;
        EXPECT_EQ(in_size, out_size) << "type " << c.type;
        EXPECT_EQ(std::vector<double>{c.in_value}, input(c.type, c.in_bytes))
            << "type " << c.type;
        EXPECT_EQ(c.out_bytes, output(c.type, {c.out_value})) << "type " << c.type;
    }
}

TEST(AsioConvert, FloatTypesRoundTripExactly)
{
    // These values all fit a single exactly, so equality can be asked for. The doubles below
    // include 0.1 and 1e300, which would not survive a detour through single precision. Values
    // past 1.0 come back unchanged: the float types are not held to full scale. Equality does not
    // tell -0.0 from 0.0.
    const std::vector<double> singles = {0.0, -0.0, 1.0, -1.0, 0.15625, 3.5, -0x1p-12, 12345.5};
    const std::vector<double> doubles = {0.1, -0.7, 1.0 / 3.0, 1e300, -4.9e-324, 2.5};
    for (int32_t type : {3, 19})
        EXPECT_EQ(singles, input(type, output(type, singles))) << "type " << type;
    for (int32_t type : {4, 20})
        EXPECT_EQ(doubles, input(type, output(type, doubles))) << "type " << type;
}

TEST(AsioConvert, IntegerTypesRoundTripWithinTwoSteps)
{
    // The bits that carry the value, not the storage size: type 8 holds 16 bits in four bytes.
    struct Bits {
        int32_t type, bits;
    };
    const Bits integers[] = {{0, 16}, {1, 24}, {2, 32},  {8, 16},  {9, 18},  {10, 20},
                             {11, 24}, {16, 16}, {17, 24}, {18, 32}, {24, 16}, {25, 18},
                             {26, 20}, {27, 24}};
    const std::vector<double> values = {0.0, 0.25, -0.25, 0.999, -0.999, 0.1, -0.6, 1.0};
    for (const Bits &b : integers) {
        // For 16 bits a step is 1/32768. 0.999 x 32767 = 32734.2 is cut to 32734 and reads back
        // 1.23 steps low: the scale difference costs up to one step and the cut less than another.
        double step = std::ldexp(1.0, 1 - b.bits);  // of the input scale
        std::vector<double> back = input(b.type, output(b.type, values));
        for (size_t k = 0; k < values.size(); ++k)
            EXPECT_NEAR(values[k], back[k], 2 * step)
                << "type " << b.type << " value " << values[k];
    }
}

TEST(AsioConvert, ProductsPastFullScaleAreHeld)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN ends at the negative limit, the same bytes as -3.0.
    EXPECT_EQ((Bytes{0x7F, 0xFF, 0x80, 0x00, 0x80, 0x00}), output(0, {3.0, -3.0, nan}));
    EXPECT_EQ((Bytes{0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80}), output(17, {5.0, -5.0}));
    EXPECT_EQ((Bytes{0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0x80}), output(18, {2.0, -1e9}));
    // The limits are those of 18 bits, 131071 and -131072, not of the four bytes that hold them.
    EXPECT_EQ((Bytes{0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 0xFE, 0xFF}), output(25, {9.0, -9.0}));
}

TEST(AsioConvert, SeveralSamplesKeepTheirOrder)
{
    EXPECT_EQ((std::vector<double>{0.5, -0.5, 0.0}), input(16, {0x00, 0x40, 0x00, 0xC0, 0, 0}));
    EXPECT_EQ((std::vector<double>{0.5, -0.5}), input(1, {0x40, 0, 0, 0xC0, 0, 0}));
    // -0.5 x 32767 = -16383.5 is cut towards zero to -16383, bytes 01 C0; rounding down would give
    // 00 C0.
    EXPECT_EQ((Bytes{0xFF, 0x3F, 0x01, 0xC0}), output(16, {0.5, -0.5}));
}

TEST(AsioConvert, TypesWithoutConverterAreRefused)
{
    // Numbers below, between and above the types in the table.
    for (int32_t type : {-1, 5, 6, 7, 12, 13, 14, 15, 21, 22, 23, 28, 32, 1000}) {
        asio_converter c = nullptr;
        // A value no converter would report as its size, so the check below shows that a refusal
        // leaves both results as they were.
        int32_t bytes = -5;
        EXPECT_FALSE(asio_converter_for(type, true, &c, &bytes)) << "type " << type;
        EXPECT_FALSE(asio_converter_for(type, false, &c, &bytes)) << "type " << type;
        EXPECT_EQ(nullptr, c);
        EXPECT_EQ(-5, bytes);
    }
}

}  // namespace

}  // namespace asio_convert_test
