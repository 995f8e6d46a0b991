// Support of the tests that use the library as a host does, through the
// shared library only: a folder with the real code lists and an output
// folder, the library's messages captured, and a reader of whole lines.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tavrolib/tavrolib.h"

namespace tavro::teste {

// Lines of a file without its byte-order mark; every line must end in CR LF
// (a cut line at the end is a failure).
inline std::vector<std::string> LinhasInteiras(const std::string& bytes) {
    std::vector<std::string> r;
    std::size_t i = bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    while (i < bytes.size()) {
        const std::size_t f = bytes.find("\r\n", i);
        if (f == std::string::npos) {
            ADD_FAILURE() << "a cut line at the end: " << bytes.substr(i);
            break;
        }
        r.push_back(bytes.substr(i, f - i));
        i = f + 2;
    }
    return r;
}

class Hospedeiro : public ::testing::Test {
public:
    static inline std::vector<std::string> mensagens;
    static void TAVRO_CALL Captura(const char* t) { mensagens.emplace_back(t); }

protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        raiz = fs::temp_directory_path() /
               ("tavro_" + std::string(info->test_suite_name()) + "_" + std::to_string(::getpid()) + "_" + info->name());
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
        std::filesystem::remove_all(raiz, ec);
    }
    std::string Saida() const { return (raiz / "saida").string(); }
    std::string Entrada() const { return (raiz / "entrada").string(); }
    std::string Arquivo(const char* nome) const { return (raiz / "saida" / nome).string(); }
    void Inicia() { ASSERT_EQ(0, Inicia_NF_Paulista(Saida().c_str(), Entrada().c_str())); }

    std::filesystem::path raiz;
};

}  // namespace tavro::teste
