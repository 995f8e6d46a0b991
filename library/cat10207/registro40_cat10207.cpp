// CAT 102/07 record 40: the invoice totals, at most one per invoice.
#include "registros_cat10207.h"

#include <iterator>

#include "core/vocabulario.h"
#include "core/pipeline.h"
#include "exportacoes.h"
#include "text/cp1252.h"
#include "validation/validadores.h"

namespace tavro {
namespace {

// L is the width that field labels are padded to in observations.
constexpr int L = 64;
// Every record-40 field is money: 15 characters with 2 decimals, so "1" is written as 1,00.
// Passing naoPreenchido makes the field required. Only the first seven fields below get one, and a
// record carrying just those seven is accepted with the other columns left empty.
constexpr Campo Valor(std::string_view rotulo, Mensagem naoPreenchido = {}) {
    return CampoNumero(rotulo, L, 15, 2, naoPreenchido);
}
// The order here is the order of the exported arguments and of the columns in the written line.
constexpr Campo kCampos[] = {
    Valor("Base de Cálculo do ICMS:"_w,
          "-1   O Registro40 campo \"Base de Cálculo do ICMS\" não foi preenchido, verifique"_w),
    Valor("Valor Total do ICMS:"_w, "-2   O Registro40 campo \"Valor Total do ICMS\" não foi preenchido, verifique"_w),
    Valor("Base de Cálculo do ICMS ST:"_w,
          "-3   O Registro40 campo \"Base de Cálculo do ICMS ST\" não foi preenchido, verifique"_w),
    Valor("Valor Total do ICMS ST:"_w,
          "-4   O Registro40 campo \"Valor Total do ICMS ST\" não foi preenchido, verifique"_w),
    Valor("Valor Total dos produtos e serviços:"_w,
          "-5   O Registro40 campo \"Valor Total dos produtos e serviços\" não foi preenchido, verifique"_w),
    Valor("Valor Total do Frete:"_w,
          "-6   O Registro40 campo \"Valor Total do Frete\" não foi preenchido, verifique"_w),
    Valor("Valor Total do Seguro:"_w,
          "-7   O Registro40 campo \"Valor Total do Seguro:\" não foi preenchido, verifique"_w),
    Valor("Valor Total do Desconto:"_w),
    Valor("Valor Total do IPI:"_w),
    Valor("Outras Despesas acessórias:"_w),
    Valor("Valor Total da NF:"_w),
    Valor("Valor Total Serviços sob não-incidência ou não tributados ICMS:"_w),
    Valor("Alíquota do ISS:"_w),
    Valor("Valor Total do ISS:"_w),
};

// The -8 rule reads TemRegistro40, which only aoAceitar sets. A record 40 that fails any check
// therefore leaves the flag clear, and a corrected record 40 may still follow. Once one is
// accepted, every later record 40 of the same invoice is refused. The cancellation rule rejects
// any record 40 while the current invoice's function does not allow items.
constexpr Verificacao kVerificacoes[] = {
    kNaoPreenchidos,
    Regra("-8   Só deve haver 1(um) Registro40 por NF :: Função Registro40 chamada mais de 1(uma) vez"_w,
          [](const Valores& v) { return v.Ctx().nota.TemRegistro40; }),
    Regra("-9   NFs de Cancelamento não podem possuir registros 30, 40, 50 e 60"_w,
          [](const Valores& v) { return !ItemPermitidoNaNF(v.Ctx().nota.FuncaoNFAtual); }),
};

}  // namespace

// Compile-time guard that the exported function takes one argument per kCampos entry (fourteen).
static_assert(UmArgumentoPorCampo("Registro40_CAT10207", std::size(kCampos)));  // one argument per field

// Designated initializers name only the hooks this record uses.
const DefRegistro kRegistro40_CAT10207{
    .tipo = "40",
    .campos = kCampos,
    .verificacoes = kVerificacoes,
    .leiaute = Leiaute::CAT10207,
    .naNota = NaNota::Dentro,
    .aoAceitar = [](const Valores& v) noexcept { v.Ctx().nota.TemRegistro40 = true; }};

}  // namespace tavro
