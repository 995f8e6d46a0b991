// Fuzz target: decodes its input into a sequence of export calls with
// arbitrary byte strings, NULLs and lengths up to 64 KB, inside a run in a
// temporary folder, and checks after every call what must always hold:
//  - records answer 0 or -1, validators 1 or 0;
//  - an accepted record added exactly one line to the output file, with the
//    record's number of fields and no CR, LF or "|" inside a field; a
//    rejected one added none;
//  - what a call added to the error file is a sequence of well-formed blocks;
//  - when a run ends, the log's counters equal the results seen;
//  - the checker of finished files, given the input itself as a file and
//    the file the run wrote, returns as many findings as its report has
//    lines, each of six parts.
//
// Input: a sequence of operations. One byte picks the operation (modulo the
// table below); then each argument: a byte 255 is NULL, 254 is followed by a
// two-byte little-endian length, any other byte is the length; then the bytes.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "amostra.h"
#include "le_arquivo.h"
#include "tavrolib/tavrolib.h"

using tavro::teste::LeArquivo;
namespace fs = std::filesystem;

namespace {

enum class Tipo { Registro, Validador, Filtro, Inicia, Finaliza, Versao, Nenhum };

struct Operacao {
    const char* nome;
    Tipo tipo;
    int argumentos;
    std::string registro;  // the record type counted, for records
    int campos;            // fields in its output line
    void* funcao;
};

// What kind of export a name is: the fuzzer treats each kind its own way.
constexpr Tipo TipoDe(std::string_view nome) {
    if (nome.starts_with("Registro")) return Tipo::Registro;
    if (nome.starts_with("Remove")) return Tipo::Filtro;
    if (nome == "Inicia_NF_Paulista") return Tipo::Inicia;
    if (nome == "Finaliza_NF_Paulista") return Tipo::Finaliza;
    if (nome == "Info_Versao") return Tipo::Versao;
    if (nome == "DefineTratadorMensagem") return Tipo::Nenhum;      // the target keeps its own handler
    if (nome == "ConfereArquivo_NF_Paulista") return Tipo::Nenhum;  // run on whole files, after the calls
    if (nome.starts_with("Tavro")) return Tipo::Nenhum;             // runs a host holds: their own target's
    return Tipo::Validador;
}

Operacao Descreve(std::string_view nome, int argumentos, void* funcao) {
    const Tipo tipo = TipoDe(nome);
    Operacao op{nome.data(), tipo, argumentos, {}, 0, funcao};
    if (tipo == Tipo::Registro) {
        // "RegistroNN_CAT...": the type counted; a trailer's line has the
        // fields the library computes, the others one per argument.
        op.registro = nome.substr(8, 2);
        op.campos = op.registro != "90"          ? argumentos
                    : nome.ends_with("CAT10207") ? tavro::amostra::kCamposRegistro90_CAT10207
                                                 : tavro::amostra::kCamposRegistro90_CAT9807;
    }
    if (tipo == Tipo::Filtro || tipo == Tipo::Inicia || tipo == Tipo::Finaliza || tipo == Tipo::Versao)
        op.argumentos = tipo == Tipo::Filtro ? 1 : 0;  // a filter gets its text; the out-parameter is the target's
    if (tipo != Tipo::Registro && tipo != Tipo::Validador && tipo != Tipo::Filtro) op.funcao = nullptr;
    return op;
}

// Every export of the list, in a fixed order of kinds (records, validators,
// filters, start, end, version), each kind in the list's order, so that the
// saved corpus keeps its meaning.
std::vector<Operacao> Operacoes() {
    std::vector<Operacao> ops = {
#define TAVRO_EXPORTACAO(nome, argumentos) Descreve(#nome, argumentos, reinterpret_cast<void*>(&nome)),
#include "exportacoes.inc"
#undef TAVRO_EXPORTACAO
    };
    std::erase_if(ops, [](const Operacao& op) { return op.tipo == Tipo::Nenhum; });
    std::stable_sort(ops.begin(), ops.end(), [](const Operacao& a, const Operacao& b) { return a.tipo < b.tipo; });
    return ops;
}
const std::vector<Operacao> kOperacoes = Operacoes();
const std::size_t kNumOperacoes = kOperacoes.size();

void Falha(const char* oque, const std::string& detalhe = {}) {
    std::fprintf(stderr, "INVARIANTE: %s %s\n", oque, detalhe.c_str());
    std::abort();
}

std::size_t Tamanho(const fs::path& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 ? static_cast<std::size_t>(st.st_size) : 0;
}

// Calls a function of `n` text arguments.
std::intptr_t Chama(void* f, const std::vector<const char*>& a, Tipo tipo) {
    using S = const char*;
    if (tipo == Tipo::Validador) {
        switch (a.size()) {
            case 1:
                return reinterpret_cast<TAVRO_BOOL (*)(S)>(f)(a[0]);
            case 2:
                return reinterpret_cast<TAVRO_BOOL (*)(S, S)>(f)(a[0], a[1]);
        }
    }
    switch (a.size()) {
        case 0:
            return reinterpret_cast<std::int32_t (*)()>(f)();
        case 2:
            return reinterpret_cast<std::int32_t (*)(S, S)>(f)(a[0], a[1]);
        case 3:
            return reinterpret_cast<std::int32_t (*)(S, S, S)>(f)(a[0], a[1], a[2]);
        case 4:
            return reinterpret_cast<std::int32_t (*)(S, S, S, S)>(f)(a[0], a[1], a[2], a[3]);
        default:
            break;
    }
    // The long records: through a fixed-size array of arguments.
    std::vector<S> v(35, nullptr);
    for (std::size_t i = 0; i < a.size(); ++i) v[i] = a[i];
    switch (a.size()) {
        case 8:
            return reinterpret_cast<std::int32_t (*)(S, S, S, S, S, S, S, S)>(f)(v[0], v[1], v[2], v[3], v[4], v[5],
                                                                                 v[6], v[7]);
        case 11:
            return reinterpret_cast<std::int32_t (*)(S, S, S, S, S, S, S, S, S, S, S)>(f)(
                v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10]);
        case 14:
            return reinterpret_cast<std::int32_t (*)(S, S, S, S, S, S, S, S, S, S, S, S, S, S)>(f)(
                v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13]);
        case 15:
            return reinterpret_cast<std::int32_t (*)(S, S, S, S, S, S, S, S, S, S, S, S, S, S, S)>(f)(
                v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13], v[14]);
        case 23:
            return Registro20_CAT10207(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12],
                                       v[13], v[14], v[15], v[16], v[17], v[18], v[19], v[20], v[21], v[22]);
        case 35:
            return Registro20_CAT9807(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12],
                                      v[13], v[14], v[15], v[16], v[17], v[18], v[19], v[20], v[21], v[22], v[23],
                                      v[24], v[25], v[26], v[27], v[28], v[29], v[30], v[31], v[32], v[33], v[34]);
    }
    Falha("aridade sem chamada", std::to_string(a.size()));
    return 0;
}

