/*
 * Tests for LePlanilha and ModeloDePlanilha. Each test writes a small CSV sheet as a UTF-8
 * literal, reads it, and checks three things: the records handed, the problems with their line,
 * column and invoice, and the counts of invoices given and refused. Expected texts pass through W
 * first, because the reading hands Windows-1252. Fields are checked by their index in a record's
 * export: 35 for record 20, 8 for 21, 2 for 22.
 */
#include "planilha.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "csv.h"
#include "text/utf8.h"

namespace tavro {
namespace {

// The spreadsheet's texts are written here in UTF-8; the reading gives
// Windows-1252.
std::string W(std::string_view utf8) {
    std::string r;
    // A conversion that reports failure fails the test here, so a bad expected text is not
    // silently compared.
    EXPECT_TRUE(ConverteDeUtf8(utf8, r));
    return r;
}

// at() turns an index past the records into an exception, which gtest reports as a failure.
std::vector<std::string> Campos(const Planilha& p, std::size_t registro) { return p.registros.at(registro).campos; }

// A small sheet of the columns a shop keeps: three invoices, the second
// with a bad amount (line 4) and a bad date (line 5).
constexpr std::string_view kTresNotas =
    "Número da NFVC;Data de emissão;Valor Total da NFVC;Descrição da mercadoria;Quantidade;Valor Unitário;"
    "Valor Total\r\n"
    "101;02/12/2026;15,00;Pão francês;10;1,50;15,00\r\n"
    "102;03/12/2026;20,00;Leite;2;5,00;10,00\r\n"
    "102;;;Café;1;10.00;10,00\r\n"
    "103;31/02/2026;7,50;Bolo;1;7,50;7,50\r\n"
    "103;;;Suco;1;2,50;2,50\r\n";

TEST(Planilha, AnInvoiceWithAProblemIsRefusedWholeTheOthersAreGiven) {
    const Planilha p = LePlanilha(kTresNotas);
    EXPECT_EQ(p.notas, 1);
    EXPECT_EQ(p.recusadas, 2);
    ASSERT_EQ(p.problemas.size(), 2u);
    EXPECT_EQ(p.problemas[0].linha, 4u);
    EXPECT_EQ(p.problemas[0].coluna, 6);
    EXPECT_EQ(p.problemas[0].rotulo, W("Valor Unitário"));
    EXPECT_EQ(p.problemas[0].nota, "102");
    EXPECT_EQ(p.problemas[0].mensagem, W("Valor inválido: \"10.00\". Use a vírgula nos decimais, como em 1.234,56."));
    EXPECT_EQ(p.problemas[1].linha, 5u);
    EXPECT_EQ(p.problemas[1].coluna, 2);
    EXPECT_EQ(p.problemas[1].nota, "103");
    EXPECT_EQ(p.problemas[1].mensagem, W("Data inválida: \"31/02/2026\". Use DD/MM/AAAA, como em 31/01/2026."));

    // Invoice 101: its record 20 and its item, every other field blank.
    ASSERT_EQ(p.registros.size(), 2u);
    EXPECT_EQ(p.registros[0].tipo, "20");
    EXPECT_EQ(p.registros[0].linha, 2u);
    const auto nota = Campos(p, 0);
    // Record 20 has 35 fields: the number at index 2, the date at 3, the invoice total at 21, and
    // the rest left blank.
    ASSERT_EQ(nota.size(), 35u);
    EXPECT_EQ(nota[2], "101");
    EXPECT_EQ(nota[3], "02/12/2026");
    EXPECT_EQ(nota[21], "15,00");
    EXPECT_EQ(nota[0], "");
    EXPECT_EQ(p.registros[1].tipo, "21");
    // The item number "1" comes from the item's order, and the quantity "10" is handed with three
    // decimals as "10,000".
    EXPECT_EQ(Campos(p, 1), (std::vector<std::string>{"1", "", "", W("Pão francês"), "", "10,000", "1,50", "15,00"}));
}

// The same invoice in the forms spreadsheets save: every one reads as the
// first.
TEST(Planilha, TheFormsASpreadsheetSavesReadAlike) {
    // Every variant below must hand the description "Pão" in Windows-1252 and the unit value
    // (index 6 of record 21) as "1234,56". The variants include a "R$ " prefix, a trailing colon
    // and doubled blanks in names.
    const std::string base = "Número da NFVC;Descrição da mercadoria;Valor Unitário\r\n7;Pão;1.234,56\r\n";
    struct Caso {
        const char* nome;
        std::string bytes;
    };
    const std::vector<Caso> casos = {
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + base},
        {"Windows-1252", W(base)},
        {"LF line ends", "Número da NFVC;Descrição da mercadoria;Valor Unitário\n7;Pão;1.234,56"},
        {"tabs", "Número da NFVC\tDescrição da mercadoria\tValor Unitário\n7\tPão\t1234,56\n"},
        {"commas, quoted amount", "Número da NFVC,Descrição da mercadoria,Valor Unitário\n7,Pão,\"1.234,56\"\n"},
        {"names in other cases and accents",
         "numero da nfvc ;DESCRICAO  DA MERCADORIA;Valor unitário:\n7;Pão;R$ 1.234,56\n"},
        {"blank rows and columns",
         "\r\n;Número da NFVC;;Descrição da mercadoria;Valor Unitário\r\n;;;;\r\n;7;;Pão;1234,56\r\n"},
    };
    for (const Caso& c : casos) {
        const Planilha p = LePlanilha(c.bytes);
        EXPECT_TRUE(p.problemas.empty()) << c.nome << ": " << (p.problemas.empty() ? "" : p.problemas[0].mensagem);
        ASSERT_EQ(p.registros.size(), 2u) << c.nome;
        EXPECT_EQ(Campos(p, 1)[3], W("Pão")) << c.nome;
        EXPECT_EQ(Campos(p, 1)[6], "1234,56") << c.nome;
    }
}

TEST(Planilha, QuotedCellsKeepSeparatorsAndTheirRowsTheirLines) {
    // Inside quotes, ";" is kept and a doubled quote gives one quote. The quoted line break
    // becomes a blank and "|" is dropped without closing the gap, so "duas\nlinhas | uma barra"
    // gives "duas linhas  uma barra" with two blanks.
    const Planilha p = LePlanilha(
        "Número da NFVC;Descrição da mercadoria;Informações complementares do interesse do contribuinte\n"
        "1;\"Pão; \"\"o melhor\"\"\";\"duas\nlinhas | uma barra\"\n"
        "2;Bolo;x\n");
    ASSERT_TRUE(p.problemas.empty());
    ASSERT_EQ(p.registros.size(), 4u);
    EXPECT_EQ(Campos(p, 1)[3], W("Pão; \"o melhor\""));
    EXPECT_EQ(Campos(p, 0)[22], "duas linhas  uma barra");
    EXPECT_EQ(p.registros[2].linha, 4u);  // the quoted line break counts
}

TEST(Planilha, AProblemOfTheFirstRowRefusesEveryInvoice) {
    struct Caso {
        const char* bytes;
        std::size_t linha;
        int coluna;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"", 1, 0, "A planilha está vazia: a primeira linha deve ter os nomes das colunas, como no modelo."},
        {"Número da NFVC;Vendedor\n1;Ana\n", 1, 2,
         "Coluna desconhecida: \"Vendedor\". O nome de cada coluna é o rótulo de um campo, como no modelo."},
        {"Número da NFVC;Quantidade;quantidade\n1;1;1\n", 1, 3,
         "A coluna \"Quantidade\" aparece de novo (já é a coluna 2)."},
        {"Descrição da mercadoria\nPão\n", 1, 0,
         "Falta a coluna \"Número da NFVC\", que diz a que nota cada linha pertence."},
        {"Número da NFVC;Descrição da mercadoria\n1;Pão\n2;\"Bolo\n3;Suco\n", 3, 0,
         "Aspas abertas nesta linha e nunca fechadas: o resto do arquivo seria uma só célula."},
    };
    for (const Caso& c : casos) {
        // Each case is a problem of the header or of the file's structure: exactly one problem, no
        // records, and no invoice named. An unclosed quote is reported at the line it opened (3)
        // and refuses even invoice 1 above it.
        const Planilha p = LePlanilha(c.bytes);
        EXPECT_EQ(p.notas, 0) << c.bytes;
        EXPECT_TRUE(p.registros.empty()) << c.bytes;
        ASSERT_EQ(p.problemas.size(), 1u) << c.bytes;
        EXPECT_EQ(p.problemas[0].linha, c.linha) << c.bytes;
        EXPECT_EQ(p.problemas[0].coluna, c.coluna) << c.bytes;
        EXPECT_EQ(p.problemas[0].nota, "") << c.bytes;
        EXPECT_EQ(p.problemas[0].mensagem, W(c.mensagem)) << c.bytes;
    }
}

