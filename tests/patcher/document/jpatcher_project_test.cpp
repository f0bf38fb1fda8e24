// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher's project: a project set is attached to and let go of when replaced; an
   embedded one is the patcher's own, told the device's folder and kind, and freed with it. */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "patcher/document/jpatcher_record.h"
#include "patcher/document/patcher_fixture.h"
#include "zol_sysmem.h"

namespace {
namespace jpatcher_project_test {

namespace {

using namespace patcher_fixture;

class PatcherProject : public PatcherTest {};

// A project that counts its notices and remembers what it is told.
struct Project {
    t_object ob;
    int32_t pluginvol;  // a "long" attribute holds 32 bits
    t_atom_long kind;
    int32_t azodtype;
};

int projects_freed = 0;

void project_free(Project *) noexcept
{
    ++projects_freed;
}

void *project_setkind(Project *x, t_ptr_int kind) noexcept
{
    x->kind = static_cast<t_atom_long>(kind);
    return nullptr;
}

t_class *project_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zpprojectdouble", nullptr, as_method(project_free),
                                  sizeof(Project), nullptr, 0);
        class_addmethod(made, as_method(project_setkind), "setazodtype", ZOL_ARG_CANT, 0);
        class_addattr(made, attr_offset_new("pluginvol", gensym("long"), 0, nullptr, nullptr,
                                            offsetof(Project, pluginvol)));
        class_addattr(made, attr_offset_new("azodtype", gensym("long"), 0, nullptr, nullptr,
                                            offsetof(Project, azodtype)));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

Project *new_project()
{
    return static_cast<Project *>(object_alloc(project_class()));
}

bool is_registered(void *object)
{
    t_symbol *space = nullptr;
    t_symbol *name = nullptr;
    return object_findregisteredbyptr(&space, &name, object) == ZOL_ERR_NONE && name;
}

TEST_F(PatcherProject, SettingAProjectAttachesToItAndLetsTheOldOneGo)
{
    Project *first = new_project();
    Project *second = new_project();
    t_object *p = patcher();
    object_attr_setobj(p, gensym("project"), first);
    EXPECT_TRUE(is_registered(first));  // a registered attach registers what it attaches to
    object_attr_setobj(p, gensym("project"), second);
    EXPECT_EQ(&second->ob, object_attr_getobj(p, gensym("project")));
    EXPECT_TRUE(is_registered(second));
    object_attr_setobj(p, gensym("project"), nullptr);
    object_free(first);
    object_free(second);
}

TEST_F(PatcherProject, AnEmbeddedProjectIsOwnedToldItsDeviceAndFreedWithThePatcher)
{
    projects_freed = 0;
    Project *project = new_project();
    t_object *p = patcher();
    object_obex_storelong(p, gensym("###pluginvol###"), -7);
    // 'aumf' kept with its bytes reversed
    const uint32_t reversed = ('f' << 24) | ('m' << 16) | ('u' << 8) | 'a';
    object_obex_storelong(p, gensym("###azodtype###"), reversed);
    object_method(p, gensym("embedproject"), project);
    EXPECT_EQ(&project->ob, object_attr_getobj(p, gensym("project")));
    EXPECT_EQ(1, jpatcher_record(p)->projectowned);
    EXPECT_EQ(-7, project->pluginvol);
    EXPECT_EQ(static_cast<t_atom_long>(('a' << 24) | ('u' << 16) | ('m' << 8) | 'f'),
              project->kind);
    // Its kind attribute lists the kinds it may take.
    int32_t count = 0;
    t_atom *enabled = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, object_enumenabled_get(project, gensym("azodtype"), &count, &enabled));
    std::string listed;
    for (int32_t i = 0; i < count; ++i) listed += std::to_string(atom_getlong(&enabled[i])) + " ";
    EXPECT_EQ("0 1 1 1 ", listed);
    sysmem_freeptr(enabled);
    EXPECT_EQ(0, projects_freed);
    object_free(p);
    EXPECT_EQ(1, projects_freed);
}

TEST_F(PatcherProject, AProjectSetButNotEmbeddedOutlivesThePatcher)
{
    projects_freed = 0;
    Project *project = new_project();
    t_object *p = patcher();
    object_attr_setobj(p, gensym("project"), project);
    object_free(p);
    EXPECT_EQ(0, projects_freed);
    object_free(project);
    EXPECT_EQ(1, projects_freed);
}

}  // namespace

}  // namespace jpatcher_project_test
}  // namespace
