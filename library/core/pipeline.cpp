#include "pipeline.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include "estado.h"
#include "execucao.h"
#include "gravacao.h"
#include "numero.h"
#include "text/cp1252.h"
#include "text/filtros.h"
#include "text/texto.h"
#include "text/utf8.h"

namespace tavro {

// The messages of the rules every record of an invoice or a file follows.
constexpr Mensagem kMensagemNotaRejeitada{"-99   Registro20 da NF rejeitado: este registro não foi gravado"_w};
constexpr Mensagem kMensagemLimiteDoTrailer{"-98   Limite do Registro90 excedido: este registro não foi gravado"_w};
constexpr Mensagem kMensagemNaoGravado{"-97   Registro não gravado: erro ao escrever no arquivo de saída"_w};
namespace {

// The label padded with spaces to its width.
void AcrescentaRotulo(std::string& s, const Campo& c) {
    static constexpr std::string_view kEspacos = "                                                                ";
    s.append(c.rotulo);
    std::size_t falta =
        c.largura > static_cast<int>(c.rotulo.size()) ? static_cast<std::size_t>(c.largura) - c.rotulo.size() : 0;
    for (; falta > kEspacos.size(); falta -= kEspacos.size()) s.append(kEspacos);
    s.append(kEspacos.substr(0, falta));
}

// The observation of a field: its padded label, a tab, the text.
void Observa(ListaLinhas& observacoes, const Campo& c, std::string_view texto) {
    std::string& obs = observacoes.Abre();
    AcrescentaRotulo(obs, c);
    obs += '\t';
    obs += texto;
    observacoes.Fecha();
}

// Cuts to the maximum, with its observation in `observacoes` (true when
// there is one). A number is never cut (it would be another number): its
// length is a defect.
bool CortaNoMaximo(const Ajustado& a, const Campo& c, ListaLinhas& observacoes, std::string_view& cortado) {
    const std::size_t maximo = c.maximo > 0 ? static_cast<std::size_t>(c.maximo) : 0;
    cortado = a.valor;
    if (c.especie == Especie::Numero || a.Medido() <= maximo) return false;
    Observa(observacoes, c,
            "Quantidade de caracteres maior que o permitido - Permitido: " + std::to_string(c.maximo) +
                "; Passados: " + std::to_string(a.Medido()));
    // Cut, an identifier would be another one: it stays whole, and invalid.
    if (c.especie != Especie::Identificador) cortado = a.valor.substr(0, std::min(maximo, a.valor.size()));
    return true;
}

// The report line of a field: "\t", the padded label, "\t", the value as
// received, " -> ", the adjusted one. Made where it is written, from the
// field's constant table: nothing is kept between records, so runs in other
// threads share nothing here.
void AcrescentaLinhaDoRelatorio(ListaLinhas& relatorio, const Campo& campo, std::string_view recebido,
                                std::string_view ajustado, bool recebidoSemControle) {
    static constexpr std::string_view kSeta = " -> ";
    const std::size_t rotulo = std::max(campo.rotulo.size(), static_cast<std::size_t>(std::max<int>(campo.largura, 0)));
    char* d = relatorio.Acrescenta(1 + rotulo + 1 + recebido.size() + kSeta.size() + ajustado.size());
    *d++ = '\t';
    std::memcpy(d, campo.rotulo.data(), campo.rotulo.size());
    std::memset(d + campo.rotulo.size(), ' ', rotulo - campo.rotulo.size());
    d += rotulo;
    *d++ = '\t';
    // The value as received, but a line break in it would break the error
    // file's blocks apart: CR and LF are shown as spaces.
    if (!recebido.empty()) std::memcpy(d, recebido.data(), recebido.size());
    if (!recebidoSemControle && TemControle(recebido)) TrocaQuebrasDeLinha(d, d + recebido.size());
    d += recebido.size();
    std::memcpy(d, kSeta.data(), kSeta.size());
    d += kSeta.size();
    if (!ajustado.empty()) std::memcpy(d, ajustado.data(), ajustado.size());
}

// Whether the record's line would take a CAT 98/07 file past its limit,
// less what its trailer needs when the record is not the trailer.
bool PassaDoLimite(const DefRegistro& def, const EstadoExecucao& ex, std::string_view linha) {
    const Leiaute leiaute = def.leiaute != Leiaute::Ambos ? def.leiaute : ex.LeiauteDaExecucao;
    if (leiaute != Leiaute::CAT9807) return false;
    // A file yet to be made starts with the 3 bytes of its mark; a line ends in CR LF.
    const std::uint64_t marca = ex.TamanhoSaida == 0 ? 3 : 0;
    const std::uint64_t depois = ex.TamanhoSaida + marca + TamanhoUtf8(linha) + 2;
    const std::uint64_t limite =
        def.calculaValores != nullptr ? kLimiteArquivoCat9807 : kLimiteArquivoCat9807 - kReservaDoTrailerCat9807;
    return depois > limite;
}

// The type, then "|" and each adjusted value, in one piece.
void MontaLinha(std::string& linha, std::string_view tipo, const Valores& valores) {
    std::size_t tamanho = tipo.size() + valores.size();
    for (std::size_t i = 0; i < valores.size(); ++i) tamanho += valores[i].size();
    linha.resize(tamanho);
    char* d = linha.data();
    std::memcpy(d, tipo.data(), tipo.size());
    d += tipo.size();
    for (std::size_t i = 0; i < valores.size(); ++i) {
        *d++ = '|';
        const std::string_view v = valores[i];
        if (!v.empty()) std::memcpy(d, v.data(), v.size());
        d += v.size();
    }
}

// One record's pass through the pipeline: its context, its values as
// received and as adjusted, and the steps Executa takes in order. The
// value buffers are the thread's scratch (Rascunho), reused from record to
// record; a value already as the file holds it stays a view of what was
// received.
class Passagem {
public:
    Passagem(EstadoBiblioteca& estado, const DefRegistro& def)
        : def_(def),
          estado_(estado),
          ex_(estado.execucao),
          rascunho_(estado.rascunhos),
          listas_(ListasGuardadas()),
          cfop_{ex_.ArqCFOP, estado.So(), listas_.cfop, false, ex_.PastaEntrada, "cfop.res"},
          ncm_{ex_.ArqNCM, estado.So(), listas_.ncm, false, ex_.PastaEntrada, "ncm.res"},
          ctx_{estado.nota, ex_.TabRegistros, ex_.SomaNFVCCentavos, ex_.PeriodoDoArquivo, &cfop_, &ncm_},
          n_(def.campos.size()),
          recebido_(rascunho_.recebidos),
          copias_(rascunho_.ajustados),
          ajustados_(rascunho_.valores),
          defeitos_(rascunho_.defeitos),
          valores_(ajustados_, n_, ctx_),
          indice_(IndiceRegistro(def.tipo)),
          stat_(indice_ >= 0 ? ex_.TabRegistros[static_cast<std::size_t>(indice_)] : vazio_) {}

