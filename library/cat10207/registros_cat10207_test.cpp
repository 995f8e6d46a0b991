// CAT 102/07 records 20 to 90 and the invoice state, through the exports.
#include <gtest/gtest.h>

#include "ambiente.h"
#include "amostra.h"
#include "core/estado.h"
#include "tavrolib/tavrolib.h"
#include "text/cp1252.h"

using namespace tavro;
using namespace tavro::teste;
using namespace tavro::amostra;

namespace {

// Record 30 numbers the cancellation message -10, while records 40, 50 and 60 use -9, -5 and -2
// for the same text.
const auto kCancelamento30 = "-10   NFs de Cancelamento não podem possuir registros 30, 40, 50 e 60"_w;

// A new invoice (function "I"), so that the one-per-invoice records start afresh.
void AbreNota() { ASSERT_EQ(0, Chama(Registro20_CAT10207, Amostra20_102())); }

}  // namespace

// Each test starts a run and sends an accepted record 10 first, so records 20 onward arrive in
// layout order.
class Cat10207 : public Ambiente {
protected:
    void SetUp() override {
        Ambiente::SetUp();
        // Inicia must come before any record call. The no-header fixture below shows that calls
        // after Finaliza_NF_Paulista fail with -0.
        Inicia();
        ASSERT_EQ(0, Chama(Registro10_CAT10207, Amostra10()));
    }
    // Builds a record 20 from the sample, with the function (position 0) and the justification
    // (position 1) replaced. A null justification means none was given.
    std::int32_t Nota(const char* funcao, const char* justificativa = nullptr) {
        auto a = Amostra20_102();
        a[0] = funcao;
        a[1] = justificativa;
        return Chama(Registro20_CAT10207, a);
    }
};

// Fields are joined by '|', with a trailing '|' after the last one, and blank optional fields stay
// as empty columns.
TEST_F(Cat10207, Record20SampleLine) {
    ASSERT_EQ(0, Chama(Registro20_CAT10207, Amostra20_102()));
    EXPECT_EQ(
        "20|I||Venda a Consumidor Final|0|20956|10/10/2007 10:00:00|10/10/2007 10:00:00|1|5102|000000000000|"
        "000000000000|11222333000181|Casa F|R S\xC3\xA3o Manoel|176|apto 18|Centro|S\xC3\xA3o Paulo|SP|10100000|"
        "Brasil|5550723|",
        UltimaLinha());
    // An accepted record leaves the named error file absent.
    EXPECT_FALSE(Existe("erro_VIZorudude.txt"));
}

// An all-blank record 20 reports every required field, then the rules that also fail on blank
// values (function, UF, issue date, NF type, CFOP). Rules that skip blanks, such as CNPJ/CPF and
// CEP, stay silent. -15 does not appear because it applies only to cancellations.
TEST_F(Cat10207, Record20AllBlank) {
    Args20_102 vazio{};
    EXPECT_EQ(
        W({"-1   O Registro20 campo \"Função do Registro\" não foi preenchido, verifique"_w,
           "-2   O Registro20 campo \"Descrição da Natureza da Operação\" não foi preenchido, verifique"_w,
           "-3   O Registro20 campo \"Série da Nota Fiscal\" não foi preenchido, verifique"_w,
           "-4   O Registro20 campo \"Número da Nota Fiscal\" não foi preenchido, verifique"_w,
           "-5   O Registro20 campo \"Data de emissão da Nota Fiscal\" não foi preenchido, verifique"_w,
           "-6   O Registro20 campo \"Tipo da Nota Fiscal\" não foi preenchido, verifique"_w,
           "-7   O Registro20 campo \"Código Fiscal de Operações e Prestações\" não foi preenchido, verifique"_w,
           "-8   O Registro20 campo \"Razão Social ou nome do destinatário\" não foi preenchido, verifique"_w,
           "-9   O Registro20 campo \"Logradouro\" não foi preenchido, verifique"_w,
           "-10   O Registro20 campo \"Número\" não foi preenchido, verifique"_w,
           "-11   O Registro20 campo \"Bairro\" não foi preenchido, verifique"_w,
           "-12   O Registro20 campo \"Nome do município\" não foi preenchido, verifique"_w,
           "-13   O Registro20 campo \"Sigla da UF\" não foi preenchido, verifique"_w,
           "-14   Função do Registro Inválida. Valores esperados: \"I\", \"R\" ou \"C\" :: "_w,
           "-16   Unidade da Federação Inválida :: "_w, "-17   Data de Emissão Inválida (DD/MM/AAAA HH:MM:SS) :: "_w,
           "-21   Tipo da NF Inválida :: "_w, "-22   CFOP Inválido Inválida :: "_w}),
        ErrosDe(-1, [&] { return Chama(Registro20_CAT10207, vazio); }));
}

