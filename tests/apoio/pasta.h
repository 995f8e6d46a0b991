// What every test of a run needs: a fresh folder named after the test, with
// `entrada/` (copies of the bundled code lists) and an empty `saida/`, the
// library's messages captured in `mensagens`, and the run ended and the
// folder removed at the end. Only the public header: the tests of hosts use
// it through the shared library.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tavrolib/tavrolib.h"

namespace tavro::teste {

class ComPasta : public ::testing::Test {
public:
    static inline std::vector<std::string> mensagens;
    static void TAVRO_CALL Captura(const char* t) { mensagens.emplace_back(t); }

protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string nome = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : nome)
            if (c == '/') c = '_';
        raiz = fs::temp_directory_path() / ("tavro_" + std::to_string(::getpid()) + "_" + nome);
        fs::remove_all(raiz);
        fs::create_directories(raiz / "entrada");
        fs::create_directories(raiz / "saida");
        fs::copy_file(TAVRO_DADOS "/cfop.res", raiz / "entrada" / "cfop.res");
        fs::copy_file(TAVRO_DADOS "/ncm.res", raiz / "entrada" / "ncm.res");
        mensagens.clear();
        DefineTratadorMensagem(Captura);
    }
    void TearDown() override {
        Finaliza_NF_Paulista();
        DefineTratadorMensagem(nullptr);
        std::error_code ec;
        std::filesystem::permissions(raiz / "saida", std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(raiz, ec);
    }

    std::string Saida() const { return (raiz / "saida").string(); }
    std::string Entrada() const { return (raiz / "entrada").string(); }
    // A file of the output folder, by name.
    std::string Arquivo(const char* nome) const { return (raiz / "saida" / nome).string(); }
    // Starts a run in the folder and expects it to succeed.
    void Inicia() { ASSERT_EQ(0, Inicia_NF_Paulista(Saida().c_str(), Entrada().c_str())); }

    std::filesystem::path raiz;
};

}  // namespace tavro::teste
