// The C boundary: no exception of the library ever leaves an export. Every
// export runs its body through Protegido, which turns any failure into the
// export's "no" answer (-1 for records, 0 for validators, nothing for the
// others). Only the cancellation of the host's thread passes, as it must.
#pragma once

#include <type_traits>

#include "core/cancelamento.h"

namespace tavro {

template <class F>
TAVRO_PEGA_CANCELAMENTO auto Protegido(F&& corpo) -> void {
    try {
        corpo();
    }
    TAVRO_DEIXA_PASSAR_CANCELAMENTO
    catch (...) {
    }
}

template <class R, class F>
TAVRO_PEGA_CANCELAMENTO auto Protegido(R falha, F&& corpo) -> R {
    try {
        return corpo();
    }
    TAVRO_DEIXA_PASSAR_CANCELAMENTO
    catch (...) {
        return falha;
    }
}

}  // namespace tavro
