// The run's start and end.
#include "execucao.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "estado.h"
#include "gravacao.h"
#include "mensagem.h"
#include "platform/plataforma.h"
#include "text/cp1252.h"
#include "turno.h"

namespace tavro {
namespace {

// The two folders of a run, held from its start: every file of the run is
// reached through them, so no later change of working directory, rename or
// link can redirect the run.
struct Pastas {
    plataforma::Arquivo saida = plataforma::kSemArquivo, entrada = plataforma::kSemArquivo;
    void Fecha(plataforma::Plataforma& so) {
        so.FechaPasta(saida);
        so.FechaPasta(entrada);
        saida = entrada = plataforma::kSemArquivo;
    }
};

// Opens the folders, or says why they cannot hold a run. The checks run in
// this order and stop at the first failure.
std::optional<std::string> AbrePastas(plataforma::Plataforma& so, std::string_view saida, std::string_view entrada,
                                      const EstadoExecucao& ex, Pastas& pastas) {
    using Falha = plataforma::Plataforma::FalhaDePasta;
    const auto abre = [&](const std::string& caminho, plataforma::Arquivo& pasta, std::string_view inexistente,
                          std::string_view naoAberta) -> std::optional<std::string> {
        Falha falha = Falha::Nenhuma;
        std::string razao;
        pasta = so.AbrePasta(caminho, falha, razao);
        if (pasta != plataforma::kSemArquivo) return std::nullopt;
        const std::string nome = plataforma::CaminhoNaMensagem(caminho);
        switch (falha) {
            case Falha::LongoDemais:
                return "Erro. Caminho longo demais: " + nome;
            case Falha::Outra:
                // A folder that is there but cannot be opened (no descriptor left, no permission).
                return std::string(naoAberta) + nome + " (" + razao + ")";
            default:
                return std::string(inexistente) + nome;
        }
    };
    if (auto p = abre(plataforma::Junta(saida, ""), pastas.saida, "Erro. Diretório de saída informado inexistente. "_w,
                      "Erro. Não foi possível abrir o diretório de saída: "_w))
        return p;
    if (auto p =
            abre(plataforma::Junta(entrada, ""), pastas.entrada, "Erro. Diretório de entrada informado inexistente. "_w,
                 "Erro. Não foi possível abrir o diretório de entrada: "_w))
        return p;
    if (!so.VersaoNaPasta(pastas.entrada, "cfop.res"))
        return std::string("Erro. O arquivo de entrada CFOP.RES não foi encontrado em "_w) +
               plataforma::CaminhoNaMensagem(ex.ArqCFOP);
    if (!so.VersaoNaPasta(pastas.entrada, "ncm.res"))
        return std::string("Erro. O arquivo de entrada NCM.RES não foi encontrado em "_w) +
               plataforma::CaminhoNaMensagem(ex.ArqNCM);
    return std::nullopt;
}

// Deletes the files of an earlier run, adding a notice for each to ListaObs;
// the path of the first one that cannot be deleted, if any.
std::optional<std::string> ApagaAnteriores(plataforma::Plataforma& so, plataforma::Arquivo pasta, EstadoExecucao& ex) {
    const struct {
        const ArquivoDaExecucao& arquivo;
        const std::string& caminho;
        std::string_view aviso;
    } anteriores[] = {
        {ex.Saida, ex.ArqSaida,
         "\tO arquivo VIZorudude.txt previamente existente foi substituído pelo novo arquivo gerado."_w},
        {ex.Erro, ex.ArqErro,
         "\tO arquivo de erro_VIZorudude.txt previamente existente foi substituído pelo novo arquivo gerado."_w},
        {ex.Log, ex.ArqLog,
         "\tO arquivo de log_VIZorudude.txt previamente existente foi substituído pelo novo arquivo gerado."_w},
    };
    // A file, or a link (never followed), a FIFO or a socket left at the
    // name, goes; a folder there cannot, and stops the start.
    for (const auto& a : anteriores) {
        const auto tipo = so.TipoNaPasta(pasta, a.arquivo.nome);
        if (tipo == plataforma::Plataforma::Tipo::Nada) continue;
        if (tipo == plataforma::Plataforma::Tipo::Pasta || !so.ApagaNaPasta(pasta, a.arquivo.nome)) return a.caminho;
        ex.ListaObs.emplace_back(a.aviso);
    }
    return std::nullopt;
}

// In a child of fork(), which holds every lock its parent's forking thread
// took (TrancaTudo, beyond what the analysis follows).
void Solta(EstadoBiblioteca& estado) TAVRO_SEM_ANALISE {
    auto& ex = estado.execucao;
    if (!ex.Iniciado) return;
    ex.Solta(estado.So());  // the child's copies only: the parent keeps its files and its lock
    // The child's list of held folders is its own copy: the dropped run holds none.
    if (ex.PastaTomada) std::erase(OProcesso().pastas, *ex.PastaTomada);
    ex.PastaTomada.reset();
    ex.Iniciado = false;
    ex.Herdada = true;
}

// Every lock of the process's runs, in order, and back (which locks, the
// list says: beyond what the analysis follows).
void TrancaTudo() TAVRO_SEM_ANALISE {
    auto& e = OProcesso();
    e.travaDasExecucoes.Tranca();
    for (EstadoBiblioteca* estado : e.execucoes) estado->trava.Tranca();
    e.travaDasPastas.Tranca();
}
void DestrancaTudo() TAVRO_SEM_ANALISE {
    auto& e = OProcesso();
    e.travaDasPastas.Destranca();
    for (EstadoBiblioteca* estado : e.execucoes) estado->trava.Destranca();
    e.travaDasExecucoes.Destranca();
}

// A child of fork() shares its parent's files and folder locks: every run
// is dropped in the child (its descriptors closed, the lock left to the
// parent), and the library's locks, held across the fork, are given back
// in both processes.
void AntesDeBifurcar() {
    if (!DentroDaBiblioteca() && !TemATravaDaSaida()) TrancaTudo();
}
void NoPai() {
    if (!DentroDaBiblioteca() && !TemATravaDaSaida()) DestrancaTudo();
}
void NoFilho() TAVRO_SEM_ANALISE {
    for (EstadoBiblioteca* estado : OProcesso().execucoes) Solta(*estado);
    // Forked from inside a turn (or while exiting), the locks were not taken.
    if (!DentroDaBiblioteca() && !TemATravaDaSaida()) DestrancaTudo();
}

// A process that exits while its threads send records: a record already in
// its turn is written whole before the exiting thread gets every run's lock,
// which it then keeps, so that no write is cut by the end of the process.
// The exiting thread's own later calls (a host's exit handler that ends a
// run, whatever order the handlers were registered in) go on under them.
void AoSair() {
    if (DentroDaBiblioteca() || TemATravaDaSaida()) return;
    TrancaTudo();
    TemATravaDaSaida() = true;
}

}  // namespace

void PreparaProcesso() {
    static std::once_flag feito;  // the process's hooks are set once, by its first run
    std::call_once(feito, [] {
        plataforma::FicaCarregada();
        plataforma::AoBifurcar(AntesDeBifurcar, NoPai, NoFilho);
        plataforma::AoSair(AoSair);
    });
}

void ListaExecucao(EstadoBiblioteca& estado) {
    PreparaProcesso();
    auto& p = OProcesso();
    TrancadaForaDaSaida t(p.travaDasExecucoes);
    p.execucoes.push_back(&estado);
}

void RetiraExecucao(EstadoBiblioteca& estado) {
    auto& p = OProcesso();
    TrancadaForaDaSaida t(p.travaDasExecucoes);
    std::erase(p.execucoes, &estado);  // erasing never throws
}

namespace {

// Takes the folder for a run of this process: false when another run of it holds it.
bool TomaPasta(const plataforma::Identidade& pasta) {
    auto& e = OProcesso();
    TrancadaForaDaSaida t(e.travaDasPastas);
    if (std::find(e.pastas.begin(), e.pastas.end(), pasta) != e.pastas.end()) return false;
    try {
        e.pastas.push_back(pasta);
    } catch (...) {
        return false;
    }
    return true;
}

}  // namespace

void DevolvePasta(std::optional<plataforma::Identidade>& pasta) {
    if (!pasta) return;
    auto& e = OProcesso();
    TrancadaForaDaSaida t(e.travaDasPastas);
    std::erase(e.pastas, *pasta);
    pasta.reset();
}

void Reinicia(EstadoBiblioteca& estado) {
    estado.execucao.Solta(estado.So());
    DevolvePasta(estado.execucao.PastaTomada);
    estado.execucao = EstadoExecucao{};
    estado.nota = EstadoNF{};
    estado.rascunhos = Rascunhos{};
    AparaMemoria(estado);
}

std::int32_t IniciaExecucao(EstadoBiblioteca& estado, std::string_view saida, std::string_view entrada,
                            const std::array<bool, kNumTipos>& obrigatorios, std::string* problema) {
    const auto falha = [problema, &estado](std::string texto) {
        estado.trava.AfirmaTrancada();  // a lambda of this function, which runs in the turn
        if (problema != nullptr)
            *problema = std::move(texto);
        else
            MostraMensagem(estado, texto);
        return -1;
    };
    auto& ex = estado.execucao;
    if (ex.Iniciado) return -1;  // a run is going on: refused silently
    auto& so = estado.So();

    // Whatever happens below, a start resets the sum and the rejected
    // invoices, empties the lists, and sets the five paths: the code-list
    // validators and the -0 blocks of records sent now use them.
    ex.SomaNFVCCentavos = 0;
    ex.NotaRejeitada = {};
    ex.LeiauteDaExecucao = Leiaute::Ambos;
    ex.PeriodoDoArquivo.reset();
    ex.TamanhoSaida = 0;
    EsvaziaListas(ex);
    ex.ArqSaida = plataforma::Junta(saida, "VIZorudude.txt");
    ex.ArqErro = plataforma::Junta(saida, "erro_VIZorudude.txt");
    ex.ArqLog = plataforma::Junta(saida, "log_VIZorudude.txt");
    ex.ArqCFOP = plataforma::Junta(entrada, "cfop.res");
    ex.ArqNCM = plataforma::Junta(entrada, "ncm.res");

    Pastas pastas;
    if (const auto impedimento = AbrePastas(so, saida, entrada, ex, pastas)) {
        pastas.Fecha(so);
        return falha(*impedimento);
    }
    // One run per output folder: another process's run there keeps this one
    // out. (A file system without locks does not stop the run.)
    const std::string dirSaida = plataforma::CaminhoNaMensagem(plataforma::Junta(saida, ""));
    plataforma::Arquivo trava = plataforma::kSemArquivo;
    auto travamento = so.TravaPasta(pastas.saida, trava);
    if (travamento == plataforma::Plataforma::Travamento::Impossivel) {
        pastas.Fecha(so);
        return falha(std::string("Erro. Não foi possível bloquear o diretório de saída: "_w) + dirSaida);
    }
    std::optional<plataforma::Identidade> pastaTomada;
    if (travamento != plataforma::Plataforma::Travamento::Ocupada) {
        pastaTomada = so.IdentidadeDoArquivo(pastas.saida);
        if (pastaTomada && !TomaPasta(*pastaTomada)) {
            pastaTomada.reset();
            so.LiberaPasta(trava);
            trava = plataforma::kSemArquivo;
            travamento = plataforma::Plataforma::Travamento::Ocupada;
        }
    }
    if (travamento == plataforma::Plataforma::Travamento::Ocupada) {
        // The busy folder is another run's: this host's later -0 blocks go
        // to the fallback file, as before any start.
        pastas.Fecha(so);
        ex.ArqErro.clear();
        return falha(std::string("Erro. Outra execução está em andamento no diretório de saída "_w) + dirSaida);
    }
    if (const auto preso = ApagaAnteriores(so, pastas.saida, ex)) {
        // The new run would append to the old file: it must not start.
        DevolvePasta(pastaTomada);
        so.LiberaPasta(trava);
        pastas.Fecha(so);
        EsvaziaListas(ex);
        return falha(std::string("Erro. Não foi possível apagar o arquivo de uma execução anterior: "_w) +
                     plataforma::CaminhoNaMensagem(*preso));
    }
    ex.TravaDaPasta = trava;
    ex.PastaTomada = pastaTomada;
    ex.PastaSaida = pastas.saida;
    ex.PastaEntrada = pastas.entrada;

    ex.Iniciado = true;
    ex.Herdada = false;
    ex.FalhasDeEscrita = 0;
    if (!ex.ListaObs.empty()) GravaErros(estado);
    for (int i = 0; i < kNumTipos; ++i) {
        auto& r = ex.TabRegistros[static_cast<std::size_t>(i)];
        r.Nome = kTipos[i];
        r.Obrigatorio = obrigatorios[static_cast<std::size_t>(i)];
        r.OK = r.Erros = r.Obs = 0;
    }
    return 0;
}

void FinalizaExecucao(EstadoBiblioteca& estado) {
    auto& ex = estado.execucao;
    if (!ex.Iniciado && ex.Herdada) MostraMensagem(estado, std::string(kMensagemHerdada));
    if (ex.Iniciado) {
        GravaLog(estado);
        ex.ListaErros.Libera();
        ex.ListaRelatorio.Libera();
        ex.ListaObs.Libera();
        ex.SomaNFVCCentavos = 0;
        ex.Solta(estado.So());
        DevolvePasta(ex.PastaTomada);
    }
    ex.Iniciado = false;
}

bool VerificaInicio(EstadoBiblioteca& estado) {
    auto& ex = estado.execucao;
    if (ex.Iniciado) return true;
    if (ex.Herdada) {
        MostraMensagem(estado, std::string(kMensagemHerdada));
        return false;
    }
    GravaErroAvulso(estado, "-0   Função Inicia_NF_Paulista não chamada"_w);
    return false;
}

}  // namespace tavro
