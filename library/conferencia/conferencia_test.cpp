// The checker of finished files: what the library writes conforms; each
// kind of damage is found at its line.
#include "conferencia/conferencia.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

#include "ambiente.h"
#include "confere_teste.h"
#include "amostra.h"
#include "core/estado.h"
#include "tavrolib/tavrolib.h"
#include "text/cp1252.h"

using namespace tavro;
using namespace tavro::teste;
using namespace tavro::amostra;

namespace {

// The fixture root comes from the build as a macro. Under it, each layout has its own folder
// holding one sample file with the same name.
const std::string kFixtures = TAVRO_FIXTURES;

// Reads the sample file of one layout. The tests below treat this file as conforming, so the
// findings in each damaged copy come from the damage alone.
std::string Fixture(const char* leiaute) { return LeArquivo(kFixtures + "/" + leiaute + "/VIZorudude.txt"); }

// Line `n` (from 1) of a file, its CR LF included; the mark stays in line 1.
std::string& LinhaDe(std::vector<std::string>& linhas, std::size_t n) { return linhas.at(n - 1); }
// Cuts at each LF and keeps the line end inside the part, so joining the parts gives back the same
// bytes. For example, "a\r\nb" gives {"a\r\n", "b"}: a last line with no LF is kept as it is, and
// empty input gives no parts.
std::vector<std::string> PartesComFim(const std::string& bytes) {
    std::vector<std::string> r;
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::size_t lf = bytes.find('\n', pos);
        const std::size_t fim = lf == std::string::npos ? bytes.size() : lf + 1;
        r.push_back(bytes.substr(pos, fim - pos));
        pos = fim;
    }
    return r;
}
// Concatenates the parts in order. It is the inverse of PartesComFim, so a file can be cut into
// lines, edited line by line and put back together.
std::string Junta(const std::vector<std::string>& partes) {
    std::string r;
    for (const auto& p : partes) r += p;
    return r;
}
// Replaces field `campo` (1: the first after the type) of line `n`.
std::string ComCampo(const std::string& bytes, std::size_t n, std::size_t campo, std::string_view valor) {
    // The edit works on a copy of the lines, so the caller's bytes stay as they are. `at` throws
    // when line `n` is past the end of the file.
    auto partes = PartesComFim(bytes);
    std::string& l = LinhaDe(partes, n);
    std::size_t inicio = 0;
    // Skips `campo` bars. In "20|A|B\r\n" with campo 2, the first bar is at 2, so inicio becomes
    // 3; the next bar from 3 is at 4, so inicio becomes 5. With campo 0 nothing is skipped, and
    // the type itself is replaced.
    for (std::size_t i = 0; i < campo; ++i) inicio = l.find('|', inicio) + 1;
    // The field ends at the next bar or at the CR, so a CR LF line end is left untouched. In the
    // example, fim is 6 and "B" is replaced.
    std::size_t fim = l.find_first_of("|\r", inicio);
    l.replace(inicio, fim - inicio, valor);
    return Junta(partes);
}

}  // namespace

// The sample of each layout must give no finding at all. Every damage test relies on that, because
// it starts from these same bytes.
TEST(Conferencia, WhatTheLibraryWroteConforms) {
    for (const char* leiaute : {"cat10207", "cat9807"}) {
        const auto achados = Confere(Fixture(leiaute));
        EXPECT_TRUE(achados.empty()) << leiaute << ":\n" << Relatorio(achados);
    }
}

// A run of many invoices of both kinds of the CAT 102/07 layout: with items,
// cancelled (no items), totals that need rounding; and a CAT 98/07 run with
// several invoices: each file as written has no finding.
class ConferenciaDeExecucao : public Ambiente {};

