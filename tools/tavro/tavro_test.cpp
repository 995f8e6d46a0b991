// The command-line tool, through the built program in a temporary folder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "le_arquivo.h"
#include "biblioteca.h"

using tavro::teste::LeArquivo;
namespace fs = std::filesystem;

namespace {

// Writes in binary, so tests control line ends and raw bytes exactly, with no newline translation.
void Grava(const fs::path& p, std::string_view b) {
    std::ofstream f(p, std::ios::binary);
    f.write(b.data(), static_cast<std::streamsize>(b.size()));
}

// status is -1 when the program did not exit normally, e.g. when killed by a signal.
struct Resultado {
    int status;
    std::string saida;  // standard output and standard error together
};

// Each test gets its own folder under the system's temporary directory, with an empty "saida"
// subfolder for the runs' output.
class Tavro : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and test name keep concurrent test runs apart; the folder is removed
        // first in case an earlier run left it behind.
        raiz = fs::temp_directory_path() / ("tavro_cli_" + std::to_string(::getpid()) + "_" + info->name());
        fs::remove_all(raiz);
        fs::create_directories(raiz / "saida");
    }
    void TearDown() override { fs::remove_all(raiz); }

    // Runs the built program through the shell, so arguments may hold pipes and quotes; antes is
    // put in front of the program, for environment settings or a wrapper command such as setpriv.
    Resultado Roda(const std::string& argumentos, const std::string& antes = "") {
        const std::string comando = antes + std::string(TAVRO_PROGRAMA) + " " + argumentos + " 2>&1";
        FILE* p = ::popen(comando.c_str(), "r");
        Resultado r{-1, {}};
        char buf[4096];
        // Reads until fread returns 0, collecting both streams in the order the program wrote
        // them.
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.saida.append(buf, n);
        const int s = ::pclose(p);
        // WEXITSTATUS is read only after WIFEXITED confirms a normal exit.
        r.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
        return r;
    }
    std::string Saida() const { return (raiz / "saida").string(); }
    // The record file and its log must match the layout's fixtures byte for byte, and no error
    // file may be written.
    void EsperaFixtures(const char* leiaute) {
        for (const char* nome : {"VIZorudude.txt", "log_VIZorudude.txt"})
            EXPECT_EQ(LeArquivo(fs::path(TAVRO_FIXTURES) / leiaute / nome), LeArquivo(raiz / "saida" / nome))
                << leiaute << nome;
        EXPECT_FALSE(fs::exists(raiz / "saida" / "erro_VIZorudude.txt"));
    }

    fs::path raiz;
};

}  // namespace

// For each layout the program's own sample records are written as plain UTF-8, UTF-8 with a byte
// order mark and CR LF, and Windows-1252; every form must give the same fixture files.
TEST_F(Tavro, RecordFilesInEitherEncodingGiveTheFixtures) {
    for (const char* leiaute : {"102", "98"}) {
        const std::string pasta = std::string(leiaute) == "102" ? "cat10207" : "cat9807";
        const auto registros = Roda(std::string("exemplo --registros ") + leiaute);
        ASSERT_EQ(0, registros.status);
        std::string cp1252;
        ASSERT_TRUE(tavro::cli::ConverteDeUtf8(registros.saida, cp1252));
        // Confirms the conversion changed bytes, so the Windows-1252 case really differs from the
        // UTF-8 one.
        ASSERT_NE(registros.saida, cp1252);  // it holds accented letters
        const struct {
            const char* nome;
            std::string bytes;
        } entradas[] = {{"utf8.txt", registros.saida},
                        {"utf8-bom-crlf.txt", "\xEF\xBB\xBF" + registros.saida},
                        {"cp1252.txt", cp1252}};
        for (const auto& e : entradas) {
            std::string bytes = e.bytes;
            // Only the entry whose name contains "crlf" gets its LF line ends turned into CR LF.
            if (std::string(e.nome).find("crlf") != std::string::npos) {
                std::string crlf;
                for (char c : bytes) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
                bytes = crlf;
            }
            Grava(raiz / e.nome, bytes);
            // Clearing the output between runs keeps files from an earlier input from passing the
            // fixture check.
            fs::remove_all(raiz / "saida");
            fs::create_directories(raiz / "saida");
            const auto r = Roda("gerar " + (raiz / e.nome).string() + " --saida " + Saida());
            EXPECT_EQ(0, r.status) << r.saida;
            EsperaFixtures(pasta.c_str());
        }
    }
}

// "-" reads the records from the pipe, and --codificacao utf8 skips encoding detection.
TEST_F(Tavro, StandardInputAndForcedEncoding) {
    const auto r = Roda("exemplo --registros 98 | " + std::string(TAVRO_PROGRAMA) +
                        " gerar - --codificacao utf8 --saida " + Saida());
    EXPECT_EQ(0, r.status) << r.saida;
    EsperaFixtures("cat9807");
}

