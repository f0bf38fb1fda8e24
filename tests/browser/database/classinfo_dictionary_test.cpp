// SPDX-License-Identifier: GPL-3.0-or-later
/* A class's description for its reference page: the page's digest, the methods it documents in
   page order (bang, int, float, list, anything, then by name; internal ones left out, "signal"
   only for an object with signal inlets), the attributes and arguments its page describes, the
   related documents, and one dictionary per class until the cache is cleared. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/database/classinfo_internal.h"
#include "browser/database/classinfo_methods_internal.h"
#include "kernel/files/search/pathlist_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "support/dictionary_keys.h"
#include "support/temp_folder.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_path.h"
#include "zol_refpage.h"

namespace {
namespace classinfo_dictionary_test {

struct Described {
    t_object ob;
    t_atom_long inlets;  // signal inlets it reports
    double rate;
};

void nothing(Described *) noexcept {}

void *siginlets(Described *x) noexcept
{
    return reinterpret_cast<void *>(x->inlets);
}

t_class *described_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zcdgauge", nullptr, nullptr, sizeof(Described), nullptr, 0);
        for (const char *name : {"foo", "list", "int", "anything", "float", "bang", "signal"})
            class_addmethod(made, as_method(nothing), name, ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(nothing), "assist", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(siginlets), "nsiginlets", ZOL_ARG_CANT, 0);
        class_addattr(made, attr_offset_new("rate", gensym("float64"), 0, nullptr, nullptr,
                                            offsetof(Described, rate)));
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

std::vector<std::string> keys_of(t_dictionary *d, const char *key)
{
    t_dictionary *inner = nullptr;
    if (dictionary_getdictionary(d, gensym(key), reinterpret_cast<t_object **>(&inner)) !=
        ZOL_ERR_NONE)
        return {"(none)"};
    return dictionary_keys_of(inner);
}

class ClassDescription : public testing::Test {
protected:
    void SetUp() override
    {
        classinfo_provider_clear();
        folder.addFile("zcdgauge.zolref.xml",
                       "<q58object name=\"zcdgauge\"><digest>Show a level</digest>"
                       "<methodlist><method name=\"foo\"><digest>Do foo</digest>"
                       "<description>Does <o>foo</o> &amp; more</description></method></methodlist>"
                       "<attributelist><attribute name=\"rate\"><digest>How often</digest>"
                       "</attribute><attribute name=\"gone\"/></attributelist>"
                       "<objarglist><objarg name=\"interval\"><digest>Time</digest></objarg>"
                       "</objarglist><seealsolist><seealso name=\"zcdother\"/></seealsolist>"
                       "</q58object>");
        folder.addFile("zcdother.zolref.xml", "<q58object name=\"zcdother\"/>");
        char name[ZOL_PATH_MAX];
        ASSERT_EQ(0, path_frompathname(folder.path().c_str(), &path, name));
        path_build(pathlist_searchlist(), path, 0);
    }
    void TearDown() override
    {
        path_removefromlist(pathlist_searchlist(), path);
        classinfo_provider_clear();
    }
    TempFolder folder;
    int16_t path = 0;
};

TEST_F(ClassDescription, AnObjectsPageInItsOwnOrder)
{
    auto *x = static_cast<Described *>(object_alloc(described_class()));
    x->inlets = 0;
    auto *d = reinterpret_cast<t_dictionary *>(object_refpage_get_class_info(&x->ob));
    ASSERT_NE(nullptr, d);
    const char *digest = nullptr;
    dictionary_getstring(d, gensym("digest"), &digest);
    EXPECT_STREQ("Show a level", digest);
    EXPECT_EQ(std::vector<std::string>({"bang", "int", "float", "list", "anything", "foo"}),
              keys_of(d, "methods"));
    EXPECT_EQ(std::vector<std::string>({"rate"}), keys_of(d, "attributes"));
    EXPECT_EQ(std::vector<std::string>({"interval"}), keys_of(d, "objargs"));
    EXPECT_EQ(std::vector<std::string>({"object"}), keys_of(d, "seealsos"));
    // The item's texts: plain, and the description written back as XML.
    t_dictionary *methods = nullptr, *foo = nullptr;
    dictionary_getdictionary(d, gensym("methods"), reinterpret_cast<t_object **>(&methods));
    dictionary_getdictionary(methods, gensym("foo"), reinterpret_cast<t_object **>(&foo));
    ASSERT_NE(nullptr, foo);
    const char *text = nullptr;
    dictionary_getstring(foo, gensym("description"), &text);
    EXPECT_STREQ("Does foo & more", text);
    dictionary_getstring(foo, gensym("description_xml"), &text);
    EXPECT_STREQ("<description>Does <o>foo</o> &amp; more</description> ", text);

    // Asked again: the same description until the cache is cleared.
    EXPECT_EQ(reinterpret_cast<t_object *>(d), object_refpage_get_class_info(&x->ob));
    object_free(d);
    object_free(d);
    classinfo_provider_clear();
    x->inlets = 2;
    d = reinterpret_cast<t_dictionary *>(object_refpage_get_class_info(&x->ob));
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(std::vector<std::string>({"bang", "int", "float", "list", "anything", "foo",
                                        "signal"}),
              keys_of(d, "methods"));
    object_free(d);
    object_free(x);
}

TEST_F(ClassDescription, AClassNoNamespaceKnowsHasNone)
{
    EXPECT_EQ(nullptr, object_refpage_get_class_info_fromclassname(gensym("zcdnowhere")));
    EXPECT_EQ(nullptr, object_refpage_get_class_info_fromclassname(nullptr));
    EXPECT_EQ(nullptr, object_refpage_get_class_info(nullptr));
    described_class();
    t_object *d = object_refpage_get_class_info_fromclassname(gensym("zcdgauge"));
    ASSERT_NE(nullptr, d);
    object_free(d);
}

// Methods called from code only: kept only with the switch, and then only the event methods
// and those marked "documentable"; a selector met twice is kept once.
TEST(ClassMethods, CodeOnlyMethodsNeedTheSwitchAndAReason)
{
    static t_class *c = [] {
        t_class *made = class_new("zcdcoded", nullptr, nullptr, sizeof(Described), nullptr, 0);
        for (const char *name : {"mousedown", "zcdhidden", "zcdshown", "assist"})
            class_addmethod(made, as_method(nothing), name, ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(nothing), "bang", 0);
        class_register(gensym("nobox"), made);
        t_atom one;
        atom_setlong(&one, 1);
        object_addattr(class_getmethod_object(made, gensym("zcdshown")),
                       attribute_new_atoms("documentable", gensym("long"), 0, 1, &one));
        return made;
    }();
    auto *x = static_cast<Described *>(object_alloc(c));
    auto *table = static_cast<t_hashtab *>(class_extra_lookup(c, gensym("methods")));
    ASSERT_NE(nullptr, table);
    for (char codeonly : {0, 1}) {
        SCOPED_TRACE(int(codeonly));
        t_linklist *kept = nullptr;
        t_classinfo_method_filter filter = {c, &x->ob, &kept, 0, 1, codeonly};
        hashtab_funall(table, as_method(classinfo_gather_method), &filter);
        hashtab_funall(table, as_method(classinfo_gather_method), &filter);  // twice: once each
        ASSERT_NE(nullptr, kept);
        linklist_sort(kept, classinfo_compare_methods);
        std::vector<std::string> names;
        for (t_atom_long i = 0; i < linklist_getsize(kept); ++i)
            names.push_back(static_cast<t_messlist *>(linklist_getindex(kept, i))->m_sym->s_name);
        EXPECT_EQ(codeonly ? std::vector<std::string>({"bang", "mousedown", "zcdshown"})
                           : std::vector<std::string>({"bang"}),
                  names);
        object_free(kept);
    }
    // Without an object, a method that is not code-only is left out.
    t_linklist *kept = nullptr;
    t_classinfo_method_filter filter = {c, nullptr, &kept, 0, 1, 0};
    hashtab_funall(table, as_method(classinfo_gather_method), &filter);
    EXPECT_EQ(nullptr, kept);
    object_free(x);
}

}  // namespace classinfo_dictionary_test
}  // namespace