// Each entry gives a one-based field position, a value to place there and the exact errors
// expected. An invalid UF also fails the sample's CEP, which is checked against the UF. The echoed
// "semdigitos" shows that the spaces were removed before the value was reported. "A1" gives only
// -95, while "AB" is also treated as blank.
TEST_F(Cat10207, Record20ValidationMessages) {
    VerificaCampos(Registro20_CAT10207, Amostra20_102(),
                   {
                       {19, "XX",
                        W({"-16   Unidade da Federação Inválida :: XX"_w,
                           "-20   Código de Endereçamento Postal Inválida: 10100000"_w})},
                       {6, "31/02/2007 10:00:00",
                        W({"-17   Data de Emissão Inválida (DD/MM/AAAA HH:MM:SS) :: 31/02/2007 10:00:00"_w})},
                       {7, "10/10/2007 25:00:00",
                        W({"-18   Data de Entrada ou Saída Inválida (DD/MM/AAAA HH:MM:SS) :: 10/10/2007 25:00:00"_w})},
                       {7, "   ", {}},
                       {12, "11222333000182", W({"-19   CNPJ ou CPF Inválido :: 11222333000182"_w})},
                       {12, "52998224725", {}},
                       {12, "sem digitos", W({"-19   CNPJ ou CPF Inválido :: semdigitos"_w})},
                       {12, nullptr, {}},
                       {20, "20000000", W({"-20   Código de Endereçamento Postal Inválida: 20000000"_w})},
                       {20, nullptr, {}},
                       {8, "2", W({"-21   Tipo da NF Inválida :: 2"_w})},
                       {9, "5101", {}},
                       {9, "9999", W({"-22   CFOP Inválido Inválida :: 9999"_w})},
                       {4, "A1", W({"-95   Campo numérico com caractere inválido :: A1"_w})},
                       {4, "AB",
                        W({"-3   O Registro20 campo \"Série da Nota Fiscal\" não foi preenchido, verifique"_w,
                           "-95   Campo numérico com caractere inválido :: AB"_w})},
                   });
}

// Only "I", "R" and "C" are accepted. A lowercase "c" fails -14 and still triggers the
// justification rule -15. A blank justification also fails -15.
TEST_F(Cat10207, Record20FunctionCodes) {
    const auto m14 = "-14   Função do Registro Inválida. Valores esperados: \"I\", \"R\" ou \"C\" :: "_w;
    const auto m15 =
        "-15   Justificativa de cancelamente é obrigatório caso Função do Registro seja \"Cancelamento de NF\""_w;
    ASSERT_EQ(0, Nota("I"));
    EXPECT_EQ(W({m15}), ErrosDe(-1, [&] { return Nota("C", "  "); }));
    // The current invoice's function changes only when a record 20 is accepted.
    EXPECT_EQ("I", NotaPadrao().FuncaoNFAtual);  // a rejected record 20 leaves the invoice alone
    const std::vector<std::string> esperado{std::string(m14) + "c", std::string(m15)};
    EXPECT_EQ(esperado, ErrosDe(-1, [&] { return Nota("c"); }));
    EXPECT_EQ(std::vector<std::string>{std::string(m14) + "X"}, ErrosDe(-1, [&] { return Nota("X"); }));
    EXPECT_EQ(0, Nota("R"));
    EXPECT_EQ(0, Nota("C", "Erro de digitação"));
    EXPECT_EQ("C", NotaPadrao().FuncaoNFAtual);
}

