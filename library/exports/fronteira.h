// The C boundary: no exception of the library ever leaves an export. Every
// export runs its body through Protegido, which turns any failure into the
// export's "no" answer (-1 for records, 0 for validators, nothing for the
// others). Only the cancellation of the host's thread passes, as it must.
#pragma once

#include <type_traits>

#include "core/cancelamento.h"
#include "platform/plataforma.h"

namespace tavro {

// Once the body is done, with the library's lock and in-call flag given
// back, a cancellation asked for during the call acts (outside any catch):
// a host's loop of calls stops at its next call even when it has no
// cancellation point of its own.
template <class F>
TAVRO_PEGA_CANCELAMENTO auto Protegido(F&& corpo) -> void {
    try {
        corpo();
    }
    TAVRO_DEIXA_PASSAR_CANCELAMENTO
    catch (...) {
    }
    plataforma::AtendeCancelamento();
}

template <class R, class F>
TAVRO_PEGA_CANCELAMENTO auto Protegido(R falha, F&& corpo) -> R {
    R resultado = falha;
    try {
        resultado = corpo();
    }
    TAVRO_DEIXA_PASSAR_CANCELAMENTO
    catch (...) {
        resultado = falha;
    }
    plataforma::AtendeCancelamento();
    return resultado;
}

}  // namespace tavro
