// A run's state, in one object: the run (from its start to its end), the
// CAT 102/07 invoice state, the platform in use and the buffers that records
// reuse. The plain exports' run is one such object and each run a host holds
// is another; the exports make them, and the code below the exports reaches
// a run's state only through the object it is handed, in the run's turn
// (each member below names the lock that guards it). What the process
// shares with every run (the host's message handler, the regional
// separators, the list of runs, the held folders) is the Processo each
// state points to. What each thread keeps (its code lists, its pending
// messages) is its own (DestaThread). The vocabulary these hold (types,
// layouts, outcomes, limits) is vocabulario.h's.
#pragma once

#include <array>
#include <iterator>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "acrescimo.h"
#include "vocabulario.h"
#include "lista_linhas.h"
#include "platform/plataforma.h"
#include "tavrolib/tavrolib.h"
#include "validation/validadores.h"

namespace tavro {

struct EstadoExecucao {
    bool Iniciado = false;
    // Whether each record's outcome is kept as data (runs a host holds; the
    // run of the plain exports tells its outcomes in its files only).
    bool GuardaDesfecho = false;
    Desfecho UltimoDesfecho;
    std::string ArqSaida, ArqErro, ArqLog, ArqCFOP, ArqNCM;
    ListaLinhas ListaErros, ListaRelatorio, ListaObs;
    std::array<TRegistroStat, kNumTipos> TabRegistros;
    // SomaNFVC: sum of the accepted CAT 98/07 invoice totals, in whole cents,
    // each total added as typed, so that thousands of totals never drift.
    std::int64_t SomaNFVCCentavos = 0;
    // Per layout: its last record 20 was rejected, so the records of that
    // invoice must not land under the previous one.
    std::array<bool, kNumLeiautes> NotaRejeitada{};
    // The layout of the run, fixed by its first accepted record of one
    // layout's own types (Ambos until then): a file holds one layout.
    Leiaute LeiauteDaExecucao = Leiaute::Ambos;
    // The period of the file's accepted record 10, once there is one.
    std::optional<Periodo> PeriodoDoArquivo;
    // How many writes to the run's files failed since its start.
    std::int32_t FalhasDeEscrita = 0;
    // The bytes of the output file so far, byte-order mark included.
    std::uint64_t TamanhoSaida = 0;
    // This process is a child of the one that started the run (fork): the
    // run was dropped here, and its records are refused with a message.
    bool Herdada = false;
    // The lock on the output folder that keeps a second run (of another
    // process) out of it while this one goes on.
    plataforma::Arquivo TravaDaPasta = plataforma::kSemArquivo;
    // The output folder's identity in the process's list of held folders.
    std::optional<plataforma::Identidade> PastaTomada;
    // The two folders, held for the run, and its three files, held from
    // their first write (the paths above name them in messages).
    plataforma::Arquivo PastaSaida = plataforma::kSemArquivo, PastaEntrada = plataforma::kSemArquivo;
    ArquivoDaExecucao Saida{"VIZorudude.txt"}, Erro{"erro_VIZorudude.txt"}, Log{"log_VIZorudude.txt"};

    // Closes the files and folders of the run and gives its lock back.
    void Solta(plataforma::Plataforma& so) {
        for (ArquivoDaExecucao* a : {&Saida, &Erro, &Log}) {
            a->Fecha(so);
            a->perdido = false;
        }
        so.FechaPasta(PastaSaida);
        so.FechaPasta(PastaEntrada);
        PastaSaida = PastaEntrada = plataforma::kSemArquivo;
        so.LiberaPasta(TravaDaPasta);
        TravaDaPasta = plataforma::kSemArquivo;
    }
};

struct EstadoNF {
    std::string FuncaoNFAtual;
    bool TemRegistro40 = false;
    bool TemRegistro50 = false;
    bool TemRegistro60 = false;
};

// Memory that records reuse, so that a record allocates nothing once the
// buffers have grown. Nothing in it carries over from one call to the next.
struct Rascunhos {
    std::vector<std::string_view> recebidos;              // the values of a record as received
    std::vector<std::string> ajustados;                   // the values of a record that had to be rewritten
    std::vector<std::string_view> valores;                // its adjusted values, views of those or of what was received
    std::vector<Defeito> defeitos;                        // what keeps each of them from the file
    std::vector<MarcaDaMensagem> marcasErros, marcasObs;  // of each error and observation, in their order
    std::string linha;                                    // its output line
    std::string bytes;                                    // that line in UTF-8
    std::string bloco;                                    // a block of the error file
};

// The host's message handler: set in a turn, read by threads that deliver
// their messages after theirs.
class TratadorDoHospedeiro {
public:
    TavroTratadorMensagem Le() const { return f_.load(std::memory_order_acquire); }
    void Define(TavroTratadorMensagem f) { f_.store(f, std::memory_order_release); }

private:
    std::atomic<TavroTratadorMensagem> f_{nullptr};
};

struct EstadoBiblioteca;

// What the process shares with every run, in one object: the process's one
// (OProcesso) is made at first use and never destroyed, since a host may
// exit while its threads still call. Each member says what guards it. The
// rest is each run's own (EstadoBiblioteca) or each thread's (DaThread).
struct Processo {
    // The host's message handler (null: the platform's message box): an
    // atomic word, set in a turn, read by threads delivering their messages.
    TratadorDoHospedeiro tratador;
    // The separators the host types amounts with, once known (read, or
    // forced by a test: core/costuras.h), packed by EmpacotaSeparadores; 0
    // until then. Every record reads them: a load, no lock; the first read from
    // the platform takes travaDosSeparadores, so it happens once.
    std::atomic<std::uint32_t> separadores{0};
    plataforma::Trava travaDosSeparadores;