// A 300-character justification is cut to 255 and reported as an observation, not an error, so the
// record is still accepted. Nulled fields become empty columns, and the line keeps all 24 fields.
TEST_F(Cat10207, Record20CutsAndKeepsEveryField) {
    const std::string longa(300, 'j');
    auto a = Amostra20_102();
    a[0] = "C";
    a[1] = longa.c_str();
    a[6] = a[9] = a[10] = a[11] = a[15] = a[19] = a[20] = a[21] = a[22] = nullptr;
    const std::size_t antes = TamanhoErro();
    ASSERT_EQ(0, Chama(Registro20_CAT10207, a));
    const std::string linha = UltimaLinha();
    EXPECT_EQ("20|C|" + std::string(255, 'j') +
                  "|Venda a Consumidor Final|0|20956|10/10/2007 10:00:00||1|5102||||Casa F|R S\xC3\xA3o Manoel|176||"
                  "Centro|S\xC3\xA3o Paulo|SP||||",
              linha);
    EXPECT_EQ(24, std::count(linha.begin(), linha.end(), '|') + 1);
    EXPECT_EQ(W({"Justificativa do Cancelamento:               \tQuantidade de caracteres maior que o permitido - "
                 "Permitido: 255; Passados: 300"}),
              Observacoes(ErroDesde(antes)));
}

// After a cancellation is accepted, vItemNF("30") returns 0 and every item-level record is refused
// with its own numbered message. The next accepted "I" record lifts this: vItemNF returns 1 and
// record 30 goes through.
TEST_F(Cat10207, CancelledInvoiceRefusesItsRecordsUntilTheNextOpening) {
    ASSERT_EQ(0, Nota("C", "Cancelada"));
    EXPECT_EQ(0, vItemNF("30"));
    EXPECT_EQ(W({kCancelamento30}), ErrosDe(-1, [] { return Chama(Registro30_CAT10207, Amostra30()); }));
    EXPECT_EQ(W({"-9   NFs de Cancelamento não podem possuir registros 30, 40, 50 e 60"_w}),
              ErrosDe(-1, [] { return Chama(Registro40_CAT10207, Amostra40()); }));
    EXPECT_EQ(W({"-5   NFs de Cancelamento não podem possuir registros 30, 40, 50 e 60"_w}),
              ErrosDe(-1, [] { return Chama(Registro50_CAT10207, Amostra50()); }));
    EXPECT_EQ(W({"-2   NFs de Cancelamento não podem possuir registros 30, 40, 50 e 60"_w}),
              ErrosDe(-1, [] { return Chama(Registro60_CAT10207, Amostra60()); }));
    ASSERT_EQ(0, Nota("I"));
    EXPECT_EQ(1, vItemNF(nullptr));
    EXPECT_EQ(0, Chama(Registro30_CAT10207, Amostra30()));
}

