// SPDX-License-Identifier: GPL-3.0-or-later
/* The loader behind the stand-ins of the libraries opened on first use (lazylib_os.h). Each
   stand-in, generated from lazylib_symbols.txt, jumps through its slot; an empty slot sends it to
   zol_lazylib_enter below, which keeps the caller's argument registers, asks
   zol_lazylib_bind for the address and jumps there as if the caller had called it. Libraries are
   opened RTLD_GLOBAL, as linked libraries were, and never closed. One recursive lock serialises
   opening and binding, so a start-up hook may call its own library. */
#include "platform/lazylib_os.h"

#if ZOL_LAZY_LIBRARIES

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <mutex>

#include "platform/lazylib_table.h"

namespace {

struct LibraryState {
    std::atomic<void *> handle{nullptr};  // release on open, so isopen may read it unlocked
    void (*hook)(void) = nullptr;
    bool hookRun = false;
};

constexpr int32_t max_libraries = 32;
LibraryState libraries[max_libraries];
std::recursive_mutex load_lock;  // opening, hooks and binding

[[noreturn]] void fail(const char *what, const char *name, const char *library)
{
    const char *reason = dlerror();
    std::fprintf(stderr, "zol: %s %s of %s: %s\n", what, name, library, reason ? reason : "");
    std::fflush(stderr);
    std::abort();
}

int32_t find_library(const char *name)
{
    if (!name) return -1;
    for (int32_t i = 0; i < lazylib_library_count && i < max_libraries; ++i)
        if (std::strcmp(lazylib_libraries[i], name) == 0) return i;
    return -1;
}

// Under load_lock.
void *open_library(int32_t index)
{
    LibraryState &state = libraries[index];
    void *handle = state.handle.load(std::memory_order_relaxed);
    if (!handle) {
        handle = dlopen(lazylib_libraries[index], RTLD_NOW | RTLD_GLOBAL);
        if (!handle) fail("cannot open", "library", lazylib_libraries[index]);
        state.handle.store(handle, std::memory_order_release);
    }
    if (state.hook && !state.hookRun) {
        state.hookRun = true;
        state.hook();
    }
    return handle;
}

// Under load_lock.
void *find_function(int32_t index)
{
    const t_lazylib_function &function = lazylib_functions[index];
    void *handle = open_library(function.library);
    dlerror();
    void *address = function.version ? dlvsym(handle, function.name, function.version)
                                     : dlsym(handle, function.name);
    if (!address) fail("cannot find", function.name, lazylib_libraries[function.library]);
    return address;
}

void *bind(int32_t index)
{
    std::atomic_ref<void *> slot(zol_lazylib_slots[index]);
    if (void *address = slot.load(std::memory_order_acquire)) return address;
    std::scoped_lock guard(load_lock);
    void *address = find_function(index);
    slot.store(address, std::memory_order_release);
    return address;
}

/* libpcre's pcre_free is a variable holding the function that frees what the library made, and
   callers call through it: its stand-in calls through the library's own variable. */
void call_pcre_free(void *block)
{
    static void (**const variable)(void *) = [] {
        int32_t index = find_library("libpcre.so.3");
        if (index < 0) fail("no stand-ins for", "pcre_free", "libpcre.so.3");
        std::scoped_lock guard(load_lock);
        dlerror();
        void *address = dlsym(open_library(index), "pcre_free");
        if (!address) fail("cannot find", "pcre_free", "libpcre.so.3");
        return reinterpret_cast<void (**)(void *)>(address);
    }();
    (*variable)(block);
}

}  // namespace

extern "C" {

void (*pcre_free)(void *) = call_pcre_free;

void *zol_lazylib_bind(int32_t index) noexcept
{
    return bind(index);
}

}  // extern "C"

/* Entered by a stand-in with an empty slot, its index in r11. The argument registers (and al, the
   vector-register count of a variadic call) are kept across the bind; the frame keeps the stack
   16-byte aligned for the call. In a section of its own, as compiled functions are, so that the
   start-up code can be laid out with it (cmake/startup_order.ld). */
