// SPDX-License-Identifier: GPL-3.0-or-later
/* Declaring attributes: class and per-object tables, attributes of attributes shared by a
   class or made local to one object, sticky values, subclasses, dump wrappers, the registry's
   "refcount", and the per-object marks (disabled, frozen, invisible), lock and special
   accessors. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/object/attr_support.h"
#include "kernel/object/attributes/attr_internal.h"
#include "kernel/object/classes/class_internal.h"
#include "support/console_capture.h"
#include "support/test_class.h"
#include "zol_hashtab.h"
#include "zol_jbox.h"
#include "zol_sysmem.h"

namespace {
namespace attr_declare_test {

namespace {

using namespace attrtest;

// Symbols are compared by pointer throughout these tests. That works because gensym returns the
// same pointer each time it is given equal text.
t_symbol *sym(const char *text)
{
    return gensym(text);
}

// The atom is a local, so the pointer passed on is valid only during the call. The tests hand the
// result straight to a class, an object or class_sticky and do not free it themselves.
t_object *symbol_attribute(const char *name, const char *value)
{
    t_atom a = sym_atom(value);
    return attribute_new_atoms(name, sym("symbol"), 0, 1, &a);
}

/* A class of its own, so its class attributes' attributes can change without disturbing other
   tests: "level" (long) and "name" (symbol). */
struct Decl {
    // Must stay the first member: object_alloc's result is cast to Decl, and the tests pass &x->ob
    // wherever a t_object is wanted.
    t_object ob;
    // Slot for the per-object table. It is found only through the offset given to
    // class_obexoffset_set, so a class built on Decl has to set that offset itself.
    struct hashtab *obex;
    int32_t level;
    t_symbol *name;
};

// The lambda runs once per process, on first use, so the class is registered once and every caller
// gets the same pointer. Changes to its class attributes therefore outlive the test that makes
// them: the "label" put on "level" further down is still there for whichever test runs next.
t_class *decl_class()
{
    static t_class *made = [] {
        t_class *c = class_new("attrtest_decl", nullptr, nullptr, sizeof(Decl), nullptr, 0);
        class_obexoffset_set(c, offsetof(Decl, obex));
        class_addattr(c, attr_offset_new("level", sym("long"), 0, nullptr, nullptr,
                                         offsetof(Decl, level)));
        class_addattr(c, attr_offset_new("name", sym("symbol"), 0, nullptr, nullptr,
                                         offsetof(Decl, name)));
        class_register(sym("nobox"), c);
        return c;
    }();
    return made;
}

Owned<Decl> make_decl()
{
    return Owned<Decl>(static_cast<Decl *>(object_alloc(decl_class())));
}

TEST(AttrDeclare, RefusedDeclarations)
{
    // Each call below that is given this attribute fails or only reads it, so nothing takes it
    // over and the test remains its owner. Where an add succeeds, the tests pass a raw pointer and
    // leave it alone afterwards.
    Owned<t_object> attribute(attribute_new("a", sym("long"), 0, nullptr, nullptr));
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, class_addattr(nullptr, attribute.get()));
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, class_addattr(decl_class(), nullptr));
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, object_addattr(nullptr, attribute.get()));
    Owned<Decl> x = make_decl();
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, object_addattr(x.get(), nullptr));
    // Both pointers are valid here. It is the lookup of "none" that fails, hence the generic error
    // and not the invalid pointer one.
    EXPECT_EQ(ZOL_ERR_GENERIC, class_attr_addattr(decl_class(), sym("none"), attribute.get()));
    t_hashtab *values = hashtab_new(0);
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, object_attrhash_apply(nullptr, values));
    EXPECT_EQ(ZOL_ERR_NONE, object_attrhash_apply(attribute.get(), nullptr));  // nothing to add
    object_free(values);
}

