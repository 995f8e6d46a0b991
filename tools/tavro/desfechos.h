// What a run's records told, gathered from their outcomes as they come:
// the first rejected records with their errors, every message grouped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "tavrolib/tavrolib.h"

namespace tavro::cli {

struct Contagem {
    std::string tipo;
    long ok = 0, obs = 0, erros = 0;
};

struct Rejeitado {
    std::string titulo;
    std::vector<std::string> erros;
};

// A message of the outcomes, without the value it names: "-6   CNPJ
// Inválido :: 123" counts as "-6   CNPJ Inválido".
struct Agrupada {
    std::string registro, tipo, texto;  // tipo: "erro" or "obs"; texto in UTF-8
    long quantidade = 0;
    std::int32_t codigo = 0;  // the library's code of the message
};

// What the records' outcomes told, gathered as they come: the first
// rejected records with their errors, every message grouped.
class Desfechos {
public:
    explicit Desfechos(std::size_t maximo) : maximo_(maximo) {}

    void Registro(std::string_view tipo, const TavroDesfecho* d);

    // Every message, grouped, most frequent first.
    std::vector<Agrupada> Mensagens() const;

    std::vector<Rejeitado> primeiros;  // the first records rejected

private:
    std::size_t maximo_;
    std::map<std::tuple<std::string, std::string, std::string>, long> contagem_;
    std::map<std::tuple<std::string, std::string, std::string>, std::int32_t> codigo_;
    std::vector<std::tuple<std::string, std::string, std::string>> ordem_;
};

}  // namespace tavro::cli
