#pragma once

#include <QtCore/qglobal.h>

// libvarn32ctrl is built with hidden visibility; only what carries this mark is exported.
#if defined(VARN32CTRL_BUILDING)
#define VARN32CTRL_API Q_DECL_EXPORT
#else
#define VARN32CTRL_API Q_DECL_IMPORT
#endif
