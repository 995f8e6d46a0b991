// The record pipeline. A record is data: its type, its field table (label,
// maximum, kind, not-filled message) and its ordered checks. ExportaRegistro
// runs every record through the same steps, in this order: the start guard;
// the values as received (a trailer's computed); each value normalised and
// cut to its field's maximum; the order check; the record's checks, then
// what they cannot see (values that reach the file in no form, the run's
// layout, the invoice, the limits of the trailer and of the file); the
// observation count; write or reject, with the counters and the record's
// own change of state; what follows either outcome. The report (title and
// field lines) is made only for a record that gets a block in the error
// file.
#pragma once

#include <array>
#include <cstdint>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "estado.h"
#include "text/cp1252.h"
#include "text/texto.h"
#include "validation/validadores.h"

namespace tavro {

// A message of a check, as data: its code and its text, as the error file
// writes it. The code is the number the text starts with ("-18   CNPJ ..."
// is -18; 0 for a text that starts with none), taken from the constant when
// it is compiled, so that every outcome, finding and count carries the code
// of the check that made it and no text is read back at run time.
struct Mensagem {
    std::int32_t codigo = 0;
    std::string_view texto;

    constexpr Mensagem() = default;
    constexpr Mensagem(std::int32_t c, std::string_view t) : codigo(c), texto(t) {}
    // From a message constant, its code read from the constant's text (every
    // use is a constant, made when the library is compiled).
    constexpr Mensagem(std::string_view t) : codigo(CodigoDoTexto(t)), texto(t) {}
    constexpr bool empty() const { return texto.empty(); }

private:
    static constexpr std::int32_t CodigoDoTexto(std::string_view m) {
        if (m.size() < 2 || m[0] != '-' || m[1] < '0' || m[1] > '9') return 0;
        std::int32_t n = 0;
        for (std::size_t i = 1; i < m.size() && m[i] >= '0' && m[i] <= '9'; ++i) n = n * 10 + (m[i] - '0');
        return -n;
    }
};

// What a field holds, which says how its value is cleaned: a text; a number
// (digits, or an amount with its decimals); a CPF or CNPJ, written as its
// digits; a date or a date and time, written in the layouts' form.
enum class Especie : std::uint8_t { Texto, Numero, Identificador, Data, DataHora };

struct Campo {
    std::string_view rotulo;  // without its padding
    Mensagem naoPreenchido;   // message when the value is blank; empty: optional field
    std::int16_t largura;     // the label's width in the report, padding included
    std::int16_t maximo;
    Especie especie;
    std::int8_t decimais = 0;  // numbers only: 0 (digits as filtered), 2, 3 or 4

