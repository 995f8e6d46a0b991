// What the two trailers (record 90 of both layouts) share.
#pragma once

#include <string>
#include <string_view>

#include "pipeline.h"

namespace tavro {

// The OK counter of a type, zero-filled to at least five digits ("00003").
std::string ContagemAceitos(const Contexto& ctx, std::string_view tipo);

// The message of a mandatory type (its index in TabRegistros) that the file
// lacks: "-<position> Registro<type> obrigatório :: ...".
std::string MensagemObrigatorio(int indice);

// One error block, without report lines, for each mandatory type without an
// accepted record.
void VerificaObrigatorios(EstadoBiblioteca& estado) TAVRO_EXIGE(estado.trava);

// Check -1 of both trailers: one accepted record 90 per file.
extern const Verificacao kUmTrailerPorArquivo;

}  // namespace tavro
