/*
 * Runs the checker over the file system and over memory. FonteArquivo opens the file on its first
 * Rebobina and seeks the same handle on every later one. Relatorio buffers the report lines into a
 * temporary file beside the target and renames it into place only when every write and the close
 * succeed. ConfereComListas loads cfop.res and ncm.res into memory once and runs ConfereFonte with
 * a counting callback. Its -1 means a list failed and -2 means the source failed. The public
 * functions turn those results into user messages.
 */
#include "arquivo.h"

#include <limits>
#include <optional>

#include "conferencia.h"
#include "validation/listas.h"
#include "text/cp1252.h"

namespace tavro {

std::int64_t FonteArquivo::Le(char* destino, std::size_t n) {
    // Reads fail with -1 until Rebobina has opened the file.
    return arquivo_ == plataforma::kSemArquivo ? -1 : so_.Le(arquivo_, destino, n);
}

// Only the first call opens by path; later calls seek the handle already open. A file put at the
// path in between is not read, as the swapping test shows.
bool FonteArquivo::Rebobina() {
    if (arquivo_ != plataforma::kSemArquivo) return so_.VoltaAoInicio(arquivo_);
    arquivo_ = so_.AbreParaLer(caminho_);
    return arquivo_ != plataforma::kSemArquivo;
}

void FonteArquivo::Fecha() {
    if (arquivo_ != plataforma::kSemArquivo) so_.Fecha(arquivo_);
    arquivo_ = plataforma::kSemArquivo;
}

namespace {

// The report, written beside its place and put there whole when done: a
// reader sees the old report or the whole new one, and checks that write
// to one path at once each leave a whole report.
class Relatorio {
public:
    // An empty path asks for no report, and ok_ stays true. Otherwise ok_ is false when the
    // temporary file cannot be created.
    Relatorio(plataforma::Plataforma& so, const std::string& caminho) : so_(so), caminho_(caminho) {
        if (!caminho_.empty()) arquivo_ = so_.CriaTemporarioAoLado(caminho_, temporario_);
        ok_ = caminho_.empty() || arquivo_ != plataforma::kSemArquivo;
    }
    // A report never concluded leaves no trace: the temporary file is closed and deleted, and any
    // earlier report at the path stays as it was.
    ~Relatorio() {
        if (arquivo_ == plataforma::kSemArquivo) return;
        so_.Fecha(arquivo_);
        so_.ApagaArquivo(temporario_);
    }
    Relatorio(const Relatorio&) = delete;
    Relatorio& operator=(const Relatorio&) = delete;

    void Acrescenta(const Achado& a) {
        if (arquivo_ == plataforma::kSemArquivo) return;
        pendente_.append(LinhaDoRelatorio(a)).append("\r\n");
        // Writes in batches of about 64 KiB, so memory stays bounded however many findings come.
        if (pendente_.size() >= 64 * 1024) Descarrega();
    }
    // True when the whole report is in its place (or none was asked).
    bool Conclui() {
        if (arquivo_ == plataforma::kSemArquivo) return ok_;
        Descarrega();
        const bool fechado = so_.Fecha(arquivo_);
        arquivo_ = plataforma::kSemArquivo;
        // The rename happens only if every write and the close succeeded. On any failure the
        // temporary file is deleted and the target is untouched.
        if (ok_ && fechado && so_.Renomeia(temporario_, caminho_)) return true;
        so_.ApagaArquivo(temporario_);
        return false;
    }

private:
    void Descarrega() {
        // After one short write, ok_ turns false and later writes are skipped. The buffer is still
        // cleared so it does not grow.
        if (ok_ && so_.Escreve(arquivo_, pendente_) != pendente_.size()) ok_ = false;
        pendente_.clear();
    }

