// SPDX-License-Identifier: GPL-3.0-or-later
/* Conforming names on Linux: every style and type over the root volume, the symbolic volumes
   resolved to the user's folders of a temporary home, relative forms that must lie inside
   their folder, "." and ".." components, and the name utilities. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "kernel/files/hooks/collective_hooks.h"
#include "kernel/files/paths/path_internal.h"
#include "kernel/files/search/pathlist_internal.h"
#include "kernel/files/hooks/project_hooks.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "zol_path.h"
#include "zol_prefs.h"
#include "support/false_restrict.h"

namespace {
namespace pathconform_test {

namespace {

// The result a failing row expects; check() then also wants the text to come back empty.
const int FAILS = -1;

// Returns a copy of the record's name, or an empty string when the id has no record. SetUp()
// relies on the empty answer to stop a test whose folders are not known.
std::string name_of(int16_t path)
{
    const t_pathrecord *record = path_indexlookup(path);
    return record ? record->name : "";
}

// What one call gave back: its return code and whatever text it left in the destination, kept
// together so that a failure can be checked on both.
struct Conformed {
    int16_t result;
    std::string text;
};

// Runs path_nameconform() once on a buffer of its own. The call must write a terminated text on
// failure too, because the text is read back whatever the result is.
Conformed conform(const std::string &source, int32_t style, int32_t type)
{
    char out[ZOL_PATH_MAX];
    // The buffer is filled with 'x' and holds no terminator, so the text read back can only end
    // where the call ended it.
    std::memset(out, 'x', sizeof out);
    int16_t result = path_nameconform(source.c_str(), out, style, type);
    return {result, out};
}

/* HOME, the Desktop and ZOL_HOME (settings and data) in one temporary folder. */
class PathConform : public testing::Test {
protected:
    // Order matters: the folders and variables are in place first, then the remembered special
    // folders are forgotten, and only then are the app, support and temporary folders asked for.
    // Asked earlier, they could still reflect the environment of another test.
    void SetUp() override
    {
        ASSERT_FALSE(home.path().empty());
        home.addFolder("Desktop");
        home.addFolder("zol/VST3s");
        env.set("HOME", home.path().c_str());
        env.set("XDG_DESKTOP_DIR", home.at("Desktop").c_str());
        env.set("ZOL_HOME", home.at("zol").c_str());
        specialfolders_forget();
        app = name_of(path_getapppath());
        support = name_of(path_getsupportpath());
        temp = name_of(path_tempfolder());
        // An empty name would turn expected values such as app + "/b" into plausible names under
        // the root, so the test stops here instead.
        ASSERT_FALSE(app.empty());
        ASSERT_FALSE(support.empty());
        ASSERT_FALSE(temp.empty());
    }
    void TearDown() override
    {
        // The environment is put back before the folders are forgotten, so that a later lookup
        // cannot pick up names inside this test's temporary home.
        env.restore();
        specialfolders_forget();
    }
    // Members are destroyed in reverse order, so env goes before home and the variables no longer
    // depend on the temporary folder when it goes.
    TempFolder home;
    // Full names without a trailing slash; the tables append "/x" to them to build both sources
    // and expected texts.
    std::string app, support, temp;
    ScopedEnv env;
};

// One row: a source name, the style and type asked for, and the expected outcome. The wanted text
// counts only when the result is 0.
struct Case {
    std::string source;
    int32_t style;
    int32_t type;
    int16_t result;
    std::string want;
};

// Compares one row with a real call. It uses EXPECT and not ASSERT, so a failing row neither ends
// the table nor skips clean-up that follows in the caller.
void check(const Case &c)
{
    SCOPED_TRACE(c.source + " style " + std::to_string(c.style) + " type " +
                 std::to_string(c.type));
    Conformed got = conform(c.source, c.style, c.type);
    EXPECT_EQ(c.result, got.result);
    // On failure the destination must be empty, whatever the row's wanted text says.
    EXPECT_EQ(c.result == 0 ? c.want : "", got.text);
}

}  // namespace

