// SPDX-License-Identifier: GPL-3.0-or-later
/* File type lists by family: which types and in what order. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zol_typelist.h"

namespace {
namespace typelist_test {

// Takes the highest byte first, so 0x4A534F4E becomes "JSON".
std::string text_of(t_fourcc type)
{
    return {char(type >> 24), char(type >> 16), char(type >> 8), char(type)};
}

TEST(TypeList, FamiliesInTheirOrder)
{
    using Texts = std::vector<std::string>;
    const Texts documents = {"JSON", "zolb", "TEXT", "QubX", "zPrj", "zZip", "zLsn", "zPak"};
    Texts modules_and_documents = {"zx64"};
    modules_and_documents.insert(modules_and_documents.end(), documents.begin(), documents.end());
    Texts all = modules_and_documents;
    // Six more types after the module type and the eight documents make 15 in all.
    for (const char *t : {"zx@c", "azod", "zx@s", "qDSP", "qVYX", "mSnp"}) all.push_back(t);
    struct Case {
        int32_t flags;
        Texts want;
    };
    const Case cases[] = {
        {0, {}},
        {3, modules_and_documents},
        {127, all},
        {ZOL_TYPELIST_GENERATED | ZOL_TYPELIST_COLLECTIVES, {"zx@c", "qDSP", "qVYX"}},
        {0x80, {}},  // no such family
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        // The extra zeroed slot keeps types[count] readable when the list is full: with 15 types,
        // index 15 must still be 0.
        t_fourcc types[ZOL_TYPELIST_MAX + 1] = {};
        // Starting at -1 exposes a count that was never written, even where 0 is expected.
        int16_t count = -1;
        typelist_make(types, c.flags, &count);
        // Must stop the test on a mismatch, since the loop below indexes types by count.
        ASSERT_EQ(static_cast<int16_t>(c.want.size()), count);
        Texts got;
        for (int16_t i = 0; i < count; ++i) got.push_back(text_of(types[i]));
        EXPECT_EQ(c.want, got);
        EXPECT_EQ(0u, types[count]);  // nothing written past the count
    }
    EXPECT_EQ(ZOL_TYPELIST_MAX, static_cast<int>(all.size()));
}

// A null list still sets the count, replacing 5 with 0, while a null count leaves the list
// untouched.
TEST(TypeList, NullArgumentsWriteNothing)
{
    int16_t count = 5;
    typelist_make(nullptr, 127, &count);
    EXPECT_EQ(0, count);
    t_fourcc types[ZOL_TYPELIST_MAX] = {};
    typelist_make(types, 127, nullptr);
    EXPECT_EQ(0u, types[0]);
}

}  // namespace typelist_test
}  // namespace
