#pragma once

// The cipher library is built with hidden visibility; only what carries this mark is exported.
#if defined(_WIN32)
#define VARN32CIPHER_API
#else
#define VARN32CIPHER_API __attribute__((visibility("default")))
#endif