// Records after a rejected record 20 would be written under the previous
// invoice (after its record 40, say): they are rejected until a record 20 is
// accepted again.
TEST_F(Cat10207, RecordsOfARejectedInvoiceAreRejected) {
    ASSERT_EQ(0, Nota("I"));
    ASSERT_EQ(0, Chama(Registro40_CAT10207, Amostra40()));
    // Rejected for its function "X", so the previous invoice stays current.
    ASSERT_EQ(-1, Nota("X"));
    const std::string_view k99 = "-99   Registro20 da NF rejeitado: este registro não foi gravado"_w;
    EXPECT_EQ(W({k99}), ErrosDe(-1, [] { return Chama(Registro30_CAT10207, Amostra30()); }));
    // The record's own checks still run first: the invoice state is still the
    // previous invoice's, which has its record 40.
    EXPECT_EQ(W({"-8   Só deve haver 1(um) Registro40 por NF :: Função Registro40 chamada mais de 1(uma) vez"_w, k99}),
              ErrosDe(-1, [] { return Chama(Registro40_CAT10207, Amostra40()); }));
    EXPECT_EQ(W({k99}), ErrosDe(-1, [] { return Chama(Registro50_CAT10207, Amostra50()); }));
    EXPECT_EQ(W({k99}), ErrosDe(-1, [] { return Chama(Registro60_CAT10207, Amostra60()); }));
    // A CAT 98/07 record belongs to no invoice of this file.
    EXPECT_EQ(W({"-96   Registro de outro leiaute: o arquivo é do leiaute CAT 102/07"_w}),
              ErrosDe(-1, [] { return Chama(Registro22_CAT9807, Amostra22()); }));
    ASSERT_EQ(0, Nota("I"));
    EXPECT_EQ(0, Chama(Registro30_CAT10207, Amostra30()));
    EXPECT_EQ(0, Chama(Registro40_CAT10207, Amostra40()));
    ASSERT_EQ(0, Registro90_CAT10207());
    // The rejected record 20 is not counted: 20 twice, 30 once, 40 twice, 50 and 60 never.
    EXPECT_EQ("90|00002|00001|00002|00000|00000", UltimaLinha());
    // The lines of the file: no record 30 under the first invoice.
    const auto linhas = Linhas(ArquivoSaida().substr(3));
    std::vector<std::string> tipos;
    for (const auto& l : linhas) tipos.push_back(l.substr(0, 2));
    EXPECT_EQ((std::vector<std::string>{"10", "20", "40", "20", "30", "40", "90"}), tipos);
}

// Finaliza_NF_Paulista followed by Inicia keeps the last invoice's cancelled function. A new run's
// record 30 is still refused until an "I" record 20 is accepted.
TEST_F(Cat10207, InvoiceStateSurvivesANewRun) {
    ASSERT_EQ(0, Nota("C", "Cancelada"));
    ASSERT_EQ(0, Nota("I"));
    ASSERT_EQ(0, Chama(Registro40_CAT10207, Amostra40()));
    ASSERT_EQ(0, Nota("C", "Cancelada"));
    Finaliza_NF_Paulista();
    Inicia();
    EXPECT_EQ(0, vItemNF("30"));
    EXPECT_EQ(W({kCancelamento30}), ErrosDe(-1, [] { return Chama(Registro30_CAT10207, Amostra30()); }));
}

// Position 5 holding "abc" counts as a blank quantity (-3) with no other message, and a lone tab
// counts as a blank description. Blank optional fields (code, NCM, IPI rate and value) raise
// nothing.
TEST_F(Cat10207, Record30Messages) {
    VerificaCampos(
        Registro30_CAT10207, Amostra30(),
        {
            {8, nullptr,
             W({"-6   O Registro30 campo \"Código da Situação Tributária\" não foi preenchido, verifique"_w,
                "-8   Código de Situação Tributária (CST) inválida :: "_w})},
            {8, "300", W({"-8   Código de Situação Tributária (CST) inválida :: 300"_w})},
            {3, "99999999", W({"-9   Nomenclatura Comum do Mercosul (NCM) inválida :: 99999999"_w})},
            {3, "2206009", W({"-9   Nomenclatura Comum do Mercosul (NCM) inválida :: 2206009"_w})},
            {3, " ", {}},
            {1, nullptr, {}},
            {10, nullptr, {}},
            {11, nullptr, {}},
            {5, "abc", W({"-3   O Registro30 campo \"Quantidade Comercial\" não foi preenchido, verifique"_w})},
            {9, nullptr, W({"-7   O Registro30 campo \"Alíquota do imposto ICMS:\" não foi preenchido, verifique"_w})},
            {2, "\t",
             W({"-1   O Registro30 campo \"Descrição do produto ou serviço\" não foi preenchido, verifique"_w})},
        });
}

