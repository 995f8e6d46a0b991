// The POSIX platform layer: the appending steps, reading, paths, the separators.
#include "plataforma.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "le_arquivo.h"

using namespace tavro;
using tavro::teste::LeArquivo;
namespace fs = std::filesystem;

namespace {

// Sets an environment variable for the length of a scope.
class Ambiente {
public:
    Ambiente(const char* nome, const char* valor) : nome_(nome) {
        if (const char* v = std::getenv(nome)) antes_ = v, tinha_ = true;
        if (valor != nullptr)
            ::setenv(nome, valor, 1);
        else
            ::unsetenv(nome);
    }
    ~Ambiente() {
        if (tinha_)
            ::setenv(nome_, antes_.c_str(), 1);
        else
            ::unsetenv(nome_);
    }

private:
    const char* nome_;
    std::string antes_;
    bool tinha_ = false;
};

}  // namespace

TEST(Plataforma, AppendingStepsAndReading) {
    const fs::path p = fs::temp_directory_path() / ("tavro_plat_" + std::to_string(::getpid()));
    fs::remove(p);
    auto& so = plataforma::DoSistema();
    bool criado = false;
    plataforma::Arquivo a = so.AbreParaAcrescentar(p.string(), criado);
    ASSERT_NE(plataforma::kSemArquivo, a);
    EXPECT_TRUE(criado);
    EXPECT_EQ(4u, so.Escreve(a, "abc\n"));
    EXPECT_EQ(4, so.Tamanho(a));
    EXPECT_TRUE(so.Fecha(a));

    a = so.AbreParaAcrescentar(p.string(), criado);
    ASSERT_NE(plataforma::kSemArquivo, a);
    EXPECT_FALSE(criado);  // it existed
    EXPECT_EQ(3u, so.Escreve(a, "de\n"));
    EXPECT_EQ(7, so.Tamanho(a));
    EXPECT_TRUE(so.Trunca(a, 5));
    EXPECT_EQ(2u, so.Escreve(a, "f\n"));  // appends after the cut
    EXPECT_TRUE(so.Fecha(a));
    EXPECT_EQ("abc\ndf\n", LeArquivo(p));

    plataforma::Buffer b;
    EXPECT_TRUE(so.LeArquivo(p.string(), b));
    EXPECT_EQ(LeArquivo(p), b.Conteudo());
    fs::remove(p);
    EXPECT_FALSE(so.LeArquivo(p.string(), b));
    EXPECT_FALSE(so.LeArquivo(fs::temp_directory_path().string(), b));  // a folder cannot be read
    EXPECT_EQ(plataforma::kSemArquivo, so.AbreParaAcrescentar((p / "x").string(), criado));
}

TEST(Plataforma, PathsJoinWithTheDirectoryAsGiven) {
    EXPECT_EQ("/tmp/x/VIZorudude.txt", plataforma::Junta("/tmp/x", "VIZorudude.txt"));
    EXPECT_EQ("/tmp/x//VIZorudude.txt", plataforma::Junta("/tmp/x/", "VIZorudude.txt"));
    EXPECT_EQ("/VIZorudude.txt", plataforma::Junta("", "VIZorudude.txt"));
}

// Whatever locale a server's environment names, the files get the decimal
// comma: the environment says nothing about how the host writes its numbers.
TEST(Plataforma, RegionalSeparatorsAreBrazilianWhateverTheEnvironment) {
    auto& so = plataforma::DoSistema();
    for (const char* nome :
         {static_cast<const char*>(nullptr), "C", "POSIX", "C.UTF-8", "en_US.UTF-8", "de_CH.UTF-8", "xx_NAO.EXISTE"}) {
        Ambiente a("LC_ALL", nome), b("LC_NUMERIC", nome), c("LANG", nome);
        const auto sep = so.SeparadoresRegionais();
        EXPECT_EQ(',', sep.decimal) << (nome ? nome : "(none)");
        EXPECT_EQ('.', sep.grupo) << (nome ? nome : "(none)");
    }
}
