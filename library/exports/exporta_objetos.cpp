// Runs a host holds, each record's outcome and the checker's findings, as
// objects the host creates and frees. A run is a state of its own with its
// own lock, run by the same pipeline as the plain exports' run.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "catalogo/catalogo.h"
#include "core/costuras.h"
#include "conferencia/arquivo.h"
#include "conferencia/conferencia.h"
#include "core/estado.h"
#include "core/execucao.h"
#include "core/pipeline.h"
#include "core/vez.h"
#include "fronteira.h"
#include "padrao.h"
#include "tavrolib/tavrolib.h"
#include "text/texto.h"

// Each object owns a whole EstadoBiblioteca with its own lock, apart from the default state's; the
// constructor's ListaExecucao is paired with RetiraExecucao in the destructor, so copying is
// deleted, since a copy would withdraw one listing twice.
struct TavroExecucao {
    tavro::EstadoBiblioteca estado{tavro::OProcesso()};

    TavroExecucao() {
        estado.plataforma = tavro::PlataformaDosTestes();  // a test's double, when one is set
        // TavroEnviaRegistro copies execucao.UltimoDesfecho after each record, so every object run
        // sets this flag when it is built, before any record is sent.
        estado.execucao.GuardaDesfecho = true;
        tavro::ListaExecucao(estado);
    }
    ~TavroExecucao() { tavro::RetiraExecucao(estado); }
    TavroExecucao(const TavroExecucao&) = delete;
    TavroExecucao& operator=(const TavroExecucao&) = delete;
};

// One record's outcome, owned by the host and filled again by each TavroEnviaRegistro it is handed
// to; its mensagens vector only grows, so quantas, not the vector's size, is the count every
// accessor checks.
struct TavroDesfecho {
    tavro::Desfecho desfecho;
};

// The checker's findings in the order reported, with the file's summary; built only by Conferencia
// and freed by TavroLiberaConferencia.
struct TavroConferencia {
    std::vector<tavro::Achado> achados;
    tavro::ResumoDoArquivo resumo;
};

namespace {

// A call refused for its arguments or handle, kept apart from -1, which the guard, the lock's turn
// and the run itself return.
constexpr std::int32_t kChamadaErrada = -2;

// Any number but the two layout constants becomes Ambos, which EntradaDe rejects: e.g. 7 gives
// Ambos, then nullptr, then kChamadaErrada.
tavro::Leiaute LeiauteDe(std::int32_t leiaute) {
    return leiaute == TAVRO_CAT10207  ? tavro::Leiaute::CAT10207
           : leiaute == TAVRO_CAT9807 ? tavro::Leiaute::CAT9807
                                      : tavro::Leiaute::Ambos;
}

// The type's two digits, or "" when it is none of the run's.
std::string TipoDe(std::int32_t tipo) {
    // Only two-digit numbers reach to_string, so 5 or 100 give ""; 20 gives "20" when
    // IndiceRegistro finds it among the run's records, and "" otherwise.
    if (tipo < 10 || tipo > 99) return {};
    const std::string t = std::to_string(tipo);
    return tavro::IndiceRegistro(t) >= 0 ? t : std::string();
}

// The catalogue's entry of a record (record 10 in either layout), with its
// number of arguments.
const tavro::EntradaDoCatalogo* EntradaDe(std::int32_t leiaute, std::int32_t tipo) {
    const tavro::Leiaute l = LeiauteDe(leiaute);
    const std::string t = TipoDe(tipo);
    if (l == tavro::Leiaute::Ambos || t.empty()) return nullptr;
    // The first entry of this type whose layout is the one asked or shared by both wins, so
    // catalogue order decides between duplicates.
    for (const auto& e : tavro::Catalogo())
        if (e.tipo == t && (e.leiaute == l || e.leiaute == tavro::Leiaute::Ambos)) return &e;
    return nullptr;
}

// Runs the given checker with a sink that appends each finding; the object stays in the unique_ptr
// until the checker returns, so a negative result frees it and yields nullptr, and only success
// hands it to the host.
TavroConferencia* Conferencia(const std::function<std::int64_t(const std::function<void(const tavro::Achado&)>&,
                                                               tavro::ResumoDoArquivo*)>& confere) {
    auto c = std::make_unique<TavroConferencia>();
    if (confere([&](const tavro::Achado& a) { c->achados.push_back(a); }, &c->resumo) < 0) return nullptr;
    return c.release();
}

}  // namespace

