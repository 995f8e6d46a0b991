#include "conferir.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <vector>

#include "catalogo/catalogo.h"
#include "entrada.h"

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
           ",\"rotulo\":" + Json(ConverteParaUtf8(a.rotulo)) +
           ",\"natureza\":" + Json(tavro::NomeDaNatureza(a.natureza)) +
           ",\"mensagem\":" + Json(ConverteParaUtf8(a.mensagem)) + "}";
}

// The library's summary of a checked file, as the commands show it.
ResumoDoArquivo Resume(const std::string& arquivo, std::int64_t achados, const tavro::ResumoDoArquivo& doArquivo) {
    ResumoDoArquivo r;
    r.arquivo = arquivo;
    r.achados = achados;
    r.linhas = doArquivo.linhas;
    r.cnpj = doArquivo.cnpj, r.inicio = doArquivo.inicio, r.fim = doArquivo.fim;
    r.reconhecido = doArquivo.reconhecido;
    r.leiaute = doArquivo.leiaute == tavro::Leiaute::CAT9807    ? "CAT 98/07"
                : doArquivo.leiaute == tavro::Leiaute::CAT10207 ? "CAT 102/07"
                                                                : "";
    return r;
}

// The files named, each folder's files in the order of their names.
std::vector<std::string> Arquivos(const std::vector<std::string>& caminhos) {
    std::vector<std::string> r;
    for (const auto& c : caminhos) {
        std::error_code ec;
        if (!std::filesystem::is_directory(c, ec)) {
            r.push_back(c);
            continue;
        }
        std::vector<std::string> daPasta;
        for (const auto& e : std::filesystem::directory_iterator(c, ec))
            if (e.is_regular_file(ec)) daPasta.push_back(e.path().string());
        if (daPasta.empty()) std::cerr << "tavro: nenhum arquivo em " << c << " (as subpastas não são lidas)\n";
        std::sort(daPasta.begin(), daPasta.end());
        r.insert(r.end(), daPasta.begin(), daPasta.end());
    }
    return r;
}

// "10/10/2007" as the summary shows a period's day; nothing when none.
std::string Periodo(const ResumoDoArquivo& r) { return r.inicio.empty() ? "" : r.inicio + " a " + r.fim; }

constexpr const char* kNaoReconhecido = "não é um arquivo da Nota Fiscal Paulista";

std::string Veredito(const ResumoDoArquivo& r) {
    if (r.achados < 0) return "ilegível";
    if (!r.reconhecido) return kNaoReconhecido;
    return r.achados == 0 ? "conforme" : "com achados";
}

// A CSV field: between quotes when it holds the separator, a quote or a line end.
std::string Csv(const std::string& v) {
    if (v.find_first_of(";\"\r\n") == std::string::npos) return v;
    std::string r = "\"";
    for (char c : v) r += c == '"' ? std::string("\"\"") : std::string(1, c);
    return r + "\"";
}

}  // namespace

