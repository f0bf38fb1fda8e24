// SPDX-License-Identifier: GPL-3.0-or-later
/* Object collections: one per kind and name, lists that move an item to the front, the
   recent list's bound of 20, unbounded favourites, the index of a name, and the lists saved
   into the simple preferences and read back in their order; saved data of the wrong shape is
   skipped. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/prefs/prefs_fixture.h"
#include "browser/search/objectcollection_internal.h"
#include "zol_atomarray.h"
#include "zol_dictionary.h"
#include "zol_string.h"

namespace {
namespace objectcollection_test {

// Turns the symbols into strings, so that lists compare by their text and a failed comparison
// prints names. The loop stops at the count answered and at 64, whichever is lower, so a longer
// list would be cut and never read past the array.
std::vector<std::string> items_of(t_object *collection, const char *list)
{
    t_symbol *items[64] = {};
    int32_t n = objectcollection_getitems(collection, gensym(list), items, 64);
    std::vector<std::string> out;
    for (int32_t i = 0; i < n && i < 64; ++i) out.push_back(items[i]->s_name);
    return out;
}

// A collection of this run's own: collections last for the process, so a run before this one
// left its items in the last one.
t_object *fresh(const char *what)
{
    // The number is shared by all values of what and never goes back: the first two calls with
    // "add" give "zol_oc_add_0" and "zol_oc_add_1", and a repeated run in the same process counts
    // on from there.
    static int runs = 0;
    const std::string kind = std::string("zol_oc_") + what + "_" + std::to_string(runs++);
    return objectcollection_get(gensym(kind.c_str()), gensym("newobj"));
}

// Both ends are included: 'a' to 't' gives 20 names, just the bound of the recent list, and 'a' to
// 'y' gives 25, above it.
std::vector<std::string> letters(char from, char to)
{
    std::vector<std::string> out;
    for (char c = from; c <= to; ++c) out.emplace_back(1, c);
    return out;
}

// Adds from the back, because each added item goes to the front: for {"a", "b", "c"} it adds c, b,
// a, and the list then reads a, b, c.
void fill(t_object *c, const char *list, const std::vector<std::string> &front_first)
{
    for (auto it = front_first.rbegin(); it != front_first.rend(); ++it)
        objectcollection_additem(c, gensym(list), gensym(it->c_str()));
}

// Compares pointers, so equal arguments must give the very same object. Changing either the kind
// or the name alone must give another one, and a null kind gives none.
TEST(ObjectCollection, OneCollectionPerKindAndName)
{
    t_object *a = objectcollection_get(gensym("zol_ns_a"), gensym("newobj"));
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(a, objectcollection_get(gensym("zol_ns_a"), gensym("newobj")));
    EXPECT_NE(a, objectcollection_get(gensym("zol_ns_b"), gensym("newobj")));
    EXPECT_NE(a, objectcollection_get(gensym("zol_ns_a"), gensym("other")));
    EXPECT_EQ(nullptr, objectcollection_get(nullptr, gensym("newobj")));
}

TEST(ObjectCollection, AddingMovesToTheFrontAndRecentKeepsTwenty)
{
    // The lists are written front first. The field changed is the value objectcollection_additem
    // returns: 1 when the list is different afterwards, 0 when it stays as it was.
    struct Case {
        const char *list;
        std::vector<std::string> before;
        const char *item;
        int32_t changed;
        std::vector<std::string> after;
    };
    // The 19 letters a to s with "metro" before them make 20 names: what is left when "metro"
    // joins a full list of a to t.
    std::vector<std::string> a_to_s = letters('a', 's');
    a_to_s.insert(a_to_s.begin(), "metro");
    // 25 letters and "metro" make 26 names, so a bound of 20 on this list as well would show.
    std::vector<std::string> favourites = letters('a', 'y');
    favourites.insert(favourites.begin(), "metro");
    const Case cases[] = {
        {"recent", letters('a', 't'), "metro", 1, a_to_s},  // "t" falls off
        {"recent", {"a", "b", "c"}, "b", 1, {"b", "a", "c"}},
        {"recent", {"a", "b", "c"}, "a", 0, {"a", "b", "c"}},
        {"recent", {}, "x", 1, {"x"}},
        {"recent", {"a"}, "", 0, {"a"}},                    // the empty name adds nothing
        {"recent", letters('a', 't'), "k", 1,
         [] { auto v = letters('a', 't'); v.erase(v.begin() + 10); v.insert(v.begin(), "k");
              // "k" is at index 10 of a to t. Taking it out leaves 19 and putting it in front
              // makes 20 again, so a full list loses nothing when the item was already in it.
              return v; }()},
        {"favorite", letters('a', 'y'), "metro", 1, favourites},  // no bound
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.list) + " + " + k.item);
        // A new collection for each case: in a shared one the items of the case before would still
        // follow those of this one.
        t_object *c = fresh("add");
        fill(c, k.list, k.before);
        EXPECT_EQ(k.changed, objectcollection_additem(c, gensym(k.list), gensym(k.item)));
        EXPECT_EQ(k.after, items_of(c, k.list));
    }
    // A null collection, a null item and a null list name each answer 0.
    t_object *c = fresh("add");
    EXPECT_EQ(0, objectcollection_additem(nullptr, gensym("recent"), gensym("x")));
    EXPECT_EQ(0, objectcollection_additem(c, gensym("recent"), nullptr));
    EXPECT_EQ(0, objectcollection_additem(c, nullptr, gensym("x")));
}

TEST(ObjectCollection, AddTextAndAddObjectReachTheNamedCollection)
{
    // The text form takes the collection's name as its second argument; the object form below has
    // no such argument, and its item is looked for under "newobj".
    objectcollection_addtext(gensym("zol_oc_text"), gensym("mine"), gensym("favorite"),
                             gensym("metro"));
    EXPECT_EQ(std::vector<std::string>{"metro"},
              items_of(objectcollection_get(gensym("zol_oc_text"), gensym("mine")), "favorite"));
    t_atomarray *made = atomarray_new(0, nullptr);  // any object: its class name is the item
    objectcollection_addobject(gensym("zol_oc_object"), gensym("recent"),
                               reinterpret_cast<t_object *>(made));
    // A null object adds nothing: the list read next still holds the one class name.
    objectcollection_addobject(gensym("zol_oc_object"), gensym("recent"), nullptr);
    EXPECT_EQ(std::vector<std::string>{"atomarray"},
              items_of(objectcollection_get(gensym("zol_oc_object"), gensym("newobj")),
                       "recent"));
    object_free(made);
}

TEST(ObjectCollection, IndexOfReadsSymbolsAndStringsNeverTheEmptyName)
{
    // The array mixes the types on purpose. An index counts atoms of any type, so "line", held by
    // a string object, is found at 2, behind the number at 1.
    t_string *text = string_new("line");
    t_atom atoms[4];
    atom_setsym(&atoms[0], gensym("metro"));
    atom_setlong(&atoms[1], 7);
    atom_setobj(&atoms[2], text);
    atom_setsym(&atoms[3], gensym(""));
    t_atomarray *list = atomarray_new(4, atoms);
    struct Case {
        const char *name;
        t_atom_long at;
    };
    // The number 7 does not match the name "7", and the empty name gives -1 although an empty
    // symbol stands at index 3.
    const Case cases[] = {{"metro", 0}, {"line", 2}, {"", -1}, {"7", -1}, {"absent", -1}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(k.at, objectcollection_indexof(list, gensym(k.name)));
    }
    EXPECT_EQ(-1, objectcollection_indexof(nullptr, gensym("metro")));
    object_free(list);
    object_free(text);
}

// Reads the preferences anew around each test. The base set-up runs before they are read, and they
// are freed before the base tear-down, then read once more for the tests that follow.
class ObjectCollectionSaved : public PrefsFolder {
protected:
    void SetUp() override
    {
        PrefsFolder::SetUp();
        simpleprefs_free();
        simpleprefs_init();
    }
    void TearDown() override
    {
        simpleprefs_free();
        PrefsFolder::TearDown();
        simpleprefs_init();
    }
    // Writes the preferences out and reads them in again, as a restart does.
    void restart()
    {
        // The order matters: a change still waiting in the queue when the preferences are freed
        // would be missing from what is read back.
        sched_dequeue();
        simpleprefs_free();
        simpleprefs_init();
    }
};

TEST_F(ObjectCollectionSaved, ListsReadBackInTheirOrderAfterARestart)
{
    t_object *c = objectcollection_get(gensym("zol_oc_saved"), gensym("newobj"));
    fill(c, "recent", {"metro", "line", "toggle"});
    fill(c, "favorite", {"dac~", "adc~"});
    sched_dequeue();  // the queue element saves into the preferences
    restart();
    // Other items since: loading puts the saved order back.
    objectcollection_additem(c, gensym("recent"), gensym("zzz"));
    objectcollection_load();
    // "zzz" must be gone: loading replaces the list and does not merge the saved items into it.
    EXPECT_EQ((std::vector<std::string>{"metro", "line", "toggle"}), items_of(c, "recent"));
    EXPECT_EQ((std::vector<std::string>{"dac~", "adc~"}), items_of(c, "favorite"));
    // The file itself holds them under "objectcollection", keyed "kind|name".
    t_dictionary *saved = nullptr;
    // Asserted, since the next check reads through the pointer, which stays null when the entry is
    // missing.
    ASSERT_EQ(0, dictionary_getdictionary(simpleprefs_dictionary(), gensym("objectcollection"),
                                          reinterpret_cast<t_object **>(&saved)));
    EXPECT_TRUE(dictionary_entryisdictionary(saved, gensym("zol_oc_saved|newobj")));
}

TEST_F(ObjectCollectionSaved, SavedDataOfTheWrongShapeIsSkipped)
{
    // Three wrong shapes: a key without the bar, a list that is a number, and a collection that is
    // a number. The good "favorite" beside the bad "recent" must still be read, so one bad list
    // does not cost its neighbour.
    home.addFile("zolsimplepreferences.json",
                 R"({"objectcollection" : {"nobar" : {"recent" : ["a"]},
                     "zol_oc_bad|newobj" : {"recent" : 5, "favorite" : ["x", "y"]},
                     "zol_oc_bad|other" : 3}})");
    restart();
    objectcollection_load();
    // In this test the collection is first asked for after the load, and its saved favourites must
    // be there all the same.
    t_object *c = objectcollection_get(gensym("zol_oc_bad"), gensym("newobj"));
    EXPECT_TRUE(items_of(c, "recent").empty());
    EXPECT_EQ((std::vector<std::string>{"x", "y"}), items_of(c, "favorite"));
    // A key without the bar must not be taken for a kind with an empty name.
    EXPECT_TRUE(items_of(objectcollection_get(gensym("nobar"), gensym("")), "recent").empty());
}

}  // namespace objectcollection_test
}  // namespace