TEST_F(Cat10207, Record30NumbersAndLine) {
    auto a = Amostra30();
    // "1.500,5" loses its thousands point and is padded to four decimals, giving 1500,5000. The
    // loop then shows that item records have no per-invoice limit.
    a[4] = "1.500,5";  // grouped thousands lose their point
    a[5] = "2";
    ASSERT_EQ(0, Chama(Registro30_CAT10207, a));
    EXPECT_EQ("30|Produto 0|Pinga tipo 0|22060090|caixa|1500,5000|2,0000|5,00|010|18,00|6,00|10,00", UltimaLinha());
    for (int i = 0; i < 5; ++i) EXPECT_EQ(0, Chama(Registro30_CAT10207, Amostra30()));
}

// After one accepted record each, the second record 40, 50 or 60 of the invoice fails its
// one-per-invoice rule.
TEST_F(Cat10207, OnePerInvoiceRecords) {
    ASSERT_EQ(0, Nota("I"));
    // A rejected record leaves its flag: a corrected one may follow.
    auto r40 = Amostra40();
    r40[0] = nullptr;
    EXPECT_EQ(W({"-1   O Registro40 campo \"Base de Cálculo do ICMS\" não foi preenchido, verifique"_w}),
              ErrosDe(-1, [&] { return Chama(Registro40_CAT10207, r40); }));
    EXPECT_EQ(0, Chama(Registro40_CAT10207, Amostra40()));
    EXPECT_EQ(0, Chama(Registro50_CAT10207, Amostra50()));
    EXPECT_EQ(0, Chama(Registro60_CAT10207, Amostra60()));
    EXPECT_EQ(W({"-8   Só deve haver 1(um) Registro40 por NF :: Função Registro40 chamada mais de 1(uma) vez"_w}),
              ErrosDe(-1, [] { return Chama(Registro40_CAT10207, Amostra40()); }));
    EXPECT_EQ(W({"-2   Só deve haver 1(um) Registro50 por NF :: Função Registro50 chamada mais de 1(uma) vez"_w}),
              ErrosDe(-1, [] { return Chama(Registro50_CAT10207, Amostra50()); }));
    EXPECT_EQ(W({"-1   Só deve haver 1(um) Registro60 por NF :: Função Registro60 chamada mais de 1(uma) vez"_w}),
              ErrosDe(-1, [] { return Chama(Registro60_CAT10207, Amostra60()); }));
    EXPECT_TRUE(NotaPadrao().TemRegistro40);
    // A rejected record 20 does not open a new invoice.
    EXPECT_EQ(-1, Nota("X"));
    EXPECT_EQ(-1, Chama(Registro40_CAT10207, Amostra40()));
    // The next accepted one does; its records carry the order observation.
    ASSERT_EQ(0, Nota("R"));
    const std::size_t antes = TamanhoErro();
    // The first record 40 of the new invoice is accepted, and its only note is the kQuebra
    // observation.
    EXPECT_EQ(0, Chama(Registro40_CAT10207, Amostra40()));
    EXPECT_EQ(W({kQuebra}), Observacoes(ErroDesde(antes)));
}

TEST_F(Cat10207, Record40OnlyRequiredFields) {
    Args40 a{};
    // Only the seven required values are set. The line shows 1,00 for each of them and seven empty
    // columns after.
    for (std::size_t i = 0; i < 7; ++i) a[i] = "1";
    ASSERT_EQ(0, Chama(Registro40_CAT10207, a));
    EXPECT_EQ("40|1,00|1,00|1,00|1,00|1,00|1,00|1,00|||||||", UltimaLinha());
}

