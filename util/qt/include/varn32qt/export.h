#pragma once

#include <QtCore/qglobal.h>

// libvarn32qt is built with hidden visibility; only what carries this mark is exported.
#if defined(VARN32QT_BUILDING)
#define VARN32QT_API Q_DECL_EXPORT
#else
#define VARN32QT_API Q_DECL_IMPORT
#endif