TEST_F(PathConform, StylesOfLinuxNames)
{
    // Style 2 writes colons, 3 slashes and 4 backslashes; 0, 1 and 99 come out with slashes here.
    // A volume changes shape with the style: "Data:/x" becomes "\\Data\x" in style 4, and
    // "\\srv\share\x" becomes "srv:/share/x" in style 3. With type 1 the first part of "foo/bar"
    // is taken as a volume, giving "foo:/bar". Type 0 converts separators but leaves "./", "~" and
    // "Q58:" unresolved.
    const Case cases[] = {
        {"/home/a/x.txt", 3, 0, 0, "/home/a/x.txt"},
        {"/home/a/x.txt", 1, 1, 0, "/home/a/x.txt"},  // native is slash on Linux
        {"/home/a/x.txt", 0, 5, 0, "/home/a/x.txt"},
        {"/home/a/x.txt", 4, 0, 0, "\\home\\a\\x.txt"},
        {"/home/a/x.txt", 2, 1, 0, ":/home:a:x.txt"},
        {"/home/a/x.txt", 99, 3, 0, "/home/a/x.txt"},
        {":/home/a/x.txt", 3, 1, 0, "/home/a/x.txt"},  // the root as the empty volume
        {":/home:a:x.txt", 3, 1, 0, "/home/a/x.txt"},
        {"\\home\\a\\x.txt", 3, 1, 0, "/home/a/x.txt"},
        {"^:home:a", 3, 1, 0, "/home/a"},
        {"//home/a", 3, 1, 0, "/home/a"},
        {"/home/a:b\\c/x", 3, 1, 0, "/home/a:b\\c/x"},  // a Linux name keeps ':' and '\'
        {"/home/a/x.txt", 3, 12, 0, "/home/a/x.txt"},
        {"/home/a/x.txt", 3, -4, 0, "/home/a/x.txt"},
        {"C:\\Users\\a\\x.txt", 3, 1, 0, "C:/Users/a/x.txt"},
        {"C:\\Users\\a\\x.txt", 4, 1, 0, "C:\\Users\\a\\x.txt"},
        {"C:\\Users\\a\\x.txt", 2, 1, 0, "C:Users:a:x.txt"},
        {"Data:/x", 4, 1, 0, "\\\\Data\\x"},
        {"\\\\srv\\share\\x", 3, 1, 0, "srv:/share/x"},
        {"foo/bar", 3, 1, 0, "foo:/bar"},
        {"Desktops:/x", 3, 1, 0, "Desktops:/x"},
        {"DESKTOP:/x", 3, 1, 0, "DESKTOP:/x"},  // only the first letter may change case
        {"./a/b", 3, 0, 0, "./a/b"},
        {":a:b", 3, 0, 0, "./a/b"},
        {"./a/b", 2, 0, 0, ":a:b"},
        {"./a/b", 4, 0, 0, ".\\a\\b"},
        {"~/a", 4, 0, 0, "~\\a"},
        {"Q58:/x", 2, 0, 0, "Q58:x"},
    };
    for (const Case &c : cases) check(c);
}

TEST_F(PathConform, SpecialVolumesResolveToTheUsersFolders)
{
    // The folder above the app folder, for the "../b" row. With app "/opt/zol" this is "/opt";
    // with "/zol" it is empty and the row expects "/b".
    const std::string parent = app.substr(0, app.rfind('/'));
    // A name on Q58_VST3 maps to a single file in VST3s: the separators in the rest of the name
    // are written as "&#47;" and ".vst3info" is added, so "Plug/x.dll" becomes
    // "Plug&#47;x.dll.vst3info". In "C:/x.dll" the colon is written the same way as the slash,
    // hence two entities in a row. Type 11 goes the other way, drops the suffix, and fails for
    // names that are not in that folder, such as one in VSTs.
    const Case cases[] = {
        {"./a/../b", 3, 1, 0, app + "/b"},
        {"../b", 3, 1, 0, (parent.empty() ? "" : parent) + "/b"},
        {":x.txt", 3, 1, 0, app + "/x.txt"},
        {"Q58:/x", 3, 1, 0, support + "/x"},
        {"q58:/x", 3, 1, 0, support + "/x"},
        {"Desktop:/notes.txt", 3, 1, 0, home.at("Desktop/notes.txt")},
        {"desktop:/notes.txt", 4, 1, 0,
         conform(home.at("Desktop/notes.txt"), 4, 0).text},
        {"~/doc", 3, 1, 0, home.at("doc")},
        {"~", 3, 1, 0, home.path() + "/"},
        {"Tempfolder:/t.txt", 3, 1, 0, temp + "/t.txt"},
        {"Userzol:/p/q", 3, 1, 0, home.at("zol/p/q")},
        {"Q58_VST3:/Plug/x.dll", 3, 1, 0, home.at("zol/VST3s/Plug&#47;x.dll.vst3info")},
        {"Q58_VST3:/C:/x.dll", 3, 1, 0, home.at("zol/VST3s/C&#47;&#47;x.dll.vst3info")},
        {"Q58_VST3:/", 3, 1, 0, home.at("zol/VST3s/")},
        {"Q58_AU:/x", 3, 1, FAILS, ""},  // no AudioUnits folder
        {home.at("zol/VST3s/Plug&#47;x.dll.vst3info"), 3, 11, 0, "Q58_VST3:/Plug/x.dll"},
        {"Q58_VST3:/Plug/x.dll.vst3info", 3, 11, 0, "Q58_VST3:/Plug/x.dll"},
        {home.at("zol/VSTs/x"), 3, 11, FAILS, ""},
        {"./x", 3, 11, FAILS, ""},
    };
    for (const Case &c : cases) check(c);
}

