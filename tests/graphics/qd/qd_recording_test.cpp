// SPDX-License-Identifier: GPL-3.0-or-later
/* Polygons and regions recorded with the older calls: what a recorded path holds, that
   recording draws nothing, one recording at a time, close calls of the wrong kind, freeing
   null paths, and frames and paints that still draw and clear the path while recording. */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/graphics/qd/qd_canvas.h"

namespace {
namespace qd_recording_test {

using namespace qd_canvas;

using QdRecording = QdCanvas;

struct Element {
    int type;  // 0 start, 1 line, 4 close
    float x, y;
};

std::vector<Element> elements_of(t_jpath *path)
{
    void *records = nullptr;
    t_atom_long n = jgraphics_path_getpathelems(path, &records);
    std::vector<Element> out;
    for (t_atom_long i = 0; i < n; ++i) {
        const char *record = static_cast<const char *>(records) + i * 28;
        float points[6];
        int32_t type;
        std::memcpy(points, record, sizeof points);
        std::memcpy(&type, record + 24, sizeof type);
        out.push_back({type, points[0], points[1]});
    }
    sysmem_freeptr(records);
    return out;
}

TEST_F(QdRecording, APolygonIsAClosedPathAndDrawsNothing)
{
    qd_PenSize(x, 3, 3);
    qd_OpenPoly(x);
    qd_MoveTo(x, 0, 0);
    qd_LineTo(x, 10, 0);
    qd_LineTo(x, 10, 10);
    t_jpath *poly = qd_ClosePoly(x);
    ASSERT_NE(nullptr, poly);
    std::vector<Element> got = elements_of(poly);
    ASSERT_EQ(4u, got.size());
    const Element want[] = {{0, 0, 0}, {1, 10, 0}, {1, 10, 10}, {4, 0, 0}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(want[i].type, got[i].type);
        EXPECT_EQ(want[i].x, got[i].x);
        EXPECT_EQ(want[i].y, got[i].y);
    }
    EXPECT_EQ(4, got[3].type);
    EXPECT_TRUE(blank());
    EXPECT_EQ(nullptr, qd_ClosePoly(x));  // nothing is recorded any more
    double h, v;
    qd_GetPenLoc(x, &h, &v);
    EXPECT_EQ(10.0, h);
    EXPECT_EQ(10.0, v);
    // Painted back, as a polygon or as a region, it fills the triangle and leaves no path.
    struct Case {
        const char *name;
        void (*paint)(t_qd *, t_jpath *);
        int dx;
    };
    const Case cases[] = {{"PaintPoly", qd_PaintPoly, 0}, {"PaintRgn", qd_PaintRgn, 20}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        jgraphics_identity_matrix(g);
        jgraphics_translate(g, c.dx, 0);
        jgraphics_rectangle(g, 0, 36, 8, 8);
        c.paint(x, poly);
        EXPECT_TRUE(painted(c.dx + 8, 2));
        EXPECT_FALSE(painted(c.dx + 2, 8));
        EXPECT_FALSE(painted(c.dx + 4, 40));  // the path there before was cleared first
        EXPECT_EQ(0, path_elements());
    }
    qd_KillPoly(x, poly);
}

TEST_F(QdRecording, PointsGoThroughTheUserTransform)
{
    jgraphics_translate(g, 5, 7);
    qd_OpenRgn(x);
    qd_MoveTo(x, 1, 1);
    qd_LineTo(x, 3, 1);
    t_jpath *region = qd_CloseRgn(x);
    ASSERT_NE(nullptr, region);
    std::vector<Element> got = elements_of(region);
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(6.0f, got[0].x);
    EXPECT_EQ(8.0f, got[0].y);
    EXPECT_EQ(8.0f, got[1].x);
    qd_DisposeRgn(x, region);
}

TEST_F(QdRecording, OneRecordingAtATime)
{
    struct Case {
        const char *name;
        void (*open)(t_qd *);
        void (*open_other)(t_qd *);
        t_jpath *(*close_other)(t_qd *);
        t_jpath *(*close)(t_qd *);
    };
    const Case cases[] = {
        {"region, then polygon calls", qd_OpenRgn, qd_OpenPoly, qd_ClosePoly, qd_CloseRgn},
        {"polygon, then region calls", qd_OpenPoly, qd_OpenRgn, qd_CloseRgn, qd_ClosePoly},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.open(x);
        qd_MoveTo(x, 2, 2);
        qd_LineTo(x, 20, 2);
        c.open_other(x);  // does nothing: the path is not cleared
        EXPECT_EQ(2, path_elements());
        EXPECT_EQ(nullptr, c.close_other(x));  // and recording stays on
        qd_LineTo(x, 20, 20);
        EXPECT_EQ(3, path_elements());
        t_jpath *path = c.close(x);
        ASSERT_NE(nullptr, path);
        EXPECT_EQ(4u, elements_of(path).size());
        qd_KillPoly(x, path);
        EXPECT_TRUE(blank());
    }
    qd_KillPoly(x, nullptr);  // ignored
    qd_DisposeRgn(nullptr, nullptr);
}

TEST_F(QdRecording, OpeningClearsThePathAndClosingZeroesTheLoneReservedWord)
{
    jgraphics_move_to(g, 1, 1);
    jgraphics_line_to(g, 5, 5);
    x->reserved_lone = 5;
    EXPECT_EQ(nullptr, qd_ClosePoly(x));  // nothing recorded: nothing changes
    EXPECT_EQ(5u, x->reserved_lone);
    qd_OpenPoly(x);
    EXPECT_EQ(0, path_elements());
    t_jpath *empty = qd_ClosePoly(x);
    EXPECT_EQ(0u, x->reserved_lone);
    EXPECT_EQ(0u, elements_of(empty).size());
    qd_KillPoly(x, empty);
}

TEST_F(QdRecording, WhileRecordingLinesOnlyBuildThePathButShapesStillDraw)
{
    qd_OpenPoly(x);
    qd_LineSegment(x, 2, 30.5, 40, 30.5);
    qd_MoveTo(x, 2, 40);
    qd_Line(x, 30, 0);
    EXPECT_EQ(4, path_elements());
    EXPECT_TRUE(blank());
    Rect oval = edges(4, 4, 20, 20);
    qd_FrameOval(x, &oval);
    EXPECT_TRUE(painted(4, 12));   // the oval's left edge
    EXPECT_TRUE(painted(20, 30));  // the recorded lines went with it
    EXPECT_EQ(0, path_elements());
    t_jpath *rest = qd_ClosePoly(x);  // still recording, on an empty path
    ASSERT_NE(nullptr, rest);
    EXPECT_EQ(0u, elements_of(rest).size());
    qd_KillPoly(x, rest);
}

}  // namespace qd_recording_test
}  // namespace
