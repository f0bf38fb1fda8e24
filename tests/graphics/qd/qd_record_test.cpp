// SPDX-License-Identifier: GPL-3.0-or-later
/* The record of the older drawing calls: its class in "nobox", the defaults a new record
   draws with, what qd_initialize resets and keeps, what qd_copystate copies, and a record
   freed without touching the context it was lent. */
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/context/jgraphics_internal.h"
#include "tests/graphics/qd/qd_canvas.h"

namespace {
namespace qd_record_test {

using namespace qd_canvas;

using QdRecord = QdCanvas;

// Every field of the record set to something no default has.
void scramble(t_qd *r, t_jgraphics *context)
{
    // Each value differs from the defaults and mostly from its neighbours, so a reset or copy that
    // misses a field or mixes two of them up shows in the assertions. The context comes in as an
    // argument because it has to stay a pointer to a live context, unlike the plain numbers.
    r->pen_h = 7.5;
    r->pen_v = -3.0;
    r->context = context;
    r->fore = {0.1, 0.2, 0.3, 0.4};
    r->back = {0.5, 0.6, 0.7, 0.8};
    r->pen_width = 5.0;
    r->pen_height = 6.0;
    r->recording = QD_RECORDING_REGION;
    r->reserved[0] = 11;
    r->reserved[1] = 12;
    r->reserved_lone = 13;
    // The words become 20 to 22 and the block bytes 100 to 131, so a partial copy or clear can be
    // located by index.
    for (int i = 0; i < 3; ++i) r->reserved_words[i] = static_cast<uint16_t>(20 + i);
    for (int i = 0; i < 32; ++i) r->reserved_block[i] = static_cast<uint8_t>(100 + i);
}

TEST_F(QdRecord, TheClassLivesInNoboxAndMakesRecordsOnItsArgument)
{
    qd_initclass();  // a second call changes nothing
    t_class *c = class_findbyname(gensym("nobox"), gensym("qd"));
    ASSERT_NE(nullptr, c);
    // The fixture's record still has the class found by name, so the repeated qd_initclass did not
    // register a second class in its place.
    EXPECT_EQ(c, object_class(x));
    auto *made = static_cast<t_qd *>(object_new(gensym("nobox"), gensym("qd"), g));
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(g, made->context);
    EXPECT_EQ(1.0, made->pen_width);
    freeobject(reinterpret_cast<t_object *>(made));
}

TEST_F(QdRecord, ANewRecordFramesInOpaqueBlackWithAOnePixelPen)
{
    // Starting at -1 makes the zeros below prove that qd_GetPenLoc wrote both values.
    double h = -1, v = -1;
    qd_GetPenLoc(x, &h, &v);
    EXPECT_EQ(0.0, h);
    EXPECT_EQ(0.0, v);
    t_jrgba fore, back;
    qd_GetForeJColor(x, &fore);
    qd_GetBackJColor(x, &back);
    for (const t_jrgba &c : {fore, back}) {
        EXPECT_EQ(0.0, c.red);
        EXPECT_EQ(0.0, c.green);
        EXPECT_EQ(0.0, c.blue);
        EXPECT_EQ(1.0, c.alpha);
    }
    // The right and bottom edges are exclusive: with edges 4 and 20 and a pen one pixel wide, the
    // frame covers columns 4 and 19, and column 5 is already inside it.
    Rect r = edges(4, 4, 20, 20);
    qd_FrameRect(x, &r);
    struct Place {
        const char *name;
        int px, py;
        Pixel want;
    };
    const Place places[] = {
        {"left edge", 4, 10, {0, 0, 0, 255}},  {"top edge", 10, 4, {0, 0, 0, 255}},
        {"right edge", 19, 10, {0, 0, 0, 255}}, {"inside the pen", 5, 10, {0, 0, 0, 0}},
        {"outside", 3, 10, {0, 0, 0, 0}},
    };
    for (const Place &p : places) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.want, pixel(p.px, p.py)) << row(p.py);
    }
    // Erasing paints the back colour: opaque black too.
    Rect inner = edges(8, 8, 12, 12);
    // Both default colours are black, so an erase that wrongly used the fore colour would go
    // unnoticed without this call first.
    qd_White(x);
    qd_EraseRect(x, &inner);
    EXPECT_EQ((Pixel{0, 0, 0, 255}), pixel(10, 10));
}

