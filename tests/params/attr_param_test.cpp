// SPDX-License-Identifier: GPL-3.0-or-later
/* The parameter settings of boxes: the exact inspector attributes a class gets and the
   annotation name beside them, which of them an object shows for its type, the type-enable
   state, settings read without a record, the mapping queries of a box, translated labels,
   linked names and the live value. */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/prefs/translation/translation_internal.h"
#include "params/attr_param_internal.h"
#include "params/host_doubles.h"
#include "params/param_api_internal.h"
#include "params/param_object_internal.h"
#include "support/owned_object.h"
#include "tests/params/value_owner.h"
#include "zol_attr.h"
#include "zol_eventcontext.h"
#include "zol_sysmem.h"

namespace {
namespace attr_param_test {

struct Box {
    t_object ob;
    double value;
};

t_class *box_class()
{
    static t_class *c = value_owner::automatic_class<Box>("zpattrparambox");
    return c;
}

using value_owner::record_of;

struct Object : value_owner::Object {
    Object() : value_owner::Object(box_class()) {}
    t_param_object *parameter()
    {
        object_parameter_init(x, PARAM_TYPE_FLOAT);
        object_attr_setlong(x, gensym("parameter_enable"), 1);
        return record_of(x);
    }
    bool hidden(const std::string &name) const
    {
        return object_attr_attr_getlong(x, gensym(name.c_str()), gensym("invisible")) != 0;
    }
    // The inspector attributes it shows now, "annotation_name" included.
    std::set<std::string> shown() const
    {
        std::set<std::string> names;
        t_atom_long count = 0;
        t_symbol **all = nullptr;
        if (object_attr_getnames(x, &count, &all) != ZOL_ERR_NONE || !all) return names;
        for (t_atom_long i = 0; i < count; ++i) {
            const std::string name = all[i]->s_name;
            if ((name.rfind("_parameter_", 0) == 0 || name == "annotation_name") && !hidden(name))
                names.insert(name);
        }
        sysmem_freeptr(all);
        return names;
    }
};

const std::vector<std::string> every_proxy = {
    "_parameter_order",        "_parameter_linknames",     "_parameter_longname",
    "_parameter_shortname",    "_parameter_type",          "_parameter_range",
    "_parameter_enum_icons",   "_parameter_modmode",       "_parameter_modrange",
    "_parameter_initial_enable", "_parameter_initial",     "_parameter_unitstyle",
    "_parameter_units",        "_parameter_exponent",      "_parameter_steps",
    "_parameter_ratelimit",    "_parameter_defer",         "_parameter_invisible"};

using value_owner::class_text;


// Exactly the eighteen proxies, hidden, in "Parameter", never saved; and the annotation name.
TEST(AttrParam, AClassGetsExactlyTheProxiesAndTheAnnotationName)
{
    Object o;
    std::vector<std::string> made;
    t_atom_long count = 0;
    t_symbol **all = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_getnames(o.x, &count, &all));
    for (t_atom_long i = 0; i < count; ++i)
        if (std::string(all[i]->s_name).rfind("_parameter_", 0) == 0) made.push_back(all[i]->s_name);
    sysmem_freeptr(all);
    std::vector<std::string> want = every_proxy;
    std::sort(want.begin(), want.end());
    std::sort(made.begin(), made.end());
    EXPECT_EQ(want, made);
    t_class *c = box_class();
    for (const std::string &name : every_proxy) {
        SCOPED_TRACE(name);
        t_object *proxy = class_attr_get(c, gensym(name.c_str()));
        ASSERT_NE(nullptr, proxy);
        EXPECT_EQ(1, object_attr_getlong(proxy, gensym("invisible")));
        EXPECT_EQ(1, object_attr_getlong(proxy, gensym("hidefromquickref")));
        EXPECT_EQ(nullptr, object_attr_get(proxy, gensym("save")));
        EXPECT_EQ(nullptr, object_attr_get(proxy, gensym("default")));
        EXPECT_EQ(gensym("Parameter"), class_text(c, name.c_str(), "category"));
    }
    EXPECT_EQ(gensym("Info View Title"), class_text(c, "annotation_name", "label"));
    EXPECT_EQ(gensym("Description"), class_text(c, "annotation_name", "category"));
    t_object *annotation = class_attr_get(c, gensym("annotation_name"));
    ASSERT_NE(nullptr, annotation);
    EXPECT_EQ(1, object_attr_getlong(annotation, gensym("save")));
    EXPECT_EQ(1, object_attr_getlong(annotation, gensym("basic")));
    EXPECT_EQ(ZOL_ERR_GENERIC, class_parameter_addproxy(c, gensym("parameter_nosuch")));
    EXPECT_EQ(ZOL_ERR_NONE, class_parameter_addproxy(c, gensym("parameter_info")));  // none made
    EXPECT_EQ(nullptr, class_attr_get(c, gensym("_parameter_info")));
}

// What an object shows by its type: everything for the numeric types, only the marked proxies
// for a File and for a Blob whose type is fixed.
TEST(AttrParam, ProxiesShowByType)
{
    Object o;
    t_param_object *p = o.parameter();
    ASSERT_NE(nullptr, p);
    std::set<std::string> all_but_two(every_proxy.begin(), every_proxy.end());
    all_but_two.erase("_parameter_type");
    all_but_two.erase("_parameter_initial");
    all_but_two.insert("annotation_name");
    const std::set<std::string> blob = {"_parameter_order", "_parameter_longname",
                                        "_parameter_shortname", "_parameter_initial_enable",
                                        "_parameter_invisible", "annotation_name"};
    const std::set<std::string> file = {"_parameter_order", "_parameter_longname",
                                        "_parameter_initial_enable", "annotation_name"};
    struct Case {
        int32_t type;
        char type_enable;
        const std::set<std::string> *want;
    };
    const Case cases[] = {{PARAM_TYPE_FLOAT, 1, &all_but_two}, {PARAM_TYPE_INT, 0, &all_but_two},
                          {PARAM_TYPE_ENUM, 0, &all_but_two},
                          {PARAM_TYPE_BLOB, 0, &blob},         {PARAM_TYPE_BLOB, 2, &all_but_two},
                          {PARAM_TYPE_FILE, 1, &file}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.type_enable));
        object_parameter_hideattrs(o.x);
        EXPECT_TRUE(o.shown().empty());
        p->parameter_type = c.type;
        p->parameter_type_enable = c.type_enable;
        object_parameter_showattrs(o.x);
        EXPECT_EQ(*c.want, o.shown());
    }
}

