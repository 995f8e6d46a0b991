// The record pipeline: through record 10 and through a test-only record that
// exercises what record 10 does not.
#include "pipeline.h"

#include <gtest/gtest.h>

#include "ambiente.h"
#include "costuras.h"
#include "estado.h"
#include "execucao.h"
#include "mensagem.h"
#include "tavrolib/tavrolib.h"
#include "text/cp1252.h"

using namespace tavro;
using namespace tavro::teste;

using namespace std::literals;

namespace {

// A CNPJ that record 10 accepts in these tests; the cases that reject it use other values.
const char* kCNPJ = "11222333000181";

// Each numeric field shows one normalisation: field 1 is an amount of 3 decimals within 10
// characters, so "123456,7" becomes "123456,700" (10, fits) while "123456789,9" becomes 13 and is
// refused. Field 2 has 4 decimals and is optional. Field 3 is a text that is cut at 5000. Field 4
// holds plain digits up to 5.
constexpr Campo kCamposTeste[] = {
    CampoNumero("Tres:", 8, 10, 3, "-1   tres vazio"sv),
    CampoNumero("Quatro:", 8, 12, 4),
    CampoTexto("Longo:", 8, 5000),
    CampoNumero("Digitos:", 8, 5, 0),
};
// The not-filled step sits between two rules, so a report's messages show the order of the checks
// rather than field order. The -2 message has no separator, so its value follows directly ("-2
// primeiro0,0000").
constexpr Verificacao kVerificacoesTeste[] = {
    Regra(
        "-2   primeiro"sv, [](const Valores& v) { return v(2) == "0,0000"; }, 2),
    kNaoPreenchidos,
    Regra(
        "-3   sempre :: "sv, [](const Valores& v) { return v(4) == "9"; }, 4),
};
// Counted as type "21", whose later types are 22 to 90.
constexpr DefRegistro kTeste{"21", kCamposTeste, kVerificacoesTeste};

// Sends four values through the plain exports' state and returns the pipeline's 0 or -1.
std::int32_t Teste(const char* a, const char* b, const char* c, const char* d) {
    return ExportaRegistro(EstadoPadrao(), kTeste, {a, b, c, d});
}

}  // namespace

class Pipeline : public Ambiente {};

// Each case is accepted, so its line is the last one in the output file and leaves no report.
TEST_F(Pipeline, NormalisesEveryKind) {
    Inicia();
    struct {
        const char *a, *b, *c, *d;
        const char* linha;
    } casos[] = {
        {"1", "1", "texto", "(12) 3", "21|1,000|1,0000|texto|123"},
        {"0,0005", "0,00005", "  x  ", "12.3", "21|0,001|0,0001|x  |123"},
        {",", "1.234,5678", "! a|b!c\td\x7f", "", "21|0,000|1234,5678|abcd|"},
    };
    // "0,0005" rounds up to "0,001" and "0,00005" to "0,0001". "(12) 3" and "12.3" lose their
    // punctuation and become "123". A lone "," reads as zero.
    for (const auto& c : casos) {
        EXPECT_EQ(0, Teste(c.a, c.b, c.c, c.d)) << c.linha;
        EXPECT_EQ(c.linha, UltimaLinha());
        ASSERT_TRUE(ExecucaoPadrao().ListaRelatorio.empty());
    }
    // Only accepted records have been sent so far, so the error file was never created.
    EXPECT_FALSE(Existe("erro_VIZorudude.txt"));
    // An amount that does not read and digits holding a separator reach the
    // file in no form: the record is rejected, after its own checks, with
    // the values as received, one message per field in field order.
    EXPECT_EQ(W({"-94   Valor num\xE9rico inv\xE1lido :: 12 :5", "-94   Valor num\xE9rico inv\xE1lido :: -3",
                 "-95   Campo num\xE9rico com caractere inv\xE1lido :: 1,2/3:4"}),
              ErrosDe(-1, [] { return Teste("12\n:5", "-3", "", "1,2/3:4"); }));
    // The report line shows the LF of "12\n:5" as a space, and the adjusted value after the arrow
    // has lost that blank.
    const std::string erro = ArquivoErro();
    EXPECT_NE(std::string::npos, erro.find("\tTres:   \t12 :5 -> 12:5\r\n")) << erro;
    EXPECT_NE(std::string::npos, erro.find("\t  -94   Valor num\xE9rico inv\xE1lido :: 12 :5\r\n")) << erro;
}

