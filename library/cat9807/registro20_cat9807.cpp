// CAT 98/07 record 20: the consumer-sale invoice header. An accepted one adds
// its invoice total to the sum that the trailer writes.
#include "registros_cat9807.h"

#include <iterator>

#include "core/vocabulario.h"
#include "core/numero.h"
#include "core/pipeline.h"
#include "exportacoes.h"
#include "text/cp1252.h"
#include "text/texto.h"
#include "validation/validadores.h"

namespace tavro {
namespace {

// Defines CAT 98/07 record 20, the invoice header that opens each invoice, as data the pipeline
// runs: a field table, 1-based positions into it, an ordered list of checks, and hooks. Each Campo
// entry gives the label, the width its label is padded to in messages (the tests show
// "Complemento:" padded to 44), the maximum length, for numbers the decimal places, and, when
// present, the message that makes the field required. The checks then run against the read values.
// Before a record is accepted, ExcedeSoma can refuse it for the trailer's sake. Once accepted,
// SomaTotal adds its total to the run context, which record 90 later writes.
constexpr int L = 44, L2 = 45;
constexpr Campo kCampos[] = {
    CampoNumero("Série da NFVC:"_w, L, 1, 0,
                "-1   O Registro20 campo \"Série da NFVC\" não foi preenchido, verifique"_w),
    CampoNumero("Subsérie da NFVC:"_w, L, 6, 0),
    CampoNumero("Número da NFVC:"_w, L, 9, 0,
                "-2   O Registro20 campo \"Número da NFVC\" não foi preenchido, verifique"_w),
    CampoData("Data de emissão:"_w, L, 10,
              "-3   O Registro20 campo \"Data de Emissão\" não foi preenchido, verifique"_w),
    CampoData("Data da saída:"_w, L, 10),
    CampoIdentificador("CPF ou CNPJ do Destinatário"_w, L, 14),
    CampoTexto("Nome do destinatário:"_w, L, 60),
    CampoTexto("Logradouro:"_w, L, 60),
    CampoTexto("Número:"_w, L, 60),
    CampoTexto("Complemento:"_w, L, 60),
    CampoTexto("Bairro/Distrito:"_w, L, 60),
    CampoTexto("Município:"_w, L, 60),
    CampoTexto("UF:"_w, L, 2),
    CampoTexto("CEP:"_w, L, 8),
    CampoNumero("Telefone:"_w, L, 10, 0),
    CampoNumero("Valor total dos produtos:"_w, L, 18, 2,
                "-4   O Registro20 campo \"Valor total dos produtos\" não foi preenchido, verifique"_w),
    CampoNumero("Valor total do desconto:"_w, L, 18, 2,
                "-5   O Registro20 campo \"Valor total do desconto\" não foi preenchido, verifique"_w),
    CampoNumero("Valor total do frete:"_w, L, 18, 2,
                "-6   O Registro20 campo \"Valor total do frete\" não foi preenchido, verifique"_w),
    CampoNumero("Valor total do seguro:"_w, L, 18, 2,
                "-7   O Registro20 campo \"Valor total do seguro\" não foi preenchido, verifique"_w),
    CampoNumero("Outras despesas acessórias:"_w, L, 18, 2,
                "-8   O Registro20 campo \"Outras despesas acessórias\" não foi preenchido, verifique"_w),
    CampoTexto("Descrição das outras despesas acessórias:"_w, L, 60),
    CampoNumero("Valor Total da NFVC:"_w, L, 18, 2,
                "-9   O Registro20 campo \"Valor Total da NFVC\" não foi preenchido, verifique"_w),
    CampoTexto("Informações complementares do interesse do contribuinte:"_w, 56, 5000),
    CampoTexto("Informações complementares de interesse do fisco:"_w, 49, 256),
    CampoNumero("Realiza entrega em domicílio:"_w, L2, 1, 0,
                "-10   O Registro20 campo \"Realiza entrega em domicílio\" não foi preenchido, verifique"_w),
    CampoTexto("Logradouro do local de entrega:"_w, L2, 60),
    CampoTexto("Número do local de entrega:"_w, L2, 60),
    CampoTexto("Complemento do local de entrega:"_w, L2, 60),
    CampoTexto("Bairro/Distrito do local de entrega:"_w, L2, 60),
    CampoTexto("Município do local de entrega:"_w, L2, 60),
    CampoTexto("UF do local de entrega:"_w, L2, 2),
    CampoNumero("Realiza venda a prazo:"_w, L2, 1, 0,
                "-11   O Registro20 campo \"Realiza venda a prazo\" não foi preenchido, verifique"_w),
    CampoNumero("Preço à vista:"_w, L2, 18, 2),
    CampoNumero("Preço final:"_w, L2, 18, 2),
    CampoNumero("Quantidade de parcelas nas vendas a prazo:"_w, L2, 2, 0),
};

// Positions are 1-based and match the order of kCampos, so v(kTotal) reads the 22nd entry;
// reordering or inserting a field in the table means renumbering these.
enum {
    kSerie = 1,
    kEmissao = 4,
    kSaida = 5,
    kComprador = 6,
    kUF = 13,
    kCEP = 14,
    kTotal = 22,
    kEntrega = 25,
    kPrazo = 32,
};

// Messages come out in this order, which the tests pin. An all-blank record gives -1 to -11 from
// kNaoPreenchidos, then -12, -13, -14 and -16, because only those rules lack an EmBranco guard;
// optional fields pass when blank. The CEP rule also reads UF, so an invalid UF such as XX fails
// both -15 and -19, and so does a blank UF.
constexpr Verificacao kVerificacoes[] = {
    kNaoPreenchidos,
    Regra(
        "-12   Série da NFVC Inválida :: "_w, [](const Valores& v) { return !SerieNFVCValida(v(kSerie)); }, kSerie),
    Regra(
        "-13   Valor de \"Realiza entrega em domicílio\" Inválido :: "_w,
        [](const Valores& v) { return !EntregaDomicilioValida(v(kEntrega)); }, kEntrega),
    Regra(
        "-14   Valor de \"Realiza venda a prazo\" Inválido :: "_w,
        [](const Valores& v) { return !VendaPrazoValida(v(kPrazo)); }, kPrazo),
    Regra(
        "-15   Unidade da Federação Inválida :: "_w,
        [](const Valores& v) { return !EmBranco(v(kUF)) && !UFValida(v(kUF)); }, kUF),
    Regra(
        "-16   Data de emissão Inválida (DD/MM/AAAA) :: "_w, [](const Valores& v) { return !DataValida(v(kEmissao)); },
        kEmissao),
    Regra(
        "-17   Data da Saída Inválida (DD/MM/AAAA) :: "_w,
        [](const Valores& v) { return !EmBranco(v(kSaida)) && !DataValida(v(kSaida)); }, kSaida),
    Regra(
        "-18   CNPJ ou CPF Inválido :: "_w,
        [](const Valores& v) {
            // Either identifier form is accepted, with or without punctuation: the tests pass
            // "11.222.333/0001-81" and "529.982.247-25" and refuse the ten digits "5299822472".
            const auto& d = v(kComprador);
            return !EmBranco(d) && !IdentificadorValido(d, Identificador::CPFouCNPJ);
        },
        kComprador),
    Regra(
        "-19   Código de Endereçamento Postal Inválida: "_w,
        [](const Valores& v) { return !EmBranco(v(kCEP)) && !CEPValidoParaUF(v(kCEP), v(kUF)); }, kCEP),
};

// The invoice total in whole cents, exactly as typed; a total that does not
// read as a number (such as 15/00) adds nothing.
std::int64_t Centavos(const Valores& v) { return LeCentavos(v(kTotal), kSeparadoresDoArquivo.decimal).value_or(0); }
// The total is compared with the headroom left under the limit rather than added to the sum first,
// so the addition that could pass the int64 range is never made. In the tests, after
// 99999999999999,98 the headroom is one cent: 0,02 exceeds it and 0,01 does not.
bool ExcedeSoma(const Valores& v) { return Centavos(v) > kSomaNFVCMaximaCentavos - v.Ctx().somaNFVCCentavos; }
// Runs only through aoAceitar, so a rejected invoice, even one with a readable total, leaves the
// sum unchanged.
void SomaTotal(const Valores& v) noexcept { v.Ctx().somaNFVCCentavos += Centavos(v); }

}  // namespace

// Checked at compile time: adding or removing a field without changing the exported function's
// argument count stops the build.
static_assert(UmArgumentoPorCampo("Registro20_CAT9807", std::size(kCampos)));  // one argument per field

// Members not named keep their defaults. NaNota::Abre makes this record the start of an invoice,
// so a rejected one causes the records 21 and 22 after it to be refused until another record 20 is
// accepted.
const DefRegistro kRegistro20_CAT9807{.tipo = "20",
                                      .campos = kCampos,
                                      .verificacoes = kVerificacoes,
                                      .leiaute = Leiaute::CAT9807,
                                      .naNota = NaNota::Abre,
                                      .campoEmissao = kEmissao,
                                      .excedeTrailer = ExcedeSoma,
                                      .aoAceitar = SomaTotal};

}  // namespace tavro
