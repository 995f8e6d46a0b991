#include "mensagem.h"

#include "estado.h"
#include "text/utf8.h"

namespace tavro {

void MostraMensagem(const std::string& texto) {
    if (const auto tratador = Biblioteca().tratador)
        tratador(texto.c_str());
    else
        So().MostraMensagem(ConverteParaUtf8(texto));
}

void DefineTratador(TavroTratadorMensagem tratador) { Biblioteca().tratador = tratador; }

}  // namespace tavro