    // An amount: a number with 2, 3 or 4 decimals, read and rounded, not
    // only filtered as texts and other numbers are.
    constexpr bool EhValor() const { return especie == Especie::Numero && decimais >= 2 && decimais <= 4; }
    // A number of plain digits.
    constexpr bool EhDigitos() const { return especie == Especie::Numero && !EhValor(); }
    // The label as reports and findings show it: no padding, no final colon.
    constexpr std::string_view RotuloLimpo() const {
        std::string_view r = rotulo;
        while (!r.empty() && (r.back() == ' ' || r.back() == ':')) r.remove_suffix(1);
        return r;
    }
};

// A field's entry, its sizes checked to fit when the table is compiled.
constexpr Campo Faz(std::string_view rotulo, int largura, int maximo, Especie especie, int decimais,
                    Mensagem naoPreenchido) {
    if (largura < 0 || largura > INT16_MAX || maximo < 0 || maximo > INT16_MAX || decimais < 0 || decimais > 4)
        throw "a field's size out of range";  // not a constant: the table does not compile
    return {rotulo,
            naoPreenchido,
            static_cast<std::int16_t>(largura),
            static_cast<std::int16_t>(maximo),
            especie,
            static_cast<std::int8_t>(decimais)};
}

constexpr Campo CampoTexto(std::string_view rotulo, int largura, int maximo, Mensagem naoPreenchido = {}) {
    return Faz(rotulo, largura, maximo, Especie::Texto, 0, naoPreenchido);
}
constexpr Campo CampoNumero(std::string_view rotulo, int largura, int maximo, int decimais,
                            Mensagem naoPreenchido = {}) {
    return Faz(rotulo, largura, maximo, Especie::Numero, decimais, naoPreenchido);
}
constexpr Campo CampoIdentificador(std::string_view rotulo, int largura, int maximo, Mensagem naoPreenchido = {}) {
    return Faz(rotulo, largura, maximo, Especie::Identificador, 0, naoPreenchido);
}
constexpr Campo CampoData(std::string_view rotulo, int largura, int maximo, Mensagem naoPreenchido = {}) {
    return Faz(rotulo, largura, maximo, Especie::Data, 0, naoPreenchido);
}
constexpr Campo CampoDataHora(std::string_view rotulo, int largura, int maximo, Mensagem naoPreenchido = {}) {
    return Faz(rotulo, largura, maximo, Especie::DataHora, 0, naoPreenchido);
}

// The messages of those defects, and of the rules every record of a run
// follows beyond its own checks, in the order they are added.
inline constexpr Mensagem kMensagemCaractereInvalido{"-95   Campo numérico com caractere inválido :: "_w};
inline constexpr Mensagem kMensagemValorIlegivel{"-94   Valor numérico inválido :: "_w};
inline constexpr Mensagem kMensagemValorLongo{"-91   Valor maior que o tamanho do campo :: "_w};
// The message of a value's defect, followed by the value as received.
Mensagem MensagemDoDefeito(Defeito d);
// An invoice issued outside its file's period: the CAT 98/07 message,
// followed by the period ("DD/MM/AAAA a DD/MM/AAAA"), and the CAT 102/07
// observation, after the field's label.
inline constexpr Mensagem kMensagemForaDoPeriodo{"-90   Data de emissão fora do período do arquivo: "_w};
inline constexpr Mensagem kObservacaoForaDoPeriodo{"Data de emissão fora do período do arquivo"_w};
// Followed by the name of the run's layout, "CAT 102/07" or "CAT 98/07".
inline constexpr Mensagem kMensagemOutroLeiaute{"-96   Registro de outro leiaute: o arquivo é do leiaute "_w};
inline constexpr Mensagem kMensagemLimiteArquivo{
    "-93   Limite de 500 KB do arquivo excedido: este registro não foi gravado"_w};
std::string_view NomeDoLeiaute(Leiaute l);

// What a record's checks see beyond its own values, and what an accepted
// record changes: the invoice it belongs to, the records of its file so far,
// the CAT 98/07 sum and the code lists. A run fills it from its state; the
// checker of finished files from the file it reads.
struct Contexto {
    EstadoNF& nota;
    std::array<TRegistroStat, kNumTipos>& registros;
    std::int64_t& somaNFVCCentavos;
    std::optional<Periodo>& periodo;  // the period of the file's record 10, once accepted
    const FonteLista* cfop;           // null: codes are not looked up
    const FonteLista* ncm;