TEST(AttrDeclare, ObjectAttributeIsAnnounced)
{
    Owned<Decl> x = make_decl();
    Watcher watcher(&x->ob);
    // Kept as a raw pointer because the object takes charge of the attribute once the add
    // succeeds. The pointer is needed again to check what the watcher heard.
    t_object *attribute = attribute_new("mine", sym("long"), 0, nullptr, nullptr);
    ASSERT_EQ(ZOL_ERR_NONE, object_addattr(x.get(), attribute));
    auto heard = watcher.heard();
    ASSERT_EQ(1u, heard.size());
    EXPECT_EQ("attr_added", heard[0].first);
    // The notification carries the attribute itself as its data, so a listener needs no lookup by
    // name.
    EXPECT_EQ(attribute, heard[0].second);
    // A second watcher starts with an empty record, which keeps the deletion apart from the
    // "attr_added" heard before.
    Watcher again(&x->ob);
    EXPECT_EQ(ZOL_ERR_NONE, object_deleteattr(x.get(), sym("mine")));
    EXPECT_EQ(1u, again.count("attr_deleted"));
    EXPECT_EQ(nullptr, object_attr_get(x.get(), sym("mine")));
}

TEST(AttrDeclare, AttributesOfClassAttributesAreShared)
{
    Owned<Decl> first = make_decl();
    Owned<Decl> second = make_decl();
    // The label is set once on the class and read through two objects. Neither object has a copy
    // of "level" yet, so both reads end at the class's attribute.
    ASSERT_EQ(ZOL_ERR_NONE,
              class_attr_addattr(decl_class(), sym("level"), symbol_attribute("label", "Level")));
    EXPECT_EQ(sym("Level"), object_attr_attr_getsym(first.get(), sym("level"), sym("label")));
    EXPECT_EQ(sym("Level"), object_attr_attr_getsym(second.get(), sym("level"), sym("label")));
    EXPECT_NE(nullptr, class_attr_attr_get(decl_class(), sym("level"), sym("label")));

    // Remembered before the next step so that the two pointers can be compared. Adding through an
    // object has to give that object its own "level" first; otherwise "Mine" would show up in the
    // second object too.
    t_object *shared = object_attr_get(first.get(), sym("level"));
    ASSERT_EQ(ZOL_ERR_NONE,
              object_attr_addattr(first.get(), sym("level"), symbol_attribute("label", "Mine")));
    EXPECT_NE(shared, object_attr_get(first.get(), sym("level")));
    EXPECT_EQ(sym("Mine"), object_attr_attr_getsym(first.get(), sym("level"), sym("label")));
    EXPECT_EQ(sym("Level"), object_attr_attr_getsym(second.get(), sym("level"), sym("label")));

    // A later change on the class reaches only objects that still share its attribute: second goes
    // from "Level" to "Changed", while first keeps "Mine" in its local copy.
    t_atom changed = sym_atom("Changed");
    EXPECT_EQ(ZOL_ERR_NONE, class_attr_attr_setvalueof(decl_class(), sym("level"), sym("label"),
                                                       1, &changed));
    EXPECT_EQ(sym("Changed"), object_attr_attr_getsym(second.get(), sym("level"), sym("label")));
    EXPECT_EQ(sym("Mine"), object_attr_attr_getsym(first.get(), sym("level"), sym("label")));

    // With a count of zero and a null pointer, the getter supplies the memory and the caller has
    // to release it with sysmem_freeptr.
    int32_t ac = 0;
    t_atom *av = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, class_attr_attr_getvalueof(decl_class(), sym("level"), sym("label"),
                                                       &ac, &av));
    EXPECT_EQ("s:Changed", typed_text(std::vector<t_atom>(av, av + ac)));
    sysmem_freeptr(av);
    EXPECT_EQ(ZOL_ERR_GENERIC, class_attr_attr_getvalueof(decl_class(), sym("none"), sym("label"),
                                                          &ac, &av));

    // The object now owns a local "level", so setting through it changes that copy's label from
    // "Mine" to "Again".
    t_atom again = sym_atom("Again");
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_attr_setvalueof(first.get(), sym("level"), sym("label"),
                                                        1, &again));
    ac = 0;
    av = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_attr_getvalueof(first.get(), sym("level"), sym("label"),
                                                        &ac, &av));
    EXPECT_EQ("s:Again", typed_text(std::vector<t_atom>(av, av + ac)));
    sysmem_freeptr(av);
    // A missing attribute reads as 0 with no error, so this call alone cannot tell "absent" from a
    // stored zero.
    EXPECT_EQ(0, object_attr_attr_getlong(first.get(), sym("level"), sym("nosuch")));
}

