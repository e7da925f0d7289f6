// A coverage build's counts are written by exit handlers, which a child ending in _exit or exec
// never runs: such a child calls flushCoverage() first. Outside that build it does nothing.
#pragma once

#ifdef KELVORA_COVERAGE
extern "C" void __gcov_dump(void);
#endif

namespace kelvora
{

inline void flushCoverage()
{
#ifdef KELVORA_COVERAGE
    __gcov_dump();
#endif
}

} // namespace kelvora
