// tavro gerar: sends a record file through the library and summarises the run.
#pragma once

#include <iosfwd>
#include <string>

#include "entrada.h"
#include "formatos.h"
#include "tipos_de_registro.h"

namespace tavro::cli {

enum class Formato { Texto, Json, Silencioso, Csv };

struct OpcoesGerar {
    std::string saida = ".";
    std::string listas;
    Leiaute leiaute = Leiaute::Ambos;  // Ambos: from the file
    Codificacao codificacao = Codificacao::Auto;
    std::string nomeEntrada;  // for messages
    bool planilha = false;    // the input is a spreadsheet of invoices (CSV), read by the library
    Formato formato = Formato::Texto;
};

// Exit status: 0 every record accepted; 1 some rejected or skipped; 2 a
// usage or file error (nothing written), or a file the library could not
// write.
int Gera(std::string_view bytes, const OpcoesGerar& opcoes, std::ostream& saida);

}  // namespace tavro::cli