TEST(AttrDeclare, EnforcingLocalCopies)
{
    Owned<Decl> x = make_decl();
    t_object *shared = object_attr_get(x.get(), sym("name"));
    // The first call swaps the shared attribute for a copy. Repeating it succeeds but must keep
    // the same copy, or pointers to the local attribute would go stale.
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_enforcelocal(x.get(), sym("name")));
    t_object *local = object_attr_get(x.get(), sym("name"));
    EXPECT_NE(shared, local);
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_enforcelocal(x.get(), sym("name")));
    EXPECT_EQ(local, object_attr_get(x.get(), sym("name")));
    // The copy keeps the field offset of the original, so a value set through it still lands in
    // x->name.
    object_attr_setsym(x.get(), sym("name"), sym("still works"));
    EXPECT_EQ(sym("still works"), x->name);

    ConsoleCapture capture;
    EXPECT_EQ(ZOL_ERR_GENERIC, object_attr_enforcelocal(x.get(), sym("bogus")));
    // Checked before the next failing call, so the count of one belongs to
    // object_attr_enforcelocal alone.
    EXPECT_EQ(1u, capture.count("object_attr_enforcelocal: could not enforce bogus in "
                                "attrtest_decl"));
    // The attribute is null as well, yet the result is the generic error: the unknown name decides
    // the outcome.
    EXPECT_EQ(ZOL_ERR_GENERIC, object_attr_addattr(x.get(), sym("bogus"), nullptr));
}

TEST(AttrDeclare, StickyValuesJoinNewAttributes)
{
    t_class *c = class_new("attrtest_sticky", nullptr, nullptr, sizeof(Decl), nullptr, 0);
    // The order of the next four calls is the point of the test. A sticky value joins attributes
    // added while it is in force, so "level" gets "category" and "name", added after the clear,
    // does not.
    class_sticky(c, sym("sticky_attr"), sym("category"), symbol_attribute("category", "group1"));
    class_addattr(c, attr_offset_new("level", sym("long"), 0, nullptr, nullptr,
                                     offsetof(Decl, level)));
    // Clearing affects later additions only. "level" keeps the "group1" it has already been given.
    class_sticky_clear(c, sym("sticky_attr"), nullptr);
    class_addattr(c, attr_offset_new("name", sym("symbol"), 0, nullptr, nullptr,
                                     offsetof(Decl, name)));
    EXPECT_EQ(sym("group1"), object_attr_getsym(class_attr_get(c, sym("level")), sym("category")));
    EXPECT_EQ(nullptr, class_attr_attr_get(c, sym("name"), sym("category")));
    class_register(sym("nobox"), c);
    class_free(c);  // the next run registers the name again
}