TEST(Planilha, RowsJoinTheirInvoice) {
    // Invoice data on the first row only, or repeated; an invoice's rows
    // apart, one naming it by its number alone; an instalment on its own
    // row and on an item's; another series' invoice of the same number.
    const Planilha p = LePlanilha(
        "Série da NFVC;Número da NFVC;Valor Total da NFVC;Realiza venda a prazo;Descrição da mercadoria;"
        "Valor da parcela;Data de vencimento da parcela\n"
        "1;10;30,00;1;Pão;;\n"
        ";;;;Bolo;15,00;5/1/2027\n"
        "1;11;5,00;2;Suco;;\n"
        ";10;30,00;;Café;15,00;05/02/2027\n"
        "2;10;9,00;2;Leite;;\n");
    // The streamed message is evaluated only on failure, which is exactly when problemas[0]
    // exists.
    ASSERT_TRUE(p.problemas.empty()) << p.problemas[0].mensagem;
    EXPECT_EQ(p.notas, 3);
    std::vector<std::string> forma;
    for (const auto& r : p.registros) forma.push_back(std::string(r.tipo) + "@" + std::to_string(r.linha));
    EXPECT_EQ(forma, (std::vector<std::string>{"20@2", "21@2", "21@3", "21@5", "22@3", "22@5", "20@4", "21@4", "20@6",
                                               "21@6"}));
    // Index 31 of record 20 is the "Realiza venda a prazo" column.
    EXPECT_EQ(Campos(p, 0)[31], "1");
    EXPECT_EQ(Campos(p, 3)[0], "3");  // items numbered by their order
    // Registros[4] is the instalment of row 3, whose "5/1/2027" is handed padded as "05/01/2027".
    EXPECT_EQ(Campos(p, 4), (std::vector<std::string>{"15,00", "05/01/2027"}));
    // Registros[8] is row 6's record 20, the third invoice, counted from 0.
    EXPECT_EQ(p.registros[8].nota, 2);
}

