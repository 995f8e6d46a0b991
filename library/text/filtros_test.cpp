// The quick tests of whether a filter would change a text, at every length
// and position: the one byte that makes it change is found wherever it
// stands.
#include "filtros.h"

#include <gtest/gtest.h>

#include <string>

using namespace tavro;

TEST(FiltrosRapidos, FindTheByteAtAnyLengthAndPosition) {
    for (std::size_t n = 0; n <= 40; ++n) {
        const std::string limpo(n, 'a');
        EXPECT_FALSE(RemoveAlfaMuda(limpo)) << n;
        EXPECT_FALSE(TemControle(limpo)) << n;
        EXPECT_FALSE(RemoveNumMuda(std::string(n, '7'))) << n;
        for (std::size_t p = 0; p < n; ++p) {
            for (const char c : {'\0', '\r', '\n', '\x1f', '!', '|', ' ', '\x7f', '\xe3'}) {
                std::string t = limpo;
                t[p] = c;
                const bool controle = static_cast<unsigned char>(c) < 32;
                EXPECT_EQ(controle || c == '!' || c == '|', RemoveAlfaMuda(t)) << n << ' ' << p << ' ' << int(c);
                EXPECT_EQ(controle, TemControle(t)) << n << ' ' << p << ' ' << int(c);
                EXPECT_EQ(RemoveAlfa(t) != t, RemoveAlfaMuda(t)) << n << ' ' << p << ' ' << int(c);
                std::string numero(n, '1');
                numero[p] = c;
                EXPECT_EQ(RemoveNum(numero) != numero, RemoveNumMuda(numero)) << n << ' ' << p << ' ' << int(c);
            }
        }
    }
}

// The text field's filter drops what RemoveAlfa drops, DEL and the five bytes
// without a character, and nothing else.
TEST(FiltrosRapidos, TextFilterDropsEveryByteWithoutACharacter) {
    for (int c = 1; c < 256; ++c) {
        const std::string t = std::string("ab") + static_cast<char>(c) + "cd";
        const bool cai =
            c < 32 || c == '!' || c == '|' || c == 127 || c == 129 || c == 141 || c == 143 || c == 144 || c == 157;
        std::string limpo;
        LimpaTexto(t, limpo);
        EXPECT_EQ(cai ? "abcd" : t, limpo) << c;
        EXPECT_EQ(cai, LimpaTextoMuda(t)) << c;
        // At any position of a longer text, which is read a word at a time.
        for (std::size_t p = 0; p < 20; ++p) {
            std::string longo(20, 'x');
            longo[p] = static_cast<char>(c);
            EXPECT_EQ(cai, LimpaTextoMuda(longo)) << c << " at " << p;
        }
    }
}