// The slot order of the class's table is no order at all; the declaration order is kept apart,
// and a re-declaration counts as the latest.
TEST(AttrDeclare, DeclarationOrderIsKept)
{
    t_class *c = class_new("attrtest_order", nullptr, nullptr, sizeof(Decl), nullptr, 0);
    // Starts at -1 so that reading 0 proves the call wrote the count. For a class without
    // attributes the names stay null and there is nothing to free.
    t_atom_long count = -1;
    t_symbol **names = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, class_attr_getorder(c, &count, &names));
    EXPECT_EQ(0, count);
    EXPECT_EQ(nullptr, names);
    // Five declarations give four names. "alpha" comes second and then last, so its first place is
    // dropped and zeta, alpha, mid, beta becomes zeta, mid, beta, alpha.
    const char *const declared[] = {"zeta", "alpha", "mid", "beta", "alpha"};
    for (const char *name : declared)
        class_addattr(c, attr_offset_new(name, sym("long"), 0, nullptr, nullptr,
                                         offsetof(Decl, level)));
    ASSERT_EQ(ZOL_ERR_NONE, class_attr_getorder(c, &count, &names));
    std::vector<std::string> got;
    for (t_atom_long i = 0; i < count; ++i) got.push_back(names[i]->s_name);
    // Only the array belongs to the caller. The symbols in it are shared and must not be freed.
    sysmem_freeptr(names);
    EXPECT_EQ((std::vector<std::string>{"zeta", "mid", "beta", "alpha"}), got);
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, class_attr_getorder(nullptr, &count, &names));
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, class_attr_getorder(c, nullptr, &names));
    class_register(sym("nobox"), c);
    class_free(c);
}

// Decl has to come first, so that the offsets stored in the inherited attributes point at the same
// fields in a Sub.
struct Sub {
    Decl base;
    // Makes a Sub larger than a Decl, so the subclass really has an instance size of its own.
    int32_t own;
};

// Filled by decl_dumpout and shared between tests, so a test has to clear it before it sends the
// message it wants to check.
std::vector<std::string> dumped;

// Records one call as the name followed by the typed values, so "level" holding 8 becomes "level
// i:8". The marks test below registers it only to have a function pointer and never calls it.
void decl_dumpout(Decl *, t_symbol *name, t_atom_long ac, t_atom *av) noexcept
{
    dumped.push_back(std::string(name->s_name) + " " +
                     typed_text(std::vector<t_atom>(av, av + ac)));
}

TEST(AttrDeclare, SubclassesGetTheirOwnCopies)
{
    OwnedClass owned_sub(
        class_new("attrtest_decl_sub", nullptr, nullptr, sizeof(Sub), nullptr, 0));
    t_class *sub = owned_sub.get();
    // The attributes come from this call; the test adds none to the subclass itself.
    ASSERT_EQ(ZOL_ERR_NONE, class_subclass(decl_class(), sub));
    class_register(sym("nobox"), sub);
    t_object *mine = class_attr_get(sub, sym("level"));
    t_object *theirs = class_attr_get(decl_class(), sym("level"));
    ASSERT_NE(nullptr, mine);
    // Different pointers mean that changing an attribute of the subclass leaves the parent's
    // alone. The copy is still a full attribute, as its "getname" answer shows.
    EXPECT_NE(theirs, mine);
    EXPECT_EQ(sym("level"), object_method(mine, sym("getname")));
    Owned<t_object> x(static_cast<t_object *>(object_alloc(sub)));
    object_attr_setlong(x.get(), sym("level"), 4);
    // The inherited attribute writes at its offset within Decl, which is base.level because base
    // starts the Sub.
    EXPECT_EQ(4, reinterpret_cast<Sub *>(x.get())->base.level);
}

TEST(AttrDeclare, InheritedAndOverriddenMethodsAreMarked)
{
    t_class *base = class_new("attrtest_marks_base", nullptr, nullptr, sizeof(Decl), nullptr, 0);
    class_addmethod(base, reinterpret_cast<method>(decl_dumpout), "first", ZOL_ARG_CANT, 0);
    class_addmethod(base, reinterpret_cast<method>(decl_dumpout), "second", ZOL_ARG_CANT, 0);
    class_register(sym("nobox"), base);
    t_class *sub = class_new("attrtest_marks_sub", nullptr, nullptr, sizeof(Decl), nullptr, 0);
    class_subclass(base, sub);
    // Added after class_subclass has brought in the parent's "second", so this counts as an
    // override. "first" is left as inherited.
    class_addmethod(sub, reinterpret_cast<method>(decl_dumpout), "second", ZOL_ARG_CANT, 0);
    class_register(sym("nobox"), sub);
    t_object *first = class_getmethod_object(sub, sym("first"));
    t_object *second = class_getmethod_object(sub, sym("second"));
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    // "derived" names the class that an inherited method came from, and "overridden" is 1 only for
    // the method declared again.
    EXPECT_EQ(sym("attrtest_marks_base"), object_attr_getsym(first, sym("derived")));
    EXPECT_EQ(0, object_attr_getlong(first, sym("overridden")));
    EXPECT_EQ(1, object_attr_getlong(second, sym("overridden")));
    // The parent's own method object carries no "derived", so the marks are made on the subclass's
    // side and do not leak back.
    EXPECT_EQ(nullptr, object_attr_get(class_getmethod_object(base, sym("first")),
                                       sym("derived")));
    // The subclass goes first because it was built from base.
    class_free(sub);
    class_free(base);
}

