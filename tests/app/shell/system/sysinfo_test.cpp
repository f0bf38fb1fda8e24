// SPDX-License-Identifier: GPL-3.0-or-later
/* System information: the environment as a dictionary, the process's arguments, the version
   triple and its packed form, the system text, and the plain answers about the machine. */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/shell/system/sysinfo_internal.h"
#include "platform/sysinfo_os.h"
#include "support/console_capture.h"
#include "zol_atom.h"
#include "zol_post.h"
#include "zol_string.h"
#include "zol_sysinfo.h"

namespace {
namespace sysinfo_test {

// "s:name", "l:42", "f:..." per atom, so rows read as what a user would see.
std::vector<std::string> described(int32_t count, const t_atom *atoms)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < count; ++i) {
        const t_atom *a = atoms + i;
        switch (atom_gettype(a)) {
        case atomtype_sym: out.push_back("s:" + std::string(atom_getsym(a)->s_name)); break;
        case atomtype_long: out.push_back("l:" + std::to_string(atom_getlong(a))); break;
        case atomtype_float: out.push_back("f:" + std::to_string(atom_getfloat(a))); break;
        // Atoms of other types, such as the semicolon separator, show as their type number.
        default: out.push_back("t:" + std::to_string(atom_gettype(a))); break;
        }
    }
    return out;
}

// A hand-made block stands in for the process environment, so the result does not depend on the
// machine. It has the form of environ: "NAME=value" strings ended by a null pointer.
TEST(SysInfo, EnvironmentEntries)
{
    const char *const block[] = {
        "PATHLIKE=C:\\A;C:\\B",
        "SPACED=C:\\Program Files\\X",
        "=C:=C:\\hidden",
        "EMPTY=",
        "NUMBERS=1 2.5 x",
        "NOEQUALS",
        "BADUTF8=\xff\xfe",
        nullptr,
    };
    struct Case {
        const char *key;
        bool present;
        std::vector<std::string> atoms;
    };
    // Backslashes become slashes, and a semicolon becomes an atom of its own. A value with a blank
    // stays one symbol, so "1 2.5 x" is not read as numbers. The entry that starts with an equals
    // sign is looked up under both names it could be split into, and neither may exist. Text that
    // is not valid UTF-8 is left out.
    const Case cases[] = {
        {"PATHLIKE", true, {"s:C:/A", "t:" + std::to_string(atomtype_semi), "s:C:/B"}},
        {"SPACED", true, {"s:C:/Program Files/X"}},
        {"EMPTY", true, {}},
        {"NUMBERS", true, {"s:1 2.5 x"}},
        {"", false, {}},
        {"=C:", false, {}},
        {"NOEQUALS", false, {}},
        {"BADUTF8", false, {}},
    };
    t_dictionary *d = sysinfo_environment_of(block);
    ASSERT_NE(nullptr, d);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        // This stops the test on a mismatch, so the atoms are read just for a key known to be
        // there.
        ASSERT_EQ(c.present ? 1 : 0, dictionary_hasentry(d, gensym(c.key)));
        if (!c.present) continue;
        int32_t count = -1;
        t_atom *atoms = nullptr;
        dictionary_getatoms(d, gensym(c.key), &count, &atoms);
        EXPECT_EQ(c.atoms, described(count, atoms));
    }
    // The four are PATHLIKE, SPACED, EMPTY and NUMBERS. The count would also show an entry stored
    // under a name the table does not ask for.
    EXPECT_EQ(4, dictionary_getentrycount(d));
    object_free(d);
    EXPECT_EQ(nullptr, sysinfo_environment_of(nullptr));
}

// The counterpart of NUMBERS above: with no blank in it, "1;two" is parsed, and the 1 becomes a
// long instead of part of a symbol.
TEST(SysInfo, ValueWithoutBlanksReadsAsSeveralAtoms)
{
    const char *const block[] = {"LIST=1;two", nullptr};
    t_dictionary *d = sysinfo_environment_of(block);
    ASSERT_NE(nullptr, d);
    int32_t count = 0;
    t_atom *atoms = nullptr;
    dictionary_getatoms(d, gensym("LIST"), &count, &atoms);
    EXPECT_EQ((std::vector<std::string> {"l:1", "t:" + std::to_string(atomtype_semi),
                                         "s:two"}),
              described(count, atoms));
    object_free(d);
}

