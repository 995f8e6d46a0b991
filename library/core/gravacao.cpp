#include "gravacao.h"

#include <cstring>
#include <string>

#include "acrescimo.h"
#include "estado.h"
#include "mensagem.h"
#include "numero.h"
#include "platform/plataforma.h"
#include "text/cp1252.h"
#include "text/utf8.h"

namespace tavro {
namespace {

constexpr std::string_view kFimLinha = "\r\n";
constexpr std::string_view kMarcaUtf8 = "\xEF\xBB\xBF";
constexpr std::string_view kHifens = "-----------------------------------------------------";

void Linha(std::string& bloco, std::string_view texto) {
    bloco.append(texto);
    bloco.append(kFimLinha);
}

// A blank line, the title, then every item behind "\t  ": written in one
// piece, the items' own line ends included.
void Secao(std::string& bloco, std::string_view titulo, const ListaLinhas& itens) {
    if (itens.empty()) return;
    static constexpr std::string_view kRecuo = "\t  ";
    const std::string_view todos = itens.ComFins();
    const std::size_t inicio = bloco.size();
    bloco.resize(inicio + 2 * kFimLinha.size() + titulo.size() + itens.size() * kRecuo.size() + todos.size());
    char* d = bloco.data() + inicio;
    const auto copia = [&d](std::string_view t) {
        std::memcpy(d, t.data(), t.size());
        d += t.size();
    };
    copia(kFimLinha);
    copia(titulo);
    copia(kFimLinha);
    std::size_t de = 0;
    for (std::string_view item : itens) {
        copia(kRecuo);
        copia(todos.substr(de, item.size() + kFimLinha.size()));
        de += item.size() + kFimLinha.size();
    }
}

bool Falhou(EstadoBiblioteca& estado, const std::string& caminho) TAVRO_EXIGE(estado.trava) {
    ++estado.execucao.FalhasDeEscrita;
    MostraMensagem(estado, std::string("Erro ao tentar escrever no arquivo ") + plataforma::CaminhoNaMensagem(caminho));
    return false;
}

// A file of the run, through its held folder; `caminho` names it in the
// message of a failure, and in the notice that a new one took the place of
// a file removed or replaced while the run went on.
bool Acrescenta(EstadoBiblioteca& estado, ArquivoDaExecucao& a, const std::string& caminho, std::string_view bytes,
                std::string_view prefixo = {}, bool refazPerdido = true, std::size_t* acrescentados = nullptr)
    TAVRO_EXIGE(estado.trava) {
    bool refeito = false;
    const bool ok = AcrescentaNaPasta(estado.So(), estado.execucao.PastaSaida, a, bytes, prefixo, refazPerdido,
                                      acrescentados, &refeito);
    if (refeito)
        MostraMensagem(
            estado,
            std::string("Erro. O arquivo foi removido ou substituído durante a execução; um novo foi criado: "_w) +
                plataforma::CaminhoNaMensagem(caminho));
    return ok || Falhou(estado, caminho);
}

// A block of the error file: blank line, report, errors, observations, in
// the buffer that records reuse.
const std::string& Bloco(EstadoBiblioteca& estado, bool comErros) TAVRO_EXIGE(estado.trava) {
    auto& ex = estado.execucao;
    std::string& bloco = estado.rascunhos.bloco;
    bloco.clear();
    bloco.append(kFimLinha);
    bloco.append(ex.ListaRelatorio.ComFins());
    if (comErros) Secao(bloco, "\tErro(s) do Registro:", ex.ListaErros);
    Secao(bloco, "\tObservação do Registro:"_w, ex.ListaObs);
    return bloco;
}

std::string Percentual(double valor) { return FormataNumero(valor, 2, false); }

}  // namespace

bool GravaSaida(EstadoBiblioteca& estado, std::string_view linha) {
    auto& ex = estado.execucao;
    // Everything the record needs is made before its line is written: once
    // the line is in the file, nothing left can fail for want of memory.
    std::string& bytes = estado.rascunhos.bytes;
    bytes.clear();
    AcrescentaUtf8(linha, bytes);
    bytes.append(kFimLinha);
    const std::string* bloco = ex.ListaObs.empty() ? nullptr : &Bloco(estado, false);
    std::size_t acrescentados = 0;
    if (!Acrescenta(estado, ex.Saida, ex.ArqSaida, bytes, kMarcaUtf8, false, &acrescentados)) return false;
    ex.TamanhoSaida += acrescentados;
    try {
        // The line is in: an observation block that cannot be written gets
        // the write-failure message, and the record stands.
        if (bloco != nullptr) Acrescenta(estado, ex.Erro, ex.ArqErro, *bloco);
    } catch (...) {
    }
    EsvaziaListas(ex);
    return true;
}

void GravaErros(EstadoBiblioteca& estado) {
    auto& ex = estado.execucao;
    if (!ex.ListaErros.empty() || !ex.ListaObs.empty()) Acrescenta(estado, ex.Erro, ex.ArqErro, Bloco(estado, true));
    EsvaziaListas(ex);
}

void GravaErroAvulso(EstadoBiblioteca& estado, std::string_view mensagem) {
    auto& ex = estado.execucao;
    plataforma::Plataforma& so = estado.So();
    if (ex.ArqErro.empty()) {
        ex.ArqErro = plataforma::CaminhoErroSemExecucao();
        if (so.ArquivoExiste(ex.ArqErro)) so.ApagaArquivo(ex.ArqErro);
    }
    std::string bloco;
    bloco.append(kFimLinha);
    Linha(bloco, "\tErro(s) do Registro:");
    bloco.append("\t  ");
    Linha(bloco, mensagem);
    // No run: the file is reached by its path.
    if (!AcrescentaInteiro(so, ex.ArqErro, bloco)) Falhou(estado, ex.ArqErro);
}

void GravaLog(EstadoBiblioteca& estado) {
    auto& ex = estado.execucao;
    std::string log;
    Linha(log, "Estastísticas dos Registros:"_w);  // spelt so on purpose: the log's first line, byte for byte
    Linha(log, "");
    Linha(log, "REGISTROS\tOK\tOBS\tERROS\t%ERRO\tTOTAL");
    Linha(log, kHifens);
    long long totalOK = 0, totalErros = 0, totalObs = 0;
    for (const auto& r : ex.TabRegistros) {
        totalOK += r.OK;
        totalErros += r.Erros;
        totalObs += r.Obs;
        if (r.OK <= 0 && r.Erros <= 0 && r.Obs <= 0) continue;
        const long long soma = static_cast<long long>(r.OK) + r.Erros;
        const double pct = soma > 0 ? static_cast<double>(r.Erros) / static_cast<double>(soma) * 100.0 : 0.0;
        Linha(log, "Registro " + r.Nome + "\t" + std::to_string(r.OK) + "\t" + std::to_string(r.Obs) + "\t" +
                       std::to_string(r.Erros) + "\t" + Percentual(pct) + "%\t" + std::to_string(soma));
    }
    Linha(log, kHifens);
    const long long total = totalOK + totalErros;
    // Rounded to four decimals first, then formatted from that exact
    // fixed-point amount: 18 errors in 157 give 11,4650, so 11,47.
    const std::int64_t pctTotal =
        total < 1 ? 0 : DezMilesimos(static_cast<double>(totalErros * 100) / static_cast<double>(total));
    Linha(log, "Total\t\t" + std::to_string(totalOK) + "\t" + std::to_string(totalObs) + "\t" +
                   std::to_string(totalErros) + "\t" + FormataFixo(pctTotal, 4, 2, false, kSeparadoresDoArquivo) +
                   "%\t" + std::to_string(total));
    Acrescenta(estado, ex.Log, ex.ArqLog, log);
    ex.Log.Fecha(estado.So());
    EsvaziaListas(ex);
}

}  // namespace tavro
