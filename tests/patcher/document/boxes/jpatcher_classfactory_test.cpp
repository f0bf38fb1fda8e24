// SPDX-License-Identifier: GPL-3.0-or-later
/* The class factory: which object a patcher's box text goes to, one factory per class
   namespace shared through the registry, what a factory leaves in classfactory_lastobject, and
   object boxes of such a patcher made through it. */
#include <gtest/gtest.h>

#include <string>

#include "patcher/document/boxes/jpatcher_classfactory_internal.h"
#include "patcher/document/patcher_fixture.h"
#include "support/console_capture.h"
#include "zol_hashtab.h"
#include "zol_patcherdomain.h"

namespace {
namespace jpatcher_classfactory_test {

namespace {

using namespace patcher_fixture;

struct Thing {
    t_object ob;
    t_atom_long value;
};

t_class *thing_class();

void *thing_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<Thing *>(object_alloc(thing_class()));
    if (x) x->value = ac > 0 ? atom_getlong(av) : -1;
    return x;
}

// A class of the "dsp.qub" namespace only: ordinary patchers cannot make it.
t_class *thing_class()
{
    static t_class *c = [] {
        t_class *made = class_new("p07thing", as_method(thing_new), nullptr, sizeof(Thing),
                                  nullptr, ZOL_ARG_GIMME, 0);
        class_register(gensym("dsp.qub"), made);
        patcherdomain_namespace_init(gensym("dsp.qub"), 0);
        return made;
    }();
    return c;
}

class ClassFactory : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        thing_class();
    }
    t_object *patcher_of(const char *space)
    {
        t_object *p = patcher();
        object_method(p, gensym("setclassnamespace"), gensym(space));
        return p;
    }
};

TEST_F(ClassFactory, EachNamespaceHasOneFactory)
{
    t_object *maker = gensym("#N")->s_thing;
    ASSERT_NE(nullptr, maker);
    t_object *first = jpatcher_get_classfactory(patcher_of("dsp.qub"));
    ASSERT_NE(nullptr, first);
    EXPECT_NE(maker, first);
    EXPECT_EQ(gensym("jpatcher_classfactory"), object_classname(first));
    EXPECT_EQ(first, object_findregistered(gensym("jpatcher_classfactory"), gensym("dsp.qub")));
    t_object *other = jpatcher_get_classfactory(patcher_of("vyx.qub"));
    struct Case { const char *name; t_object *patcher; t_object *want; };
    const Case cases[] = {
        {"no patcher", nullptr, maker},
        {"box patcher", patcher_of("box"), maker},
        {"second dsp.qub patcher", patcher_of("dsp.qub"), first},
        {"vyx.qub patcher", patcher_of("vyx.qub"), other},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.want, jpatcher_get_classfactory(c.patcher));
    }
    EXPECT_NE(first, other);
}

TEST_F(ClassFactory, AnythingLeavesWhatItMade)
{
    t_object *factory = jpatcher_get_classfactory(patcher_of("dsp.qub"));
    ASSERT_NE(nullptr, factory);
    struct Case { const char *selector; bool made; t_atom_long value; };
    const Case cases[] = {{"p07thing", true, 12}, {"zol_no_such_class", false, 0},
                          {"zptest", false, 0}};  // a "box" class is not of this namespace
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selector);
        classfactory_lastobject = factory;  // anything but the answer
        t_atom arg = long_atom(12);
        t_atom result;
        object_method_typed(factory, gensym(c.selector), 1, &arg, &result);
        t_object *made = classfactory_lastobject;
        ASSERT_EQ(c.made, made != nullptr);
        if (!made) continue;
        EXPECT_EQ(thing_class(), object_class(made));
        EXPECT_EQ(c.value, reinterpret_cast<Thing *>(made)->value);
        object_free(made);
    }
    classfactory_lastobject = nullptr;
}

TEST_F(ClassFactory, ObjectBoxesOfANamespaceAreMadeByItsFactory)
{
    t_object *p = patcher_of("dsp.qub");
    t_object *box = make_box(p, "p07thing 4");
    ASSERT_NE(nullptr, box);
    t_object *held = jbox_get_object(box);
    ASSERT_NE(nullptr, held);
    EXPECT_EQ(thing_class(), object_class(held));
    EXPECT_EQ(4, reinterpret_cast<Thing *>(held)->value);

    t_object *unknown = make_box(p, "zptest 1");  // only a "box" class: a placeholder here
    ASSERT_NE(nullptr, unknown);
    EXPECT_EQ(gensym("jbogus"), object_classname(jbox_get_object(unknown)));
}