TEST_F(PathConform, MissingFoldersFail)
{
    // With no value for the variable and no folder on disk, the Desktop fails both when it is the
    // volume to resolve (type 1) and when a name is to be expressed from it (type 6).
    env.set("XDG_DESKTOP_DIR", nullptr);
    // remove() deletes a folder only if it is empty, which holds because SetUp() puts nothing into
    // Desktop.
    std::filesystem::remove(home.at("Desktop"));
    check({"Desktop:/x", 3, 1, FAILS, ""});
    check({home.at("Desktop/x"), 3, 6, FAILS, ""});
    // HOME still has a value here, but the folder was never made, so "~" must fail on a missing
    // folder and not just on a missing variable. No specialfolders_forget() comes between, so the
    // failure must show without it.
    env.set("HOME", home.at("nowhere").c_str());
    check({"~/x", 3, 1, FAILS, ""});
}

TEST_F(PathConform, RelativeTypesNeedTheNameInsideTheirFolder)
{
    // Each of the types 2, 4, 6, 7, 8 and 9 expresses a name from one folder: "./", "Q58:",
    // "Desktop:", "~", "Tempfolder:" and "Userzol:". A symbolic source can be resolved first, so
    // "~/Desktop/n" becomes "Desktop:/n" for type 6. Yet "Userzol:/x" fails for type 7, although
    // ZOL_HOME lies inside HOME in this fixture. Type 10 picks the folder itself: a file in VST3s
    // becomes Q58_VST3 and not "~" or Userzol, and a name outside them all succeeds unchanged.
    const Case cases[] = {
        {app + "/sub/x", 3, 2, 0, "./sub/x"},
        {app + "/sub/x", 2, 2, 0, ":sub:x"},
        {app, 3, 2, 0, "./"},
        {app + "2/x", 3, 2, FAILS, ""},  // a sibling that merely starts alike
        {"/elsewhere/x", 3, 2, FAILS, ""},
        {"./x", 3, 2, 0, "./x"},
        {"Desktop:/n", 3, 2, FAILS, ""},
        {support + "/x", 3, 4, 0, "Q58:/x"},
        {"./x", 3, 4, FAILS, ""},
        {home.at("Desktop/n"), 3, 6, 0, "Desktop:/n"},
        {"~/Desktop/n", 3, 6, 0, "Desktop:/n"},
        {"Q58:/n", 3, 6, FAILS, ""},
        {home.at("doc"), 3, 7, 0, "~/doc"},
        {home.at("doc"), 4, 7, 0, "~\\doc"},
        {home.at("doc"), 2, 7, 0, "~:doc"},
        {"~/doc", 3, 7, 0, "~/doc"},
        {"Userzol:/x", 3, 7, FAILS, ""},
        {temp + "/t", 3, 8, 0, "Tempfolder:/t"},
        {"/elsewhere", 3, 8, FAILS, ""},
        {home.at("zol/p"), 3, 9, 0, "Userzol:/p"},
        {"Tempfolder:/t", 3, 9, FAILS, ""},
        {home.at("doc"), 3, 10, 0, "~/doc"},
        {support + "/x", 3, 10, 0, "Q58:/x"},
        {home.at("zol/VST3s/Plug&#47;x.dll.vst3info"), 3, 10, 0, "Q58_VST3:/Plug/x.dll"},
        {"/elsewhere/x", 3, 10, 0, "/elsewhere/x"},
    };
    for (const Case &c : cases) check(c);
}

