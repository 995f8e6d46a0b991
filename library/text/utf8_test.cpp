// Windows-1252 to UTF-8 and back.
#include "utf8.h"

#include <gtest/gtest.h>

using namespace tavro;

TEST(Utf8, OutputLinesAreConvertedFromWindows1252) {
    EXPECT_EQ("10|1,00|abc", ConverteParaUtf8("10|1,00|abc"));
    EXPECT_EQ("S\xC3\xA3o Paulo", ConverteParaUtf8("S\xE3o Paulo"));
    EXPECT_EQ("\xE2\x82\xAC \xC5\x93 \xE2\x84\xA2", ConverteParaUtf8("\x80 \x9C \x99"));
    // The five bytes the code page leaves undefined become the code points of the same number.
    EXPECT_EQ("\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D", ConverteParaUtf8("\x81\x8D\x8F\x90\x9D"));
    std::string de;
    EXPECT_TRUE(ConverteDeUtf8("S\xC3\xA3o \xE2\x82\xAC", de));
    EXPECT_EQ("S\xE3o \x80", de);
    std::string ruim;
    EXPECT_FALSE(ConverteDeUtf8("\xE2\x98\x83", ruim));  // a snowman has no byte in Windows-1252
    EXPECT_FALSE(EhUtf8Valido("\xE3o"));
}

// The size the output file grows by is known before the line is converted.
TEST(Utf8, SizeOfTheConversionOfEveryByte) {
    std::string todos;
    for (int c = 1; c < 256; ++c) todos.push_back(static_cast<char>(c));
    EXPECT_EQ(ConverteParaUtf8(todos).size(), TamanhoUtf8(todos));
    for (int c = 1; c < 256; ++c) {
        const std::string um(1, static_cast<char>(c));
        EXPECT_EQ(ConverteParaUtf8(um).size(), TamanhoUtf8(um)) << c;
    }
}