    std::int32_t Aceitos(std::string_view tipo) const {
        const int i = IndiceRegistro(tipo);
        return i >= 0 ? registros[static_cast<std::size_t>(i)].OK : 0;
    }
};

// A code that a list does not hold; never, when there is no list to look in.
inline bool ForaDaLista(bool (*valida)(std::string_view, const FonteLista&), std::string_view codigo,
                        const FonteLista* lista) {
    return lista != nullptr && !valida(codigo, *lista);
}

// The adjusted values of a record, numbered from 1 as in the layouts, with
// the context they are checked in. A value is a view: of the text received
// when that is already as the file holds it, else of the adjusted copy.
class Valores {
public:
    Valores(const std::vector<std::string_view>& v, std::size_t n, Contexto& ctx) : v_(v), n_(n), ctx_(ctx) {}
    std::string_view operator()(int campo) const { return v_[static_cast<std::size_t>(campo - 1)]; }
    std::size_t size() const { return n_; }
    std::string_view operator[](std::size_t i) const { return v_[i]; }
    Contexto& Ctx() const { return ctx_; }

private:
    const std::vector<std::string_view>& v_;
    std::size_t n_;
    Contexto& ctx_;
};

// One check of a record. `NaoPreenchidos` adds the not-filled message of every
// blank field that has one, in field order. A `Regra` adds its message when
// `falha` says so, followed by the adjusted value of field `campoValor` (0: none).
struct Verificacao {
    enum class Tipo { NaoPreenchidos, Regra } tipo;
    bool (*falha)(const Valores&) = nullptr;
    Mensagem mensagem = {};
    int campoValor = 0;
};

inline constexpr Verificacao kNaoPreenchidos{Verificacao::Tipo::NaoPreenchidos};
constexpr Verificacao Regra(Mensagem mensagem, bool (*falha)(const Valores&), int campoValor = 0) {
    return {Verificacao::Tipo::Regra, falha, mensagem, campoValor};
}

// Where a record stands in its layout's invoices: record 20 opens one, the
// records after it belong to it; records 10 and 90 stand outside. Every record
// of an invoice is counted by its layout's trailer.
enum class NaNota : std::uint8_t { Fora, Abre, Dentro };

struct DefRegistro {
    std::string_view tipo;  // "10", "20", ...
    std::span<const Campo> campos;
    std::span<const Verificacao> verificacoes;
    Leiaute leiaute = Leiaute::Ambos;
    NaNota naNota = NaNota::Fora;
    // The field of the invoice's issue date, which must lie in the file's
    // period (0: none). Outside it, a CAT 98/07 invoice is rejected and a
    // CAT 102/07 one gets an observation.
    int campoEmissao = 0;
    // What else of the record the trailer must hold beyond its count (the
    // CAT 98/07 sum): true when it would not fit.
    bool (*excedeTrailer)(const Valores&) = nullptr;
    // Trailers compute their values instead of receiving them.
    std::vector<std::string> (*calculaValores)(const Contexto&) = nullptr;
    // Change of state of an accepted record, applied once its line is in the
    // file: it cannot fail, or the export would answer -1 for a written line.
    void (*aoAceitar)(const Valores&) noexcept = nullptr;
    // Runs after the record was written or rejected, whatever the outcome;
    // a failure in it does not change the result.
    void (*aoFinal)(EstadoBiblioteca& estado) = nullptr;  // in the run's turn
};

// Runs the record's checks in their order, calling `achou(campo, mensagem,
// valor, naoPreenchido)` for each that fails: the field concerned (0: the
// record as a whole), the message, the adjusted value it ends with (empty:
// none) and whether it is the message of a blank field.
template <class F>
void AplicaVerificacoes(const DefRegistro& def, const Valores& valores, F&& achou) {
    for (const Verificacao& v : def.verificacoes) {
        if (v.tipo == Verificacao::Tipo::NaoPreenchidos) {
            for (std::size_t i = 0; i < def.campos.size(); ++i)
                if (!def.campos[i].naoPreenchido.empty() && EmBranco(valores[i]))
                    achou(static_cast<int>(i) + 1, def.campos[i].naoPreenchido, std::string_view(), true);
        } else if (v.falha(valores)) {
            achou(v.campoValor, v.mensagem,
                  v.campoValor > 0 ? std::string_view(valores(v.campoValor)) : std::string_view(), false);
        }
    }
}

// Runs the pipeline over the library's state the caller hands down (in its
// turn) and returns 0 (accepted) or -1. Never throws.
// A run that keeps its outcomes (GuardaDesfecho) finds the record's in
// UltimoDesfecho; the fields missing from `argumentos` are empty.
std::int32_t ExportaRegistro(EstadoBiblioteca& estado, const DefRegistro& def, std::span<const char* const> argumentos)
    TAVRO_EXIGE(estado.trava);
inline std::int32_t ExportaRegistro(EstadoBiblioteca& estado, const DefRegistro& def,
                                    std::initializer_list<const char*> argumentos) TAVRO_EXIGE(estado.trava) {
    return ExportaRegistro(estado, def, std::span<const char* const>(argumentos.begin(), argumentos.size()));
}

// A value cleaned for the file, before the cut to its field's maximum, and
// what keeps it from the file, if anything.
struct Ajustado {
    std::string_view valor;
    Defeito defeito = Defeito::Nenhum;
    // The length judged against the field's maximum: a date's is that of
    // the text as the filter left it, before it is rewritten DD/MM/AAAA.
    std::size_t medido = SIZE_MAX;  // SIZE_MAX: the value's own
    std::size_t Medido() const { return medido == SIZE_MAX ? valor.size() : medido; }
};

// The field normaliser, by the field's kind. A text loses its leading
// blanks, the bytes the text filter drops, then its leading blanks again; a
// number of digits loses the punctuation of numbers (blanks, ".", "-", "(",
// ")", "+") and holds nothing else; an amount is read under the regional decimal
// separator `decimal` and written with its decimals in the files' form; an
// identifier loses its blanks, ".", "/" and "-"; a date that reads is
// written DD/MM/AAAA (and HH:MM:SS), and one that does not stays a text. A
// number longer than its field's maximum is a defect, never cut.
// The value is a view of `recebido` when that already is the value (the
// usual case: nothing copied), else of `ajustado`, where it was written.
Ajustado NormalizaCampo(std::string_view recebido, const Campo& campo, char decimal, std::string& ajustado);
std::string_view AjustaTexto(std::string_view recebido, std::string& ajustado);

// A value as the report line shows it received: its CR and LF as spaces, so
// that a message holding it cannot break the error file's blocks apart.
void TrocaQuebrasDeLinha(char* inicio, char* fim);
std::string ComoRecebido(std::string_view recebido);

// Whether the record's issue date lies outside its file's period (never
// when there is no period, or the date does not read); the period as its
// message shows it.
bool EmissaoForaDoPeriodo(const DefRegistro& def, const Valores& valores);
std::string DescrevePeriodo(const Periodo& p);
// Keeps the period of an accepted record 10 (its start and end fields).
void GuardaPeriodo(const Valores& valores, int campoInicio, int campoFim) noexcept;

// True when a type from index `primeiro` on already has an accepted record.
bool HaRegistroPosterior(const std::array<TRegistroStat, kNumTipos>& tabela, int primeiro);

}  // namespace tavro