// Field 4 holds "9", so rule -3 rejects the record and a report is written. The amount's letters
// and breaks are filtered: "linha1\r\nREGISTRO 10" keeps the digits 1 and 10, giving "110,000".
TEST_F(Pipeline, LineBreaksOfAValueDoNotBreakTheReport) {
    Inicia();
    EXPECT_EQ(-1, Teste("linha1\r\nREGISTRO 10", "", "a\nb", "9"));
    const std::string erro = ArquivoErro();
    EXPECT_NE(std::string::npos, erro.find("\tTres:   \tlinha1  REGISTRO 10 -> 110,000\r\n")) << erro;
    EXPECT_NE(std::string::npos, erro.find("\tLongo:  \ta b -> ab\r\n"));
    // The CR and LF turned into spaces, so no line of the error file can start with a text that
    // looks like a record's title.
    EXPECT_EQ(std::string::npos, erro.find("\r\nREGISTRO 10"));
}

// The block holds the title, then one line per field ("label padded to its width, tab, received ->
// adjusted"), then the messages. The blank field 1 gives -1 between -2 and -3, in check order.
TEST_F(Pipeline, ChecksRunInTheirOrderAndEveryOneReports) {
    Inicia();
    EXPECT_EQ(-1, Teste("", ",", "", "9"));
    const std::string esperado =
        "\r\nREGISTRO 21\r\n"
        "\tTres:   \t -> \r\n"
        "\tQuatro: \t, -> 0,0000\r\n"
        "\tLongo:  \t -> \r\n"
        "\tDigitos:\t9 -> 9\r\n"
        "\r\n\tErro(s) do Registro:\r\n"
        "\t  -2   primeiro0,0000\r\n"
        "\t  -1   tres vazio\r\n"
        "\t  -3   sempre :: 9\r\n";
    EXPECT_EQ(esperado, ArquivoErro());
}

// A text is cut to its maximum with an observation; a number never is (it
// would be another number): the record is refused with -91 and the value as
// received, after the record's own checks, with no observation for it.
TEST_F(Pipeline, OverLongTextsAreCutAndOverLongNumbersRefused) {
    // The 5001 'y' text is cut to 5000 with an observation and is still accepted. Exactly 5000 'z'
    // fits with none, and "12345" fills the digits field exactly.
    Inicia();
    const std::string longo(5001, 'y'), cincoMil(5000, 'z');
    EXPECT_EQ(0, Teste("123456,7", "1", longo.c_str(), "12345"));
    EXPECT_EQ(0, Teste("1", "1", cincoMil.c_str(), "1"));
    // substr(3) skips the three-byte BOM that opens the output file.
    const auto linhas = Linhas(ArquivoSaida().substr(3));
    ASSERT_EQ(2u, linhas.size());
    EXPECT_EQ("21|123456,700|1,0000|" + longo.substr(0, 5000) + "|12345", linhas[0]);
    EXPECT_EQ("21|1,000|1,0000|" + cincoMil + "|1", linhas[1]);
    EXPECT_NE(
        std::string::npos,
        ArquivoErro().find(
            "\t  Longo:  \tQuantidade de caracteres maior que o permitido - Permitido: 5000; Passados: 5001\r\n"));
    // Type "21" is counted at index 2. Only the first record was cut, so it has one observation
    // and two accepted records.
    EXPECT_EQ(1, ExecucaoPadrao().TabRegistros[2].Obs);
    EXPECT_EQ(2, ExecucaoPadrao().TabRegistros[2].OK);

    // 123456789,9 is 13 characters with its three decimals; 9 fails the
    // record's own check before the length is told.
    const std::size_t antes = TamanhoErro();
    // "12.345.678,9" becomes "12345678,9000", which is 13 characters against 12. The record's own
    // -3 comes first, then one -91 per field in field order, each with the value as received.
    EXPECT_EQ(W({"-3   sempre :: 9", "-91   Valor maior que o tamanho do campo :: 123456789,9",
                 "-91   Valor maior que o tamanho do campo :: 12.345.678,9"}),
              ErrosDe(-1, [] { return Teste("123456789,9", "12.345.678,9", "", "9"); }));
    // "123-456" filters to six digits against a maximum of 5, so it is refused rather than cut.
    EXPECT_EQ(W({"-91   Valor maior que o tamanho do campo :: 123-456"}),
              ErrosDe(-1, [] { return Teste("1", "1", "", "123-456"); }));
    // A refused length adds no observation to any block written after `antes`.
    EXPECT_TRUE(Observacoes(ErroDesde(antes)).empty());
    EXPECT_EQ(2u, Linhas(ArquivoSaida().substr(3)).size());
}

