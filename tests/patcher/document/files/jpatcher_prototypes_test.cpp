// SPDX-License-Identifier: GPL-3.0-or-later
/* A patcher's overridden prototypes: null without its own defaults, one dictionary per class
   made once by the defaults object and naming the patcher, the prototype that creation
   dictionaries copy while the patcher makes objects, and the next obex prototype. */
#include <gtest/gtest.h>

#include <cstddef>

#include "kernel/data/binbuf_support.h"
#include "kernel/data/dictionaries/dictionary_internal.h"
#include "patcher/document/patcher_fixture.h"

namespace {
namespace jpatcher_prototypes_test {

namespace {

using namespace patcher_fixture;

struct Proto {
    t_object ob;
    void *obex;
    t_atom_long speed;
};

t_class *proto_class()
{
    static t_class *c = [] {
        t_class *made = class_new("p07proto", nullptr, nullptr, sizeof(Proto), nullptr, 0);
        class_obexoffset_set(made, offsetof(Proto, obex));
        class_addattr(made, attr_offset_new("speed", gensym("long"), 0, nullptr, nullptr,
                                            offsetof(Proto, speed)));
        class_attr_addattr_parse(made, "speed", "default", gensym("long"), 0, "5");
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// A defaults object double: counts "createoverriddenprototype" and answers the class prototype
// with its own "speed".
struct FakeDefaults {
    t_object ob;
    int32_t asked;
    t_atom_long speed;
};

void *fake_create(FakeDefaults *x, t_class *c) noexcept
{
    ++x->asked;
    t_dictionary *d = class_cloneprototype(c);
    if (d) dictionary_appendlong(d, gensym("speed"), x->speed);
    return d;
}

t_class *fake_defaults_class()
{
    static t_class *c = [] {
        t_class *made = class_new("p07fakedefaults", nullptr, nullptr, sizeof(FakeDefaults),
                                  nullptr, 0);
        class_addmethod(made, as_method(fake_create), "createoverriddenprototype", ZOL_ARG_CANT,
                        0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

void *find_patcher_entry(t_dictionary_entry *entry, t_dictionary_entry **found) noexcept
{
    if (dictionary_entry_getkey(entry) == gensym("#P")) *found = entry;
    return nullptr;
}

class PatcherPrototypes : public PatcherTest {
protected:
    // A patcher whose own defaults are a double answering speed; the patcher owns it.
    t_object *with_defaults(t_atom_long speed, FakeDefaults **out)
    {
        t_object *p = patcher();
        auto *defaults = static_cast<FakeDefaults *>(object_alloc(fake_defaults_class()));
        defaults->speed = speed;
        object_obex_store(p, gensym("defaults"), &defaults->ob);
        *out = defaults;
        return p;
    }
    static t_dictionary *ask(t_object *p, t_class *c)
    {
        return static_cast<t_dictionary *>(object_method(p, gensym("getoverriddenprototype"), c));
    }
};

TEST_F(PatcherPrototypes, OverriddenPrototypeIsMadeOncePerClass)
{
    EXPECT_EQ(nullptr, ask(patcher(), proto_class()));  // no defaults of its own

    FakeDefaults *defaults = nullptr;
    t_object *p = with_defaults(9, &defaults);
    t_dictionary *first = ask(p, proto_class());
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, ask(p, proto_class()));
    EXPECT_EQ(1, defaults->asked);
    t_atom_long speed = 0;
    dictionary_getlong(first, gensym("speed"), &speed);
    EXPECT_EQ(9, speed);
    t_dictionary_entry *named = nullptr;
    dictionary_funall(first, as_method(find_patcher_entry), &named);
    ASSERT_NE(nullptr, named);
    t_atom value;
    dictionary_entry_getvalue(named, &value);
    EXPECT_EQ(p, atom_getobj(&value));
    EXPECT_TRUE(entry_flags(named) & ZOL_DICTIONARY_FLAG_REF);  // the patcher is not the prototype's

    EXPECT_NE(first, ask(p, fake_defaults_class()));  // another class: its own
    EXPECT_EQ(2, defaults->asked);
    EXPECT_EQ(nullptr, ask(p, nullptr));
}

// A patcher found without defaults answers so again until its table changes: defaults
// stored later, or taken away again, are seen at the next question.
TEST_F(PatcherPrototypes, DefaultsStoredOrTakenLaterAreSeen)
{
    t_object *p = patcher();
    auto *defaults = static_cast<FakeDefaults *>(object_alloc(fake_defaults_class()));
    defaults->speed = 7;
    struct Step {
        const char *what;
        t_object *stored;  // stored under "defaults" first, unless it is the same as before
        t_atom_long speed; // 0: no overridden prototype
    };
    const Step steps[] = {
        {"none yet", nullptr, 0},
        {"none, asked again", nullptr, 0},
        {"stored", &defaults->ob, 7},
        {"stored, asked again", &defaults->ob, 7},
        {"taken away", nullptr, 0},
    };
    t_object *held = nullptr;
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        if (s.stored != held) {
            object_obex_storeflags(p, gensym("defaults"), s.stored, ZOL_OBJ_FLAG_REF);
            held = s.stored;
        }
        t_dictionary *made = ask(p, proto_class());
        t_atom_long speed = 0;
        if (made) dictionary_getlong(made, gensym("speed"), &speed);
        EXPECT_EQ(s.speed, speed);
        EXPECT_EQ(s.speed != 0, made != nullptr);
    }
    EXPECT_EQ(1, defaults->asked);
    object_free(defaults);
}

TEST_F(PatcherPrototypes, CreationCopiesThePrototypeOfThePatcherBeingBuilt)
{
    FakeDefaults *defaults = nullptr;
    t_object *own = with_defaults(11, &defaults);
    struct Case { const char *name; t_object *patcher; const char *speed; };
    const Case cases[] = {
        {"nothing bound", nullptr, "i:5"},
        {"patcher without defaults", patcher(), "i:5"},
        {"patcher with defaults", own, "i:11"},
    };
    t_symbol *binding = gensym("#P");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *was = binding->s_thing;
        binding->s_thing = c.patcher;
        Dict d(dictionary_new());
        dictionary_appendsym(d.get(), gensym("given"), gensym("kept"));
        EXPECT_EQ(ZOL_ERR_NONE, object_dictionary_addprototypedefaults(d.get(), proto_class()));
        binding->s_thing = was;
        t_atom *atoms = nullptr;
        int32_t n = 0;
        dictionary_getatoms(d.get(), gensym("speed"), &n, &atoms);
        EXPECT_EQ(c.speed, typed_text(std::vector<t_atom>(atoms, atoms + n)));
        t_symbol *given = nullptr;
        dictionary_getsym(d.get(), gensym("given"), &given);
        EXPECT_EQ(gensym("kept"), given);
    }
}

TEST(NextObexPrototype, AnswersThePreviousBinding)
{
    t_symbol *next = gensym("##nextobexprototype##");
    t_object *was = next->s_thing;
    t_hashtab *one = hashtab_new(0);
    t_hashtab *two = hashtab_new(0);
    next->s_thing = nullptr;
    EXPECT_EQ(nullptr, jpatcher_setnextobexprototype(reinterpret_cast<t_object *>(one)));
    EXPECT_EQ(reinterpret_cast<t_object *>(one),
              jpatcher_setnextobexprototype(reinterpret_cast<t_object *>(two)));
    EXPECT_EQ(reinterpret_cast<t_object *>(two), next->s_thing);
    EXPECT_EQ(reinterpret_cast<t_object *>(two), jpatcher_setnextobexprototype(was));
    EXPECT_EQ(was, next->s_thing);
    object_free(one);
    object_free(two);
}

}  // namespace

}  // namespace jpatcher_prototypes_test
}  // namespace
