// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

// C linkage keeps the name unmangled, matching the C definition.
extern "C" int zol_c_headers_roundtrip(void);

TEST(CHeaders, UsableFromC)
{
    EXPECT_EQ(1, zol_c_headers_roundtrip());
}