// Takes the factory class out of its namespace for one scope and puts it back after, as if it
// had never been registered.
class FactoryClassHidden {
public:
    FactoryClassHidden()
        : table(class_namespace_fromsym(gensym("nobox"))),
          hidden(class_findbyname(gensym("nobox"), gensym("jpatcher_classfactory")))
    {
        if (table && hidden) hashtab_chuckkey(table, gensym("jpatcher_classfactory"));
    }
    ~FactoryClassHidden()
    {
        if (table && hidden)
            hashtab_storeflags(table, gensym("jpatcher_classfactory"),
                               reinterpret_cast<t_object *>(hidden), ZOL_OBJ_FLAG_DATA);
    }
    FactoryClassHidden(const FactoryClassHidden &) = delete;
    FactoryClassHidden &operator=(const FactoryClassHidden &) = delete;
    t_hashtab *table;
    t_class *hidden;
};

TEST_F(ClassFactory, WithoutTheFactoryClassThereIsNoFactory)
{
    // A namespace no other test or earlier run asks for, so no factory of it is registered
    // yet: the one a run ends with stays registered for the process.
    static int runs = 0;
    const std::string space_name = "p07hidden" + std::to_string(runs++) + ".qub";
    t_symbol *space = gensym(space_name.c_str());
    t_symbol *registry = gensym("jpatcher_classfactory");
    patcherdomain_namespace_init(space, 0);  // its object boxes, no factory
    t_object *p = patcher_of(space_name.c_str());
    {
        FactoryClassHidden gone;
        ASSERT_NE(nullptr, gone.hidden);
        ASSERT_EQ(nullptr, class_findbyname(gensym("nobox"), registry));
        ConsoleCapture console;
        EXPECT_EQ(nullptr, jpatcher_get_classfactory(p));
        EXPECT_EQ(nullptr, jpatcher_classfactory_new(space, nullptr));
        EXPECT_EQ(nullptr, object_findregistered(registry, space));
        EXPECT_TRUE(console.lines().empty()) << console.joined();
        // A box of such a patcher still gets the object box's placeholder.
        t_object *box = make_box(p, "p07thing 1");
        ASSERT_NE(nullptr, box);
        EXPECT_STREQ("jbogus", object_classname(jbox_get_object(box))->s_name);
    }
    // Nothing was kept from the miss: with the class back, the namespace gets its factory.
    t_object *factory = jpatcher_get_classfactory(p);
    ASSERT_NE(nullptr, factory);
    EXPECT_EQ(registry, object_classname(factory));
    EXPECT_EQ(factory, object_findregistered(registry, space));
}

struct Listener {
    t_object ob;
    int heard;
};

void *listener_notify(Listener *x, t_symbol *, t_symbol *, void *, void *) noexcept
{
    ++x->heard;
    return nullptr;
}

// The message stores the namespace as it is; only the attribute tells the patcher's clients.
TEST_F(ClassFactory, SetClassNamespaceStoresQuietly)
{
    static t_class *c = [] {
        t_class *made = class_new("p07listener", nullptr, nullptr, sizeof(Listener), nullptr, 0);
        class_addmethod(made, as_method(listener_notify), "notify", ZOL_ARG_CANT, 0);
        return made;
    }();
    t_object *p = patcher();
    auto *listener = static_cast<Listener *>(object_alloc(c));
    object_attach_byptr(listener, p);
    send_typed(p, "setclassnamespace", {sym_atom("vyx.qub")});
    EXPECT_EQ(gensym("vyx.qub"), object_attr_getsym(p, gensym("classnamespace")));
    EXPECT_EQ(0, listener->heard);
    object_attr_setsym(p, gensym("classnamespace"), gensym("dsp.qub"));
    EXPECT_LT(0, listener->heard);
    object_detach_byptr(listener, p);
    object_free(listener);
}

}  // namespace

}  // namespace jpatcher_classfactory_test
}  // namespace
