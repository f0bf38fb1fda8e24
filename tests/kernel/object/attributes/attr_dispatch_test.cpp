// SPDX-License-Identifier: GPL-3.0-or-later
/* Messages that name attributes: typed messages set an attribute by its name and read it with
   "get" + name through the object's "dumpout"; user permissions, strict lookups and classes
   without attributes; untyped calls reach the accessors and announce sets. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/object/attr_support.h"
#include "kernel/object/classes/class_internal.h"
#include "support/console_capture.h"
#include "support/test_class.h"
#include "zol_post.h"

namespace {
namespace attr_dispatch_test {

namespace {

using namespace attrtest;

t_symbol *sym(const char *text)
{
    return gensym(text);
}

struct Talker {
    Holder holder;  // same layout, so the holder's offsets serve
};

std::vector<std::string> seen;

void talker_dumpout(Talker *, t_symbol *name, t_atom_long ac, t_atom *av) noexcept
{
    seen.push_back("dumpout " + std::string(name->s_name) + " " +
                   typed_text(std::vector<t_atom>(av, av + ac)));
}

void talker_anything(Talker *, t_symbol *s, t_atom_long ac, t_atom *) noexcept
{
    seen.push_back("anything " + std::string(s->s_name) + " " + std::to_string(ac));
}

/* "attrtest_talker": the holder's attributes plus "dumpout" and, when asked, "anything". */
t_class *talker_class(bool with_anything)
{
    auto make = [](const char *name, bool anything) {
        t_class *c = class_new(name, nullptr, nullptr, sizeof(Talker), nullptr, 0);
        class_obexoffset_set(c, offsetof(Holder, obex));
        class_addmethod(c, reinterpret_cast<method>(talker_dumpout), "dumpout", ZOL_ARG_CANT, 0);
        if (anything) {
            class_addmethod(c, reinterpret_cast<method>(talker_anything), "anything",
                            ZOL_ARG_GIMME, 0);
        }
        add_offset(c, "l", "long", offsetof(Holder, l));
        add_offset(c, "f64", "float64", offsetof(Holder, f64));
        add_offset(c, "hidden", "long", offsetof(Holder, l), ZOL_ATTR_USER_NOT_WRITABLE);
        add_offset(c, "secret", "long", offsetof(Holder, l), ZOL_ATTR_USER_NOT_READABLE);
        class_register(gensym("nobox"), c);
        return c;
    };
    static t_class *plain = make("attrtest_talker", false);
    static t_class *catching = make("attrtest_talker_anything", true);
    return with_anything ? catching : plain;
}

Owned<Talker> make_talker(bool with_anything = false)
{
    return Owned<Talker>(static_cast<Talker *>(object_alloc(talker_class(with_anything))));
}

TEST(AttrDispatch, TypedMessagesSetAndRead)
{
    Owned<Talker> x = make_talker();
    Watcher watcher(&x->holder.ob);
    t_atom value = float_atom(2.5);
    typedmess(&x->holder.ob, sym("f64"), 1, &value);
    EXPECT_EQ(2.5, x->holder.f64);
    EXPECT_EQ(1u, watcher.count("attr_modified"));
    seen.clear();
    typedmess(&x->holder.ob, sym("getf64"), 0, nullptr);
    EXPECT_EQ(std::vector<std::string>{"dumpout f64 f:2.5"}, seen);
    EXPECT_EQ(1u, watcher.count("attr_modified"));

    t_atom seven = long_atom(7);
    EXPECT_EQ(ZOL_ERR_NONE, object_method_typed(x.get(), sym("l"), 1, &seven, nullptr));
    EXPECT_EQ(7, x->holder.l);
}

