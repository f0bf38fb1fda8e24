// SPDX-License-Identifier: GPL-3.0-or-later
/* Fuzzes box text: the input, up to its first NUL, is the text typed into a new box. It goes
   into the box's work buffer (exactly its size, so a byte too far is a sanitizer error) and
   becomes a box dictionary. The buffer must end in its terminator, and an object box's text in
   its closing quote. */
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz/support/fuzz_start.h"
#include "patcher/document/boxes/jpatcher_boxtext_internal.h"
#include "zol_object.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start_kernel();
    std::string text(reinterpret_cast<const char *>(data), size);
    text.resize(std::strlen(text.c_str()));
    std::unique_ptr<char[]> buffer(new char[4096]);
    boxtext_tobuffer(text.c_str(), buffer.get());
    size_t length = std::strlen(buffer.get());
    if (length > 4095) std::abort();
    if (text.compare(0, 6, "newobj") != 0 && buffer[length - 1] != '"') std::abort();
    if (t_dictionary *d = boxdictionary_fromtext(text.c_str())) object_free(d);
    return 0;
}