TEST_F(ConferenciaDeExecucao, RunsOfManyInvoicesConform) {
    // A run is written through the library's own calls. Any call that does not return 0 stops the
    // test before the file is checked.
    Inicia();
    ASSERT_EQ(0, Chama(Registro10_CAT10207, Amostra10()));
    for (int i = 0; i < 30; ++i) {
        auto a20 = Amostra20_102();
        // Each invoice gets its own number, 1000 plus i. The string lives until the end of the
        // loop body, which covers the call that uses its pointer.
        const std::string numero = std::to_string(1000 + i);
        a20[4] = numero.c_str();
        // Every fifth invoice, i = 4, 9 and so on up to 29, is a cancellation: six of the thirty.
        // The continue means such an invoice gets no records 30, 40, 50 or 60.
        if (i % 5 == 4) {
            a20[0] = "C";
            a20[1] = "Nota emitida em duplicidade";
            ASSERT_EQ(0, Chama(Registro20_CAT10207, a20));
            continue;
        }
        ASSERT_EQ(0, Chama(Registro20_CAT10207, a20));
        // Gives one to three items, by i % 3. The quantity and amount given here have more
        // decimals than the totals keep, so the checker has to round the way the run did.
        for (int k = 0; k <= i % 3; ++k) {
            auto a30 = Amostra30();
            a30[4] = "2,5";
            a30[6] = "1.234,565";
            ASSERT_EQ(0, Chama(Registro30_CAT10207, a30));
        }
        ASSERT_EQ(0, Chama(Registro40_CAT10207, Amostra40()));
        // Record 50 goes only with even invoices, so both an invoice with it and one without it
        // occur in the same file.
        if (i % 2 == 0) {
            ASSERT_EQ(0, Chama(Registro50_CAT10207, Amostra50()));
        }
        ASSERT_EQ(0, Chama(Registro60_CAT10207, Amostra60()));
    }
    ASSERT_EQ(0, Registro90_CAT10207());
    Finaliza_NF_Paulista();
    // Finaliza_NF_Paulista comes before the check, so the trailer and the line ends are in the
    // file that gets checked.
    auto achados = Confere(ArquivoSaida());
    EXPECT_TRUE(achados.empty()) << Relatorio(achados);

    // Inicia starts a second run in the same environment, this one in the CAT 98/07 layout.
    Inicia();
    ASSERT_EQ(0, Chama(Registro10_CAT10207, Amostra10()));
    for (int i = 0; i < 12; ++i) {
        auto a20 = Amostra20_98();
        // Odd invoices get an amount with thousands and three decimals, and even ones a whole
        // number.
        a20[21] = i % 2 ? "1.015,505" : "7";
        ASSERT_EQ(0, Chama(Registro20_CAT9807, a20));
        // Zero to three records 21 per invoice, by i % 4, and a record 22 every third invoice.
        // This includes invoices with neither.
        for (int k = 0; k < i % 4; ++k) ASSERT_EQ(0, Chama(Registro21_CAT9807, Amostra21()));
        if (i % 3 == 0) {
            ASSERT_EQ(0, Chama(Registro22_CAT9807, Amostra22()));
        }
    }
    ASSERT_EQ(0, Registro90_CAT9807());
    Finaliza_NF_Paulista();
    achados = Confere(ArquivoSaida());
    EXPECT_TRUE(achados.empty()) << Relatorio(achados);
}

// One damage case. `estraga` turns the sample of `leiaute` into the damaged bytes. The finding
// must be at `linha` and of `natureza`; its message only needs to start with `mensagem`. `campo`
// stays 0 for findings about the whole line.
struct Corrompido {
    const char* nome;
    const char* leiaute;
    std::function<std::string(const std::string&)> estraga;
    std::size_t linha;
    Natureza natureza;
    std::string mensagem;  // the start of the message
    int campo = 0;
};