// The type-enable state is clamped, and decides whether the type can be chosen and whether
// Blob is among the choices.
TEST(AttrParam, TheTypeEnableStateIsClampedAndShowsTheChoice)
{
    Object o;
    t_param_object *p = o.parameter();
    ASSERT_NE(nullptr, p);
    t_object *valueof = object_attr_get(o.x, gensym("valueof"));
    ASSERT_NE(nullptr, valueof);
    struct Case {
        t_atom_long written;
        char stored;
        bool shown;
        int32_t choices;
    };
    for (const Case &c : {Case{2, 2, true, 4}, Case{7, 3, false, 4}, Case{1, 1, true, 3},
                          Case{-1, 0, false, 3}}) {
        SCOPED_TRACE(c.written);
        object_attr_setinvisible(o.x, gensym("_parameter_type"), 0);
        object_attr_setlong(valueof, gensym("parameter_type_enable"), c.written);
        EXPECT_EQ(c.stored, p->parameter_type_enable);
        EXPECT_EQ(c.stored, object_attr_getlong(valueof, gensym("parameter_type_enable")));
        EXPECT_EQ(!c.shown, o.hidden("_parameter_type"));
        int32_t ac = 0;
        t_atom *av = nullptr;
        ASSERT_EQ(ZOL_ERR_NONE, object_attr_attr_getvalueof(o.x, gensym("_parameter_type"),
                                                            gensym("enumvals"), &ac, &av));
        EXPECT_EQ(c.choices, ac);
        if (ac == 4) {
            EXPECT_EQ(gensym("Blob"), atom_getsym(av + 3));
        }
        if (av) sysmem_freeptr(av);
    }
}