extern "C" {

// Opens a run the host owns; it is built and started in its own lock's turn and handed out only
// when IniciaExecucao returns 0.
TAVRO_API std::int32_t TAVRO_CALL TavroAbreExecucao(const char* pasta_saida, const char* pasta_entrada,
                                                    TavroExecucao** execucao, char* mensagem,
                                                    std::int32_t tamanho_mensagem) {
    return tavro::Protegido(std::int32_t{-1}, [&] {
        // Out-parameters are cleared before any check, so every failing path, the wrong call
        // included, leaves *execucao null and the message cleared.
        if (execucao != nullptr) *execucao = nullptr;
        tavro::CopiaTexto({}, mensagem, tamanho_mensagem);
        if (execucao == nullptr) return kChamadaErrada;
        auto nova = std::make_unique<TavroExecucao>();
        std::string problema;
        const std::int32_t r = tavro::NaVez(nova->estado.trava, std::int32_t{-1}, [&] {
            nova->estado.trava.AfirmaTrancada();
            return tavro::IniciaExecucao(nova->estado, tavro::Texto(pasta_saida), tavro::Texto(pasta_entrada),
                                         tavro::TiposObrigatorios(), &problema);
        });
        // On failure nova still owns the run, so leaving the lambda destroys it and its destructor
        // withdraws it from the list.
        if (r != 0) {
            tavro::CopiaTexto(problema, mensagem, tamanho_mensagem);
            return std::int32_t{-1};
        }
        *execucao = nova.release();
        return std::int32_t{0};
    });
}

// Sets the run's separators: the regional choice leaves them unset, the Brazilian one fixes them
// as {',', '.'}, and any other value is a wrong call; resetting first lets regional undo an
// earlier Brazilian choice.
TAVRO_API std::int32_t TAVRO_CALL TavroDefineNumeros(TavroExecucao* execucao, std::int32_t forma) {
    return tavro::Protegido(kChamadaErrada, [&] {
        if (execucao == nullptr || (forma != TAVRO_NUMEROS_REGIONAIS && forma != TAVRO_NUMEROS_BRASILEIROS))
            return kChamadaErrada;
        return tavro::NaVez(execucao->estado.trava, kChamadaErrada, [&] {
            execucao->estado.trava.AfirmaTrancada();
            execucao->estado.separadores.reset();
            if (forma == TAVRO_NUMEROS_BRASILEIROS)
                execucao->estado.separadores = tavro::plataforma::Separadores{',', '.'};
            return std::int32_t{0};
        });
    });
}

// Sends one record through the run's pipeline and, when desfecho is given, copies its outcome
// there; layout, type and field count are checked against the catalogue before the lock is taken.
TAVRO_API std::int32_t TAVRO_CALL TavroEnviaRegistro(TavroExecucao* execucao, std::int32_t leiaute, std::int32_t tipo,
                                                     const char* const* campos, std::int32_t quantidade,
                                                     TavroDesfecho* desfecho) {
    return tavro::Protegido(std::int32_t{-1}, [&] {
        // Cleared before any check, so a refused call never leaves the previous record's outcome
        // in a reused desfecho.
        if (desfecho != nullptr) desfecho->desfecho.Limpa();
        const tavro::EntradaDoCatalogo* e = EntradaDe(leiaute, tipo);
        // The count must equal the catalogue's, and campos may be null only when that count is 0.
        if (execucao == nullptr || e == nullptr || quantidade != e->argumentos || (quantidade > 0 && campos == nullptr))
            return kChamadaErrada;
        // A view over the host's array, not a copy: its strings must stay alive for the whole
        // call.
        const std::span<const char* const> argumentos(campos, static_cast<std::size_t>(quantidade));
        return tavro::NaVez(execucao->estado.trava, std::int32_t{-1}, [&] {
            execucao->estado.trava.AfirmaTrancada();
            // A run this process did not start (dropped in a child of fork())
            // takes no record: a wrong call, with its reason in the outcome.
            if (execucao->estado.execucao.Herdada) {
                if (desfecho != nullptr)
                    desfecho->desfecho.Acrescenta(0, tavro::kMensagemHerdada, 0, tavro::TipoDeMensagem::Erro,
                                                  std::string_view());
                return kChamadaErrada;
            }
            const std::int32_t r = tavro::ExportaRegistro(execucao->estado, *e->def, argumentos);
            if (desfecho != nullptr) {
                // Copied in the turn: the next record of the run reuses the run's own.
                const tavro::Desfecho& d = execucao->estado.execucao.UltimoDesfecho;
                tavro::Desfecho& para = desfecho->desfecho;
                // Acceptance comes from the pipeline's result, not from the stored outcome: only 0
                // counts as accepted.
                para.aceito = r == 0;
                para.bytesDaLinha = d.bytesDaLinha;
                // Grown, never shrunk, so a desfecho reused across records keeps its slots and
                // only quantas messages are copied.
                if (para.mensagens.size() < d.quantas) para.mensagens.resize(d.quantas);
                for (std::size_t i = 0; i < d.quantas; ++i) para.mensagens[i] = d.mensagens[i];
                para.quantas = d.quantas;
            }
            return r;
        });
    });
}

TAVRO_API std::int32_t TAVRO_CALL TavroContagemDoTipo(TavroExecucao* execucao, std::int32_t tipo,
                                                      TavroContagem* contagem) {
    return tavro::Protegido(kChamadaErrada, [&] {
        const std::string t = TipoDe(tipo);
        // TipoDe returns a type only when IndiceRegistro finds it, so the index read below is
        // never negative.
        if (execucao == nullptr || contagem == nullptr || t.empty()) return kChamadaErrada;
        return tavro::NaVez(execucao->estado.trava, kChamadaErrada, [&] {
            execucao->estado.trava.AfirmaTrancada();
            const auto& r = execucao->estado.execucao.TabRegistros[static_cast<std::size_t>(tavro::IndiceRegistro(t))];
            *contagem = TavroContagem{r.OK, r.Obs, r.Erros};
            return std::int32_t{0};
        });
    });
}

// Finishes the run and returns its FalhasDeEscrita, or -2 for an inherited run or a wrong call;
// the object stays alive and still needs TavroFechaExecucao.
TAVRO_API std::int32_t TAVRO_CALL TavroTerminaExecucao(TavroExecucao* execucao) {
    return tavro::Protegido(kChamadaErrada, [&] {
        if (execucao == nullptr) return kChamadaErrada;
        return tavro::NaVez(execucao->estado.trava, kChamadaErrada, [&] {
            execucao->estado.trava.AfirmaTrancada();
            auto& ex = execucao->estado.execucao;
            if (ex.Herdada) return kChamadaErrada;
            tavro::FinalizaExecucao(execucao->estado);
            return ex.FalhasDeEscrita;
        });
    });
}

// Finishes the run in its turn, then deletes it outside the turn because the lock lives in the
// object; the delete happens even when the guard took its fallback, and the destructor withdraws
// the run from the list.
TAVRO_API void TAVRO_CALL TavroFechaExecucao(TavroExecucao* execucao) {
    if (execucao == nullptr) return;
    tavro::Protegido([&] {
        tavro::NaVez(execucao->estado.trava, 0, [&] {
            execucao->estado.trava.AfirmaTrancada();
            tavro::FinalizaExecucao(execucao->estado);
            return 0;
        });
    });
    delete execucao;
}

// With nothrow, a failed allocation yields nullptr instead of an exception crossing the C
// boundary.
TAVRO_API TavroDesfecho* TAVRO_CALL TavroCriaDesfecho(void) { return new (std::nothrow) TavroDesfecho; }

TAVRO_API void TAVRO_CALL TavroLiberaDesfecho(TavroDesfecho* desfecho) { delete desfecho; }

TAVRO_API std::int32_t TAVRO_CALL TavroDesfechoAceito(const TavroDesfecho* desfecho) {
    return desfecho != nullptr && desfecho->desfecho.aceito ? 1 : 0;
}

TAVRO_API std::int32_t TAVRO_CALL TavroDesfechoQuantidade(const TavroDesfecho* desfecho) {
    return desfecho != nullptr ? static_cast<std::int32_t>(desfecho->desfecho.quantas) : 0;
}

// rotulo and texto point into the desfecho's strings and stay valid only until it is filled again
// or freed; Observacao maps to 1, any other kind to 0.
TAVRO_API std::int32_t TAVRO_CALL TavroDesfechoMensagem(const TavroDesfecho* desfecho, std::int32_t indice,
                                                        TavroMensagem* mensagem) {
    if (desfecho == nullptr || mensagem == nullptr || indice < 0 ||
        static_cast<std::size_t>(indice) >= desfecho->desfecho.quantas)
        return kChamadaErrada;
    const auto& m = desfecho->desfecho.mensagens[static_cast<std::size_t>(indice)];
    *mensagem = TavroMensagem{m.codigo, m.campo, m.tipo == tavro::TipoDeMensagem::Observacao ? 1 : 0, m.rotulo.c_str(),
                              m.texto.c_str()};
    return 0;
}

TAVRO_API std::int32_t TAVRO_CALL TavroDesfechoBytes(const TavroDesfecho* desfecho) {
    return desfecho != nullptr ? tavro::AteInt32(desfecho->desfecho.bytesDaLinha) : 0;
}

// The kind's raw enum value, unlike the 0/1 flag TavroDesfechoMensagem gives.
TAVRO_API std::int32_t TAVRO_CALL TavroDesfechoTipo(const TavroDesfecho* desfecho, std::int32_t indice) {
    if (desfecho == nullptr || indice < 0 || static_cast<std::size_t>(indice) >= desfecho->desfecho.quantas)
        return kChamadaErrada;
    return static_cast<std::int32_t>(desfecho->desfecho.mensagens[static_cast<std::size_t>(indice)].tipo);
}

// Unlike ConfereArquivo_NF_Paulista, the failure text stays in falha and reaches no handler;
// nullptr stands for both a negative result and the guard's fallback.
TAVRO_API TavroConferencia* TAVRO_CALL TavroConfereArquivo(const char* arquivo, const char* diretorio_listas) {
    return tavro::Protegido(static_cast<TavroConferencia*>(nullptr), [&] {
        return Conferencia([&](const auto& achou, tavro::ResumoDoArquivo* resumo) {
            std::string falha;
            return tavro::ConfereArquivo(tavro::plataforma::DoSistema(), std::string(tavro::Texto(arquivo)),
                                         tavro::Texto(diretorio_listas), achou, falha, resumo);
        });
    });
}

TAVRO_API TavroConferencia* TAVRO_CALL TavroConfereBytes(const char* bytes, std::int32_t tamanho,
                                                         const char* diretorio_listas) {
    return tavro::Protegido(static_cast<TavroConferencia*>(nullptr), [&] {
        // A negative size, or null bytes with a positive size, gives nullptr; null bytes with size
        // 0 check an empty input.
        if (tamanho < 0 || (tamanho > 0 && bytes == nullptr)) return static_cast<TavroConferencia*>(nullptr);
        return Conferencia([&](const auto& achou, tavro::ResumoDoArquivo* resumo) {
            std::string falha;
            return tavro::ConfereBytes(
                tavro::plataforma::DoSistema(),
                std::string_view(bytes == nullptr ? "" : bytes, static_cast<std::size_t>(tamanho)),
                tavro::Texto(diretorio_listas), achou, falha, resumo);
        });
    });
}

TAVRO_API std::int32_t TAVRO_CALL TavroConferenciaQuantidade(const TavroConferencia* conferencia) {
    return conferencia != nullptr ? tavro::AteInt32(conferencia->achados.size()) : 0;
}

// tipo, rotulo and mensagem point into the conferencia and stay valid until
// TavroLiberaConferencia.
TAVRO_API std::int32_t TAVRO_CALL TavroConferenciaAchado(const TavroConferencia* conferencia, std::int32_t indice,
                                                         TavroAchado* achado) {
    if (conferencia == nullptr || achado == nullptr || indice < 0 ||
        static_cast<std::size_t>(indice) >= conferencia->achados.size())
        return kChamadaErrada;
    const tavro::Achado& a = conferencia->achados[static_cast<std::size_t>(indice)];
    *achado = TavroAchado{
        tavro::AteInt32(a.linha), a.tipo.c_str(), a.campo, a.rotulo.c_str(), tavro::NomeDaNatureza(a.natureza).data(),
        a.mensagem.c_str()};
    return 0;
}

// A bad index gives 0, not kChamadaErrada, so 0 is also what a missing finding reads as.
TAVRO_API std::int32_t TAVRO_CALL TavroConferenciaCodigo(const TavroConferencia* conferencia, std::int32_t indice) {
    if (conferencia == nullptr || indice < 0 || static_cast<std::size_t>(indice) >= conferencia->achados.size())
        return 0;
    return conferencia->achados[static_cast<std::size_t>(indice)].codigo;
}

// The five porNatureza counts go out in index order; a layout that is neither constant is reported
// as 0.
TAVRO_API std::int32_t TAVRO_CALL TavroConferenciaResumo(const TavroConferencia* conferencia, TavroResumo* resumo) {
    if (conferencia == nullptr || resumo == nullptr) return kChamadaErrada;
    const tavro::ResumoDoArquivo& r = conferencia->resumo;
    const auto n = tavro::AteInt32;
    const auto& k = r.porNatureza;
    *resumo = TavroResumo{r.reconhecido ? 1 : 0,
                          r.leiaute == tavro::Leiaute::CAT9807    ? TAVRO_CAT9807
                          : r.leiaute == tavro::Leiaute::CAT10207 ? TAVRO_CAT10207
                                                                  : 0,
                          n(r.linhas),
                          n(k[0]),
                          n(k[1]),
                          n(k[2]),
                          n(k[3]),
                          n(k[4]),
                          r.cnpj.c_str(),
                          r.inicio.c_str(),
                          r.fim.c_str()};
    return 0;
}

TAVRO_API void TAVRO_CALL TavroLiberaConferencia(TavroConferencia* conferencia) { delete conferencia; }

}  // extern "C"
