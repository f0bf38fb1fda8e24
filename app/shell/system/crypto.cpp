// SPDX-License-Identifier: GPL-3.0-or-later
/* Start-up of the crypto library and of the C library's random generator. The crypto library is
   opened on first use (platform/lazylib_os.h), and its start-up runs then, before that first call
   goes on, so a run that never uses it never loads it; where it is linked, it runs here, on the
   main thread, keeping that work and its error strings out of the first caller's path. */
#include "app/shell/system/crypto_internal.h"

#include <cstdlib>
#include <ctime>

#include <openssl/crypto.h>

#include "platform/lazylib_os.h"

namespace {

void crypto_library_init()
{
    OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr);
    OPENSSL_init_crypto(OPENSSL_INIT_ADD_ALL_CIPHERS | OPENSSL_INIT_ADD_ALL_DIGESTS, nullptr);
}

}  // namespace

int32_t crypto_init(void) noexcept
{
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    if (os_lazylib_onopen("libcrypto.so.3", crypto_library_init) != ZOL_ERR_NONE)
        crypto_library_init();
    return 0;
}