TEST_F(PathConform, PackagesResolveThroughTheirRegistry)
{
    // The package is made in the folder path_getsupportpath() reports, because the Package volume
    // is looked up there. What is created must therefore be removed again by hand.
    std::string root = support + "/packages";
    std::error_code error;
    // Remembers whether the packages folder was there before, since the clean-up deletes the whole
    // folder only if this test made it. Without this, packages that were already installed would
    // be lost.
    bool had_root = std::filesystem::exists(root, error);
    std::string package = root + "/zz-conform-pkg";
    // The error_code overload does not throw; if the folder could not be made, the checks below
    // fail instead.
    std::filesystem::create_directories(package + "/help", error);
    check({"Package:/zz-conform-pkg/help/x.zolhelp", 3, 1, 0, package + "/help/x.zolhelp"});
    // The package name is matched without regard to case, and the answer carries the spelling of
    // the folder on disk.
    check({"Package:/ZZ-Conform-Pkg/x", 3, 1, 0, package + "/x"});
    check({"Package:/zz-no-such-pkg/x", 3, 1, FAILS, ""});
    check({"Package:/zz-conform-pkg/x", 3, 7, FAILS, ""});
    // Reached even when a row failed, as check() never returns early from the test.
    std::filesystem::remove_all(package, error);
    if (!had_root) std::filesystem::remove_all(root, error);
}

TEST(PathConformInput, BadInputLeavesAnEmptyDestination)
{
    // The destination starts with text in it, so an emptied buffer can be told from one the call
    // never touched.
    char out[ZOL_PATH_MAX] = "unchanged";
    EXPECT_EQ(-1, path_nameconform(nullptr, out, 3, 1));
    EXPECT_STREQ("", out);
    // The call before emptied the buffer, so it is filled again to make the next check mean
    // something.
    std::strcpy(out, "unchanged");
    EXPECT_EQ(-1, path_nameconform("", out, 3, 1));
    EXPECT_STREQ("", out);
    EXPECT_EQ(-1, path_nameconform("/a", nullptr, 3, 1));

    // Names past 2,047 bytes are cut there; nothing is written past the buffer.
    ZOL_FALSE_RESTRICT_BEGIN
    const std::string longs[] = {"/" + std::string(3000, 'a'),
                                 "/" + std::string(2046, 'b'),
                                 "/a/" + std::string(1000, 'c') + "/../" + std::string(1500, 'd'),
                                 "\\\\" + std::string(2500, 's') + "\\x",
                                 "C:" + std::string(3000, '\\')};
    ZOL_FALSE_RESTRICT_END
    for (const std::string &name : longs) {
        // The styles change the length: in style 2 a leading "/" becomes ":/", so the name of
        // exactly 2,047 bytes still fits in style 3 but grows by one byte here and has to be cut.
        for (int32_t style : {2, 3, 4}) {
            SCOPED_TRACE(name.substr(0, 8) + " " + std::to_string(style));
            // The 64 bytes after ZOL_PATH_MAX act as a guard zone: the call is only told of a
            // ZOL_PATH_MAX buffer, so each '#' there must survive.
            char guarded[ZOL_PATH_MAX + 64];
            std::memset(guarded, '#', sizeof guarded);
            // A name that is too long is shortened and still counts as a success.
            EXPECT_EQ(0, path_nameconform(name.c_str(), guarded, style, 0));
            EXPECT_LE(std::strlen(guarded), static_cast<size_t>(ZOL_PATH_MAX - 1));
            for (size_t i = ZOL_PATH_MAX; i < sizeof guarded; i++) ASSERT_EQ('#', guarded[i]);
        }
    }
    char cut[ZOL_PATH_MAX];
    // In style 3 this name needs no conversion, so the result must be exactly its first
    // ZOL_PATH_MAX - 1 bytes.
    ASSERT_EQ(0, path_nameconform(longs[0].c_str(), cut, 3, 0));
    EXPECT_EQ(longs[0].substr(0, ZOL_PATH_MAX - 1), std::string(cut));
}

