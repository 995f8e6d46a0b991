#include "campos.h"

#include <cstdio>
#include <ostream>
#include <string>

#include "biblioteca.h"
#include "gerar.h"
#include "tavrolib/tavrolib.h"

namespace tavro::cli {
namespace {

std::string Descricao(const CampoDoCatalogo& c) {
    std::string d =
        (c.especie == "numero" ? std::string("número") : std::string(c.especie)) + ", até " + std::to_string(c.maximo);
    if (c.decimais > 0) d += ", " + std::to_string(c.decimais) + " decimais";
    return d + (c.obrigatorio ? ", obrigatório" : "");
}

}  // namespace

int MostraCampos(bool json, std::ostream& out) {
    if (json) out << "{";
    bool primeiro = true;
    for (const RegistroDoCatalogo& e : Catalogo()) {
        const int cat = e.leiaute == TAVRO_CAT9807 ? 9807 : 10207;  // record 10: both, named as its export
        // A record whose export takes no argument (the trailers) has fields
        // the library computes: none for the host to send.
        const auto campos = e.argumentos > 0 ? e.campos : std::vector<CampoDoCatalogo>{};
        if (json) {
            out << (primeiro ? "" : ",") << Json(e.exportacao) << ":{\"registro\":" << Json(std::to_string(e.tipo))
                << ",\"leiaute\":" << cat << ",\"campos\":[";
            for (std::size_t i = 0; i < campos.size(); ++i) {
                const auto& c = campos[i];
                out << (i ? "," : "") << "{\"rotulo\":" << Json(ConverteParaUtf8(c.rotulo))
                    << ",\"especie\":" << Json(c.especie) << ",\"maximo\":" << c.maximo
                    << ",\"decimais\":" << c.decimais << ",\"obrigatorio\":" << (c.obrigatorio ? "true" : "false")
                    << "}";
            }
            // The record's messages: code, field, kind and what each says.
            out << "],\"mensagens\":[";
            const auto& mensagens = e.mensagens;
            for (std::size_t i = 0; i < mensagens.size(); ++i)
                out << (i ? "," : "") << "{\"codigo\":" << Json(std::to_string(mensagens[i].codigo))
                    << ",\"campo\":" << mensagens[i].campo
                    << ",\"nao_preenchido\":" << (mensagens[i].naoPreenchido ? "true" : "false")
                    << ",\"descricao\":" << Json(ConverteParaUtf8(mensagens[i].descricao)) << "}";
            out << "]}";
        } else {
            out << (primeiro ? "" : "\n") << e.exportacao << " (registro " << e.tipo << "): ";
            if (campos.empty())
                out << "sem argumentos; os campos são calculados pela biblioteca.\n";
            else
                out << campos.size() << " campos\n";
            for (std::size_t i = 0; i < campos.size(); ++i) {
                char n[24];
                std::snprintf(n, sizeof n, "%3zu  ", i + 1);
                out << n << ConverteParaUtf8(campos[i].rotulo) << " (" << Descricao(campos[i]) << ")\n";
            }
        }
        primeiro = false;
    }
    if (json) {
        // What a file may hold, for the page and the generators: the CAT
        // 98/07 file's limit, and the characters of Windows-1252's bytes
        // 0x80 to 0x9F (the others are their own code points).
        out << ",\"arquivo\":{\"limite_cat9807\":" << TAVROLIB_LIMITE_ARQUIVO_CAT9807 << ",\"cp1252_80_9f\":[";
        const auto pontos = PontosDe80a9F();
        for (std::size_t i = 0; i < pontos.size(); ++i) out << (i ? "," : "") << pontos[i];
        out << "]}}\n";
    }
    return 0;
}

}  // namespace tavro::cli