TEST(SysInfo, ProcessEnvironmentHoldsASetVariable)
{
    setenv("ZOL_SYSINFO_TEST", "a\\b c", 1);
    t_dictionary *d = sysinfo_gestalt_get_environment();
    // Unset before the first assertion, so a failure cannot leave the variable behind for other
    // tests. The dictionary must hold its own copy, since it is read after this.
    unsetenv("ZOL_SYSINFO_TEST");
    ASSERT_NE(nullptr, d);
    int32_t count = 0;
    t_atom *atoms = nullptr;
    dictionary_getatoms(d, gensym("ZOL_SYSINFO_TEST"), &count, &atoms);
    EXPECT_EQ(std::vector<std::string> {"s:a/b c"}, described(count, atoms));
    object_free(d);
}

// The program's own name is dropped. With nothing after it the answer is null, not an empty array,
// while an empty argument still counts as an element.
TEST(SysInfo, Arguments)
{
    EXPECT_EQ(nullptr, sysinfo_arguments_of({}));
    EXPECT_EQ(nullptr, sysinfo_arguments_of({"/bin/program"}));
    t_atomarray *array = sysinfo_arguments_of({"/bin/program", "one", "two words", ""});
    ASSERT_NE(nullptr, array);
    EXPECT_EQ(ZOL_ATOMARRAY_OWNS_OBJECTS, atomarray_getflags(array));
    t_atom_long count = 0;
    t_atom *atoms = nullptr;
    atomarray_getatoms(array, &count, &atoms);
    std::vector<std::string> texts;
    for (t_atom_long i = 0; i < count; ++i) {
        ASSERT_EQ(atomtype_obj, atom_gettype(atoms + i));
        auto *text = static_cast<t_string *>(atom_getobj(atoms + i));
        EXPECT_STREQ("string", object_classname(text)->s_name);
        // An empty string object may answer with a null pointer, which std::string cannot be built
        // from.
        texts.push_back(string_getptr(text) ? string_getptr(text) : "");
    }
    EXPECT_EQ((std::vector<std::string> {"one", "two words", ""}), texts);
    object_free(array);  // frees the strings with it (the sanitizer build sees a leak otherwise)

    // This test program has arguments of its own only when started with some.
    std::vector<std::string> own = os_process_arguments();
    // With an empty list, the size minus one further down would wrap around to a huge number.
    ASSERT_FALSE(own.empty());
    t_atomarray *mine = sysinfo_gestalt_get_arguments();
    EXPECT_EQ(own.size() > 1, mine != nullptr);
    if (mine) {
        EXPECT_EQ(static_cast<t_atom_long>(own.size() - 1), atomarray_getsize(mine));
        object_free(mine);
    }
}

TEST(SysInfo, VersionTripleFromTheKernelRelease)
{
    struct Case {
        const char *release;
        int32_t major, minor, bugfix;
        int32_t sysv;
    };
    // The packed form writes decimal digits as hex digits, one byte per part: 6.18.44 gives
    // 0x061844, not 0x06122c. For 10.0.19045 the major 10 becomes 0x10, which is 16, and of the
    // large bugfix just a 5 remains in the low byte. A release without a leading number gives
    // zeros here, while sysinfo_kernelversion leaves its outputs untouched.
    const Case cases[] = {
        {"10.0.19045", 10, 0, 19045, 16 * 65536 + 5},
        {"6.1.0-18-amd64", 6, 1, 0, 0x060100},
        {"6.18.44-fc-v1607", 6, 18, 44, 0x061844},
        {"5.15", 5, 15, 0, 0x051500},
        {"", 0, 0, 0, 0},
        {"abc", 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.release);
        sysinfo_setkernelrelease(c.release);
        int32_t major = -1, minor = -1, bugfix = -1;
        // The bugfix number is also the return value, which is why the call with three null
        // outputs below still has something to check.
        EXPECT_EQ(c.bugfix, sysinfo_gestalt_get_sysvers(&major, &minor, &bugfix));
        EXPECT_EQ(c.major, major);
        EXPECT_EQ(c.minor, minor);
        EXPECT_EQ(c.bugfix, bugfix);
        // Back to -1, so values left by the first call cannot pass for output of the second.
        major = minor = bugfix = -1;
        EXPECT_EQ(c.bugfix, sysinfo_getosversion(&major, &minor, &bugfix));
        EXPECT_EQ(c.major, major);
        EXPECT_EQ(c.sysv, sysinfo_gestalt_get_sysv());
        EXPECT_EQ(c.bugfix, sysinfo_gestalt_get_sysvers(nullptr, nullptr, nullptr));
    }
    // The release set here outlives the test, so it is cleared for those that run later.
    sysinfo_setkernelrelease(nullptr);
}