TEST_F(QdRecord, InitializeResetsTheDefaultsAndKeepsTheLastReservedParts)
{
    // A context without a surface is enough here, since only its pointer is compared and nothing
    // is drawn through it.
    t_jgraphics *other = jgraphics_create(nullptr);
    scramble(x, g);
    qd_initialize(x, other);
    EXPECT_EQ(other, x->context);
    EXPECT_EQ(0.0, x->pen_h);
    EXPECT_EQ(0.0, x->pen_v);
    EXPECT_EQ(0.0, x->fore.red);
    EXPECT_EQ(1.0, x->fore.alpha);
    EXPECT_EQ(0.0, x->back.blue);
    EXPECT_EQ(1.0, x->back.alpha);
    EXPECT_EQ(1.0, x->pen_width);
    EXPECT_EQ(1.0, x->pen_height);
    EXPECT_EQ(QD_RECORDING_NONE, x->recording);
    EXPECT_EQ(0u, x->reserved[0]);
    EXPECT_EQ(0u, x->reserved[1]);
    EXPECT_EQ(0u, x->reserved_lone);
    // The three words survive whole, but the 32-byte block is split: bytes 0 to 23 are cleared and
    // bytes 24 to 31 keep 124 to 131.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(20 + i, x->reserved_words[i]) << i;
    for (int i = 0; i < 24; ++i) EXPECT_EQ(0, x->reserved_block[i]) << i;
    for (int i = 24; i < 32; ++i) EXPECT_EQ(100 + i, x->reserved_block[i]) << i;
    // The fixture's record is pointed back at g before the other context goes, so it is never left
    // holding a destroyed one.
    x->context = g;
    jgraphics_destroy(other);
}

TEST_F(QdRecord, CopystateCopiesAllButTheContextAndTheLoneReservedWord)
{
    t_jgraphics *other = jgraphics_create(nullptr);
    t_qd *copy = qd_new(other);
    ASSERT_NE(nullptr, copy);
    scramble(x, g);
    // The source holds 13 from scramble, so finding 99 afterwards shows that the word was skipped,
    // not copied.
    copy->reserved_lone = 99;
    // The destination comes first and the source second.
    qd_copystate(copy, x);
    EXPECT_EQ(other, copy->context);
    EXPECT_EQ(99u, copy->reserved_lone);
    EXPECT_EQ(7.5, copy->pen_h);
    EXPECT_EQ(-3.0, copy->pen_v);
    EXPECT_EQ(0.3, copy->fore.blue);
    EXPECT_EQ(0.8, copy->back.alpha);
    EXPECT_EQ(5.0, copy->pen_width);
    EXPECT_EQ(6.0, copy->pen_height);
    EXPECT_EQ(QD_RECORDING_REGION, copy->recording);
    EXPECT_EQ(11u, copy->reserved[0]);
    EXPECT_EQ(12u, copy->reserved[1]);
    EXPECT_EQ(0, std::memcmp(x->reserved_words, copy->reserved_words, sizeof x->reserved_words));
    EXPECT_EQ(0, std::memcmp(x->reserved_block, copy->reserved_block, sizeof x->reserved_block));
    // The record does not own its context, so the two are released separately, the record first.
    freeobject(reinterpret_cast<t_object *>(copy));
    jgraphics_destroy(other);
}

TEST_F(QdRecord, PenSizeAndPenNormal)
{
    qd_PenSize(x, 3.5, 2.0);
    EXPECT_EQ(3.5, x->pen_width);
    EXPECT_EQ(2.0, x->pen_height);
    qd_PenNormal(x);
    EXPECT_EQ(1.0, x->pen_width);
    EXPECT_EQ(1.0, x->pen_height);
}

TEST_F(QdRecord, FreeingARecordLeavesItsContextAlive)
{
    // A second context on the fixture's surface, so what it draws can be read back with pixel().
    t_jgraphics *lent = jgraphics_create(surface);
    t_qd *r = qd_new(lent);
    ASSERT_NE(nullptr, r);
    EXPECT_EQ(1, lent->references);  // the record took none
    freeobject(reinterpret_cast<t_object *>(r));
    EXPECT_EQ(1, lent->references);
    jgraphics_set_source_rgba(lent, 0, 0, 1, 1);
    jgraphics_rectangle_fill_fast(lent, 30, 30, 4, 4);  // still draws
    EXPECT_EQ((Pixel{0, 0, 255, 255}), pixel(31, 31));
    jgraphics_destroy(lent);
}

TEST_F(QdRecord, CallsWithoutARecordOrContextDoNothing)
{
    Rect r = edges(0, 0, 10, 10);
    // Each call gets a null in the place of the record it would work on or write to, while its
    // other arguments stay valid.
    qd_FrameRect(nullptr, &r);
    qd_LineTo(nullptr, 5, 5);
    qd_initialize(nullptr, g);
    qd_copystate(nullptr, x);
    // A null context still gives a usable record: drawing is skipped, while calls that only change
    // the record take effect.
    t_qd *lone = qd_new(nullptr);
    ASSERT_NE(nullptr, lone);
    qd_FrameRect(lone, &r);
    qd_PaintOval(lone, &r);
    qd_LineTo(lone, 10, 10);
    EXPECT_EQ(10.0, lone->pen_h);  // the pen still moves
    qd_OpenPoly(lone);
    EXPECT_EQ(nullptr, qd_ClosePoly(lone));
    freeobject(reinterpret_cast<t_object *>(lone));
    EXPECT_TRUE(blank());
}

}  // namespace qd_record_test
}  // namespace
