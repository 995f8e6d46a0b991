#include "estado.h"

namespace tavro {
namespace {
EstadoBiblioteca estado;
}  // namespace

EstadoBiblioteca& Biblioteca() { return estado; }

void ReiniciaEstado() { estado = EstadoBiblioteca{}; }

int IndiceRegistro(std::string_view tipo) {
    const auto& tab = estado.execucao.TabRegistros;
    for (int i = 0; i < kNumTipos; ++i)
        if (tab[static_cast<std::size_t>(i)].Nome == tipo) return i;
    return -1;
}

void EsvaziaListas() {
    auto& ex = estado.execucao;
    ex.ListaErros.clear();
    ex.ListaRelatorio.clear();
    ex.ListaObs.clear();
}

}  // namespace tavro