TEST(SysInfo, SystemText)
{
    struct Case {
        std::string distribution;
        std::string release;
        int bits;
        std::string want;
    };
    // An empty distribution falls back to "Linux". The last case is cut to 255 characters, which
    // with the terminator fills a 256-byte buffer, and loses its kernel part altogether.
    const Case cases[] = {
        {"Debian GNU/Linux 12 (bookworm)", "6.1.0-18-amd64", 64,
         "Debian GNU/Linux 12 (bookworm) (kernel 6.1.0-18-amd64), 64-bit"},
        {"", "6.1.0", 32, "Linux (kernel 6.1.0), 32-bit"},
        {std::string(300, 'x'), "1", 64, std::string(255, 'x')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(c.want, sysinfo_systemtext(c.distribution, c.release, c.bits));
    }
    sysinfo_setkernelrelease("9.8.7-test");
    // The text is copied while the test's release is still in force; the check can then wait until
    // after it is cleared.
    std::string text = sysinfo_gestalt_get_systemversion()->s_name;
    sysinfo_setkernelrelease(nullptr);
    EXPECT_NE(std::string::npos, text.find(" (kernel 9.8.7-test), 64-bit")) << text;
}

TEST(SysInfo, QueryIsNoLongerSupported)
{
    ConsoleCapture console;
    EXPECT_EQ(ZOL_ERR_GENERIC, sysinfo_query(nullptr, 1, 2));
    auto lines = console.lines();
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(POST_KIND_BUG, lines[0].kind);
    EXPECT_EQ("sysinfo_query: no longer supported", lines[0].text);
}

TEST(SysInfo, MachineAndProcessAnswer)
{
    char host[256] = {};
    // gethostname need not terminate a name it cuts short. The zeroed last byte, kept out of the
    // size, does so.
    ASSERT_EQ(0, gethostname(host, sizeof host - 1));
    // The answer holds at most the first 127 characters of the host name.
    EXPECT_EQ(std::string(host).substr(0, 127), sysinfo_gestalt_get_hostname()->s_name);
    EXPECT_GT(sysinfo_gestalt_get_physicalmemory(), 1u << 20);
    EXPECT_GE(sysinfo_gestalt_get_processorcount(), 1);
    EXPECT_EQ(static_cast<int32_t>(getpid()), sysinfo_gestalt_get_pid());
    EXPECT_EQ(std::filesystem::canonical("/proc/self/exe").string(),
              sysinfo_gestalt_get_processname()->s_name);
}

// The file name is the last part of the executable's path, the display name the application's;
// running the set-up again leaves both as they were.
TEST(SysInfo, ApplicationNamesFollowTheExecutable)
{
    for (int round = 0; round < 2; ++round) {
        sysinfo_appnames_init();
        EXPECT_EQ(std::filesystem::canonical("/proc/self/exe").filename().string(),
                  sysinfo_appfilename());
        EXPECT_STREQ("Zol", sysinfo_appdisplayname());
    }
}

}  // namespace sysinfo_test
}  // namespace