    // The values as received, each measured once; a trailer's are computed.
    void Recebe(std::span<const char* const> argumentos, std::size_t& recebidos) {
        rascunho_.marcasErros.clear();
        rascunho_.marcasObs.clear();
        if (def_.calculaValores != nullptr) calculados_ = def_.calculaValores(ctx_);
        recebido_.resize(n_);
        for (std::size_t i = 0; i < n_; ++i) {
            if (def_.calculaValores != nullptr)
                recebido_[i] = i < calculados_.size() ? calculados_[i] : std::string_view();
            else
                recebido_[i] = i < argumentos.size() ? Texto(argumentos[i]) : std::string_view();
            recebidos += recebido_[i].size();
        }
    }

    // Each value adjusted to the file's form and cut to its field's maximum.
    // Amounts arrive with the regional decimal separator; a trailer's are
    // computed in the files' form.
    void Normaliza() {
        estado_.trava.AfirmaTrancada();
        const char decimal =
            def_.calculaValores != nullptr ? kSeparadoresDoArquivo.decimal : SeparadoresDoHospedeiro(estado_).decimal;
        if (copias_.size() < n_) copias_.resize(n_);
        ajustados_.resize(n_);
        defeitos_.resize(n_);
        for (std::size_t i = 0; i < n_; ++i) {
            const Ajustado a = NormalizaCampo(recebido_[i], def_.campos[i], decimal, copias_[i]);
            defeitos_[i] = a.defeito;
            if (CortaNoMaximo(a, def_.campos[i], ex_.ListaObs, ajustados_[i]))
                rascunho_.marcasObs.push_back({0, static_cast<std::int32_t>(i) + 1, TipoDeMensagem::Observacao});
        }
    }

