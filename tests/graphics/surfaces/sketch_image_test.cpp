// SPDX-License-Identifier: GPL-3.0-or-later
/* The image class drawing objects make images through: its size and opaque black when blank,
   an image file found on the search path, a file it cannot find, and "read". */
#include "tests/graphics/mgraphics/mgraphics_files.h"
#include "tests/graphics/mgraphics/mgraphics_fixture.h"

namespace {
namespace sketch_image_test {

using namespace mgraphics_fixture;
using namespace mgraphics_files;

class SketchImage : public MgraphicsTest {
protected:
    t_jsurface *surface_of(t_object *image)
    {
        return static_cast<t_jsurface *>(object_method(image, gensym("get_image_surface")));
    }
    t_object *image(std::vector<t_atom> atoms)
    {
        return keep(object_new_typed(gensym("nobox"), gensym("sketch_image"),
                                     static_cast<int32_t>(atoms.size()), atoms.data()));
    }
    SearchFolder folder;
};

TEST_F(SketchImage, BlankImagesTakeTheirSizeAndAreOpaqueBlack)
{
    struct Case {
        std::vector<t_atom> atoms;
        int w, h;
    };
    const Case cases[] = {
        {{}, 32, 32},
        {atom_list({5}), 5, 5},
        {atom_list({5, 3}), 5, 3},
        {atom_list({0, -2}), 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(typed_text(c.atoms));
        t_object *x = image(c.atoms);
        ASSERT_NE(nullptr, x);
        t_jsurface *s = surface_of(x);
        ASSERT_NE(nullptr, s);
        EXPECT_EQ(s, object_method(x, gensym("getsurface")));
        EXPECT_EQ(c.w, jgraphics_image_surface_get_width(s));
        EXPECT_EQ(c.h, jgraphics_image_surface_get_height(s));
        double rgba[4] = {1, 1, 1, 0};
        jgraphics_image_surface_get_pixel(s, c.w - 1, c.h - 1, rgba);
        EXPECT_EQ(0, rgba[0]);
        EXPECT_EQ(1, rgba[3]);
    }
}

TEST_F(SketchImage, FilesAreFoundOnTheSearchPathOrReported)
{
    folder.png("sketch-yellow.png", 6, 4, {1, 1, 0, 1});
    t_object *x = image(atom_list({"sketch-yellow.png"}));
    t_jsurface *s = surface_of(x);
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(6, jgraphics_image_surface_get_width(s));
    double rgba[4] = {0, 0, 0, 0};
    jgraphics_image_surface_get_pixel(s, 2, 2, rgba);
    EXPECT_NEAR(1, rgba[1], 0.01);
    console.clear();
    t_object *missing = image(atom_list({"sketch-absent.png"}));
    ASSERT_NE(nullptr, missing);
    EXPECT_EQ(nullptr, surface_of(missing));
    EXPECT_EQ(1u, console.count("sketch_image: can't find file sketch-absent.png"))
        << console.joined();
    send(missing, "read", atom_list({"sketch-yellow.png"}));
    ASSERT_NE(nullptr, surface_of(missing));
    EXPECT_EQ(4, jgraphics_image_surface_get_height(surface_of(missing)));
}

}  // namespace sketch_image_test
}  // namespace