// Index 3 onward covers the types after "21". The observation depends on accepted records only.
TEST_F(Pipeline, OrderObservationLooksOnlyAtAcceptedLaterTypes) {
    Inicia();
    EXPECT_FALSE(HaRegistroPosterior(ExecucaoPadrao().TabRegistros, 3));
    // A rejected 22 leaves the later types' accepted counts at zero, so the next 21 is not
    // flagged.
    EXPECT_EQ(-1, Envia22({{1, ""}, {2, ""}}));  // rejected 22: not looked at
    EXPECT_EQ(0, Teste("1", "1", "", ""));
    // Either the error file does not exist, or it holds no order observation.
    EXPECT_FALSE(Existe("erro_VIZorudude.txt") && ArquivoErro().find("Quebra") != std::string::npos);
    EXPECT_EQ(0, Envia22({{1, "1"}, {2, "01/01/2008"}}));
    EXPECT_TRUE(HaRegistroPosterior(ExecucaoPadrao().TabRegistros, 3));
    // The accepted 22 is counted below index 9, so a search from 9 on finds nothing.
    EXPECT_FALSE(HaRegistroPosterior(ExecucaoPadrao().TabRegistros, 9));
    // A 21 after an accepted 22 is still accepted (0), but its block carries the order observation
    // and raises Obs.
    EXPECT_EQ(0, Teste("1", "1", "", ""));
    const std::string erro = ArquivoErro();
    EXPECT_NE(std::string::npos,
              erro.find("\r\n\tObservação do Registro:\r\n\t  \tQuebra de sequência conforme Lógica de Ordenação "
                        "Inter-Registros.\r\n"_w));
    EXPECT_EQ(1, ExecucaoPadrao().TabRegistros[2].Obs);
}

// Version "1" is written as "1,00". The second record 10 is rejected even though its values are
// valid, yet its report still shows them.
TEST_F(Pipeline, Record10Cases) {
    Inicia();
    struct {
        const char *versao, *cnpj, *inicio, *fim;
        std::vector<std::string> erros;
    } casos[] = {
        {"1", kCNPJ, "01/01/2008", "31/01/2008", {}},
        {"1,00",
         kCNPJ,
         "01/01/2008",
         "31/01/2008",
         {std::string(
             "-1   Só deve haver 1(um) Registro10 no arquivo da NF :: Função Registro10 chamada mais de 1(uma) vez"_w)}},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(c.erros.empty() ? 0 : -1, Envia10({{1, c.versao}, {2, c.cnpj}, {3, c.inicio}, {4, c.fim}}));
    }
    EXPECT_EQ(
        "\xEF\xBB\xBF"
        "10|1,00|11222333000181|01/01/2008|31/01/2008\r\n",
        ArquivoSaida());
    EXPECT_EQ(
        std::string("\r\nREGISTRO 10\r\n"
                    "\tVersão do Leiaute: \t1,00 -> 1,00\r\n"
                    "\tCNPJ do emitente:  \t11222333000181 -> 11222333000181\r\n"
                    "\tData de início:    \t01/01/2008 -> 01/01/2008\r\n"
                    "\tData de fim:       \t31/01/2008 -> 31/01/2008\r\n"
                    "\r\n\tErro(s) do Registro:\r\n"
                    "\t  -1   Só deve haver 1(um) Registro10 no arquivo da NF :: Função Registro10 chamada mais de "
                    "1(uma) vez\r\n"_w),
        ArquivoErro());
    // One record 10 counted as accepted and one as an error, with a single line in the file.
    EXPECT_EQ(1, ExecucaoPadrao().TabRegistros[0].OK);
    EXPECT_EQ(1, ExecucaoPadrao().TabRegistros[0].Erros);
}

