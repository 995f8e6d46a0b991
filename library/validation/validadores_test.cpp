// The filters and validators, through the exported functions.
#include "validadores.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "listas.h"
#include "tavrolib/tavrolib.h"
#include "text/cp1252.h"

using namespace tavro;

namespace {

// One validator input and whether the validator must accept it; valor may be null, to check how
// null input is handled.
struct Caso {
    const char* valor;
    bool esperado;
};

// Runs a filter that stores a newly allocated result in r, copies it out and releases it with
// std::free; a null result comes back as "<NULL>", so it never equals an expected text.
std::string Filtra(void(TAVRO_CALL* filtro)(char**, const char*), const char* texto) {
    char* r = nullptr;
    filtro(&r, texto);
    std::string s = r != nullptr ? r : "<NULL>";
    std::free(r);
    return s;
}

}  // namespace

TEST(Filtros, RemoveNumInvalidMantemDigitosVirgulaBarraDoisPontos) {
    // Only digits, comma, slash and colon survive: sign, dot, spaces, tab and the byte 0xE9 go,
    // and null input gives an empty result. The "\xE9" "9\t8" literal is split so the hex escape
    // does not swallow the 9.
    const std::pair<const char*, const char*> casos[] = {
        {"R$ 1.234,56", "1234,56"},
        {"-12", "12"},
        {"12:30 h", "12:30"},
        {"abc", ""},
        {"   ", ""},
        {"", ""},
        {nullptr, ""},
        {"+1/2", "1/2"},
        {"\xE9"
         "9\t8",
         "98"},
    };
    for (auto [entrada, saida] : casos)
        EXPECT_EQ(saida, Filtra(RemoveNumInvalid, entrada)) << (entrada ? entrada : "NULL");
}

TEST(Filtros, RemoveAlfaInvalidTiraControlesExclamacaoEBarra) {
    // Control bytes below 32, '|' and '!' go; spaces, 0x7F and bytes from 0x80 up stay.
    const std::pair<const char*, const char*> casos[] = {
        {"a|b!c", "abc"}, {"a\tb\rc\nd", "abcd"}, {"S\xE3o Paulo", "S\xE3o Paulo"}, {"   ", "   "},
        {"", ""},         {nullptr, ""},          {"\x7f\x80\xff", "\x7f\x80\xff"}, {"\x01\x1f x", " x"},
    };
    for (auto [entrada, saida] : casos) EXPECT_EQ(saida, Filtra(RemoveAlfaInvalid, entrada));
}

TEST(Filtros, EveryByteOfLongTextsIsFiltered) {
    // Each text holds one '\n' in the middle and one '|' at its end, so the alpha filter must
    // return n - 2 bytes and the numeric one only the final '7'; a filter that stopped early or
    // skipped a block would miss that last byte.
    for (std::size_t n : {256u, 5000u, 1u << 20}) {
        std::string texto(n, 'a');
        texto.back() = '|';
        texto[n / 2] = '\n';
        EXPECT_EQ(n - 2, Filtra(RemoveAlfaInvalid, texto.c_str()).size());
        std::string digitos(n, 'x');
        digitos.back() = '7';
        EXPECT_EQ("7", Filtra(RemoveNumInvalid, digitos.c_str()));
    }
}

TEST(Filtros, ReleasesThePreviousValueAndIgnoresNullDestination) {
    char* r = nullptr;
    RemoveNumInvalid(&r, "12a");
    EXPECT_STREQ("12", r);
    // Destination and input are the same buffer here, so the filter has to read its input before
    // it releases the previous value.
    RemoveNumInvalid(&r, r);  // the input may be the previous result itself
    EXPECT_STREQ("12", r);
    RemoveAlfaInvalid(&r, "x|y");
    EXPECT_STREQ("xy", r);
    std::free(r);
    RemoveAlfaInvalid(nullptr, "x");  // nothing to store into: no crash
}

