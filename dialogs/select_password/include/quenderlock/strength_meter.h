#pragma once

class CProgressCtrlVN;

// The password strength meter both password dialogs show: 32 steps of 8 bits, "Bits: n" in
// white on the program's pink.
void setup_strength_meter(CProgressCtrlVN& meter);