// What a call added to the error file: blocks, each a blank line and then
// report lines or sections whose items begin with a tab and two spaces.
void VerificaBlocos(const std::string& novo) {
    if (novo.empty()) return;
    if (novo.size() < 2 || novo.compare(novo.size() - 2, 2, "\r\n") != 0) Falha("bloco sem CR LF no fim");
    std::vector<std::string> linhas;
    for (std::size_t i = 0; i < novo.size();) {
        const std::size_t f = novo.find("\r\n", i);
        std::string l = novo.substr(i, f - i);
        if (l.find_first_of("\r\n") != std::string::npos) Falha("CR ou LF solto no arquivo de erros");
        linhas.push_back(l);
        i = f + 2;
    }
    if (!linhas[0].empty()) Falha("bloco que não começa com linha em branco", linhas[0]);
    enum { Inicio, Relatorio, Secao } estado = Inicio;
    for (std::size_t i = 1; i < linhas.size(); ++i) {
        const std::string& l = linhas[i];
        if (l.empty()) {
            estado = Inicio;
            continue;
        }
        if (l == "\tErro(s) do Registro:" || l == "\tObserva\xE7\xE3o do Registro:") {
            if (!linhas[i - 1].empty()) Falha("seção sem linha em branco antes");
            estado = Secao;
        } else if (l.rfind("REGISTRO ", 0) == 0 && estado == Inicio) {
            estado = Relatorio;
        } else if (estado == Secao) {
            if (l.rfind("\t  ", 0) != 0) Falha("item de seção sem tabulação e dois espaços", l);
        } else if (estado == Relatorio) {
            if (l[0] != '\t') Falha("linha de relatório sem tabulação", l);
        } else {
            Falha("linha fora de bloco", l);
        }
    }
}