// Three bad lines go in before the sample's third line: a 21 record with too few fields, an
// unknown type, and characters Windows-1252 lacks. Status 1 means lines were refused, yet the
// output still equals the fixtures, so only the bad lines were left out.
TEST_F(Tavro, MalformedLinesAreReportedAndTheRestIsSent) {
    const auto amostra = Roda("exemplo --registros 98").saida;
    std::istringstream s(amostra);
    std::string l, entrada;
    int n = 0;
    while (std::getline(s, l)) {
        if (++n == 3) entrada += "21|1|2\n77|x\n21|\xE2\x82\xAC|\xE2\x98\x83|1|x|Kg|1|1|1\n";  // lines 3, 4 and 5
        entrada += l + "\n";
    }
    Grava(raiz / "e.txt", entrada);
    const auto r = Roda("gerar " + (raiz / "e.txt").string() + " --saida " + Saida());
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.saida.find("linha 3: o registro 21 tem 2 campo(s); o leiaute CAT 98/07 pede 8"))
        << r.saida;
    EXPECT_NE(std::string::npos, r.saida.find("linha 4: tipo de registro desconhecido")) << r.saida;
    EXPECT_NE(std::string::npos, r.saida.find("linha 5: caractere fora do Windows-1252")) << r.saida;
    EsperaFixtures("cat9807");
}

// The header's version 2,00 and the date 31/02/2008 are both refused; the summary groups each
// refusal under its record type.
TEST_F(Tavro, RejectedRecordsAreSummarised) {
    Grava(raiz / "e.txt", "10|2,00|11222333000181|10/10/2007|17/10/2007\n22|1|31/02/2008\n90\n");
    const auto r = Roda("gerar " + (raiz / "e.txt").string() + " --leiaute 98 --saida " + Saida());
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.saida.find("REGISTRO 10\n    -9   Código da versão do leiaute Inválido :: 2,00"))
        << r.saida;
    EXPECT_NE(std::string::npos,
              r.saida.find("REGISTRO 22\n    -2   Data de vencimento da parcela Inválida :: 31/02/2008"));
    EXPECT_NE(std::string::npos, r.saida.find("90              1         0           0"));
}

// Record 30 belongs to CAT 102/07 and record 22 to CAT 98/07, so the run stops with status 2 and
// leaves the output folder empty.
TEST_F(Tavro, MixedLayoutsAreRefusedWithNothingWritten) {
    Grava(raiz / "e.txt", "10|1,00|11222333000181|10/10/2007|17/10/2007\n30|a|b|c|d|1|1|1|010|1||\n22|1|12/02/2008\n");
    const auto r = Roda("gerar " + (raiz / "e.txt").string() + " --saida " + Saida());
    EXPECT_EQ(2, r.status);
    EXPECT_NE(std::string::npos, r.saida.find("a linha 2 é CAT 102/07 e a linha 3 é CAT 98/07")) << r.saida;
    EXPECT_TRUE(fs::is_empty(raiz / "saida"));
}

// Every case is a usage or file error and must end with status 2 and its own message.
TEST_F(Tavro, FileAndUsageErrors) {
    struct {
        std::string argumentos, trecho;
    } casos[] = {
        {"gerar " + (raiz / "nao-existe.txt").string(),
         "não foi possível abrir " + (raiz / "nao-existe.txt").string() + ": não existe"},
        {"gerar x --leiaute 99", "--leiaute pede 102 ou 98"},
        {"voar", "comando desconhecido"},
        {"validar cep 01310100", "espera 2 valor(es)"},
    };
    for (const auto& c : casos) {
        const auto r = Roda(c.argumentos);
        EXPECT_EQ(2, r.status) << c.argumentos;
        EXPECT_NE(std::string::npos, r.saida.find(c.trecho)) << r.saida;
    }
}