// A setting read with no record behind it is an error, not an empty success; a write is
// ignored. The annotation name reads empty and ignores writes then.
TEST(AttrParam, WithoutARecordReadsFailAndWritesAreIgnored)
{
    Object o;
    t_param_object *p = o.parameter();
    ASSERT_NE(nullptr, p);
    t_object *valueof = object_attr_get(o.x, gensym("valueof"));
    ASSERT_NE(nullptr, valueof);
    object_attr_setsym(o.x, gensym("annotation_name"), gensym("Drive"));
    EXPECT_EQ(gensym("Drive"), p->parameter_annotation_name);
    EXPECT_EQ(gensym("Drive"), object_attr_getsym(o.x, gensym("annotation_name")));
    object_attr_setvalueof(o.x, gensym("annotation_name"), 0, nullptr);
    EXPECT_EQ(gensym(""), p->parameter_annotation_name);
    p->parameter_steps = 4;
    object_obex_storeflags(o.x, gensym("_parameter"), nullptr, ZOL_OBJ_FLAG_REF);
    int32_t ac = 0;
    t_atom *av = nullptr;
    EXPECT_EQ(ZOL_ERR_GENERIC, object_attr_getvalueof(valueof, gensym("parameter_steps"), &ac, &av));
    EXPECT_EQ(0, ac);
    if (av) sysmem_freeptr(av);
    t_atom a;
    atom_setlong(&a, 9);
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_setvalueof(valueof, gensym("parameter_steps"), 1, &a));
    object_attr_setsym(o.x, gensym("annotation_name"), gensym("Lost"));
    EXPECT_EQ(gensym(""), object_attr_getsym(o.x, gensym("annotation_name")));
    object_obex_storeflags(o.x, gensym("_parameter"), &p->ob, ZOL_OBJ_FLAG_REF);
    EXPECT_EQ(4, p->parameter_steps);
    EXPECT_EQ(gensym(""), p->parameter_annotation_name);
}

// A box may be mapped with a mappable record unless its object says it is not; its long name
// is the record's.
TEST(AttrParam, ABoxIsMappableUnlessItsObjectSaysNo)
{
    Object o;
    EXPECT_EQ(0, param_box_ismappable(o.x, o.x, 1));  // no parameter, no range of its own
    EXPECT_EQ(nullptr, param_box_getlongname(o.x, o.x));
    t_param_object *p = o.parameter();
    ASSERT_NE(nullptr, p);
    p->parameter_longname = gensym("cutoff");
    EXPECT_EQ(1, param_box_ismappable(o.x, o.x, 0));
    EXPECT_EQ(gensym("cutoff"), param_box_getlongname(o.x, o.x));
    object_attr_setlong(o.x, gensym("parameter_mappable"), 0);
    EXPECT_EQ(0, param_box_ismappable(o.x, o.x, 0));
    EXPECT_EQ(0, param_box_ismappable(o.x, o.x, 1));
    object_attr_setlong(o.x, gensym("parameter_mappable"), 1);
    EXPECT_EQ(1, param_box_ismappable(o.x, o.x, 0));
    EXPECT_EQ(0, param_box_ismappable(o.x, nullptr, 0));
}