TEST(PathDotsNormalize, ResolvesDotsAndStopsAtTheRoot)
{
    // A name, the only separator to look for in it, and the text expected afterwards.
    struct Row { const char *name; char separator; const char *want; };
    // In "/a/../../b" the first ".." removes "a" and the second finds only the root, where it
    // stays, leaving "/b". A leading "./" or ":/" is an anchor and is kept. A doubled separator is
    // folded when there are dots to resolve, as in "/a//b/../c".
    const Row rows[] = {
        {"/home/../etc", '/', "/etc"},
        {"/a/../../b", '/', "/b"},
        {"/..", '/', "/"},
        {"/a/./b/.", '/', "/a/b"},
        {"/a/b/..", '/', "/a"},
        {"/a//b/../c", '/', "/a/c"},
        {"/a/b", '/', "/a/b"},
        {"/a/b/", '/', "/a/b/"},  // nothing to resolve: left as it is
        {"C:/a/../../b", '/', "C:/"},
        {"C:/..", '/', "C:/"},
        {"./a/../b", '/', "./b"},
        {"\\a\\..\\b", '\\', "\\b"},
        {":/a:..:b", ':', ":/b"},
        {"C:a:.:b", ':', "C:a:b"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The function edits the name in place, so the literal is copied to a writable buffer
        // first.
        char name[ZOL_PATH_MAX];
        std::strcpy(name, row.name);
        path_dotsnormalize(name, row.separator);
        EXPECT_STREQ(row.want, name);
    }
    // A null name must be accepted; the check is simply that the call returns.
    path_dotsnormalize(nullptr, '/');
}

TEST(PathNameUtilities, StylesSeparatorsAndSplits)
{
    struct Style { const char *name; int32_t style; char separator; };
    // The slash or backslash outweighs the colon of a drive: "C:/x" is style 3 and "C:\x" style 4,
    // while "C:x" with nothing but a colon is style 2. A name with no separator has style -1 and
    // separator 0.
    const Style styles[] = {{"abc", -1, 0}, {"C:\\x", 4, '\\'}, {"C:x", 2, ':'},
                            {"C:/x", 3, '/'}, {"/x", 3, '/'}, {"a\\b/c", 4, '\\'}};
    for (const Style &s : styles) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(s.style, path_getstyle(s.name));
        EXPECT_EQ(s.separator, path_getseparator(s.name));
    }
    EXPECT_EQ(-1, path_getstyle(nullptr));

    struct Relative { const char *name; int32_t is; int32_t kind; };
    // Kind 1 is the leading-colon form and kind 2 the leading-dot form. A bare "a" does not count
    // as relative here.
    const Relative relatives[] = {{":a", 1, 1}, {"./a", 1, 2}, {".\\a", 1, 2}, {"/a", 0, 0},
                                  {"a", 0, 0}, {nullptr, 0, 0}};
    for (const Relative &r : relatives) {
        // Starts at -1, a value no row expects, so the call must set the kind even for absolute
        // and null names.
        int32_t kind = -1;
        EXPECT_EQ(r.is, path_nameisrelative(r.name, &kind) != 0);
        EXPECT_EQ(r.kind, kind);
    }

    struct Split { const char *name; const char *folder; const char *file; };
    // One trailing separator is dropped before the split, so "/a/b/" gives "/a" and "b". Without
    // any other separator the whole name goes to the folder and the file stays empty, as for
    // "c.txt". A colon splits as well: "C:x" gives "C" and "x".
    const Split splits[] = {{"/a/b/c.txt", "/a/b", "c.txt"}, {"/a/b/", "/a", "b"},
                            {"c.txt", "c.txt", ""}, {"c/", "c", ""}, {"/x", "", "x"},
                            {"C:x", "C", "x"}};
    for (const Split &s : splits) {
        SCOPED_TRACE(s.name);
        char folder[ZOL_PATH_MAX];
        char file[ZOL_PATH_MAX];
        // ASSERT, because the two buffers have no content to compare unless the split succeeded.
        ASSERT_EQ(0, path_splitnames(s.name, folder, file));
        EXPECT_STREQ(s.folder, folder);
        EXPECT_STREQ(s.file, file);
    }

    struct Last { const char *name; const char *last; const char *base; };
    // The two functions differ only on a trailing separator: for "/a/b/" path_lastcomponent()
    // steps back to "b", while path_basename_copy() takes what follows the last separator, which
    // is nothing.
    const Last lasts[] = {{"/a/b.txt", "b.txt", "b.txt"}, {"/a/b/", "b", ""},
                          {"plain", "plain", "plain"}, {"C:x", "x", "x"}};
    for (const Last &l : lasts) {
        SCOPED_TRACE(l.name);
        char out[ZOL_PATH_MAX];
        path_lastcomponent(l.name, out);
        EXPECT_STREQ(l.last, out);
        path_basename_copy(l.name, out);
        EXPECT_STREQ(l.base, out);
    }
}