asm(R"(
    .pushsection .text.zol_lazylib_enter, "ax", @progbits
    .p2align 4
    .globl zol_lazylib_enter
    .hidden zol_lazylib_enter
    .type zol_lazylib_enter, @function
zol_lazylib_enter:
    .cfi_startproc
    pushq %rbp
    .cfi_def_cfa_offset 16
    .cfi_offset %rbp, -16
    movq %rsp, %rbp
    .cfi_def_cfa_register %rbp
    subq $192, %rsp
    movq %rdi, 0(%rsp)
    movq %rsi, 8(%rsp)
    movq %rdx, 16(%rsp)
    movq %rcx, 24(%rsp)
    movq %r8, 32(%rsp)
    movq %r9, 40(%rsp)
    movq %rax, 48(%rsp)
    movdqa %xmm0, 64(%rsp)
    movdqa %xmm1, 80(%rsp)
    movdqa %xmm2, 96(%rsp)
    movdqa %xmm3, 112(%rsp)
    movdqa %xmm4, 128(%rsp)
    movdqa %xmm5, 144(%rsp)
    movdqa %xmm6, 160(%rsp)
    movdqa %xmm7, 176(%rsp)
    movl %r11d, %edi
    call zol_lazylib_bind
    movq %rax, %r11
    movq 0(%rsp), %rdi
    movq 8(%rsp), %rsi
    movq 16(%rsp), %rdx
    movq 24(%rsp), %rcx
    movq 32(%rsp), %r8
    movq 40(%rsp), %r9
    movq 48(%rsp), %rax
    movdqa 64(%rsp), %xmm0
    movdqa 80(%rsp), %xmm1
    movdqa 96(%rsp), %xmm2
    movdqa 112(%rsp), %xmm3
    movdqa 128(%rsp), %xmm4
    movdqa 144(%rsp), %xmm5
    movdqa 160(%rsp), %xmm6
    movdqa 176(%rsp), %xmm7
    leave
    .cfi_def_cfa %rsp, 8
    jmp *%r11
    .cfi_endproc
    .size zol_lazylib_enter, .-zol_lazylib_enter
    .popsection
)");

t_zol_err os_lazylib_onopen(const char *library, void (*hook)(void)) noexcept
{
    int32_t index = find_library(library);
    if (index < 0 || !hook) return ZOL_ERR_INVALID_PTR;
    std::scoped_lock guard(load_lock);
    LibraryState &state = libraries[index];
    if (state.handle.load(std::memory_order_relaxed)) {
        hook();
        return ZOL_ERR_NONE;
    }
    state.hook = hook;
    state.hookRun = false;
    return ZOL_ERR_NONE;
}

int32_t os_lazylib_isopen(const char *library) noexcept
{
    int32_t index = find_library(library);
    if (index < 0) return 0;
    return libraries[index].handle.load(std::memory_order_acquire) ? 1 : 0;
}

int32_t os_lazylib_count(void) noexcept
{
    return lazylib_function_count;
}

const char *os_lazylib_function(int32_t index, const char **library) noexcept
{
    if (index < 0 || index >= lazylib_function_count) return nullptr;
    if (library) *library = lazylib_libraries[lazylib_functions[index].library];
    return lazylib_functions[index].name;
}

void *os_lazylib_standin(int32_t index) noexcept
{
    if (index < 0 || index >= lazylib_function_count) return nullptr;
    return reinterpret_cast<void *>(lazylib_functions[index].standin);
}

void *os_lazylib_address(int32_t index) noexcept
{
    if (index < 0 || index >= lazylib_function_count) return nullptr;
    std::scoped_lock guard(load_lock);
    return find_function(index);
}

#else  // the libraries are linked

t_zol_err os_lazylib_onopen(const char *, void (*)(void)) noexcept
{
    return ZOL_ERR_INVALID_PTR;
}

int32_t os_lazylib_isopen(const char *) noexcept
{
    return 0;
}

int32_t os_lazylib_count(void) noexcept
{
    return 0;
}

const char *os_lazylib_function(int32_t, const char **) noexcept
{
    return nullptr;
}

void *os_lazylib_standin(int32_t) noexcept
{
    return nullptr;
}

void *os_lazylib_address(int32_t) noexcept
{
    return nullptr;
}

#endif
