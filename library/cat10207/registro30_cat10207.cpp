// CAT 102/07 record 30: an item of the current invoice.
#include "registros_cat10207.h"

#include <iterator>

#include "core/vocabulario.h"
#include "core/pipeline.h"
#include "exportacoes.h"
#include "text/cp1252.h"
#include "text/texto.h"
#include "validation/validadores.h"

namespace tavro {
namespace {

// L is the width that each field label is padded to when an observation about the field is
// written, as the padded label in the test's cut-length observation shows; one field below passes
// 43 instead.
constexpr int L = 44;
// Each entry gives a label, a label width, a maximum length and, for numbers, the count of
// decimals, so quantity 1500,5 is written as 1500,5000. A trailing message marks the field as
// required: kNaoPreenchidos reports that message when the field is blank. Fields without one, such
// as the code, NCM and both IPI values, may be left empty.
constexpr Campo kCampos[] = {
    CampoTexto("Código do produto ou serviço:"_w, L, 60),
    CampoTexto("Descrição do produto ou serviço:"_w, L, 120,
               "-1   O Registro30 campo \"Descrição do produto ou serviço\" não foi preenchido, verifique"_w),
    CampoTexto("Código NCM:"_w, L, 8),
    CampoTexto("Unidade Comercial:"_w, L, 6,
               "-2   O Registro30 campo \"Unidade Comercial\" não foi preenchido, verifique"_w),
    CampoNumero("Quantidade Comercial:"_w, L, 12, 4,
                "-3   O Registro30 campo \"Quantidade Comercial\" não foi preenchido, verifique"_w),
    CampoNumero("Valor Unitário de comercialização:"_w, 43, 16, 4,
                "-4   O Registro30 campo \"Valor Unitário de comercialização\" não foi preenchido, verifique"_w),
    CampoNumero(
        "Valor Total Bruto dos Produtos ou Serviços:"_w, L, 15, 2,
        "-5   O Registro30 campo \"Valor Total Bruto dos Produtos ou Serviços\" não foi preenchido, verifique"_w),
    CampoNumero("Código da Situação Tributária:"_w, L, 3, 0,
                "-6   O Registro30 campo \"Código da Situação Tributária\" não foi preenchido, verifique"_w),
    CampoNumero("Alíquota do imposto ICMS:"_w, L, 5, 2,
                "-7   O Registro30 campo \"Alíquota do imposto ICMS:\" não foi preenchido, verifique"_w),
    CampoNumero("Alíquota do IPI:"_w, L, 5, 2),
    CampoNumero("Valor do IPI:"_w, L, 15, 2),
};

// One-based positions into kCampos, used with v(k): NCM is the third field and CST the eighth.
enum { kNCM = 3, kCST = 8 };

// Checks run in this order, so blank-field messages come before rule messages. Each Regra fails
// when its lambda returns true, and the value of the named field is appended after "::". A blank
// CST therefore gives both -6 and -8. A blank NCM skips -9, and any other value must be accepted
// by NCMValido against the context's list. For example, the seven-digit 2206009 is refused.
constexpr Verificacao kVerificacoes[] = {
    kNaoPreenchidos,
    Regra(
        "-8   Código de Situação Tributária (CST) inválida :: "_w, [](const Valores& v) { return !CSTValido(v(kCST)); },
        kCST),
    Regra(
        "-9   Nomenclatura Comum do Mercosul (NCM) inválida :: "_w,
        [](const Valores& v) { return !EmBranco(v(kNCM)) && ForaDaLista(NCMValido, v(kNCM), v.Ctx().ncm); }, kNCM),
    Regra("-10   NFs de Cancelamento não podem possuir registros 30, 40, 50 e 60"_w,
          [](const Valores& v) { return !ItemPermitidoNaNF(v.Ctx().nota.FuncaoNFAtual); }),
};

}  // namespace

// Checked at compile time: the exported Registro30_CAT10207 must take exactly as many arguments as
// kCampos has entries (eleven), or the build fails.
static_assert(UmArgumentoPorCampo("Registro30_CAT10207", std::size(kCampos)));  // one argument per field

// NaNota::Dentro makes the record belong to an open invoice. In the tests, such records are
// refused with -99 after a rejected record 20, until a record 20 is accepted again.
const DefRegistro kRegistro30_CAT10207{"30", kCampos, kVerificacoes, Leiaute::CAT10207, NaNota::Dentro};

}  // namespace tavro