// What scripts rely on: 2 for a file the library could not write or input
// that cannot be read, never an abort; the output folder made when missing.
TEST_F(Tavro, ExitCodesAndFoldersScriptsCanTrust) {
    // The program's sample records serve as a valid input for every case.
    const auto amostra = Roda("exemplo --registros 98").saida;
    Grava(raiz / "e.txt", amostra);
    const std::string e = (raiz / "e.txt").string();
    struct {
        std::string argumentos, trecho;
        int status;
    } casos[] = {
        {"gerar " + raiz.string(), "é uma pasta, não um arquivo. Nada foi gravado", 2},
        {"gerar " + e + " " + e, "gerar recebe um só arquivo de entrada", 2},
        {"gerar " + e + " --saida " + e, "é um arquivo, não uma pasta. Nada foi gravado", 2},
        {"gerar " + e + " --saida " + (raiz / "nova" / "pasta").string(), "Total", 0},
    };
    for (const auto& c : casos) {
        const auto r = Roda(c.argumentos);
        EXPECT_EQ(c.status, r.status) << c.argumentos << ": " << r.saida;
        EXPECT_NE(std::string::npos, r.saida.find(c.trecho)) << r.saida;
    }
    // The missing nested folder given to --saida was created and received the record file.
    EXPECT_TRUE(fs::exists(raiz / "nova" / "pasta" / "VIZorudude.txt"));
    // A folder the user may not write to (as an unprivileged user when the
    // tests run as root): status 2.
    if (::geteuid() == 0 && std::system("command -v setpriv >/dev/null") == 0) {
        fs::create_directories(raiz / "protegida");
        // Owner-only write on a root-owned folder lets the unprivileged user enter it but not
        // create files in it.
        fs::permissions(raiz / "protegida", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                                fs::perms::others_read | fs::perms::others_exec);
        // Others also need read and search access on the test folder to reach the input and the
        // protected folder.
        fs::permissions(raiz, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
        const auto p = Roda("gerar " + e + " --saida " + (raiz / "protegida").string(),
                            "setpriv --reuid=65534 --regid=65534 --clear-groups ");
        EXPECT_EQ(2, p.status) << p.saida;
        EXPECT_NE(std::string::npos, p.saida.find("Erro ao tentar escrever no arquivo")) << p.saida;
    }
    // A folder holds the output file's name: the run cannot start, status 2.
    fs::create_directories(raiz / "saida" / "VIZorudude.txt");
    const auto r = Roda("gerar " + e + " --saida " + Saida());
    EXPECT_EQ(2, r.status) << r.saida;
    EXPECT_NE(std::string::npos, r.saida.find("Não foi possível apagar o arquivo de uma execução anterior")) << r.saida;
}

// Checks the exact version line, that each command's help names that command, and that the validar
// and conferir help never mentions gerar.
TEST_F(Tavro, VersionQuietJsonAndHelpPerCommand) {
    auto r = Roda("--version");
    EXPECT_EQ(0, r.status);
    EXPECT_EQ("tavro 1.1.0 (biblioteca Tavrolib, Info_Versao 101)\n", r.saida);
    for (const char* c : {"gerar", "validar", "exemplo", "conferir", "campos"}) {
        r = Roda(std::string(c) + " --help");
        EXPECT_EQ(0, r.status);
        EXPECT_NE(std::string::npos, r.saida.find(std::string("tavro ") + c)) << r.saida;
    }
    for (const char* c : {"validar", "conferir"})
        EXPECT_EQ(std::string::npos, Roda(std::string(c) + " --help").saida.find("tavro gerar")) << c;
    Grava(raiz / "e.txt", Roda("exemplo --registros 102").saida);
    // --quiet must print nothing at all while still producing the fixture files.
    r = Roda("gerar " + (raiz / "e.txt").string() + " --quiet --saida " + Saida());
    EXPECT_EQ(0, r.status);
    EXPECT_EQ("", r.saida);
    EsperaFixtures("cat10207");
    // The JSON summary, read by a JSON parser.
    r = Roda("gerar " + (raiz / "e.txt").string() + " --json --saida " + (raiz / "json").string() +
             " | python3 -c 'import json,sys; d=json.load(sys.stdin); "
             "print(d[\"status\"], d[\"registros\"][\"30\"][\"aceitos\"], d[\"arquivos\"][\"erros\"][\"bytes\"])'");
    // The error file's byte count is JSON null, which Python prints as None.
    EXPECT_EQ("0 1 None\n", r.saida);
}

// A file that mixes UTF-8 and Windows-1252 lines: each line read as what it
// is, and a warning.
TEST_F(Tavro, MixedEncodingsLineByLine) {
    // The second line carries the value in UTF-8 bytes and the third in a Windows-1252 byte; the
    // run succeeds and warns with both line numbers.
    Grava(raiz / "e.txt",
          "10|1,00|11222333000181|10/10/2007|17/10/2007\n21|1|2|1|S\xC3\xA3o|Kg|1|1|1\n21|1|2|1|S\xE3o|Kg|1|1|1\n");
    const auto r = Roda("gerar " + (raiz / "e.txt").string() + " --saida " + Saida());
    EXPECT_EQ(0, r.status) << r.saida;
    EXPECT_NE(std::string::npos,
              r.saida.find("mistura codificações: linhas lidas como UTF-8 (2) e como Windows-1252 (3)"))
        << r.saida;
    const std::string saida = LeArquivo(raiz / "saida" / "VIZorudude.txt");
    // Both records must reach the output in the same UTF-8 form; advancing p past each match keeps
    // a match from being counted twice.
    EXPECT_EQ(2u, [&] {
        std::size_t n = 0;
        for (std::size_t p = 0; (p = saida.find("|S\xC3\xA3o|", p)) != std::string::npos; ++p) ++n;
        return n;
    }());
}

// The summary groups the error file's messages and writes numbers the
// Brazilian way.
TEST_F(Tavro, SummaryGroupsMessages) {
    // 1,200 pairs of 20 and 22 records plus the header give 2,401 lines; the expected counts are
    // printed with a dot as the thousands separator.
    std::string entrada = "10|1,00|11222333000181|10/10/2007|17/10/2007\n";
    for (int i = 0; i < 1200; ++i)
        entrada += "20|1||1|12/10/2007||||||||||||1,00|0|0|0|0||1,00|||1|||||||1|||\n22|1|12/02/2008\n";
    Grava(raiz / "e.txt", entrada);
    const auto r = Roda("gerar " + (raiz / "e.txt").string() + " --saida " + Saida());
    EXPECT_EQ(0, r.status);
    EXPECT_NE(
        std::string::npos,
        r.saida.find("obs.  registro 20  Quebra de sequência conforme Lógica de Ordenação Inter-Registros.: 1.199"))
        << r.saida;
    EXPECT_NE(std::string::npos, r.saida.find("2.401 registro(s) enviados de 2.401 linha(s)")) << r.saida;
}

// Each case must print exactly "válido" or "inválido: " and its reason, with status 0 or 1;
// reasons about lists name the TAVRO_LISTAS folder.
TEST_F(Tavro, Validar) {
    const std::string listas = TAVRO_LISTAS;
    struct {
        std::string argumentos;
        int status;
        std::string motivo;
    } casos[] = {
        {"cpf 529.982.247-25", 0, ""},
        {"cpf 529.982.247-26", 1, "dígito verificador errado"},
        {"cpf 5299822", 1, "o CPF tem 7 dígito(s); são 11"},
        {"cnpj 11222333000181", 0, ""},
        {"cnpj 11.222.333/0001-81", 0, ""},
        {"cnpj 11222333000180", 1, "dígito verificador errado"},
        {"cnpj 1122233300018", 1, "o CNPJ tem 13 dígito(s); são 14"},
        // As a record accepts them: a CPF kept as a number lost its leading
        // zero and is no CPF; one digit repeated passes the check digits only.
        {"cpf 1000000028", 1, "o CPF tem 10 dígito(s); são 11"},
        {"cpf 1234567890", 1, "o CPF tem 10 dígito(s); são 11"},
        {"cpf 111.111.111-11", 1, "um só dígito repetido"},
        {"cnpj 00000000000000", 1, "um só dígito repetido"},
        {"cnpj ISENTO", 1, "o CNPJ deve ter só dígitos (e pontuação)"},
        {"uf sp", 0, ""},
        {"uf XX", 1, "UF desconhecida"},
        {"cep 01310100 SP", 0, ""},
        {"cep 01310100 RJ", 1, "o CEP 01310100 não é da UF RJ"},
        {"cep 01310-100 SP", 0, ""},
        {"data 29/02/2000", 0, ""},
        {"data 29/02/1900", 1, "essa data não existe"},
        {"data 2000-02-29", 1, "a data deve ser DD/MM/AAAA"},
        // As a record reads a date: "07" is not the year 2007, nor 0007 a year of the files.
        {"data 10/10/07", 1, "o ano deve ter quatro dígitos, de 1900 em diante"},
        {"data 10/10/0007", 1, "o ano deve ter quatro dígitos, de 1900 em diante"},
        {"cst 010", 0, ""},
        {"cst 300", 1, "esperado: código de situação tributária"},
        {"cfop 5102", 0, ""},
        {"cfop 9999", 1, "não está em " + listas + "/cfop.res"},
        {"ncm 22060090", 0, ""},
        {"ncm 2206009", 1, "não está em " + listas + "/ncm.res"},
        {"funcao C", 0, ""},
        {"frete 2", 1, "esperado: modalidade do frete: 0 ou 1"},
        {"justificativa '' C", 1, "esperado: justificativa e função: obrigatória quando a função é C"},
        {"receita 3", 0, ""},
    };
    for (const auto& c : casos) {
        const auto r = Roda("validar " + c.argumentos);
        EXPECT_EQ(c.status, r.status) << c.argumentos << ": " << r.saida;
        EXPECT_EQ(c.status == 0 ? "válido\n" : "inválido: " + c.motivo + "\n", r.saida) << c.argumentos;
    }
}

// Without --registros, exemplo writes both layouts' files, each in a subfolder named for its
// layout.
TEST_F(Tavro, ExemploWritesBothSampleFiles) {
    const auto r = Roda("exemplo --saida " + Saida());
    EXPECT_EQ(0, r.status) << r.saida;
    for (const char* leiaute : {"cat10207", "cat9807"})
        for (const char* nome : {"VIZorudude.txt", "log_VIZorudude.txt"})
            EXPECT_EQ(LeArquivo(fs::path(TAVRO_FIXTURES) / leiaute / nome), LeArquivo(raiz / "saida" / leiaute / nome));
}

// The records that would take a CAT 98/07 file past 500,000 bytes are
// rejected: the file stays within the limit, trailer included, and conforms.
TEST_F(Tavro, WarnsOfRecordsBeyondTheSizeLimitOfCat9807Files) {
    // Each invoice carries a 200-character value, and invoices are added until the input exceeds
    // 520,000 bytes, well over the limit.
    std::string entrada = "10|1,00|11222333000181|10/10/2007|17/10/2007\n";
    const std::string nota =
        "20|1||1|12/10/2007||||||||||||1,00|0|0|0|0||1,00|" + std::string(200, 'x') + "||1|||||||1|||\n";
    while (entrada.size() < 520000) entrada += nota;
    entrada += "90\n";
    Grava(raiz / "e.txt", entrada);
    const auto r = Roda("gerar " + (raiz / "e.txt").string() + " --saida " + Saida());
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.saida.find("não couberam no limite de 500.000 bytes")) << r.saida.substr(0, 2000);
    const auto tamanho = fs::file_size(raiz / "saida" / "VIZorudude.txt");
    EXPECT_LE(tamanho, 500000u);
    // The lower bound leaves 40 bytes plus one input invoice of slack, so only the records that
    // would cross the limit may be dropped.
    EXPECT_GT(tamanho, 500000u - 40u - nota.size());
    // The trimmed file must still pass conferir with status 0.
    const auto c = Roda("conferir " + (raiz / "saida" / "VIZorudude.txt").string());
    EXPECT_EQ(0, c.status) << c.saida;
}

