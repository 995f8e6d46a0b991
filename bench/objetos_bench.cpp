// Runs a host holds against the run of the plain exports, on the records of
// runs A and B (see execucoes_bench.cpp): the cost of a record sent through
// TavroEnviaRegistro with its outcome read as data, and the throughput of
// eight runs in eight threads (eight folders) against one run in one thread.
//
//   tavro_bench_objetos [--notas-a 2000] [--notas-b 1200] [--vezes 5]
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "carga.h"
#include "tavrolib/tavrolib.h"

namespace fs = std::filesystem;

namespace {

struct Registro {
    int leiaute, tipo;
    std::vector<const char*> campos;
};

// A record of the sample (bench/carga.h) as this program holds it.
template <std::size_t N>
std::vector<const char*> Campos(const std::array<const char*, N>& a) {
    return {a.begin(), a.end()};
}

// Builds run A as one header 10, then per invoice a 20, five 30s, a 40, a 50 and a 60, then the
// trailer 90. With notas = 2000 that is 1 + 2000 × 9 + 1 = 18,002 records.
std::vector<Registro> ExecucaoA(int notas) {
    using namespace tavro::carga;
    std::vector<Registro> r{{TAVRO_CAT10207, 10, Campos(Registro10())}};
    // Every invoice carries these same five string literals as its NCM codes, so the field
    // pointers stay valid as long as the vector does.
    const char* ncm[kItensA] = {"22060090", "01012100", "84713012", "22021000", "61091000"};
    for (int n = 0; n < notas; ++n) {
        r.push_back({TAVRO_CAT10207, 20, Campos(Registro20A())});
        for (const char* codigo : ncm) r.push_back({TAVRO_CAT10207, 30, Campos(Registro30A(codigo))});
        r.push_back({TAVRO_CAT10207, 40, Campos(Amostra40())});
        r.push_back({TAVRO_CAT10207, 50, Campos(Amostra50())});
        r.push_back({TAVRO_CAT10207, 60, Campos(Amostra60())});
    }
    // The trailer has no fields, so at the send its campos.data() may be null with a count of 0.
    r.push_back({TAVRO_CAT10207, 90, {}});
    return r;
}

// Builds run B as 1 + notas × 6 + 1 records; with notas = 1200 that is 7,202.
std::vector<Registro> ExecucaoB(int notas) {
    using namespace tavro::carga;
    std::vector<Registro> r{{TAVRO_CAT9807, 10, Campos(Registro10())}};
    for (int n = 0; n < notas; ++n) {
        r.push_back({TAVRO_CAT9807, 20, Campos(Registro20B())});
        for (int i = 0; i < kItensB; ++i) r.push_back({TAVRO_CAT9807, 21, Campos(Registro21B())});
        for (int i = 0; i < kParcelasB; ++i) r.push_back({TAVRO_CAT9807, 22, Campos(Registro22B())});
    }
    r.push_back({TAVRO_CAT9807, 90, {}});
    return r;
}

// A record through the plain exports.
std::int32_t PelasExportacoes(const Registro& r) {
    const auto& c = r.campos;
    // Reads c[i] with no bounds check. Each vector is as long as its export's argument count,
    // because Campos copies the amostra.h Args array, which is sized from that export's
    // declaration.
    const auto a = [&](std::size_t i) { return c[i]; };
    switch (r.tipo) {
        // Both layouts' headers are built from Args10, which is sized from Registro10_CAT10207, so
        // both go to that export.
        case 10:
            return Registro10_CAT10207(a(0), a(1), a(2), a(3));
        case 20:
            if (r.leiaute == TAVRO_CAT9807)
                return Registro20_CAT9807(a(0), a(1), a(2), a(3), a(4), a(5), a(6), a(7), a(8), a(9), a(10), a(11),
                                          a(12), a(13), a(14), a(15), a(16), a(17), a(18), a(19), a(20), a(21), a(22),
                                          a(23), a(24), a(25), a(26), a(27), a(28), a(29), a(30), a(31), a(32), a(33),
                                          a(34));
            return Registro20_CAT10207(a(0), a(1), a(2), a(3), a(4), a(5), a(6), a(7), a(8), a(9), a(10), a(11), a(12),
                                       a(13), a(14), a(15), a(16), a(17), a(18), a(19), a(20), a(21), a(22));
        case 21:
            return Registro21_CAT9807(a(0), a(1), a(2), a(3), a(4), a(5), a(6), a(7));
        case 22:
            return Registro22_CAT9807(a(0), a(1));
        case 30:
            return Registro30_CAT10207(a(0), a(1), a(2), a(3), a(4), a(5), a(6), a(7), a(8), a(9), a(10));
        case 40:
            return Registro40_CAT10207(a(0), a(1), a(2), a(3), a(4), a(5), a(6), a(7), a(8), a(9), a(10), a(11), a(12),
                                       a(13));
        case 50:
            return Registro50_CAT10207(a(0), a(1), a(2), a(3), a(4), a(5), a(6), a(7), a(8), a(9), a(10), a(11), a(12),
                                       a(13), a(14));
        case 60:
            return Registro60_CAT10207(a(0), a(1), a(2));
        // Covers type 90, and any other type not listed, by picking the trailer export from the
        // record's layout.
        default:
            return r.leiaute == TAVRO_CAT9807 ? Registro90_CAT9807() : Registro90_CAT10207();
    }
}

double Segundos(std::chrono::steady_clock::time_point inicio) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
}

