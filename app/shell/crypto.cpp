// SPDX-License-Identifier: GPL-3.0-or-later
/* Start-up of the crypto library and of the C library's random generator. The library would
   initialise itself on first use; doing it at start-up, on the main thread, keeps that work and
   its error strings out of the first caller's path. */
#include "app/shell/crypto_internal.h"

#include <cstdlib>
#include <ctime>

#include <openssl/crypto.h>

int32_t crypto_init(void) noexcept
{
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr);
    OPENSSL_init_crypto(OPENSSL_INIT_ADD_ALL_CIPHERS | OPENSSL_INIT_ADD_ALL_DIGESTS, nullptr);
    return 0;
}
