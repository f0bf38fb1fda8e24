// SPDX-License-Identifier: GPL-3.0-or-later
/* The font values a class gains for its objects (each object keeps its own, a class's own
   attribute of that name stays), and the font lists on disk: without a preferences folder
   nothing is read or written, and a file that cannot be read gives an empty list. */
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "graphics/fonts/fontpanel_internal.h"
#include "graphics/fonts/fontpanel_state.h"
#include "graphics/fonts/jucefontpanel.h"
#include "ui/windows/frames/jwind_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "support/scoped_env.h"
#include "support/test_class.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_path.h"
#include "zol_prefs.h"
#include "zol_sysmem.h"

namespace {
namespace fontpanel_stored_test {

// The static local makes the class once, on the first call, and every later test shares it. It has
// no font attributes besides those fontpanel_class_addattributes gives it, and its record is a
// bare t_object, so the values must be kept outside the record.
t_class *client_class()
{
    static t_class *c = test_class_new("tst_fontstored_client", sizeof(t_object),
                                       [](t_class *k) { fontpanel_class_addattributes(k); });
    return c;
}

// A class with a font name of its own in its record.
struct OwnName {
    // The object header has to come first, because the tests cast between t_object and OwnName
    // pointers.
    t_object ob;
    t_symbol *fontname;
};

t_class *own_name_class()
{
    static t_class *c = test_class_new("tst_fontstored_ownname", sizeof(OwnName), [](t_class *k) {
        // The class's own attribute is added before the panel's, so that
        // fontpanel_class_addattributes meets a "fontname" that already exists and has to leave it
        // in place.
        class_addattr(k, attr_offset_new("fontname", gensym("symbol"), 0, nullptr, nullptr,
                                         offsetof(OwnName, fontname)));
        fontpanel_class_addattributes(k);
    });
    return c;
}

// Copies an attribute's atoms into a vector. The result is empty both when the attribute cannot be
// read and when it holds no value, so a caller cannot tell these apart.
std::vector<t_atom> read(t_object *o, const char *name)
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    std::vector<t_atom> got;
    if (object_attr_getvalueof(o, gensym(name), &ac, &av) == 0 && av)
        got.assign(av, av + ac);
    // The memory is freed outside the success check, so atoms handed out by a call that then
    // reports failure are released too.
    if (av) sysmem_freeptr(av);
    return got;
}

class FontStored : public testing::Test {
protected:
    void TearDown() override
    {
        for (t_object *o : made) object_free(o);
        jucefontpanel_quit();  // its window goes before this test's toolkit
    }
    // The fixture owns what this returns and frees it in TearDown; a test must not free it itself.
    t_object *make(t_class *c)
    {
        auto *o = static_cast<t_object *>(object_alloc(c));
        made.push_back(o);
        return o;
    }
    std::vector<t_object *> made;
};

TEST_F(FontStored, EachValueIsKeptAsItsType)
{
    // A case with want_symbol set is checked as one symbol and its want is ignored; the others
    // compare want number by number.
    struct Case {
        const char *name;
        std::vector<t_atom> given;
        std::vector<double> want;  // numbers; a symbol is checked by name
        const char *want_symbol;
    };
    t_atom lato, big_face, size, half, one, colour[6], fixed;
    atom_setsym(&lato, gensym("Lato"));
    // 0x103 is 259. Only its low byte, 0x03, is kept as the face, so reading it back gives 3.
    atom_setlong(&big_face, 0x103);
    atom_setlong(&size, 13);
    atom_setfloat(&half, 13.5);
    atom_setfloat(&one, 1.0);
    // Six parts from 0.1 to 0.6, so that one case can offer more than the four a colour keeps.
    for (int i = 0; i < 6; ++i) atom_setfloat(&colour[i], 0.1 * (i + 1));
    atom_setfloat(&fixed, 1.0);
    const Case cases[] = {
        {"fontname", {lato}, {}, "Lato"},
        {"fontface", {big_face}, {3}, nullptr},                     // the low byte
        {"fontsize", {size}, {13}, nullptr},                        // a whole number as a float
        {"fontsize", {half}, {13.5}, nullptr},
        {"fontcolor", {colour[0], colour[1], colour[2], colour[3]}, {0.1, 0.2, 0.3, 0.4}, nullptr},
        {"fontcolor", {colour, colour + 6}, {0.1, 0.2, 0.3, 0.4}, nullptr},  // four parts kept
        {"fontcolor", {one}, {1.0}, nullptr},
        {"fontpanel_isfixedwidth", {fixed}, {1}, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new object, or the second "fontsize" and "fontcolor" cases would find
        // the value an earlier one had set and fail the check for emptiness.
        t_object *o = make(client_class());
        EXPECT_TRUE(read(o, c.name).empty());  // nothing before it is set
        // The cases are const and the setter takes a pointer to writable atoms, hence the copy.
        std::vector<t_atom> given = c.given;
        ASSERT_EQ(0, object_attr_setvalueof(o, gensym(c.name), static_cast<int32_t>(given.size()),
                                            given.data()));
        std::vector<t_atom> got = read(o, c.name);
        if (c.want_symbol) {
            ASSERT_EQ(1u, got.size());
            EXPECT_EQ(atomtype_sym, atom_gettype(&got[0]));
            EXPECT_EQ(gensym(c.want_symbol), atom_getsym(&got[0]));
            continue;
        }
        ASSERT_EQ(c.want.size(), got.size());
        // The comparison allows for rounding: 0.1 * 3 is slightly more than 0.3 as a double, and
        // an exact comparison would fail on the third colour part.
        for (size_t i = 0; i < got.size(); ++i) EXPECT_DOUBLE_EQ(c.want[i], atom_getfloat(&got[i]));
    }
}

// Both objects are set before either is read. Values kept for the class instead of the object
// would show the second object's font on the first one too.
TEST_F(FontStored, EveryObjectKeepsItsOwnFont)
{
    t_object *a = make(client_class());
    t_object *b = make(client_class());
    fontpanel_object_setfont(a, gensym("Lato"), 12, 1);
    fontpanel_object_setfont(b, gensym("Courier"), 20, 2);
    object_attr_setlong(a, gensym("fontpanel_isfixedwidth"), 1);
    struct Case {
        t_object *o;
        const char *family;
        double size;
        char face;
        t_atom_long fixed;
    };
    // The fixed-width flag was set on the first object only; the second, which never had one,
    // reads as 0.
    for (const Case &c : {Case{a, "Lato", 12, 1, 1}, Case{b, "Courier", 20, 2, 0}}) {
        SCOPED_TRACE(c.family);
        t_symbol *family = nullptr;
        double size = 0;
        char face = 0;
        fontpanel_object_getfont(c.o, &family, &size, &face);
        EXPECT_EQ(gensym(c.family), family);
        EXPECT_EQ(c.size, size);
        EXPECT_EQ(c.face, face);
        EXPECT_EQ(c.fixed, object_attr_getlong(c.o, gensym("fontpanel_isfixedwidth")));
    }
    // Not an attribute of the object's own: nothing else is set.
    EXPECT_TRUE(read(b, "fontcolor").empty());
}

TEST_F(FontStored, AClassKeepsItsOwnFontName)
{
    auto *o = reinterpret_cast<OwnName *>(make(own_name_class()));
    object_attr_setsym(&o->ob, gensym("fontname"), gensym("Lato"));
    // Looking at the record itself proves that the class's own attribute took the value. A value
    // kept by the panel's attribute would leave this field unset.
    EXPECT_EQ(gensym("Lato"), o->fontname);
    object_attr_setfloat(&o->ob, gensym("fontsize"), 9);  // gained: kept for the object
    EXPECT_EQ(9.0, object_attr_getfloat(&o->ob, gensym("fontsize")));
}

// Family and size agree on both objects, but the fixed-width flag is set on the first alone, and
// the panel still shows 1 for the pair.
TEST_F(FontStored, ThePanelShowsTheStoredFontOfClients)
{
    t_object *a = make(client_class());
    t_object *b = make(client_class());
    fontpanel_object_setfont(a, gensym("Liberation Sans"), 14, 0);
    fontpanel_object_setfont(b, gensym("Liberation Sans"), 14, 0);
    object_attr_setlong(a, gensym("fontpanel_isfixedwidth"), 1);
    t_fontpanel *panel = fontpanel_get();
    ASSERT_NE(nullptr, panel);
    jwind_initclass();  // the panel's window, shown by "show"
    object_method(panel, gensym("show"));
    t_atom atoms[2];
    atom_setobj(&atoms[0], a);
    atom_setobj(&atoms[1], b);
    object_method(panel, gensym("set"), t_atom_long(2), atoms, nullptr);
    // What was shown is copied out before the targets are cleared. The panel lets go of the
    // objects, hides and drops its recent fonts before the first expectation, so a failed check
    // leaves nothing behind for later tests, and TearDown frees objects that are no longer
    // targets.
    t_jucefontpanel_shown shown = jucefontpanel_lastshown(jucefontpanel_get());
    object_method(panel, gensym("set"), t_atom_long(0), nullptr, nullptr);
    object_method(panel, gensym("hide"));
    fontpanel_clearrecent();
    EXPECT_EQ(gensym("Liberation Sans"), shown.family);
    EXPECT_EQ(14.0, shown.size);
    EXPECT_EQ(1, shown.fixedwidth);
}

// The names kept in a list, in order.
std::vector<std::string> names(t_dictionary *d)
{
    // A null dictionary and one whose keys cannot be read both give an empty vector. The key array
    // belongs to the caller and goes back through dictionary_freekeys once the names are copied.
    std::vector<std::string> got;
    int32_t count = 0;
    t_symbol **keys = nullptr;
    if (!d || dictionary_getkeys_ordered(d, &count, &keys) != 0) return got;
    for (int32_t i = 0; i < count; ++i) got.emplace_back(keys[i]->s_name);
    dictionary_freekeys(d, count, keys);
    return got;
}

class FontListsOnDisk : public testing::Test {
protected:
    // The preferences folder is held in two forms: the path number for the dictionary writer, and
    // the full name for the filesystem calls. Both must mean the same folder, so the second is
    // derived from the first.
    void SetUp() override
    {
        ASSERT_EQ(0, preferences_path("", 1, &path));
        char name[ZOL_PATH_MAX];
        ASSERT_EQ(0, path_topotentialname(path, "", name, 0));
        folder = name;
        remove_lists();  // another test may have saved them
    }
    void TearDown() override { remove_lists(); }
    void remove_lists()
    {
        // remove_all is used because a test may put a non-empty folder under a list's name. A
        // missing file is no error here, and the error code keeps other failures from throwing.
        for (const char *f : {"recentfonts.zolfonts", "favoritefonts.zolfonts"}) {
            std::error_code ignored;
            std::filesystem::remove_all(folder / f, ignored);
        }
    }
    void write_list(const char *file, std::vector<const char *> families)
    {
        t_dictionary *d = dictionary_new();
        // The family is the key of the entry. The tests read back keys only, through names(), so
        // the value does not matter to them.
        for (const char *f : families) dictionary_appendsym(d, gensym(f), gensym(""));
        ASSERT_EQ(0, dictionary_write(d, file, path));
        object_free(d);
    }
    void write_text(const char *file, const char *text)
    {
        std::ofstream(folder / file, std::ios::binary) << text;
    }
    int16_t path = 0;
    std::filesystem::path folder;
};

// The favourites are valid in every case, which shows that a broken recent list empties itself
// alone and does not stop the panel from being made or the other list from being read.
TEST_F(FontListsOnDisk, AFileThatCannotBeReadGivesAnEmptyList)
{
    struct Case {
        const char *name;
        const char *recent_text;  // null: a list written by the dictionary writer
        std::vector<std::string> want_recent;
    };
    const Case cases[] = {
        {"a written list", nullptr, {"Lato", "Courier"}},
        {"not a dictionary", "this is not JSON {", {}},
        {"an empty file", "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.recent_text) write_text("recentfonts.zolfonts", c.recent_text);
        else write_list("recentfonts.zolfonts", {"Lato", "Courier"});
        write_list("favoritefonts.zolfonts", {"Liberation Sans"});
        // Every round makes a new panel, because the lists are read from disk when a panel is
        // made.
        t_fontpanel *fresh = fontpanel_new(0, nullptr, nullptr);
        ASSERT_NE(nullptr, fresh);
        EXPECT_EQ(c.want_recent, names(fresh->recent));
        EXPECT_EQ(std::vector<std::string>{"Liberation Sans"}, names(fresh->favorite));
        object_free(fresh);
    }
}

TEST_F(FontListsOnDisk, WithoutAPreferencesFolderNothingIsReadOrWritten)
{
    // These files are written while the folder can still be found. They must be neither read nor
    // changed in the block below, and the end of the test compares them.
    write_list("recentfonts.zolfonts", {"Lato"});
    write_list("favoritefonts.zolfonts", {"Courier"});
    t_fontpanel *panel = fontpanel_get();
    ASSERT_NE(nullptr, panel);
    t_atom target;
    {
        ScopedEnv env;
        // With all three variables empty no preferences folder can be worked out. The folders
        // found earlier are forgotten after the change, and again after the restore, so that each
        // lookup follows the environment of that moment.
        for (const char *variable : {"ZOL_HOME", "XDG_CONFIG_HOME", "HOME"}) env.set(variable, "");
        specialfolders_forget();
        int16_t none = 0;
        // Guards the test itself: if a folder were still found, the checks after this would prove
        // nothing.
        EXPECT_NE(0, preferences_path("", 1, &none));
        t_fontpanel *fresh = fontpanel_new(0, nullptr, nullptr);
        ASSERT_NE(nullptr, fresh);
        EXPECT_TRUE(names(fresh->recent).empty());
        EXPECT_TRUE(names(fresh->favorite).empty());
        object_free(fresh);
        // This fixture keeps no list of objects, so the test frees this one by hand, after the
        // panel's targets are cleared; otherwise the panel would hold a freed object.
        t_object *o = static_cast<t_object *>(object_alloc(client_class()));
        atom_setobj(&target, o);
        object_method(panel, gensym("set"), t_atom_long(1), &target, nullptr);  // new targets
        fontpanel_addrecentfont(gensym("tst_unsaved"));
        // 0 says that the lists were not saved, the same answer a failed write gives.
        EXPECT_EQ(0, fontpanel_savefontlists());
        object_method(panel, gensym("set"), t_atom_long(0), nullptr, nullptr);
        object_free(o);
        env.restore();
        specialfolders_forget();
    }
    // The shared panel still holds "tst_unsaved" in memory and is emptied for later tests. The
    // files are judged through a new panel, which has nothing but what it reads from disk.
    fontpanel_clearrecent();
    t_fontpanel *after = fontpanel_new(0, nullptr, nullptr);  // the files as they were
    ASSERT_NE(nullptr, after);
    EXPECT_EQ(std::vector<std::string>{"Lato"}, names(after->recent));
    EXPECT_EQ(std::vector<std::string>{"Courier"}, names(after->favorite));
    object_free(after);
}

// What the folder holds besides the two lists: a failed save leaves no temporary file.
std::vector<std::string> others_in(const std::filesystem::path &folder)
{
    std::vector<std::string> found;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find("fonts.zolfonts") != std::string::npos) found.push_back(name);
    }
    return found;
}

// The save is made to fail in two ways: one list's name is occupied by a folder, or the whole
// folder refuses new files. Both must give 0 and leave what was on disk.
TEST_F(FontListsOnDisk, AFailedSaveKeepsTheOldFiles)
{
    t_fontpanel *panel = fontpanel_get();
    ASSERT_NE(nullptr, panel);
    struct Case {
        const char *name;
        bool read_only_folder;  // else the recent list's name is taken by a folder
    };
    for (const Case &c : {Case{"a folder in the list's place", false},
                          Case{"a read-only preferences folder", true}}) {
        SCOPED_TRACE(c.name);
        if (c.read_only_folder) {
            // Skipping before anything is written leaves no files behind from this round.
            if (geteuid() == 0) continue;  // root writes into read-only folders
            write_list("recentfonts.zolfonts", {"Lato"});
        } else {
            std::filesystem::create_directory(folder / "recentfonts.zolfonts");
            // A file inside keeps the folder from being deleted by a plain remove, and its
            // presence after the save shows that the folder was left alone.
            std::ofstream(folder / "recentfonts.zolfonts" / "kept") << "kept";
        }
        write_list("favoritefonts.zolfonts", {"Courier"});
        // The new favourite makes the list in memory differ from the file, so a save that got
        // through would show up when the file is read again.
        fontpanel_addfavoritefont(gensym("tst_favourite"));
        if (c.read_only_folder)
            std::filesystem::permissions(folder, std::filesystem::perms::owner_read |
                                                     std::filesystem::perms::owner_exec);
        // The result is only stored here. The folder must be writable again before any check,
        // because a failed assertion would leave the test at once and TearDown could not delete
        // the lists.
        const int32_t saved = fontpanel_savefontlists();
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        EXPECT_EQ(0, saved);
        if (c.read_only_folder) {
            // Only a new panel shows the state of the files; the shared one has "tst_favourite" in
            // memory whether or not it was saved.
            t_fontpanel *fresh = fontpanel_new(0, nullptr, nullptr);
            ASSERT_NE(nullptr, fresh);
            EXPECT_EQ(std::vector<std::string>{"Lato"}, names(fresh->recent));
            EXPECT_EQ(std::vector<std::string>{"Courier"}, names(fresh->favorite));
            object_free(fresh);
        } else {
            EXPECT_TRUE(std::filesystem::exists(folder / "recentfonts.zolfonts" / "kept"));
            // The name has to be free again, since the next round writes a regular file there.
            std::filesystem::remove_all(folder / "recentfonts.zolfonts");
        }
        std::vector<std::string> left = others_in(folder);
        EXPECT_EQ(1u, left.size());  // the favourites alone, no temporary file
        // The favourites belong to the shared panel and outlive the round, so the added one is
        // taken out before the next round or another test sees it.
        dictionary_deleteentry(fontpanel_getfavoritefonts(), gensym("tst_favourite"));
    }
}

}  // namespace fontpanel_stored_test
}  // namespace
