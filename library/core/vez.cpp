#include "vez.h"

#include <new>
#include <utility>
#include <vector>

#include "cancelamento.h"
#include "estado.h"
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

bool& TemATravaDaSaida() {
    thread_local bool tem = false;
    return tem;
}

namespace {

std::vector<std::string>& Guardadas() { return DestaThread().mensagens; }

}  // namespace

void GuardaMensagem(const std::string& texto) {
    try {
        Guardadas().push_back(texto);
    } catch (const std::bad_alloc&) {
        // No memory to keep it for the end of the turn: the call's outcome says what matters.
    }
}

void EntregaMensagens() {
    // A message raised by a call the handler makes waits for the handler to
    // return: messages are delivered one after the other, never nested.
    thread_local bool entregando = false;
    if (entregando) return;
    entregando = true;
    struct Fim {
        ~Fim() { entregando = false; }
    } fim;
    std::vector<std::string>* lista = nullptr;
    try {
        lista = &Guardadas();
    } catch (const std::bad_alloc&) {
        return;
    }
    auto& guardadas = *lista;
    for (std::size_t i = 0; i < guardadas.size(); ++i) {
        const std::string texto = std::move(guardadas[i]);
        EntregaMensagem(texto);
    }
    guardadas.clear();
}

TAVRO_PEGA_CANCELAMENTO void EntregaMensagensDepoisDaVez() {
    try {
        EntregaMensagens();
    }
    TAVRO_DEIXA_PASSAR_CANCELAMENTO
    catch (...) {
    }
}

}  // namespace tavro
