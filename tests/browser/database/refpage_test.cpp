// SPDX-License-Identifier: GPL-3.0-or-later
/* Reference-page names: a class is documented under its help name, "jpatcher" under "patcher",
   an unknown class under its own name, a "kx." class under the wrapper's page only when its
   help lies in the wrapper's file; an object may name its own page. Which methods and
   attributes stay off a page. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "browser/database/nametab_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_attr.h"
#include "zol_refpage.h"

namespace {
namespace refpage_test {

// Checks which reference page a class or an object is documented under and which of its methods
// are kept off that page. Class names are resolved through entries added to the object name table,
// while an object can answer for itself through the methods of a small test class. That class is
// registered once and its method object for "zrpmessage" is shared by all callers, so marks set on
// it last until they are changed. The helper that marks it therefore resets the other marks on
// each call, and the last test empties the list of names it added.
TEST(RefPage, ClassNamesMapToThePageThatDocumentsThem)
{
    nametab_add(gensym("zrpgauge"), gensym("zrpfile"), gensym("zrpgaugehelp"), nullptr);
    nametab_add(gensym("kx.zrpown~"), gensym("kx.zrpown~"), gensym("zrpownhelp"), nullptr);
    nametab_add(gensym("kx.zrpwrapped~"), gensym("kx.wrapper~"), gensym("zrpwrappedhelp"),
                nullptr);
    // Unlike "zrpgauge", this class has a help name that differs from its page: the lookup is
    // expected to give back the class name itself.
    nametab_add(gensym("vyx.qt.movie"), gensym("vyxfile"), gensym("vyx.movie"), nullptr);
    // The two "kx." rows differ in their file: "kx.zrpown~" lies in a file of its own name and
    // keeps that name, while "kx.zrpwrapped~" lies in "kx.wrapper~" and becomes "kx." followed by
    // its help name.
    struct Case {
        const char *classname, *page;
    } cases[] = {
        {"zrpgauge", "zrpgaugehelp"},
        {"zrpunknown", "zrpunknown"},
        {"jpatcher", "patcher"},
        {"kx.zrpown~", "kx.zrpown~"},
        {"kx.zrpwrapped~", "kx.zrpwrappedhelp"},
        {"vyx.qt.movie", "vyx.qt.movie"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.classname);
        EXPECT_EQ(gensym(c.page), refpage_classname(gensym(c.classname)));
    }
    EXPECT_EQ(nullptr, refpage_classname(nullptr));
}

// The object header must stay the first member, so that a pointer to the object and a pointer to
// the whole struct are the same address.
struct Named {
    t_object ob;
    const char *page;
    const char *help;
};

// Copies without a length, so a page name has to fit the caller's buffer, which is 64 characters
// in the test below.
void named_refpagename(Named *x, char *buffer) noexcept
{
    std::strcpy(buffer, x->page);
}

void named_helpname(Named *x, char *buffer) noexcept
{
    std::strcpy(buffer, x->help);
}

t_class *named_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zrpnamed", nullptr, nullptr, sizeof(Named), nullptr, 0);
        class_addmethod(made, as_method(named_refpagename), "refpagename", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(named_helpname), "helpname", ZOL_ARG_CANT, 0);
        // This message exists to have a method object that can be marked; the tests never send it,
        // so it borrows a function already there.
        class_addmethod(made, as_method(named_helpname), "zrpmessage", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), made);
        // Has neither "refpagename" nor "helpname" and so stands for the objects that cannot name
        // a page.
        t_class *plain = class_new("zrpplain", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_register(gensym("nobox"), plain);
        return made;
    }();
    return c;
}

TEST(RefPage, AnObjectNamesItsOwnPageOrLeavesTheBufferAlone)
{
    auto *named = static_cast<Named *>(object_alloc(named_class()));
    // Both texts are set before the first call, because the class's methods copy from these
    // pointers unchecked.
    named->page = "zrpown";
    named->help = "";
    char buffer[64] = "untouched";
    object_refpagename(&named->ob, nullptr, buffer);
    EXPECT_STREQ("zrpown", buffer);
    named->page = "";
    std::strcpy(buffer, "untouched");
    object_refpagename(&named->ob, nullptr, buffer);
    EXPECT_STREQ("", buffer);  // none of its own
    // The class is found by name, which works because named_class() above has already registered
    // it.
    t_object *plain = static_cast<t_object *>(object_alloc(class_findbyname(gensym("nobox"), gensym("zrpplain"))));
    std::strcpy(buffer, "untouched");
    object_refpagename(plain, nullptr, buffer);
    EXPECT_STREQ("untouched", buffer);
    object_free(plain);
    object_free(named);
}

// Gives the method object of "zrpmessage" the one marking attribute (any earlier mark off).
t_object *marked_method(const char *attribute, t_atom_long value)
{
    t_object *m = class_getmethod_object(named_class(), gensym("zrpmessage"));
    // A name outside this list, such as "none", matches nothing and so clears all five marks.
    for (const char *name : {"undocumented", "obsolete", "kxwrappermethod", "snapshot",
                             "groupreference"}) {
        t_atom a;
        atom_setlong(&a, std::strcmp(name, attribute) == 0 ? value : 0);
        // The first call adds the attribute; later calls find it on the shared method object and
        // only change its value.
        if (!object_attr_get(m, gensym(name)))
            object_addattr(m, attribute_new_atoms(name, gensym("long"), 0, 1, &a));
        else
            object_attr_setlong(m, gensym(name), atom_getlong(&a));
    }
    return m;
}

TEST(RefPage, WhatStaysOffThePage)
{
    auto *named = static_cast<Named *>(object_alloc(named_class()));
    named->page = "";
    named->help = "zrphelp";
    // Each flag lifts only its own mark: "snapshot" is off the page with flags 0 and on it with
    // REFPAGE_KEEP_SNAPSHOTMETHODS, while "undocumented" stays off even with both flags set.
    struct Case {
        const char *attribute;
        int32_t flags;
        int32_t off;
    } cases[] = {
        {"none", 0, 0},
        {"undocumented", 0, 1},
        {"obsolete", 0, 1},
        {"kxwrappermethod", 0, 1},
        {"kxwrappermethod", REFPAGE_KEEP_WRAPPERMETHODS, 0},
        {"snapshot", 0, 1},
        {"snapshot", REFPAGE_KEEP_SNAPSHOTMETHODS, 0},
        {"undocumented", REFPAGE_KEEP_WRAPPERMETHODS | REFPAGE_KEEP_SNAPSHOTMETHODS, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.attribute) + " flags " + std::to_string(c.flags));
        t_object *m = marked_method(c.attribute, 1);
        EXPECT_EQ(c.off, object_refpage_method_is_undocumented(&named->ob, m, c.flags));
    }
    t_object *group = marked_method("groupreference", 1);
    // No object is needed for this question, as the mark is read from the method alone.
    EXPECT_EQ(1, object_refpage_method_is_groupreference(nullptr, group));
    // Clears all marks, so that in the checks below only the list of names can keep the method off
    // the page.
    t_object *m = marked_method("none", 1);
    EXPECT_EQ(0, object_refpage_method_is_groupreference(nullptr, m));

    // A list of help names the method is not documented for.
    t_atom names[2];
    atom_setsym(&names[0], gensym("zrpother"));
    // The object's help name is the second entry, so a search that stopped after the first would
    // fail here.
    atom_setsym(&names[1], gensym("zrphelp"));
    if (!object_attr_get(m, gensym("undocumentedfor")))
        object_addattr(m, attribute_new_atoms("undocumentedfor", gensym("symbol"), 0, 2, names));
    else
        object_attr_setvalueof(m, gensym("undocumentedfor"), 2, names);
    EXPECT_EQ(1, object_refpage_method_is_undocumented(&named->ob, m, 0));
    named->help = "";  // no help name: documented
    EXPECT_EQ(0, object_refpage_method_is_undocumented(&named->ob, m, 0));
    // A help name that is not in the list leaves the method documented.
    named->help = "zrpelse";
    EXPECT_EQ(0, object_refpage_method_is_undocumented(&named->ob, m, 0));
    // The method object outlives this test, so the list is emptied to keep it from affecting a
    // later use.
    object_attr_setvalueof(m, gensym("undocumentedfor"), 0, nullptr);
    object_free(named);
}

}  // namespace refpage_test
}  // namespace