TEST(PathNameUtilities, EntitiesAndBlanks)
{
    char out[ZOL_PATH_MAX];
    path_entityencode("C:/a\\b", out);
    EXPECT_STREQ("C&#58;&#47;a&#92;b", out);
    char back[ZOL_PATH_MAX];
    path_entitydecode(out, back);
    EXPECT_STREQ("C:/a\\b", back);
    // Only "&#65;" is decoded, to "A". No digits, a hexadecimal form, a number above 255 and a
    // lone '&' are all copied through as they are.
    path_entitydecode("&#65;&#;&#x41;&#999;&", back);
    EXPECT_STREQ("A&#;&#x41;&#999;&", back);  // only decimal byte codes are entities
    // Each blank is replaced by itself, so two in a row give "%20%20".
    path_urlblanks("a b  c", out);
    EXPECT_STREQ("a%20b%20%20c", out);

    // Growing texts are cut before what would not fit, never past the buffer.
    std::string slashes(1000, '/');
    // Sixteen spare bytes follow the size the functions may use, to show a write past the end.
    char guarded[ZOL_PATH_MAX + 16];
    std::memset(guarded, '#', sizeof guarded);
    path_entityencode(slashes.c_str(), guarded);
    // Each slash grows to the five bytes of "&#47;". 409 of them take 2,045 bytes; one more would
    // need 2,050, over the 2,047 that fit before the terminator, and no partial entity may be
    // left.
    EXPECT_EQ(409u * 5, std::strlen(guarded));
    EXPECT_EQ('#', guarded[ZOL_PATH_MAX]);
    std::string blanks(1000, ' ');
    path_urlblanks(blanks.c_str(), guarded);
    // Each blank grows to three bytes: 682 take 2,046, and the next would reach 2,049.
    EXPECT_EQ(682u * 3, std::strlen(guarded));
}

