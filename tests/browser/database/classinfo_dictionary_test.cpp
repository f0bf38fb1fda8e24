// SPDX-License-Identifier: GPL-3.0-or-later
/* A class's description for its reference page: the page's digest, the methods it documents in
   page order (bang, int, float, list, anything, then by name; internal ones left out, "signal"
   only for an object with signal inlets), the attributes and arguments its page describes, the
   related documents, and one dictionary per class until the cache is cleared. */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "browser/database/classinfo_internal.h"
#include "browser/database/classinfo_methods_internal.h"
#include "kernel/files/search/pathlist_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/hooks/vyx_hooks_internal.h"
#include "params/fake_owner.h"
#include "support/dictionary_keys.h"
#include "support/temp_folder.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_path.h"
#include "zol_refpage.h"
#include "zol_vyx.h"

namespace {
namespace classinfo_dictionary_test {

// Instance layout for the classes made here with sizeof(Described). ob comes first, because the
// result of object_alloc is cast to Described and &x->ob is handed to the object calls. rate gives
// attr_offset_new a field to point at.
struct Described {
    t_object ob;
    t_atom_long inlets;  // signal inlets it reports
    double rate;
};

void nothing(Described *) noexcept {}

// The count is returned as the pointer value itself, not as an address to read. Setting x->inlets
// therefore changes the answer for that object.
void *siginlets(Described *x) noexcept
{
    return reinterpret_cast<void *>(x->inlets);
}

// Builds and registers the class on the first call and returns the same one afterwards, so the
// tests can run in any order. A test that looks the class up by name has to call this first.
t_class *described_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zcdgauge", nullptr, nullptr, sizeof(Described), nullptr, 0);
        // Added in an order unlike the expected one: foo goes in first and bang nearly last, so a
        // list that merely kept the order of adding would fail.
        for (const char *name : {"foo", "list", "int", "anything", "float", "bang", "signal"})
            class_addmethod(made, as_method(nothing), name, ZOL_ARG_GIMME, 0);
        // The ZOL_ARG_CANT methods assist and nsiginlets must not turn up among the documented
        // ones. nsiginlets is still needed, as it reports the count that decides whether "signal"
        // is listed.
        class_addmethod(made, as_method(nothing), "assist", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(siginlets), "nsiginlets", ZOL_ARG_CANT, 0);
        class_addattr(made, attr_offset_new("rate", gensym("float64"), 0, nullptr, nullptr,
                                            offsetof(Described, rate)));
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

// A strict filter of class c for object, gathering into kept; no switch else.
t_classinfo_method_filter filter_of(t_class *c, t_object *object, t_linklist **kept)
{
    // Zeroed first, so flags, vyx, group, clearbang, state and codeonly stay off until a test sets
    // them. result holds the address of the caller's list pointer: the caller starts it at null,
    // and it is still null after a walk that kept nothing.
    t_classinfo_method_filter filter = {};
    filter.c = c;
    filter.object = object;
    filter.result = kept;
    filter.strict = 1;
    return filter;
}

// A missing sub-dictionary gives the single entry "(none)", so a comparison fails with a readable
// difference, no null dictionary is passed on, and missing can be told from empty.
std::vector<std::string> keys_of(t_dictionary *d, const char *key)
{
    t_dictionary *inner = nullptr;
    if (dictionary_getdictionary(d, gensym(key), reinterpret_cast<t_object **>(&inner)) !=
        ZOL_ERR_NONE)
        return {"(none)"};
    return dictionary_keys_of(inner);
}

// Puts two pages in a folder of their own on the search list for the length of one test. The cache
// is emptied on both sides, because a description built by another test could otherwise be
// returned without these pages being read.
class ClassDescription : public testing::Test {
protected:
    void SetUp() override
    {
        classinfo_provider_clear(classinfo_provider_get());
        // Page and class overlap only in part: of the class's methods the page describes foo
        // alone, and it lists an attribute the class lacks. The description mixes an inner tag
        // with an escaped ampersand, so its plain and XML texts differ.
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
        // Taken off the list while the folder still exists, as the member folder is destroyed
        // after TearDown returns.
        path_removefromlist(pathlist_searchlist(), path);
        classinfo_provider_clear(classinfo_provider_get());
    }
    TempFolder folder;
    int16_t path = 0;
};

// One object, three requests: the first builds the description, the second gets the same
// dictionary back, and the third, after a clear and with another inlet count, builds a new one.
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
    // The page lists rate and gone; gone is not an attribute of the class and drops out.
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
    // Tags and escape survive here, and the text ends in one space after the closing tag.
    EXPECT_STREQ("<description>Does <o>foo</o> &amp; more</description> ", text);