    // Every run of the process (the plain exports' and each a host holds),
    // so that fork() and exit() reach them all. Lock order: this list's
    // lock, then the runs' locks, then the folders' lock.
    plataforma::Trava travaDasExecucoes;
    std::vector<EstadoBiblioteca*> execucoes TAVRO_GUARDADO_POR(travaDasExecucoes);
    // The output folders the runs hold, by identity: one run per folder
    // within the process too, even where the file system has no locks.
    // Taken inside a run's turn.
    plataforma::Trava travaDasPastas;
    std::vector<plataforma::Identidade> pastas TAVRO_GUARDADO_POR(travaDasPastas);
};
// The process's one.
Processo& OProcesso();

// A run: its lock, and the state the functions below take in the run's
// turn (TAVRO_EXIGE(estado.trava)).
struct EstadoBiblioteca {
    explicit EstadoBiblioteca(Processo& a) : processo(&a) {}
    EstadoBiblioteca(const EstadoBiblioteca&) = delete;
    EstadoBiblioteca& operator=(const EstadoBiblioteca&) = delete;

    Processo* processo;  // never null; outlives the state
    mutable plataforma::Trava trava;
    EstadoExecucao execucao TAVRO_GUARDADO_POR(trava);
    EstadoNF nota TAVRO_GUARDADO_POR(trava);
    // null: the system's; tests put doubles here (set in the run's turn).
    plataforma::Plataforma* plataforma TAVRO_GUARDADO_POR(trava) = nullptr;
    // The separators this run's host types amounts with, when it said so
    // (TavroDefineNumeros); none: the regional settings, as the process reads them.
    std::optional<plataforma::Separadores> separadores TAVRO_GUARDADO_POR(trava);
    Rascunhos rascunhos TAVRO_GUARDADO_POR(trava);

    // The platform in use.
    plataforma::Plataforma& So() const TAVRO_EXIGE(trava) {
        return plataforma != nullptr ? *plataforma : plataforma::DoSistema();
    }
};

// The separators the host types amounts with: the run's own when its host
// said which, else the region's, read once from the state's platform, or
// those a test forced.
plataforma::Separadores SeparadoresDoHospedeiro(EstadoBiblioteca& estado) TAVRO_EXIGE(estado.trava);
// Separators as Processo::separadores holds them: decimal | grupo << 8 | 1 << 16.
constexpr std::uint32_t EmpacotaSeparadores(plataforma::Separadores s) {
    return static_cast<unsigned char>(s.decimal) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s.grupo)) << 8 | 1u << 16;
}

// The code lists this thread keeps: threads check codes at the same time,
// each with its own, read once and again only when the file changed.
struct ListasDaThread {
    ListaGuardada cfop, ncm;
    std::size_t Capacidade() const { return cfop.buffer.capacidade + ncm.buffer.capacidade; }
};
// What each thread keeps of the library: its code lists and the messages
// raised in its turn. Made at the thread's first call and given back when
// the thread ends, after every call it makes while it ends (from a C++
// thread_local destructor or a pthread key destructor, it is made again if
// it was already given back). Throws std::bad_alloc when it cannot be made.
// A message raised in a turn, kept for its end with what shows it.
struct MensagemGuardada {
    std::string texto;
    const Processo* processo;
    plataforma::Plataforma* plataforma;
};
struct DaThread {
    ListasDaThread listas;
    std::vector<MensagemGuardada> mensagens;
};
DaThread& DestaThread();
inline ListasDaThread& ListasGuardadas() { return DestaThread().listas; }

// What the library keeps between calls stays small whatever it was given:
// lists that outgrew 768 KB together (lists larger than the real ones) and
// record buffers that outgrew 256 KB in all (huge values) are given back.
// So after any call the library keeps at most 1 MB for the calling thread.
inline constexpr std::size_t kMaximoBufferDeListas = 768 * 1024;
inline constexpr std::size_t kMaximoRascunhos = 256 * 1024;
void AparaMemoria(EstadoBiblioteca& estado) TAVRO_EXIGE(estado.trava);
// Only this thread's list buffer: what a validator called outside the
// library's turn may touch.
void AparaBufferDeListas();
// The same after a record that received `bytes` in all: a record of small
// values cannot have grown the record buffers past the bound, so only the
// list buffer is looked at.
void AparaMemoriaDepoisDoRegistro(EstadoBiblioteca& estado, std::size_t bytes) TAVRO_EXIGE(estado.trava);
// The bytes of buffers the library keeps now for this thread and the state
// (for the test of that bound).
std::size_t MemoriaRetida(const EstadoBiblioteca& estado) TAVRO_EXIGE(estado.trava);

void EsvaziaListas(EstadoExecucao& ex);

}  // namespace tavro