TEST(PathFileUrl, FilesFoundAlongTheSearchPath)
{
    TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    folder.addFile("a b.html", "x");
    int16_t path = 0;
    // The folder must have an id before it can join the search path, so a failure here ends the
    // test before anything shared is changed.
    ASSERT_EQ(0, path_frompathname(folder.path().c_str(), &path, nullptr));
    path_addpath(path, 0, 0);
    struct Case { const char *name; int16_t result; std::string want; };
    // The part from '?' or '#' on is set aside for the lookup and put back unchanged, while blanks
    // in the file name become "%20". The lookup ignores case and the URL shows the spelling on
    // disk, so "A B.HTML" gives "a%20b.html". A file that is not found empties the destination.
    const Case cases[] = {
        {"a b.html#top", 0, "file://" + folder.path() + "/a%20b.html#top"},
        {"a b.html?x=1#y", 0, "file://" + folder.path() + "/a%20b.html?x=1#y"},
        {"A B.HTML", 0, "file://" + folder.path() + "/a%20b.html"},
        {"missing.html#top", -1, ""},
        {"", -1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        char out[ZOL_PATH_MAX] = "unchanged";
        EXPECT_EQ(c.result, path_tofileurl(c.name, out));
        EXPECT_EQ(c.want, std::string(out));
    }
    // The search path outlives the test, so the folder is taken off again before it is deleted.
    path_removepath(path);
}

namespace {

// The folder a lookup of the collective being loaded answers (a file it holds that is also on
// disk), and the project current for the caller, which answers alone.
struct FileUrlLookups {
    // 0 means that no collective is being loaded, and collective_answers() then finds nothing.
    int16_t collective_folder = 0;
    int16_t project_folder = 0;
    t_object *project = nullptr;
};
// The hooks are plain functions with no argument for test data, so they read what to answer from
// this shared object.
FileUrlLookups file_url_lookups;

// Stands in for the collective's lookup: 0 for the one name it holds, with path and type filled
// in, and 1 for not found, leaving both alone.
int16_t collective_answers(char *name, int16_t *path, t_fourcc *type, const t_fourcc *, int16_t)
{
    if (!file_url_lookups.collective_folder || std::strcmp(name, "packed.html") != 0) return 1;
    *path = file_url_lookups.collective_folder;
    *type = ZOL_FILETYPE_TEXT;
    return 0;
}

// Null tells the caller that no project is current.
t_object *current_project()
{
    return file_url_lookups.project;
}

// Knows a single name and answers -1 for others; unlike the collective hook, which answers 1. It
// ignores the project it is given.
int16_t project_answers(t_object *, char *name, int16_t *path, uint32_t *type, const uint32_t *,
                        int16_t, int32_t, int32_t)
{
    if (std::strcmp(name, "planned.html") != 0) return -1;
    *path = file_url_lookups.project_folder;
    *type = ZOL_FILETYPE_TEXT;
    return 0;
}

}  // namespace

TEST(PathFileUrl, TheCollectiveBeingLoadedThenTheProjectAreAskedFirst)
{
    TempFolder packed, planned, searched;
    packed.addFile("packed.html", "x");
    planned.addFile("planned.html", "x");
    // Both names also exist on the search path, so the folder in the resulting URL shows which of
    // the three lookups answered.
    searched.addFile("packed.html", "x");
    searched.addFile("planned.html", "x");
    int16_t search = 0;
    ASSERT_EQ(0, path_frompathname(packed.path().c_str(), &file_url_lookups.collective_folder,
                                   nullptr));
    ASSERT_EQ(0, path_frompathname(planned.path().c_str(), &file_url_lookups.project_folder,
                                   nullptr));
    ASSERT_EQ(0, path_frompathname(searched.path().c_str(), &search, nullptr));
    path_addpath(search, 0, 0);
    // The hook tables are shared by the whole program, so the entries are saved and put back
    // below. The ASSERTs come before the replacement, so an early return cannot leave the test's
    // hooks installed.
    auto saved_collective = collective_hooks.xpcoll_locatefile_incontext;
    auto saved_context = project_hooks.project_fromcontext;
    auto saved_locate = project_hooks.project_locatefile;
    collective_hooks.xpcoll_locatefile_incontext = collective_answers;
    project_hooks.project_fromcontext = current_project;
    project_hooks.project_locatefile = project_answers;
    t_object *project = reinterpret_cast<t_object *>(&file_url_lookups);  // compared, not used
    struct Case {
        const char *name;
        bool in_project;  // a project is current
        int16_t result;
        std::string want;
    };
    // "packed.html" comes from the collective even with a project current, so the collective is
    // asked first. "planned.html" comes from the search path without a project and from the
    // project's folder with one.
    const Case cases[] = {
        {"packed.html#a", false, 0, "file://" + packed.path() + "/packed.html#a"},
        {"packed.html", true, 0, "file://" + packed.path() + "/packed.html"},
        {"planned.html", false, 0, "file://" + searched.path() + "/planned.html"},
        {"planned.html?q", true, 0, "file://" + planned.path() + "/planned.html?q"},
        {"other.html", true, -1, ""},  // the project alone answers
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set for each row before the call, because current_project() reads it during the lookup.
        file_url_lookups.project = c.in_project ? project : nullptr;
        char out[ZOL_PATH_MAX] = "unchanged";
        EXPECT_EQ(c.result, path_tofileurl(c.name, out));
        EXPECT_EQ(c.want, std::string(out));
    }
    collective_hooks.xpcoll_locatefile_incontext = saved_collective;
    project_hooks.project_fromcontext = saved_context;
    project_hooks.project_locatefile = saved_locate;
    // Clears the folder ids and the project pointer, so nothing refers to the temporary folders
    // after the test.
    file_url_lookups = FileUrlLookups{};
    path_removepath(search);
}

}  // namespace pathconform_test
}  // namespace
