// glibc cancels a thread (pthread_cancel) by unwinding its stack with an
// exception that may be caught only to be thrown again; a catch-all that
// swallowed it would abort the host. Catch sites outside the library's turn
// (where cancellation is on) name it first:
//
//     try { ... }
//     TAVRO_DEIXA_PASSAR_CANCELAMENTO
//     catch (...) { ... }
#pragma once

#if defined(__GLIBC__)
#include <cxxabi.h>
#define TAVRO_DEIXA_PASSAR_CANCELAMENTO \
    catch (abi::__forced_unwind&) {     \
        throw;                          \
    }
#else
#define TAVRO_DEIXA_PASSAR_CANCELAMENTO
#endif
