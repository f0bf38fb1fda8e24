// SPDX-License-Identifier: GPL-3.0-or-later
/* Opening a file in a new text editor, and asking for one with the open dialog first. A binary
   patcher is shown as its message text; saving that text must not overwrite the binary file,
   so such an editor gets an untitled name instead of the file's unless the file's suffix is a
   text one. Main thread. */
#include "ui/widgets/jed_internal.h"

#include "kernel/object/hooks/view_hooks.h"
#include "zol_attr.h"
#include "zol_binbuf.h"
#include "zol_charset.h"
#include "zol_fileformat.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_sysfile.h"
#include "zol_sysmem.h"
#include "zol_windows.h"

namespace {

// The whole file in *text (a new handle), NUL-terminated; 0, else -1 after saying why.
int32_t read_text(const char *name, int16_t path, t_handle *text)
{
    t_sysfile *file = nullptr;
    t_zol_err err = path_opensysfile(name, path, &file, 1);
    if (!err) {
        err = sysfile_readtohandle(file, text);
        sysfile_close(file);
    }
    if (err) {
        error("%s: can't open, error %d", name, static_cast<int>(err));
        return -1;
    }
    if (sysmem_nullterminatehandle(*text)) {
        sysmem_freehandle(*text);
        *text = nullptr;
        error("%s: can't open, error %d", name, -1);
        return -1;
    }
    return 0;
}

// The messages as text in a new handle, NUL-terminated; null without memory.
t_handle text_of_messages(t_binbuf *messages)
{
    t_handle text = sysmem_newhandle(0);
    t_ptr_size size = 0;
    if (text && !binbuf_totext(messages, text, &size) && !sysmem_nullterminatehandle(text))
        return text;
    if (text) sysmem_freehandle(text);
    return nullptr;
}

// A binary patcher's messages as text in *text (a new handle), NUL-terminated; 0 or -1.
int32_t read_binary(const char *name, int16_t path, t_handle *text)
{
    t_binbuf *messages = binbuf_new();
    if (!messages) return -1;
    const int32_t err = binbuf_read(messages, name, path, 1);
    if (err) {
        error("%s: read failed error %d", name, static_cast<int>(err));
        object_free(messages);
        return -1;
    }
    *text = text_of_messages(messages);
    object_free(messages);
    if (!*text) {
        error("jed_openfile: binbuf_totext ran out of memory!");
        return -1;
    }
    return 0;
}

}  // namespace

int32_t jed_openfile(const char *name, int16_t path) noexcept
{
    if (!name || !*name) return -1;
    t_extfileinfo info = {};
    const bool binary =
        path_fileinfo(name, path, &info) == 0 && info.type == ZOL_FILETYPE_BINARY_PATCHER;
    t_handle text = nullptr;
    if ((binary ? read_binary(name, path, &text) : read_text(name, path, &text)) != 0) return -1;
    // Made as every editor outside this file is, so that whoever stands in for the hook sees it.
    t_object *editor = view_hooks.jed_new(nullptr, 0);
    if (!editor) {
        sysmem_freehandle(text);
        return -1;
    }
    if (binary && !fileformat_istextsuffix(name))
        object_attr_setsym(editor, gensym("title"), jwind_nextuntitled());
    else
        object_method(editor, gensym("filename"), name, reinterpret_cast<void *>(
                                                            static_cast<t_ptr_int>(path)));
    const bool utf8 = charset_isvalidutf8(*text, -1, nullptr) != 0;
    object_method(editor, gensym("settext"), *text, gensym(utf8 ? "utf-8" : "macroman"));
    sysmem_freehandle(text);
    return 0;
}

int32_t jed_binbuf(t_binbuf *messages) noexcept
{
    if (!messages) return -1;
    t_handle text = text_of_messages(messages);
    if (!text) {
        error("jed_binbuf: binbuf_totext ran out of memory!");
        return -1;
    }
    t_object *editor = view_hooks.jed_new(nullptr, 0);
    if (editor) {
        object_attr_setsym(editor, gensym("title"), jwind_nextuntitled());
        object_method(editor, gensym("settext"), *text, gensym("utf-8"));
    }
    sysmem_freehandle(text);
    return editor ? 0 : -1;
}

void jed_askopenfile(void) noexcept
{
    t_fourcc types[] = {ZOL_FILETYPE_JSON,          ZOL_FILETYPE_BINARY_PATCHER,
                        ZOL_FILETYPE_TEXT,          ZOL_FILETYPE_CODEGEN_PATCHER,
                        ZOL_FILETYPE_PROJECT,       ZOL_FILETYPE_ZIPPED_PROJECT,
                        ZOL_FILETYPE_LESSON,        ZOL_FILETYPE_PACKAGE};
    char name[ZOL_PATH_MAX] = "";
    int16_t path = 0;
    t_fourcc type = 0;
    dialog_setkey(ZOL_FOURCC('o', 't', 'x', 't'));
    if (open_dialog(name, &path, &type, types, sizeof types / sizeof types[0]) != 0) return;
    jed_openfile(name, path);
}