TEST(Conferencia, EveryDamageIsFoundAtItsLine) {
    // Built once, before the cases, because one case returns it whatever bytes it is given.
    const std::string big = [] {
        // A CAT 98/07 file of 501 KB that conforms but for its size: the same
        // invoice many times, the trailer counting them and their sum.
        const std::string base = Fixture("cat9807");
        // Part 0 is record 10 with the byte-order mark, and parts 1 to 3 are one invoice. The
        // invoice is repeated until the body is within 200 bytes of 501 KB, with the loop stopping
        // once it reaches that, so size is the only fault.
        auto partes = PartesComFim(base);
        std::string corpo;
        int notas = 0;
        while (corpo.size() < 501 * 1024 - 200) {
            corpo += partes[1] + partes[2] + partes[3];
            ++notas;
        }
        char trailer[64];
        // The trailer counts every copy of the invoice: three fields of `notas` each, and a sum of
        // 15 per invoice. For example, 100 invoices would give "90|00100|00100|00100|1500,00".
        std::snprintf(trailer, sizeof trailer, "90|%05d|%05d|%05d|%d,00\r\n", notas, notas, notas, notas * 15);
        return partes[0] + corpo + trailer;
    }();
    const std::vector<Corrompido> casos = {
        {"no mark", "cat10207", [](const std::string& s) { return s.substr(3); }, 1, Natureza::Arquivo,
         "Arquivo sem a marca de ordem de bytes do UTF-8"},
        {"invalid UTF-8", "cat10207", [](const std::string& s) { return ComCampo(s, 3, 2, "Pinga \xC3("); }, 3,
         Natureza::Arquivo, "Sequ\xEAncia inv\xE1lida em UTF-8 no byte 20 da linha"},
        {"LF without CR", "cat10207",
         [](const std::string& s) {
             auto p = PartesComFim(s);
             p[3].erase(p[3].size() - 2, 1);
             return Junta(p);
         },
         4, Natureza::Arquivo, "Linha terminada em LF sem CR"},
        {"empty line", "cat10207",
         [](const std::string& s) {
             auto p = PartesComFim(s);
             p.insert(p.begin() + 2, "\r\n");
             return Junta(p);
         },
         3, Natureza::Arquivo, "Linha vazia"},
        {"field too long", "cat10207", [](const std::string& s) { return ComCampo(s, 3, 4, "cx grande"); }, 3,
         Natureza::Campo, "Quantidade de caracteres maior que o permitido - Permitido: 6; Passados: 9", 4},
        {"amount without its decimals", "cat10207", [](const std::string& s) { return ComCampo(s, 3, 7, "5,0"); }, 3,
         Natureza::Campo, "Valor fora da forma: d\xEDgitos, v\xEDrgula e 2 casas decimais :: 5,0", 7},
        {"decimal point", "cat9807", [](const std::string& s) { return ComCampo(s, 4, 1, "1.00"); }, 4, Natureza::Campo,
         "-94   Valor num\xE9rico inv\xE1lido :: 1.00", 1},
        {"minus sign", "cat9807", [](const std::string& s) { return ComCampo(s, 3, 8, "-1,00"); }, 3, Natureza::Campo,
         "-94   Valor num\xE9rico inv\xE1lido :: -1,00", 8},
        {"digits with a slash", "cat10207", [](const std::string& s) { return ComCampo(s, 2, 5, "209/56"); }, 2,
         Natureza::Campo, "-95   Campo num\xE9rico com caractere inv\xE1lido :: 209/56", 5},
        {"CPF of ten digits", "cat9807", [](const std::string& s) { return ComCampo(s, 2, 6, "5299822472"); }, 2,
         Natureza::Registro, "-18   CNPJ ou CPF Inv\xE1lido :: 5299822472", 6},
        {"CPF with its punctuation", "cat10207",
         [](const std::string& s) { return ComCampo(s, 2, 12, "529.982.247-25"); }, 2, Natureza::Registro,
         "-19   CNPJ ou CPF Inv\xE1lido :: 529.982.247-25", 12},
        {"one digit repeated", "cat10207", [](const std::string& s) { return ComCampo(s, 5, 2, "00000000000000"); }, 5,
         Natureza::Registro, "-4   CNPJ ou CPF Inv\xE1lido :: 00000000000000", 2},
        {"CNPJ of the issuer as a word", "cat9807", [](const std::string& s) { return ComCampo(s, 1, 2, "ISENTO"); }, 1,
         Natureza::Registro, "-6   CNPJ Inv\xE1lido :: ISENTO", 2},
        {"date with hyphens", "cat9807", [](const std::string& s) { return ComCampo(s, 2, 4, "10-10-2007"); }, 2,
         Natureza::Campo, "Data fora do formato DD/MM/AAAA :: 10-10-2007", 4},
        {"date and time with T", "cat10207",
         [](const std::string& s) { return ComCampo(s, 2, 6, "10/10/2007T10:00:00"); }, 2, Natureza::Campo,
         "Data fora do formato DD/MM/AAAA HH:MM:SS :: 10/10/2007T10:00:00", 6},
        {"date that is none", "cat9807", [](const std::string& s) { return ComCampo(s, 4, 2, "31/02/2008"); }, 4,
         Natureza::Registro, "-2   Data de vencimento da parcela Inv\xE1lida :: 31/02/2008", 2},
        {"period ending before it starts", "cat10207",
         [](const std::string& s) { return ComCampo(s, 1, 4, "09/10/2007"); }, 1, Natureza::Registro,
         "-92   Data Inicial posterior \xE0 Data Final"},
        {"invoice number too long", "cat9807", [](const std::string& s) { return ComCampo(s, 2, 3, "1234567890"); }, 2,
         Natureza::Campo, "-91   Valor maior que o tamanho do campo :: 1234567890", 3},
        {"amount too long", "cat9807", [](const std::string& s) { return ComCampo(s, 2, 16, "1234567890123456,00"); },
         2, Natureza::Campo, "-91   Valor maior que o tamanho do campo :: 1234567890123456,00", 16},
        {"letter in a digits field", "cat10207", [](const std::string& s) { return ComCampo(s, 2, 4, "D"); }, 2,
         Natureza::Campo, "-95   Campo num\xE9rico com caractere inv\xE1lido :: D", 4},
        {"year of two digits", "cat9807", [](const std::string& s) { return ComCampo(s, 4, 2, "12/02/08"); }, 4,
         Natureza::Registro, "-2   Data de vencimento da parcela Inv\xE1lida :: 12/02/08", 2},
        {"year 0007", "cat10207", [](const std::string& s) { return ComCampo(s, 1, 3, "10/10/0007"); }, 1,
         Natureza::Registro, "-7   Data Inicial Inv\xE1lida (DD/MM/AAAA) :: 10/10/0007", 3},
        {"CAT 98/07 invoice outside the period", "cat9807",
         [](const std::string& s) { return ComCampo(s, 2, 4, "18/10/2007"); }, 2, Natureza::Registro,
         "-90   Data de emiss\xE3o fora do per\xEDodo do arquivo: 10/10/2007 a 17/10/2007", 4},
        {"CAT 102/07 invoice outside the period", "cat10207",
         [](const std::string& s) { return ComCampo(s, 2, 6, "09/10/2007 23:59:59"); }, 2, Natureza::Registro,
         "Data de emiss\xE3o fora do per\xEDodo do arquivo", 6},
        {"text starting with a blank", "cat10207", [](const std::string& s) { return ComCampo(s, 6, 1, " Dados"); }, 6,
         Natureza::Campo, "Texto com espa\xE7o \xE0 esquerda ::  Dados", 1},
        {"text with a control character", "cat9807",
         [](const std::string& s) { return ComCampo(s, 3, 4, "Descri\x7F"); }, 3, Natureza::Campo,
         "Texto com caractere U+007F n\xE3o permitido :: Descri", 4},
        {"wrong number of fields", "cat10207",
         [](const std::string& s) {
             auto p = PartesComFim(s);
             p[5].insert(p[5].size() - 2, "|");
             return Junta(p);
         },
         6, Natureza::Leiaute, "Quantidade de campos diferente da do leiaute CAT 102/07: esperados 3 :: 4"},
        {"invalid CNPJ", "cat10207", [](const std::string& s) { return ComCampo(s, 1, 2, "11222333000182"); }, 1,
         Natureza::Registro, "-6   CNPJ Inv\xE1lido :: 11222333000182", 2},
        {"unknown NCM", "cat10207", [](const std::string& s) { return ComCampo(s, 3, 3, "99999999"); }, 3,
         Natureza::Registro, "-9   Nomenclatura Comum do Mercosul (NCM) inv\xE1lida :: 99999999", 3},
        {"record 30 before any record 20", "cat10207",
         [](const std::string& s) {
             auto p = PartesComFim(s);
             // Swapping the first two records after record 10 puts the item, record 30, ahead of
             // its invoice, record 20.
             std::swap(p[1], p[2]);
             return Junta(p);
         },
         2, Natureza::Leiaute, "Registro30 fora de uma NF"},
        {"items out of order", "cat10207",
         [](const std::string& s) {
             auto p = PartesComFim(s);
             std::swap(p[3], p[5]);
             return Junta(p);
         },
         6, Natureza::Leiaute, "Registro 40 depois do Registro 60 da mesma NF"},
        {"second record 40", "cat10207",
         [](const std::string& s) {
             auto p = PartesComFim(s);
             p.insert(p.begin() + 4, p[3]);
             return Junta(p);
         },
         5, Natureza::Registro, "-8   S\xF3 deve haver 1(um) Registro40 por NF"},
        {"items of a cancelled invoice", "cat10207",
         [](const std::string& s) { return ComCampo(ComCampo(s, 2, 1, "C"), 2, 2, "Emitida em duplicidade"); }, 3,
         Natureza::Registro, "-10   NFs de Cancelamento n\xE3o podem possuir registros 30, 40, 50 e 60"},
        {"trailer count off by one", "cat10207", [](const std::string& s) { return ComCampo(s, 7, 2, "00002"); }, 7,
         Natureza::Trailer, "Difere do que o arquivo cont\xE9m: esperado 00001 :: 00002", 2},
        {"CAT 98/07 sum off by one cent", "cat9807", [](const std::string& s) { return ComCampo(s, 5, 4, "15,01"); }, 5,
         Natureza::Trailer, "Difere do que o arquivo cont\xE9m: esperado 15,00 :: 15,01", 4},
        {"CAT 98/07 file of 501 KB", "cat9807", [&](const std::string&) { return big; },
         static_cast<std::size_t>(std::count(big.begin(), big.begin() + kLimiteArquivoCat9807, '\n')) + 1,
         Natureza::Arquivo, "Arquivo acima de 500.000 bytes"},
        {"both layouts", "cat10207",
         [](const std::string& s) {
             auto p = PartesComFim(s);
             p.insert(p.begin() + 6, PartesComFim(Fixture("cat9807"))[2]);
             return Junta(p);
         },
         7, Natureza::Leiaute, "-96   Registro de outro leiaute: o arquivo \xE9 do leiaute CAT 102/07"},
        {"no trailer", "cat10207",
         [](const std::string& s) {
             auto p = PartesComFim(s);
             p.pop_back();
             return Junta(p);
         },
         6, Natureza::Registro,
         "-9 Registro90 obrigat\xF3rio :: O arquivo deve conter pelo menos 1 registro deste tipo"},
        {"record after the trailer", "cat10207",
         [](const std::string& s) {
             auto p = PartesComFim(s);
             p.push_back(p[5]);
             return Junta(p);
         },
         8, Natureza::Leiaute, "Registro depois do Registro90"},
        {"unknown type", "cat10207", [](const std::string& s) { return s + "99|x\r\n"; }, 8, Natureza::Leiaute,
         "Tipo de registro desconhecido :: 99"},
        {"last line without CR LF", "cat10207", [](const std::string& s) { return s.substr(0, s.size() - 2); }, 7,
         Natureza::Arquivo, "Linha sem CR LF no fim"},
    };
    // Each case checks only its own finding. Other findings the damage causes in the same file are
    // allowed.
    for (const auto& c : casos) {
        const auto achados = Confere(c.estraga(Fixture(c.leiaute)));
        // Line, kind and field must all match exactly, while the message only has to start with
        // the expected text. This lets messages carry values after the part that is checked.
        const bool achou = std::any_of(achados.begin(), achados.end(), [&](const Achado& a) {
            return a.linha == c.linha && a.natureza == c.natureza && a.campo == c.campo &&
                   a.mensagem.starts_with(c.mensagem);
        });
        EXPECT_TRUE(achou) << c.nome << ": expected at line " << c.linha << " \"" << c.mensagem << "\"; found:\n"
                           << Relatorio(achados);
    }
}