TEST(LeInteiroTeste, Regras) {
    // Leading spaces are allowed but not a tab or trailing text; hexadecimal takes no sign and
    // needs a prefix ("1F" fails); decimals stop at the int32 bounds; "$FFFFFFFF" is the bit
    // pattern -1, leading zeros are not significant digits ("$000000FFFFFFFF" is -1 too), and nine
    // significant hex digits fail.
    struct {
        const char* texto;
        std::optional<std::int32_t> valor;
    } casos[] = {
        {" 7", 7},
        {"7 ", std::nullopt},
        {"+7", 7},
        {"-7", -7},
        {"0x1F", 31},
        {"0X1f", 31},
        {"$1F", 31},
        {"x10", 16},
        {"X10", 16},
        {"-$1F", std::nullopt},
        {"-0x1F", std::nullopt},
        {"1F", std::nullopt},
        {"2147483647", 2147483647},
        {"2147483648", std::nullopt},
        {"-2147483648", INT32_MIN},
        {"-2147483649", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"$FFFFFFFF", -1},
        {"$000000FFFFFFFF", -1},
        {"$1FFFFFFFF", std::nullopt},
        {"\t7", std::nullopt},
        {"  ", std::nullopt},
        {"0", 0},
        {"007", 7},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& c : casos) EXPECT_EQ(c.valor, LeInteiro(c.texto)) << '"' << c.texto << '"';
}

TEST(Datas, IsVIZorududeDate) {
    // Years run from 1 to 9999 with the Gregorian leap rule (2000 and 2004 have 29 February, 1900
    // and 2100 do not). Fields are read by position: " 1/02/2008" gives day 1 while "1/02/2008"
    // fails, separators and trailing text are not checked, "$A" is day 10, and "31/12/200" is the
    // year 200.
    const Caso casos[] = {
        {"29/02/2000", true},  {"29/02/1900", false},      {"31/04/2008", false}, {"00/01/2008", false},
        {"01/13/2008", false}, {"01/01/0000", false},      {"31/12/9999", true},  {"01/01/0001", true},
        {"01-02-2008", true},  {"01/02/2008 23:59", true}, {" 1/02/2008", true},  {"1/02/2008", false},
        {"1 /02/2008", false}, {"$A/01/2008", true},       {"", false},           {"   ", false},
        {nullptr, false},      {"29/02/2004", true},       {"29/02/2100", false}, {"28/02/2100", true},
        {"31/01/2008", true},  {"32/01/2008", false},      {"31/12/200", true},   {"01/01/-001", false},
        {"10/10", false},
    };
    for (const auto& c : casos) EXPECT_EQ(c.esperado, IsVIZorududeDate(c.valor) == 1) << (c.valor ? c.valor : "NULL");
}

TEST(Datas, ValidaDataHora) {
    // A time is required and its separators, like the date's, are not checked; 24:00:00 is the
    // only moment of hour 24 accepted, and 60 is refused for minutes and seconds.
    const Caso casos[] = {
        {"10/10/2007 10:20:30", true},
        {"10/10/2007 24:00:00", true},
        {"10/10/2007 24:00:01", false},
        {"10/10/2007 23:60:00", false},
        {"10/10/2007", false},
        {"10/10/2007 10:20", false},
        {"10/10/2007 00:00:00", true},
        {"10/10/2007 23:59:59", true},
        {"10/10/2007 23:59:60", false},
        {"31/02/2007 10:00:00", false},
        {"10/10/2007T10-20-30xyz", true},
        {"", false},
    };
    for (const auto& c : casos) EXPECT_EQ(c.esperado, ValidaDataHora(c.valor)) << c.valor;
}