// Empties and recreates the folder, so no run appends to output files left by an earlier one.
fs::path Pasta(const fs::path& raiz, const std::string& nome) {
    fs::remove_all(raiz / nome);
    fs::create_directories(raiz / nome);
    return raiz / nome;
}

// The timing spans Inicia_NF_Paulista to Finaliza_NF_Paulista, as Objeto's spans opening and
// closing its run, so the two are compared on the same terms. The exports' return codes are
// discarded.
double Plana(const std::vector<Registro>& rs, const fs::path& pasta) {
    const auto inicio = std::chrono::steady_clock::now();
    Inicia_NF_Paulista(pasta.c_str(), TAVRO_DADOS);
    for (const auto& r : rs) PelasExportacoes(r);
    Finaliza_NF_Paulista();
    return Segundos(inicio);
}

// A run of its own; every outcome's messages are read, as a host that
// points at the wrong field does.
double Objeto(const std::vector<Registro>& rs, const fs::path& pasta) {
    const auto inicio = std::chrono::steady_clock::now();
    TavroExecucao* e = nullptr;
    // A run that fails to open ends the whole program with status 2, before anything is timed for
    // it.
    if (TavroAbreExecucao(pasta.c_str(), TAVRO_DADOS, &e, nullptr, 0) != 0) std::exit(2);
    // One outcome is created for the run and reused for every record.
    TavroDesfecho* d = TavroCriaDesfecho();
    std::size_t lidas = 0;
    for (const auto& r : rs) {
        TavroEnviaRegistro(e, r.leiaute, r.tipo, r.campos.data(), static_cast<std::int32_t>(r.campos.size()), d);
        TavroMensagem m;
        // Counts only the messages whose read returned 0.
        for (std::int32_t i = 0; i < TavroDesfechoQuantidade(d); ++i) lidas += TavroDesfechoMensagem(d, i, &m) == 0;
    }
    TavroLiberaDesfecho(d);
    TavroFechaExecucao(e);
    if (lidas == SIZE_MAX) std::puts("");  // keeps the reading
    return Segundos(inicio);
}

