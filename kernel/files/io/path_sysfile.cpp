// SPDX-License-Identifier: GPL-3.0-or-later
/* Opening, creating, replacing and deleting files by name and path. A name is an item of the
   folder path (found ignoring ASCII case when not there exactly), a name further down that
   folder ("sub/doc"), or a full name starting with "/". Saving goes through a temporary file
   beside the target that is renamed over it, so the target is either its old self or whole;
   path_savefile is that whole sequence for a writer that holds all its bytes at once. Its
   temporary file is named for the saving process ("doc.zolsave-<process>-<n>" beside "doc"),
   so the next save of a file removes what a save cut off by a kill left: the temporaries of
   processes that no longer run, and this process's own that no save of it is writing. A batch
   of saves looks at each folder once for them. */
#include "kernel/files/io/path_sysfile_internal.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "kernel/files/hooks/collective_hooks.h"
#include "kernel/files/io/file_holds.h"
#include "kernel/files/io/sysfile_internal.h"
#include "kernel/object/console/post_internal.h"
#include "platform/file_os.h"
#include "platform/folder_os.h"
#include "platform/process_os.h"
#include "platform/sysfile_os.h"
#include "zol_post.h"

namespace {

enum { TEMPORARY_NAME_TRIES = 100 };

std::atomic<int64_t> temporary_counter{0};  // relaxed: only distinct numbers matter

/* The full name of name in path; with exists, an existing item spelled as stored on disk. */
int32_t full_name(const char *name, int16_t path, char *out, bool exists)
{
    if (!name || !*name) return EINVAL;
    if (name[0] == '/') {
        size_t length = std::strlen(name);
        if (length >= ZOL_PATH_MAX) return ENAMETOOLONG;
        std::memcpy(out, name, length + 1);
        return 0;
    }
    if (path_topathname(path, name, out) == 0) return 0;
    if (exists) return ENOENT;
    return path_topotentialname(path, name, out, 0) == 0 ? 0 : ENOENT;
}

int16_t open_named(const char *name, int16_t path, int32_t how, bool exists, t_sysfile **out)
{
    if (!out) return -1;
    *out = nullptr;
    char fullname[ZOL_PATH_MAX];
    int32_t descriptor = -1;
    int32_t result = full_name(name, path, fullname, exists);
    if (!result) result = os_sysfile_open(fullname, how, &descriptor);
    if (result) {
        sysfile_setlasterror(result);
        return static_cast<int16_t>(result);
    }
    *out = sysfile_fromdescriptor(descriptor);
    return *out ? 0 : ENOMEM;
}

enum class ReplaceStep { Temporary, Target, Rename };

// The rename of a finished temporary file over name; *step tells which part failed.
int32_t replace_quietly(const char *name, int16_t path, const char *tempname, ReplaceStep *step)
{
    char target[ZOL_PATH_MAX];
    char temporary[ZOL_PATH_MAX];
    int32_t result = full_name(tempname, path, temporary, true);
    *step = ReplaceStep::Temporary;
    if (!result) {
        *step = ReplaceStep::Target;
        result = full_name(name, path, target, false);
    }
    if (!result) {
        *step = ReplaceStep::Rename;
        result = os_sysfile_rename(temporary, target);
    }
    if (result) sysfile_setlasterror(result);
    return result;
}

int32_t error_or_generic(int32_t code)
{
    return code ? code : ZOL_ERR_GENERIC;
}

constexpr char save_mark[] = ".zolsave-";

std::mutex saving_lock;
std::set<std::string> saving;  // full names of this process's temporaries being written

// A temporary file of this process's, known as being written while it lives.
class SavingMark {
public:
    explicit SavingMark(const char *fullname)
    {
        if (!*fullname) return;
        try {
            std::scoped_lock hold(saving_lock);
            name_ = *saving.insert(fullname).first;
        } catch (...) {
            name_.clear();
        }
    }
    ~SavingMark()
    {
        if (name_.empty()) return;
        std::scoped_lock hold(saving_lock);
        saving.erase(name_);
    }
    SavingMark(const SavingMark &) = delete;
    SavingMark &operator=(const SavingMark &) = delete;

private:
    std::string name_;
};

bool being_saved(const std::string &fullname)
{
    std::scoped_lock hold(saving_lock);
    return saving.count(fullname) != 0;
}

struct Leftovers {
    std::string prefix;             // "<item>.zolsave-"
    std::vector<std::string> names;
};

int32_t collect_leftover(void *context, const char *name, const t_os_file_status *status)
{
    auto *found = static_cast<Leftovers *>(context);
    if (status->kind == OS_FILE_FILE && std::strncmp(name, found->prefix.c_str(),
                                                        found->prefix.size()) == 0)
        found->names.push_back(name);
    return 0;
}

// The process that wrote a temporary named "<prefix><process>-<n>"; 0 for another name.
int32_t writer_of(const std::string &name, size_t prefix)
{
    const char *digits = name.c_str() + prefix;
    char *end = nullptr;
    const long process = std::strtol(digits, &end, 10);
    if (end == digits || *end != '-' || process <= 0 || process > INT32_MAX) return 0;
    const char *number = end + 1;
    const long serial = std::strtol(number, &end, 10);
    if (end == number || *end || serial <= 0) return 0;
    return static_cast<int32_t>(process);
}

// While a batch of saves is open on this thread: the files of each folder it saved into whose
// names hold the save mark, read at the folder's first save.
struct SaveBatch {
    int32_t depth = 0;
    std::map<std::string, std::vector<std::string>> marked;
};
thread_local SaveBatch batch;

int32_t collect_marked(void *context, const char *name, const t_os_file_status *status)
{
    if (status->kind == OS_FILE_FILE && std::strstr(name, save_mark))
        static_cast<std::vector<std::string> *>(context)->push_back(name);
    return 0;
}

// The temporaries in folder named for found.prefix: from the batch's one reading of the
// folder while a batch is open, else read now. False when the folder cannot be read.
bool find_leftovers(const std::string &folder, Leftovers &found)
{
    // Only the names of target's temporaries are looked at: a save into a folder of
    // thousands of files is not a status call for each of them.
    if (batch.depth == 0)
        return os_folder_read_prefixed(folder.c_str(), found.prefix.c_str(), collect_leftover,
                                       &found) == 0;
    auto listed = batch.marked.find(folder);
    if (listed == batch.marked.end()) {
        std::vector<std::string> names;
        if (os_folder_read(folder.c_str(), collect_marked, &names) != 0) return false;
        listed = batch.marked.emplace(folder, std::move(names)).first;
    }
    for (const std::string &name : listed->second)
        if (name.compare(0, found.prefix.size(), found.prefix) == 0) found.names.push_back(name);
    return true;
}

// A removed temporary is no longer in the batch's reading of its folder.
void forget_leftover(const std::string &folder, const std::string &name)
{
    auto listed = batch.marked.find(folder);
    if (listed == batch.marked.end()) return;
    std::vector<std::string> &names = listed->second;
    names.erase(std::remove(names.begin(), names.end(), name), names.end());
}

// Removes the temporaries of earlier saves of target (a full name) that were cut off.
void remove_leftovers(const char *target)
{
    try {
        const char *slash = std::strrchr(target, '/');
        if (!slash || !slash[1]) return;
        const std::string folder(target, slash == target ? 1 : static_cast<size_t>(slash - target));
        Leftovers found;
        found.prefix = std::string(slash + 1) + save_mark;
        if (!find_leftovers(folder, found)) return;
        const int32_t self = os_process_self();
        for (const std::string &name : found.names) {
            const int32_t writer = writer_of(name, found.prefix.size());
            if (!writer) continue;
            const std::string full = (folder == "/" ? folder : folder + "/") + name;
            const bool stale = writer == self ? !being_saved(full)
                                              : !os_process_state(writer).running;
            if (stale && os_sysfile_remove(full.c_str()) == 0) forget_leftover(folder, name);
        }
    } catch (...) {
    }
}

}  // namespace

