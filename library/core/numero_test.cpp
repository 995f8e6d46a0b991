// Reading, rounding and writing numbers under several regional settings.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <random>

#include "numero.h"

using namespace tavro;

// 2.675 and 1.005 are held as 2.67499999999999982... and 1.00499999999999989...:
// their 18 significant digits round down.
TEST(Numero, FormatsWithEighteenDigitsThenHalfAwayFromZero) {
    // Each case gives a double, the decimals to keep and the exact text expected; the cases just
    // below and above a rounding digit (0.0005 against 0.00049, 999.995 carrying into a fourth
    // integer digit) pin down where the rounding happens.
    struct {
        double valor;
        int casas;
        const char* texto;
    } casos[] = {
        {0.125, 2, "0,13"},
        {1, 2, "1,00"},
        {3.125, 2, "3,13"},
        {33.333333333333336, 2, "33,33"},
        {16.6667, 2, "16,67"},
        {0, 2, "0,00"},
        {0, 4, "0,0000"},
        {1.5, 4, "1,5000"},
        {15, 4, "15,0000"},
        {154.064, 3, "154,064"},
        {0.0005, 3, "0,001"},
        {0.00049, 3, "0,000"},
        {10.55, 2, "10,55"},
        {1234.56, 2, "1234,56"},
        {2.675, 2, "2,67"},
        {1.005, 2, "1,00"},
        {999.995, 2, "1000,00"},
        {9.9999, 2, "10,00"},
        {1e20, 2, "100000000000000000000,00"},
        {123456789012345678.0, 0, "123456789012345680"},
        {1e-30, 2, "0,00"},
        {5, 0, "5"},
        {-1.5, 2, "-1,50"},
        {-0.001, 2, "0,00"},
    };
    // The value is streamed on failure so that the failing case can be told apart.
    for (const auto& c : casos) EXPECT_EQ(c.texto, FormataNumero(c.valor, c.casas, false)) << c.valor;
}

// The grouping separator is inserted wherever the integer digits still to write are a multiple of
// three: 1234567 becomes 1.234.567, while 100 has a single group and gets none.
TEST(Numero, GroupsThousandsWhenAsked) {
    EXPECT_EQ("1.234.567,50", FormataNumero(1234567.5, 2, true));
    EXPECT_EQ("100,00", FormataNumero(100, 2, true));
}

// A typed amount is rounded on its own digits: no binary double, no limit
// of significant digits.
TEST(Numero, TypedAmountsRoundOnTheirDigitsAsTyped) {
    // Twenty-five digits, more than the 18 significant ones FormataNumero starts from, show that a
    // typed amount keeps every digit.
    const std::string noves(25, '9');
    struct {
        std::string texto;
        int casas;
        // An optional compares with the string written; the empty text expected for "" and "R$
        // abc" is the empty string that AjustaValor writes when filtering leaves nothing.
        std::optional<std::string> saida;
    } casos[] = {
        {"2,675", 2, "2,68"},
        {"1,005", 2, "1,01"},
        {"0,125", 2, "0,13"},
        {"0,015", 2, "0,02"},
        {"2,674", 2, "2,67"},
        {"1", 2, "1,00"},
        {",", 2, "0,00"},
        {",5", 2, "0,50"},
        {"5,", 3, "5,000"},
        {"00012,50", 2, "12,50"},
        {"0,00005", 4, "0,0001"},
        {"154,0644", 3, "154,064"},
        {"999,995", 2, "1000,00"},
        {"9,99995", 4, "10,0000"},
        {"0,004", 2, "0,00"},
        {noves, 2, noves + ",00"},
        {noves + ",995", 2, "1" + std::string(25, '0') + ",00"},
        {"0," + std::string(400, '0') + "1", 2, "0,00"},
        {"0,5", 2, "0,50"},
        {"7", 3, "7,000"},
        {"0", 2, "0,00"},
        {"10,1", 4, "10,1000"},
        {"", 2, ""},
        {"R$ abc", 2, ""},
        {"R$ 1.234,56", 2, "1234,56"},
    };
    for (const auto& c : casos) {
        // Filled beforehand, so that an expected empty result proves AjustaValor cleared the
        // output rather than left it.
        std::string saida = "inalterado";
        EXPECT_TRUE(AjustaValor(c.texto, c.casas, ',', saida)) << '"' << c.texto << '"';
        EXPECT_EQ(c.saida, saida) << '"' << c.texto << '"';
    }
    // The quick test of an amount already as written agrees with writing it.
    for (const auto& c : casos) {
        // Beside each case's own text, fixed texts probe the edges of ValorJaEscrito: "01,00" has
        // a leading zero that AjustaValor drops to 1,00, and ",50" is rewritten as 0,50, so
        // neither is already written.
        for (const std::string& t : {c.texto, std::string("15,00"), std::string("0,00"), std::string("01,00"),
                                     std::string("0,000"), std::string("7,5"), std::string(",50")}) {
            std::string saida;
            // The empty text is excluded: AjustaValor reads it as true with an empty output, which
            // would equal it, yet ValorJaEscrito needs at least the separator and `casas` digits.
            const bool igual = !t.empty() && AjustaValor(t, c.casas, ',', saida) && saida == t;
            EXPECT_EQ(igual, ValorJaEscrito(t, c.casas, ',')) << '"' << t << "\" " << c.casas;
        }
    }
}