TEST_F(Cat10207, Record50Messages) {
    // AbreNota is passed so that a fresh invoice is opened for the cases; the accepted record 50s
    // would otherwise run into the one-per-invoice rule. A blank freight mode fails both -1 and
    // -3. A blank identifier passes, and a short or non-numeric one fails -4.
    VerificaCampos(Registro50_CAT10207, Amostra50(),
                   {
                       {1, nullptr,
                        W({"-1   O Registro50 campo \"Modalidade do frete\" não foi preenchido, verifique"_w,
                           "-3   Modalidade do Frete Inválida. Valores esperados: \"0\" ou \"1\" :: "_w})},
                       {1, "2", W({"-3   Modalidade do Frete Inválida. Valores esperados: \"0\" ou \"1\" :: 2"_w})},
                       {1, "1", {}},
                       {2, "123", W({"-4   CNPJ ou CPF Inválido :: 123"_w})},
                       {2, "52998224725", {}},
                       {2, "  ", {}},
                       {2, "abc", W({"-4   CNPJ ou CPF Inválido :: abc"_w})},
                   },
                   AbreNota);
}

TEST_F(Cat10207, Record50And60Lines) {
    ASSERT_EQ(0, Nota("I"));
    ASSERT_EQ(0, Chama(Registro50_CAT10207, Amostra50()));
    EXPECT_EQ(
        "50|0|11222333000181|Transportadora Xing Ling|000000000000|Av. da Lentidao, 321|Sao Paulo|SP|ABC1234|"
        "SP|123456789012345|litros|Xing Ling|123456789|123,000|154,064",
        UltimaLinha());
    // Positions are one-based. Null, empty and all-space values all come out as empty columns.
    ASSERT_EQ(0, Envia60({{1, nullptr}, {2, ""}, {3, "  "}}));
    EXPECT_EQ("60|||", UltimaLinha());  // leading blanks go
    // A new invoice is needed before each record 60, because the record is limited to one per
    // invoice.
    ASSERT_EQ(0, Nota("I"));
    const std::string texto(6000, 't'), medio(3000, 'm');
    const std::size_t antes = TamanhoErro();
    ASSERT_EQ(0, Envia60({{1, nullptr}, {2, nullptr}, {3, texto.c_str()}}));
    EXPECT_EQ("60|||" + std::string(5000, 't'), UltimaLinha());
    // Only the cut: record 60's later type is 90 alone.
    EXPECT_EQ(W({"Informações Complementares de interesse do Contribuinte: \tQuantidade de caracteres maior que o "
                 "permitido - Permitido: 5000; Passados: 6000"_w}),
              Observacoes(ErroDesde(antes)));
    ASSERT_EQ(0, Nota("I"));
    ASSERT_EQ(0, Envia60({{1, nullptr}, {2, nullptr}, {3, medio.c_str()}}));
    // 3000 characters fit under the 5000 limit and are written unchanged, with no observation.
    EXPECT_EQ("60|||" + medio, UltimaLinha());
}

// Two accepted record 30s and one refused for CST "999" lead to a trailer of 20:1, 30:2, 40:1. A
// trailer that is accepted adds nothing to the error file.
TEST_F(Cat10207, TrailerCountsAndMandatoryTypes) {
    ASSERT_EQ(0, Nota("I"));
    ASSERT_EQ(0, Chama(Registro30_CAT10207, Amostra30()));
    ASSERT_EQ(0, Chama(Registro30_CAT10207, Amostra30()));
    auto ruim = Amostra30();
    ruim[7] = "999";
    ASSERT_EQ(-1, Chama(Registro30_CAT10207, ruim));
    ASSERT_EQ(0, Chama(Registro40_CAT10207, Amostra40()));
    const std::size_t antes = TamanhoErro();
    EXPECT_EQ(0, Registro90_CAT10207());
    EXPECT_EQ("90|00001|00002|00001|00000|00000", UltimaLinha());
    EXPECT_EQ(antes, TamanhoErro());
    // A second trailer: rejected, counted, with its report.
    EXPECT_EQ(
        W({"-1   Só deve haver 1(um) Registro90 no arquivo da NF :: Função Registro90 chamada mais de 1(uma) vez"_w}),
        ErrosDe(-1, [] { return Registro90_CAT10207(); }));
    // The refused trailer is counted as an error in the table entry at index 8.
    EXPECT_EQ(1, ExecucaoPadrao().TabRegistros[8].Erros);
    // The refused trailer's report lists each computed field with its value.
    EXPECT_NE(std::string::npos, ArquivoErro().find("\tQuantidade de registros tipo 30: \t00002 -> 00002\r\n"));
}