// Both sample files conform, with status 0.
TEST_F(Tavro, ConferirTellsConformingDamagedAndUnreadableFilesApart) {
    ASSERT_EQ(0, Roda("exemplo --saida " + Saida()).status);
    for (const char* leiaute : {"cat10207", "cat9807"}) {
        const auto r = Roda("conferir " + (raiz / "saida" / leiaute / "VIZorudude.txt").string());
        EXPECT_EQ(0, r.status) << r.saida;
        EXPECT_NE(std::string::npos, r.saida.find("conforme, nenhum achado")) << r.saida;
    }
    // No mark, an NCM the list lacks, and 60 empty lines.
    std::string estragado = LeArquivo(raiz / "saida" / "cat10207" / "VIZorudude.txt").substr(3);
    const std::size_t ncm = estragado.find("22060090");
    estragado.replace(ncm, 8, "99999999");
    for (int i = 0; i < 60; ++i) estragado += "\r\n";
    Grava(raiz / "e.txt", estragado);
    auto r = Roda("conferir " + (raiz / "e.txt").string());
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.saida.find("e.txt: 62 achados.\n  linha 1: Arquivo sem a marca")) << r.saida;
    EXPECT_NE(std::string::npos, r.saida.find("  linha 3, registro 30, campo 3 (C\xC3\xB3"
                                              "digo NCM): -9   Nomenclatura Comum do Mercosul "
                                              "(NCM) inv\xC3\xA1lida :: 99999999\n"))
        << r.saida;
    // The text lists 50 findings and counts the other 12.
    EXPECT_NE(std::string::npos, r.saida.find("  ... e mais 12 (--json mostra todos).\n")) << r.saida;
    EXPECT_NE(std::string::npos, r.saida.find("Por natureza: arquivo 61, registro 1.\n")) << r.saida;

    r = Roda("conferir " + (raiz / "e.txt").string() +
             " --json | python3 -c 'import json,sys; d=json.load(sys.stdin); "
             "print(d[\"conforme\"], d[\"achados\"], len(d[\"lista\"]), d[\"lista\"][1][\"campo\"], "
             "d[\"lista\"][1][\"natureza\"])'");
    // The JSON lists all 62, and its second entry is the NCM finding on field 3.
    EXPECT_EQ("False 62 62 3 registro\n", r.saida);

    // A missing file, a lists folder without the lists, and no argument at all each give status 2.
    r = Roda("conferir " + (raiz / "nada.txt").string());
    EXPECT_EQ(2, r.status);
    EXPECT_NE(std::string::npos, r.saida.find("tavro: o arquivo " + (raiz / "nada.txt").string() +
                                              " n\xC3\xA3o foi encontrado ou n\xC3\xA3o p\xC3\xB4"
                                              "de ser lido"))
        << r.saida;
    // A lists folder without its lists: named as the fault.
    r = Roda("conferir " + (raiz / "e.txt").string() + " --listas " + raiz.string());
    EXPECT_EQ(2, r.status);
    EXPECT_NE(std::string::npos, r.saida.find("as listas cfop.res e ncm.res de " + raiz.string())) << r.saida;
    EXPECT_EQ(2, Roda("conferir").status);
}