// The regional decimal separator is the decimal one; the other of "," and
// "." only groups thousands where it cannot be a decimal point. Whatever
// the region, the amount is written with the decimal comma.
TEST(Numero, AmountsAreReadWithoutGuessing) {
    struct {
        char decimal;
        const char* texto;
        // Only ',' and '.' are used as the decimal separator, the other one grouping.
        const char* saida;  // null: does not read
    } casos[] = {
        {',', "15,00", "15,00"},          {',', "1.234,56", "1234,56"},
        {',', "1.234.567", "1234567,00"}, {',', "12.345.678,9", "12345678,90"},
        {',', " 1.234 ,5 ", "1234,50"},   {',', "15.00", nullptr},
        {',', "1.500", nullptr},          {',', "0.125", nullptr},
        {',', "1.23,45", nullptr},        {',', "1234.567,8", nullptr},
        {',', ".123,00", nullptr},        {',', "1,234.5", nullptr},
        {',', "-15,00", nullptr},         {',', "15,00-", nullptr},
        {',', "12/5", nullptr},           {',', "15/00", nullptr},
        {',', "12:30", nullptr},          {',', "1,2,3", nullptr},
        {',', "1.234.56", nullptr},       {'.', "15.00", "15,00"},
        {'.', "1,234.56", "1234,56"},     {'.', "1,234,567", "1234567,00"},
        {'.', "1,00", nullptr},           {'.', "1,500", nullptr},
        {'.', "15,5", nullptr},           {'.', "1.2.3", nullptr},
        {'.', "-1.00", nullptr},
    };
    for (const auto& c : casos) {
        std::string saida;
        const bool leu = AjustaValor(c.texto, 2, c.decimal, saida);
        EXPECT_EQ(c.saida != nullptr, leu) << c.decimal << " \"" << c.texto << '"';
        // On failure the output holds only the filtered text, so it is compared just when the
        // amount reads.
        if (leu && c.saida != nullptr) {
            EXPECT_EQ(c.saida, saida) << c.decimal << " \"" << c.texto << '"';
        }
    }
}

// Each of the three ways into the files' form gives the decimal comma, whatever the decimal
// separator the host uses.
TEST(Numero, FilesGetTheDecimalCommaUnderAnyRegionalSettings) {
    EXPECT_EQ("0,13", FormataNumero(0.125, 2, false));
    EXPECT_EQ(std::optional<std::int64_t>(1550), LeCentavos("15,50", ','));
    EXPECT_EQ("30,50", FormataFixo(3050, 2, 2, false, kSeparadoresDoArquivo));
}

// An empty text has neither digits nor separator and does not read, while "," alone reads as zero
// cents; eighteen nines overflow when multiplied by 100 and give the maximum.
TEST(Numero, CentsOfATypedAmount) {
    constexpr auto kMaximo = std::numeric_limits<std::int64_t>::max();
    struct {
        std::string texto;
        std::optional<std::int64_t> centavos;
    } casos[] = {
        {"15,50", 1550},
        {"15", 1500},
        {"0,5", 50},
        {",", 0},
        {"2,675", 268},
        {"99999999999999,99", 9999999999999999},
        {"92233720368547758,07", kMaximo},
        {std::string(18, '9'), kMaximo},
        {std::string(400, '9'), kMaximo},
        {"15/00", std::nullopt},
        {"", std::nullopt},
        {"1,2,3", std::nullopt},
    };
    for (const auto& c : casos) EXPECT_EQ(c.centavos, LeCentavos(c.texto, ',')) << '"' << c.texto << '"';
}

TEST(Numero, HugeAndTinyComputedValuesNeverFail) {
    const std::string texto = FormataNumero(1e300, 2, false);
    // The 301 integer digits are the 18 significant ones followed by zeros, never an exponent.
    EXPECT_EQ(301u + 3u, texto.size());  // 1 and 300 zeros, then ,00
    EXPECT_EQ("1", texto.substr(0, 1));
    EXPECT_EQ(",00", texto.substr(texto.size() - 3));
    // A value that is not finite is written as zero.
    EXPECT_EQ("0,00", FormataNumero(NAN, 2, false));
}

TEST(Numero, FixedPointAmountsFromTheirExactDigits) {
    // 100/6 times 10000 is 166666.67, which rounds to 166667; 0.00025 gives exactly 2.5, and half
    // to even keeps 2.
    EXPECT_EQ(166667, DezMilesimos(100.0 / 6));
    EXPECT_EQ(31250, DezMilesimos(3.125));
    EXPECT_EQ(2, DezMilesimos(0.00025));  // half to even
    EXPECT_EQ(114650, DezMilesimos(1800.0 / 157));
    struct {
        std::int64_t valor;
        int escala, casas;
        const char* texto;
    } casos[] = {
        {114650, 4, 2, "11,47"},
        {114649, 4, 2, "11,46"},
        {1000000, 4, 2, "100,00"},
        {0, 4, 2, "0,00"},
        {5, 4, 2, "0,00"},
        {50, 4, 2, "0,01"},
        {1550, 2, 2, "15,50"},
        {7, 2, 2, "0,07"},
        {9999999999999999, 2, 2, "99999999999999,99"},
        {-1550, 2, 2, "-15,50"},
        {std::numeric_limits<std::int64_t>::min(), 2, 2, "-92233720368547758,08"},
    };
    // 114650 ten-thousandths split into "11" and "4650"; the third decimal, 5, rounds up to 11,47.
    // The smallest int64 has its magnitude taken as unsigned, so negating it does not overflow.
    for (const auto& c : casos)
        EXPECT_EQ(c.texto, FormataFixo(c.valor, c.escala, c.casas, false, kSeparadoresDoArquivo)) << c.valor;
    // 123456789 ten-thousandths are 12345,6789, rounded to 12345,68 and then grouped.
    EXPECT_EQ("12.345,68", FormataFixo(123456789, 4, 2, true, kSeparadoresDoArquivo));
}
