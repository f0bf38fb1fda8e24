// SPDX-License-Identifier: GPL-3.0-or-later
/* The project class as other code sees it: its attributes, all in "Project", with their
   labels, styles and visibility; the device-type menu; "filepath" of a device project; "vis"
   and "unvis", which change nothing; and the messages the class answers. */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "browser/projects/projectcontents_internal.h"
#include "support/path_ids.h"
#include "support/temp_folder.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_sysmem.h"

namespace {
namespace projectclass_test {

t_atom_long fourcc(const char (&code)[5])
{
    return (t_atom_long(static_cast<unsigned char>(code[0])) << 24) |
           (t_atom_long(static_cast<unsigned char>(code[1])) << 16) |
           (t_atom_long(static_cast<unsigned char>(code[2])) << 8) |
           t_atom_long(static_cast<unsigned char>(code[3]));
}

void *word(t_atom_long value)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(value));
}

class ProjectClass : public testing::Test {
protected:
    void SetUp() override
    {
        project_initclass();
        folder.addFolder("Song");
        x = static_cast<t_project *>(object_new(gensym("nobox"), gensym("project"),
                                                gensym("Song"),
                                                word(id_of(folder.at("Song"))), nullptr));
        ASSERT_NE(nullptr, x);
    }
    void TearDown() override
    {
        if (x) object_free(x);
    }
    t_symbol *attrsym(const char *name, const char *key)
    {
        return object_attr_attr_getsym(x, gensym(name), gensym(key));
    }
    t_atom_long attrlong(const char *name, const char *key)
    {
        return object_attr_attr_getlong(x, gensym(name), gensym(key));
    }

    TempFolder folder;
    t_project *x = nullptr;
};

TEST_F(ProjectClass, EveryAttributeIsInProjectAndOnlySortmodeIsBasic)
{
    t_atom_long count = 0;
    t_symbol **names = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, class_attr_getnames(object_class(&x->ob), &count, &names));
    std::set<std::string> seen;
    for (t_atom_long i = 0; i < count; ++i) {
        const char *name = names[i]->s_name;
        seen.insert(name);
        EXPECT_EQ(gensym("Project"), attrsym(name, "category")) << name;
        EXPECT_EQ(std::string(name) == "sortmode" ? 1 : 0, attrlong(name, "basic")) << name;
        const std::set<std::string> hidden = {"name", "filepath", "pluginvol", "viewmode"};
        EXPECT_EQ(hidden.count(name) ? 1 : 0, attrlong(name, "invisible")) << name;
    }
    sysmem_freeptr(names);
    const std::set<std::string> want = {
        "autoorganize", "hideprojectwindow", "showdependencies", "autolocalize", "browsertext",
        "name",         "filepath",          "azodtype",         "pluginvol",    "readonly",
        "devpathtype",  "devpath",           "sortmode",         "viewmode"};
    EXPECT_EQ(want, seen);
}

TEST_F(ProjectClass, ShownAttributesHaveTheirLabelsAndStyles)
{
    struct Row {
        const char *name;
        const char *style;
        const char *label;
    };
    const Row rows[] = {
        {"autoorganize", "onoff", "Keep Project Folder Organized"},
        {"hideprojectwindow", "onoff", "Hide Project Window After Opening"},
        {"showdependencies", "onoff", "Show Patcher Dependencies"},
        {"autolocalize", "onoff", "Always Localize Project Items"},
        {"browsertext", "text_onesymbol", "Annotation"},
        {"azodtype", "enumindex", "Zol for Stage Device Type"},
        {"readonly", "onoff", "Zol for Stage Device is read only"},
        {"devpathtype", "enumindex", "Development Path Type"},
        {"devpath", "filefolder", "Development Path"},
        {"sortmode", "enumindex", "Project Items Sort Order"},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(gensym(r.style), attrsym(r.name, "style")) << r.name;
        EXPECT_EQ(gensym(r.label), attrsym(r.name, "label")) << r.name;
    }
    EXPECT_EQ(-1, attrlong("devpathtype", "order"));
    EXPECT_EQ(-2, attrlong("devpath", "order"));
}