    // Asked again: the same description until the cache is cleared.
    EXPECT_EQ(reinterpret_cast<t_object *>(d), object_refpage_get_class_info(&x->ob));
    object_free(d);
    object_free(d);
    // Without the clear, the description made for no inlets would come back and the new count
    // would go unnoticed.
    classinfo_provider_clear(classinfo_provider_get());
    x->inlets = 2;
    d = reinterpret_cast<t_dictionary *>(object_refpage_get_class_info(&x->ob));
    ASSERT_NE(nullptr, d);
    // Two inlets bring signal in. It has no fixed place among the typed messages and sorts by
    // name, after foo.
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
    // Registers zcdgauge in case no earlier test has, since the next lookup goes by name, with no
    // object to lead to the class.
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
        // One name for each outcome with the switch on: mousedown passes as an event method and
        // zcdshown by its mark, while zcdhidden and assist have neither reason.
        for (const char *name : {"mousedown", "zcdhidden", "zcdshown", "assist"})
            class_addmethod(made, as_method(nothing), name, ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(nothing), "bang", 0);
        class_register(gensym("nobox"), made);
        t_atom one;
        atom_setlong(&one, 1);
        // The mark is an attribute on the method's own object, not on the class, so it covers
        // zcdshown alone.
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
        t_classinfo_method_filter filter = filter_of(c, &x->ob, &kept);
        filter.codeonly = codeonly;
        hashtab_funall(table, as_method(classinfo_gather_method), &filter);
        hashtab_funall(table, as_method(classinfo_gather_method), &filter);  // twice: once each
        ASSERT_NE(nullptr, kept);
        // A walk over a hash table promises no order, so the list is sorted before its names are
        // compared.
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
    // The switch is off, so bang is the one candidate. It was kept above with x as the object;
    // with a null object it is dropped and no list is made.
    t_classinfo_method_filter filter = filter_of(c, nullptr, &kept);
    hashtab_funall(table, as_method(classinfo_gather_method), &filter);
    EXPECT_EQ(nullptr, kept);
    object_free(x);
}

// A video engine bound to "vyxel": the box it is asked about wraps one object of its own,
// and it calls "zcdattr" an accessor, "zcdsecret" undocumented and "zcdgroupref" a group
// reference.
namespace engine {

// The object the engine reports as wrapped, shared by the tests and the hook. A test sets it, and
// Bound::TearDown frees what is left in it, so a test that frees it itself has to set it back to
// null.
t_object *wrapped = nullptr;

void *wrapped_of(t_object *) noexcept
{
    return wrapped;
}

bool named(t_symbol *s, const char *name)
{
    return s && std::string(s->s_name) == name;
}

t_ptr_int is_attr(t_object *, t_symbol *s) noexcept
{
    return named(s, "zcdattr");
}

t_ptr_int is_undocumented(t_object *, t_symbol *s) noexcept
{
    return named(s, "zcdsecret");
}

t_ptr_int is_groupreference(t_object *, t_symbol *s) noexcept
{
    return named(s, "zcdgroupref");
}

void *other(void *) noexcept
{
    return nullptr;
}

t_class *engine_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zcdengine", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        for (int32_t i = 0; i < ZOL_VYX_HOOK_COUNT; ++i) {
            method m = as_method(other);
            // The answers are tied to positions: hooks 3 to 6 are the wrapped object, the
            // accessor, the undocumented and the group-reference questions. If the order behind
            // vyx_hooks_name changes, these numbers have to change too, or an answer lands under
            // another hook's name.
            if (i == 3) m = as_method(wrapped_of);
            if (i == 4) m = as_method(is_attr);
            if (i == 5) m = as_method(is_undocumented);
            if (i == 6) m = as_method(is_groupreference);
            class_addmethod(made, m, vyx_hooks_name(i), ZOL_ARG_CANT, 0);
        }
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// The engine's own class: an adornment "vyx_mop" and the 3-D marker method when asked.
t_class *wrapped_class(bool mop, bool gl)
{
    // One slot for each pair of flags, filled on first use. mop counts 2 and gl counts 1, so mop
    // alone is slot 2, class zcdwrappedm, and both together are slot 3, zcdwrappedmg.
    static t_class *kinds[4] = {};
    t_class *&c = kinds[(mop ? 2 : 0) + (gl ? 1 : 0)];
    if (c) return c;
    const std::string name = std::string("zcdwrapped") + (mop ? "m" : "") + (gl ? "g" : "");
    c = class_new(name.c_str(), nullptr, nullptr, sizeof(t_object), nullptr, 0);
    class_addmethod(c, as_method(nothing), "zcdwrappedonly", ZOL_ARG_GIMME, 0);
    if (gl) class_addmethod(c, as_method(nothing), "this_is_the_vyx_class3d", ZOL_ARG_CANT, 0);
    if (mop) {
        static t_class *adornment =
            class_new("vyx_mop", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_addadornment(c, reinterpret_cast<t_object *>(object_alloc(adornment)));
    }
    class_register(gensym("nobox"), c);
    return c;
}

// Binds the test engine to the symbol "vyxel" for one test and puts back what was there. Hooks are
// forgotten on both sides, so neither a former engine's answers nor this one's carry over.
class Bound : public testing::Test {
protected:
    void SetUp() override
    {
        saved = gensym("vyxel")->s_thing;
        vyx_hooks_forget();
        instance = static_cast<t_object *>(object_alloc(engine_class()));
        gensym("vyxel")->s_thing = instance;
    }
    void TearDown() override
    {
        // The order matters: the symbol is restored and the hooks forgotten before the instance is
        // freed, so neither still leads to it.
        gensym("vyxel")->s_thing = saved;
        vyx_hooks_forget();
        object_free(instance);
        if (wrapped) object_free(wrapped);
        wrapped = nullptr;
    }
    t_object *saved = nullptr, *instance = nullptr;
};

}  // namespace engine

using VideoEngine = engine::Bound;

// What the video-engine check keeps of a box's methods, by flags and switches.
TEST_F(VideoEngine, TheCheckKeepsTheGroupsItIsAskedFor)
{
    static t_class *c = [] {
        t_class *made = class_new("zcdvyxbox", nullptr, nullptr, sizeof(Described), nullptr, 0);
        for (const char *name : {"bang", "clear", "getstate", "rebuild_geometry", "zcdattr",
                                 "zcdsecret", "zcdgroupref", "zcdplain"})
            class_addmethod(made, as_method(nothing), name, ZOL_ARG_GIMME, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    engine::wrapped = static_cast<t_object *>(object_alloc(engine::wrapped_class(false, false)));
    auto *x = static_cast<Described *>(object_alloc(c));
    ASSERT_EQ(engine::wrapped, vyx_obex_vyxob_get(&x->ob));
    // vyx turns the check on. For clear and bang, and for the groups, a bit in flags asks the
    // question and the switch answers it; state works without a bit of its own.
    struct Case {
        const char *name;
        char vyx;
        int32_t flags;
        char group, clearbang, state;
        std::vector<std::string> kept;
    };
    // With the check on, zcdattr, zcdsecret and zcdstray are gone whatever the flags. Bit 0x20
    // puts bang and clear under clearbang, bit 0x10 puts bang, rebuild_geometry and zcdgroupref
    // under group, and 0x100 drops what no switch brings in: 0x120 with clearbang and state on
    // leaves bang, clear and getstate, without zcdplain.
    const Case cases[] = {
        {"no check", 0, 0, 0, 0, 0,
         {"bang", "clear", "getstate", "rebuild_geometry", "zcdattr", "zcdgroupref", "zcdplain",
          "zcdsecret", "zcdstray"}},
        {"check, no flags", 1, 0, 0, 0, 0,
         {"bang", "clear", "rebuild_geometry", "zcdgroupref", "zcdplain"}},
        {"state switch", 1, 0, 0, 0, 1,
         {"bang", "clear", "getstate", "rebuild_geometry", "zcdgroupref", "zcdplain"}},
        {"clear and bang asked, off", 1, 0x20, 0, 0, 0,
         {"rebuild_geometry", "zcdgroupref", "zcdplain"}},
        {"clear and bang asked, on", 1, 0x20, 0, 1, 0,
         {"bang", "clear", "rebuild_geometry", "zcdgroupref", "zcdplain"}},
        {"groups asked, off", 1, 0x10, 0, 0, 0, {"clear", "zcdplain"}},
        {"groups asked, on", 1, 0x10, 1, 0, 0,
         {"bang", "clear", "rebuild_geometry", "zcdgroupref", "zcdplain"}},
        {"special only", 1, 0x100, 0, 0, 1, {"getstate"}},
        {"special only with clear and bang", 1, 0x120, 0, 1, 1, {"bang", "clear", "getstate"}},
        {"special only with groups", 1, 0x110, 1, 0, 0,
         {"bang", "rebuild_geometry", "zcdgroupref"}},
    };
    auto *own = static_cast<t_hashtab *>(class_extra_lookup(c, gensym("methods")));
    // A method of a third class is found in neither the box's class nor the engine's.
    auto *stray = static_cast<t_hashtab *>(class_extra_lookup(described_class(), gensym("methods")));
    ASSERT_TRUE(own && stray);
    t_object *foo = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, hashtab_lookup(stray, gensym("foo"), &foo));
    // A table of one entry whose key and method disagree: the key is zcdstray, the method is
    // zcdgauge's foo. It is stored by reference, so freeing the table leaves the method to its
    // class.
    t_hashtab *third = hashtab_new(0);
    hashtab_flags(third, ZOL_OBJ_FLAG_REF);
    hashtab_storeflags(third, gensym("zcdstray"), foo, ZOL_OBJ_FLAG_REF);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        t_linklist *kept = nullptr;
        t_classinfo_method_filter filter = filter_of(c, &x->ob, &kept);
        filter.strict = 0;
        filter.flags = k.flags;
        filter.vyx = k.vyx;
        filter.group = k.group;
        filter.clearbang = k.clearbang;
        filter.state = k.state;
        hashtab_funall(own, as_method(classinfo_gather_method), &filter);
        hashtab_funall(third, as_method(classinfo_gather_method), &filter);
        std::vector<std::string> names;
        // kept is still null if no method passed, which both the loop and the free below allow
        // for.
        for (t_atom_long i = 0; kept && i < linklist_getsize(kept); ++i) {
            t_symbol *name = static_cast<t_messlist *>(linklist_getindex(kept, i))->m_sym;
            // The stray entry's method is "foo", kept under its table's key.
            names.push_back(name == gensym("foo") ? "zcdstray" : name->s_name);
        }
        std::sort(names.begin(), names.end());
        EXPECT_EQ(k.kept, names);
        if (kept) object_free(kept);
    }
    object_free(third);
    object_free(x);
}

TEST_F(VideoEngine, GroupsComeFromTheParameterModeAndTheWrappedClass)
{
    struct Case {
        const char *name;
        bool parameter, wraps, mop, gl;
        std::vector<std::string> groups;
    };
    const Case cases[] = {
        {"plain", false, false, false, false, {}},
        {"parameter", true, false, false, false, {"paraminspector"}},
        {"wraps a plain object", false, true, false, false, {}},
        {"wraps a matrix operator", false, true, true, false, {"vyx.group-mop"}},
        {"wraps a 3-D object", false, true, false, true, {"vyx.group-gl"}},
        {"all", true, true, true, true, {"paraminspector", "vyx.group-mop", "vyx.group-gl"}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        fake_owner::Owner *owner = fake_owner::owner_new();
        fake_owner::Owner *record = fake_owner::owner_new();
        owner->parameter_enable = k.parameter ? 1 : 0;
        // The record is attached in every case, even with parameter false, so the plain case shows
        // that parameter_enable decides and not the record's presence. Held by reference, it is
        // freed separately below.
        object_obex_storeflags(&owner->ob, gensym("_parameter"), &record->ob, ZOL_OBJ_FLAG_REF);
        engine::wrapped =
            k.wraps ? static_cast<t_object *>(object_alloc(engine::wrapped_class(k.mop, k.gl)))
                    : nullptr;
        t_symbol *groups[4] = {};
        const int32_t n = classinfo_object_groups(&owner->ob, groups, 4);
        std::vector<std::string> names;
        for (int32_t i = 0; i < n; ++i) names.push_back(groups[i]->s_name);
        EXPECT_EQ(k.groups, names);
        // With room for one, the count is capped too: "all" gives 3 above and 1 here, "plain"
        // gives 0 both times.
        EXPECT_EQ(std::min<int32_t>(n, 1), classinfo_object_groups(&owner->ob, groups, 1))
            << "no more than asked for";
        if (engine::wrapped) object_free(engine::wrapped);
        // Cleared after the free, or TearDown would free the last case's object a second time.
        engine::wrapped = nullptr;
        object_free(owner);
        object_free(record);
    }
    EXPECT_EQ(0, classinfo_object_groups(nullptr, nullptr, 0));
}

// Without the engine, none of its answers is asked for.
TEST(ClassMethods, AnAbsentEngineAnswersNothing)
{
    t_object *saved = gensym("vyxel")->s_thing;
    gensym("vyxel")->s_thing = nullptr;
    vyx_hooks_forget();
    auto *x = static_cast<Described *>(object_alloc(described_class()));
    EXPECT_EQ(nullptr, vyx_obex_vyxob_get(&x->ob));
    // These are the names the test engine says yes to, so a 0 here comes from its absence.
    EXPECT_EQ(0, vyx_method_is_attr(&x->ob, gensym("zcdattr")));
    EXPECT_EQ(0, vyx_method_is_undocumented(&x->ob, gensym("zcdsecret")));
    EXPECT_EQ(0, vyx_method_is_groupreference(&x->ob, gensym("zcdgroupref")));
    object_free(x);
    gensym("vyxel")->s_thing = saved;
    vyx_hooks_forget();
}

TEST(ClassMethods, AttributeNamesAreTheClassesOwnInNameOrder)
{
    static t_class *c = [] {
        t_class *made = class_new("zcdattrs", nullptr, nullptr, sizeof(Described), nullptr, 0);
        // The three share one offset because only their names are compared. They are added out of
        // order, so a sorted result cannot be left over from the order of adding.
        for (const char *name : {"zeta", "alpha", "mid"})
            class_addattr(made, attr_offset_new(name, gensym("float64"), 0, nullptr, nullptr,
                                                offsetof(Described, rate)));
        class_register(gensym("nobox"), made);
        return made;
    }();
    // A class with no attributes of its own gets null, not an empty list, the same answer as a
    // null class.
    static t_class *bare = [] {
        t_class *made = class_new("zcdbare", nullptr, nullptr, sizeof(Described), nullptr, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    t_linklist *names = classinfo_class_attrnames(c);
    ASSERT_NE(nullptr, names);
    std::vector<std::string> got;
    for (t_atom_long i = 0; i < linklist_getsize(names); ++i)
        got.push_back(static_cast<t_symbol *>(linklist_getindex(names, i))->s_name);
    EXPECT_EQ(std::vector<std::string>({"alpha", "mid", "zeta"}), got);
    object_free(names);
    EXPECT_EQ(nullptr, classinfo_class_attrnames(bare));
    EXPECT_EQ(nullptr, classinfo_class_attrnames(nullptr));
}

}  // namespace classinfo_dictionary_test
}  // namespace
