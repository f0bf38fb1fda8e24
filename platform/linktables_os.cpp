// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linktables_os.h"

#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

namespace {

// Whether text relocations wrote into the library's read-only pages, which are then no longer
// the file's and would be lost.
bool relocated_text(const dl_phdr_info &info)
{
    for (int i = 0; i < info.dlpi_phnum; ++i) {
        const ElfW(Phdr) &header = info.dlpi_phdr[i];
        if (header.p_type != PT_DYNAMIC) continue;
        const auto *entry = reinterpret_cast<const ElfW(Dyn) *>(info.dlpi_addr + header.p_vaddr);
        for (; entry->d_tag != DT_NULL; ++entry) {
            if (entry->d_tag == DT_TEXTREL) return true;
            if (entry->d_tag == DT_FLAGS && (entry->d_un.d_val & DF_TEXTREL)) return true;
        }
    }
    return false;
}

// The loaded address of the library's dynamic symbol table, or 0; also 0 for a library whose
// read-only pages the loader wrote into (relocations in its code), which are no longer the
// file's and would be lost.
uintptr_t symbol_table(const dl_phdr_info &info)
{
    if (relocated_text(info)) return 0;
    for (int i = 0; i < info.dlpi_phnum; ++i) {
        const ElfW(Phdr) &header = info.dlpi_phdr[i];
        if (header.p_type != PT_DYNAMIC) continue;
        const auto *entry = reinterpret_cast<const ElfW(Dyn) *>(info.dlpi_addr + header.p_vaddr);
        uintptr_t table = 0;
        for (; entry->d_tag != DT_NULL; ++entry) {
            if (entry->d_tag != DT_SYMTAB) continue;
            // Some loaders turn the entry into an address in the process, others leave it
            // relative to the library's base.
            table = entry->d_un.d_ptr;
            if (table < info.dlpi_addr) table += info.dlpi_addr;
        }
        return table;
    }
    return 0;
}

int give_back_code(dl_phdr_info *info, size_t, void *data)
{
    if (!info->dlpi_name || info->dlpi_name[0] != '/' || relocated_text(*info)) return 0;
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr) &header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD || !(header.p_flags & PF_X) || (header.p_flags & PF_W))
            continue;
        const uintptr_t start = info->dlpi_addr + header.p_vaddr;
        const uintptr_t begin = start & ~(page - 1);
        const uintptr_t end = (start + header.p_filesz + page - 1) & ~(page - 1);
        if (madvise(reinterpret_cast<void *>(begin), end - begin, MADV_DONTNEED) == 0)
            *static_cast<size_t *>(data) += end - begin;
    }
    return 0;
}

bool traced()
{
    FILE *status = std::fopen("/proc/self/status", "r");
    if (!status) return true;  // unknown: left as it is
    char line[256];
    long tracer = 0;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "TracerPid: %ld", &tracer) == 1) break;
    std::fclose(status);
    return tracer != 0;
}

int give_back(dl_phdr_info *info, size_t, void *data)
{
    // Only libraries read from files: the main program has no name here, the kernel's own
    // virtual library is no file.
    if (!info->dlpi_name || info->dlpi_name[0] != '/') return 0;
    const uintptr_t table = symbol_table(*info);
    if (!table) return 0;
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr) &header = info->dlpi_phdr[i];
        // A segment only read, never written or run: its pages are the file's own.
        if (header.p_type != PT_LOAD || (header.p_flags & (PF_W | PF_X))) continue;
        const uintptr_t start = info->dlpi_addr + header.p_vaddr;
        if (table < start || table >= start + header.p_memsz) continue;
        const uintptr_t begin = start & ~(page - 1);
        const uintptr_t end = (start + header.p_filesz + page - 1) & ~(page - 1);
        if (madvise(reinterpret_cast<void *>(begin), end - begin, MADV_DONTNEED) == 0)
            *static_cast<size_t *>(data) += end - begin;
    }
    return 0;
}

}  // namespace

size_t os_linktables_giveback(void) noexcept
{
    size_t bytes = 0;
    dl_iterate_phdr(give_back, &bytes);
    return bytes;
}

size_t os_librarycode_giveback(void) noexcept
{
    size_t bytes = 0;
    if (!traced()) dl_iterate_phdr(give_back_code, &bytes);
    return bytes;
}