// conferir writes nothing: it needs no temporary folder; its JSON is valid
// whatever bytes name the file; a huge value is echoed cut.
TEST_F(Tavro, ConferirNeedsNoTemporaryFolderAndWritesValidJson) {
    ASSERT_EQ(0, Roda("exemplo --saida " + Saida()).status);
    const auto amostra = raiz / "saida" / "cat9807" / "VIZorudude.txt";
    // TMPDIR points at a folder that does not exist, so conferir must work without creating
    // temporary files.
    auto r = Roda("conferir " + amostra.string(), "TMPDIR=" + (raiz / "nao-existe").string() + " ");
    EXPECT_EQ(0, r.status) << r.saida;
    EXPECT_NE(std::string::npos, r.saida.find("conforme, nenhum achado")) << r.saida;

    // A file name in Windows-1252 bytes, and a line of 1 MB without a field.
    const fs::path nome = raiz / "relat\xF3rio\x01.txt";
    // The million 'x' bytes form an eighth line after the sample's seven, with no field separator.
    Grava(nome, LeArquivo(raiz / "saida" / "cat10207" / "VIZorudude.txt") + std::string(1 << 20, 'x') + "\r\n");
    r = Roda("conferir '" + nome.string() +
             "' --json | python3 -c 'import json,sys; d=json.load(sys.stdin); "
             "print(d[\"arquivo\"].endswith(\"relat\\u00f3rio\\u0001.txt\"), d[\"achados\"], "
             "repr(d[\"lista\"][0][\"registro\"]), len(d[\"lista\"][0][\"mensagem\"]))'");
    // The JSON message is held at 114 characters, not the full megabyte.
    EXPECT_EQ("True 1 '' 114\n", r.saida);
    r = Roda("conferir '" + nome.string() + "'");
    EXPECT_EQ(1, r.status);
    // The text echo keeps 80 of the 'x' bytes followed by a closing mark.
    EXPECT_NE(std::string::npos,
              r.saida.find("linha 8: Tipo de registro desconhecido :: " + std::string(80, 'x') + "\xE2\x80\xA6\n"))
        << r.saida.substr(0, 500);
}