TEST(AttrDeclare, DumpWrappersForReadableAttributes)
{
    t_class *c = class_new("attrtest_dumper", nullptr, nullptr, sizeof(Decl), nullptr, 0);
    class_obexoffset_set(c, offsetof(Decl, obex));
    // The wrappers report through the class's "dumpout" method, so it is added before
    // class_dumpout_wrap. The class at the end of this test has none, and wrapping it fails.
    class_addmethod(c, reinterpret_cast<method>(decl_dumpout), "dumpout", ZOL_ARG_CANT, 0);
    class_addattr(c, attr_offset_new("level", sym("long"), 0, nullptr, nullptr,
                                     offsetof(Decl, level)));
    // The flag keeps this attribute out of the wrapping: "getlevel" is made, "getname" is not.
    class_addattr(c, attr_offset_new("name", sym("symbol"), ZOL_ATTR_USER_NOT_READABLE, nullptr,
                                     nullptr, offsetof(Decl, name)));
    EXPECT_EQ(ZOL_ERR_NONE, class_dumpout_wrap(c));
    class_register(sym("nobox"), c);
    EXPECT_NE(nullptr, class_findmess(c, sym("getlevel")));
    EXPECT_EQ(nullptr, class_findmess(c, sym("getname")));
    Owned<Decl> x(static_cast<Decl *>(object_alloc(c)));
    x->level = 8;
    dumped.clear();
    // The message runs the wrapper, which reads the attribute and passes its name and value to
    // decl_dumpout.
    typedmess(&x->ob, sym("getlevel"), 0, nullptr);
    EXPECT_EQ(std::vector<std::string>{"level i:8"}, dumped);

    t_class *none = class_new("attrtest_dumper_none", nullptr, nullptr, sizeof(Decl), nullptr, 0);
    EXPECT_EQ(ZOL_ERR_GENERIC, class_dumpout_wrap(none));
    class_free(none);
}

TEST(AttrDeclare, RegistryEntryCountsItsHolders)
{
    Owned<Decl> x = make_decl();
    t_symbol *name = sym("attrtest_refcount");
    ASSERT_EQ(x.get(), object_register(sym("nobox"), name, x.get()));
    t_object *entry = reg_object_find(sym("nobox"), name);
    ASSERT_NE(nullptr, entry);
    // Still 1 after reg_object_find, so looking an entry up does not count as holding it.
    EXPECT_EQ(1, object_attr_getlong(entry, sym("refcount")));
    // Registering the same object under the same name again makes no second entry. The pointer
    // found earlier stays good and its count rises to 2.
    object_register(sym("nobox"), name, x.get());
    EXPECT_EQ(2, object_attr_getlong(entry, sym("refcount")));
    EXPECT_EQ(0, object_attr_usercanset(entry, sym("refcount")));
    EXPECT_EQ(0, object_attr_usercanget(entry, sym("refcount")));
    // One call for each registration, to bring the count back down.
    object_unregister(x.get());
    object_unregister(x.get());
}

