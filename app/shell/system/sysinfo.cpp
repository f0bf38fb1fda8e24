// SPDX-License-Identifier: GPL-3.0-or-later
/* System information. The version triple is the leading numbers of the kernel release; the
   system text names the distribution and the kernel release. Environment values are read as
   message text, after backslashes become slashes, a value holding a blank being quoted first so
   it stays one symbol. */
#include <juce_core/juce_core.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/shell/application.h"
#include "app/shell/system/sysinfo_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "platform/sysinfo_os.h"
#include "zol_atom.h"
#include "zol_post.h"
#include "zol_string.h"
#include "zol_sysinfo.h"
#include "zol_sysmem.h"

// Answers questions about the machine and the running process: kernel release, distribution,
// environment, arguments, host name and application names. Version numbers and system texts alike
// start from release_text, which prefers an injected release to the kernel's, so one injection
// changes them all together. The environment and argument readers pass process data to builders
// that take plain input and hand back new objects. Exceptions are caught inside the noexcept
// functions and become null, 0, an empty symbol or untouched outputs. The application names are
// the exception to asking afresh: sysinfo_appnames_init fills two buffers that the getters only
// return.
extern char **environ;

namespace {

constexpr int32_t atoms_per_value = 256;  // the reader's limit; the rest of a value is dropped
constexpr size_t system_text_limit = 255;

std::atomic<const char *> injected_release {nullptr};  // lone value: relaxed

char app_filename_buffer[512];
char app_displayname_buffer[512];

std::string release_text()
{
    // Only the pointer was stored, so an injected text must stay alive and unchanged until another
    // pointer or null replaces it.
    const char *injected = injected_release.load(std::memory_order_relaxed);
    return injected ? std::string(injected) : os_kernelrelease();
}

// "6.1.0-18-amd64" gives 6, 1, 0: the first three dot-separated numbers; missing ones are 0.
void version_triple(int32_t *major, int32_t *minor, int32_t *bugfix)
{
    int32_t parts[3] = {0, 0, 0};
    std::string release = release_text();
    const char *p = release.c_str();
    for (int i = 0; i < 3; ++i) {
        // A part that does not start with a digit ends the scan, so "6.1-rc2" gives 6, 1, 0: the
        // '-' after 1 is no dot.
        if (*p < '0' || *p > '9') break;
        int64_t value = 0;
        while (*p >= '0' && *p <= '9') {
            // Growth stops once the value reaches INT32_MAX, so the 64-bit sum cannot overflow
            // however many digits follow. "5000000000" gets to 5000000000 and is then stored as
            // 2147483647.
            if (value < INT32_MAX) value = value * 10 + (*p - '0');
            ++p;
        }
        parts[i] = static_cast<int32_t>(value > INT32_MAX ? INT32_MAX : value);
        if (*p != '.') break;
        ++p;
    }
    // Outputs are written only here, after the string work that may throw, so a caller gets all
    // its parts or none. Each pointer may be null.
    if (major) *major = parts[0];
    if (minor) *minor = parts[1];
    if (bugfix) *bugfix = parts[2];
}

// Packs a number from 0 to 99 as two decimal digits, one per four bits: 42 + 6 * 4 = 66, which is
// 0x42. The mask holds the result to one byte, so it cannot spill into the neighbouring field in
// sysinfo_gestalt_get_sysv.
int32_t decimal_coded(int32_t n)
{
    return (n + 6 * (n / 10)) & 0xFF;
}

void append_entry(t_dictionary *d, const char *entry)
{
    if (!entry || !*entry || *entry == '=') return;  // hidden per-drive names elsewhere
    // The first '=' ends the name, so a value may hold more of them; "A=b=c" gives A and "b=c".
    const char *equals = std::strchr(entry, '=');
    if (!equals) return;
    if (!juce::CharPointer_UTF8::isValidString(entry, static_cast<int>(std::strlen(entry))))
        return;
    std::string key(entry, static_cast<size_t>(equals - entry));
    std::string value(equals + 1);
    for (char &c : key) if (c == '\\') c = '/';
    for (char &c : value) if (c == '\\') c = '/';
    // Without the quotes the parser would split at the blank: the entry DIR=a\b c becomes the
    // value "a/b c", quotes included, before parsing.
    if (value.find(' ') != std::string::npos) value = '"' + value + '"';
    int32_t count = 0;
    t_atom *atoms = nullptr;
    atom_setparse(&count, &atoms, value.c_str());
    dictionary_appendatoms(d, gensym(key.c_str()),
                           count > atoms_per_value ? atoms_per_value : count, atoms);
    sysmem_freeptr(atoms);
}

}  // namespace

t_dictionary *sysinfo_environment_of(const char *const *entries) noexcept
{
    if (!entries) return nullptr;
    t_dictionary *d = dictionary_new();
    if (!d) return nullptr;
    try {
        for (const char *const *entry = entries; *entry; ++entry) append_entry(d, *entry);
    } catch (...) {
        object_free(d);
        return nullptr;
    }
    return d;
}

t_atomarray *sysinfo_arguments_of(const std::vector<std::string> &argv) noexcept
{
    if (argv.size() < 2) return nullptr;
    t_atomarray *array = atomarray_new(0, nullptr);
    if (!array) return nullptr;
    atomarray_flags(array, ZOL_ATOMARRAY_OWNS_OBJECTS);
    // Index 0 is the program itself and is left out.
    for (size_t i = 1; i < argv.size(); ++i) {
        t_string *text = string_new(argv[i].c_str());
        if (!text) continue;
        t_atom a;
        atom_setobj(&a, text);
        // After a successful append the array owns the string; after a failed one it is still ours
        // to free.
        if (atomarray_appendatom(array, &a) != ZOL_ERR_NONE) object_free(text);
    }
    return array;
}