TEST(Planilha, WhatARowCannotSayIsAProblemAtItsColumn) {
    struct Caso {
        const char* linha2;
        int coluna;
        const char* mensagem;
    };
    const Caso casos[] = {
        {";Pão;;;;", 0, "A linha não diz a que nota pertence: falta o número da NFVC."},
        {"1;Pão;2;;;", 3,
         "Este é o item 1 da nota: o número do item é a sua ordem nas linhas da nota (ou fica em branco)."},
        {"1;Pão;;1a;;", 4, "Só algarismos neste campo: \"1a\"."},
        {"1;Pão;;123456789012;;", 4, "Número maior que o campo (até 10 caracteres): \"123456789012\"."},
        {"1;Pão;;;;x", 6, "Esta célula não tem nome de coluna na primeira linha: \"x\"."},
        {"1;\xE2\x82\xAC \xE4\xB8\xAD;;;;", 2,
         "Há neste texto um caractere que o arquivo não pode levar (só os de Windows-1252)."},
    };
    for (const Caso& c : casos) {
        const std::string sheet = std::string("Número da NFVC;Descrição da mercadoria;Número do Item;Telefone;CEP;\n") +
                                  c.linha2 + "\n2;Bolo;;;;\n";
        const Planilha p = LePlanilha(sheet);
        ASSERT_EQ(p.problemas.size(), 1u) << c.linha2;
        EXPECT_EQ(p.problemas[0].linha, 2u) << c.linha2;
        EXPECT_EQ(p.problemas[0].coluna, c.coluna) << c.linha2;
        EXPECT_EQ(p.problemas[0].mensagem, W(c.mensagem)) << c.linha2;
        EXPECT_EQ(p.notas, 1) << c.linha2;  // invoice 2 is given all the same
        EXPECT_EQ(Campos(p, 0)[2], "2") << c.linha2;
    }
}

