// SPDX-License-Identifier: GPL-3.0-or-later
/* Base64 through the crypto library's Base64 filter chained to a memory buffer: the encoder
   writes the data into the chain and copies the text out of the buffer, the decoder reads the
   data out of a chain over the text. The chain is freed as a whole. The filter takes int counts:
   longer data is written in chunks. */
#include "kernel/data/encoding/base64_internal.h"

#include <climits>
#include <cstring>
#include <memory>

#include <openssl/bio.h>
#include <openssl/buffer.h>
#include <openssl/evp.h>

#include "zol_sysmem.h"

namespace {

struct FreeChain {
    void operator()(BIO *chain) const { BIO_free_all(chain); }
};
using Chain = std::unique_ptr<BIO, FreeChain>;

constexpr size_t chunk_bytes = 1u << 30;

// A Base64 filter in front of sink; null when either cannot be made (sink is then freed).
Chain base64_chain(BIO *sink, bool one_line)
{
    if (!sink) return nullptr;
    BIO *filter = BIO_new(BIO_f_base64());
    if (!filter) {
        BIO_free(sink);
        return nullptr;
    }
    if (one_line) BIO_set_flags(filter, BIO_FLAGS_BASE64_NO_NL);
    return Chain(BIO_push(filter, sink));
}

}  // namespace

t_zol_err base64_encode(const void *data, t_ptr_size length, char **text,
                        t_atom_long *text_length) noexcept
{
    if (!text || !text_length || (!data && length)) return ZOL_ERR_INVALID_PTR;
    *text = nullptr;
    *text_length = 0;
    BIO *sink = BIO_new(BIO_s_mem());
    Chain chain = base64_chain(sink, true);
    if (!chain) return ZOL_ERR_OUT_OF_MEMORY;
    const auto *bytes = static_cast<const unsigned char *>(data);
    for (t_ptr_size done = 0; done < length;) {
        size_t n = length - done < chunk_bytes ? length - done : chunk_bytes;
        int written = BIO_write(chain.get(), bytes + done, static_cast<int>(n));
        if (written <= 0) return ZOL_ERR_OUT_OF_MEMORY;  // the memory buffer could not grow
        done += static_cast<t_ptr_size>(written);
    }
    if (BIO_flush(chain.get()) != 1) return ZOL_ERR_OUT_OF_MEMORY;
    BUF_MEM *encoded = nullptr;
    BIO_get_mem_ptr(sink, &encoded);
    size_t n = encoded ? encoded->length : 0;
    char *block = sysmem_newptrclear(n + 1);
    if (!block) return ZOL_ERR_OUT_OF_MEMORY;
    if (n) std::memcpy(block, encoded->data, n);
    *text = block;
    *text_length = static_cast<t_atom_long>(n) + 1;
    return ZOL_ERR_NONE;
}

t_zol_err base64_decode(const char *text, t_ptr_size length, char **data,
                        t_atom_long *data_length, int32_t multiline) noexcept
{
    if (!data || !data_length || (!text && length)) return ZOL_ERR_INVALID_PTR;
    *data = nullptr;
    *data_length = 0;
    // The decoded bytes are never more than the text's length: the block bounds every read.
    char *block = sysmem_newptrclear(length ? length : 1);
    if (!block) return ZOL_ERR_OUT_OF_MEMORY;
    // The memory source takes an int length: text beyond that is not read (it decodes short).
    int readable = static_cast<int>(length < INT_MAX ? length : INT_MAX);
    // The filter's multi-line mode reads nothing from a text without any line break: such a
    // text is one line, whatever the caller expected.
    bool one_line = multiline == 0 || !std::memchr(text, '\n', static_cast<size_t>(readable));
    Chain chain = base64_chain(BIO_new_mem_buf(text ? text : "", readable), one_line);
    if (!chain) {
        sysmem_freeptr(block);
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    t_atom_long delivered = 0;
    int last = 0;
    while (delivered < readable) {
        last = BIO_read(chain.get(), block + delivered, readable - static_cast<int>(delivered));
        if (last <= 0) break;
        delivered += last;
    }
    *data = block;
    *data_length = delivered > 0 ? delivered : last;
    return ZOL_ERR_NONE;
}

t_zol_err base64_decode_line(const char *text, t_ptr_size length, char **data,
                             t_atom_long *data_length) noexcept
{
    return base64_decode(text, length, data, data_length, 0);
}

t_zol_err base64_decode_lines(const char *text, t_ptr_size length, char **data,
                              t_atom_long *data_length) noexcept
{
    return base64_decode(text, length, data, data_length, 1);
}