void sysinfo_setkernelrelease(const char *release) noexcept
{
    injected_release.store(release, std::memory_order_relaxed);
}

std::string sysinfo_systemtext(const std::string &distribution, const std::string &release,
                               int bits)
{
    std::string text = distribution.empty() ? std::string("Linux") : distribution;
    if (!release.empty()) text += " (kernel " + release + ")";
    text += bits == 64 ? ", 64-bit" : ", 32-bit";
    if (text.size() > system_text_limit) {
        // text[cut] is the first byte dropped. While it is a UTF-8 continuation byte the cut moves
        // back, so no character is split: with a two-byte character at 254 and 255, the cut lands
        // on 254 and the whole character goes.
        size_t cut = system_text_limit;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        text.resize(cut);
    }
    return text;
}

void sysinfo_kernelversion(int32_t *major, int32_t *minor, int32_t *bugfix) noexcept
{
    try {
        std::string release = release_text();
        // Checked first because version_triple would store zeros for such a release.
        if (release.empty() || release[0] < '0' || release[0] > '9') return;
        version_triple(major, minor, bugfix);
    } catch (...) {
    }
}

int32_t sysinfo_os_version_string(char *buffer) noexcept
{
    if (!buffer) return 0;
    buffer[0] = '\0';
    try {
        std::string text = sysinfo_systemtext(os_distributionname(nullptr), release_text(),
                                              os_wordbits());
        // The limit plus the terminator is 256 bytes, the least a caller's buffer must hold.
        std::snprintf(buffer, system_text_limit + 1, "%s", text.c_str());
        return 1;
    } catch (...) {
        return 0;
    }
}

const char *sysinfo_os_text(void) noexcept
{
    static char text[512];
    if (!sysinfo_os_version_string(text))
        std::snprintf(text, sizeof text, "%s", "Unexpected version of the operating system");
    return text;
}

t_dictionary *sysinfo_gestalt_get_environment(void) noexcept
{
    // The live block is walked without a lock, so no other thread may change the environment
    // meanwhile, as path_prependtoenvpath does through setenv.
    return sysinfo_environment_of(environ);
}

t_atomarray *sysinfo_gestalt_get_arguments(void) noexcept
{
    try {
        return sysinfo_arguments_of(os_process_arguments());
    } catch (...) {
        return nullptr;
    }
}

t_symbol *sysinfo_gestalt_get_hostname(void) noexcept
{
    try {
        // Cuts at 127 characters, not bytes.
        std::string name = juce::SystemStats::getComputerName().substring(0, 127).toStdString();
        return gensym(name.c_str());
    } catch (...) {
        return gensym("");
    }
}

uint64_t sysinfo_gestalt_get_physicalmemory(void) noexcept
{
    return os_physicalmemory();
}

int32_t sysinfo_gestalt_get_processorcount(void) noexcept
{
    return juce::SystemStats::getNumCpus();
}

t_symbol *sysinfo_gestalt_get_processname(void) noexcept
{
    // The symbol holds whatever path_appexecutable returns, with no folder part removed; null
    // gives the empty symbol.
    const char *name = path_appexecutable();
    return gensym(name ? name : "");
}

int32_t sysinfo_gestalt_get_pid(void) noexcept
{
    return static_cast<int32_t>(getpid());
}

t_symbol *sysinfo_gestalt_get_systemversion(void) noexcept
{
    try {
        std::string text = sysinfo_systemtext(os_distributionname(nullptr), release_text(),
                                              os_wordbits());
        return gensym(text.c_str());
    } catch (...) {
        return gensym("");
    }
}

// Returns the bugfix number as well as storing it, which is why a local receives it and bugfix may
// be null. A release without a leading number gives zeros here, unlike in sysinfo_kernelversion.
int32_t sysinfo_gestalt_get_sysvers(int32_t *major, int32_t *minor, int32_t *bugfix) noexcept
{
    int32_t fix = 0;
    try {
        version_triple(major, minor, &fix);
    } catch (...) {
        fix = 0;
    }
    if (bugfix) *bugfix = fix;
    return fix;
}

int32_t sysinfo_getosversion(int32_t *major, int32_t *minor, int32_t *bugfix) noexcept
{
    return sysinfo_gestalt_get_sysvers(major, minor, bugfix);
}

int32_t sysinfo_gestalt_get_sysv(void) noexcept
{
    int32_t major = 0;
    int32_t minor = 0;
    int32_t bugfix = 0;
    sysinfo_gestalt_get_sysvers(&major, &minor, &bugfix);
    // One byte per part, major highest: 6.12.5 gives 0x061205.
    return decimal_coded(major) * 65536 + decimal_coded(minor) * 256 + decimal_coded(bugfix);
}

t_zol_err sysinfo_query(void *, ...) noexcept
{
    object_bug(nullptr, "sysinfo_query: no longer supported");
    return ZOL_ERR_GENERIC;
}

void sysinfo_appnames_init(void) noexcept
{
    const char *full = path_appexecutable();
    const char *slash = full ? std::strrchr(full, '/') : nullptr;
    // Without a slash the buffer keeps its content, which is empty at start-up.
    if (slash) std::snprintf(app_filename_buffer, sizeof app_filename_buffer, "%s", slash + 1);
    std::snprintf(app_displayname_buffer, sizeof app_displayname_buffer, "%s", application_name());
}

const char *sysinfo_appfilename(void) noexcept
{
    return app_filename_buffer;
}

const char *sysinfo_appdisplayname(void) noexcept
{
    return app_displayname_buffer;
}