// campos: every record export with its fields as the library's tables hold
// them, in the order of the export's arguments; the trailers take none.
TEST_F(Tavro, CamposDescribesEveryRecordExport) {
    // The JSON gives each record export's fields and the file facts; the byte table for 0x80 to
    // 0x9F is compared with Python's Windows-1252 decoding, where bytes Python leaves unmapped are
    // matched through surrogates.
    auto r = Roda(
        "campos --json | python3 -c 'import json,sys; d=json.load(sys.stdin); "
        "print(len(d), len(d[\"Registro20_CAT9807\"][\"campos\"]), d[\"Registro90_CAT10207\"][\"campos\"], "
        "[(c[\"rotulo\"], c[\"especie\"], c[\"maximo\"], c[\"decimais\"], c[\"obrigatorio\"]) "
        "for c in d[\"Registro22_CAT9807\"][\"campos\"]], d[\"arquivo\"][\"limite_cat9807\"], "
        "bytes(range(0x80, 0xA0)).decode(\"cp1252\", \"surrogateescape\") == "
        "\"\".join(chr(c) if c >= 0x100 else chr(c + 0xDC00) for c in d[\"arquivo\"][\"cp1252_80_9f\"]))'");
    // 12 entries: the 11 record exports and the file's own facts; Python's
    // codec agrees on every byte it maps (the five it leaves out stand for themselves).
    EXPECT_EQ(
        "12 35 [] [('Valor da parcela', 'numero', 17, 2, True), "
        "('Data de vencimento da parcela', 'data', 10, 0, True)] 500000 True\n",
        r.saida);
    // The plain-text form lists each field with its number, kind, maximum length and whether it is
    // required.
    r = Roda("campos");
    EXPECT_EQ(0, r.status);
    EXPECT_NE(std::string::npos,
              r.saida.find("Registro21_CAT9807 (registro 21): 8 campos\n"
                           "  1  N\xC3\xBAmero do Item (n\xC3\xBAmero, at\xC3\xA9 3, obrigat\xC3\xB3rio)\n"))
        << r.saida.substr(0, 600);
}

