// Appending a whole piece or nothing, over a disk that fills at any byte.
#include "acrescimo.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "disco_limitado.h"
#include "le_arquivo.h"

using namespace tavro;
using tavro::teste::DiscoLimitado;
using tavro::teste::LeArquivo;
namespace fs = std::filesystem;

namespace {

class Acrescimo : public ::testing::Test {
protected:
    void SetUp() override {
        pasta = fs::temp_directory_path() / ("tavro_acr_" + std::to_string(::getpid()));
        fs::remove_all(pasta);
        fs::create_directories(pasta);
        arquivo = (pasta / "VIZorudude.txt").string();
    }
    void TearDown() override { fs::remove_all(pasta); }
    fs::path pasta;
    std::string arquivo;
};

constexpr std::string_view kMarca = "\xEF\xBB\xBF";

}  // namespace

TEST_F(Acrescimo, ThePrefixGoesOnlyIntoANewFile) {
    auto& so = plataforma::DoSistema();
    EXPECT_TRUE(AcrescentaInteiro(so, arquivo, "a\r\n", kMarca));
    EXPECT_TRUE(AcrescentaInteiro(so, arquivo, "b\r\n", kMarca));
    EXPECT_EQ(
        "\xEF\xBB\xBF"
        "a\r\nb\r\n",
        LeArquivo(arquivo));
    EXPECT_FALSE(AcrescentaInteiro(so, (pasta / "nao" / "existe").string(), "a", ""));
}

// The disk fills after every possible byte of an append: what the failed call
// wrote is cut off again, and a file it created is gone.
TEST_F(Acrescimo, AFailedAppendLeavesNothingBehind) {
    const std::string antes = "linha 1\r\n", linha = "linha 2 mais longa\r\n";
    for (std::size_t n = 0; n < linha.size(); ++n) {
        fs::remove(arquivo);
        DiscoLimitado disco;
        ASSERT_TRUE(AcrescentaInteiro(disco, arquivo, antes, kMarca));
        disco.livres = n;
        EXPECT_FALSE(AcrescentaInteiro(disco, arquivo, linha, kMarca)) << n;
        EXPECT_EQ(std::string(kMarca) + antes, LeArquivo(arquivo)) << n;
        disco.livres = 1000;
        EXPECT_TRUE(AcrescentaInteiro(disco, arquivo, linha, kMarca));
        EXPECT_EQ(std::string(kMarca) + antes + linha, LeArquivo(arquivo)) << n;
    }
    // A new file whose mark or line did not fit is removed.
    for (std::size_t n = 0; n < kMarca.size() + antes.size(); ++n) {
        fs::remove(arquivo);
        DiscoLimitado disco;
        disco.livres = n;
        EXPECT_FALSE(AcrescentaInteiro(disco, arquivo, antes, kMarca)) << n;
        EXPECT_FALSE(fs::exists(arquivo)) << n;
    }
}