// No SetUp override: each test calls Inicia itself and may leave out record 10.
class Cat10207SemCabecalho : public Ambiente {};

TEST_F(Cat10207SemCabecalho, TrailerReportsMissingTypesInTableOrder) {
    Inicia();
    // kTodosNulos makes record 10 fail, so the run has no accepted 10 or 20.
    ASSERT_EQ(-1, Envia10(kTodosNulos));
    const std::size_t antes = TamanhoErro();
    // The trailer is still accepted and written with zero counts, and each missing mandatory type
    // adds its own error block.
    EXPECT_EQ(0, Registro90_CAT10207());
    EXPECT_EQ("90|00000|00000|00000|00000|00000", UltimaLinha());
    EXPECT_EQ(
        std::string("\r\n\r\n\tErro(s) do Registro:\r\n"
                    "\t  -1 Registro10 obrigatório :: O arquivo deve conter pelo menos 1 registro deste tipo\r\n"
                    "\r\n\r\n\tErro(s) do Registro:\r\n"
                    "\t  -2 Registro20 obrigatório :: O arquivo deve conter pelo menos 1 registro deste tipo\r\n"_w),
        ErroDesde(antes));
    // Again: rejected, and the blocks come again.
    const std::size_t depois = TamanhoErro();
    // The second trailer is refused by the one-trailer rule. Its report opens with the REGISTRO 90
    // heading and still contains both mandatory-type messages.
    EXPECT_EQ(-1, Registro90_CAT10207());
    const std::string novo = ErroDesde(depois);
    EXPECT_EQ(0u, novo.find("\r\nREGISTRO 90\r\n"));
    EXPECT_NE(std::string::npos, novo.find("-1 Registro10 obrigat"));
    EXPECT_NE(std::string::npos, novo.find("-2 Registro20 obrigat"));
}

TEST_F(Cat10207SemCabecalho, TrailerOutsideARunRunsNoMandatoryCheck) {
    Inicia();
    // Once the run is finished, the trailer reports only that no run was started, and no
    // mandatory-type message follows.
    Finaliza_NF_Paulista();
    const std::size_t antes = TamanhoErro();
    EXPECT_EQ(-1, Registro90_CAT10207());
    EXPECT_EQ(W({"-0   Função Inicia_NF_Paulista não chamada"_w}), Erros(ErroDesde(antes)));
    EXPECT_EQ(std::string::npos, ErroDesde(antes).find("obrigat"));
}

// A count the trailer cannot hold is never cut into another one (records
// past 99,999 of a type are refused, so a run never gets here).
TEST_F(Cat10207SemCabecalho, TrailerCountAbove99999IsRefused) {
    Inicia();
    // The accepted count at table index 4 is forced past what five digits can hold, so the
    // computed field fails -91. No line is written, and the failure is counted as a trailer error.
    ExecucaoPadrao().TabRegistros[4].OK = 123456;
    EXPECT_EQ(W({"-91   Valor maior que o tamanho do campo :: 123456"_w}),
              ErrosDe(-1, [] { return Registro90_CAT10207(); }));
    EXPECT_EQ("", UltimaLinha());
    EXPECT_EQ(1, ExecucaoPadrao().TabRegistros[8].Erros);
}
