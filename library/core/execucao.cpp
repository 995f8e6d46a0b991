// The run's start and end.
#include "execucao.h"

#include <optional>
#include <string>

#include "estado.h"
#include "gravacao.h"
#include "mensagem.h"
#include "platform/plataforma.h"
#include "text/cp1252.h"
#include "vez.h"

namespace tavro {
namespace {

// Why the folders given cannot hold a run, or nothing when they can. The
// checks run in this order and stop at the first failure.
std::optional<std::string> ProblemaNasPastas(plataforma::Plataforma& so, std::string_view saida,
                                             std::string_view entrada, const EstadoExecucao& ex) {
    const std::string dirSaida = plataforma::Junta(saida, "");
    const auto longo = [&](const std::string& c) { return std::string("Erro. Caminho longo demais: ") + c; };
    if (!so.DiretorioExiste(dirSaida)) {
        if (so.LongoDemais(dirSaida)) return longo(dirSaida);
        return std::string("Erro. Diretório de saída informado inexistente. "_w) + dirSaida;
    }
    // A folder whose files' paths the system would refuse: no error file
    // or log could be made there.
    if (so.LongoDemais(ex.ArqErro)) return longo(ex.ArqErro);
    const std::string dirEntrada = plataforma::Junta(entrada, "");
    if (!so.DiretorioExiste(dirEntrada)) {
        if (so.LongoDemais(dirEntrada)) return longo(dirEntrada);
        return std::string("Erro. Diretório de entrada informado inexistente. "_w) + dirEntrada;
    }
    if (!so.ArquivoExiste(ex.ArqCFOP))
        return std::string("Erro. O arquivo de entrada CFOP.RES não foi encontrado em "_w) + ex.ArqCFOP;
    if (!so.ArquivoExiste(ex.ArqNCM))
        return std::string("Erro. O arquivo de entrada NCM.RES não foi encontrado em "_w) + ex.ArqNCM;
    return std::nullopt;
}

// Deletes the files of an earlier run, adding a notice for each to ListaObs;
// the path of the first one that cannot be deleted, if any.
std::optional<std::string> ApagaAnteriores(plataforma::Plataforma& so, EstadoExecucao& ex) {
    const struct {
        const std::string& caminho;
        std::string_view aviso;
    } anteriores[] = {
        {ex.ArqSaida, "\tO arquivo VIZorudude.txt previamente existente foi substituído pelo novo arquivo gerado."_w},
        {ex.ArqErro,
         "\tO arquivo de erro_VIZorudude.txt previamente existente foi substituído pelo novo arquivo gerado."_w},
        {ex.ArqLog,
         "\tO arquivo de log_VIZorudude.txt previamente existente foi substituído pelo novo arquivo gerado."_w},
    };
    // A file, or a link (never followed), a FIFO or a socket left at the
    // name, goes; a folder there cannot, and stops the start.
    for (const auto& a : anteriores) {
        const auto tipo = so.TipoDe(a.caminho);
        if (tipo == plataforma::Plataforma::Tipo::Nada) continue;
        if (tipo == plataforma::Plataforma::Tipo::Pasta || !so.ApagaArquivo(a.caminho)) return a.caminho;
        ex.ListaObs.emplace_back(a.aviso);
    }
    return std::nullopt;
}

// A child of fork() shares its parent's files and folder lock: the run is
// dropped in the child (its descriptors closed, the lock left to the
// parent), and the library's lock, held across the fork, is given back in
// both processes.
void AntesDeBifurcar() {
    if (!DentroDaBiblioteca()) TravaDaBiblioteca().Tranca();
}
void NoPai() {
    if (!DentroDaBiblioteca()) TravaDaBiblioteca().Destranca();
}
void NoFilho() {
    auto& ex = Execucao();
    if (ex.Iniciado) {
        So().LiberaPasta(ex.TravaDaPasta);  // the child's copy only: the parent keeps its lock
        ex.TravaDaPasta = plataforma::kSemArquivo;
        ex.Iniciado = false;
        ex.Herdada = true;
    }
    if (!DentroDaBiblioteca()) TravaDaBiblioteca().Destranca();
}
[[maybe_unused]] const bool kBifurcacaoRegistrada = (plataforma::AoBifurcar(AntesDeBifurcar, NoPai, NoFilho), true);

}  // namespace

std::int32_t IniciaExecucao(std::string_view saida, std::string_view entrada) {
    auto& ex = Execucao();
    if (ex.Iniciado) return -1;  // a run is going on: refused silently
    auto& so = So();

    // Whatever happens below, a start resets the sum and the rejected
    // invoices, empties the lists, and sets the five paths: the code-list
    // validators and the -0 blocks of records sent now use them.
    ex.SomaNFVCCentavos = 0;
    ex.NotaRejeitada = {};
    ex.LeiauteDaExecucao = Leiaute::Ambos;
    ex.TamanhoSaida = 0;
    EsvaziaListas();
    ex.ArqSaida = plataforma::Junta(saida, "VIZorudude.txt");
    ex.ArqErro = plataforma::Junta(saida, "erro_VIZorudude.txt");
    ex.ArqLog = plataforma::Junta(saida, "log_VIZorudude.txt");
    ex.ArqCFOP = plataforma::Junta(entrada, "cfop.res");
    ex.ArqNCM = plataforma::Junta(entrada, "ncm.res");

    if (const auto problema = ProblemaNasPastas(so, saida, entrada, ex)) {
        MostraMensagem(*problema);
        return -1;
    }
    // One run per output folder: another process's run there keeps this one
    // out. (A file system without locks does not stop the run.)
    const std::string dirSaida = plataforma::Junta(saida, "");
    plataforma::Arquivo trava = plataforma::kSemArquivo;
    const auto travamento = so.TravaPasta(dirSaida, trava);
    if (travamento == plataforma::Plataforma::Travamento::Impossivel) {
        MostraMensagem(std::string("Erro. Não foi possível bloquear o diretório de saída: "_w) + dirSaida);
        return -1;
    }
    if (travamento == plataforma::Plataforma::Travamento::Ocupada) {
        // The busy folder is another run's: this host's later -0 blocks go
        // to the fallback file, as before any start.
        ex.ArqErro.clear();
        MostraMensagem(std::string("Erro. Outra execução está em andamento no diretório de saída "_w) + dirSaida);
        return -1;
    }
    if (const auto preso = ApagaAnteriores(so, ex)) {
        // The new run would append to the old file: it must not start.
        so.LiberaPasta(trava);
        EsvaziaListas();
        MostraMensagem(std::string("Erro. Não foi possível apagar o arquivo de uma execução anterior: "_w) + *preso);
        return -1;
    }
    ex.TravaDaPasta = trava;

    ex.Iniciado = true;
    ex.Herdada = false;
    if (!ex.ListaObs.empty()) GravaErros();
    for (int i = 0; i < kNumTipos; ++i) {
        auto& r = ex.TabRegistros[static_cast<std::size_t>(i)];
        r.Nome = kTipos[i];
        r.Obrigatorio = r.Nome == "10" || r.Nome == "20" || r.Nome == "90";
        r.OK = r.Erros = r.Obs = 0;
    }
    return 0;
}

void FinalizaExecucao() {
    auto& ex = Execucao();
    if (!ex.Iniciado && ex.Herdada) MostraMensagem(std::string(kMensagemHerdada));
    if (ex.Iniciado) {
        GravaLog();
        ex.ListaErros.Libera();
        ex.ListaRelatorio.Libera();
        ex.ListaObs.Libera();
        ex.SomaNFVCCentavos = 0;
        So().LiberaPasta(ex.TravaDaPasta);
        ex.TravaDaPasta = plataforma::kSemArquivo;
    }
    ex.Iniciado = false;
}

bool VerificaInicio() {
    if (Execucao().Iniciado) return true;
    if (Execucao().Herdada) {
        MostraMensagem(std::string(kMensagemHerdada));
        return false;
    }
    GravaErroAvulso("-0   Função Inicia_NF_Paulista não chamada"_w);
    return false;
}

}  // namespace tavro