// Each case runs in a fresh run. The error file may already exist from an earlier one, so only the
// text after `antes` is compared, from the "Erro(s)" heading to the next blank line.
TEST_F(Pipeline, Record10Messages) {
    struct {
        const char *versao, *cnpj, *inicio, *fim;
        std::vector<std::string_view> erros;
    } casos[] = {
        {"1.00",
         kCNPJ,
         "01/01/2008",
         "31/01/2008",
         {"-9   Código da versão do leiaute Inválido :: 1.00"_w, "-94   Valor numérico inválido :: 1.00"_w}},
        {"1,00",
         "   ",
         "01/01/2008",
         "31/01/2008",
         {"-3   O Registro10 campo \"CNPJ do emitente\" não foi preenchido, verifique"_w}},
        {"1,00", "abc", "01/01/2008", "31/01/2008", {"-6   CNPJ Inválido :: abc"_w}},
        {"",
         "",
         "",
         "",
         {"-2   O Registro10 campo \"Versão do leiaute\" não foi preenchido, verifique"_w,
          "-3   O Registro10 campo \"CNPJ do emitente\" não foi preenchido, verifique"_w,
          "-4   O Registro10 campo \"Data de início\" não foi preenchido, verifique"_w,
          "-5   O Registro10 campo \"Data de fim\" não foi preenchido, verifique"_w,
          "-7   Data Inicial Inválida (DD/MM/AAAA) :: "_w, "-8   Data Final Inválida (DD/MM/AAAA) :: "_w,
          "-9   Código da versão do leiaute Inválido :: "_w}},
        {"1,00",
         "11222333000182",
         "31/02/2008",
         "1/1/2008",
         {"-6   CNPJ Inválido :: 11222333000182"_w, "-7   Data Inicial Inválida (DD/MM/AAAA) :: 31/02/2008"_w,
          "-8   Data Final Inválida (DD/MM/AAAA) :: 1/1/2008"_w}},
    };
    for (const auto& c : casos) {
        Finaliza_NF_Paulista();
        Inicia();
        const std::size_t antes = Existe("erro_VIZorudude.txt") ? ArquivoErro().size() : 0;
        EXPECT_EQ(c.erros.empty() ? 0 : -1, Envia10({{1, c.versao}, {2, c.cnpj}, {3, c.inicio}, {4, c.fim}}))
            << c.versao;
        if (c.erros.empty()) continue;
        const std::string erro = ArquivoErro().substr(antes);
        std::string esperado = "\r\n\tErro(s) do Registro:\r\n";
        for (auto e : c.erros) esperado += "\t  " + std::string(e) + "\r\n";
        const std::size_t pos = erro.find("\r\n\tErro(s)");
        ASSERT_NE(std::string::npos, pos);
        const std::size_t fim = erro.find("\r\n\r\n", pos + 2);
        // The +2 keeps the block's last CRLF, which the expected text ends with.
        EXPECT_EQ(esperado, erro.substr(pos, fim == std::string::npos ? std::string::npos : fim + 2 - pos))
            << c.versao << "|" << c.cnpj;
    }
}

