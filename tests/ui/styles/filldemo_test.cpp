// SPDX-License-Identifier: GPL-3.0-or-later
/* The fill demonstration box in a real patcher view: it paints its gradient, and in edit mode
   its three handles, read from snapshots of its component; toolkit mouse drags move the end
   points (one dragged outside keeps its place and is drawn on the edge with a light outline)
   and the proportion (kept within 0.01 and 0.99); its clients hear the drag. Also the handle
   geometry and the attributes "points" and "angle". */
#include "tests/outside/boxes/uibox_fixture.h"

#include <cmath>
#include <sstream>

#include "kernel/object/classes/method_cast.h"
#include "support/test_class.h"
#include "ui/styles/filldemo.h"

namespace {
namespace filldemo_test {

// Hears the box's drag notifications, in order.
struct Client {
    t_object ob;
    std::vector<std::string> *heard;
};

void *client_notify(Client *x, t_symbol *, t_symbol *message, void *, void *) noexcept
{
    for (const char *name : {"drag_start", "fill_dictionary_changed", "drag_end"})
        if (x->heard && message == gensym(name)) x->heard->push_back(name);
    return nullptr;
}

t_class *client_class()
{
    static t_class *c = test_class_new("tst_filldemo_client", sizeof(Client), [](t_class *k) {
        class_addmethod(k, as_method(client_notify), "notify", ZOL_ARG_CANT, 0);
    });
    return c;
}

// A patcher of one filldemo box, 100 by 100 at 20, 20: red at its start point, blue at its end.
std::string document(const std::string &points, int editmode = 1)
{
    std::ostringstream out;
    out << R"({"patcher": {"fileversion": 1, "appversion": {"modernui": 1}, "boxes": [)"
        << R"({"box": {"id": "obj-1", "zolclass": "filldemo", "patching_rect": [20.0, 20.0, 100.0, 100.0],)"
        << R"( "editmode": )" << editmode
        << R"(, "bgcolor_type": "gradient", "bgcolor_color1": [1.0, 0.0, 0.0, 1.0],)"
        << R"( "bgcolor_color2": [0.0, 0.0, 1.0, 1.0], "bgcolor_proportion": 0.5)"
        << (points.empty() ? "" : R"(, "points": )" + points) << "}}], \"lines\": []}}";
    return out.str();
}

bool grey(juce::Colour c, int tolerance = 12)
{
    return std::abs(c.getRed() - c.getGreen()) <= tolerance &&
           std::abs(c.getGreen() - c.getBlue()) <= tolerance;
}

class FillDemo : public uibox_fixture::UIBoxViewTest {
protected:
    t_object *shown(const std::string &points, int editmode = 1)
    {
        t_object *p = from_text(document(points, editmode));
        if (!p) return nullptr;
        show(p);
        t_object *b = box(p, "obj-1");
        if (b) {
            client = static_cast<Client *>(object_alloc(client_class()));
            client->heard = &heard;
            object_attach_byptr(client, b);
            attached = b;
        }
        return b;
    }
    void TearDown() override
    {
        closeView();
        if (client) {
            object_detach_byptr(client, attached);
            object_free(client);
        }
        uibox_fixture::UIBoxViewTest::TearDown();
    }
    std::vector<double> numbers(t_object *b, const char *name)
    {
        double v[4] = {};
        const t_atom_long n = object_attr_getdouble_array(b, gensym(name), 4, v);
        return std::vector<double>(v, v + n);
    }
    // The grey pixels of the square around (x, y), split into light and dark ones.
    void greys(t_object *b, const juce::Image &image, int x, int y, int *light, int *dark)
    {
        *light = *dark = 0;
        for (int i = x - 4; i <= x + 4; ++i)
            for (int j = y - 4; j <= y + 4; ++j) {
                if (i < 0 || i >= 100 || j < 0 || j >= 100) continue;
                const juce::Colour c = at(b, image, i, j);
                if (!grey(c) || c.getRed() == 255) continue;
                if (c.getRed() > 180) ++*light;
                if (c.getRed() < 100) ++*dark;
            }
    }
    Client *client = nullptr;
    t_object *attached = nullptr;
    std::vector<std::string> heard;
};

TEST_F(FillDemo, IsMadeOnlyFromADictionary)
{
    ASSERT_NE(nullptr, class_findbyname(gensym("box"), gensym("filldemo")));
    EXPECT_EQ(nullptr, object_new_typed(gensym("box"), gensym("filldemo"), 0, nullptr));
    t_atom a;
    atom_setsym(&a, gensym("hello"));
    EXPECT_EQ(nullptr, object_new_typed(gensym("box"), gensym("filldemo"), 1, &a));
    atom_setlong(&a, 3);
    EXPECT_EQ(nullptr, object_new_typed(gensym("box"), gensym("filldemo"), 1, &a));
}

// In edit mode: the gradient from red to blue, the grey line between the handles, the
// proportion handle in its middle and the point handles white with a dark outline.
TEST_F(FillDemo, PaintsItsFillAndInEditModeItsThreeHandles)
{
    t_object *b = shown("[0.1, 0.5, 0.9, 0.5]");
    ASSERT_NE(nullptr, b);
    const juce::Image image = shot(b);
    keep(image, "filldemo_edit");
    const juce::Colour left = at(b, image, 2, 20), right = at(b, image, 97, 20);
    EXPECT_GT(left.getRed(), 200) << left.toDisplayString(true);
    EXPECT_LT(left.getBlue(), 60);
    EXPECT_GT(right.getBlue(), 200) << right.toDisplayString(true);
    EXPECT_LT(right.getRed(), 60);
    const juce::Colour line = at(b, image, 30, 49);
    EXPECT_TRUE(grey(line)) << line.toDisplayString(true);
    EXPECT_NEAR(204, line.getRed(), 30);
    const juce::Colour middle = at(b, image, 50, 48);
    EXPECT_TRUE(grey(middle)) << middle.toDisplayString(true);
    EXPECT_EQ(juce::Colours::white, at(b, image, 10, 50));
    int light = 0, dark = 0;
    greys(b, image, 90, 50, &light, &dark);
    EXPECT_GT(dark, 4);
    // Outside edit mode only the fill.
    object_attr_setlong(b, gensym("editmode"), 0);
    const juce::Image plain = shot(b);
    EXPECT_FALSE(grey(at(b, plain, 30, 49)));
    EXPECT_NE(juce::Colours::white, at(b, plain, 10, 50));
}

TEST_F(FillDemo, AnEndPointDraggedOutsideKeepsItsPlaceAndIsDrawnOnTheEdge)
{
    t_object *b = shown("[0.1, 0.5, 0.9, 0.5]");
    ASSERT_NE(nullptr, b);
    const juce::Colour before = at(b, shot(b), 80, 20);
    press(b, 90, 50);
    dragTo(b, 120, 50);
    release(b, 150, 50);
    EXPECT_EQ((std::vector<std::string>{"drag_start", "fill_dictionary_changed",
                                        "fill_dictionary_changed", "drag_end"}),
              heard);
    const std::vector<double> points = numbers(b, "points");
    ASSERT_EQ(4u, points.size());
    EXPECT_DOUBLE_EQ(0.1, points[0]);
    EXPECT_DOUBLE_EQ(1.5, points[2]);
    EXPECT_DOUBLE_EQ(0.5, points[3]);
    const juce::Image image = shot(b);
    keep(image, "filldemo_end_outside");
    int light = 0, dark = 0;
    greys(b, image, 97, 50, &light, &dark);
    EXPECT_GT(light, 2);
    EXPECT_EQ(0, dark);
    // The gradient follows: further along, so redder at the same place.
    const juce::Colour after = at(b, image, 80, 20);
    EXPECT_GT(after.getRed(), before.getRed() + 40)
        << before.toDisplayString(true) << " then " << after.toDisplayString(true);
}

TEST_F(FillDemo, BothPointsOutsideAreDrawnOnTheEdgesTowardsEachOther)
{
    t_object *b = shown("[-0.5, 0.5, 1.5, 0.5]");
    ASSERT_NE(nullptr, b);
    const juce::Image image = shot(b);
    keep(image, "filldemo_both_outside");
    for (int x : {2, 97}) {
        SCOPED_TRACE(x);
        int light = 0, dark = 0;
        greys(b, image, x, 50, &light, &dark);
        EXPECT_GT(light, 2);
        EXPECT_EQ(0, dark);
    }
    // The handle on the left edge is hit there and drags the start point.
    press(b, 1, 50);
    release(b, 30, 60);
    const std::vector<double> points = numbers(b, "points");
    EXPECT_DOUBLE_EQ(0.3, points[0]);
    EXPECT_DOUBLE_EQ(0.6, points[1]);
    EXPECT_DOUBLE_EQ(1.5, points[2]);
}

// A line of 16 pixels or less has the proportion handle in its middle, whatever the
// proportion; a longer one where the proportion says.
TEST_F(FillDemo, AShortLineDrawsTheProportionHandleInTheMiddle)
{
    t_object *b = shown("[0.45, 0.5, 0.55, 0.5]");
    ASSERT_NE(nullptr, b);
    object_attr_setfloat(b, gensym("proportion"), 0.9);
    jbox_redraw(reinterpret_cast<t_jbox *>(b));
    const juce::Image image = shot(b);
    EXPECT_TRUE(grey(at(b, image, 50, 48))) << at(b, image, 50, 48).toDisplayString(true);
    object_attr_setdouble_array(b, gensym("points"), 4,
                                std::vector<double>{0.1, 0.5, 0.9, 0.5}.data());
    object_attr_setfloat(b, gensym("proportion"), 0.9);
    const juce::Image longer = shot(b);
    EXPECT_FALSE(grey(at(b, longer, 50, 48))) << at(b, longer, 50, 48).toDisplayString(true);
    EXPECT_TRUE(grey(at(b, longer, 82, 48))) << at(b, longer, 82, 48).toDisplayString(true);
}

TEST_F(FillDemo, TheProportionDraggedBeyondTheEndsStaysInside)
{
    t_object *b = shown("[0.1, 0.5, 0.9, 0.5]");
    ASSERT_NE(nullptr, b);
    shot(b);  // the handles are hit where they were drawn
    struct Case {
        double x;
        double stored;
    };
    for (const Case &c : {Case{-40, 0.01}, Case{250, 0.99}, Case{30, 0.25}}) {
        SCOPED_TRACE(c.x);
        const double at_x =
            10 + 80 * filldemo_handlefraction(80, object_attr_getfloat(b, gensym("proportion")));
        press(b, at_x, 50);
        release(b, c.x, 70);
        EXPECT_NEAR(c.stored, object_attr_getfloat(b, gensym("proportion")), 1e-9);
        shot(b);
    }
}

TEST_F(FillDemo, PointsTakeExactlyFourNumbersAndGiveTheAngle)
{
    t_object *b = shown("[0.1, 0.5, 0.9, 0.5]");
    ASSERT_NE(nullptr, b);
    EXPECT_NEAR(0.0, object_attr_getfloat(b, gensym("angle")), 1e-9);
    object_attr_setdouble_array(b, gensym("points"), 3,
                                std::vector<double>{0.2, 0.2, 0.2}.data());
    EXPECT_EQ((std::vector<double>{0.1, 0.5, 0.9, 0.5}), numbers(b, "points"));
    object_attr_setdouble_array(b, gensym("points"), 4,
                                std::vector<double>{0.5, 0.1, 0.5, 0.9}.data());
    EXPECT_NEAR(270.0, object_attr_getfloat(b, gensym("angle")), 1e-9);
    object_attr_setfloat(b, gensym("angle"), 0.0);
    const std::vector<double> round = numbers(b, "points");
    EXPECT_NEAR(0.05, round[0], 1e-9);
    EXPECT_NEAR(0.95, round[2], 1e-9);
    EXPECT_NEAR(0.5, round[1], 1e-9);
}

TEST_F(FillDemo, OutsideEditModeTheMouseMovesNothing)
{
    t_object *b = shown("[0.1, 0.5, 0.9, 0.5]", 0);
    ASSERT_NE(nullptr, b);
    shot(b);
    press(b, 90, 50);
    release(b, 150, 50);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ((std::vector<double>{0.1, 0.5, 0.9, 0.5}), numbers(b, "points"));
}

TEST(FillDemoGeometry, AHandleOutsideIsDrawnWhereItsLineCrossesTheEdge)
{
    struct Case {
        t_pt p, other, drawn;
    };
    const Case cases[] = {
        {{0.5, 0.5}, {2, 2}, {0.5, 0.5}},      // inside: where it is
        {{0.5, -1}, {0.5, 0.5}, {0.5, 0}},     // above: the top edge
        {{-1, 0.5}, {0.5, 0.5}, {0, 0.5}},     // left
        {{2, 0.5}, {0.5, 0.5}, {1, 0.5}},      // right
        {{0.5, 2}, {0.5, 0.5}, {0.5, 1}},      // below
        {{-1, -1}, {0.5, 0.5}, {0, 0}},        // the corner: the top edge first
        {{1.5, -0.5}, {1.5, 1.5}, {1, 0}},     // no crossing: clamped to the square
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.p.x) + "," + std::to_string(c.p.y));
        const t_pt got = filldemo_edgepoint(c.p, c.other);
        EXPECT_NEAR(c.drawn.x, got.x, 1e-9);
        EXPECT_NEAR(c.drawn.y, got.y, 1e-9);
    }
    for (const auto &[p, out] : std::vector<std::pair<t_pt, int32_t>>{
             {{0, 0}, 0}, {{0.999, 0.5}, 0}, {{1, 0.5}, 1}, {{0.5, -0.01}, 1}, {{0.5, 1}, 1}})
        EXPECT_EQ(out, filldemo_outofrange(p)) << p.x << "," << p.y;
    struct Fraction {
        double length, proportion, m;
    };
    for (const Fraction &f : {Fraction{16, 0.9, 0.5}, Fraction{10, 0.1, 0.5},
                              Fraction{100, 0.9, 0.9}, Fraction{100, 0.99, 0.92},
                              Fraction{100, 0.0, 0.08}, Fraction{0, 0.3, 0.5}})
        EXPECT_NEAR(f.m, filldemo_handlefraction(f.length, f.proportion), 1e-9) << f.length;
}

}  // namespace filldemo_test
}  // namespace