    // A record of a type that comes before one already accepted.
    void ObservaOrdem() {
        if (HaRegistroPosterior(ex_.TabRegistros, indice_ + 1)) {
            ex_.ListaObs.emplace_back("\tQuebra de sequência conforme Lógica de Ordenação Inter-Registros."_w);
            rascunho_.marcasObs.push_back({0, 0, TipoDeMensagem::Observacao});
        }
    }

    // The record's own checks, in their order; then what they cannot see:
    // values that reach the file in no form, the invoice's period, the
    // run's layout, whether the record's invoice was written, whether the
    // trailer and the file can still hold it.
    void Verifica() {
        AplicaVerificacoes(
            def_, valores_, [&](int campo, const Mensagem& mensagem, std::string_view valor, bool naoPreenchido) {
                Erro(mensagem, valor, campo, naoPreenchido ? TipoDeMensagem::NaoPreenchido : TipoDeMensagem::Erro);
            });
        for (std::size_t i = 0; i < n_; ++i)
            if (defeitos_[i] != Defeito::Nenhum)
                Erro(MensagemDoDefeito(defeitos_[i]), ComoRecebido(recebido_[i]), static_cast<int>(i) + 1);
        if (EmissaoForaDoPeriodo(def_, valores_)) {
            // The published rule is CAT 98/07's; a CAT 102/07 invoice is only told.
            if (def_.leiaute == Leiaute::CAT9807) {
                Erro(kMensagemForaDoPeriodo, DescrevePeriodo(*ctx_.periodo), def_.campoEmissao);
            } else {
                Observa(ex_.ListaObs, def_.campos[static_cast<std::size_t>(def_.campoEmissao - 1)],
                        kObservacaoForaDoPeriodo.texto);
                rascunho_.marcasObs.push_back(
                    {kObservacaoForaDoPeriodo.codigo, def_.campoEmissao, TipoDeMensagem::Observacao});
            }
        }
        if (def_.leiaute != Leiaute::Ambos && ex_.LeiauteDaExecucao != Leiaute::Ambos &&
            def_.leiaute != ex_.LeiauteDaExecucao)
            Erro(kMensagemOutroLeiaute, NomeDoLeiaute(ex_.LeiauteDaExecucao));
        const auto leiaute = static_cast<std::size_t>(def_.leiaute);
        if (def_.naNota == NaNota::Dentro && ex_.NotaRejeitada[leiaute]) Erro(kMensagemNotaRejeitada);
        if (def_.naNota != NaNota::Fora &&
            (stat_.OK >= kMaximoPorTipo || (def_.excedeTrailer != nullptr && def_.excedeTrailer(valores_))))
            Erro(kMensagemLimiteDoTrailer);
        MontaLinha(rascunho_.linha, def_.tipo, valores_);
        if (ex_.GuardaDesfecho)
            ex_.UltimoDesfecho.bytesDaLinha =
                static_cast<std::uint32_t>(std::min<std::size_t>(TamanhoUtf8(rascunho_.linha) + 2, UINT32_MAX));
        if (PassaDoLimite(def_, ex_, rascunho_.linha)) Erro(kMensagemLimiteArquivo);
    }

    void ContaObservacoes() {
        if (!ex_.ListaObs.empty()) ++stat_.Obs;
    }