// Inputs a program may produce: a NUL byte in a value (a finding on its
// line, the record not sent), CR-only line ends (lines all the same), and
// a records file that is one of the run's own files (refused before
// anything is deleted).
TEST_F(Tavro, GerarInputsOfAnyProgram) {
    const std::string cabecalho = "10|1,00|11222333000181|10/10/2007|17/10/2007";
    Grava(raiz / "nul.txt", cabecalho + "\n22|1" + std::string(1, '\0') + "00,00|12/02/2008\n22|1,00|12/02/2008\n");
    auto r = Roda("gerar " + (raiz / "nul.txt").string() + " --saida " + Saida() + " --leiaute 98");
    EXPECT_EQ(1, r.status) << r.saida;
    EXPECT_NE(std::string::npos, r.saida.find("linha 2: byte NUL na coluna 5")) << r.saida;
    // Checks that no other 22 record follows the one accepted in the output.
    EXPECT_EQ(std::string::npos, LeArquivo(raiz / "saida" / "VIZorudude.txt").find("22|1,00|12/02/2008\r\n22|"));

    // Bare CR line ends must give three lines; the last record holds a Windows-1252 byte.
    Grava(raiz / "cr.txt", cabecalho + "\r22|1,00|12/02/2008\r21|1|2|1|Caf\xE9|Kg|1|1|1\r");
    r = Roda("gerar " + (raiz / "cr.txt").string() + " --saida " + Saida());
    EXPECT_EQ(0, r.status) << r.saida;
    EXPECT_NE(std::string::npos, r.saida.find("3 registro(s) enviados de 3 linha(s)")) << r.saida;

    // The input is the very file the run would delete first, so the run must refuse with status 2
    // and leave it unchanged.
    const fs::path propria = raiz / "saida" / "VIZorudude.txt";
    Grava(propria, cabecalho + "\n22|1,00|12/02/2008\n");
    const std::string antes = LeArquivo(propria);
    r = Roda("gerar " + propria.string() + " --saida " + Saida());
    EXPECT_EQ(2, r.status);
    EXPECT_NE(std::string::npos,
              r.saida.find("tavro: o arquivo de registros seria apagado pela execução: " + propria.string()))
        << r.saida;
    EXPECT_EQ(antes, LeArquivo(propria));
}

// An accountant's batch: several files and a folder, one summary (text,
// JSON, CSV), exit 0 only when every file conforms; each command's help
// tells its own exit statuses only.
TEST_F(Tavro, ConferirManyFilesAndFolders) {
    ASSERT_EQ(0, Roda("exemplo --saida " + Saida()).status);
    const fs::path clientes = raiz / "clientes";
    fs::create_directories(clientes);
    // The folder holds the two conforming samples; c.txt is a copy of a.txt with a ten-digit value
    // instead of a nine-digit one, giving one finding.
    fs::copy_file(raiz / "saida" / "cat9807" / "VIZorudude.txt", clientes / "a.txt");
    fs::copy_file(raiz / "saida" / "cat10207" / "VIZorudude.txt", clientes / "b.txt");
    std::string estragado = LeArquivo(clientes / "a.txt");
    estragado.replace(estragado.find("|123456789|"), 11, "|1234567890|");
    Grava(raiz / "c.txt", estragado);

    // A folder of conforming files alone exits 0, with one summary row per file.
    auto r = Roda("conferir " + clientes.string());
    EXPECT_EQ(0, r.status) << r.saida;
    EXPECT_NE(std::string::npos, r.saida.find("Resumo: 2 arquivo(s), 2 conforme(s)")) << r.saida;
    EXPECT_NE(
        std::string::npos,
        r.saida.find((clientes / "b.txt").string() +
                     " | 11222333000181 | 10/10/2007 a 17/10/2007 | CAT 102/07 | 7 linha(s) | 0 achado(s) | conforme"))
        << r.saida;

    // The CSV starts with a byte order mark, separates fields with semicolons and ends rows with
    // CR LF; c.txt's finding makes the status 1.
    r = Roda("conferir " + clientes.string() + " " + (raiz / "c.txt").string() + " --csv");
    EXPECT_EQ(1, r.status);
    EXPECT_EQ(
        "\xEF\xBB\xBF"
        "arquivo;cnpj;inicio;fim;leiaute;linhas;achados;veredito\r\n" +
            (clientes / "a.txt").string() + ";11222333000181;10/10/2007;17/10/2007;CAT 98/07;5;0;conforme\r\n" +
            (clientes / "b.txt").string() + ";11222333000181;10/10/2007;17/10/2007;CAT 102/07;7;0;conforme\r\n" +
            (raiz / "c.txt").string() + ";11222333000181;10/10/2007;17/10/2007;CAT 98/07;5;1;com achados\r\n",
        r.saida);

    // With several inputs the JSON is an array, one object per input, and the missing file is
    // reported as well.
    r = Roda("conferir " + (raiz / "c.txt").string() + " " + (raiz / "nao-existe.txt").string() + " --json");
    EXPECT_EQ(1, r.status);
    EXPECT_EQ('[', r.saida.front()) << r.saida;
    EXPECT_NE(std::string::npos, r.saida.find("\"conforme\":false,\"achados\":1,\"cnpj\":\"11222333000181\""))
        << r.saida;

    // A run's output folder: its log is named for what it is, not checked as a layout's file.
    r = Roda("conferir " + (raiz / "saida" / "cat9807").string() + " --csv");
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.saida.find((raiz / "saida" / "cat9807" / "log_VIZorudude.txt").string() +
                                              ";;;;;11;16;não é um arquivo da Nota Fiscal Paulista\r\n"))
        << r.saida;
    // A folder with no file in it says so.
    fs::create_directories(raiz / "vazia" / "sub");
    r = Roda("conferir " + (raiz / "vazia").string());
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.saida.find("tavro: nenhum arquivo em " + (raiz / "vazia").string())) << r.saida;

    EXPECT_EQ(2, Roda("conferir").status);
    const auto ajuda = Roda("conferir --help");
    // The conferir help lists its own exit statuses and none of gerar's.
    EXPECT_NE(std::string::npos, ajuda.saida.find("0 todos conformes"));
    EXPECT_EQ(std::string::npos, ajuda.saida.find("rejeitado ou não enviado")) << ajuda.saida;
}

