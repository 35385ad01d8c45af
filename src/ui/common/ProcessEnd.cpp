#include "ProcessEnd.h"

#include <cstdio>
#include <cstdlib>

void ImmediateProcessEnd::endProcess(int exitCode) {
    // Every change of the table was committed before we get here; nothing else is worth keeping,
    // and unwinding nested modal loops would run further steps of the windows below.
    std::fflush(nullptr);
    std::_Exit(exitCode);
}