TEST(AttrDispatch, UserPermissionsDecideTypedMessages)
{
    Owned<Talker> x = make_talker();
    x->holder.l = 1;
    ConsoleCapture capture;
    t_atom nine = long_atom(9);
    typedmess(&x->holder.ob, sym("hidden"), 1, &nine);
    EXPECT_EQ(1, x->holder.l);
    EXPECT_EQ(1u, capture.count("doesn't understand \"hidden\""));
    seen.clear();
    typedmess(&x->holder.ob, sym("getsecret"), 0, nullptr);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(1u, capture.count("doesn't understand \"getsecret\""));

    Owned<Talker> y = make_talker(true);
    seen.clear();
    typedmess(&y->holder.ob, sym("hidden"), 1, &nine);
    EXPECT_EQ(std::vector<std::string>{"anything hidden 1"}, seen);
    EXPECT_EQ(0, y->holder.l);
}

TEST(AttrDispatch, StrictLookupsAndRefusedAttributes)
{
    Owned<Talker> y = make_talker(true);
    t_messlist *anything = class_findmess(object_class(y.get()), sym("anything"));
    ConsoleCapture capture;
    EXPECT_EQ(nullptr, typedmess_lookup(&y->holder.ob, sym("nosuch"), 1));
    EXPECT_EQ(1u, capture.count("doesn't understand \"nosuch\""));
    // A named attribute the user may not set is no error yet: "anything" may take it.
    EXPECT_EQ(anything, typedmess_lookup(&y->holder.ob, sym("hidden"), 1));
    t_messlist *setter = typedmess_lookup(&y->holder.ob, sym("l"), 1);
    ASSERT_NE(nullptr, setter);
    EXPECT_EQ(ZOL_ARG_GIMME, setter->m_type[0]);
    EXPECT_EQ(1u, capture.lines().size());
}

TEST(AttrDispatch, ClassesWithoutAttributesSkipTheLookup)
{
    OwnedClass owned_class(
        class_new("attrtest_talker_closed", nullptr, nullptr, sizeof(Talker), nullptr, 0));
    t_class *c = owned_class.get();
    class_obexoffset_set(c, offsetof(Holder, obex));
    add_offset(c, "l", "long", offsetof(Holder, l));
    c->c_flags |= ZOL_CLASS_FLAG_NOATTRIBUTES;
    class_register(gensym("nobox"), c);
    Owned<Talker> x(static_cast<Talker *>(object_alloc(c)));
    ConsoleCapture capture;
    t_atom nine = long_atom(9);
    typedmess(&x->holder.ob, sym("l"), 1, &nine);
    EXPECT_EQ(0, x->holder.l);
    EXPECT_EQ(1u, capture.count("doesn't understand \"l\""));
    EXPECT_EQ(nullptr, object_attr_method(x.get(), sym("l"), nullptr, nullptr));
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_setlong(x.get(), sym("l"), 4));  // code still may
    EXPECT_EQ(4, x->holder.l);
}

TEST(AttrDispatch, UntypedCallsReachTheAccessors)
{
    Owned<Talker> x = make_talker();
    Watcher watcher(&x->holder.ob);
    t_atom value = long_atom(21);
    object_method(x.get(), sym("l"), reinterpret_cast<void *>(1), &value);
    EXPECT_EQ(21, x->holder.l);
    EXPECT_EQ(1u, watcher.count("attr_modified"));
    int32_t ac = 0;
    t_atom *av = nullptr;
    object_method(x.get(), sym("getl"), &ac, &av);
    EXPECT_EQ("i:21", typed_text(std::vector<t_atom>(av, av + ac)));
    sysmem_freeptr(av);
    EXPECT_EQ(1u, watcher.count("attr_modified"));
}

TEST(AttrDispatch, AccessorsAreNotHandedOutAsMethods)
{
    Owned<Talker> x = make_talker();
    ConsoleCapture capture;
    EXPECT_EQ(reinterpret_cast<method>(nullfn), object_method_direct_getmethod(&x->holder.ob,
                                                                               sym("l")));
    EXPECT_EQ(1u, capture.count("not allowed to get attr method l with object_method_get"));
    EXPECT_EQ(reinterpret_cast<method>(method_false), object_getmethod(x.get(), sym("l")));
}

}  // namespace

}  // namespace attr_dispatch_test
}  // namespace