    plataforma::Plataforma& so_;
    const std::string& caminho_;
    std::string temporario_, pendente_;
    plataforma::Arquivo arquivo_ = plataforma::kSemArquivo;
    bool ok_ = true;
};

}  // namespace

namespace {

// Checks the source against the lists of `listas` (empty: none), read once
// for every code of the file: the findings' count, -1 with `falha` set when
// a list cannot be read, -2 when the source cannot.
std::int64_t ConfereComListas(plataforma::Plataforma& so, FonteDeBytes& fonte, std::string_view listas,
                              const std::function<void(const Achado&)>& achou, std::string& falha,
                              ResumoDoArquivo* resumo) {
    // Both lists are read whole into memory before the first line is checked. With no folder
    // given, cfop and ncm stay empty and null pointers are passed on.
    ListaGuardada guardadaCFOP, guardadaNCM;
    const std::string arqCFOP = plataforma::Junta(listas, "cfop.res"), arqNCM = plataforma::Junta(listas, "ncm.res");
    std::optional<FonteLista> cfop, ncm;
    if (!listas.empty()) {
        // CFOP is checked before NCM, so when both are missing only the CFOP message is given.
        if (!so.ArquivoExiste(arqCFOP) || !so.LeArquivo(arqCFOP, guardadaCFOP.buffer)) {
            falha = std::string("Erro. O arquivo de entrada CFOP.RES não foi encontrado em "_w)
                        .append(plataforma::CaminhoNaMensagem(arqCFOP));
            return -1;
        }
        if (!so.ArquivoExiste(arqNCM) || !so.LeArquivo(arqNCM, guardadaNCM.buffer)) {
            falha = std::string("Erro. O arquivo de entrada NCM.RES não foi encontrado em "_w)
                        .append(plataforma::CaminhoNaMensagem(arqNCM));
            return -1;
        }
        guardadaCFOP.dados = FimDosDados(guardadaCFOP.buffer);
        guardadaNCM.dados = FimDosDados(guardadaNCM.buffer);
        cfop.emplace(FonteLista{arqCFOP, so, guardadaCFOP, true});
        ncm.emplace(FonteLista{arqNCM, so, guardadaNCM, true});
    }
    std::int64_t achados = 0;
    // Counts every finding as it passes through to `achou`.
    if (!ConfereFonte(
            fonte, cfop ? &*cfop : nullptr, ncm ? &*ncm : nullptr,
            [&](const Achado& a) {
                ++achados;
                achou(a);
            },
            resumo))
        return -2;
    return achados;
}

}  // namespace

std::int64_t ConfereArquivo(plataforma::Plataforma& so, const std::string& arquivo, std::string_view listas,
                            const std::function<void(const Achado&)>& achou, std::string& falha,
                            ResumoDoArquivo* resumo) {
    const auto naoLido = [&] {
        falha = std::string("Erro. O arquivo a conferir não foi encontrado ou não pôde ser lido: "_w)
                    .append(plataforma::CaminhoNaMensagem(arquivo));
        return -1;
    };
    // An empty path gets the same message as an unreadable file.
    if (arquivo.empty()) return naoLido();
    FonteArquivo fonte(so, arquivo);
    const std::int64_t r = ConfereComListas(so, fonte, listas, achou, falha, resumo);
    // A -1 from the lists keeps its own message.
    return r == -2 ? naoLido() : r;
}

std::int64_t ConfereBytes(plataforma::Plataforma& so, std::string_view bytes, std::string_view listas,
                          const std::function<void(const Achado&)>& achou, std::string& falha,
                          ResumoDoArquivo* resumo) {
    FonteNaMemoria fonte(bytes);
    return ConfereComListas(so, fonte, listas, achou, falha, resumo);
}

std::int32_t ConfereArquivo(plataforma::Plataforma& so, const std::string& arquivo, std::string_view listas,
                            const std::string& relatorio, std::string& falha) {
    // Whatever path reaches it, the checked file is never the report.
    if (!relatorio.empty()) {
        // Compares file identities, not path strings, so two different paths to one file are
        // caught. When either identity is unknown, or no file is named, the check is skipped.
        const auto conferido = so.IdentidadeDe(arquivo), destino = so.IdentidadeDe(relatorio);
        if (!arquivo.empty() && conferido && destino && *conferido == *destino) {
            falha = std::string("Erro. O relatório não pode ser o próprio arquivo conferido: "_w)
                        .append(plataforma::CaminhoNaMensagem(relatorio));
            return -1;
        }
    }
    // Created before the check runs, so that if the check fails the destructor discards the
    // temporary file.
    Relatorio saida(so, relatorio);
    const std::int64_t achados = ConfereArquivo(
        so, arquivo, listas, [&](const Achado& a) { saida.Acrescenta(a); }, falha);
    if (achados < 0) return -1;
    if (!saida.Conclui()) {
        falha = std::string("Erro. Não foi possível gravar o relatório da conferência: "_w)
                    .append(plataforma::CaminhoNaMensagem(relatorio));
        return -1;
    }
    constexpr auto kMaximo = std::int64_t{std::numeric_limits<std::int32_t>::max()};
    // Clamps the count to INT32_MAX: 3000000000 findings return 2147483647.
    return static_cast<std::int32_t>(achados < kMaximo ? achados : kMaximo);
}

}  // namespace tavro
