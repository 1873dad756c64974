/*
 * Hands the command line to run_quenderlock and returns its exit code.
 */
#include "quenderlock/startup.h"

int main(int argc, char** argv)
{
    return run_quenderlock(argc, argv);
}