TEST_F(ProjectClass, TheDeviceTypeMenuMapsToTheDeviceCodes)
{
    const t_atom_long codes[] = {0, fourcc("aaaa"), fourcc("mmmm"), fourcc("iiii")};
    for (t_atom_long index = 0; index < 4; ++index) {
        EXPECT_EQ(ZOL_ERR_NONE, object_attr_setlong(x, gensym("azodtype"), index));
        EXPECT_EQ(codes[index], x->azodtype) << index;
        EXPECT_EQ(index, object_attr_getlong(x, gensym("azodtype")));
    }
    object_attr_setlong(x, gensym("azodtype"), 7);
    EXPECT_EQ(fourcc("iiii"), x->azodtype) << "an index out of the menu changes nothing";
    object_attr_setlong(x, gensym("azodtype"), 0);
}

TEST_F(ProjectClass, AutoorganizeStoresZeroOrOne)
{
    object_attr_setlong(x, gensym("autoorganize"), 5);
    EXPECT_EQ(1, x->autoorganize);
    object_attr_setlong(x, gensym("autoorganize"), 0);
    EXPECT_EQ(0, x->autoorganize);
}

TEST_F(ProjectClass, TheNameIsNotSetByAMessage)
{
    t_atom a;
    atom_setsym(&a, gensym("Other"));
    object_method_typed(x, gensym("name"), 1, &a, nullptr);
    EXPECT_EQ(gensym("Song"), x->name);
    EXPECT_EQ(gensym("Song"), object_attr_getsym(x, gensym("name")));
}

TEST_F(ProjectClass, FilepathOfADeviceProjectIsEmpty)
{
    auto *device = static_cast<t_project *>(object_new(gensym("nobox"), gensym("project"),
                                                       gensym("Device"),
                                                       word(ZOL_PROJECT_DEVICE_PATH), nullptr));
    ASSERT_NE(nullptr, device);
    EXPECT_EQ(gensym(""), object_attr_getsym(device, gensym("filepath")));
    object_free(device);
    EXPECT_NE(gensym(""), object_attr_getsym(x, gensym("filepath")));
}

TEST_F(ProjectClass, VisAndUnvisAreAcceptedAndChangeNothing)
{
    t_projectitem *item = projectitem_new(x, "a.txt", "textfile", 1, 0, 0);
    ASSERT_NE(nullptr, item);
    ASSERT_EQ(0, project_additem(x, item));
    const char *const selectors[] = {"vis", "unvis"};
    for (const char *selector : selectors) {
        EXPECT_NE(nullptr, object_getmethod(x, gensym(selector))) << selector;
        object_method(x, gensym(selector));
        EXPECT_EQ(nullptr, x->view);
        EXPECT_EQ(nullptr, x->window);
        EXPECT_EQ(0, project_finditembyname(x, "a.txt", nullptr));
    }
}

TEST_F(ProjectClass, TheAddingMessagesAreAnswered)
{
    const char *const selectors[] = {
        "add",         "addfolder",  "update",   "getpathforfilekind", "candropfiles",
        "dropfiles",   "addfile",    "addfilename", "addfiletype",     "addpathname",
        "copyfolder",  "makefolder", "addpackage"};
    for (const char *selector : selectors)
        EXPECT_NE(nullptr, object_getmethod(x, gensym(selector))) << selector;
    t_class *c = object_class(&x->ob);
    for (const char *selector : {"add", "dropfiles", "addfile", "vis", "clone", "deserialize"}) {
        t_object *method_object = class_getmethod_object(c, gensym(selector));
        ASSERT_NE(nullptr, method_object) << selector;
        EXPECT_EQ(1, object_attr_getlong(method_object, gensym("undocumented"))) << selector;
    }
    t_atom args[2];
    atom_setsym(args, gensym("somewhere"));
    atom_setlong(args + 1, 1);
    EXPECT_EQ(ZOL_ERR_NONE, object_method_typed(x, gensym("copyfolder"), 2, args, nullptr));
    EXPECT_EQ(ZOL_ERR_NONE, object_method_typed(x, gensym("makefolder"), 1, args, nullptr));
}

}  // namespace projectclass_test
}  // namespace
