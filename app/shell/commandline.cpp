// SPDX-License-Identifier: GPL-3.0-or-later
/* Documents named on the command line. Arguments come from the shell or from a second launch,
   so each is cleaned before use: trimmed, unquoted, and checked to be UTF-8 before it becomes a
   path name. Markers of other programs end the list or are skipped. A name that reaches no
   file goes to the debugger output, not the console: nobody asked for it in a patch. The
   caller learns how many names were given and how many opened, so a headless run that could
   open none of them can fail. */
#include "app/shell/commandline_internal.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

#include <utf8proc.h>

#include "app/shell/loading/loader.h"
#include "platform/file_os.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

bool is_trimmed(unsigned char c)
{
    return c <= ' ' || c == 0x7f;
}

std::string trim_and_unquote(const std::string &argument)
{
    size_t begin = 0;
    size_t end = argument.size();
    while (begin < end && is_trimmed(static_cast<unsigned char>(argument[begin]))) ++begin;
    while (end > begin && is_trimmed(static_cast<unsigned char>(argument[end - 1]))) --end;
    if (begin < end && (argument[begin] == '"' || argument[begin] == '\'')) ++begin;
    if (end > begin && (argument[end - 1] == '"' || argument[end - 1] == '\'')) --end;
    return argument.substr(begin, end - begin);
}

bool is_utf8(const char *text)
{
    auto *bytes = reinterpret_cast<const utf8proc_uint8_t *>(text);
    utf8proc_ssize_t length = static_cast<utf8proc_ssize_t>(std::strlen(text));
    while (length > 0) {
        utf8proc_int32_t code = 0;
        utf8proc_ssize_t used = utf8proc_iterate(bytes, length, &code);
        if (used <= 0) return false;
        bytes += used;
        length -= used;
    }
    return true;
}

bool ends_list(const char *argument)
{
    long number = 0;
    if (std::strcmp(argument, "/szs") == 0) return true;
    return std::strncmp(argument, "qdr_", 4) == 0 && std::sscanf(argument, "qdr_%ld", &number) == 1;
}

// A relative name is taken from the working folder, as the shell that gave it meant.
bool make_full_name(const char *argument, char *out)
{
    if (argument[0] == '/') return std::snprintf(out, ZOL_PATH_MAX, "%s", argument) < ZOL_PATH_MAX;
    char folder[ZOL_PATH_MAX];
    if (!getcwd(folder, sizeof folder)) return false;
    return std::snprintf(out, ZOL_PATH_MAX, "%s/%s", folder, argument) < ZOL_PATH_MAX;
}

// True when the document, module or collective opened.
bool open_one(const char *argument)
{
    char fullname[ZOL_PATH_MAX];
    char name[ZOL_PATH_MAX];
    int16_t path = 0;
    if (!*argument || !is_utf8(argument) || !make_full_name(argument, fullname) ||
        os_file_kind(fullname) == OS_FILE_NONE || path_frompathname(fullname, &path, name) != 0 ||
        !*name) {
        cpost("Zol: unable to open %s\n", argument);
        return false;
    }
    int32_t opened = 0;
    if (!loader_openfile_result(name, path, &opened))
        error("%s: not a kind of file this program opens", argument);
    return opened != 0;
}

}  // namespace

int32_t commandline_openfiles(const std::vector<std::string> &arguments,
                              int32_t *opened) noexcept
{
    int32_t named = 0;
    if (opened) *opened = 0;
    for (const std::string &raw : arguments) {
        char *argument = nullptr;
        try {
            std::string cleaned = trim_and_unquote(raw);
            argument = sysmem_newptr(static_cast<t_ptr_size>(cleaned.size() + 1));
            if (!argument) return named;
            std::memcpy(argument, cleaned.c_str(), cleaned.size() + 1);
        } catch (...) {
            return named;  // out of memory: nothing more can be opened
        }
        if (ends_list(argument)) {
            sysmem_freeptr(argument);
            return named;  // what follows belongs to another program
        }
        if (argument[0] != '-') {  // "-psn_<n>_<n>" and every switch skipped
            ++named;
            if (open_one(argument) && opened) ++*opened;
        }
        sysmem_freeptr(argument);
    }
    return named;
}

std::vector<std::string> commandline_tokenize(const std::string &text)
{
    std::vector<std::string> tokens;
    std::string token;
    bool quoted = false;
    bool any = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            token += c;
            any = true;
        } else if (!quoted && (c == ' ' || c == '\n' || c == '\r' || c == '\t')) {
            if (any) tokens.push_back(token);
            token.clear();
            any = false;
        } else {
            token += c;
            any = true;
        }
    }
    if (any) tokens.push_back(token);
    return tokens;
}
