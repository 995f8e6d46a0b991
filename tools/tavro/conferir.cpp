#include "conferir.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <vector>

#include "gerar.h"
#include "tavrolib/tavrolib.h"
#include "utf8.h"

namespace tavro::cli {
namespace {

constexpr std::size_t kMostrados = 50;
constexpr std::array<const char*, 5> kNaturezas = {"arquivo", "leiaute", "campo", "registro", "trailer"};

struct Achado {
    std::string linha, tipo, campo, rotulo, natureza, mensagem;  // UTF-8
};

void TAVRO_CALL MostraNoTerminal(const char* texto) { std::cerr << "tavro: " << ConverteParaUtf8(texto) << '\n'; }

// The report's lines: six parts separated by tabs, Windows-1252.
std::vector<Achado> LeRelatorio(const std::filesystem::path& caminho) {
    std::vector<Achado> r;
    std::ifstream f(caminho, std::ios::binary);
    for (std::string l; std::getline(f, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        std::array<std::string, 6> partes;
        std::size_t i = 0;
        for (std::size_t p = 0; p < partes.size(); ++p) {
            const std::size_t tab = p + 1 < partes.size() ? l.find('\t', i) : std::string::npos;
            partes[p] = ConverteParaUtf8(l.substr(i, tab == std::string::npos ? std::string::npos : tab - i));
            if (tab == std::string::npos) break;
            i = tab + 1;
        }
        r.push_back({partes[0], partes[1], partes[2], partes[3], partes[4], partes[5]});
    }
    return r;
}

std::string Descreve(const Achado& a) {
    std::string d = "linha " + a.linha;
    if (!a.tipo.empty()) d += ", registro " + a.tipo;
    if (!a.campo.empty()) d += ", campo " + a.campo + " (" + a.rotulo + ")";
    return d + ": " + a.mensagem;
}

}  // namespace

int Confere(const std::string& arquivo, const std::string& listas, bool json, std::ostream& out) {
    // The report goes to a file of our own in the temporary folder.
    std::random_device aleatorio;
    const auto relatorio =
        std::filesystem::temp_directory_path() / ("tavro-conferir-" + std::to_string(aleatorio()) + ".txt");
    DefineTratadorMensagem(MostraNoTerminal);
    const std::int32_t n = ConfereArquivo_NF_Paulista(arquivo.c_str(), listas.c_str(), relatorio.string().c_str());
    DefineTratadorMensagem(nullptr);
    if (n < 0) return 2;
    const std::vector<Achado> achados = LeRelatorio(relatorio);
    std::error_code ec;
    std::filesystem::remove(relatorio, ec);

    std::array<std::size_t, kNaturezas.size()> porNatureza{};
    for (const Achado& a : achados)
        for (std::size_t k = 0; k < kNaturezas.size(); ++k)
            if (a.natureza == kNaturezas[k]) ++porNatureza[k];

    if (json) {
        out << "{\"arquivo\":" << Json(arquivo) << ",\"conforme\":" << (achados.empty() ? "true" : "false")
            << ",\"achados\":" << achados.size() << ",\"por_natureza\":{";
        for (std::size_t k = 0; k < kNaturezas.size(); ++k)
            out << (k ? "," : "") << '"' << kNaturezas[k] << "\":" << porNatureza[k];
        out << "},\"lista\":[";
        for (std::size_t i = 0; i < achados.size(); ++i) {
            const Achado& a = achados[i];
            out << (i ? "," : "") << "{\"linha\":" << a.linha << ",\"registro\":" << Json(a.tipo)
                << ",\"campo\":" << (a.campo.empty() ? "null" : a.campo) << ",\"rotulo\":" << Json(a.rotulo)
                << ",\"natureza\":" << Json(a.natureza) << ",\"mensagem\":" << Json(a.mensagem) << "}";
        }
        out << "]}\n";
    } else if (achados.empty()) {
        out << arquivo << ": conforme, nenhum achado.\n";
    } else {
        out << arquivo << ": " << Inteiro(static_cast<long long>(achados.size()))
            << (achados.size() == 1 ? " achado" : " achados") << ".\n";
        for (std::size_t i = 0; i < achados.size() && i < kMostrados; ++i) out << "  " << Descreve(achados[i]) << '\n';
        if (achados.size() > kMostrados)
            out << "  ... e mais " << Inteiro(static_cast<long long>(achados.size() - kMostrados))
                << " (--json mostra todos).\n";
        out << "Por natureza: ";
        const char* separador = "";
        for (std::size_t k = 0; k < kNaturezas.size(); ++k) {
            if (porNatureza[k] == 0) continue;
            out << separador << kNaturezas[k] << ' ' << Inteiro(static_cast<long long>(porNatureza[k]));
            separador = ", ";
        }
        out << ".\n";
    }
    return achados.empty() ? 0 : 1;
}

}  // namespace tavro::cli
