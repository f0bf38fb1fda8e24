// SPDX-License-Identifier: GPL-3.0-or-later
/* Defining preferences: a kept key handed to its late owner, option preferences over a byte,
   redefinition changing only the presentation, quoted labels, the typed calls' conversions,
   the preference bits kept out of attribute flags, and the folder calls. */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/prefs/prefs_fixture.h"
#include "app/prefs/translation/translation_internal.h"
#include "app/shell/receiver/receiver_internal.h"
#include "kernel/object/attributes/attr_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_sysmem.h"

namespace {
namespace prefsdefine_test {

namespace {

// Preferences are attributes of the receiver's class, so the helpers below look each one up on
// this object.
t_object *app()
{
    return zol_receiver();
}

// Reads an attribute of an attribute: name is the preference, key one of its descriptions, such as
// "label", "style" or "category".
t_symbol *attr_symbol(const char *name, const char *key)
{
    return object_attr_attr_getsym(app(), gensym(name), gensym(key));
}

// The same lookup for descriptions that are numbers, such as the 0 or 1 of "invisible" and "save".
t_atom_long attr_long(const char *name, const char *key)
{
    return object_attr_attr_getlong(app(), gensym(name), gensym(key));
}

// One inner list per setter call, so the outer size counts the calls and the inner size the atoms
// of each call.
std::vector<std::vector<t_atom_long>> handed;  // what the late owner's setter received
t_atom_long owned_value = 0;

// Records the whole list but keeps only its first atom as the value: after [4, 5] owned_value is
// 4, and an empty list makes it 0.
t_zol_err owner_set(void *, t_object *, int32_t ac, t_atom *av) noexcept
{
    std::vector<t_atom_long> got;
    for (int32_t i = 0; i < ac; ++i) got.push_back(atom_getlong(&av[i]));
    handed.push_back(got);
    owned_value = ac > 0 ? atom_getlong(av) : 0;
    return ZOL_ERR_NONE;
}

// Hands back one atom holding owned_value. The room comes from atom_alloc, and *av is written only
// once that has succeeded.
t_zol_err owner_get(void *, t_object *, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    atom_setlong(*av, owned_value);
    *ac = 1;
    return ZOL_ERR_NONE;
}

TEST_F(PrefsFolder, AKeptKeyIsHandedOnceToItsLateOwnerAndBecomesVisible)
{
    // A preference of this run's own: a defined preference stays on the application's class.
    static int runs = 0;
    // The counter gives each run in the same process a name of its own, so a repeated run does not
    // meet the preference that an earlier one defined.
    const std::string name = "p04_late_owner_" + std::to_string(runs++);
    const char *owner = name.c_str();
    home.addFile("zolpreferences.zolpref",
                 R"({"preferences" : {")" + name + R"(" : [4, 5]}})");
    // Forgets what was read before, so that the read below takes its values from the file just
    // added.
    preferences_free();
    preferences_read();
    // The key has no owner yet, but it can already be looked up as an attribute, marked invisible.
    EXPECT_EQ(1, attr_long(owner, "invisible"));
    handed.clear();
    t_object *attribute = preferences_define(owner, "long", "Late Owner", nullptr,
                                             "Testing", 0, as_method(owner_get),
                                             as_method(owner_set), 0);
    ASSERT_NE(nullptr, attribute);
    EXPECT_EQ(attribute, class_attr_get(object_class(app()), gensym(owner)));
    // The two values from the file arrive in one setter call, not in one call for each atom.
    ASSERT_EQ(1u, handed.size());
    EXPECT_EQ((std::vector<t_atom_long>{4, 5}), handed[0]);
    EXPECT_EQ(0, attr_long(owner, "invisible"));
    EXPECT_EQ(1, attr_long(owner, "save"));
    EXPECT_EQ(gensym("Late Owner"), attr_symbol(owner, "label"));
    // From now on the owner's accessors answer.
    EXPECT_EQ(ZOL_ERR_NONE, preferences_setlong(owner, 9));
    // The first call was the hand-over during the definition, the second is this set. The getter
    // then answers with the 9 that owner_set stored.
    EXPECT_EQ(2u, handed.size());
    EXPECT_EQ(9, preferences_getlong(owner));
    preferences_free();
}

char option_byte = 0;
std::vector<t_atom_long> notified;

void option_notifier(t_object *, t_atom_long value)
{
    notified.push_back(value);
}

// The option works directly on option_byte: a plain assignment to the byte shows in the next read,
// and a set through the preference shows in the byte.
TEST_F(PrefsFolder, AnOptionReadsItsByteSignedAndStoresTheFirstAtomCutToAByte)
{
    t_object *attribute = preferences_defineoption("p04_option", "Test Option", "Testing",
                                                   &option_byte, option_notifier, 0);
    ASSERT_NE(nullptr, attribute);
    EXPECT_EQ(gensym("onoff"), attr_symbol("p04_option", "style"));
    notified.clear();
    option_byte = static_cast<char>(200);
    // 200 does not fit a signed byte and reads as 200 - 256 = -56, through the long call as well
    // as the char call.
    EXPECT_EQ(-56, preferences_getlong("p04_option"));
    EXPECT_EQ(-56, preferences_getchar("p04_option"));

    struct Case { t_atom_long set; char byte; };
    // Only the low eight bits are stored: 300 is 256 + 44 and leaves 44, while 255 has all eight
    // bits set and reads as -1.
    const Case cases[] = {{1, 1}, {0, 0}, {300, 44}, {-1, -1}, {255, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.set);
        t_atom atoms[2];
        atom_setlong(&atoms[0], c.set);
        atom_setlong(&atoms[1], 77);  // only the first atom counts
        notified.clear();
        ASSERT_EQ(ZOL_ERR_NONE, preferences_setatoms("p04_option", 2, atoms));
        EXPECT_EQ(c.byte, option_byte);
        // Exactly one call for each set, carrying the value after the cut: setting 300 reports 44.
        EXPECT_EQ((std::vector<t_atom_long>{c.byte}), notified);
    }

    // Defined again: only the presentation changes, the byte keeps its value.
    option_byte = 1;
    // Static, because its address is passed to a definition that stays on the application's class
    // after this test returns.
    static char other = 0;
    // The same attribute comes back, so pointers taken from the first definition stay good. The
    // new byte and the null notifier are not taken over.
    EXPECT_EQ(attribute, preferences_defineoption("p04_option", "Renamed Option", "Testing",
                                                  &other, nullptr, 0));
    EXPECT_EQ(gensym("Renamed Option"), attr_symbol("p04_option", "label"));
    EXPECT_EQ(1, option_byte);
    notified.clear();
    ASSERT_EQ(ZOL_ERR_NONE, preferences_setchar("p04_option", 0));
    EXPECT_EQ(0, option_byte);  // still the first definition's byte and notifier
    // The second byte is still 0, so the set did not reach it.
    EXPECT_EQ(1, other + 1);
    EXPECT_EQ((std::vector<t_atom_long>{0}), notified);
    sched_dequeue();
}

// With a null byte the attribute holds the value itself, yet the cut to a signed byte still
// applies: 200 comes back as -56.
TEST_F(PrefsFolder, AnOptionWithoutAByteKeepsItsValueInTheAttribute)
{
    ASSERT_NE(nullptr, preferences_defineoption("p04_plain_option", "Plain", "Testing", nullptr,
                                                nullptr, ZOL_PREFS_INVISIBLE));
    EXPECT_EQ(ZOL_ERR_NONE, preferences_setchar("p04_plain_option", 200));
    EXPECT_EQ(-56, preferences_getchar("p04_plain_option"));
    EXPECT_EQ(1, attr_long("p04_plain_option", "invisible"));
    sched_dequeue();
}

TEST_F(PrefsFolder, TypedCallsConvertAndAnswerNothingForMissingNames)
{
    // With no getter or setter given, the attribute keeps the long at full width. Only the char
    // calls narrow it.
    preferences_define("p04_number", "long", "Number", nullptr, "Testing", 0, nullptr, nullptr,
                       ZOL_PREFS_NOTSAVED);
    ASSERT_EQ(ZOL_ERR_NONE, preferences_setlong("p04_number", 200));
    EXPECT_EQ(200, preferences_getlong("p04_number"));
    // Narrowed on the way out: the stored value is still 200, as the read above shows.
    EXPECT_EQ(-56, preferences_getchar("p04_number"));
    EXPECT_EQ(gensym(""), preferences_getsym("p04_number"));  // a number's symbol conversion
    ASSERT_EQ(ZOL_ERR_NONE, preferences_setchar("p04_number", 200));
    // Here the narrowing came before the store, so even the long call finds -56 and the 200 is
    // gone.
    EXPECT_EQ(-56, preferences_getlong("p04_number"));
    EXPECT_EQ(0, attr_long("p04_number", "save"));

    // A missing name gives a null symbol, unlike the empty symbol of an existing number, so
    // callers can tell the two apart. The number calls answer 0 for a missing name, which a stored
    // 0 gives too.
    EXPECT_EQ(nullptr, preferences_getsym("p04_missing"));
    EXPECT_EQ(0, preferences_getlong("p04_missing"));
    EXPECT_EQ(0, preferences_getchar("p04_missing"));
    // A set does not create the preference: a missing name is an error.
    EXPECT_NE(ZOL_ERR_NONE, preferences_setlong("p04_missing", 1));

    int32_t count = 0;
    // Count 0 and a null pointer go in, the call supplies the atoms, and the caller frees them
    // with sysmem_freeptr.
    t_atom *atoms = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, preferences_getatoms("p04_number", &count, &atoms));
    EXPECT_EQ(1, count);
    sysmem_freeptr(atoms);
}

// The label is passed bare and the category already in quotes. Both must come out as one symbol
// without quote marks.
TEST_F(PrefsFolder, LabelsAndCategoriesWithSpacesParseAsOneSymbol)
{
    preferences_define("p04_spaced", "symbol", "A Label With Spaces", "text",
                       "\"Files and Folders\"", 0, nullptr, nullptr, ZOL_PREFS_NOTSAVED);
    int32_t count = 0;
    t_atom *atoms = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_attr_getvalueof(app(), gensym("p04_spaced"),
                                                        gensym("label"), &count, &atoms));
    // Split at its spaces, this label would give four atoms, and a plain symbol read would see
    // just the first, "A".
    EXPECT_EQ(1, count);
    EXPECT_EQ(gensym("A Label With Spaces"), atom_getsym(atoms));
    sysmem_freeptr(atoms);
    EXPECT_EQ(gensym("Files and Folders"), attr_symbol("p04_spaced", "category"));
}

// Needs no preferences folder, so it runs without the fixture. A tab does not count as a space
// here, and an empty text stays empty.
TEST(MayQuote, QuotesOnlyTextsWithSpacesThatAreNotQuotedYet)
{
    struct Case { const char *text; const char *want; };
    const Case cases[] = {
        {"Overdrive", "Overdrive"},
        {"Auto Fix Width", "\"Auto Fix Width\""},
        {"\"Files and Folders\"", "\"Files and Folders\""},
        {"", ""},
        {"tab\tonly", "tab\tonly"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_STREQ(c.want, mayquote(c.text));
    }
    // A text longer than the buffer is cut at a character boundary, never mid-character.
    std::string text = "a ";
    while (text.size() < 5000) text += "\xC3\xA9";  // é
    // The two quotes leave at most 4093 bytes inside. After "a " that is 4091, an odd number, so
    // filling the room to the last byte would split a two-byte character. At most 2045 whole ones
    // fit.
    std::string got = mayquote(text.c_str());
    ASSERT_LE(got.size(), 4095u);
    EXPECT_EQ('"', got.front());
    EXPECT_EQ('"', got.back());
    std::string inner = got.substr(1, got.size() - 2);
    EXPECT_EQ(0u, (inner.size() - 2) % 2);  // whole two-byte characters after "a "
    // What is left must be an unchanged start of the text, with nothing replaced or dropped in the
    // middle.
    EXPECT_EQ(text.substr(0, inner.size()), inner);
}

// The object header comes first, so a pointer to Other can also be used as a pointer to its
// t_object.
struct Other {
    t_object ob;
    t_atom_long value;
};

TEST(PreferencesClassDefine, NotSavedDoesNotMakeTheAttributeUnwritable)
{
    // Static, so the class is made and registered once even when the test is repeated in one
    // process.
    static t_class *c = [] {
        t_class *made = class_new("p04_other", nullptr, nullptr, sizeof(Other), nullptr, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    t_object *attribute = preferences_class_define(c, "p04_hidden", "long", "Hidden", nullptr,
                                                   "Testing", 0, nullptr, nullptr,
                                                   ZOL_PREFS_INVISIBLE | ZOL_PREFS_NOTSAVED);
    ASSERT_NE(nullptr, attribute);
    // The preference bits share the flags argument with the attribute bits. One passed straight
    // through could turn up here as "not writable" or "not readable".
    EXPECT_EQ(0u, attr_flags(attribute) & (ZOL_ATTR_NOT_WRITABLE | ZOL_ATTR_NOT_READABLE));
    auto *x = static_cast<Other *>(object_alloc(c));
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_setlong(x, gensym("p04_hidden"), 12));
    EXPECT_EQ(12, object_attr_getlong(x, gensym("p04_hidden")));
    // Both bits still take effect, but as descriptions of the attribute: "invisible" is 1 and
    // "save" is 0.
    EXPECT_EQ(1, object_attr_attr_getlong(x, gensym("p04_hidden"), gensym("invisible")));
    EXPECT_EQ(0, object_attr_attr_getlong(x, gensym("p04_hidden"), gensym("save")));
    object_free(x);

    char byte = 3;
    ASSERT_NE(nullptr, preferences_class_defineoption(c, "p04_hidden_option", "Hidden Option",
                                                      "Testing", &byte, nullptr, 0));
    x = static_cast<Other *>(object_alloc(c));
    // Nothing was set on this new object, so the 3 comes from the byte given to the definition.
    EXPECT_EQ(3, object_attr_getlong(x, gensym("p04_hidden_option")));
    object_free(x);
}

TEST_F(PrefsFolder, FolderCallsMakeNothingWithoutCreate)
{
    int16_t folder = 0;
    // An empty name stands for the preferences folder itself. Made here first, it must then be
    // found under the same number without create.
    ASSERT_EQ(0, preferences_path("", 1, &folder));
    int16_t again = 0;
    ASSERT_EQ(0, preferences_path("", 0, &again));
    EXPECT_EQ(folder, again);

    // Both calls are brought to one signature so that one loop can check them. The lambdas capture
    // nothing, which lets them convert to plain function pointers.
    struct Case { int32_t (*call)(const char *, int16_t, int16_t *); const char *what; };
    auto by_path = [](const char *name, int16_t, int16_t *out) {
        return preferences_path(name, 0, out);
    };
    auto by_subpath = [](const char *name, int16_t parent, int16_t *out) {
        return preferences_subpath(name, parent, 0, out);
    };
    const Case cases[] = {{by_path, "preferences_path"}, {by_subpath, "preferences_subpath"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // An arbitrary mark: a call that fails must leave the caller's folder number as it was.
        int16_t untouched = 77;
        EXPECT_EQ(-1, c.call("p04_missing", folder, &untouched));
        EXPECT_EQ(77, untouched);
        EXPECT_FALSE(std::filesystem::exists(home.at("p04_missing")));
    }
    int16_t made = 0;
    ASSERT_EQ(0, preferences_subpath("p04_sub", folder, 1, &made));
    EXPECT_TRUE(std::filesystem::is_directory(home.at("p04_sub")));
    int16_t found = 0;
    ASSERT_EQ(0, preferences_subpath("p04_sub", folder, 0, &found));
    EXPECT_EQ(made, found);
    for (const char *bad : {"../out", "a/b", ".hidden", ""}) {
        SCOPED_TRACE(bad);
        int16_t untouched = 7;
        // The empty name is valid for preferences_path, so that row tries "x/../.." here instead.
        // For preferences_subpath the empty name itself is refused.
        EXPECT_EQ(-1, preferences_path(*bad ? bad : "x/../..", 1, &untouched));
        // Create is 1, so the refusal comes from the name and not from the folder being absent.
        EXPECT_EQ(-1, preferences_subpath(bad, folder, 1, &untouched));
        EXPECT_EQ(7, untouched);
    }
}

TEST_F(PrefsFolder, DictionariesGoToAndComeFromThePreferencesFolder)
{
    t_dictionary *d = dictionary_new();
    dictionary_appendlong(d, gensym("size"), 3);
    ASSERT_EQ(ZOL_ERR_NONE, preferences_writedictionary(d, "p04.json"));
    // Writing leaves the dictionary with the caller, who frees it. The one read back below is
    // likewise the caller's to free.
    object_free(d);
    EXPECT_TRUE(has("p04.json"));
    t_dictionary *back = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, preferences_readdictionary("p04.json", &back));
    t_atom_long size = 0;
    EXPECT_EQ(0, dictionary_getlong(back, gensym("size"), &size));
    EXPECT_EQ(3, size);
    object_free(back);
    EXPECT_NE(ZOL_ERR_NONE, preferences_readdictionary("absent.json", &back));
    // back still held the address of the freed dictionary, so the failed read itself must have set
    // it to null.
    EXPECT_EQ(nullptr, back);
    EXPECT_NE(ZOL_ERR_NONE, preferences_readdictionary("../escape.json", &back));
}

}  // namespace

}  // namespace prefsdefine_test
}  // namespace