int16_t path_opensysfile(const char *name, int16_t path, t_sysfile **out,
                         int16_t permission) noexcept
{
    // A positive path id is the volume of an open collective, which serves its own files.
    if (path > 0 && out) return collective_hooks.xpcoll_openfile(name, path, out, permission);
    int32_t how = permission == 2   ? OS_OPEN_WRITE
                  : permission == 3 ? OS_OPEN_READWRITE
                                    : OS_OPEN_READ;
    return open_named(name, path, how, true, out);
}

int16_t path_createsysfile(const char *name, int16_t path, t_fourcc, t_sysfile **out) noexcept
{
    return open_named(name, path, OS_OPEN_CREATE, false, out);
}

int16_t path_deletefile(const char *name, int16_t path) noexcept
{
    char fullname[ZOL_PATH_MAX];
    int32_t result = full_name(name, path, fullname, true);
    if (!result) result = os_sysfile_remove(fullname);
    if (result) sysfile_setlasterror(result);
    return static_cast<int16_t>(result);
}

int16_t path_replacefile(const char *name, int16_t path, const char *tempname,
                         t_fourcc) noexcept
{
    if (!name || !tempname) return -1;
    ReplaceStep step = ReplaceStep::Rename;
    int32_t result = replace_quietly(name, path, tempname, &step);
    if (result && step == ReplaceStep::Temporary)
        error("%s: error %d renaming file", tempname, result);
    else if (result && step == ReplaceStep::Target)
        error("%s: error %d creating file", name, result);
    else if (result)
        error("%s: error %d renaming file", name, result);
    return static_cast<int16_t>(result);
}

