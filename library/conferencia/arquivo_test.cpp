// The checker over files: one file opened for both of its readings, and
// memory that stays flat whatever the file holds.
#include "conferencia/arquivo.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/plataforma.h"

namespace fs = std::filesystem;
using namespace tavro;

namespace {

fs::path Pasta(const char* nome) {
    const fs::path p = fs::temp_directory_path() / (std::string(nome) + "_" + std::to_string(::getpid()));
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

constexpr std::string_view kConforme =
    "\xEF\xBB\xBF"
    "10|1,00|11222333000181|10/10/2007|17/10/2007\r\n"
    "20|1||1|10/10/2007||||||||||||1,00|0,00|0,00|0,00|0,00||1,00|||1|||||||1|||\r\n"
    "90|00001|00000|00000|1,00\r\n";

// Puts another file at the path when the checker goes back to the start.
class TrocaNaVolta final : public plataforma::PlataformaEncaminhada {
public:
    TrocaNaVolta(const fs::path& arquivo, const fs::path& outro)
        : PlataformaEncaminhada(plataforma::DoSistema()), arquivo_(arquivo), outro_(outro) {}
    bool VoltaAoInicio(plataforma::Arquivo a) override {
        fs::rename(outro_, arquivo_);
        return PlataformaEncaminhada::VoltaAoInicio(a);
    }

private:
    fs::path arquivo_, outro_;
};

}  // namespace

TEST(ConferenciaDeArquivo, BothReadingsAreOfTheOneFileOpened) {
    const fs::path p = Pasta("tavro_confere_troca");
    std::ofstream(p / "a.txt", std::ios::binary) << kConforme;
    std::ofstream(p / "b.txt", std::ios::binary) << "lixo sem forma\n";
    TrocaNaVolta so(p / "a.txt", p / "b.txt");
    std::string falha;
    std::vector<Achado> achados;
    EXPECT_EQ(0, ConfereArquivo(
                     so, (p / "a.txt").string(), "", [&](const Achado& a) { achados.push_back(a); }, falha));
    EXPECT_TRUE(achados.empty()) << LinhaDoRelatorio(achados.front());
    fs::remove_all(p);
}

// A file of 2 GB of NUL bytes, what a crash can leave (sparse here, so that
// it takes no disk), checked in a process limited to 1 GB of address space:
// its findings, and no failure for want of memory.
TEST(ConferenciaDeArquivo, AFileOfNulBytesNeedsNoMemoryOfItsSize) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's shadow memory does not fit a 1 GB address limit";
#endif
    const fs::path p = Pasta("tavro_confere_nul");
    const std::uint64_t tamanho = 2ull << 30;
    fs::resize_file((std::ofstream(p / "nul.txt"), p / "nul.txt"), tamanho);
    const pid_t filho = ::fork();
    if (filho == 0) {
        rlimit limite{1ull << 30, 1ull << 30};
        ::setrlimit(RLIMIT_AS, &limite);
        std::string falha;
        std::int64_t achados = 0;
        bool longa = false;
        const std::int64_t n = ConfereArquivo(
            plataforma::DoSistema(), (p / "nul.txt").string(), "",
            [&](const Achado& a) {
                ++achados;
                longa = longa || a.mensagem.starts_with("Linha de 2147483648 bytes");
            },
            falha);
        ::_exit(n > 0 && n == achados && longa ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(filho, ::waitpid(filho, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    fs::remove_all(p);
}
