// SPDX-License-Identifier: GPL-3.0-or-later
/* The project class as other code sees it: its attributes, all in "Project", with their
   labels, styles and visibility; the device-type menu; "filepath" of a device project; "vis"
   and "unvis", which change nothing; the messages the class answers, in the order of its
   table; and the labels and menus, which pass through the interface translations. */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/prefs/translation/translation_internal.h"
#include "browser/projects/projectattributes_internal.h"
#include "browser/projects/projectcontents_internal.h"
#include "support/class_attr_symbol.h"
#include "support/patcher_new.h"
#include "support/path_ids.h"
#include "support/temp_folder.h"
#include "support/test_class.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_fileformat.h"
#include "zol_project.h"
#include "zol_sysmem.h"

namespace {
namespace projectclass_test {

// Checks the project class as a whole: what its attributes report about themselves, what setting
// them does to the fields of t_project, and which messages the class lists and in what order. The
// fixture makes one project on a temporary folder. Several tests walk the class and compare it
// with lists written here, so a new attribute, a new hidden one or a moved message needs its list
// changed as well. The last test adds the attributes to a class of its own while translations are
// loaded, since labels are taken at that moment.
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
    // Reads a property of an attribute rather than its value: attrsym("devpath", "label") gives
    // "Development Path", not the path. The helper attrlong does the same for numbers.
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
    // The names come from the class itself, so an attribute that the list below does not know is
    // still checked and then fails the final comparison.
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
    // Compared as sets, a missing name and an extra one both fail, while the order of the
    // attributes does not matter.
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
    const t_atom_long codes[] = {0, ZOL_FOURCC('a', 'a', 'a', 'a'), ZOL_FOURCC('m', 'm', 'm', 'm'),
                                 ZOL_FOURCC('i', 'i', 'i', 'i')};
    // The attribute speaks in menu indexes and the field holds a four-character code, so the
    // setter and the getter translate in opposite directions and must agree on the order. Index 2,
    // for example, stores the code of four m's and reads back as 2.
    for (t_atom_long index = 0; index < 4; ++index) {
        EXPECT_EQ(ZOL_ERR_NONE, object_attr_setlong(x, gensym("azodtype"), index));
        EXPECT_EQ(codes[index], x->azodtype) << index;
        EXPECT_EQ(index, object_attr_getlong(x, gensym("azodtype")));
    }
    // The loop ended with index 3, so the field holds a code other than 0 at this point. The 0
    // after setting 7 therefore shows that the field was cleared, not left as it was.
    object_attr_setlong(x, gensym("azodtype"), 7);
    EXPECT_EQ(0, x->azodtype) << "an index out of the menu is no device type";
}

TEST_F(ProjectClass, AutoorganizeStoresZeroOrOne)
{
    // A value other than 0 is stored as 1, so 5 does not survive. The second call starts from that
    // 1, which shows that 0 really switches the field off.
    object_attr_setlong(x, gensym("autoorganize"), 5);
    EXPECT_EQ(1, x->autoorganize);
    object_attr_setlong(x, gensym("autoorganize"), 0);
    EXPECT_EQ(0, x->autoorganize);
}

TEST_F(ProjectClass, TheNameIsNotSetByAMessage)
{
    t_atom a;
    atom_setsym(&a, gensym("Other"));
    // A typed message under an attribute's name is one road to setting it. The field and the
    // getter are both read afterwards, so a change to either one would show.
    object_method_typed(x, gensym("name"), 1, &a, nullptr);
    EXPECT_EQ(gensym("Song"), x->name);
    EXPECT_EQ(gensym("Song"), object_attr_getsym(x, gensym("name")));
}

// A device project has no file and that is no fault; a project still waiting for its folder
// (no device patcher) is no device, has no file either, and says so.
TEST_F(ProjectClass, FilepathOfADeviceProjectIsEmpty)
{
    struct Case {
        bool device;
        t_zol_err result;
    };
    for (const Case c : {Case{true, ZOL_ERR_NONE}, Case{false, ZOL_ERR_GENERIC}}) {
        t_object *patcher = c.device ? patcher_new_empty() : nullptr;
        if (patcher) object_obex_storelong(patcher, gensym("##azod##"), 1);
        auto *made = c.device
                         ? reinterpret_cast<t_project *>(
                               project_newfromdevicepatcher(gensym("Device"), patcher))
                         : static_cast<t_project *>(object_new(
                               gensym("nobox"), gensym("project"), gensym("Device"),
                               word(ZOL_PROJECT_DEVICE_PATH), nullptr));
        ASSERT_NE(nullptr, made) << c.device;
        EXPECT_EQ(c.device ? 1 : 0, project_isdevice(made));
        // A count of 0 and a null pointer ask the getter to allocate the atom, and the test frees
        // it. The failing case hands one back as well, so the two answers differ only in the error
        // code: a caller cannot tell them apart by the empty symbol.
        int32_t ac = 0;
        t_atom *av = nullptr;
        EXPECT_EQ(c.result, object_attr_getvalueof(made, gensym("filepath"), &ac, &av))
            << c.device;
        ASSERT_EQ(1, ac);
        EXPECT_EQ(gensym(""), atom_getsym(av));
        sysmem_freeptr(av);
        // Ownership differs between the cases. The patcher frees the project made from it, so
        // freeing that project here too would free it twice; the other project has no owner but
        // the test.
        if (patcher) {
            object_free(patcher);  // and the device project it holds
        } else {
            object_free(made);
        }
    }
    // The fixture's project has a folder, so its answer is not empty; a getter that gave the empty
    // symbol to all would fail here.
    EXPECT_NE(gensym(""), object_attr_getsym(x, gensym("filepath")));
}

// The project file's name is read, never set: not from code, not by a message.
TEST_F(ProjectClass, FilepathCanOnlyBeRead)
{
    t_object *attribute = class_attr_get(object_class(&x->ob), gensym("filepath"));
    ASSERT_NE(nullptr, attribute);
    // This is equality, not a test of single bits: both flags must be set and no other, one
    // against code and the other against messages.
    EXPECT_EQ(ZOL_ATTR_NOT_WRITABLE | ZOL_ATTR_USER_NOT_WRITABLE,
              reinterpret_cast<t_ptr_int>(object_method(attribute, gensym("getflags"))));
    const t_symbol *before = object_attr_getsym(x, gensym("filepath"));
    object_attr_setsym(x, gensym("filepath"), gensym("/elsewhere/Other.zolproj"));
    t_atom a;
    atom_setsym(&a, gensym("/elsewhere/Other.zolproj"));
    object_method_typed(x, gensym("filepath"), 1, &a, nullptr);
    EXPECT_EQ(before, object_attr_getsym(x, gensym("filepath")));
}

TEST_F(ProjectClass, VisAndUnvisAreAcceptedAndChangeNothing)
{
    // The item is there so that a message which emptied the contents would be noticed; 0 from the
    // lookup in the loop means that it is still found.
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
    // Both messages share one array; makefolder is sent a count of 1 and so sees only the symbol.
    // What is checked is that they return no error, not what they do.
    t_atom args[2];
    atom_setsym(args, gensym("somewhere"));
    atom_setlong(args + 1, 1);
    EXPECT_EQ(ZOL_ERR_NONE, object_method_typed(x, gensym("copyfolder"), 2, args, nullptr));
    EXPECT_EQ(ZOL_ERR_NONE, object_method_typed(x, gensym("makefolder"), 1, args, nullptr));
}

// The messages in the order of the class's table, then its commands; "undocumented" from
// "add" to "clone".
const char *const table_order[] = {
    "add", "addfolder", "update", "getprojectpath", "getplugdevice", "setfilewantsglobal",
    "filewantsglobal", "updatecommand", "getsearchpath", "exportazod_internal",
    "exportazodenable_internal", "inspector_title", "inspector_customize", "inspector_rect",
    "notify", "vis", "unvis", "buildtohandle", "filechanged", "deleteitem", "getfoldername",
    "getnumcategories", "getcategoryreference", "getnumitemsforcategory",
    "getitemsforcategory", "getexplicititemsforcategory", "getimplicititemsforcategoryitem",
    "getitemincategory", "getcategoryheadername", "getcategoryheadericon",
    "categoryitemclicked", "categoryitemdoubleclicked", "getitempathname", "candropfiles",
    "dropfiles", "item_acceptsdrag", "item_dragdrop", "getdragdescription",
    "getcontextualmenu", "contextualmenuresult", "getheadercontextualmenu",
    "headercontextualmenuresult", "headeritemclicked", "headeritemselected",
    "categoryitemselected", "regenerate_cacheselection", "regenerate_restoreselection",
    "linkaction", "pathslot_getname", "pathslot_setname", "pathslot_getpath",
    "pathslot_setpath", "pathslot_getflags", "pathslot_setflags", "pathslot_isreadonly",
    "pathslot_isincludedincollective", "pathslot_getprefsize", "pathslot_addslot",
    "pathslot_removeslot", "pathslot_listpaths", "addfile", "addfilename", "addfiletype",
    "addpathname", "copyfolder", "makefolder", "addpackage", "serialize", "deserialize",
    "parentpatcher_changed", "releaseresources", "setazodtype", "getazodtype",
    "getdefaultpath", "getpathforfilekind", "clone",
    // commands
    "showprojectfolder", "showprojectinspector", "projectsearchpaths", "showopenactions",
    "consolidate", "snapshot", "deconsolidate", "savecoll", "dupeproject", "exportazod",
    "projectviewmode", "addnewfile", "addexistingfile", "showitemdetails", "reloadproject",
    "performsearch", "sidebarsearchbarenabler"};

TEST_F(ProjectClass, MessagesAndCommandsComeInTheOrderOfTheTable)
{
    std::vector<std::string> listed;
    for (const t_messlist *m = x->ob.o_messlist; m->m_sym; ++m) listed.push_back(m->m_sym->s_name);
    // Gives the first place of a name, or -1 when it is not listed. That -1 also makes a missing
    // "load" or "save" fail the check after the loop, as it is not greater than last.
    auto position = [&](const char *name) -> long {
        for (size_t i = 0; i < listed.size(); ++i)
            if (listed[i] == name) return static_cast<long>(i);
        return -1;
    };
    long last = -1;
    const char *last_name = "";
    int present = 0;
    for (const char *name : table_order) {
        const long at = position(name);
        // Names in the table that the class does not list are skipped, and last moves only for
        // names that are found. The floor of 60 found names below keeps the test from passing
        // because too much was skipped.
        if (at < 0) continue;
        ++present;
        EXPECT_GT(at, last) << name << " comes before " << last_name;
        last = at;
        last_name = name;
    }
    EXPECT_LE(60, present);
    // What the class has of its own beyond the table comes after it.
    for (const char *extra : {"load", "save"}) EXPECT_GT(position(extra), last) << extra;
    t_class *c = object_class(&x->ob);
    bool undocumented = true;
    for (const char *name : table_order) {
        t_object *method_object = class_getmethod_object(c, gensym(name));
        if (method_object) {
            EXPECT_EQ(undocumented ? 1 : 0,
                      object_attr_getlong(method_object, gensym("undocumented")))
                << name;
        }
        // The switch comes after the check, so "clone" itself is still expected to be undocumented
        // and "showprojectfolder", the name after it, is the first that is not. Moved above the
        // check, it would judge "clone" as a command.
        if (std::string(name) == "clone") undocumented = false;
    }
}

TEST_F(ProjectClass, TheCommandsAndTheirEnablers)
{
    struct Row {
        const char *name;
        t_atom_long with_folder;
        t_atom_long without;
    };
    const Row rows[] = {{"reloadproject", 1, 0}, {"sidebarsearchbarenabler", 1, 1},
                        {"addnewfile", 1, 1},    {"addexistingfile", 1, 1},
                        {"projectsearchpaths", 1, 1}};
    // Path 0 gives a project without a folder, for the last column: reloadproject is the one
    // command of the five that needs a folder to be enabled.
    auto *loose = static_cast<t_project *>(object_new(gensym("nobox"), gensym("project"),
                                                      gensym("Loose"), word(0), nullptr));
    ASSERT_NE(nullptr, loose);
    for (const Row &r : rows) {
        method command = nullptr;
        EXPECT_EQ(ZOL_ERR_NONE, object_getcommand(x, gensym(r.name), &command)) << r.name;
        EXPECT_EQ(r.with_folder, object_commandenabled(x, gensym(r.name))) << r.name;
        EXPECT_EQ(r.without, object_commandenabled(loose, gensym(r.name))) << r.name;
    }
    object_handlecommand(x, gensym("sidebarsearchbarenabler"), nullptr, nullptr, nullptr);
    EXPECT_EQ(gensym("Song"), x->name);
    object_free(loose);
}

// Translations are read once at start-up, before the class is made: a class made afresh
// while the table holds some takes them for its labels and menus, not for its category.
TEST(ProjectClassTranslated, LabelsAndMenusPassThroughTheTranslations)
{
    const std::pair<const char *, const char *> table[] = {
        {"Keep Project Folder Organized", "Projektordner ordentlich halten"},
        {"Development Path", "Entwicklungspfad"},
        {"Audio", "Klang"},
        {"relative to device", "relativ zum Gerät"},
        {"Descending", "Absteigend"},
        {"Project", "Projekt"}};
    for (const auto &[from, to] : table) translation_add(gensym(from), gensym(to));
    OwnedClass c(class_new("projecttranslated", nullptr, nullptr, sizeof(t_project), nullptr,
                           0));
    project_addattributes(c.get());
    // Each text is mapped back to itself because the table outlives this test. This has to follow
    // project_addattributes, which takes the labels, and it comes before the checks, so they also
    // show that the class keeps the translated text after the table has changed.
    for (const auto &[from, to] : table) translation_add(gensym(from), gensym(from));
    auto first = [&](const char *name, const char *which, int32_t index = 0) {
        return class_attr_symbol(c.get(), name, which, index);
    };
    EXPECT_EQ(gensym("Projektordner ordentlich halten"), first("autoorganize", "label"));
    EXPECT_EQ(gensym("Entwicklungspfad"), first("devpath", "label"));
    EXPECT_EQ(gensym("Annotation"), first("browsertext", "label")) << "no translation: as is";
    // Index 1 of the device menu is the translated "Audio"; index 0 has no entry in the table and
    // keeps its own text.
    EXPECT_EQ(gensym("Klang"), first("azodtype", "enumvals", 1));
    EXPECT_EQ(gensym("None"), first("azodtype", "enumvals", 0));
    EXPECT_EQ(gensym("relativ zum Gerät"), first("devpathtype", "enumvals", 1));
    EXPECT_EQ(gensym("Absteigend"), first("sortmode", "enumvals", 2));
    // The table does hold a translation for "Project", so this shows that the category is left
    // alone and not merely short of an entry.
    EXPECT_EQ(gensym("Project"), first("autoorganize", "category"));
}

}  // namespace projectclass_test
}  // namespace