int ConfereVarios(const std::vector<std::string>& caminhos, const std::string& listas, Formato formato,
                  std::ostream& out) {
    const auto arquivos = Arquivos(caminhos);
    std::vector<ResumoDoArquivo> resumos;
    std::ostringstream descartado;
    if (formato == Formato::Json) out << "[";
    for (std::size_t i = 0; i < arquivos.size(); ++i) {
        ResumoDoArquivo r;
        if (formato == Formato::Json && i > 0) out << ",";
        std::ostream& destino = formato == Formato::Csv ? static_cast<std::ostream&>(descartado) : out;
        Confere(arquivos[i], listas, formato == Formato::Json, destino, &r);
        if (formato == Formato::Texto) out << '\n';
        descartado.str("");
        resumos.push_back(std::move(r));
    }
    bool todos = !resumos.empty();
    for (const auto& r : resumos) todos = todos && r.achados == 0 && r.reconhecido;
    if (formato == Formato::Json) {
        out << "]\n";
    } else if (formato == Formato::Csv) {
        // UTF-8 with its mark and CR LF, as the page saves it: without the
        // mark a spreadsheet on Windows reads "ilegível" as Windows-1252.
        out << "\xEF\xBB\xBF"
               "arquivo;cnpj;inicio;fim;leiaute;linhas;achados;veredito\r\n";
        for (const auto& r : resumos)
            out << Csv(r.arquivo) << ';' << Csv(r.cnpj) << ';' << Csv(r.inicio) << ';' << Csv(r.fim) << ';'
                << Csv(r.leiaute) << ';' << r.linhas << ';'
                << (r.achados < 0 ? std::string() : std::to_string(r.achados)) << ';' << Veredito(r) << "\r\n";
    } else {
        std::size_t conformes = 0;
        for (const auto& r : resumos) conformes += r.achados == 0 && r.reconhecido ? 1 : 0;
        out << "Resumo: " << resumos.size() << " arquivo(s), " << conformes << " conforme(s)\n";
        for (const auto& r : resumos) {
            out << "  " << r.arquivo << " | " << (r.cnpj.empty() ? "-" : r.cnpj) << " | "
                << (r.inicio.empty() ? "-" : Periodo(r)) << " | " << (r.leiaute.empty() ? "-" : r.leiaute) << " | "
                << Inteiro(static_cast<long long>(r.linhas)) << " linha(s) | "
                << (r.achados < 0 ? std::string("-") : Inteiro(r.achados)) << " achado(s) | " << Veredito(r) << '\n';
        }
    }
    return todos ? 0 : 1;
}

// The checker runs in this process, the findings streamed as they come:
// nothing is written anywhere, so no temporary folder is needed, and the
// memory stays flat whatever the file's size.
int Confere(const std::string& arquivo, const std::string& listas, bool json, std::ostream& out,
            ResumoDoArquivo* resumo) {
    std::vector<std::string> primeiros;
    std::size_t n = 0;
    if (json) out << "{\"arquivo\":" << Json(arquivo) << ",\"lista\":[";
    std::string falha;
    tavro::ResumoDoArquivo doArquivo;
    // Paths come as the system's code page gives them (Windows: ANSI).
    const std::int64_t achados = tavro::ConfereArquivo(
        tavro::plataforma::DoSistema(), tavro::plataforma::CaminhoDoCodigoAnsi(arquivo),
        tavro::plataforma::CaminhoDoCodigoAnsi(listas),
        [&](const tavro::Achado& a) {
            if (json)
                out << (n ? "," : "") << ComoJson(a);
            else if (n < kMostrados)
                primeiros.push_back(Descreve(a));
            ++n;
        },
        falha, &doArquivo);
    const auto& porNatureza = doArquivo.porNatureza;
    if (resumo != nullptr) *resumo = Resume(arquivo, achados, doArquivo);
    if (achados < 0) {
        if (json) out << "]}\n";
        MostraNoTerminal(falha.c_str());
        return 2;
    }
    if (json) {
        out << "],\"conforme\":" << (n == 0 ? "true" : "false") << ",\"achados\":" << n;
        if (resumo != nullptr)
            out << ",\"cnpj\":" << Json(resumo->cnpj) << ",\"inicio\":" << Json(resumo->inicio)
                << ",\"fim\":" << Json(resumo->fim) << ",\"leiaute\":" << Json(resumo->leiaute)
                << ",\"linhas\":" << resumo->linhas << ",\"reconhecido\":" << (resumo->reconhecido ? "true" : "false");
        out << ",\"por_natureza\":{";
        for (std::size_t k = 0; k < kNaturezas.size(); ++k)
            out << (k ? "," : "") << '"' << kNaturezas[k] << "\":" << porNatureza[k];
        out << "}}\n";
    } else if (resumo != nullptr && !resumo->reconhecido) {
        // Its findings would only say, line by line, that it is something else.
        out << arquivo << ": " << kNaoReconhecido << " (nenhum registro 10 nem linha de um leiaute).\n";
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
