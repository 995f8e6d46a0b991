// CAT 102/07 record 20: the invoice header. An accepted one opens the invoice
// that records 30 to 60 belong to.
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

// The 45-character label width is shared by every field below, so changing L changes the padding
// of all of them at once.
constexpr int L = 45;  // every label is padded to 45 characters
// Field order matters: the enum below addresses fields by their 1-based position in this array. A
// trailing message is the "not filled" error for that field. Fields without one, such as the
// cancellation justification, CEP or recipient CNPJ/CPF, may stay blank.
constexpr Campo kCampos[] = {
    CampoTexto("Função do Registro:"_w, L, 1,
               "-1   O Registro20 campo \"Função do Registro\" não foi preenchido, verifique"_w),
    CampoTexto("Justificativa do Cancelamento:"_w, L, 255),
    CampoTexto("Descrição da Natureza da Operação:"_w, L, 60,
               "-2   O Registro20 campo \"Descrição da Natureza da Operação\" não foi preenchido, verifique"_w),
    CampoNumero("Série da Nota Fiscal:"_w, L, 3, 0,
                "-3   O Registro20 campo \"Série da Nota Fiscal\" não foi preenchido, verifique"_w),
    CampoNumero("Número da Nota Fiscal:"_w, L, 9, 0,
                "-4   O Registro20 campo \"Número da Nota Fiscal\" não foi preenchido, verifique"_w),
    CampoDataHora("Data de emissão da Nota Fiscal:"_w, L, 19,
                  "-5   O Registro20 campo \"Data de emissão da Nota Fiscal\" não foi preenchido, verifique"_w),
    CampoDataHora("Data de Saída ou da Entrada da Mercadoria:"_w, L, 19),
    CampoNumero("Tipo da Nota Fiscal:"_w, L, 1, 0,
                "-6   O Registro20 campo \"Tipo da Nota Fiscal\" não foi preenchido, verifique"_w),
    CampoNumero("Código Fiscal de Operações e Prestações:"_w, L, 4, 0,
                "-7   O Registro20 campo \"Código Fiscal de Operações e Prestações\" não foi preenchido, verifique"_w),
    CampoNumero("IE do Substituto Tributário na UF de destino:"_w, L, 14, 0),
    CampoTexto("Inscrição Municipal do Emitente:"_w, L, 15),
    CampoIdentificador("CNPJ ou CPF do destinatário:"_w, L, 14),
    CampoTexto("Razão Social ou nome do destinatário:"_w, L, 60,
               "-8   O Registro20 campo \"Razão Social ou nome do destinatário\" não foi preenchido, verifique"_w),
    CampoTexto("Logradouro:"_w, L, 60, "-9   O Registro20 campo \"Logradouro\" não foi preenchido, verifique"_w),
    CampoTexto("Número:"_w, L, 60, "-10   O Registro20 campo \"Número\" não foi preenchido, verifique"_w),
    CampoTexto("Complemento:"_w, L, 60),
    CampoTexto("Bairro:"_w, L, 60, "-11   O Registro20 campo \"Bairro\" não foi preenchido, verifique"_w),
    CampoTexto("Nome do município:"_w, L, 60,
               "-12   O Registro20 campo \"Nome do município\" não foi preenchido, verifique"_w),
    CampoTexto("Sigla da UF:"_w, L, 2, "-13   O Registro20 campo \"Sigla da UF\" não foi preenchido, verifique"_w),
    CampoNumero("Código do CEP:"_w, L, 8, 0),
    CampoTexto("Nome do País:"_w, L, 60),
    CampoNumero("Telefone:"_w, L, 10, 0),
    CampoTexto("IE do Destinatário:"_w, L, 14),
};

// Each value is a field's 1-based position in kCampos. For example, kEmissao = 6 is "Data de
// emissão da Nota Fiscal", the sixth entry, and kUF = 19 is "Sigla da UF". Inserting or reordering
// fields above shifts these positions, and each affected constant must be updated with them.
enum {
    kFuncao = 1,
    kJustificativa = 2,
    kEmissao = 6,
    kSaida = 7,
    kTipoNF = 8,
    kCFOP = 9,
    kDestinatario = 12,
    kUF = 19,
    kCEP = 20,
};

