// A test double of the platform: the system's file system behind a disk of
// limited room. Every byte written takes room; a write that does not fit
// writes what fits and stops, as a full disk does. Nothing needs root.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "platform/plataforma.h"

namespace tavro::teste {

class DiscoLimitado : public plataforma::PlataformaEncaminhada {
public:
    DiscoLimitado() : PlataformaEncaminhada(plataforma::DoSistema()) {}

    // Bytes that may still be written; unlimited by default.
    std::uint64_t livres = std::numeric_limits<std::uint64_t>::max();

    std::size_t Escreve(plataforma::Arquivo a, std::string_view bytes) override {
        const std::size_t cabe = bytes.size() < livres ? bytes.size() : static_cast<std::size_t>(livres);
        const std::size_t n = PlataformaEncaminhada::Escreve(a, bytes.substr(0, cabe));
        livres -= n;
        return n;
    }
};

}  // namespace tavro::teste
