#pragma once

// Resource and control numbers of the stub's password window.
#define IDD_PASSWORD 100
#define IDC_PROMPT 1001
#define IDC_HINT 1002
#define IDC_PASSWORD 1003
#define IDC_STATUS 1004
