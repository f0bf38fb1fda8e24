// SPDX-License-Identifier: GPL-3.0-or-later
/* What is wrong with a file given to the document loader that cannot be a document at all:
   nothing in it, only blank space, bytes that are not text, or a JSON array where a patcher
   object belongs. The loader asks before it reads, so such a file is refused with one clear
   error instead of being dropped in silence; anything else goes on to the reader, which
   reports its own faults. Only the head of the file is read. Main thread. */
#include "app/shell/loading/loaddoc_internal.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/sysfile_os.h"
#include "zol_charset.h"
#include "zol_path.h"

namespace {

constexpr size_t head_bytes = 64 * 1024;  // enough to judge; a blank file longer is not called so

bool is_blank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

const char *loader_documentproblem(const char *name, int16_t path, t_fourcc type) noexcept
{
    char fullname[ZOL_PATH_MAX];
    if (!name || path_topathname(path, name, fullname) != 0) return nullptr;
    int32_t descriptor = -1;
    if (os_sysfile_open(fullname, OS_OPEN_READ, &descriptor) != 0) return nullptr;
    int64_t size = 0;
    std::string head;
    size_t got = 0;
    bool read = os_sysfile_size(descriptor, &size) == 0;
    try {
        // No more than the file holds: the buffer's pages stay with the process once touched.
        const auto wanted = read && size >= 0 ? std::min<uint64_t>(static_cast<uint64_t>(size),
                                                                   head_bytes)
                                              : head_bytes;
        head.resize(static_cast<size_t>(wanted));
        read = read && os_sysfile_read(descriptor, head.data(), head.size(), &got) == 0;
        head.resize(got);
    } catch (...) {
        read = false;
    }
    os_sysfile_close(descriptor);
    if (!read) return nullptr;  // the reader reports what it cannot read
    if (size == 0) return "the file is empty";
    if (type == ZOL_FILETYPE_BINARY_PATCHER) return nullptr;  // binary by its nature
    size_t at = head.size() >= 3 && std::memcmp(head.data(), "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
    while (at < head.size() && is_blank(static_cast<unsigned char>(head[at]))) ++at;
    if (at == head.size() && static_cast<int64_t>(head.size()) == size)
        return "the file holds only blank space";
    if (charset_detect(head.data(), static_cast<int32_t>(head.size())) == gensym("binary"))
        return "the file is not text";
    if (at < head.size() && head[at] == '[') return "it holds a JSON array, not a patcher";
    return nullptr;
}
