/*
 * Collects the outcomes of a run's records, one Registro call per record. Rejected records, up to
 * the limit the constructor takes, keep their error texts in `primeiros`. Every message is counted
 * under its record type, kind and text, with the value after " :: " cut off. Mensagens lists the
 * groups by count, ties in the order first seen.
 */
#include "desfechos.h"

#include <algorithm>

#include "biblioteca.h"

namespace tavro::cli {

void Desfechos::Registro(std::string_view tipo, const TavroDesfecho* d) {
    const bool aceito = TavroDesfechoAceito(d) == 1;
    const bool guarda = !aceito && primeiros.size() < maximo_;
    if (guarda) primeiros.push_back({"REGISTRO " + std::string(tipo), {}});
    for (std::int32_t i = 0; i < TavroDesfechoQuantidade(d); ++i) {
        TavroMensagem m{};
        if (TavroDesfechoMensagem(d, i, &m) != 0) continue;
        std::string texto(m.texto);
        // A message about the file as a whole (a type it lacks) belongs to no record.
        const bool daExecucao = m.codigo <= TAVRO_CODIGO_TIPO_AUSENTE(0);
        if (guarda && !m.observacao && !daExecucao) primeiros.back().erros.push_back(ConverteParaUtf8(texto));
        if (const auto v = texto.find(" :: "); v != std::string::npos) texto.resize(v);
        if (!texto.empty() && texto[0] == '\t') texto.erase(0, 1);
        auto chave = std::make_tuple(daExecucao ? std::string() : std::string(tipo),
                                     std::string(m.observacao ? "obs" : "erro"), ConverteParaUtf8(texto));
        if (contagem_[chave]++ == 0) {
            ordem_.push_back(chave);
            codigo_[chave] = m.codigo;
        }
    }
}

std::vector<Agrupada> Desfechos::Mensagens() const {
    std::vector<Agrupada> r;
    for (const auto& k : ordem_)
        r.push_back({std::get<0>(k), std::get<1>(k), std::get<2>(k), contagem_.at(k), codigo_.at(k)});
    std::stable_sort(r.begin(), r.end(),
                     [](const Agrupada& a, const Agrupada& b) { return a.quantidade > b.quantidade; });
    return r;
}

}  // namespace tavro::cli
