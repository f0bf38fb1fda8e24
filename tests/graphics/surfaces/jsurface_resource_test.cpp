// SPDX-License-Identifier: GPL-3.0-or-later
/* Images from module resources: the table a module publishes, found in the module itself, a
   missing table, name or size, and bytes that are no image. The fixture module zol_imageres
   publishes a 3 x 1 strip. */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

#include "tests/graphics/surfaces/jsurface_fixture.h"

namespace {
namespace jsurface_resource_test {

using namespace jsurface_fixture;

struct Module {
    explicit Module(const std::string &file) : handle(dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL))
    {
    }
    ~Module()
    {
        if (handle) dlclose(handle);
    }
    Module(const Module &) = delete;
    Module &operator=(const Module &) = delete;
    void *handle;
};

TEST(JsurfaceResource, ImagesFromAModulesTable)
{
    Module fixture(std::string(ZOL_TEST_MODULE_DIR) + "/zol_imageres.zxt64");
    ASSERT_NE(nullptr, fixture.handle) << dlerror();
    // The runtime's own library has a table, but no such picture.
    Module runtime("libZolAPI.so");
    ASSERT_NE(nullptr, runtime.handle) << dlerror();
    struct Case {
        void *module;
        const char *name;
        bool image, data;
        uint64_t size;
    };
    const Case cases[] = {
        {fixture.handle, "strip.png", true, true, 0},  {fixture.handle, "empty", false, true, 0},
        {fixture.handle, "text", false, true, 20},     {fixture.handle, "absent", false, false, 0},
        {fixture.handle, nullptr, false, false, 0},    {nullptr, "strip.png", false, false, 0},
        {runtime.handle, "strip.png", false, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        t_jsurface *s = jgraphics_image_surface_create_from_resource(c.module, c.name);
        EXPECT_EQ(c.image, s != nullptr);
        if (s) {
            EXPECT_EQ(3, jgraphics_image_surface_get_width(s));
            EXPECT_EQ((std::array<int, 4>{255, 0, 0, 255}), pixel8(s, 0, 0));
            EXPECT_EQ((std::array<int, 4>{0, 0, 255, 255}), pixel8(s, 1, 0));
            EXPECT_EQ((std::array<int, 4>{0, 255, 0, 255}), pixel8(s, 2, 0));
        }
        jgraphics_surface_destroy(s);
        void *data = reinterpret_cast<void *>(1);
        uint64_t size = 12345;
        EXPECT_EQ(ZOL_ERR_NONE,
                  jgraphics_get_resource_data(c.module, c.name, 0, nullptr, &data, &size));
        EXPECT_EQ(c.data, data != nullptr);
        if (c.data && c.size) { EXPECT_EQ(c.size, size); }
        if (!c.data) { EXPECT_EQ(12345u, size); }  // the size is only set when found
    }
}

}  // namespace jsurface_resource_test
}  // namespace
