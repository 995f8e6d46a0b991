// tavro: the command-line host of the library.
//   tavro gerar ENTRADA [--saida DIR] [--listas DIR] [--leiaute 102|98] [--codificacao auto|utf8|cp1252]
//   tavro gerar --planilha ARQUIVO [--saida DIR] [--listas DIR]
//   tavro modelo-planilha [ARQUIVO]
//   tavro validar TIPO VALOR [VALOR2] [--listas DIR]
//   tavro exemplo [--saida DIR] [--listas DIR]
//   tavro conferir ARQUIVO [--listas DIR] [--json]
//   tavro campos [--json]
#include <cstdlib>
#if defined(_WIN32)
#include <windows.h>
#endif
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "caminho.h"
#include "campos.h"
#include "conferir.h"
#include "entrada.h"
#include "exemplo.h"
#include "gerar.h"
#include "planilha.h"
#include "tavrolib/tavrolib.h"
#include "validar.h"

using namespace tavro::cli;

namespace {

const char* kUsoGerar =
    "  tavro gerar ENTRADA [--saida DIR] [--listas DIR] [--leiaute 102|98] [--codificacao auto|utf8|cp1252]\n"
    "                      [--quiet | --json]\n"
    "      Envia cada linha de ENTRADA (\"-\": entrada padrão) à biblioteca e gera VIZorudude.txt,\n"
    "      erro_VIZorudude.txt e log_VIZorudude.txt em --saida (padrão: a pasta atual; criada se faltar).\n"
    "      Cada linha: o tipo com dois dígitos e cada campo após \"|\" (o registro 90 só \"90\").\n"
    "      Cada linha é lida como UTF-8 quando o é, senão como Windows-1252.\n"
    "      --quiet: nada além dos erros; --json: o resumo como um objeto JSON.\n"
    "      Saída: 0 todos os registros aceitos; 1 algum rejeitado ou não enviado; 2 erro de uso, de\n"
    "      leitura ou de gravação.\n"
    "  tavro gerar --planilha ARQUIVO [--saida DIR] [--listas DIR] [--quiet | --json]\n"
    "      Gera o arquivo do leiaute CAT 98/07 das notas de uma planilha salva como CSV (\";\", vírgula\n"
    "      nos decimais, UTF-8 ou Windows-1252): uma linha por item, com as colunas da sua nota, os nomes\n"
    "      das colunas na primeira linha (veja tavro modelo-planilha). Cada problema da planilha é dito\n"
    "      com a sua linha e coluna, e a nota dele não é enviada; as outras são.\n"
    "  tavro modelo-planilha [ARQUIVO]\n"
    "      Grava o modelo da planilha (só a linha dos nomes das colunas) em ARQUIVO, ou o mostra.\n";
const char* kUsoValidar =
    "  tavro validar TIPO VALOR [VALOR2] [--listas DIR]\n"
    "      Diz se o valor é válido (saída 0) ou inválido, e por quê (saída 1).\n";
const char* kUsoExemplo =
    "  tavro exemplo [--saida DIR] [--listas DIR]\n"
    "      Gera os dois arquivos de exemplo em DIR/cat10207 e DIR/cat9807 (padrão: ./saida-exemplo).\n"
    "  tavro exemplo --registros 102|98\n"
    "      Mostra o arquivo de registros do exemplo (UTF-8), um modelo para começar.\n";
const char* kUsoConferir =
    "  tavro conferir ARQUIVO|PASTA... [--listas DIR] [--json | --csv]\n"
    "      Confere arquivos VIZorudude.txt prontos (gerados pela biblioteca ou por outro programa) como o\n"
    "      fisco os lerá: bytes, leiaute, ordem, campos, regras de cada registro e o trailer. De uma pasta,\n"
    "      todos os arquivos dela. Mostra os 50 primeiros achados de cada um e, com mais de um arquivo,\n"
    "      um resumo: arquivo, CNPJ e período do registro 10, leiaute, linhas, achados e veredito.\n"
    "      --json: todos os achados, como um objeto JSON (uma lista deles com mais de um arquivo);\n"
    "      --csv: só o resumo, para planilha (UTF-8 com marca BOM, separado por \";\").\n"
    "      Saída: 0 todos conformes; 1 algum com achados (ou ilegível); 2 erro de uso (um só arquivo\n"
    "      ilegível: 2).\n";
const char* kUsoCampos =
    "  tavro campos [--json]\n"
    "      Mostra os campos de cada registro, na ordem em que a biblioteca os recebe: rótulo, espécie,\n"
    "      tamanho máximo, decimais e se é obrigatório; --json: como um objeto JSON, com o campo de cada\n"
    "      mensagem de erro do registro.\n";
const char* kUsoFim =
    "\n"
    "--listas: pasta com cfop.res e ncm.res (padrão: as listas que acompanham o tavro).\n"
    "--version: a versão do tavro e da biblioteca. COMANDO --help: a ajuda do comando.\n";

std::string Uso() {
    return std::string("Uso:\n") + kUsoGerar + kUsoValidar + kUsoExemplo + kUsoConferir + kUsoCampos + kUsoFim;
}

// The lists that come with tavro: TAVRO_LISTAS, then share/tavrolib beside
// the installed program (found from the program's own place, so that the
// installation can move), then the source tree's data/ of a build.
std::string ListasPadrao() {
    if (const std::string e = VariavelDeAmbiente("TAVRO_LISTAS"); !e.empty()) return e;
    std::error_code ec;
#if defined(_WIN32)
    // The Windows kit: the lists beside tavro.exe, in a folder of any name.
    wchar_t nome[32768];
    const DWORD n = ::GetModuleFileNameW(nullptr, nome, 32768);
    if (n > 0 && n < 32768) {
        const auto pasta = std::filesystem::path(std::wstring(nome, n)).parent_path();
        if (std::filesystem::is_regular_file(pasta / "cfop.res", ec)) return Utf8(pasta);
    }
    const auto programa = std::filesystem::path();
    ec = std::make_error_code(std::errc::no_such_file_or_directory);
#else
    const auto programa = std::filesystem::read_symlink("/proc/self/exe", ec);
#endif
    if (!ec) {
        const auto instaladas = programa.parent_path().parent_path() / "share" / "tavrolib";
        if (std::filesystem::is_regular_file(instaladas / "cfop.res", ec)) return Utf8(instaladas);
    }
    return TAVRO_LISTAS_PADRAO;
}

int Uso(const std::string& erro) {
    if (!erro.empty()) std::cerr << "tavro: " << erro << "\n\n";
    std::cerr << Uso();
    return 2;
}

int Principal(const std::vector<std::string>& argv);

}  // namespace

