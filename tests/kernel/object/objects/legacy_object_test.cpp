// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "kernel/object/classes/classbuilder_internal.h"
#include "support/console_capture.h"
#include "zol_atom.h"
#include "zol_oldclass.h"

namespace {
namespace legacy_object_test {

namespace {

// Checks the older way of making objects, where a constructor calls newobject on its module's own
// class pointer and newinstance reaches it by name. The first test pushes a constructor record,
// lets setup fill thing_class and finishes the builder; only after that can thing_new run, since
// it reads that pointer. The other two need no class of their own: one asks for a name that was
// not set up, the other hands newobject a null class.
template <typename Function>
method as_method(Function function)
{
    return reinterpret_cast<method>(reinterpret_cast<void (*)(void)>(function));
}

struct Thing {
    // The header has to stay first: the pointer newobject returns is used both as a Thing and as a
    // plain object.
    t_object ob;
    t_atom_long value;
};

t_messlist *thing_class = nullptr;  // filled by setup, as a module's class pointer is

// The constructor as older modules write it: newobject on their own class.
void *thing_new(t_atom_long value)
{
    auto *x = static_cast<Thing *>(newobject(thing_class));
    if (x) x->value = value;
    return x;
}

TEST(LegacyObject, NewinstanceCallsTheConstructorTheCreatorHolds)
{
    const char *name = "tst_legacy_thing";
    const t_messlist constructor = {gensym(name), nullptr, {}};
    ASSERT_EQ(ZOL_ERR_NONE, classbuilder_push(&constructor, gensym(name), 0, nullptr));
    ASSERT_NE(nullptr, setup(&thing_class, as_method(thing_new), nullptr, sizeof(Thing), nullptr,
                             ZOL_ARG_LONG, 0));
    classbuilder_finish(nullptr);
    ASSERT_NE(nullptr, thing_class);

    t_atom value;
    atom_setlong(&value, 42);
    auto *x = static_cast<Thing *>(newinstance(gensym(name), 1, &value));
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(42, x->value);
    EXPECT_EQ(gensym(name), object_classname(x));
    object_free(x);
}

TEST(LegacyObject, NewinstanceOfAnUnknownClassIsNull)
{
    ConsoleCapture console;
    EXPECT_EQ(nullptr, newinstance(gensym("tst_legacy_no_such_class"), 0, nullptr));
    size_t naming = 0;  // the lookup reports the name it did not find
    for (const CapturedLine &line : console.lines())
        naming += line.text.find("tst_legacy_no_such_class") != std::string::npos;
    // Exactly one captured line may carry the name, so a look-up that reports twice fails here
    // just as a silent one does.
    EXPECT_EQ(1u, naming);
    EXPECT_EQ(nullptr, newinstance(nullptr, 0, nullptr));
}

TEST(LegacyObject, NewobjectWithoutAClassMakesPlainObjectsOfOneClass)
{
    void *first = newobject(nullptr);
    void *second = newobject(nullptr);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_NE(first, second);
    EXPECT_EQ(object_class(first), object_class(second));
    EXPECT_EQ(ZOL_ERR_NONE, object_free(first));
    EXPECT_EQ(ZOL_ERR_NONE, object_free(second));
}

}  // namespace

}  // namespace legacy_object_test
}  // namespace