struct Ambiente {
    fs::path raiz, saida, entrada;
    Ambiente() {
        // In memory when the system offers it: the target is mostly file operations.
        const fs::path shm = "/dev/shm";
        raiz = (fs::is_directory(shm) ? shm : fs::temp_directory_path()) / ("tavro_fuzz_" + std::to_string(::getpid()));
        saida = raiz / "saida";
        entrada = raiz / "entrada";
        fs::create_directories(saida);
        fs::create_directories(entrada);
        // Small lists: the fuzzer's values meet them often.
        std::ofstream(entrada / "cfop.res", std::ios::binary) << "CFOP\r\n5102 Venda\r\n1000\r\n\x1a"
                                                                 "6102\r\n";
        std::ofstream(entrada / "ncm.res", std::ios::binary) << "22060090 Outras\r\n01012100\n0101\r\n";
        DefineTratadorMensagem([](const char*) {});
    }
    ~Ambiente() { fs::remove_all(raiz); }

    // Every input starts as from a library just loaded. What outlives a run
    // is the CAT 102/07 invoice state; an accepted record 20 with function
    // "I", in a run of its own, leaves it as at load (no record 40, 50 or 60,
    // and a function that allows items).
    void EsqueceANota() {
        Finaliza_NF_Paulista();
        const fs::path limpa = raiz / "limpa";
        fs::create_directories(limpa);
        if (Inicia_NF_Paulista(limpa.c_str(), entrada.c_str()) != 0 ||
            Registro20_CAT10207("I", nullptr, "Venda", "1", "1", "10/10/2007 10:00:00", nullptr, "1", "5102", nullptr,
                                nullptr, nullptr, "Casa F", "Rua", "1", nullptr, "Centro", "Cidade", "SP", nullptr,
                                nullptr, nullptr, nullptr) != 0)
            Falha("a fresh invoice state");
        Finaliza_NF_Paulista();
    }
};

struct Execucao {
    bool iniciada = false;
    std::map<std::string, std::pair<long, long>> contagens;  // type -> accepted, rejected
};

void VerificaLog(const fs::path& log, const Execucao& ex) {
    std::map<std::string, std::pair<long, long>> lidas;
    std::istringstream s(LeArquivo(log));
    std::string linha;
    while (std::getline(s, linha)) {
        if (linha.rfind("Registro ", 0) != 0) continue;
        std::istringstream c(linha.substr(9));
        std::string tipo;
        long ok = 0, obs = 0, erros = 0;
        c >> tipo >> ok >> obs >> erros;
        lidas[tipo] = {ok, erros};
    }
    for (const auto& [tipo, n] : ex.contagens)
        if ((n.first != 0 || n.second != 0) && lidas[tipo] != n) Falha("contadores do log diferentes", tipo);
    for (const auto& [tipo, n] : lidas) {
        auto it = ex.contagens.find(tipo);
        if (n.first + n.second > 0 && (it == ex.contagens.end() || it->second != n))
            Falha("contadores do log diferentes", tipo);
    }
}

