#include "conferir.h"

#include <array>
#include <iostream>
#include <vector>

#include "conferencia/arquivo.h"
#include "conferencia/conferencia.h"
#include "gerar.h"
#include "tavrolib/tavrolib.h"
#include "utf8.h"

namespace tavro::cli {
namespace {

constexpr std::size_t kMostrados = 50;
constexpr std::array<const char*, 5> kNaturezas = {"arquivo", "leiaute", "campo", "registro", "trailer"};

void TAVRO_CALL MostraNoTerminal(const char* texto) { std::cerr << "tavro: " << ConverteParaUtf8(texto) << '\n'; }

// A finding as the terminal shows it, in UTF-8.
std::string Descreve(const tavro::Achado& a) {
    std::string d = "linha " + std::to_string(a.linha);
    if (!a.tipo.empty()) d += ", registro " + ConverteParaUtf8(a.tipo);
    if (a.campo > 0) d += ", campo " + std::to_string(a.campo) + " (" + ConverteParaUtf8(a.rotulo) + ")";
    return d + ": " + ConverteParaUtf8(a.mensagem);
}

std::string ComoJson(const tavro::Achado& a) {
    return "{\"linha\":" + std::to_string(a.linha) + ",\"registro\":" + Json(ConverteParaUtf8(a.tipo)) +
           ",\"campo\":" + (a.campo > 0 ? std::to_string(a.campo) : std::string("null")) +
           ",\"rotulo\":" + Json(ConverteParaUtf8(a.rotulo)) + ",\"natureza\":" +
           Json(tavro::NomeDaNatureza(a.natureza)) + ",\"mensagem\":" + Json(ConverteParaUtf8(a.mensagem)) + "}";
}

}  // namespace

// The checker runs in this process, the findings streamed as they come:
// nothing is written anywhere, so no temporary folder is needed, and the
// memory stays flat whatever the file's size.
int Confere(const std::string& arquivo, const std::string& listas, bool json, std::ostream& out) {
    std::array<std::size_t, kNaturezas.size()> porNatureza{};
    std::vector<std::string> primeiros;
    std::size_t n = 0;
    if (json) out << "{\"arquivo\":" << Json(arquivo) << ",\"lista\":[";
    std::string falha;
    // Paths come as the system's code page gives them (Windows: ANSI).
    const std::int64_t achados = tavro::ConfereArquivo(
        tavro::plataforma::DoSistema(), tavro::plataforma::CaminhoDoCodigoAnsi(arquivo),
        tavro::plataforma::CaminhoDoCodigoAnsi(listas),
        [&](const tavro::Achado& a) {
            ++porNatureza[static_cast<std::size_t>(a.natureza)];
            if (json)
                out << (n ? "," : "") << ComoJson(a);
            else if (n < kMostrados)
                primeiros.push_back(Descreve(a));
            ++n;
        },
        falha);
    if (achados < 0) {
        if (json) out << "]}\n";
        MostraNoTerminal(falha.c_str());
        return 2;
    }
    if (json) {
        out << "],\"conforme\":" << (n == 0 ? "true" : "false") << ",\"achados\":" << n << ",\"por_natureza\":{";
        for (std::size_t k = 0; k < kNaturezas.size(); ++k)
            out << (k ? "," : "") << '"' << kNaturezas[k] << "\":" << porNatureza[k];
        out << "}}\n";
    } else if (n == 0) {
        out << arquivo << ": conforme, nenhum achado.\n";
    } else {
        out << arquivo << ": " << Inteiro(static_cast<long long>(n)) << (n == 1 ? " achado" : " achados") << ".\n";
        for (const auto& p : primeiros) out << "  " << p << '\n';
        if (n > kMostrados)
            out << "  ... e mais " << Inteiro(static_cast<long long>(n - kMostrados)) << " (--json mostra todos).\n";
        out << "Por natureza: ";
        const char* separador = "";
        for (std::size_t k = 0; k < kNaturezas.size(); ++k) {
            if (porNatureza[k] == 0) continue;
            out << separador << kNaturezas[k] << ' ' << Inteiro(static_cast<long long>(porNatureza[k]));
            separador = ", ";
        }
        out << ".\n";
    }
    return n == 0 ? 0 : 1;
}

}  // namespace tavro::cli
