// SPDX-License-Identifier: GPL-3.0-or-later
/* Fill patterns: a solid pattern's type and the fill it makes (the colour packed, its alpha
   scaled by an opacity and cut back by truncation), and the reference count that deletes a
   pattern at 0 and not before. */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "graphics/context/jpattern_internal.h"
#include "zol_jgraphics.h"

namespace {
namespace jpattern_test {

// A pattern that says when it is deleted.
struct Watched final : jpattern {
    explicit Watched(bool *deleted) : deleted(deleted) {}
    ~Watched() override { *deleted = true; }
    int32_t type() const override { return 1; }
    const juce::FillType &make_fill(const juce::AffineTransform &, float) override
    {
        return fill;
    }
    bool *deleted;
    juce::FillType fill;
};

TEST(Jpattern, SolidFillAtAnOpacity)
{
    struct Case {
        const char *name;
        double r, g, b, a;
        float opacity;
        uint32_t want;
    };
    const Case cases[] = {
        {"opaque", 0.5, 0.25, 1.0, 1.0, 1.0f, 0xFF8040FFu},
        {"half opacity truncates", 1.0, 1.0, 1.0, 1.0, 0.5f, 0x7FFFFFFFu},
        {"half alpha, half opacity", 0.0, 0.0, 0.0, 0.5, 0.5f, 0x40000000u},
        {"opacity 0", 1.0, 0.0, 0.0, 1.0, 0.0f, 0x00FF0000u},
        {"negative opacity", 1.0, 0.0, 0.0, 1.0, -2.0f, 0x00FF0000u},
        {"above 1 is as given", 1.0, 0.0, 0.0, 0.5, 3.0f, 0x80FF0000u},
        {"stored unclamped, packed clamped", 2.0, -1.0, 0.5, 1.0, 1.0f, 0xFFFF0080u},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_jpattern *p = jgraphics_pattern_create_rgba(c.r, c.g, c.b, c.a);
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(0, jgraphics_pattern_get_type(p));
        const juce::FillType &fill = p->make_fill(juce::AffineTransform::scale(3.0f), c.opacity);
        EXPECT_TRUE(fill.isColour());
        EXPECT_EQ(c.want, fill.colour.getARGB());
        jgraphics_pattern_destroy(p);
    }
}

TEST(Jpattern, DeletedWithTheLastReferenceAndNotBefore)
{
    bool deleted = false;
    t_jpattern *p = std::make_unique<Watched>(&deleted).release();  // destroy deletes it
    EXPECT_EQ(p, jgraphics_pattern_reference(p));
    EXPECT_EQ(p, jgraphics_pattern_reference(p));
    for (int remaining = 2; remaining > 0; --remaining) {
        jgraphics_pattern_destroy(p);
        EXPECT_FALSE(deleted) << remaining;
    }
    jgraphics_pattern_destroy(p);
    EXPECT_TRUE(deleted);
}

TEST(Jpattern, NullIsIgnored)
{
    EXPECT_EQ(nullptr, jgraphics_pattern_reference(nullptr));
    EXPECT_EQ(-1, jgraphics_pattern_get_type(nullptr));
    jgraphics_pattern_destroy(nullptr);
}

}  // namespace jpattern_test
}  // namespace