TEST(Identificadores, CPF) {
    // vCPF keeps the looser host rule: punctuation and surrounding spaces are tolerated, one
    // repeated digit passes, only the first eleven digits count ("5299822472512345" passes), and
    // ten digits are completed with a zero.
    const Caso casos[] = {
        {"529.982.247-25", true},
        {"52998224725", true},
        {"  529.982.247-25 ", true},
        {"52998224726", false},
        {"00000000000", true},
        {"11111111111", true},
        {"abc", true},
        {"123/456", false},
        {"5299822472512345", true},
        {"", false},
        {"   ", false},
        {nullptr, false},
        {"1234567890", false},
    };
    for (const auto& c : casos) EXPECT_EQ(c.esperado, vCPF(c.valor) == 1) << (c.valor ? c.valor : "NULL");
}

TEST(Identificadores, CPFCompletesShortNumbersOnTheRight) {
    // 1234567890 completed on the right gives 12345678900, whose check digits are 0,9:
    // so the ten-digit 1234567890 is not valid, while 123456789 + "09" is.
    EXPECT_EQ(1, vCPF("12345678909"));
    EXPECT_EQ(0, vCPF("1234567890"));
    // 10000000280 is valid: its ten first digits are completed with a zero at
    // their end, so they pass too.
    EXPECT_EQ(1, vCPF("10000000280"));
    EXPECT_EQ(1, vCPF("1000000028"));
}

TEST(Identificadores, CNPJ) {
    // No filter runs before the digits are read: dots, a leading space or a sign fail at once,
    // text after the fourteenth digit is ignored, and thirteen digits are completed with a zero,
    // giving 11222333000180, which fails.
    const Caso casos[] = {
        {"11222333000181", true},
        {"11222333000181 qualquer", true},
        {"11.222.333/0001-81", false},
        {" 11222333000181", false},
        {"00000000000000", true},
        {"11222333000182", false},
        {"", false},
        {"  ", false},
        {nullptr, false},
        {"1122233300018", false},
        {"+1222333000181", false},
    };
    for (const auto& c : casos) EXPECT_EQ(c.esperado, vCNPJ(c.valor) == 1) << (c.valor ? c.valor : "NULL");
}

// Independent check digits: the textbook definition with weights written out.
namespace {
// Sums each digit times its weight over as many weights as given, so a longer d is cut to the
// weights' length; remainders 0 and 1 give 0.
int Dv(const std::vector<int>& d, const std::vector<int>& pesos) {
    int s = 0;
    for (std::size_t i = 0; i < pesos.size(); ++i) s += d[i] * pesos[i];
    return s % 11 < 2 ? 0 : 11 - s % 11;
}
}  // namespace