// A spreadsheet of the sample's CAT 98/07 invoice, its columns the
// template's: the file its records give, byte for byte; an invoice with a
// bad amount is refused at its line and column, and the rest is sent.
TEST_F(Tavro, ASpreadsheetGivesTheFileOfItsRecords) {
    const auto modelo = Roda("modelo-planilha");
    ASSERT_EQ(0, modelo.status);
    // The template starts with a UTF-8 byte order mark, and writing it to a file must give the
    // same bytes as the standard output.
    ASSERT_TRUE(modelo.saida.starts_with("\xEF\xBB\xBF")) << modelo.saida;
    ASSERT_EQ(0, Roda("modelo-planilha " + (raiz / "modelo.csv").string()).status);
    EXPECT_EQ(modelo.saida, LeArquivo(raiz / "modelo.csv"));

    // One row: record 10's three values, then the fields of 20, 21 and 22.
    std::string linha;
    // Builds one spreadsheet row from the sample records: each record's fields without its type,
    // record 10 also without its version, and the 90 trailer skipped.
    std::istringstream registros(Roda("exemplo --registros 98").saida);
    for (std::string l; std::getline(registros, l);) {
        if (l == "90") continue;
        const std::string campos = l.substr(l.find('|') + 1);
        linha += (linha.empty() ? "" : "|") + (l.starts_with("10|") ? campos.substr(campos.find('|') + 1) : campos);
    }
    std::replace(linha.begin(), linha.end(), '|', ';');
    std::string segunda = linha;  // another invoice, number 2, whose unit price reads as no amount
    segunda.replace(segunda.find("123456789"), 9, "2");
    // Column 45 is the unit price: the header's 3 columns, record 20's 35 fields, then the 7th
    // field of record 21.
    const std::size_t colunaDoUnitario = 3 + 35 + 7;
    std::size_t p = 0;
    // Moving past 44 separators leaves p at the start of column 45.
    for (std::size_t k = 1; k < colunaDoUnitario; ++k) p = segunda.find(';', p) + 1;
    segunda.replace(p, segunda.find(';', p) - p, "1.00");
    Grava(raiz / "vendas.csv", modelo.saida + linha + "\r\n");
    Grava(raiz / "duas.csv", modelo.saida + linha + "\r\n" + segunda + "\r\n");

    auto r = Roda("gerar --planilha " + (raiz / "vendas.csv").string() + " --saida " + Saida());
    EXPECT_EQ(0, r.status) << r.saida;
    EsperaFixtures("cat9807");

    fs::remove_all(raiz / "saida");  // no notice of the files replaced
    r = Roda("gerar --planilha " + (raiz / "duas.csv").string() + " --saida " + Saida());
    EXPECT_EQ(1, r.status) << r.saida;
    EXPECT_NE(std::string::npos,
              r.saida.find("linha 3, coluna 45 (Valor Unitário), nota 2 não enviada: Valor inválido: \"1.00\"."))
        << r.saida;
    EsperaFixtures("cat9807");

    // Nothing to send: said, nothing written.
    fs::remove_all(raiz / "saida");
    // An unknown column leaves no invoice to read, so the run ends with status 2 and writes no
    // record file.
    Grava(raiz / "vazia.csv", "Número da NFVC;Vendedor\r\n1;Ana\r\n");
    r = Roda("gerar --planilha " + (raiz / "vazia.csv").string() + " --saida " + Saida());
    EXPECT_EQ(2, r.status);
    EXPECT_NE(std::string::npos, r.saida.find("linha 1, coluna 2: Coluna desconhecida: \"Vendedor\"")) << r.saida;
    EXPECT_NE(std::string::npos, r.saida.find("Nada foi gravado.")) << r.saida;
    EXPECT_FALSE(fs::exists(raiz / "saida" / "VIZorudude.txt"));
}