// The export: the report file, the failures, and a run in progress left alone.
TEST_F(ConferenciaDeExecucao, ExportWritesTheReportAndLeavesTheRunAlone) {
    // The invoice opened by record 20 is left open on purpose, so the file has no trailer when it
    // is checked.
    Inicia();
    ASSERT_EQ(0, Chama(Registro10_CAT10207, Amostra10()));
    ASSERT_EQ(0, Chama(Registro20_CAT10207, Amostra20_102()));
    const std::string saida = (raiz / "saida" / "VIZorudude.txt").string();
    const std::string relatorio = (raiz / "relatorio.txt").string();
    // The report path already holds a file, so the next check shows the report is replaced and not
    // appended to.
    EscreveArquivo(relatorio, "an old report\r\n");
    // Mid-run the file lacks its trailer: one finding, the report replaced.
    EXPECT_EQ(1, ConfereArquivo_NF_Paulista(saida.c_str(), Entrada().c_str(), relatorio.c_str()));
    EXPECT_EQ(
        "2\t90\t\t\tregistro\t-9 Registro90 obrigat\xF3rio :: O arquivo deve conter pelo menos 1 registro deste "
        "tipo\r\n",
        LeArquivo(relatorio));
    // The run goes on as if nothing had happened: its invoice is still open.
    ASSERT_EQ(0, Chama(Registro30_CAT10207, Amostra30()));
    ASSERT_EQ(0, Registro90_CAT10207());
    Finaliza_NF_Paulista();
    EXPECT_EQ(0, ConfereArquivo_NF_Paulista(saida.c_str(), Entrada().c_str(), relatorio.c_str()));
    // A clean file still leaves a report, one of zero bytes, rather than keeping the report from
    // before.
    EXPECT_EQ("", LeArquivo(relatorio));
    EXPECT_EQ(0, ConfereArquivo_NF_Paulista(saida.c_str(), nullptr, nullptr));  // no lists, no report
    // mensagens collects the error messages the library gives. It stays empty here because none of
    // the three checks failed.
    EXPECT_TRUE(mensagens.empty());

    // A call that must fail. It must return -1 and give exactly `mensagem`, and nothing else.
    struct Falha {
        const char* arquivo;
        const char* listas;
        const char* relatorio;
        std::string mensagem;
    };
    // pasta is a folder that exists, used where a file is needed. nada names a file that does not
    // exist.
    const std::string pasta = (raiz / "saida").string(), nada = (raiz / "nada.txt").string();
    const std::vector<Falha> falhas = {
        {nada.c_str(), nullptr, nullptr,
         "Erro. O arquivo a conferir n\xE3o foi encontrado ou n\xE3o p\xF4"
         "de ser lido: " +
             nada},
        {pasta.c_str(), nullptr, nullptr,
         "Erro. O arquivo a conferir n\xE3o foi encontrado ou n\xE3o p\xF4"
         "de ser lido: " +
             pasta},
        {nullptr, nullptr, nullptr,
         "Erro. O arquivo a conferir n\xE3o foi encontrado ou n\xE3o p\xF4"
         "de ser lido: "},
        {saida.c_str(), pasta.c_str(), nullptr,
         "Erro. O arquivo de entrada CFOP.RES n\xE3o foi encontrado em " + plataforma::Junta(pasta, "cfop.res")},
        {saida.c_str(), nullptr, pasta.c_str(),
         "Erro. N\xE3o foi poss\xEDvel gravar o relat\xF3rio da confer\xEAncia: " + pasta},
    };
    // The messages are cleared before each call, so each failure is checked against its own
    // messages only.
    for (const auto& f : falhas) {
        mensagens.clear();
        EXPECT_EQ(-1, ConfereArquivo_NF_Paulista(f.arquivo, f.listas, f.relatorio)) << f.mensagem;
        EXPECT_EQ(std::vector<std::string>{f.mensagem}, mensagens);
    }
}