int16_t path_createtempsysfile(const char *name, int16_t path, char *tempname,
                               t_sysfile **out) noexcept
{
    if (!name || !tempname || !out) return -1;
    *out = nullptr;
    tempname[0] = '\0';
    int32_t result = EEXIST;
    for (int32_t attempt = 0; attempt < TEMPORARY_NAME_TRIES && result == EEXIST; attempt++) {
        long long number = temporary_counter.fetch_add(1, std::memory_order_relaxed) + 1;
        int length = std::snprintf(tempname, ZOL_PATH_MAX, "%s%lld", name, number);
        if (length < 0 || length >= ZOL_PATH_MAX) {
            result = ENAMETOOLONG;
            break;
        }
        char fullname[ZOL_PATH_MAX];
        int32_t descriptor = -1;
        result = full_name(tempname, path, fullname, false);
        if (!result) result = os_sysfile_open(fullname, OS_OPEN_CREATENEW, &descriptor);
        if (!result) {
            *out = sysfile_fromdescriptor(descriptor);
            return *out ? 0 : ENOMEM;
        }
    }
    tempname[0] = '\0';
    sysfile_setlasterror(result);
    return static_cast<int16_t>(result);
}

int16_t readtohandle(const char *name, int16_t path, t_handle *out, int32_t *size) noexcept
{
    if (!out || !size) return 1;
    *out = nullptr;
    *size = 0;
    const char *shown = name ? name : "";
    t_sysfile *f = nullptr;
    if (path_opensysfile(name, path, &f, 1) != 0) {
        error("%s: can't open", shown);
        return 1;
    }
    t_ptr_size bytes = 0;
    sysfile_geteof(f, &bytes);
    t_handle h = sysmem_newhandle(bytes);
    if (!h) {
        error("Not enough memory to open %s", shown);
        sysfile_close(f);
        return 1;
    }
    if (sysfile_readtextfile(f, h, 0, ZOL_TEXT_BREAK_NATIVE) != 0) {
        error("%s: read failed", shown);
        sysmem_freehandle(h);
        sysfile_close(f);
        return 1;
    }
    t_ptr_size length = sysmem_handlesize(h);
    if (length > static_cast<t_ptr_size>(INT32_MAX)) {
        error("readtohandle: size is being truncated reading %s", shown);
        length = INT32_MAX;
    }
    sysfile_close(f);
    *out = h;
    *size = static_cast<int32_t>(length);
    return 0;
}

void path_savebatch_begin(void) noexcept
{
    ++batch.depth;
}

void path_savebatch_end(void) noexcept
{
    if (batch.depth == 0) return;
    if (--batch.depth == 0) batch.marked.clear();
}

int16_t path_savefile(const char *name, int16_t path, const char *bytes, size_t length,
                      int32_t synced, int32_t *step) noexcept
{
    int32_t ignored = 0;
    if (!step) step = &ignored;
    *step = PATH_SAVE_CREATE;
    if (!name || !*name || (!bytes && length) || std::strlen(name) >= ZOL_PATH_MAX) return -1;
    char target[ZOL_PATH_MAX];
    if (full_name(name, path, target, false) == 0) remove_leftovers(target);
    char base[ZOL_PATH_MAX];
    const int based = std::snprintf(base, sizeof base, "%s%s%d-", name, save_mark,
                                    static_cast<int>(os_process_self()));
    if (based < 0 || based >= ZOL_PATH_MAX) return ENAMETOOLONG;
    char tempname[ZOL_PATH_MAX];
    t_sysfile *created = nullptr;
    if (int16_t failed = path_createtempsysfile(base, path, tempname, &created)) return failed;
    char temporary[ZOL_PATH_MAX];
    const bool named = full_name(tempname, path, temporary, false) == 0;
    SavingMark mark(named ? temporary : "");
    *step = PATH_SAVE_WRITE;
    FileHold file(created);
    t_ptr_size written = length;
    int32_t result = length ? sysfile_write(file.get(), &written, bytes) : 0;
    if (!result && written != length) result = error_or_generic(sysfile_lasterror());
    if (!result && synced) result = sysfile_sync(file.get());
    int32_t closed = sysfile_close(file.release());
    if (!result) result = closed;
    ReplaceStep replacing = ReplaceStep::Rename;
    if (!result) {
        *step = PATH_SAVE_RENAME;
        result = replace_quietly(name, path, tempname, &replacing);
    }
    if (result) path_deletefile(tempname, path);  // nothing of a failed save is left behind
    else *step = 0;
    return static_cast<int16_t>(result);
}