// For an even count this takes the upper of the two middle values. Four sorted times give index 2,
// the third.
double Mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A ratio above 1 means the run of its own costs more per record than the plain exports. For
// example, 18,002 records in 0.180 s give 10.00 µs/registro.
void CustoPorRegistro(const char* nome, const std::vector<Registro>& rs, const fs::path& raiz, int vezes) {
    std::vector<double> plana, objeto;
    for (int i = 0; i < vezes; ++i) {
        // In turns, each starting every other round.
        if (i % 2 == 0) {
            plana.push_back(Plana(rs, Pasta(raiz, "plana")));
            objeto.push_back(Objeto(rs, Pasta(raiz, "objeto")));
        } else {
            objeto.push_back(Objeto(rs, Pasta(raiz, "objeto")));
            plana.push_back(Plana(rs, Pasta(raiz, "plana")));
        }
    }
    const double n = static_cast<double>(rs.size()), p = Mediana(plana), o = Mediana(objeto);
    std::printf(
        "%s: %zu registros | exportações %.3f s, %.2f µs/registro | execução própria %.3f s, %.2f µs/registro | "
        "razão %.2f\n",
        nome, rs.size(), p, p / n * 1e6, o, o / n * 1e6, o / p);
}

// The single run is timed inside Objeto, while the eight are timed from before thread creation to
// the last join. For example, with n = 18,002, u = 0.2 s and o = 0.4 s: one thread gives 90,010/s,
// eight give 360,040/s, and the ratio is 4.00.
void OitoContraUma(const char* nome, const std::vector<Registro>& rs, const fs::path& raiz, int vezes) {
    std::vector<double> uma, oito;
    for (int k = 0; k < vezes; ++k) {
        uma.push_back(Objeto(rs, Pasta(raiz, "uma")));
        std::vector<fs::path> pastas;
        for (int i = 0; i < 8; ++i) pastas.push_back(Pasta(raiz, "loja" + std::to_string(i)));
        const auto inicio = std::chrono::steady_clock::now();
        std::vector<std::thread> threads;
        // The threads only read rs, and each writes in its own folder. The lambda captures pastas
        // by reference, which holds because the joins come before it goes out of scope.
        for (int i = 0; i < 8; ++i) threads.emplace_back([&, i] { Objeto(rs, pastas[static_cast<std::size_t>(i)]); });
        for (auto& t : threads) t.join();
        oito.push_back(Segundos(inicio));
    }
    const double n = static_cast<double>(rs.size()), u = Mediana(uma), o = Mediana(oito);
    std::printf(
        "%s: uma execução %.0f registros/s | oito execuções em oito threads %.0f registros/s | razão %.2f "
        "(%u núcleos)\n",
        nome, n / u, 8 * n / o, (8 * n / o) / (n / u), std::thread::hardware_concurrency());
}

// Handed to DefineTratadorMensagem in main, so the library's message handler does nothing during
// the timings.
void TAVRO_CALL Silencio(const char*) {}

}  // namespace

int main(int argc, char** argv) {
    int notasA = 2000, notasB = 1200, vezes = 5;
    // Arguments are read in flag–value pairs. An unknown flag is skipped together with its value,
    // and a last unpaired argument is ignored. A value atoi cannot read gives 0.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--notas-a") notasA = std::atoi(argv[i + 1]);
        if (a == "--notas-b") notasB = std::atoi(argv[i + 1]);
        if (a == "--vezes") vezes = std::atoi(argv[i + 1]);
    }
    DefineTratadorMensagem(Silencio);
    const fs::path raiz = fs::temp_directory_path() / ("tavro_objetos_" + std::to_string(::getpid()));
    // Both runs are built once, before any timing, so building the vectors is never part of a
    // measurement.
    const auto a = ExecucaoA(notasA), b = ExecucaoB(notasB);
    std::printf("mediana de %d execuções de cada\n", vezes);
    CustoPorRegistro("A (CAT 102/07)", a, raiz, vezes);
    CustoPorRegistro("B (CAT 98/07) ", b, raiz, vezes);
    OitoContraUma("A (CAT 102/07)", a, raiz, vezes);
    OitoContraUma("B (CAT 98/07) ", b, raiz, vezes);
    fs::remove_all(raiz);
    return 0;
}
