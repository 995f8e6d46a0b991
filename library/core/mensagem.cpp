#include "mensagem.h"

#include "cancelamento.h"
#include "estado.h"
#include "text/utf8.h"
#include "vez.h"

namespace tavro {

void MostraMensagem(const std::string& texto) {
    if (DentroDaBiblioteca())
        GuardaMensagem(texto);
    else
        EntregaMensagem(texto);
}

TAVRO_PEGA_CANCELAMENTO void EntregaMensagem(const std::string& texto) {
    if (const auto tratador = Biblioteca().tratador.Le()) {
        try {
            tratador(texto.c_str());
        }
        TAVRO_DEIXA_PASSAR_CANCELAMENTO
        catch (...) {
            // The host's own failure: the call's outcome stands.
        }
    } else {
        So().MostraMensagem(ConverteParaUtf8(texto));
    }
}

void DefineTratador(TavroTratadorMensagem tratador) { Biblioteca().tratador.Define(tratador); }

}  // namespace tavro