// Whole files whose fault must be named once, as what it is.
TEST(Conferencia, EachFaultIsNamedAsWhatItIs) {
    const std::string cat10207 = Fixture("cat10207"), cat9807 = Fixture("cat9807");
    // Replaces line `n` whole, line end included. The new text must bring its own line end, or it
    // merges with the next line.
    const auto trocaLinha = [](const std::string& bytes, std::size_t n, const std::string& linha) {
        auto p = PartesComFim(bytes);
        LinhaDe(p, n) = linha;
        return Junta(p);
    };
    // Replaces every CR LF with `por`. Whatever follows the last CR LF is kept as it is.
    const auto trocaFins = [](std::string bytes, std::string_view por) {
        std::string r;
        for (std::size_t pos = 0;;) {
            const std::size_t crlf = bytes.find("\r\n", pos);
            if (crlf == std::string::npos) return r + bytes.substr(pos);
            r += bytes.substr(pos, crlf - pos);
            r += por;
            pos = crlf + 2;
        }
    };
    // One mebibyte with no bar and no line end. The type of that line is then the whole line, and
    // the report must cut it short.
    const std::string longa(1 << 20, 'x');
    struct Caso {
        const char* nome;
        std::string bytes;
        std::vector<std::string> achados;  // the whole report, line by line
    };
    // Each case lists the whole report. A case fails if a fault is reported twice, or is also
    // reported under another kind.
    const std::vector<Caso> casos = {
        {"a CAT 98/07 record 20 in a CAT 102/07 file",
         trocaLinha(cat10207, 2, PartesComFim(cat9807)[1]),
         {"2\t20\t\t\tleiaute\tQuantidade de campos diferente da do leiaute CAT 102/07: esperados 23 :: 35"}},
        {"a CAT 98/07 trailer in a CAT 102/07 file",
         trocaLinha(cat10207, 7, "90|00001|00001|00001|15,00\r\n"),
         {"7\t90\t\t\tleiaute\tQuantidade de campos diferente da do leiaute CAT 102/07: esperados 5 :: 4"}},
        {"CR line ends",
         trocaFins(cat10207, "\r"),
         {"1\t\t\t\tarquivo\tLinha terminada em CR sem LF", "2\t\t\t\tarquivo\tLinha terminada em CR sem LF",
          "3\t\t\t\tarquivo\tLinha terminada em CR sem LF", "4\t\t\t\tarquivo\tLinha terminada em CR sem LF",
          "5\t\t\t\tarquivo\tLinha terminada em CR sem LF", "6\t\t\t\tarquivo\tLinha terminada em CR sem LF",
          "7\t\t\t\tarquivo\tLinha terminada em CR sem LF"}},
        {"mixed line ends",
         trocaLinha(
             trocaLinha(cat9807, 2, PartesComFim(cat9807)[1].substr(0, PartesComFim(cat9807)[1].size() - 2) + "\n"), 3,
             "21|1|123456|1|Descricao da mercadoria|Kg|1,000|1,00|1,00\r"),
         {"2\t\t\t\tarquivo\tLinha terminada em LF sem CR", "3\t\t\t\tarquivo\tLinha terminada em CR sem LF"}},
        {"a line of 1 MB without a field",
         cat10207 + longa + "\r\n",
         {"8\t\t\t\tleiaute\tTipo de registro desconhecido :: " + longa.substr(0, 80) + "\x85"}},
    };
    // The report lines are compared in order, without the CR LF that LinhaDoRelatorio leaves out.
    for (const auto& c : casos) {
        std::vector<std::string> relatorio;
        for (const auto& a : Confere(c.bytes)) relatorio.push_back(LinhaDoRelatorio(a));
        EXPECT_EQ(c.achados, relatorio) << c.nome;
    }
}

