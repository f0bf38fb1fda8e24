// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher symbol table, the ordered class initialisation and the application-version
   record: every slot interned before any set-up, the steps run once and in their order, the
   index-map class kept out of every namespace, the JSON file format told to the application,
   and the "modernui" answers for a document being loaded and for none. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patcher/document/jpatcher_initclasses_internal.h"
#include "patcher/document/attributes/jpatcher_syms_internal.h"
#include "patcher/document/patcher_fixture.h"
#include "zol_atom.h"
#include "zol_dictionary.h"
#include "zol_patcher.h"

namespace {
namespace jpatcher_initclasses_test {

using namespace patcher_fixture;

// Empties the symbol table, fills it again and compares every slot with its text. gensym returns
// one pointer for equal text, so pointer equality is enough to show that a slot holds the interned
// symbol.
TEST(PatcherSymbols, EverySlotHoldsItsInternedName)
{
    // Without the clear, slots filled by earlier set-up in the same process would hide an init
    // that does nothing.
    jpatcher_syms_clear();
    for (int i = 0; i < JSYM_COUNT; ++i) EXPECT_EQ(nullptr, jpatcher_syms[i]) << i;
    // Also leaves the table full again for the tests that follow, as patcher code reads its
    // symbols from these slots.
    jpatcher_syms_init();
    std::vector<std::string> texts;
    for (int i = 0; i < JSYM_COUNT; ++i) {
        const char *text = jpatcher_syms_text(static_cast<t_jpatcher_symbol>(i));
        ASSERT_NE(nullptr, text) << i;
        EXPECT_EQ(gensym(text), jpatcher_syms[i]) << text;
        texts.push_back(text);
    }
    // A few the patcher code reads under other slot names.
    EXPECT_EQ(gensym("#PD"), JSYM(restoring));
    EXPECT_EQ(gensym("###box###"), JSYM(boxentry));
    EXPECT_EQ(gensym("locked_bgcolor"), JSYM(locked_bgcolor));
    // JSYM_COUNT is one past the last slot, and the lookup answers null there instead of reading
    // beyond the table.
    EXPECT_EQ(nullptr, jpatcher_syms_text(JSYM_COUNT));
}

// Compares the table of steps with the record of steps that ran, then calls the initialisation
// again and expects neither the record nor any class to change. It holds whether or not another
// test has initialised the classes already.
TEST(PatcherClasses, StepsRunOnceInTheirOrderWithTheSymbolsFirst)
{
    jpatcher_initclasses();
    int32_t count = 0;
    const t_jpatcher_initstep *steps = jpatcher_initclasses_steps(&count);
    ASSERT_GT(count, 0);
    EXPECT_EQ(1, steps[0].number);
    EXPECT_EQ(&jpatcher_syms_init, steps[0].run);  // before any class set-up
    // Strictly increasing, so a number used twice fails as well as one out of order.
    for (int32_t i = 1; i < count; ++i)
        EXPECT_LT(steps[i - 1].number, steps[i].number) << steps[i].name;

    int32_t ran = 0;
    const int32_t *numbers = jpatcher_initclasses_ran(&ran);
    // Copies the record now, because the second initialisation below could change it.
    std::vector<int32_t> want, got(numbers, numbers + ran);
    for (int32_t i = 0; i < count; ++i) want.push_back(steps[i].number);
    EXPECT_EQ(want, got);

    // Namespace and name of each class looked up, once before and once after the second call.
    const char *const classes[][2] = {{"nobox", "jpatcher"},  {"nobox", "jpatchline"},
                                      {"nobox", "clipboard"}, {"nobox", "jmidifile"},
                                      {"box", "newobj"},      {"nobox", "dependencylist"},
                                      {"nobox", "qd"}};
    std::vector<t_class *> before;
    for (const auto &c : classes) before.push_back(class_getifloaded(gensym(c[0]), gensym(c[1])));
    t_class *indexmap = jpatcher_indexmap_class();
    jpatcher_initclasses();
    jpatcher_initclasses_ran(&ran);
    // If the steps had run again and been recorded, the count would have doubled.
    EXPECT_EQ(count, ran);  // the second call ran nothing
    for (size_t i = 0; i < std::size(classes); ++i) {
        // Needed beside the comparison below: a class missing both times would compare equal as
        // null.
        EXPECT_NE(nullptr, before[i]) << classes[i][1];
        EXPECT_EQ(before[i], class_getifloaded(gensym(classes[i][0]), gensym(classes[i][1])))
            << classes[i][1];
    }
    EXPECT_EQ(indexmap, jpatcher_indexmap_class());
}

// The class exists and knows its name, but a lookup by that name fails in both namespaces, so
// jpatcher_indexmap_class is how this test gets hold of it.
TEST(PatcherClasses, IndexMapBelongsToNoNamespace)
{
    jpatcher_initclasses();
    t_class *indexmap = jpatcher_indexmap_class();
    ASSERT_NE(nullptr, indexmap);
    EXPECT_EQ(gensym("indexmap"), class_nameget(indexmap));
    EXPECT_EQ(nullptr, class_getifloaded(gensym("box"), gensym("indexmap")));
    EXPECT_EQ(nullptr, class_getifloaded(gensym("nobox"), gensym("indexmap")));
}

// Stands in for the application object: records each "fileformat" it is sent.
struct Application {
    // The object header comes first, because a pointer to the struct is used as a t_object
    // pointer.
    t_object ob;
};

std::vector<std::string> &formats()
{
    // A function-local static, so the method below can reach the list without any argument that
    // leads to it.
    static std::vector<std::string> heard;
    return heard;
}

void *application_fileformat(Application *, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    std::string text;
    for (int32_t i = 0; i < ac; ++i) {
        if (i) text += " ";
        text += atom_gettype(&av[i]) == atomtype_sym ? atom_getsym(&av[i])->s_name : "?";
    }
    formats().push_back(text);
    return nullptr;
}

t_class *application_class()
{
    // Built and registered on the first call only, so the name is never registered twice.
    static t_class *c = [] {
        t_class *made = class_new("zpapplication", nullptr, nullptr, sizeof(Application),
                                  nullptr, 0);
        class_addmethod(made, as_method(application_fileformat), "fileformat", ZOL_ARG_GIMME, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

TEST(PatcherClasses, JsonFormatGoesToTheBoundApplication)
{
    t_symbol *zol = gensym("zol");
    t_object *bound = zol->s_thing;
    formats().clear();
    struct Case {
        bool application;
        std::vector<std::string> heard;
    };
    const Case cases[] = {{true, {".json JSON"}}, {false, {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.application ? "bound" : "unbound");
        formats().clear();
        auto *app = c.application ? static_cast<t_object *>(object_alloc(application_class()))
                                  : nullptr;
        zol->s_thing = app;
        jpatcher_initclasses_jsonformat();
        // Put back right after the call and before the object is freed, so the symbol does not
        // keep a pointer to it.
        zol->s_thing = bound;
        EXPECT_EQ(c.heard, formats());
        if (app) object_free(app);
    }
}

// A box class that notes what "modernui" says while its document is being loaded.
std::vector<t_atom_long> &modern_answers()
{
    static std::vector<t_atom_long> answers;
    return answers;
}

// The constructor runs while the box's document is still being loaded. A null dictionary then asks
// about that document, and each box made adds one answer.
void *modern_new(t_symbol *, int32_t, t_atom *) noexcept
{
    modern_answers().push_back(jpatcher_dictionary_modernui(nullptr));
    return object_alloc(class_findbyname(gensym("box"), gensym("zpmodern")));
}

t_class *modern_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zpmodern", as_method(modern_new), nullptr, sizeof(t_object),
                                  nullptr, ZOL_ARG_GIMME, 0);
        // Registered in "box", where the text of a newobj in the loaded document is looked up.
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

class AppVersion : public PatcherTest {};

TEST_F(AppVersion, DefaultRecordInOrderWithoutModernui)
{
    t_dictionary *d = appversion_default_new();
    ASSERT_NE(nullptr, d);
    int32_t count = 0;
    t_symbol **keys = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getkeys_ordered(d, &count, &keys));
    std::vector<std::string> names;
    for (int32_t i = 0; i < count; ++i) names.push_back(keys[i]->s_name);
    // The names were copied into strings first, since the key array is given back here.
    dictionary_freekeys(d, count, keys);
    // Comparing the whole list checks the order and at the same time that "modernui" is absent.
    EXPECT_EQ((std::vector<std::string>{"major", "minor", "revision", "architecture"}), names);
    t_atom_long value = -1;
    const std::pair<const char *, t_atom_long> numbers[] = {
        {"major", 5}, {"minor", 0}, {"revision", 0}};
    for (const auto &n : numbers) {
        EXPECT_EQ(ZOL_ERR_NONE, dictionary_getlong(d, gensym(n.first), &value));
        EXPECT_EQ(n.second, value) << n.first;
    }
    t_symbol *architecture = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getsym(d, gensym("architecture"), &architecture));
    EXPECT_EQ(gensym("x86"), architecture);
    object_free(d);
}

// The answer is 1 only when the record itself says so: no record, or a record with just a major
// version of 8, gives 0.
TEST_F(AppVersion, ModernuiOfADictionary)
{
    struct Case {
        const char *json;
        t_atom_long want;
    };
    const Case cases[] = {
        {"{}", 0},
        {"{\"appversion\":{\"major\":8}}", 0},
        {"{\"appversion\":{\"major\":8,\"modernui\":1}}", 1},
        {"{\"appversion\":{\"modernui\":0}}", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        Dict d(dictionary_fromjsontext(c.json));
        ASSERT_TRUE(d);
        EXPECT_EQ(c.want, jpatcher_dictionary_modernui(d.get()));
    }
    // With null passed, the answer depends on what is bound to "#PD". Unbinding it stands for no
    // document being loaded, and the answer is then 1, although an empty dictionary gives 0.
    t_object *loading = gensym("#PD")->s_thing;
    gensym("#PD")->s_thing = nullptr;
    EXPECT_EQ(1, jpatcher_dictionary_modernui(nullptr));  // nothing is being loaded
    gensym("#PD")->s_thing = loading;
}

TEST_F(AppVersion, ADocumentBeingLoadedAnswersForItsRecord)
{
    // Has to come before the load, or the text "zpmodern" would name no class and no answer would
    // be noted.
    modern_class();
    struct Case {
        const char *appversion;  // the file's record, or empty for none
        t_atom_long want;
    };
    // Each record is spliced in just before "boxes", so the non-empty ones end in a comma. A
    // document without a record answers 0, unlike having no document at all.
    const Case cases[] = {{"", 0},
                          {"\"appversion\":{\"major\":8,\"modernui\":1},", 1},
                          {"\"appversion\":{\"major\":8},", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.appversion);
        modern_answers().clear();
        std::string text = std::string("{\"patcher\":{") + c.appversion +
                           "\"boxes\":[{\"box\":{\"id\":\"obj-1\",\"zolclass\":\"newobj\","
                           "\"text\":\"zpmodern\"}}]}}";
        ASSERT_NE(nullptr, from_text(text));
        // The braces make a list of one element with the value want, not a list of that length, so
        // this also checks that the constructor ran exactly once.
        EXPECT_EQ(std::vector<t_atom_long>{c.want}, modern_answers());
    }
}

}  // namespace jpatcher_initclasses_test
}  // namespace
