// CAT 102/07 record 50: transport data, at most one per invoice.
#include "registros_cat10207.h"

#include <iterator>

#include "core/vocabulario.h"
#include "core/pipeline.h"
#include "exportacoes.h"
#include "text/cp1252.h"
#include "text/filtros.h"
#include "text/texto.h"
#include "validation/validadores.h"

namespace tavro {
namespace {

// L is the width that field labels are padded to in observations.
constexpr int L = 37;
// Only the freight mode is required. The carrier identifier, names, plate and volumes may all be
// empty. Volume count has no decimals, and the two weights have three, so the sample writes
// 123,000 and 154,064.
constexpr Campo kCampos[] = {
    CampoNumero("Modalidade do frete:"_w, L, 1, 0,
                "-1   O Registro50 campo \"Modalidade do frete\" não foi preenchido, verifique"_w),
    CampoIdentificador("CNPJ ou CPF:"_w, L, 14),
    CampoTexto("Razão Social ou nome:"_w, L, 60),
    CampoTexto("Inscrição Estadual:"_w, L, 14),
    CampoTexto("Endereço Completo:"_w, L, 60),
    CampoTexto("Nome do município:"_w, L, 60),
    CampoTexto("Sigla da UF:"_w, L, 2),
    CampoTexto("Placa do Veículo:"_w, L, 8),
    CampoTexto("Sigla da UF da Placa:"_w, L, 2),
    CampoNumero("Quantidade de volumes transportados:"_w, L, 15, 0),
    CampoTexto("Espécie dos volumes transportados:"_w, L, 60),
    CampoTexto("Marca dos volumes transportados:"_w, L, 60),
    CampoTexto("Numeração dos volumes transportados:"_w, L, 60),
    CampoNumero("Peso Líquido (em kg):"_w, L, 15, 3),
    CampoNumero("Peso Bruto (em kg):"_w, L, 15, 3),
};

// One-based positions into kCampos: the freight mode is the first field and the carrier's CNPJ or
// CPF the second.
enum { kModalidade = 1, kTransportador = 2 };

// The one-per-invoice rule reads TemRegistro50, set only when a record 50 is accepted, so a
// rejected record 50 does not block a later one.
constexpr Verificacao kVerificacoes[] = {
    kNaoPreenchidos,
    Regra("-2   Só deve haver 1(um) Registro50 por NF :: Função Registro50 chamada mais de 1(uma) vez"_w,
          [](const Valores& v) { return v.Ctx().nota.TemRegistro50; }),
    // The validator accepts 0 and 1, so the message names those.
    Regra(
        "-3   Modalidade do Frete Inválida. Valores esperados: \"0\" ou \"1\" :: "_w,
        [](const Valores& v) { return !TipoFreteValido(v(kModalidade)); }, kModalidade),
    Regra(
        "-4   CNPJ ou CPF Inválido :: "_w,
        [](const Valores& v) {
            // The identifier is read once and used by both tests below.
            const auto& d = v(kTransportador);
            // A blank identifier, even all spaces, passes. Anything else must validate as a CPF or
            // a CNPJ, so "123" and "abc" both give -4.
            return !EmBranco(d) && !IdentificadorValido(d, Identificador::CPFouCNPJ);
        },
        kTransportador),
    Regra("-5   NFs de Cancelamento não podem possuir registros 30, 40, 50 e 60"_w,
          [](const Valores& v) { return !ItemPermitidoNaNF(v.Ctx().nota.FuncaoNFAtual); }),
};

}  // namespace

// Compile-time guard: the exported function's argument count must equal the fifteen entries of
// kCampos.
static_assert(UmArgumentoPorCampo("Registro50_CAT10207", std::size(kCampos)));  // one argument per field

// Accepting a record 50 sets the invoice's flag, which the -2 rule checks on the next record 50.
const DefRegistro kRegistro50_CAT10207{
    .tipo = "50",
    .campos = kCampos,
    .verificacoes = kVerificacoes,
    .leiaute = Leiaute::CAT10207,
    .naNota = NaNota::Dentro,
    .aoAceitar = [](const Valores& v) noexcept { v.Ctx().nota.TemRegistro50 = true; }};

}  // namespace tavro