// A fault on every line is reported on the first 100 and counted once more.
TEST(Conferencia, RepeatedByteFindingsAreCountedNotListed) {
    std::string arquivo =
        "\xEF\xBB\xBF"
        "10|1,00|11222333000181|10/10/2007|17/10/2007\n";
    arquivo += PartesComFim(Fixture("cat9807"))[1];
    arquivo.back() = '\n';
    arquivo.erase(arquivo.size() - 2, 1);
    // 297 records 22 and the trailer bring the file to 300 lines, with the trailer counting the
    // 297. Line-end faults are then the only findings.
    for (int i = 0; i < 297; ++i) arquivo += "22|1,00|12/02/2008\n";
    arquivo += "90|00001|00000|00297|15,00\n";
    const auto achados = Confere(arquivo);
    // 100 listed findings and one summary. Any other finding would change this count.
    ASSERT_EQ(101u, achados.size()) << Relatorio(achados);
    for (std::size_t i = 0; i < 100; ++i) {
        EXPECT_EQ(i + 1, achados[i].linha);
        EXPECT_EQ("Linha terminada em LF sem CR", achados[i].mensagem);
    }
    EXPECT_EQ("300\t\t\t\tarquivo\tLinha terminada em LF sem CR: 300 linhas no arquivo, relatadas as 100 primeiras",
              LinhaDoRelatorio(achados[100]));
}

