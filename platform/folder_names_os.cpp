// SPDX-License-Identifier: GPL-3.0-or-later
/* The names of the few folders asked about last, folded to lower case, for finding an item
   ignoring case without reading the whole folder each time: making n new files in one folder
   would otherwise read it n times. The names are kept true by an inotify watch on each folder,
   whose events (queued by the system before the call that made the change returns) are taken
   in before every answer, so an item made or removed by anyone, this process or another, is
   seen at once. A folder whose date changed with no event to tell why (a network share) is
   read again; with no watch to be had, every question reads the folder, as it would anyway. */
#include "platform/folder_names_os.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <mutex>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

constexpr size_t kept_count = 4;
constexpr uint32_t watched = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                             IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

std::string folded(const char *name)
{
    std::string out(name);
    for (char &c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

/* Names by their folded form; the names that fold alike in byte order, most often one. */
using Names = std::unordered_map<std::string, std::vector<std::string>>;

void add_name(Names &names, const char *name)
{
    std::vector<std::string> &alike = names[folded(name)];
    auto at = std::lower_bound(alike.begin(), alike.end(), name);
    if (at == alike.end() || *at != name) alike.insert(at, name);
}

void remove_name(Names &names, const char *name)
{
    auto found = names.find(folded(name));
    if (found == names.end()) return;
    std::vector<std::string> &alike = found->second;
    alike.erase(std::remove(alike.begin(), alike.end(), name), alike.end());
    if (alike.empty()) names.erase(found);
}

struct KeptFolder {
    std::string folder;  // empty: the slot is free
    int watch = -1;
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};  // the folder's date when its names were last known true
    bool heard = false;   // events came since then
    bool stale = false;   // to be read again (events were lost, or the folder went)
    uint64_t used = 0;
    Names names;
};

struct FolderClose {
    void operator()(DIR *listing) const { closedir(listing); }
};

bool same_time(const timespec &a, const timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

class FolderNames {
public:
    /* 0 with the stored name in out, 1 when no item folds alike, -1 when the folder cannot
       be read. */
    int find(const char *folder, const char *name, std::string *out)
    {
        std::lock_guard<std::mutex> hold(lock);
        take_events();
        struct stat status;
        if (stat(folder, &status) != 0 || !S_ISDIR(status.st_mode)) return -1;
        KeptFolder *kept = kept_for(folder, status);
        Names fresh;
        const Names *names = kept ? &kept->names : &fresh;
        if (!kept && !read_names(folder, &fresh)) return -1;
        auto found = names->find(folded(name));
        if (found == names->end()) return 1;
        *out = found->second.front();
        return 0;
    }

private:
    /* The kept names of folder, read now when they are not kept or not known to be true; null
       when they cannot be kept. */
    KeptFolder *kept_for(const char *folder, const struct stat &status)
    {
        if (!watching()) return nullptr;
        KeptFolder *kept = nullptr;
        for (KeptFolder &k : folders) {
            if (k.folder == folder) kept = &k;
        }
        if (kept && kept->watch >= 0 && !kept->stale && kept->device == status.st_dev &&
            kept->inode == status.st_ino &&
            (kept->heard || same_time(kept->modified, status.st_mtim))) {
            kept->modified = status.st_mtim;
            kept->heard = false;
            kept->used = ++clock;
            return kept;
        }
        if (!kept) kept = &least_used();
        forget(*kept);
        const int watch = inotify_add_watch(notify, folder, watched);
        if (watch < 0) return nullptr;
        kept->folder = folder;
        kept->watch = watch;
        kept->used = ++clock;
        // Dated before the read: a change during it leaves an event or a later date.
        struct stat now;
        if (stat(folder, &now) != 0 || !read_names(folder, &kept->names)) {
            forget(*kept);
            return nullptr;
        }
        kept->device = now.st_dev;
        kept->inode = now.st_ino;
        kept->modified = now.st_mtim;
        kept->heard = false;
        kept->stale = false;
        return kept;
    }

    bool watching()
    {
        if (notify == -1) {
            notify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
            if (notify < 0) notify = -2;  // not tried again
        }
        return notify >= 0;
    }

    static bool read_names(const char *folder, Names *names)
    {
        names->clear();
        std::unique_ptr<DIR, FolderClose> listing(opendir(folder));
        if (!listing) return false;
        while (const struct dirent *entry = readdir(listing.get())) {
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                continue;
            add_name(*names, entry->d_name);
        }
        return true;
    }

    KeptFolder &least_used()
    {
        KeptFolder *least = &folders[0];
        for (KeptFolder &k : folders) {
            if (k.folder.empty()) return k;
            if (k.used < least->used) least = &k;
        }
        return *least;
    }

    /* Frees the slot; the system watch goes when no other slot shares it (one folder by two
       names). */
    void forget(KeptFolder &kept)
    {
        const int watch = kept.watch;
        kept.folder.clear();
        kept.watch = -1;
        kept.names.clear();
        if (watch < 0) return;
        for (const KeptFolder &k : folders) {
            if (k.watch == watch) return;
        }
        inotify_rm_watch(notify, watch);
    }

    void take_events()
    {
        if (notify < 0) return;
        alignas(inotify_event) char buffer[16 * 1024];
        for (;;) {
            const ssize_t got = read(notify, buffer, sizeof buffer);
            if (got <= 0) return;  // none left (EAGAIN), or nothing more to be had
            for (const char *at = buffer; at < buffer + got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(at);
                take(*event);
                at += sizeof(inotify_event) + event->len;
            }
        }
    }

    void take(const inotify_event &event)
    {
        if (event.mask & IN_Q_OVERFLOW) {
            for (KeptFolder &k : folders) k.stale = true;
            return;
        }
        for (KeptFolder &k : folders) {
            if (k.watch != event.wd || k.folder.empty()) continue;
            if (event.mask & IN_IGNORED) k.watch = -1;  // the system dropped the watch
            if (event.mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) {
                k.stale = true;  // read again, under a new watch, when next asked
                continue;
            }
            if (!event.len) continue;
            k.heard = true;
            if (event.mask & (IN_CREATE | IN_MOVED_TO)) add_name(k.names, event.name);
            if (event.mask & (IN_DELETE | IN_MOVED_FROM)) remove_name(k.names, event.name);
        }
    }

    std::mutex lock;
    int notify = -1;  // -2: none to be had
    uint64_t clock = 0;
    KeptFolder folders[kept_count];
};

FolderNames &folder_names()
{
    static FolderNames *names = new FolderNames;  // never freed: asked until the process ends
    return *names;
}

}  // namespace

int32_t os_folder_findfolded(const char *folder, const char *name, char *out,
                             size_t size) noexcept
{
    try {
        std::string found;
        if (folder_names().find(folder, name, &found) != 0) return -1;
        if (found.size() >= size) return -1;
        std::memcpy(out, found.c_str(), found.size() + 1);
        return 0;
    } catch (...) {
        return -1;  // out of memory
    }
}
