// A record is all or nothing when memory runs out: allocation fails at each
// allocation in turn of a CAT 98/07 record 20 that carries an observation
// (its block goes to the error file), and every time the answer, the file,
// the trailer and the log agree. The library's allocations go through this
// program's operator new, which fails on demand.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <string>

#include "registros.h"
#include "tavrolib/tavrolib.h"

namespace fs = std::filesystem;
using namespace tavro::teste;  // the record senders

namespace {

// Allocations left before one fails (negative: none fails).
thread_local long restantes = -1;
thread_local bool falhou = false;

void* Aloca(std::size_t n) {
    if (restantes == 0) {
        restantes = -1;
        falhou = true;
        throw std::bad_alloc();
    }
    if (restantes > 0) --restantes;
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}

std::string Le(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::size_t Conta(const std::string& texto, const std::string& trecho) {
    std::size_t n = 0;
    for (std::size_t p = 0; (p = texto.find(trecho, p)) != std::string::npos; p += trecho.size()) ++n;
    return n;
}

void TAVRO_CALL Calado(const char*) {}

}  // namespace

void* operator new(std::size_t n) { return Aloca(n); }
void* operator new[](std::size_t n) { return Aloca(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return Aloca(n);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

TEST(Memoria, ARecordIsAllOrNothingWhenMemoryRunsOut) {
    const fs::path raiz = fs::temp_directory_path() / ("tavro_memoria_" + std::to_string(::getpid()));
    DefineTratadorMensagem(Calado);
    int tentativas = 0;
    for (long n = 0;; ++n) {
        fs::remove_all(raiz);
        fs::create_directories(raiz);
        ASSERT_EQ(0, Inicia_NF_Paulista(raiz.c_str(), TAVRO_DADOS));
        ASSERT_EQ(0, Envia10({{1, "1,00"}, {2, "11222333000181"}, {3, "01/12/2026"}, {4, "31/12/2026"}}));
        const auto nota = [] {
            return Envia20_98({{1, "1"},  {2, ""},   {3, "1"}, {4, "10/12/2026"}, {5, ""},   {6, ""},
                               {7, ""},   {8, ""},   {9, ""},  {10, ""},          {11, ""},  {12, ""},
                               {13, ""},  {14, ""},  {15, ""}, {16, "15,00"},     {17, "0"}, {18, "0"},
                               {19, "0"}, {20, "0"}, {21, ""}, {22, "15,00"},     {23, ""},  {24, ""},
                               {25, "1"}, {26, ""},  {27, ""}, {28, ""},          {29, ""},  {30, ""},
                               {31, ""},  {32, "1"}, {33, ""}, {34, ""},          {35, ""}});
        };
        ASSERT_EQ(0, nota());
        ASSERT_EQ(0, Envia22({{1, "1,00"}, {2, "12/01/2027"}}));
        // The second invoice carries the order observation: a line and a block.
        falhou = false;
        restantes = n;
        const std::int32_t r = nota();
        restantes = -1;
        ASSERT_EQ(0, Registro90_CAT9807());
        Finaliza_NF_Paulista();
        const std::string saida = Le(raiz / "VIZorudude.txt"), log = Le(raiz / "log_VIZorudude.txt");
        const std::size_t notas = Conta(saida, "\r\n20|");
        EXPECT_EQ(r == 0 ? 2u : 1u, notas) << "failing allocation " << n;
        char trailer[32];
        std::snprintf(trailer, sizeof trailer, "\r\n90|%05zu|", notas);
        EXPECT_NE(std::string::npos, saida.find(trailer)) << "failing allocation " << n;
        // The log: the accepted ones are the file's, and both invoices are counted.
        const std::size_t linha = log.find("Registro 20\t");
        ASSERT_NE(std::string::npos, linha) << log;
        int ok = -1, obs = -1, erros = -1;
        std::sscanf(log.c_str() + linha, "Registro 20\t%d\t%d\t%d", &ok, &obs, &erros);
        EXPECT_EQ(static_cast<int>(notas), ok) << "failing allocation " << n << "\n" << log;
        EXPECT_EQ(2, ok + erros) << "failing allocation " << n << "\n" << log;
        ++tentativas;
        if (!falhou) break;  // the call made fewer allocations than n: every one was tried
    }
    EXPECT_GT(tentativas, 3);
    fs::remove_all(raiz);
}
