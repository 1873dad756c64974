#pragma once

#include <QtCore/qglobal.h>

// libvarn32skin is built with hidden visibility; only what carries this mark is exported.
#if defined(VARN32SKIN_BUILDING)
#define VARN32SKIN_API Q_DECL_EXPORT
#else
#define VARN32SKIN_API Q_DECL_IMPORT
#endif
