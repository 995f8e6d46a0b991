// tavro gerar: sends a record file through the library and summarises the run.
#pragma once

#include <iosfwd>
#include <string>

#include "entrada.h"
#include "tipos_de_registro.h"

namespace tavro::cli {

enum class Formato { Texto, Json, Silencioso, Csv };

struct OpcoesGerar {
    std::string saida = ".";
    std::string listas;
    Leiaute leiaute = Leiaute::Ambos;  // Ambos: from the file
    Codificacao codificacao = Codificacao::Auto;
    std::string nomeEntrada;  // for messages
    Formato formato = Formato::Texto;
};

// Exit status: 0 every record accepted; 1 some rejected or skipped; 2 a
// usage or file error (nothing written), or a file the library could not
// write.
int Gera(std::string_view bytes, const OpcoesGerar& opcoes, std::ostream& saida);

// Numbers the Brazilian way: 1.234 and 1,43.
std::string Inteiro(long long n);
std::string Decimal(double valor, int casas);

// A text as a JSON string (UTF-8 in, quoted and escaped out).
std::string Json(std::string_view texto);  // UTF-8, or Windows-1252 when it is not

}  // namespace tavro::cli