// Never an abort: whatever escapes ends as a message and status 2. On
// Windows the command line is taken as UTF-16 (wmain), so that any folder
// can be named; every argument is UTF-8 from here on.
#if defined(_WIN32)
int wmain(int argc, wchar_t** argv) {
    ::SetConsoleOutputCP(CP_UTF8);  // tavro writes UTF-8
#else
int main(int argc, char** argv) {
#endif
    try {
        return Principal(Argumentos(argc, argv));
    } catch (const std::exception& e) {
        std::cerr << "tavro: erro inesperado: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "tavro: erro inesperado\n";
    }
    return 2;
}

namespace {

int Principal(const std::vector<std::string>& argv) {
    const int argc = static_cast<int>(argv.size());
    std::vector<std::string> posicionais;
    bool ajuda = false;
    OpcoesGerar op;
    op.listas = ListasPadrao();
    bool saidaDada = false;
    std::string registros, planilha;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto valor = [&](std::string& destino) {
            if (i + 1 >= argc) return false;
            destino = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            ajuda = true;
        } else if (a == "--version") {
            std::cout << "tavro " TAVRO_VERSAO " (biblioteca Tavrolib, Info_Versao " << Info_Versao() << ")\n";
            return 0;
        } else if (a == "--quiet") {
            op.formato = Formato::Silencioso;
        } else if (a == "--json") {
            op.formato = Formato::Json;
        } else if (a == "--csv") {
            op.formato = Formato::Csv;
        } else if (a == "--saida") {
            if (!valor(op.saida)) return Uso("--saida pede uma pasta");
            saidaDada = true;
        } else if (a == "--planilha") {
            if (!valor(planilha)) return Uso("--planilha pede um arquivo CSV");
            op.planilha = true;
        } else if (a == "--registros") {
            if (!valor(registros)) return Uso("--registros pede 102 ou 98");
        } else if (a == "--listas") {
            if (!valor(op.listas)) return Uso("--listas pede uma pasta");
        } else if (a == "--leiaute") {
            if (!valor(v)) return Uso("--leiaute pede 102 ou 98");
            if (v == "102")
                op.leiaute = Leiaute::CAT10207;
            else if (v == "98")
                op.leiaute = Leiaute::CAT9807;
            else
                return Uso("--leiaute pede 102 ou 98");
        } else if (a == "--codificacao") {
            if (!valor(v)) return Uso("--codificacao pede auto, utf8 ou cp1252");
            if (v == "auto")
                op.codificacao = Codificacao::Auto;
            else if (v == "utf8" || v == "utf-8")
                op.codificacao = Codificacao::Utf8;
            else if (v == "cp1252" || v == "windows-1252")
                op.codificacao = Codificacao::Cp1252;
            else
                return Uso("--codificacao pede auto, utf8 ou cp1252");
        } else if (a.size() > 2 && a.starts_with("--")) {
            return Uso("opção desconhecida: " + a);
        } else {
            posicionais.push_back(a);
        }
    }
    if (ajuda) {
        const std::string c = posicionais.empty() ? "" : posicionais[0];
        if (c == "gerar")
            std::cout << "Uso:\n" << kUsoGerar << kUsoFim;
        else if (c == "validar") {
            std::cout << "Uso:\n" << kUsoValidar << '\n';
            AjudaValidar(std::cout);
        } else if (c == "exemplo")
            std::cout << "Uso:\n" << kUsoExemplo << kUsoFim;
        else if (c == "conferir")
            std::cout << "Uso:\n" << kUsoConferir << kUsoFim;
        else if (c == "campos")
            std::cout << "Uso:\n" << kUsoCampos << kUsoFim;
        else if (c == "modelo-planilha")
            std::cout << "Uso:\n" << kUsoGerar << kUsoFim;
        else {
            std::cout << Uso() << '\n';
            AjudaValidar(std::cout);
        }
        return 0;
    }
    if (posicionais.empty()) return Uso("");
    const std::string comando = posicionais[0];
    posicionais.erase(posicionais.begin());

    if (comando == "gerar") {
        if (op.planilha) {
            if (!posicionais.empty()) return Uso("gerar --planilha não recebe outro arquivo de entrada");
            posicionais.push_back(planilha);
        }
        if (posicionais.empty()) return Uso("gerar pede um arquivo de entrada");
        if (posicionais.size() > 1)
            return Uso("gerar recebe um só arquivo de entrada, não " + std::to_string(posicionais.size()));
        std::string bytes, erro;
        if (!LeEntrada(posicionais[0], bytes, erro)) {
            std::cerr << "tavro: " << erro << ". Nada foi gravado.\n";
            return 2;
        }
        op.nomeEntrada = posicionais[0] == "-" ? "a entrada padrão" : posicionais[0];
        // The run replaces its three files in the output folder: the records
        // file must not be one of them.
        for (const char* nome : {"VIZorudude.txt", "erro_VIZorudude.txt", "log_VIZorudude.txt"}) {
            std::error_code ec;
            if (posicionais[0] != "-" &&
                std::filesystem::equivalent(Caminho(posicionais[0]), Caminho(op.saida) / nome, ec)) {
                std::cerr << "tavro: o arquivo de registros seria apagado pela execução: " << posicionais[0]
                          << ". Nada foi gravado.\n";
                return 2;
            }
        }
        return Gera(bytes, op, std::cout);
    }
    if (comando == "validar") return Valida(posicionais, op.listas, std::cout);
    if (comando == "exemplo") {
        if (!posicionais.empty()) return Uso("exemplo não recebe argumentos além das opções");
        if (!registros.empty()) {
            if (registros != "102" && registros != "98") return Uso("--registros pede 102 ou 98");
            std::cout << (registros == "102" ? ExemploCat10207() : ExemploCat9807());
            return 0;
        }
        return Exemplo(saidaDada ? op.saida : "saida-exemplo", op.listas, std::cout);
    }
    if (comando == "conferir") {
        if (posicionais.empty()) return Uso("conferir pede um ou mais arquivos (ou pastas)");
        std::error_code ec;
        if (posicionais.size() == 1 && op.formato != Formato::Csv &&
            !std::filesystem::is_directory(Caminho(posicionais[0]), ec))
            return Confere(posicionais[0], op.listas, op.formato == Formato::Json, std::cout);
        return ConfereVarios(posicionais, op.listas, op.formato, std::cout);
    }
    if (comando == "modelo-planilha") {
        if (posicionais.size() > 1) return Uso("modelo-planilha recebe no máximo um arquivo");
        return EscreveModeloPlanilha(posicionais, std::cout);
    }
    if (comando == "campos") {
        if (!posicionais.empty()) return Uso("campos não recebe argumentos além de --json");
        return MostraCampos(op.formato == Formato::Json, std::cout);
    }
    return Uso("comando desconhecido: " + comando);
}

}  // namespace