// The checked file is never written, whatever path names it as the report;
// checks into one report path at once each leave a whole report.
TEST_F(ConferenciaDeExecucao, TheCheckedFileIsNeverTheReport) {
    // A CAT 98/07 sample written as the run's output file, plus a hard link to it beside the root.
    const auto arquivo = raiz / "saida" / "VIZorudude.txt";
    EscreveArquivo(arquivo, Fixture("cat9807"));
    std::filesystem::create_hard_link(arquivo, raiz / "ligado.txt");
    const std::string original = Fixture("cat9807");
    // The three paths differ as text but all name the checked file: itself, itself through ".",
    // and the hard link. The refusal must therefore go by the file, not by the path string.
    for (const auto& relatorio :
         {arquivo.string(), (raiz / "saida" / "." / "VIZorudude.txt").string(), (raiz / "ligado.txt").string()}) {
        mensagens.clear();
        EXPECT_EQ(-1, ConfereArquivo_NF_Paulista(arquivo.string().c_str(), Entrada().c_str(), relatorio.c_str()));
        EXPECT_EQ(std::vector<std::string>{"Erro. O relat\xF3rio n\xE3o pode ser o pr\xF3prio arquivo conferido: " +
                                           relatorio},
                  mensagens);
        // The checked file's bytes stay the same after each refusal, so nothing was written into
        // it.
        EXPECT_EQ(original, LeArquivo(arquivo)) << relatorio;
    }
}

