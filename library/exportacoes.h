// The export list, library/exportacoes.txt, as data the code checks itself
// against: every export's name and number of arguments. The build generates
// exportacoes.inc from the list, one TAVRO_EXPORTACAO(name, arguments) a line.
#pragma once

#include <cstddef>
#include <string_view>

namespace tavro {

struct Exportacao {
    std::string_view nome;
    int argumentos;
};

inline constexpr Exportacao kExportacoes[] = {
#define TAVRO_EXPORTACAO(nome, argumentos) {#nome, argumentos},
#include "exportacoes.inc"
#undef TAVRO_EXPORTACAO
};

// The number of arguments of an export, or -1 when the list lacks it.
constexpr int ArgumentosDe(std::string_view nome) {
    for (const auto& e : kExportacoes)
        if (e.nome == nome) return e.argumentos;
    return -1;
}

// Whether the export takes exactly `campos` arguments: one per field of its
// record.
constexpr bool UmArgumentoPorCampo(std::string_view nome, std::size_t campos) {
    const int n = ArgumentosDe(nome);
    return n >= 0 && static_cast<std::size_t>(n) == campos;
}

}  // namespace tavro