TEST(Planilha, AValueThatDiffersFromAnEarlierRowsRefusesItsInvoice) {
    // Row 3 repeats invoice 1 with another date, so invoice 1 is refused at column 3. Row 4's CNPJ
    // differs from row 2's, so invoice 2 is refused. Invoice 3 is given, and p.cnpj keeps the
    // first value seen.
    const Planilha p = LePlanilha(
        "CNPJ do emitente;Número da NFVC;Data de emissão;Descrição da mercadoria\n"
        "11.222.333/0001-81;1;02/12/2026;Pão\n"
        ";1;03/12/2026;Bolo\n"
        "99999999000191;2;02/12/2026;Suco\n"
        ";3;02/12/2026;Leite\n");
    EXPECT_EQ(p.notas, 1);
    EXPECT_EQ(p.recusadas, 2);
    ASSERT_EQ(p.problemas.size(), 2u);
    EXPECT_EQ(p.problemas[0].mensagem, W("A nota já tem \"02/12/2026\" neste campo, na linha 2."));
    EXPECT_EQ(p.problemas[0].coluna, 3);
    EXPECT_EQ(
        p.problemas[1].mensagem,
        W("A planilha é de um só CNPJ e um só período, e já tem \"11.222.333/0001-81\" neste campo, na linha 2."));
    EXPECT_EQ(p.problemas[1].nota, "2");
    EXPECT_EQ(p.cnpj, "11.222.333/0001-81");
}

TEST(Planilha, TheHeaderMayStandOnARowOfItsOwn) {
    // Row 2 carries only record 10's columns, and its "1/12/2026" is handed padded. Row 4's
    // different CNPJ stands on a row with no invoice, so the problem names no invoice.
    const Planilha p = LePlanilha(
        "CNPJ do emitente;Data de início;Data de fim;Número da NFVC;Descrição da mercadoria\n"
        "11222333000181;1/12/2026;31/12/2026;;\n"
        ";;;1;Pão\n"
        "99999999000191;;;;\n");
    EXPECT_EQ(p.notas, 1);
    EXPECT_EQ(p.recusadas, 0);
    EXPECT_EQ(p.cnpj, "11222333000181");
    EXPECT_EQ(p.inicio, "01/12/2026");
    ASSERT_EQ(p.problemas.size(), 1u);  // another CNPJ on a row of its own: said, refusing no invoice
    EXPECT_EQ(p.problemas[0].linha, 4u);
    EXPECT_EQ(p.problemas[0].coluna, 1);
    EXPECT_EQ(p.problemas[0].nota, "");
}

TEST(Planilha, TheTemplateNamesEveryColumnAndReadsBackEmpty) {
    const std::string modelo = ModeloDePlanilha();
    ASSERT_TRUE(modelo.starts_with("\xEF\xBB\xBF"));
    ASSERT_TRUE(modelo.ends_with("\r\n"));
    EXPECT_TRUE(
        modelo.starts_with("\xEF\xBB\xBF"
                           "CNPJ do emitente;Data de início;Data de fim;Série da NFVC;"));
    // 48 cells: record 10's 3 columns, then those of records 20 (35), 21 (8) and 22 (2), matching
    // the field counts the other tests see.
    EXPECT_EQ(LeCsv(modelo).linhas.at(0).celulas.size(), 3u + 35u + 8u + 2u);
    // The header alone reads with no problem and hands no invoice.
    const Planilha p = LePlanilha(modelo);
    EXPECT_TRUE(p.problemas.empty());
    EXPECT_EQ(p.notas, 0);
}

}  // namespace
}  // namespace tavro
