#pragma once

// Everything libvarn32 exports.
#include "varn32/drop_items.h"
#include "varn32/files.h"
#include "varn32/ini.h"
#include "varn32/keycombo_text.h"
#include "varn32/md5.h"
#include "varn32/paths.h"
#include "varn32/random.h"
#include "varn32/string_list.h"
#include "varn32/strings.h"
#include "varn32/sysinfo.h"
#include "varn32/system.h"
#include "varn32/values.h"