TEST(Identificadores, DifferentialAgainstTextbookCheckDigits) {
    // A fixed seed makes every run draw the same 3000 bases, so a failure can be replayed.
    std::mt19937 gerador(20261211);
    std::uniform_int_distribution<int> digito(0, 9);
    for (int n = 0; n < 3000; ++n) {
        std::vector<int> cpf(9), cnpj(12);
        for (int& x : cpf) x = digito(gerador);
        for (int& x : cnpj) x = digito(gerador);
        cpf.push_back(Dv(cpf, {10, 9, 8, 7, 6, 5, 4, 3, 2}));
        // Ten weights, so this sum includes the first check digit pushed on the line above; the
        // CNPJ's second digit does the same with thirteen.
        cpf.push_back(Dv(cpf, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
        cnpj.push_back(Dv(cnpj, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
        cnpj.push_back(Dv(cnpj, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
        std::string scpf, scnpj;
        for (int x : cpf) scpf += static_cast<char>('0' + x);
        for (int x : cnpj) scnpj += static_cast<char>('0' + x);
        ASSERT_EQ(1, vCPF(scpf.c_str())) << scpf;
        ASSERT_EQ(1, vCNPJ(scnpj.c_str())) << scnpj;
        // Any change of the last digit breaks it.
        scpf.back() = static_cast<char>('0' + (cpf.back() + 1 + n % 9) % 10);
        scnpj.back() = static_cast<char>('0' + (cnpj.back() + 1 + n % 9) % 10);
        ASSERT_EQ(0, vCPF(scpf.c_str())) << scpf;
        ASSERT_EQ(0, vCNPJ(scnpj.c_str())) << scnpj;
    }
}

TEST(Enderecos, UF) {
    // Case and surrounding whitespace, tab and CR included, are ignored; one or three letters and
    // codes outside the set fail.
    const Caso casos[] = {
        {"SP", true}, {"sp", true},   {"Sp", true}, {" SP ", true},   {"EX", true},     {"XX", false},
        {"S", false}, {"SPX", false}, {"", false},  {nullptr, false}, {"\tRS\r", true}, {"  ", false},
    };
    for (const auto& c : casos) EXPECT_EQ(c.esperado, vUF(c.valor) == 1) << (c.valor ? c.valor : "NULL");
    for (const char* uf : {"MG", "SP", "RJ", "AL", "AM", "BA", "DF", "MS", "MT", "TO", "AC", "MA", "RO", "RR",
                           "PE", "RS", "PA", "PB", "CE", "GO", "SC", "ES", "AP", "PI", "RN", "SE", "PR", "EX"})
        EXPECT_EQ(1, vUF(uf)) << uf;
}

TEST(Enderecos, PublishedCEPRangesAndKnownCEPsOfEveryState) {
    // The Correios' published CEP ranges per state (first and last five
    // digits), written here from the published list, not from the library's
    // table; the first and the last CEP of each range pass with its state.
    struct Faixa {
        const char* uf;
        const char *de, *ate;
    } publicadas[] = {
        {"SP", "01000", "19999"}, {"RJ", "20000", "28999"}, {"ES", "29000", "29999"}, {"MG", "30000", "39999"},
        {"BA", "40000", "48999"}, {"SE", "49000", "49999"}, {"PE", "50000", "56999"}, {"AL", "57000", "57999"},
        {"PB", "58000", "58999"}, {"RN", "59000", "59999"}, {"CE", "60000", "63999"}, {"PI", "64000", "64999"},
        {"MA", "65000", "65999"}, {"PA", "66000", "68899"}, {"AP", "68900", "68999"}, {"AM", "69000", "69299"},
        {"RR", "69300", "69399"}, {"AM", "69400", "69899"}, {"AC", "69900", "69999"}, {"DF", "70000", "72799"},
        {"GO", "72800", "72999"}, {"DF", "73000", "73699"}, {"GO", "73700", "76799"}, {"TO", "77000", "77999"},
        {"MT", "78000", "78899"}, {"MS", "79000", "79999"}, {"PR", "80000", "87999"}, {"SC", "88000", "89999"},
        {"RS", "90000", "99999"},
    };
    for (const auto& f : publicadas) {
        // The five-digit bounds become eight-digit CEPs with "001" and "999": SP's first CEP would
        // otherwise be 01000000, whose value 1000000 is refused as too low.
        EXPECT_EQ(1, vCEP_UF((std::string(f.de) + "001").c_str(), f.uf)) << f.uf << " " << f.de;
        EXPECT_EQ(1, vCEP_UF((std::string(f.ate) + "999").c_str(), f.uf)) << f.uf << " " << f.ate;
    }
    // A known CEP of each state's capital passes with its state and fails
    // with a neighbour's.
    const struct {
        const char *cep, *uf, *vizinha;
    } capitais[] = {
        {"01310100", "SP", "RJ"}, {"20040002", "RJ", "SP"}, {"29010000", "ES", "BA"}, {"30130010", "MG", "SP"},
        {"40020000", "BA", "SE"}, {"49010000", "SE", "AL"}, {"50030230", "PE", "PB"}, {"57020000", "AL", "PE"},
        {"58010000", "PB", "RN"}, {"59010000", "RN", "CE"}, {"60060000", "CE", "PI"}, {"64000040", "PI", "MA"},
        {"65010000", "MA", "PA"}, {"66010000", "PA", "AP"}, {"68900000", "AP", "PA"}, {"69005000", "AM", "RR"},
        {"69301000", "RR", "AM"}, {"69900000", "AC", "AM"}, {"70040000", "DF", "MG"}, {"74000000", "GO", "MT"},
        {"77001000", "TO", "PA"}, {"78005000", "MT", "MS"}, {"79002000", "MS", "MT"}, {"80010000", "PR", "SC"},
        {"88010000", "SC", "RS"}, {"90010000", "RS", "SC"},
    };
    for (const auto& c : capitais) {
        EXPECT_EQ(1, vCEP_UF(c.cep, c.uf)) << c.cep << " " << c.uf;
        // The neighbour's refusal shows a CEP is not simply accepted with any state.
        EXPECT_EQ(0, vCEP_UF(c.cep, c.vizinha)) << c.cep << " " << c.vizinha;
    }
    // Where the layouts' table differs from the published list: Rondônia's
    // published range (76800 to 76999, Porto Velho's 76801-000) is not
    // Rondônia's there (it has only the prefix 789), and Distrito Federal
    // and Goiás share the prefixes 700 to 769.
    EXPECT_EQ(0, vCEP_UF("76801000", "RO"));
    EXPECT_EQ(1, vCEP_UF("78900000", "RO"));
    EXPECT_EQ(1, vCEP_UF("74000000", "DF"));
}

TEST(Enderecos, CEPForms) {
    // No punctuation or padding is tolerated: seven digits, "01310-100" and " SP" fail, though vUF
    // trims its state; "01000000" and "00900000" fall at the low-value bound; "69300000" is RR's
    // and not AM's, "70000000" is both DF's and GO's, and EX refuses 01310100.
    struct {
        const char *cep, *uf;
        bool esperado;
    } casos[] = {
        {"01000000", "SP", false}, {"01000001", "SP", true},  {"0100001", "SP", false},   {"01310-100", "SP", false},
        {"69300000", "RR", true},  {"69300000", "AM", false}, {"69400000", "AM", true},   {"70000000", "DF", true},
        {"70000000", "GO", true},  {"78900000", "RO", true},  {"01310100", "EX", false},  {"", "SP", false},
        {"   ", "SP", false},      {nullptr, "SP", false},    {"01310100", " SP", false}, {"01310100", nullptr, false},
        {"00900000", "SP", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(c.esperado, vCEP_UF(c.cep, c.uf) == 1) << (c.cep ? c.cep : "NULL") << " " << (c.uf ? c.uf : "NULL");
}

TEST(Enumeracoes, FixedSets) {
    // Each validator must accept exactly its valid strings and refuse its invalid ones and null.
    // vInd_tipo_frete accepts forms LeInteiro reads as 0 or 1 ("00", "+1", " 1", "$1") but refuses
    // trailing space and -1; in the other sets the padded, lower-case and zero-padded forms shown
    // fail.
    struct {
        TAVRO_BOOL(TAVRO_CALL* validador)(const char*);
        std::vector<const char*> validos, invalidos;
    } casos[] = {
        {vLeiaute, {"1,00"}, {"1.00", "1,0", "2,00", " 1,00", "1,00 ", "", "  "}},
        {vFunc_Reg, {"I", "R", "C"}, {"i", "c", "X", " I", "I ", ""}},
        {vtpNF, {"0", "1"}, {"2", "01", "", " "}},
        {vSerie_NFVC, {"1", "2", "3"}, {"0", "4", "1 ", ""}},
        {vEntrega_Domicilio, {"1", "2"}, {"0", "3", "1 ", ""}},
        {vRealiza_Venda_Prazo, {"1", "2"}, {"0", "3", "1 ", ""}},
        {vTipo_Receita, {"1", "2", "3"}, {"0", "4", "1 ", ""}},
        {vCST, {"000", "010", "141", "290", "0901", "251"}, {"300", "011", "00", "0", " 000", "", "0 00"}},
        {vInd_tipo_frete, {"0", "1", "00", "+1", " 1", "$1"}, {"2", "-1", "1 ", "a", "", "  "}},
    };
    for (const auto& c : casos) {
        for (const char* v : c.validos) EXPECT_EQ(1, c.validador(v)) << '"' << v << '"';
        for (const char* v : c.invalidos) EXPECT_EQ(0, c.validador(v)) << '"' << v << '"';
        EXPECT_EQ(0, c.validador(nullptr));
    }
}

TEST(Enumeracoes, Justificativa) {
    // A blank justification, null included, is refused only when the function is "C" in either
    // case; " C" is not read as a cancellation, and two null arguments pass.
    struct {
        const char *justificativa, *funcao;
        bool esperado;
    } casos[] = {
        {"", "C", false}, {"  ", "c", false}, {nullptr, "C", false},    {"Erro de digitação", "C", true},
        {"", "I", true},  {"", " C", true},   {nullptr, nullptr, true}, {"", "", true},
    };
    for (const auto& c : casos) EXPECT_EQ(c.esperado, vxJust(c.justificativa, c.funcao) == 1);
}

TEST(ListasDeCodigos, LineForms) {
    // ListaContem with semFim and ordenada false, so a bisection miss always falls to the line
    // scan. The key is a line's first largura characters: "510" matches only a line whose text is
    // "510", a value longer than largura or holding LF never matches, a matching header is skipped
    // with pula, and nothing after byte 26 counts.
    struct {
        const char* nome;
        std::string dados, valor;
        std::size_t largura;
        bool pula, esperado;
    } casos[] = {
        {"header line is skipped", "5102 cab\r\n1000 x\r\n", "5102", 4, true, false},
        {"found after header", "CFOP\r\n5102 Venda\r\n", "5102", 4, true, true},
        {"LF line ends", "CFOP\n1000\n5102 Venda\n", "5102", 4, true, true},
        {"last line without end", "CFOP\r\n1000\r\n5102", "5102", 4, true, true},
        {"byte 26 ends the data",
         "CFOP\r\n1000\r\n\x1a"
         "5102\r\n",
         "5102", 4, true, false},
        {"shorter value needs whole line", "CFOP\r\n510\r\n5102\r\n", "510", 4, true, true},
        {"shorter value, longer line", "CFOP\r\n5102\r\n", "510", 4, true, false},
        {"longer value never", "CFOP\r\n5102 \r\n", "5102 ", 4, true, false},
        {"empty value matches empty line", "CFOP\r\n\r\n5102\r\n", "", 4, true, true},
        {"empty value, no empty line", "CFOP\r\n5102\r\n", "", 4, true, false},
        {"ncm first line counts", "01012100 -- Reprodutores\r\n", "01012100", 8, false, true},
        {"seven digits do not match eight", "01012100 x\r\n", "0101210", 8, false, false},
        {"value with blank", "CFOP\r\n 5102\r\n", " 510", 4, true, true},
        {"no match in the middle of a line", "CFOP\r\n1000 5102\r\n", "5102", 4, true, false},
        {"empty file", "", "5102", 4, true, false},
        {"26 at the very start",
         "\x1a"
         "01012100\r\n",
         "01012100", 8, false, false},
        {"match just before 26", "x\n01012100\x1a", "01012100", 8, false, true},
        {"value holding LF", "CFOP\r\n51\n2\r\n", "51\n2", 4, true, false},
        {"short line then CR", "CFOP\r\n51\r\n", "51", 4, true, true},
    };
    for (const auto& c : casos) EXPECT_EQ(c.esperado, ListaContem(c.dados, c.valor, c.largura, c.pula)) << c.nome;
}

TEST(ListasDeCodigos, EveryCodeOfTheRealListIsFoundByBisection) {
    // The real list is in order, so a miss of the bisection is trusted:
    // every code of it is found, codes that are not there are not.
    const std::string dados = [] {
        // TAVRO_DADOS names the folder holding the real list; a file that cannot be opened leaves
        // the text empty, which the size assertion below catches.
        std::FILE* f = std::fopen(TAVRO_DADOS "/ncm.res", "rb");
        std::string s;
        char b[65536];
        for (std::size_t n; f && (n = std::fread(b, 1, sizeof b, f)) > 0;) s.append(b, n);
        if (f) std::fclose(f);
        return s;
    }();
    ASSERT_GT(dados.size(), 400000u);
    const std::string_view uteis = std::string_view(dados).substr(0, dados.find('\x1a'));
    // Bisection misses are trusted only over an ordered list, so the order is checked first.
    ASSERT_TRUE(ListaOrdenada(uteis, 8, false));
    std::size_t linhas = 0;
    for (std::size_t i = 0; i < dados.size();) {
        const std::size_t fim = dados.find('\n', i);
        const std::string codigo = dados.substr(i, 8);
        // ordenada and semFim are both true, so a miss here is final and no line scan rescues it.
        ASSERT_TRUE(ListaContem(uteis, codigo, 8, false, true, true)) << codigo;
        ++linhas;
        if (fim == std::string::npos) break;
        i = fim + 1;
    }
    // The list's line count, so a shortened file is caught.
    EXPECT_EQ(10504u, linhas);
    // Values that must miss even when a miss is trusted; the nine-digit one is refused at once,
    // being longer than largura.
    for (const char* ausente : {"00000000", "99999999", "2206009", "220600900", "Outras"})
        EXPECT_FALSE(ListaContem(uteis, ausente, 8, false, true, true)) << ausente;
}

// A plain reading of the rule, to compare the lookup with.
namespace {
// The rule read plainly, with std::string and no bisection: cut at the first byte 26, split at LF,
// cut each line at its first CR, and compare its first largura characters.
bool Referencia(const std::string& dados, const std::string& valor, std::size_t largura, bool pula) {
    const std::string uteis = dados.substr(0, dados.find('\x1a'));
    std::size_t i = 0;
    bool primeira = true;
    while (i < uteis.size()) {
        std::size_t fim = uteis.find('\n', i);
        if (fim == std::string::npos) fim = uteis.size();
        std::string linha = uteis.substr(i, fim - i);
        linha = linha.substr(0, linha.find('\r'));
        if (!(primeira && pula) && linha.substr(0, largura) == valor) return true;
        primeira = false;
        i = fim + 1;
    }
    return false;
}
}  // namespace

TEST(ListasDeCodigos, LookupAgreesWithThePlainRuleOnRandomFiles) {
    // Random files of pieces (mostly out of order: the lines are walked),
    // and the same pieces' lines sorted (a miss of the bisection trusted).
    std::mt19937 g(7);
    // Pieces that are prefixes of one another, so keys land next to each other in order, with CR,
    // LF and byte 26 to cut lines and data in odd places.
    const std::vector<std::string> pedacos = {"22060090", "2206009", "22060091", "220600", "0101", "\r\n",
                                              "\n",       " desc",   "\x1a",     "\r",     "22",   "x"};
    const std::vector<std::string> valores = {"22060090", "2206009", "0101", "22", "220600", "2206009 ", "3"};
    for (int caso = 0; caso < 3000; ++caso) {
        std::string dados;
        const int n = std::uniform_int_distribution<int>(0, 120)(g);
        for (int i = 0; i < n; ++i) {
            const auto& p = pedacos[std::uniform_int_distribution<std::size_t>(0, pedacos.size() - 1)(g)];
            // A drawn byte 26 is kept one time in six.
            if (p == "\x1a" && std::uniform_int_distribution<int>(0, 5)(g) != 0) continue;  // keep 26 rare
            dados += p;
        }
        if (caso % 2 == 1) {  // its lines, sorted, each ending in CR LF or LF
            std::vector<std::string> linhas;
            std::string uteis = dados.substr(0, dados.find('\x1a'));
            // The bound i <= size makes an empty text yield one empty line, and a final LF a
            // trailing empty line, both sorted with the rest.
            for (std::size_t i = 0; i <= uteis.size();) {
                const std::size_t fim = std::min(uteis.find('\n', i), uteis.size());
                linhas.push_back(uteis.substr(i, fim - i));
                i = fim + 1;
            }
            // Whole lines are sorted, CR included, so keys cut at a CR inside a line may still be
            // out of order; ListaOrdenada, not this sort, decides whether misses are trusted.
            std::sort(linhas.begin(), linhas.end());
            dados.clear();
            for (const auto& l : linhas) dados += l + (std::uniform_int_distribution<int>(0, 1)(g) ? "\r\n" : "\n");
        }
        // Cut at the first byte 26, as semFim = true requires; Referencia gets the uncut text and
        // cuts it itself.
        const std::string_view uteis = std::string_view(dados).substr(0, dados.find('\x1a'));
        for (bool pula : {false, true})
            for (std::size_t largura : {4u, 8u}) {
                const bool ordenada = ListaOrdenada(uteis, largura, pula);
                // Every answer must equal the plain rule's, ordered or not, for both header modes
                // and both key widths.
                for (const auto& v : valores)
                    ASSERT_EQ(Referencia(dados, v, largura, pula), ListaContem(uteis, v, largura, pula, true, ordenada))
                        << "caso " << caso << " valor " << v << " largura " << largura << " pula " << pula
                        << " ordenada " << ordenada;
            }
    }
}

TEST(Motivos, EachRefusalHasItsReason) {
    // Each reason in the order MotivoDoIdentificador checks them; "1000000028" and "11111111111",
    // which vCPF accepts, are refused here by count and by repetition, and eleven digits count as
    // too few where only a CNPJ goes.
    const struct {
        const char* valor;
        Identificador aceita;
        Motivo esperado;
    } identificadores[] = {
        {"52998224725", Identificador::CPFouCNPJ, Motivo::Nenhum},
        {"11222333000181", Identificador::CNPJ, Motivo::Nenhum},
        {"", Identificador::CNPJ, Motivo::EmBranco},
        {"529.982.247-25", Identificador::CPFouCNPJ, Motivo::NaoSoDigitos},
        {"1000000028", Identificador::CPFouCNPJ, Motivo::QuantidadeDigitos},
        {"52998224725", Identificador::CNPJ, Motivo::QuantidadeDigitos},  // a CPF where only a CNPJ goes
        {"11111111111", Identificador::CPFouCNPJ, Motivo::DigitoRepetido},
        {"00000000000000", Identificador::CNPJ, Motivo::DigitoRepetido},
        {"52998224726", Identificador::CPFouCNPJ, Motivo::DigitoVerificador},
    };
    for (const auto& c : identificadores) {
        EXPECT_EQ(c.esperado, MotivoDoIdentificador(c.valor, c.aceita)) << c.valor;
        EXPECT_EQ(c.esperado == Motivo::Nenhum, IdentificadorValido(c.valor, c.aceita)) << c.valor;
    }
    // The letter O in "0131O100" is not a digit, and "01000000" is valued exactly 1000000, which
    // is refused as low.
    const struct {
        const char *cep, *uf;
        Motivo esperado;
    } ceps[] = {
        {"01310100", "SP", Motivo::Nenhum},           {"", "SP", Motivo::EmBranco},
        {"0131O100", "SP", Motivo::NaoSoDigitos},     {"01000000", "SP", Motivo::ValorBaixo},
        {"1310100", "SP", Motivo::QuantidadeDigitos}, {"01310100", "XX", Motivo::UFDesconhecida},
        {"20040002", "SP", Motivo::CEPDeOutraUF},
    };
    for (const auto& c : ceps) {
        EXPECT_EQ(c.esperado, MotivoDoCEP(c.cep, c.uf)) << c.cep << " " << c.uf;
        EXPECT_EQ(c.esperado == Motivo::Nenhum, vCEP_UF(c.cep, c.uf) == 1) << c.cep << " " << c.uf;
    }
}
