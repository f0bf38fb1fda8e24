// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>

#include <string>
#include <vector>

#include "kernel/data/binbuf_support.h"
#include "kernel/files/types/fileformat_internal.h"
#include "kernel/files/types/filekind_internal.h"
#include "kernel/files/search/pathlist_internal.h"
#include "support/attr_room.h"
#include "support/console_capture.h"
#include "support/temp_folder.h"
#include "zol_attr.h"
#include "zol_filekind.h"
#include "zol_jgraphics.h"
#include "zol_path.h"
#include "zol_sysmem.h"

namespace {
namespace filekind_test {

namespace {

// Every test starts from the built-in formats bound to their kinds.
class FileKind : public ::testing::Test {
protected:
    // Resetting before a test shields it from what other suites left in the process, and resetting
    // after it removes the kinds and formats it defined. Installed sniffers are not part of the
    // reset.
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset()
    {
        // Kinds go before the formats they are bound to, and the init at the end registers the
        // built-in formats and binds them again. Kinds made with definekind vanish here too, so
        // object pointers must not be kept across a reset.
        filekind_free();
        fileformat_free();
        fileformat_init();
    }
    static int16_t folder_id(const std::string &folder)
    {
        int16_t path = 0;
        char name[ZOL_PATH_MAX];
        return path_frompathname(folder.c_str(), &path, name) == 0 ? path : 0;
    }
    static void definekind(std::vector<t_atom> atoms)
    {
        // The first atom names the kind and the rest are attribute names with @, each followed by
        // its value. An empty list arrives as a count of 0.
        filekind_definekind(static_cast<int16_t>(atoms.size()), atoms.data());
    }
    static std::string kind_of(const char *name, int16_t path)
    {
        // "none" stands for a failed lookup and keeps kind from being read when it may still be
        // null. Passing -1 as path asks without a folder, so the answer rests on the suffix alone.
        t_object *kind = nullptr;
        if (filekind_fromfile(name, path, &kind) != 0) return "none";
        return object_attr_getsym(kind, gensym("name"))->s_name;
    }
};

TEST_F(FileKind, KindsOfFilesAndSuffixes)
{
    TempFolder folder;
    folder.addFile("foo.zolpat", "{}");
    folder.addFile("foo.zolhelp", "{}");
    folder.addFile("foo.TXT", "text");
    folder.addFile("bin.pat", std::string("\x02\x00", 2));
    folder.addFile("foo.unknown", "text");
    folder.addFolder("sub");
    folder.addFolder("Plug.zxb");
    folder.addFolder("dir.unknown");
    int16_t path = folder_id(folder.path());
    ASSERT_NE(0, path);
    struct Case { const char *name; int32_t result; const char *kind; };
    // On -1 a name is still delivered, "file" or "folder", so callers can show something for a
    // file without a kind. "missing.zolpat" succeeds because the suffix is enough and the file
    // need not exist.
    const Case names[] = {
        {"foo.zolpat", 0, "patcher"},
        {"foo.zolhelp", 0, "helpfile"},
        {"foo.TXT", 0, "textfile"},  // folded here
        {"bin.pat", 0, "patcher"},
        {"foo.unknown", -1, "file"},
        {"sub", -1, "folder"},
        {"Plug.zxb", 0, "object"},  // a kind is found by suffix before folders are asked
        {"dir.unknown", -1, "folder"},
        {"missing.zolpat", 0, "patcher"},
    };
    for (const Case &c : names) {
        SCOPED_TRACE(c.name);
        // The pointer starts null and is read after every case, so the call has to set it on
        // failure as well.
        t_symbol *kind = nullptr;
        EXPECT_EQ(c.result, filekind_getname(c.name, path, &kind));
        EXPECT_STREQ(c.kind, kind->s_name);
    }
    struct SuffixCase { const char *name; t_fourcc type; int32_t result; const char *kind; };
    // Without a type the suffix in the name decides. With one, the name's own suffix may be absent
    // or unknown, and the first suffix registered for the type is used: JSON leads to .zolpat and
    // so to "patcher", not to "helpfile".
    const SuffixCase suffixes[] = {
        {"foo.zolpat", 0, 0, "patcher"},
        {"foo.TXT", 0, -1, ""},  // taken as written: no pair ".TXT"
        {"foo.txt", 0, 0, "textfile"},
        {"foo", ZOL_FILETYPE_TEXT, 0, "textfile"},  // the first suffix of TEXT
        {"foo.unknown", ZOL_FILETYPE_JSON, 0, "patcher"},
        {"foo", 0, -1, "file"},
        {"foo", ZOL_FOURCC('n', 'o', 'n', 'e'), -1, "file"},
    };
    for (const SuffixCase &c : suffixes) {
        SCOPED_TRACE(c.name);
        t_symbol *kind = nullptr;
        EXPECT_EQ(c.result, filekind_forsuffix(c.name, c.type, &kind));
        EXPECT_STREQ(c.kind, kind->s_name);
    }
    // The pair for .txt exists, so the -1 comes from the null output alone.
    EXPECT_EQ(-1, filekind_forsuffix("foo.txt", 0, nullptr));
}

TEST_F(FileKind, DefineKindParentRules)
{
    // The parent does not exist at this point. The kind is still created and keeps its folder,
    // only without a parent; the name "tutorial" is not remembered for later.
    definekind({sym_atom("lesson"), sym_atom("@parent"), sym_atom("tutorial"), sym_atom("@folder"),
                sym_atom("lessons")});
    t_object *lesson = filekind_find(gensym("lesson"));
    ASSERT_NE(nullptr, lesson);
    EXPECT_STREQ("", object_attr_getsym(lesson, gensym("parent"))->s_name);  // no such kind yet
    EXPECT_STREQ("lessons", object_attr_getsym(lesson, gensym("definedfoldername"))->s_name);
    for (const char *name : {"parent", "definedpath"}) {  // one atom, counted
        SCOPED_TRACE(name);
        EXPECT_EQ(1, attr_count_in_room(lesson, name));
    }

    // Once the parent exists, defining "lesson" again updates the same object: the pointer fetched
    // earlier shows the new values. Attributes not named this time, such as the folder, keep what
    // they had.
    definekind({sym_atom("tutorial")});
    definekind({sym_atom("lesson"), sym_atom("@parent"), sym_atom("tutorial"),
                sym_atom("@showextension"), long_atom(1)});
    EXPECT_STREQ("tutorial", object_attr_getsym(lesson, gensym("parent"))->s_name);
    EXPECT_EQ(1, object_attr_getlong(lesson, gensym("showextension")));
    EXPECT_STREQ("lessons", object_attr_getsym(lesson, gensym("definedfoldername"))->s_name);

    // A new parent takes the child from the old one: patcher files now narrow to it.
    TempFolder folder;
    // The folder's name matches the one given to "lesson", so only the parent decides here. While
    // the parent is "tutorial", a .zolpat file stays "patcher"; as a child of "patcher", "lesson"
    // takes it; moved back, it must leave the old parent's children again.
    folder.addFolder("lessons");
    int16_t path = folder_id(folder.at("lessons"));
    EXPECT_EQ("patcher", kind_of("a.zolpat", path));
    definekind({sym_atom("lesson"), sym_atom("@parent"), sym_atom("patcher")});
    EXPECT_EQ("lesson", kind_of("a.zolpat", path));
    definekind({sym_atom("lesson"), sym_atom("@parent"), sym_atom("tutorial")});
    EXPECT_EQ("patcher", kind_of("a.zolpat", path));

    definekind({});                      // ignored
    definekind({long_atom(3), sym_atom("@parent")});  // not a name
    definekind({sym_atom("")});
    EXPECT_EQ(nullptr, filekind_find(gensym("")));
}

TEST_F(FileKind, FolderGivesItsKindUpToThreeLevelsBelow)
{
    definekind({sym_atom("lesson"), sym_atom("@parent"), sym_atom("patcher"), sym_atom("@folder"),
                sym_atom("lessons")});
    TempFolder folder;
    // The deepest folder lies four levels below "lessons", one more than the search climbs. From
    // "lessons/1/2/3" three steps up reach the named folder, from "lessons/1/2/3/4" they end at
    // "lessons/1".
    folder.addFolder("lessons/1/2/3/4");
    folder.addFolder("other");
    struct Case { const char *folder; const char *kind; };
    const Case cases[] = {
        {"lessons", "lesson"},
        {"lessons/1", "lesson"},
        {"lessons/1/2/3", "lesson"},
        {"lessons/1/2/3/4", "patcher"},
        {"other", "patcher"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder);
        int16_t path = folder_id(folder.at(c.folder));
        ASSERT_NE(0, path);
        EXPECT_EQ(c.kind, kind_of("x.zolpat", path));
        EXPECT_EQ("patcher", kind_of("x.zolpat", -1));  // -1 never narrows
        EXPECT_EQ("textfile", kind_of("x.txt", path));   // only children of the kind found
    }
}

TEST_F(FileKind, FileTypesOfAKind)
{
    struct Case { const char *kind; int32_t result; std::vector<t_fourcc> types; };
    // There is one type per format entry in table order, and repeats are kept: the binary type
    // appears twice under "patcher", once for .pat and once for .zxp. Callers that want distinct
    // types must filter them.
    const Case cases[] = {
        {"patcher", 0, {ZOL_FILETYPE_BINARY_PATCHER, ZOL_FILETYPE_BINARY_PATCHER,
                        ZOL_FILETYPE_TEXT, ZOL_FILETYPE_JSON}},
        {"object", 0, {ZOL_FOURCC('i', 'L', 'a', 'F'), ZOL_FILETYPE_MODULE,
                       ZOL_FOURCC('i', 'L', 'a', 'X')}},
        {"nosuchkind", -1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        // Count and flag start at -1 so that the checks show both are written even when the kind
        // is unknown.
        int32_t count = -1;
        t_fourcc *types = nullptr;
        char alloc = -1;
        EXPECT_EQ(c.result, filekind_getfiletypes(gensym(c.kind), &count, &types, &alloc));
        ASSERT_EQ(static_cast<int32_t>(c.types.size()), count);
        EXPECT_EQ(c.types.empty() ? 0 : 1, alloc);
        for (int32_t i = 0; i < count; ++i) EXPECT_EQ(c.types[static_cast<size_t>(i)], types[i]);
        // alloc tells whether the array belongs to the caller. It must be freed with
        // sysmem_freeptr only when the flag is set.
        if (alloc) sysmem_freeptr(types);
    }
    // A kind that has no formats is a success with nothing to free, unlike an unknown kind, which
    // gives -1.
    definekind({sym_atom("empty")});
    int32_t count = -1;
    t_fourcc *types = nullptr;
    char alloc = -1;
    EXPECT_EQ(0, filekind_getfiletypes(gensym("empty"), &count, &types, &alloc));
    EXPECT_EQ(0, count);
    EXPECT_EQ(0, alloc);
}

TEST_F(FileKind, BindingKeepsTheFirstKindOfAPair)
{
    // The pair .zolpat and JSON already leads to "patcher", and lookups by file keep that answer.
    // The new kind "sketch" is created all the same and gets the type in its own list, so the two
    // directions may disagree.
    fileformat_add(gensym(".zolpat"), gensym("JSON"), 0, nullptr, gensym("sketch"));
    EXPECT_EQ("patcher", kind_of("a.zolpat", -1));
    int32_t count = 0;
    t_fourcc *types = nullptr;
    char alloc = 0;
    ASSERT_EQ(0, filekind_getfiletypes(gensym("sketch"), &count, &types, &alloc));
    ASSERT_EQ(1, count);  // the later kind still lists the pair
    EXPECT_EQ(ZOL_FILETYPE_JSON, types[0]);
    sysmem_freeptr(types);

    // "ab" becomes 'a', 'b' and two blanks as a code. Binding and lookup must both use that form,
    // or the pair would not be found.
    fileformat_add(gensym(".ab"), gensym("ab"), 0, nullptr, gensym("short"));
    EXPECT_EQ("short", kind_of("x.ab", -1));  // a short type is bound under its padded code
}

TEST_F(FileKind, IconFilesAndDump)
{
    // A kind with no icon file of its own gets a name built from its kind name: "object" gives
    // "object_icon.png".
    EXPECT_STREQ("object_icon.png", filekind_iconfile(gensym("object"))->s_name);
    EXPECT_EQ(nullptr, filekind_iconfile(gensym("nosuchkind")));
    t_object *kind = filekind_find(gensym("object"));
    ASSERT_NE(nullptr, kind);
    // Once set, the attribute takes the place of the built name.
    t_atom value = sym_atom("module.png");
    object_attr_setvalueof(kind, gensym("iconfile"), 1, &value);
    EXPECT_STREQ("module.png", filekind_iconfile(gensym("object"))->s_name);

    ConsoleCapture console;
    filekind_dumpkinds();
    EXPECT_EQ(1u, console.count("current kind mappings:"));
    // A mapping is keyed by suffix and type together, which is why .pat has a line for TEXT apart
    // from the one for its binary type.
    EXPECT_EQ(1u, console.count(" suff_.zolpat/type_JSON -> patcher"));
    EXPECT_EQ(1u, console.count(" suff_.pat/type_TEXT -> patcher"));
    EXPECT_EQ(1u, console.count(" suff_.zolsnap/type_zx@s -> zolsnapshot"));
    // The heading takes one line and the 16 built-in pairs one each, 1 + 16 = 17.
    EXPECT_EQ(17u, console.lines().size());  // one pair per built-in entry
}

TEST_F(FileKind, NoKindsAfterQuit)
{
    // Only the kinds are freed while the format table stays, so the failures below come from the
    // missing kinds. A fallback name is still delivered. TearDown builds the kinds again.
    filekind_free();
    EXPECT_EQ("none", kind_of("a.zolpat", -1));
    t_symbol *name = nullptr;
    EXPECT_EQ(-1, filekind_getname("a.zolpat", -1, &name));
    EXPECT_STREQ("file", name->s_name);
}

void write_png(const std::string &file, int size)
{
    juce::File target(juce::String::fromUTF8(file.c_str()));
    juce::FileOutputStream stream(target);
    // A fatal assertion returns from this function only, not from the test that called it, and it
    // needs a void return type.
    ASSERT_TRUE(stream.openedOk());
    // Height is width plus one, so a test can tell from the size which file was loaded, and
    // swapped dimensions would show as well.
    juce::PNGImageFormat().writeImageToStream(
        juce::Image(juce::Image::ARGB, size, size + 1, true), stream);
}

TEST_F(FileKind, IconsFromTheFileIconsFolder)
{
    TempFolder folder;
    folder.addFolder("interfaces/fileicons");
    write_png(folder.at("interfaces/fileicons/object_icon.png"), 2);
    write_png(folder.at("interfaces/fileicons/custom.png"), 4);
    write_png(folder.at("interfaces/fileicons/helpfile_icon.png"), 5);
    write_png(folder.at("interfaces/fileicons/nosuch_icon.png"), 6);
    write_png(folder.at("interfaces/fileicons/bogus_icon.png"), 7);
    // The folder has to be on the search path for the icon lookup to find it. The ids are kept so
    // that both can be taken off again at the end.
    int16_t interfaces = folder_id(folder.at("interfaces"));
    int16_t icons = folder_id(folder.at("interfaces/fileicons"));
    path_addpath(interfaces, 0, 0);
    path_addpath(icons, 0, 0);
    // The lookup remembers where the icon folder is, so without this a result from an earlier
    // search could hide the folder just added.
    filekind_ui_free();  // look for the folder again

    t_atom custom = sym_atom("custom.png");
    object_attr_setvalueof(filekind_find(gensym("patcher")), gensym("iconfile"), 1, &custom);
    t_atom missing = sym_atom("missing.png");
    object_attr_setvalueof(filekind_find(gensym("helpfile")), gensym("iconfile"), 1, &missing);
    // The width names the file that was used: 4 can only be custom.png, and 5 can only be
    // helpfile_icon.png. With no kind at all, the bogus icon is used and gives 7.
    struct Case { const char *kind; int32_t width; };
    const Case cases[] = {
        {"object", 2},
        {"patcher", 4},    // its own icon file
        {"helpfile", 5},   // its file is missing: the kind's name decides
        {"nosuch", 6},     // no such kind: the name still does
        {"nothere", 0},
        {nullptr, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind ? c.kind : "(null)");
        t_jsurface *icon = filekind_nametoicon(c.kind ? gensym(c.kind) : nullptr);
        // For "nothere" no surface comes back, and the size functions are expected to answer 0 for
        // it.
        EXPECT_EQ(c.width, jgraphics_image_surface_get_width(icon));
        EXPECT_EQ(c.width ? c.width + 1 : 0, jgraphics_image_surface_get_height(icon));
        if (icon) jgraphics_surface_destroy(icon);
    }
    t_jsurface *first = filekind_nametoicon(gensym("object"));
    t_jsurface *second = filekind_nametoicon(gensym("object"));
    EXPECT_EQ(first, second);  // cached
    // Both calls return the same surface, yet each result counts as a reference of its own and has
    // to be released once.
    jgraphics_surface_destroy(first);
    jgraphics_surface_destroy(second);

    // The cache is dropped before the folder goes off the search path and is deleted, so later
    // lookups do not use a place that no longer exists.
    filekind_ui_free();
    path_removepath(icons);
    path_removepath(interfaces);
}

// The application object answers the kind and sniffer messages.
TEST_F(FileKind, ApplicationMessages)
{
    // The application object is reached through the symbol "zol". If nothing is bound there, the
    // messages below have no receiver, so the test stops first.
    t_object *application = gensym("zol")->s_thing;
    ASSERT_NE(nullptr, application);
    std::vector<t_atom> kind = {sym_atom("sketchbook"), sym_atom("@parent"), sym_atom("patcher")};
    // The message carries the same atoms as a direct filekind_definekind call, the kind's name
    // first. The checks then read the kind through filekind_find to show that the message reached
    // it.
    object_method_typed(application, gensym("definekind"), static_cast<int32_t>(kind.size()),
                        kind.data(), nullptr);
    t_object *made = filekind_find(gensym("sketchbook"));
    ASSERT_NE(nullptr, made);
    EXPECT_STREQ("patcher", object_attr_getsym(made, gensym("parent"))->s_name);

    // "1" is a symbol here, so it stands for the character '1' and the pattern matches the text
    // "M1". A long atom 1 would ask for the byte value 1 instead. The type stays installed after
    // the test.
    std::vector<t_atom> sniffer = {sym_atom("Msg1"), sym_atom("M"), sym_atom("1")};
    object_method_typed(application, gensym("definesniffer"),
                        static_cast<int32_t>(sniffer.size()), sniffer.data(), nullptr);
    t_fourcc type = fileformat_symboltotype(gensym("Msg1"));
    t_fourcc found = 0;
    EXPECT_EQ(1, fileformat_sniffdata("M1", 2, &found, &type, 1));

    // Capturing starts only now, so the count covers the dump and not output from the messages
    // before it.
    ConsoleCapture console;
    object_method_typed(application, gensym("dumpkinds"), 0, nullptr, nullptr);
    EXPECT_EQ(1u, console.count("current kind mappings:"));
}

}  // namespace

}  // namespace filekind_test
}  // namespace