// With a single accepted record 10, the log holds its row and the total, both with 0,00% errors,
// framed by rules of 53 dashes.
TEST_F(Pipeline, FullRunOfRecord10GivesTheLog) {
    Inicia();
    EXPECT_EQ(0, Envia10({{1, "1,00"}, {2, kCNPJ}, {3, "01/01/2008"}, {4, "31/01/2008"}}));
    Finaliza_NF_Paulista();
    EXPECT_EQ(std::string("Estastísticas dos Registros:\r\n\r\nREGISTROS\tOK\tOBS\tERROS\t%ERRO\tTOTAL\r\n"_w) +
                  std::string(53, '-') + "\r\nRegistro 10\t1\t0\t0\t0,00%\t1\r\n" + std::string(53, '-') +
                  "\r\nTotal\t\t1\t0\t0\t0,00%\t1\r\n",
              ArquivoLog());
}

namespace {
// These collect what each process's handler receives, to show that messages stay with their own
// process.
std::vector<std::string> mensagensDeA, mensagensDeB;
void TAVRO_CALL CapturaA(const char* texto) { mensagensDeA.emplace_back(texto); }
void TAVRO_CALL CapturaB(const char* texto) { mensagensDeB.emplace_back(texto); }
}  // namespace

// Two runs' states side by side, each of a process of its own: their
// records, counters, files, separators and messages never cross, and the
// plain exports' run is not touched.
TEST_F(Pipeline, TwoStatesSideBySide) {
    // The two states have their own processes and folders. Under `eua` "." is the decimal
    // separator, yet b's "1.5" is still written "1,5000", in the files' form.
    Processo pa, pb;
    EstadoBiblioteca a(pa), b(pb);
    const plataforma::Separadores brasil{',', '.'}, eua{'.', ','};
    ForcaSeparadores(pa, &brasil);
    ForcaSeparadores(pb, &eua);
    mensagensDeA.clear();
    mensagensDeB.clear();
    DefineTratador(pa, CapturaA);
    DefineTratador(pb, CapturaB);
    for (const char* pasta : {"a", "b"}) std::filesystem::create_directories(raiz / pasta);
    const std::array<bool, kNumTipos> nenhum{};
    ASSERT_EQ(0, IniciaExecucao(a, (raiz / "a").string(), Entrada(), nenhum));
    ASSERT_EQ(0, IniciaExecucao(b, (raiz / "b").string(), Entrada(), nenhum));

    EXPECT_EQ(0, ExportaRegistro(a, kTeste, {"1", "1,5", "a", "1"}));
    EXPECT_EQ(0, ExportaRegistro(b, kTeste, {"2", "1.5", "b", "2"}));
    // Rejected under b only, so a's counters stay at one accepted and no errors.
    EXPECT_EQ(-1, ExportaRegistro(b, kTeste, {"3", "1,5", "b", "3"}));  // a grouping comma under b's separators
    EXPECT_EQ(1, a.execucao.TabRegistros[2].OK);
    EXPECT_EQ(0, a.execucao.TabRegistros[2].Erros);
    EXPECT_EQ(1, b.execucao.TabRegistros[2].OK);
    EXPECT_EQ(1, b.execucao.TabRegistros[2].Erros);
    // Neither side run starts the plain exports' run.
    EXPECT_FALSE(EstadoPadrao().execucao.Iniciado);

    // A start that fails tells its own process's handler only.
    EstadoBiblioteca c(pa);
    // State c shares process pa, so its failed start reaches CapturaA alone, and not b's handler
    // or the fixture's `mensagens`.
    EXPECT_EQ(-1, IniciaExecucao(c, (raiz / "nao-existe").string(), Entrada(), nenhum));
    EXPECT_EQ(1u, mensagensDeA.size());
    EXPECT_TRUE(mensagensDeB.empty());
    EXPECT_TRUE(mensagens.empty());

    // Finishing both runs closes their files. b's file holds only its accepted line, since the
    // rejected one never reached it.
    FinalizaExecucao(a);
    FinalizaExecucao(b);
    EXPECT_EQ(std::vector<std::string>{"\xEF\xBB\xBF"
                                       "21|1,000|1,5000|a|1"},
              Linhas(LeArquivo(raiz / "a" / "VIZorudude.txt")));
    EXPECT_EQ(std::vector<std::string>{"\xEF\xBB\xBF"
                                       "21|2,000|1,5000|b|2"},
              Linhas(LeArquivo(raiz / "b" / "VIZorudude.txt")));
}