// The blank-field check runs first, followed by the rules. A rule flags the record when its lambda
// returns true. The trailing constant names the field the rule is about.
constexpr Verificacao kVerificacoes[] = {
    kNaoPreenchidos,
    Regra(
        "-14   Função do Registro Inválida. Valores esperados: \"I\", \"R\" ou \"C\" :: "_w,
        [](const Valores& v) { return !FuncaoRegistroValida(v(kFuncao)); }, kFuncao),
    // "cancelamente", "Inválido Inválida" (-22): the messages are kept byte for
    // byte as the files have always carried them.
    Regra("-15   Justificativa de cancelamente é obrigatório caso Função do Registro seja \"Cancelamento de NF\""_w,
          [](const Valores& v) { return !JustificativaValida(v(kJustificativa), v(kFuncao)); }),
    Regra(
        "-16   Unidade da Federação Inválida :: "_w, [](const Valores& v) { return !UFValida(v(kUF)); }, kUF),
    Regra(
        "-17   Data de Emissão Inválida (DD/MM/AAAA HH:MM:SS) :: "_w,
        [](const Valores& v) { return !ValidaDataHora(v(kEmissao)); }, kEmissao),
    Regra(
        "-18   Data de Entrada ou Saída Inválida (DD/MM/AAAA HH:MM:SS) :: "_w,
        [](const Valores& v) { return !EmBranco(v(kSaida)) && !ValidaDataHora(v(kSaida)); }, kSaida),
    Regra(
        "-19   CNPJ ou CPF Inválido :: "_w,
        [](const Valores& v) {
            // A blank recipient passes here, because the field carries no blank message. Only a
            // filled value must be a valid CPF or CNPJ.
            const auto& d = v(kDestinatario);
            return !EmBranco(d) && !IdentificadorValido(d, Identificador::CPFouCNPJ);
        },
        kDestinatario),
    Regra(
        "-20   Código de Endereçamento Postal Inválida: "_w,
        [](const Valores& v) { return !EmBranco(v(kCEP)) && !CEPValidoParaUF(v(kCEP), v(kUF)); }, kCEP),
    Regra(
        "-21   Tipo da NF Inválida :: "_w, [](const Valores& v) { return !TipoNFValido(v(kTipoNF)); }, kTipoNF),
    Regra(
        "-22   CFOP Inválido Inválida :: "_w,
        [](const Valores& v) { return ForaDaLista(CFOPValido, v(kCFOP), v.Ctx().cfop); }, kCFOP),
};

// Opens the new invoice. The function is one character at most, which a
// string holds without allocating: nothing here can fail.
void AbreNota(const Valores& v) noexcept {
    // The invoice state lives in the shared context, so it outlasts this record and is seen by
    // whatever reads that context next.
    auto& nf = v.Ctx().nota;
    // Clearing the three flags keeps the new invoice from inheriting records 40, 50 or 60 seen
    // under the previous invoice.
    nf.TemRegistro40 = nf.TemRegistro50 = nf.TemRegistro60 = false;
    // The function code stays in the context as the current invoice's function until the next
    // accepted record 20 overwrites it.
    nf.FuncaoNFAtual.assign(v(kFuncao));
}

}  // namespace

// This check runs at compile time. If UmArgumentoPorCampo rejects the field count, for instance
// after a field is added to kCampos without a matching argument, the build stops here instead of
// misreading records.
static_assert(UmArgumentoPorCampo("Registro20_CAT10207", std::size(kCampos)));  // one argument per field

// Acceptance of this record type opens an invoice (NaNota::Abre) and runs AbreNota. The
// campoEmissao value of kEmissao points the definition at field 6, the issue date, which rule -17
// already requires to be a valid DD/MM/AAAA HH:MM:SS.
const DefRegistro kRegistro20_CAT10207{.tipo = "20",
                                       .campos = kCampos,
                                       .verificacoes = kVerificacoes,
                                       .leiaute = Leiaute::CAT10207,
                                       .naNota = NaNota::Abre,
                                       .campoEmissao = kEmissao,
                                       .aoAceitar = AbreNota};

}  // namespace tavro