TEST(AttrDeclare, DisabledMarks)
{
    Owned<Decl> x = make_decl();
    Watcher watcher(&x->ob);
    EXPECT_EQ(0, object_attr_getdisabled(x.get(), sym("level")));
    EXPECT_EQ(ZOL_ERR_GENERIC, object_attr_setdisabled(x.get(), sym("nosuch"), 1));
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_setdisabled(x.get(), sym("level"), 1));
    EXPECT_EQ(1, object_attr_getdisabled(x.get(), sym("level")));
    EXPECT_EQ(0, object_attr_getdisabled(x.get(), sym("name")));
    // Two calls were made, but the one for "nosuch" failed and sent nothing, so listeners hear
    // only of marks that were really set.
    EXPECT_EQ(1u, watcher.count("attr_setdisabled"));
    object_attr_setdisabled(x.get(), sym("level"), 0);
    EXPECT_EQ(0, object_attr_getdisabled(x.get(), sym("level")));

    // Without a table, the attribute's own "disabled" answers.
    Owned<Decl> y = make_decl();
    // Uses a fresh object because x has already been through object_attr_setdisabled. Here the
    // mark is a plain attribute on the local "name", and "level" without one reads 0.
    t_atom one = long_atom(1);
    object_attr_addattr(y.get(), sym("name"),
                        attribute_new_atoms("disabled", sym("char"), 0, 1, &one));
    EXPECT_EQ(1, object_attr_getdisabled(y.get(), sym("name")));
    EXPECT_EQ(0, object_attr_getdisabled(y.get(), sym("level")));
}

struct UiBox {
    // Must be first, so that the allocated object can be treated as a box.
    t_jbox box;
    struct hashtab *obex;
};

TEST(AttrDeclare, DisabledMarksOfTheObjectInABox)
{
    OwnedClass owned_class(
        class_new("attrtest_uibox", nullptr, nullptr, sizeof(UiBox), nullptr, 0));
    t_class *c = owned_class.get();
    class_obexoffset_set(c, offsetof(UiBox, obex));
    // Offset 0 is the start of the t_jbox, so this attribute must not be written. Only its name
    // matters for the test.
    class_addattr(c, attr_offset_new("level", sym("long"), 0, nullptr, nullptr, 0));
    // The flag marks the class as a user interface one, so that a question to the box can be
    // passed on to the object in b_firstin.
    c->c_flags |= ZOL_CLASS_FLAG_UI;
    class_register(sym("nobox"), c);
    // Declared before the box and therefore destroyed after it, so b_firstin never points to an
    // object that is already gone.
    Owned<Decl> inside = make_decl();
    Owned<UiBox> box(static_cast<UiBox *>(object_alloc(c)));
    box->box.b_firstin = &inside->ob;
    // The mark is set on the inner object only, and the box is the one asked about it.
    object_attr_setdisabled(inside.get(), sym("level"), 1);
    EXPECT_EQ(1, object_attr_getdisabled(box.get(), sym("level")));
    EXPECT_EQ(0, object_attr_getdisabled(box.get(), sym("other")));
}