// Whether the initial value can be edited is each object's own; a proxy under a name that is
// no parameter proxy reads and writes nothing.
TEST(AttrParam, InitialEditableIsPerObjectAndProxiesNeedTheirNames)
{
    Object one, two;
    ASSERT_NE(nullptr, one.parameter());
    ASSERT_NE(nullptr, two.parameter());
    t_object *valueof = object_attr_get(one.x, gensym("valueof"));
    object_attr_setinvisible(one.x, gensym("_parameter_initial"), 0);
    object_attr_setinvisible(two.x, gensym("_parameter_initial"), 0);
    object_attr_setlong(valueof, gensym("parameter_initial_editable"), 0);
    EXPECT_TRUE(one.hidden("_parameter_initial"));
    EXPECT_FALSE(two.hidden("_parameter_initial"));
    EXPECT_EQ(0, object_attr_getlong(valueof, gensym("parameter_initial_editable")));
    EXPECT_EQ(1, object_attr_getlong(object_attr_get(two.x, gensym("valueof")),
                                     gensym("parameter_initial_editable")));
    auto *renamed = static_cast<t_object *>(
        object_clone(class_attr_get(box_class(), gensym("_parameter_steps"))));
    ASSERT_NE(nullptr, renamed);
    object_method(renamed, gensym("setname"), gensym("steps"));
    ASSERT_EQ(ZOL_ERR_NONE, object_addattr(one.x, renamed));
    int32_t ac = 0;
    t_atom *av = nullptr;
    EXPECT_EQ(ZOL_ERR_GENERIC, object_attr_getvalueof(one.x, gensym("steps"), &ac, &av));
    if (av) sysmem_freeptr(av);
    t_atom a;
    atom_setlong(&a, 7);
    EXPECT_EQ(ZOL_ERR_GENERIC, object_attr_setvalueof(one.x, gensym("steps"), 1, &a));
    EXPECT_NE(7, record_of(one.x)->parameter_steps);
    object_deleteattr(one.x, gensym("steps"));
}

// With a translation loaded, a label translated to no text is left unset, except the labels
// that are always set; the others take their translation.
TEST(AttrParam, ALabelTranslatedToNoTextIsUnsetUnlessAlwaysSet)
{
    for (const char *label : {"Order", "Type", "Initial Value", "Range/Enum"})
        translation_add(gensym(label), gensym(""));
    translation_add(gensym("Long Name"), gensym("Nom long"));
    t_class *c = class_new("zpattrparamtranslated", nullptr, nullptr, sizeof(t_object), nullptr, 0);
    ASSERT_NE(nullptr, c);
    attr_param_declare(c);
    translation_reset();
    struct Case {
        const char *setting;
        const char *label;
    };
    const Case cases[] = {{"parameter_order", nullptr},
                          {"parameter_type", "Type"},
                          {"parameter_initial", "Initial Value"},
                          {"parameter_range", "Range/Enum"},
                          {"parameter_longname", "Nom long"},
                          {"parameter_steps", "Steps"}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.setting);
        EXPECT_EQ(k.label ? gensym(k.label) : nullptr, class_text(c, k.setting, "label"));
        EXPECT_NE(nullptr, class_attr_get(c, gensym(k.setting)));  // declared all the same
    }
    class_free(c);
}

// A live value written through the settings tells the record's clients of this setting and of
// the value setting, once each; a write without a value tells nothing.
TEST(AttrParam, ALiveValueWriteTellsTheRecordsClientsTwice)
{
    Object o;
    t_param_object *p = o.parameter();
    ASSERT_NE(nullptr, p);
    t_object *valueof = object_attr_get(o.x, gensym("valueof"));
    ASSERT_NE(nullptr, valueof);
    t_object *live = object_attr_get(valueof, gensym("parameter_liveval"));
    t_object *value = object_attr_get(valueof, gensym("parameter_maxval"));
    ASSERT_NE(nullptr, live);
    ASSERT_NE(nullptr, value);
    std::vector<std::pair<std::string, t_ptr_int>> heard;
    owned_object::Owned<host_doubles::Client> client{
        static_cast<host_doubles::Client *>(object_alloc(host_doubles::client_class()))};
    ASSERT_NE(nullptr, client);
    client->heard = &heard;
    object_attach_byptr_register(client.get(), p, gensym("nobox"));
    const auto told = [&heard](t_object *attribute) {
        return std::count(heard.begin(), heard.end(),
                          std::make_pair(std::string("attr_modified"),
                                         reinterpret_cast<t_ptr_int>(attribute)));
    };
    object_attr_setfloat(valueof, gensym("parameter_liveval"), 0.5);
    EXPECT_EQ(1, told(live));
    EXPECT_EQ(1, told(value));
    heard.clear();
    object_attr_setvalueof(valueof, gensym("parameter_liveval"), 0, nullptr);
    EXPECT_EQ(0, told(live));
    EXPECT_EQ(0, told(value));
    object_detach_byptr(client.get(), p);
}

}  // namespace attr_param_test
}  // namespace