// The checker over `arquivo`: its answer is the number of lines of its
// report, each "line, type, field, label, kind, message" ending in CR LF.
void VerificaConferencia(const fs::path& arquivo, const fs::path& listas, const fs::path& relatorio) {
    fs::remove(relatorio);
    const std::int32_t n = ConfereArquivo_NF_Paulista(arquivo.c_str(), listas.c_str(), relatorio.c_str());
    if (n < 0) Falha("conferência recusou um arquivo legível");
    const std::string r = LeArquivo(relatorio);
    std::int32_t linhas = 0;
    for (std::size_t i = 0; i < r.size(); ++linhas) {
        const std::size_t f = r.find("\r\n", i);
        if (f == std::string::npos) Falha("relatório sem CR LF no fim");
        const std::string l = r.substr(i, f - i);
        if (std::count(l.begin(), l.end(), '\t') != 5 || l.find_first_of("\r\n") != std::string::npos)
            Falha("linha de relatório malformada", l);
        i = f + 2;
    }
    if (linhas != n) Falha("conferência: resposta diferente das linhas do relatório", std::to_string(n));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    static Ambiente amb;
    amb.EsqueceANota();
    for (const char* nome : {"VIZorudude.txt", "erro_VIZorudude.txt", "log_VIZorudude.txt"})
        fs::remove(amb.saida / nome);
    const fs::path arqSaida = amb.saida / "VIZorudude.txt", arqErro = amb.saida / "erro_VIZorudude.txt";
    Execucao ex;
    auto inicia = [&] {
        const int r = Inicia_NF_Paulista(amb.saida.c_str(), amb.entrada.c_str());
        if (ex.iniciada ? r != -1 : r != 0) Falha("Inicia_NF_Paulista");
        if (!ex.iniciada) ex = Execucao{true, {}};
    };
    inicia();

    std::size_t i = 0;
    std::vector<std::string> textos;
    std::vector<bool> nulos;
    std::vector<const char*> args;
    while (i < tamanho) {
        const Operacao& op = kOperacoes[dados[i++] % kNumOperacoes];
        textos.clear();
        nulos.clear();
        args.clear();
        textos.reserve(static_cast<std::size_t>(op.argumentos));
        for (int a = 0; a < op.argumentos; ++a) {
            std::size_t n = 0;
            bool nulo = false;
            if (i < tamanho) {
                const std::uint8_t b = dados[i++];
                if (b == 255) {
                    nulo = true;
                } else if (b == 254 && i + 2 <= tamanho) {
                    n = static_cast<std::size_t>(dados[i] | (dados[i + 1] << 8));
                    i += 2;
                } else {
                    n = b;
                }
            }
            n = std::min(n, tamanho - i);
            std::string t(reinterpret_cast<const char*>(dados + i), n);
            i += n;
            t.resize(std::strlen(t.c_str()));  // a C text ends at its first NUL
            textos.push_back(std::move(t));
            nulos.push_back(nulo);
        }
        for (std::size_t a = 0; a < textos.size(); ++a) args.push_back(nulos[a] ? nullptr : textos[a].c_str());

        switch (op.tipo) {
            case Tipo::Inicia:
                inicia();
                break;
            case Tipo::Finaliza:
                Finaliza_NF_Paulista();
                if (ex.iniciada) VerificaLog(amb.saida / "log_VIZorudude.txt", ex);
                ex.iniciada = false;
                break;
            case Tipo::Versao:
                if (Info_Versao() != 101) Falha("Info_Versao");
                break;
            case Tipo::Nenhum:  // not in the table
                break;
            case Tipo::Filtro: {
                char* r = nullptr;
                reinterpret_cast<void (*)(char**, const char*)>(op.funcao)(&r, args[0]);
                const std::string entrada = args[0] != nullptr ? args[0] : "";
                const std::string saida = r != nullptr ? r : "<NULL>";
                std::free(r);
                if (saida.size() > entrada.size()) Falha("filtro aumentou o texto");
                break;
            }
            case Tipo::Validador: {
                const auto r = Chama(op.funcao, args, op.tipo);
                if (r != 0 && r != 1) Falha("validador fora de 0/1", op.nome);
                break;
            }
            case Tipo::Registro: {
                const std::size_t antesSaida = Tamanho(arqSaida), antesErro = Tamanho(arqErro);
                const auto r = Chama(op.funcao, args, op.tipo);
                if (r != 0 && r != -1) Falha("registro fora de 0/-1", op.nome);
                if (Tamanho(arqSaida) < antesSaida || Tamanho(arqErro) < antesErro) Falha("arquivo encolheu");
                std::string nova = LeArquivo(arqSaida, antesSaida);
                if (antesSaida == 0) {
                    if (!nova.empty() && nova.rfind("\xEF\xBB\xBF", 0) != 0) Falha("saída sem marca UTF-8");
                    if (!nova.empty()) nova.erase(0, 3);
                }
                if (r == 0) {
                    if (!ex.iniciada) Falha("aceito fora de uma execução");
                    if (nova.size() < 2 || nova.compare(nova.size() - 2, 2, "\r\n") != 0) Falha("linha sem CR LF");
                    const std::string linha = nova.substr(0, nova.size() - 2);
                    if (linha.find_first_of("\r\n") != std::string::npos) Falha("mais de uma linha", op.nome);
                    const auto barras = std::count(linha.begin(), linha.end(), '|');
                    if (barras != op.campos) Falha("número de campos", op.nome);
                    if (linha.compare(0, 2, op.registro) != 0) Falha("tipo da linha", op.nome);
                    ++ex.contagens[op.registro].first;
                } else {
                    if (!nova.empty()) Falha("rejeitado escreveu na saída", op.nome);
                    if (ex.iniciada) ++ex.contagens[op.registro].second;
                }
                VerificaBlocos(LeArquivo(arqErro, antesErro));
                break;
            }
        }
    }
    Finaliza_NF_Paulista();
    if (ex.iniciada) VerificaLog(amb.saida / "log_VIZorudude.txt", ex);

    const fs::path bruto = amb.raiz / "bruto.txt", relatorio = amb.raiz / "relatorio.txt";
    std::ofstream(bruto, std::ios::binary)
        .write(reinterpret_cast<const char*>(dados), static_cast<std::streamsize>(tamanho));
    VerificaConferencia(bruto, amb.entrada, relatorio);
    if (fs::exists(arqSaida)) VerificaConferencia(arqSaida, amb.entrada, relatorio);
    return 0;
}