TEST(AttrDeclare, FreezingKeepsAValue)
{
    Owned<Decl> x = make_decl();
    Owned<Decl> other = make_decl();
    Watcher watcher(&x->ob);
    object_attr_setlong(x.get(), sym("level"), 5);
    // Thawing something that is not frozen is an error, as is asking for its frozen value a few
    // lines below.
    EXPECT_EQ(ZOL_ERR_GENERIC, object_attr_freeze(x.get(), sym("level"), 0));
    EXPECT_EQ(ZOL_ERR_GENERIC, object_attr_freeze(x.get(), sym("nosuch"), 1));
    int32_t ac = 0;
    t_atom *av = nullptr;
    EXPECT_EQ(ZOL_ERR_GENERIC, object_attr_getfrozenvalue(x.get(), sym("level"), 1, &ac, &av));

    EXPECT_EQ(ZOL_ERR_NONE, object_attr_freeze(x.get(), sym("level"), 1));
    EXPECT_EQ(1u, watcher.count("attr_freeze"));
    // Setting while frozen still changes the live value. The frozen one was taken at the freeze,
    // so it stays 5 while the field becomes 9.
    object_attr_setlong(x.get(), sym("level"), 9);
    ac = 0;
    av = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_getfrozenvalue(x.get(), sym("level"), 1, &ac, &av));
    EXPECT_EQ("i:5", typed_text(std::vector<t_atom>(av, av + ac)));
    sysmem_freeptr(av);
    // The frozen value hangs on a local copy of "level", so other objects of the class do not have
    // it.
    EXPECT_EQ(nullptr, object_attr_attr_get(other.get(), sym("level"), sym("frozen")));

    EXPECT_EQ(ZOL_ERR_NONE, object_attr_freeze(x.get(), sym("level"), 0));
    ac = 0;
    av = nullptr;
    // With 0 as the third argument the call also succeeds on an attribute that is not frozen, and
    // gives the live value, 9.
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_getfrozenvalue(x.get(), sym("level"), 0, &ac, &av));
    EXPECT_EQ("i:9", typed_text(std::vector<t_atom>(av, av + ac)));
    sysmem_freeptr(av);

    EXPECT_EQ(ZOL_ERR_NONE, object_attr_freeze(x.get(), sym("level"), 1));  // freezes 9 now
    ac = 0;
    av = nullptr;
    object_attr_getfrozenvalue(x.get(), sym("level"), 1, &ac, &av);
    EXPECT_EQ("i:9", typed_text(std::vector<t_atom>(av, av + ac)));
    sysmem_freeptr(av);
}

TEST(AttrDeclare, InvisibleMarks)
{
    Owned<Decl> x = make_decl();
    Watcher watcher(&x->ob);
    EXPECT_EQ(ZOL_ERR_GENERIC, object_attr_setinvisible(x.get(), sym("nosuch"), 1));
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_setinvisible(x.get(), sym("name"), 1));
    EXPECT_EQ(1, object_attr_attr_getlong(x.get(), sym("name"), sym("invisible")));
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_setinvisible(x.get(), sym("name"), 0));
    EXPECT_EQ(0, object_attr_attr_getlong(x.get(), sym("name"), sym("invisible")));
    // Setting and clearing both notify, which makes two. The refused call for "nosuch" adds
    // nothing.
    EXPECT_EQ(2u, watcher.count("attr_setinvisible"));
    Owned<Decl> other = make_decl();
    EXPECT_EQ(nullptr, object_attr_attr_get(other.get(), sym("name"), sym("invisible")));
}

TEST(AttrDeclare, LockIsReentrantAndKeptByTheObject)
{
    Owned<Decl> x = make_decl();
    // No lock has been taken yet, so there is nothing to release and the call reports an error.
    EXPECT_EQ(ZOL_ERR_GENERIC, object_attr_unlock(x.get()));
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_lock(x.get()));
    // A second lock from the same thread must succeed and not wait for itself. Each lock is then
    // matched by one unlock.
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_lock(x.get()));
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_unlock(x.get()));
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_unlock(x.get()));
    // The lock object is kept in the object's own table under "attr_lock" and is still there after
    // the last unlock.
    t_object *lock = nullptr;
    object_obex_lookup(x.get(), sym("attr_lock"), &lock);
    ASSERT_NE(nullptr, lock);
    EXPECT_EQ(sym("mutex_object"), object_classname(lock));
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, object_attr_lock(nullptr));
}

TEST(AttrDeclare, ObsoleteAccessors)
{
    Owned<Decl> x = make_decl();
    x->level = 3;
    object_addattr(x.get(), attr_offset_new("old", sym("long"), 0,
                                            reinterpret_cast<method>(object_attr_obsolete_getter),
                                            reinterpret_cast<method>(object_attr_obsolete_setter),
                                            offsetof(Decl, level)));
    // The attribute has a valid offset to level, so without these accessors the 9 would be stored.
    // The setter reports success and leaves the 3 in place.
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_setlong(x.get(), sym("old"), 9));
    EXPECT_EQ(3, x->level);
    // Starts as an error so that the final check proves it was overwritten: the getter gives no
    // values, yet does not fail.
    t_zol_err result = ZOL_ERR_GENERIC;
    EXPECT_TRUE(read_value(x.get(), "old", &result).empty());
    EXPECT_EQ(ZOL_ERR_NONE, result);
}