    // With no error the line goes to the file: the record is counted and
    // changes the run's state. Otherwise, or when the line could not be
    // written, its block goes to the error file. A record with observations
    // gets its report either way.
    std::int32_t GravaOuRejeita() {
        estado_.trava.AfirmaTrancada();  // a record runs in its run's turn (Executa)
        std::int32_t resultado = -1;
        if (!ex_.ListaErros.empty() || !ex_.ListaObs.empty()) Relata();
        if (ex_.ListaErros.empty()) {
            GuardaDesfecho(true);
            if (GravaSaida(estado_, rascunho_.linha)) {
                ++stat_.OK;
                if (def_.leiaute != Leiaute::Ambos) ex_.LeiauteDaExecucao = def_.leiaute;
                if (def_.aoAceitar != nullptr) def_.aoAceitar(valores_);
                resultado = 0;
            } else {
                // Not in the file, so not accepted: it is reported like any
                // rejected record and changes no state.
                Relata();
                Erro(kMensagemNaoGravado, {}, 0, TipoDeMensagem::Escrita);
            }
        }
        if (resultado != 0) {
            GuardaDesfecho(false);
            GravaErros(estado_);
            ++stat_.Erros;
        }
        return resultado;
    }

    // What follows either outcome: whether the invoice a record 20 opened was
    // written, and the record's own last step.
    void Conclui(std::int32_t resultado) {
        estado_.trava.AfirmaTrancada();
        if (def_.naNota == NaNota::Abre) ex_.NotaRejeitada[static_cast<std::size_t>(def_.leiaute)] = resultado != 0;
        if (def_.aoFinal == nullptr) return;
        try {
            def_.aoFinal(estado_);
        } catch (...) {
            EsvaziaListas(ex_);  // out of memory half way: the next record starts clean
        }
    }

private:
    void Erro(const Mensagem& mensagem, std::string_view valor = {}, int campo = 0,
              TipoDeMensagem tipo = TipoDeMensagem::Erro) {
        ex_.ListaErros.Abre().append(mensagem.texto).append(valor);
        ex_.ListaErros.Fecha();
        rascunho_.marcasErros.push_back({mensagem.codigo, campo, tipo});
    }

    // The record's outcome as data, for a run that keeps it: taken before
    // the writers empty the lists, and again if the line could not be written.
    void GuardaDesfecho(bool aceito) {
        if (!ex_.GuardaDesfecho) return;
        Desfecho& d = ex_.UltimoDesfecho;
        const std::uint32_t bytes = d.bytesDaLinha;  // measured when the line was made
        d.Limpa();
        d.bytesDaLinha = bytes;
        d.aceito = aceito;
        const auto guarda = [&](const ListaLinhas& lista, const std::vector<MarcaDaMensagem>& marcas,
                                TipoDeMensagem padrao) {
            for (std::size_t i = 0; i < lista.size(); ++i) {
                const MarcaDaMensagem marca = i < marcas.size() ? marcas[i] : MarcaDaMensagem{0, 0, padrao};
                std::int32_t campo = marca.campo;
                if (campo < 0 || static_cast<std::size_t>(campo) > n_) campo = 0;
                d.Acrescenta(
                    marca.codigo, lista[i], campo, marca.tipo,
                    campo > 0 ? def_.campos[static_cast<std::size_t>(campo - 1)].RotuloLimpo() : std::string_view());
            }
        };
        guarda(ex_.ListaErros, rascunho_.marcasErros, TipoDeMensagem::Erro);
        guarda(ex_.ListaObs, rascunho_.marcasObs, TipoDeMensagem::Observacao);
    }

    // The report (title and a line per field), made only for a record that
    // gets a block in the error file, and once. A value kept whole (the
    // adjusted value is the text received itself) holds no byte below 32:
    // every normaliser drops them, or keeps a value whole only when it is
    // digits and separators.
    void Relata() {
        if (!ex_.ListaRelatorio.empty()) return;
        ex_.ListaRelatorio.Abre().append("REGISTRO ").append(def_.tipo);
        ex_.ListaRelatorio.Fecha();
        for (std::size_t i = 0; i < n_; ++i) {
            const bool inteiro =
                ajustados_[i].data() == recebido_[i].data() && ajustados_[i].size() == recebido_[i].size();
            AcrescentaLinhaDoRelatorio(ex_.ListaRelatorio, def_.campos[i], recebido_[i], ajustados_[i], inteiro);
        }
    }

