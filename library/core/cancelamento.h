// glibc cancels a thread (pthread_cancel) by unwinding its stack with an
// exception that may be caught only to be thrown again; a catch-all that
// swallowed it would abort the host. Catch sites outside the library's turn
// (where cancellation is on) name it first:
//
//     try { ... }
//     TAVRO_DEIXA_PASSAR_CANCELAMENTO
//     catch (...) { ... }
#pragma once

// Catching that exception binds a reference to no object, which the
// undefined-behaviour sanitizer reports: the functions that name it are
// marked TAVRO_PEGA_CANCELAMENTO so that it does not.
#if defined(__GLIBC__)
#include <cxxabi.h>
#define TAVRO_PEGA_CANCELAMENTO __attribute__((no_sanitize("null")))
#define TAVRO_DEIXA_PASSAR_CANCELAMENTO \
    catch (abi::__forced_unwind&) {     \
        throw;                          \
    }
#else
#define TAVRO_PEGA_CANCELAMENTO
#define TAVRO_DEIXA_PASSAR_CANCELAMENTO
#endif
