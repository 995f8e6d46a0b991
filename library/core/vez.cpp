#include "vez.h"

#include <utility>
#include <vector>

#include "cancelamento.h"
#include "mensagem.h"

namespace tavro {

// Never destroyed, like the state it guards.
plataforma::Trava& TravaDaBiblioteca() {
    static plataforma::Trava& trava = *new plataforma::Trava;
    return trava;
}

bool& DentroDaBiblioteca() {
    thread_local bool dentro = false;
    return dentro;
}

namespace {

std::vector<std::string>& Guardadas() {
    thread_local std::vector<std::string> guardadas;
    return guardadas;
}

}  // namespace

void GuardaMensagem(const std::string& texto) { Guardadas().push_back(texto); }

void EntregaMensagens() {
    // A message raised by a call the handler makes waits for the handler to
    // return: messages are delivered one after the other, never nested.
    thread_local bool entregando = false;
    if (entregando) return;
    entregando = true;
    struct Fim {
        ~Fim() { entregando = false; }
    } fim;
    auto& guardadas = Guardadas();
    for (std::size_t i = 0; i < guardadas.size(); ++i) {
        const std::string texto = std::move(guardadas[i]);
        EntregaMensagem(texto);
    }
    guardadas.clear();
}

}  // namespace tavro
