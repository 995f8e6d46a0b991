#include "arquivo.h"

#include <limits>
#include <optional>

#include "conferencia.h"
#include "text/cp1252.h"

namespace tavro {
namespace {

// Replaces the report with `texto`; what a failed write left is removed.
bool GravaRelatorio(plataforma::Plataforma& so, const std::string& caminho, std::string_view texto) {
    if (so.ArquivoExiste(caminho) && !so.ApagaArquivo(caminho)) return false;
    bool criado = false;
    const plataforma::Arquivo a = so.AbreParaAcrescentar(caminho, criado);
    if (a == plataforma::kSemArquivo) return false;
    const bool escrito = so.Escreve(a, texto) == texto.size();
    const bool fechado = so.Fecha(a);
    if (escrito && fechado) return true;
    so.ApagaArquivo(caminho);
    return false;
}

}  // namespace

std::int32_t ConfereArquivo(plataforma::Plataforma& so, const std::string& arquivo, std::string_view listas,
                            const std::string& relatorio, std::string& falha) {
    plataforma::Buffer conteudo;
    if (arquivo.empty() || !so.LeArquivo(arquivo, conteudo)) {
        falha = std::string("Erro. O arquivo a conferir não foi encontrado ou não pôde ser lido: "_w).append(arquivo);
        return -1;
    }
    // The lists are read on every code, as a run reads them, into one buffer.
    plataforma::Buffer buffer;
    const std::string arqCFOP = plataforma::Junta(listas, "cfop.res"), arqNCM = plataforma::Junta(listas, "ncm.res");
    std::optional<FonteLista> cfop, ncm;
    if (!listas.empty()) {
        if (!so.ArquivoExiste(arqCFOP)) {
            falha = std::string("Erro. O arquivo de entrada CFOP.RES não foi encontrado em "_w).append(arqCFOP);
            return -1;
        }
        if (!so.ArquivoExiste(arqNCM)) {
            falha = std::string("Erro. O arquivo de entrada NCM.RES não foi encontrado em "_w).append(arqNCM);
            return -1;
        }
        cfop.emplace(FonteLista{arqCFOP, so, buffer});
        ncm.emplace(FonteLista{arqNCM, so, buffer});
    }
    const auto achados = ConfereConteudo(std::string_view(conteudo.dados.get(), conteudo.tamanho),
                                         cfop ? &*cfop : nullptr, ncm ? &*ncm : nullptr);
    if (!relatorio.empty()) {
        std::string texto;
        for (const Achado& a : achados) texto.append(LinhaDoRelatorio(a)).append("\r\n");
        if (!GravaRelatorio(so, relatorio, texto)) {
            falha = std::string("Erro. Não foi possível gravar o relatório da conferência: "_w).append(relatorio);
            return -1;
        }
    }
    constexpr auto kMaximo = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(achados.size() < kMaximo ? achados.size() : kMaximo);
}

}  // namespace tavro