    const DefRegistro& def_;
    EstadoBiblioteca& estado_;
    EstadoExecucao& ex_;
    Rascunhos& rascunho_;
    ListasDaThread& listas_;
    const FonteLista cfop_, ncm_;
    Contexto ctx_;
    const std::size_t n_;
    std::vector<std::string> calculados_;
    std::vector<std::string_view>& recebido_;
    std::vector<std::string>& copias_;
    std::vector<std::string_view>& ajustados_;
    std::vector<Defeito>& defeitos_;
    const Valores valores_;
    const int indice_;
    TRegistroStat vazio_;
    TRegistroStat& stat_;
};

// The steps of every record, in order (see the header).
std::int32_t Executa(EstadoBiblioteca& estado, const DefRegistro& def, std::span<const char* const> argumentos,
                     std::size_t& recebidos) TAVRO_EXIGE(estado.trava) {
    estado.execucao.UltimoDesfecho.Limpa();
    if (!VerificaInicio(estado)) return -1;
    Passagem passagem(estado, def);
    passagem.Recebe(argumentos, recebidos);
    passagem.Normaliza();
    passagem.ObservaOrdem();
    passagem.Verifica();
    passagem.ContaObservacoes();
    const std::int32_t resultado = passagem.GravaOuRejeita();
    passagem.Conclui(resultado);
    return resultado;
}

}  // namespace

Mensagem MensagemDoDefeito(Defeito d) {
    switch (d) {
        case Defeito::ValorIlegivel:
            return kMensagemValorIlegivel;
        case Defeito::CaractereInvalido:
            return kMensagemCaractereInvalido;
        case Defeito::ValorLongo:
            return kMensagemValorLongo;
        case Defeito::Nenhum:
            break;
    }
    return {};
}

bool EmissaoForaDoPeriodo(const DefRegistro& def, const Valores& valores) {
    const auto& periodo = valores.Ctx().periodo;
    if (def.campoEmissao <= 0 || !periodo) return false;
    const Campo& c = def.campos[static_cast<std::size_t>(def.campoEmissao - 1)];
    const std::string_view v = valores(def.campoEmissao);
    const auto data = c.especie == Especie::DataHora ? LeDataHora(v) : LeData(v);
    return data && !periodo->Contem(*data);
}

std::string DescrevePeriodo(const Periodo& p) {
    char t[23];
    EscreveData(p.inicio, false, t);
    std::memcpy(t + 10, " a ", 3);
    EscreveData(p.fim, false, t + 13);
    return std::string(t, 23);
}

void GuardaPeriodo(const Valores& valores, int campoInicio, int campoFim) noexcept {
    const auto inicio = LeData(valores(campoInicio)), fim = LeData(valores(campoFim));
    if (inicio && fim) valores.Ctx().periodo = Periodo{*inicio, *fim};
}

std::string_view NomeDoLeiaute(Leiaute l) {
    return l == Leiaute::CAT9807 ? "CAT 98/07" : l == Leiaute::CAT10207 ? "CAT 102/07" : "";
}

bool HaRegistroPosterior(const std::array<TRegistroStat, kNumTipos>& tabela, int primeiro) {
    for (int i = primeiro < 0 ? 0 : primeiro; i < kNumTipos; ++i)
        if (tabela[static_cast<std::size_t>(i)].OK != 0) return true;
    return false;
}

std::int32_t ExportaRegistro(EstadoBiblioteca& estado, const DefRegistro& def,
                             std::span<const char* const> argumentos) {
    std::int32_t resultado = -1;
    std::size_t recebidos = 0;
    try {
        resultado = Executa(estado, def, argumentos, recebidos);
    } catch (...) {
        // Out of memory before the line was written (nothing after it can
        // fail): the record is not in the file, counts as rejected, and the
        // next one starts with empty lists.
        auto& ex = estado.execucao;
        EsvaziaListas(ex);
        const int indice = IndiceRegistro(def.tipo);
        if (ex.Iniciado && indice >= 0) ++ex.TabRegistros[static_cast<std::size_t>(indice)].Erros;
        recebidos = SIZE_MAX;
    }
    try {
        AparaMemoriaDepoisDoRegistro(estado, recebidos);
    } catch (...) {
        // Giving memory back is no part of the record's outcome.
    }
    return resultado;
}

}  // namespace tavro
