// SPDX-License-Identifier: GPL-3.0-or-later
/* What construction takes: the "visible" flag of the dictionary and numbers forms, the
   "openinpresentation" flag, an attribute definer, a style override; and the patcher hearing
   its own notices. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patcher/document/jpatcher_record.h"
#include "patcher/document/patcher_fixture.h"
#include "zol_hashtab.h"

namespace {
namespace jpatcher_construct_test {

namespace {

using namespace patcher_fixture;

class PatcherConstruct : public PatcherTest {
protected:
    t_object *from(const std::vector<std::pair<const char *, t_atom_long>> &entries)
    {
        // Builds the dictionary form of construction from key and number pairs; an empty list
        // gives an empty dictionary. The dictionary remains the caller's and is freed right after
        // the patcher is made, so the patcher has to have taken what it needs by then.
        t_dictionary *d = dictionary_new();
        for (const auto &[key, value] : entries) dictionary_appendlong(d, gensym(key), value);
        t_object *p = keep(patcher_new_from(reinterpret_cast<t_object *>(d)));
        object_free(d);
        return p;
    }
};

t_atom_long window_views(t_object *p)
{
    // Stands for the number of open windows: 0 when the patcher was made without showing itself.
    return object_attr_getlong(p, gensym("numwindowviews"));
}

TEST_F(PatcherConstruct, TheVisibleFlagOpensAWindowUnlessSubpatchersAreHeldBack)
{
    struct Case {
        const char *name;
        std::vector<std::pair<const char *, t_atom_long>> entries;
        bool inhibited;
        t_atom_long windows;
    };
    const Case cases[] = {
        {"no visible entry", {}, false, 0},
        {"visible 0", {{"visible", 0}}, false, 0},
        {"visible 1", {{"visible", 1}}, false, 1},
        {"visible 1 held back", {{"visible", 1}}, true, 0},
    };
    t_symbol *inhibit = gensym("inhibit_subpatcher_vis");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The symbol's s_thing serves as a switch that is on when not null. The symbol points to
        // itself here merely to have a value that is not null.
        inhibit->s_thing = c.inhibited ? reinterpret_cast<t_object *>(inhibit) : nullptr;
        t_object *p = from(c.entries);
        // Symbols are shared by the whole process, so the switch is cleared before an assertion
        // can leave the test. Left on, it would hold back the windows of later patchers.
        inhibit->s_thing = nullptr;
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(c.windows, window_views(p));
    }
}

TEST_F(PatcherConstruct, TheNumbersFormsSixthNumberOpensAWindow)
{
    for (t_atom_long visible : {0, 1}) {
        SCOPED_TRACE(visible);
        t_atom numbers[6];
        // The first five numbers are the same in both rounds, so a difference in windows comes
        // from the sixth.
        const double values[] = {10, 20, 300, 200, 1};
        for (int i = 0; i < 5; ++i) atom_setfloat(&numbers[i], values[i]);
        atom_setlong(&numbers[5], visible);
        t_object *p = keep(static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("jpatcher"), 6, numbers)));
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(visible, window_views(p));
        object_method(p, gensym("pop"), nullptr);
    }
}

TEST_F(PatcherConstruct, OpensInPresentationWhenSavedSo)
{
    for (t_atom_long open : {0, 1}) {
        SCOPED_TRACE(open);
        // The flag is read from the dictionary during construction, and the patcher's
        // "presentation" attribute has to agree with it straight away.
        t_object *p = from({{"openinpresentation", open}});
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(open != 0, object_attr_getlong(p, gensym("presentation")) != 0);
    }
}

std::vector<std::string> &definitions()
{
    // The method below is a plain function without access to the test, so it reports through this
    // shared list. A test has to clear the list before each patcher it makes.
    static std::vector<std::string> seen;
    return seen;
}

void *definer_define(t_object *, t_object *patcher, t_dictionary *d) noexcept
{
    // Notes which form of construction asked: the dictionary form passes its dictionary on, the
    // empty form passes null and gives "patcher alone".
    definitions().push_back(std::string(jpatcher_is(patcher) ? "patcher" : "?") +
                            (d ? " with dictionary" : " alone"));
    return nullptr;
}

t_class *definer_class()
{
    // The initialiser of a static local runs once, so the class is made and registered a single
    // time however often it is asked for.
    static t_class *c = [] {
        t_class *made = class_new("zpdefiner", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_addmethod(made, as_method(definer_define), "defineattributes", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// Keyed values the next patcher made takes into its own table.
t_object *made_with_keyed(t_object *definer, bool with_entry, bool from_dictionary)
{
    // The table holds its entries by reference, so freeing it below does not free the definer,
    // which the caller uses again for its next case.
    t_hashtab *keyed = hashtab_new(0);
    hashtab_flags(keyed, ZOL_OBJ_FLAG_REF);
    // A null definer is still stored under its key when with_entry is set. An entry holding null
    // and no entry at all are different cases.
    if (with_entry) hashtab_storeflags(keyed, gensym("##attributedefiner##"), definer,
                                       ZOL_OBJ_FLAG_REF);
    t_symbol *next = gensym("##nextobexprototype##");
    // The table is handed over through the symbol, so it has to be in place before the patcher is
    // made.
    next->s_thing = reinterpret_cast<t_object *>(keyed);
    t_object *p = nullptr;
    if (from_dictionary) {
        t_dictionary *d = dictionary_new();
        p = patcher_new_from(reinterpret_cast<t_object *>(d));
        object_free(d);
    } else {
        p = patcher_new_empty();
    }
    // Cleared before the table is freed; otherwise the next patcher made would find a pointer to
    // freed memory.
    next->s_thing = nullptr;
    object_free(keyed);
    return p;
}

TEST_F(PatcherConstruct, AnAttributeDefinerIsAskedOnce)
{
    t_object *definer = static_cast<t_object *>(object_alloc(definer_class()));
    struct Case {
        const char *name;
        bool entry;
        bool dictionary;
        std::vector<std::string> want;
    };
    // The whole list is compared, so a definer asked twice fails just as one not asked at all.
    const Case cases[] = {
        {"no entry", false, true, {}},
        {"dictionary form", true, true, {"patcher with dictionary"}},
        {"empty form", true, false, {"patcher alone"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        definitions().clear();
        // The patcher is made after the list is cleared, so what the list then holds comes from
        // this construction.
        t_object *p = keep(made_with_keyed(definer, c.entry, c.dictionary));
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(c.want, definitions());
    }
    object_free(definer);
}

TEST_F(PatcherConstruct, ANullDefinerLetsThePatcherDefineItsOwn)
{
    // The entry is present but null, and the patcher then has a "latency" attribute of its own.
    // The plain patcher below, made without the entry, has none.
    t_object *p = keep(made_with_keyed(nullptr, true, false));
    ASSERT_NE(nullptr, p);
    EXPECT_NE(nullptr, object_attr_get(p, gensym("latency")));
    t_object *plain = patcher();
    EXPECT_EQ(nullptr, object_attr_get(plain, gensym("latency")));
}

TEST_F(PatcherConstruct, AStyleOverrideIsTakenFromTheKeyedValuesOrThePatcherAround)
{
    t_dictionary *style = dictionary_new();
    t_hashtab *keyed = hashtab_new(0);
    hashtab_flags(keyed, ZOL_OBJ_FLAG_REF);
    hashtab_storeflags(keyed, gensym("styleoverride"), reinterpret_cast<t_object *>(style),
                       ZOL_OBJ_FLAG_REF);
    t_symbol *next = gensym("##nextobexprototype##");
    next->s_thing = reinterpret_cast<t_object *>(keyed);
    t_object *outer = keep(patcher_new_empty());
    next->s_thing = nullptr;
    object_free(keyed);
    ASSERT_NE(nullptr, outer);
    // The record holds the very dictionary given, not a copy, and still does after the table that
    // carried it is freed.
    EXPECT_EQ(reinterpret_cast<t_object *>(style), jpatcher_record(outer)->styleoverride);

    t_symbol *building = gensym("#P");
    building->s_thing = outer;  // as while the outer patcher restores its boxes
    t_object *inner = keep(patcher_new_empty());
    // Cleared before the plain patcher is made further down, which would otherwise take the style
    // from the outer one as the inner did.
    building->s_thing = nullptr;
    ASSERT_NE(nullptr, inner);
    EXPECT_EQ(reinterpret_cast<t_object *>(style), jpatcher_record(inner)->styleoverride);
    EXPECT_EQ(nullptr, jpatcher_record(patcher())->styleoverride);
    // The patchers go before the style, because their records still point to it.
    object_free(inner);
    object_free(outer);
    object_free(style);
}

// A view that counts the times it is asked to bring its window's commands up to date.
struct CommandView {
    // The object header has to come first, since the class system treats a pointer to this struct
    // as a t_object. Nothing here sets the counter, so the test counts on object_alloc giving
    // zeroed memory.
    t_object ob;
    int updates;
};

void *view_commandupdate(CommandView *x) noexcept
{
    ++x->updates;
    return nullptr;
}

void *view_anything(CommandView *, t_symbol *, int32_t, t_atom *) noexcept
{
    // Swallows whatever else the view is sent, so that those messages neither fail nor touch the
    // counter.
    return nullptr;
}

t_class *command_view_class()
{
    static t_class *c = [] {
        // The size given is that of the whole struct, which makes room for the counter behind the
        // header.
        t_class *made = class_new("zpcommandview", nullptr, nullptr, sizeof(CommandView),
                                  nullptr, 0);
        class_addmethod(made, as_method(view_commandupdate), "commandupdate", ZOL_ARG_NOTHING);
        class_addmethod(made, as_method(view_anything), "anything", ZOL_ARG_GIMME, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

TEST_F(PatcherConstruct, ThePatcherHearsItsOwnNewTitle)
{
    t_object *p = patcher();
    auto *view = static_cast<CommandView *>(object_alloc(command_view_class()));
    // The view has to be attached before the title changes, as it is how the test sees that the
    // patcher reacted to its own notice.
    ASSERT_EQ(ZOL_ERR_NONE, jpatcher_addview(p, &view->ob));
    object_attr_setsym(p, gensym("title"), gensym("First"));
    EXPECT_EQ(1, view->updates);
    object_attr_setsym(p, gensym("default_fontname"), gensym("Other"));
    EXPECT_EQ(1, view->updates);  // only the title refreshes the commands
    // Detached before it is freed, because the patcher lives on and would otherwise keep a pointer
    // to a view that is gone.
    jpatcher_removeview(p, &view->ob);
    object_free(view);
}

}  // namespace

}  // namespace jpatcher_construct_test
}  // namespace
