/*
 * Runs the library's checker on one file or many and reports what it found as text, JSON or a CSV
 * summary. Confere starts a check, walks its findings (keeping only the first 50 descriptions for
 * text), copies the file's summary into a ResumoDoArquivo and releases the check before printing.
 * ConfereVarios expands folders into their files and calls Confere for each on the same stream, or
 * on a discarded one for CSV. It then prints one summary built from the gathered ResumoDoArquivo
 * values and returns 0 only when every file conformed.
 */
#include "conferir.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "entrada.h"

#include "gerar.h"
#include "tavrolib/tavrolib.h"
#include "biblioteca.h"
#include "caminho.h"

namespace tavro::cli {
namespace {

// Text output lists this many findings; the rest are only counted.
constexpr std::size_t kMostrados = 50;
// The order must match porNatureza in Confere: JSON keys and text labels are taken by the same
// index.
constexpr std::array<const char*, 5> kNaturezas = {"arquivo", "leiaute", "campo", "registro", "trailer"};

// A finding as the terminal shows it, in UTF-8.
std::string Descreve(const TavroAchado& a) {
    std::string d = "linha " + std::to_string(a.linha);
    // An empty type means the finding belongs to no record, so that part is left out: "linha 12,
    // registro 20, campo 3 (rótulo): mensagem".
    if (*a.tipo != '\0') d += ", registro " + ConverteParaUtf8(a.tipo);
    if (a.campo > 0) d += ", campo " + std::to_string(a.campo) + " (" + ConverteParaUtf8(a.rotulo) + ")";
    return d + ": " + ConverteParaUtf8(a.mensagem);
}

// The code comes from its own library call, so it is passed in. A field of 0 or less is written as
// JSON null.
std::string ComoJson(const TavroAchado& a, std::int32_t codigo) {
    return "{\"linha\":" + std::to_string(a.linha) + ",\"registro\":" + Json(ConverteParaUtf8(a.tipo)) +
           ",\"campo\":" + (a.campo > 0 ? std::to_string(a.campo) : std::string("null")) +
           ",\"rotulo\":" + Json(ConverteParaUtf8(a.rotulo)) + ",\"natureza\":" + Json(a.natureza) +
           ",\"mensagem\":" + Json(ConverteParaUtf8(a.mensagem)) + ",\"codigo\":" + std::to_string(codigo) + "}";
}

// The library's summary of a checked file, as the commands show it.
ResumoDoArquivo Resume(const std::string& arquivo, std::int64_t achados, const TavroResumo* doArquivo) {
    ResumoDoArquivo r;
    r.arquivo = arquivo;
    r.achados = achados;
    // With no summary the file could not be checked: achados stays -1, the other fields stay empty
    // and reconhecido false.
    if (doArquivo == nullptr) return r;  // not read
    r.linhas = static_cast<std::uint64_t>(doArquivo->linhas);
    r.cnpj = doArquivo->cnpj, r.inicio = doArquivo->inicio, r.fim = doArquivo->fim;
    r.reconhecido = doArquivo->reconhecido != 0;
    // Any layout other than the two known ones leaves the text empty, which the text summary shows
    // as "-".
    r.leiaute = doArquivo->leiaute == TAVRO_CAT9807    ? "CAT 98/07"
                : doArquivo->leiaute == TAVRO_CAT10207 ? "CAT 102/07"
                                                       : "";
    return r;
}

// The files named, each folder's files in the order of their names.
std::vector<std::string> Arquivos(const std::vector<std::string>& caminhos) {
    std::vector<std::string> r;
    for (const auto& c : caminhos) {
        std::error_code ec;
        // Anything that is not a folder, including a path that does not exist, goes on as a file,
        // so Confere reports it.
        if (!std::filesystem::is_directory(Caminho(c), ec)) {
            r.push_back(c);
            continue;
        }
        std::vector<std::string> daPasta;
        // Only regular files directly in the folder are taken; on an error `ec` stops the loop
        // with whatever was gathered.
        for (const auto& e : std::filesystem::directory_iterator(Caminho(c), ec))
            if (e.is_regular_file(ec)) daPasta.push_back(Utf8(e.path()));
        if (daPasta.empty()) std::cerr << "tavro: nenhum arquivo em " << c << " (as subpastas não são lidas)\n";
        // Sorted by their UTF-8 names, so a folder is checked in the same order on every run.
        std::sort(daPasta.begin(), daPasta.end());
        r.insert(r.end(), daPasta.begin(), daPasta.end());
    }
    return r;
}

// "10/10/2007" as the summary shows a period's day; nothing when none.
std::string Periodo(const ResumoDoArquivo& r) { return r.inicio.empty() ? "" : r.inicio + " a " + r.fim; }

constexpr const char* kNaoReconhecido = "não é um arquivo da Nota Fiscal Paulista";

std::string Veredito(const ResumoDoArquivo& r) {
    // Checked first: an unread file also has reconhecido false, but should read as unreadable, not
    // as something else.
    if (r.achados < 0) return "ilegível";
    if (!r.reconhecido) return kNaoReconhecido;
    return r.achados == 0 ? "conforme" : "com achados";
}

// A CSV field: between quotes when it holds the separator, a quote or a line end.
std::string Csv(const std::string& v) {
    // "a;b" becomes "\"a;b\"" and x"y becomes "\"x\"\"y\""; a field with none of these characters
    // goes out unchanged.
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
    // In CSV each file's own report goes here and is emptied after each file, so it never grows.
    std::ostringstream descartado;
    if (formato == Formato::Json) out << "[";
    for (std::size_t i = 0; i < arquivos.size(); ++i) {
        ResumoDoArquivo r;
        // A comma before every object but the first keeps the array valid JSON.
        if (formato == Formato::Json && i > 0) out << ",";
        std::ostream& destino = formato == Formato::Csv ? static_cast<std::ostream&>(descartado) : out;
        // JSON mode only for the JSON format; CSV runs the text mode into the discarded stream.
        // `r` is filled whether or not the file could be read.
        Confere(arquivos[i], listas, formato == Formato::Json, destino, &r);
        if (formato == Formato::Texto) out << '\n';
        descartado.str("");
        resumos.push_back(std::move(r));
    }
    // No files at all gives false, so an empty folder exits 1. An unreadable file has achados -1
    // and also fails.
    bool todos = !resumos.empty();
    for (const auto& r : resumos) todos = todos && r.achados == 0 && r.reconhecido;
    if (formato == Formato::Json) {
        out << "]\n";
    } else if (formato == Formato::Csv) {
        // UTF-8 with its mark and CR LF, as the page saves it: without the
        // mark a spreadsheet on Windows reads "ilegível" as Windows-1252.
        out << "\xEF\xBB\xBF"
               "arquivo;cnpj;inicio;fim;leiaute;linhas;achados;veredito\r\n";
        // An unreadable file shows 0 lines and an empty findings column.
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

// The library's checker, its findings and the file's summary as data.
int Confere(const std::string& arquivo, const std::string& listas, bool json, std::ostream& out,
            ResumoDoArquivo* resumo) {
    std::vector<std::string> primeiros;
    if (json) out << "{\"arquivo\":" << Json(arquivo) << ",\"lista\":[";
    // An empty lists path is passed as null, not as an empty string.
    TavroConferencia* conferencia = TavroConfereArquivo(arquivo.c_str(), listas.empty() ? nullptr : listas.c_str());
    // Null means the check could not start. In JSON the object is still closed, so the array of
    // ConfereVarios stays valid.
    if (conferencia == nullptr) {
        if (resumo != nullptr) *resumo = Resume(arquivo, -1, nullptr);
        if (json) out << "]}\n";
        // The checker reads the file and the lists: which one failed.
        if (!std::ifstream(Caminho(arquivo), std::ios::binary))
            std::cerr << "tavro: o arquivo " << arquivo << " não foi encontrado ou não pôde ser lido\n";
        else
            std::cerr << "tavro: não foi possível ler as listas cfop.res e ncm.res de " << listas << '\n';
        return 2;
    }
    // The count covers every finding; the text view keeps at most kMostrados of them.
    const std::size_t n = static_cast<std::size_t>(TavroConferenciaQuantidade(conferencia));
    for (std::int32_t i = 0; static_cast<std::size_t>(i) < n; ++i) {
        TavroAchado a{};
        TavroConferenciaAchado(conferencia, i, &a);
        // JSON writes each finding as it comes; text keeps only the first kMostrados descriptions.
        if (json)
            out << (i ? "," : "") << ComoJson(a, TavroConferenciaCodigo(conferencia, i));
        else if (primeiros.size() < kMostrados)
            primeiros.push_back(Descreve(a));
    }
    TavroResumo doArquivo{};
    TavroConferenciaResumo(conferencia, &doArquivo);
    const std::array<std::int32_t, kNaturezas.size()> porNatureza = {
        doArquivo.achados_arquivo, doArquivo.achados_leiaute, doArquivo.achados_campo, doArquivo.achados_registro,
        doArquivo.achados_trailer};
    // The summary is copied into `resumo` here, before the check is released on the next line.
    if (resumo != nullptr) *resumo = Resume(arquivo, static_cast<std::int64_t>(n), &doArquivo);
    TavroLiberaConferencia(conferencia);
    if (json) {
        out << "],\"conforme\":" << (n == 0 ? "true" : "false") << ",\"achados\":" << n;
        // These fields appear only when the caller asks for the summary, as ConfereVarios always
        // does.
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
        // With 73 findings, 50 are listed and this line says "e mais 23".
        if (n > kMostrados)
            out << "  ... e mais " << Inteiro(static_cast<long long>(n - kMostrados)) << " (--json mostra todos).\n";
        out << "Por natureza: ";
        const char* separador = "";
        for (std::size_t k = 0; k < kNaturezas.size(); ++k) {
            // Kinds with no findings are left out; the separator is set only after the first one
            // printed.
            if (porNatureza[k] == 0) continue;
            out << separador << kNaturezas[k] << ' ' << Inteiro(static_cast<long long>(porNatureza[k]));
            separador = ", ";
        }
        out << ".\n";
    }
    return n == 0 ? 0 : 1;
}

}  // namespace tavro::cli
