#pragma once

// libvarn32 is built with hidden visibility; only what carries this mark is exported.
#if defined(_WIN32)
#define VARN32_API
#else
#define VARN32_API __attribute__((visibility("default")))
#endif
