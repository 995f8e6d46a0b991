// The C boundary: no exception of the library ever leaves an export. Every
// export runs its body through Protegido, which turns any failure into the
// export's "no" answer (-1 for records, 0 for validators, nothing for the
// others). Only the cancellation of the host's thread passes, as it must.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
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

// A count or a size as an export returns it: at most INT32_MAX.
constexpr std::int32_t AteInt32(std::uint64_t n) {
    return static_cast<std::int32_t>(std::min<std::uint64_t>(n, INT32_MAX));
}

// `texto` copied into `destino` (room for `capacidade` bytes, its
// terminator included; NULL or 0 only measures): its whole length, whether
// it fit or not.
inline std::int32_t CopiaTexto(std::string_view texto, char* destino, std::int32_t capacidade) {
    if (destino != nullptr && capacidade > 0) {
        const std::size_t n = std::min(texto.size(), static_cast<std::size_t>(capacidade) - 1);
        if (n > 0) std::memcpy(destino, texto.data(), n);  // an empty view may have no data at all
        destino[n] = '\0';
    }
    return AteInt32(texto.size());
}

}  // namespace tavro