TEST_F(ConferenciaDeExecucao, ConcurrentChecksIntoOneReportEachLeaveAWholeReport) {
    // Four files of 0 to 3 findings, and the report each gives alone.
    std::vector<std::string> arquivos, esperados;
    std::string estragado = Fixture("cat10207");
    for (int i = 0; i < 4; ++i) {
        const auto caminho = (raiz / ("f" + std::to_string(i) + ".txt")).string();
        EscreveArquivo(caminho, estragado);
        arquivos.push_back(caminho);
        std::string r;
        // The report a file gives when checked alone is built from its findings with CR LF line
        // ends. It is the only content a concurrent check may leave for that file.
        for (const auto& a : Confere(estragado)) r += LinhaDoRelatorio(a) + "\r\n";
        esperados.push_back(r);
        estragado = ComCampo(estragado, 6, static_cast<std::size_t>(i) + 1, " x");
    }
    const std::string relatorio = (raiz / "relatorio.txt").string();
    std::atomic<int> falhas{0};
    std::vector<std::thread> fios;
    for (int t = 0; t < 4; ++t)
        fios.emplace_back([&, t] {
            // Four threads write 250 checks each into the same report. Each read must find some
            // file's whole report, never a partial or mixed one.
            for (int k = 0; k < 250; ++k) {
                const int n = ConfereArquivo_NF_Paulista(arquivos[static_cast<std::size_t>(t)].c_str(), nullptr,
                                                         relatorio.c_str());
                const std::string visto = LeArquivo(relatorio);
                // A wrong return, or a report that matches none of the four files, is counted. The
                // counter is atomic because all threads add to it.
                if (n != t || std::find(esperados.begin(), esperados.end(), visto) == esperados.end()) ++falhas;
            }
        });
    for (auto& f : fios) f.join();
    EXPECT_EQ(0, falhas.load());
    // After all threads are joined, the report left in place must still be exactly one of the four
    // whole reports.
    EXPECT_NE(esperados.end(), std::find(esperados.begin(), esperados.end(), LeArquivo(relatorio)));
    // No temporary file is left beside the report: entrada, saida, f0 to f3, the report.
    EXPECT_EQ(7, std::distance(std::filesystem::directory_iterator(raiz), std::filesystem::directory_iterator()));
}
