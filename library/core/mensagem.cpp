#include "mensagem.h"

#include <new>
#include <utility>
#include <vector>

#include "cancelamento.h"
#include "text/utf8.h"
#include "turno.h"

namespace tavro {
namespace {

// Shows it now. A C++ exception thrown by the host's handler is ignored;
// the cancellation of the thread goes on.
TAVRO_PEGA_CANCELAMENTO void Entrega(const MensagemGuardada& m) {
    if (const auto tratador = m.processo->tratador.Le()) {
        try {
            tratador(m.texto.c_str());
        }
        TAVRO_DEIXA_PASSAR_CANCELAMENTO
        catch (...) {
            // The host's own failure: the call's outcome stands.
        }
    } else {
        (m.plataforma != nullptr ? *m.plataforma : plataforma::DoSistema()).MostraMensagem(ConverteParaUtf8(m.texto));
    }
}

std::vector<MensagemGuardada>& Guardadas() { return DestaThread().mensagens; }

}  // namespace

void MostraMensagem(const EstadoBiblioteca& estado, const std::string& texto) {
    MostraMensagem(*estado.processo, estado.plataforma, texto);
}

void MostraMensagem(const Processo& processo, plataforma::Plataforma* so, const std::string& texto) {
    MensagemGuardada m{texto, &processo, so};
    if (!DentroDaBiblioteca()) return Entrega(m);
    try {
        Guardadas().push_back(std::move(m));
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
    std::vector<MensagemGuardada>* lista = nullptr;
    try {
        lista = &Guardadas();
    } catch (const std::bad_alloc&) {
        return;
    }
    auto& guardadas = *lista;
    for (std::size_t i = 0; i < guardadas.size(); ++i) {
        const MensagemGuardada m = std::move(guardadas[i]);
        Entrega(m);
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

void DefineTratador(Processo& processo, TavroTratadorMensagem tratador) { processo.tratador.Define(tratador); }

}  // namespace tavro