// Filled by typed_gimme and cleared before each case, so that one case does not see the calls of
// another.
std::vector<std::string> typed_calls;

void *typed_gimme(Decl *x, t_symbol *s, t_atom_long ac, t_atom *av) noexcept
{
    typed_calls.push_back(std::string(object_classname(x)->s_name) + " " + s->s_name + " " +
                          typed_text(std::vector<t_atom>(av, av + ac)));
    return nullptr;
}

// Multiplying by ten shows that the method itself ran: a plain store of 4 would leave 4 in level,
// not 40.
void *typed_long(Decl *x, t_atom_long n) noexcept
{
    x->level = static_cast<int32_t>(n * 10);
    return nullptr;
}

TEST(AttrDeclare, SetterThatCallsAMethodObject)
{
    struct Case {
        method fun;
        int code;
        std::vector<t_atom> in;
        std::vector<std::string> calls;
        int32_t level;
    };
    // The first case passes its atoms through unchanged together with the method's name. The
    // second turns the float 4.0 into the integer 4, giving 40. The third, of type ZOL_ARG_CANT,
    // is not called at all, so level stays 0, but setting still reports success.
    const Case cases[] = {
        {reinterpret_cast<method>(typed_gimme), ZOL_ARG_GIMME, {long_atom(1), sym_atom("b")},
         {"attrtest_decl doit i:1 s:b"}, 0},
        {reinterpret_cast<method>(typed_long), ZOL_ARG_LONG, {float_atom(4.0)}, {}, 40},
        {reinterpret_cast<method>(typed_long), ZOL_ARG_CANT, {long_atom(4)}, {}, 0},
    };
    for (const Case &c : cases) {
        // A new object for each case, since two of them expect level to be 0 and rely on a fresh
        // object starting that way.
        Owned<Decl> x = make_decl();
        Owned<t_object> method_object(method_object_new(c.fun, "doit", c.code, 0));
        t_object *attribute = attribute_new("run", sym("long"), 0, nullptr,
                                            reinterpret_cast<method>(attr_typedfun_set));
        t_atom held = obj_atom(method_object.get());
        // attr_typedfun_set finds the method to call in this attribute of the attribute, so it has
        // to be in place before the value is set.
        object_addattr(attribute, attribute_new_atoms("typedfun", sym("object"), 0, 1, &held));
        object_addattr(x.get(), attribute);
        typed_calls.clear();
        // The cases are const while the setter takes a pointer to writable atoms, so it is given a
        // copy.
        std::vector<t_atom> in = c.in;
        EXPECT_EQ(ZOL_ERR_NONE, object_attr_setvalueof(x.get(), sym("run"),
                                                       static_cast<int32_t>(in.size()),
                                                       in.data()));
        EXPECT_EQ(c.calls, typed_calls);
        EXPECT_EQ(c.level, x->level);
    }

    ConsoleCapture capture;
    Owned<t_object> bare(attribute_new("bare", sym("long"), 0, nullptr, nullptr));
    t_atom a = long_atom(1);
    // Without a "typedfun" there is nothing to call, so the null object does no harm: a message is
    // printed and the result is still success. Only a null attribute is an error.
    EXPECT_EQ(ZOL_ERR_NONE, attr_typedfun_set(nullptr, bare.get(), 1, &a));
    EXPECT_EQ(1u, capture.count("attr_typedfun_set: no method object"));
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, attr_typedfun_set(nullptr, nullptr, 1, &a));
}

}  // namespace

}  // namespace attr_declare_test
}  // namespace
