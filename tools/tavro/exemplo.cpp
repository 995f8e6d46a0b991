// tavro exemplo: both sample files, from the demonstration program's data.
#include "exemplo.h"

#include <array>
#include <filesystem>
#include <iostream>

#include "amostra.h"
#include "caminho.h"
#include "gerar.h"
#include "biblioteca.h"

namespace tavro::cli {

namespace {

// One record line of the sample: the type and the fields joined by "|"
// (a null field is empty), in UTF-8 like the record files tavro reads.
template <std::size_t N>
void LinhaDoExemplo(std::string& arquivo, std::string_view tipo, const std::array<const char*, N>& campos) {
    // The type comes first, then each field after its own "|", a null one as nothing: type 10 with
    // fields A and null gives 10|A|.
    std::string linha(tipo);
    for (const char* c : campos) linha.append("|").append(c != nullptr ? c : "");
    // The newline is added after AcrescentaUtf8, so only the record text goes through it.
    AcrescentaUtf8(linha, arquivo);
    arquivo.push_back('\n');
}

}  // namespace

std::string ExemploCat10207() {
    using namespace amostra;
    std::string r;
    LinhaDoExemplo(r, "10", Amostra10());
    LinhaDoExemplo(r, "20", Amostra20_102());
    LinhaDoExemplo(r, "30", Amostra30());
    LinhaDoExemplo(r, "40", Amostra40());
    LinhaDoExemplo(r, "50", Amostra50());
    LinhaDoExemplo(r, "60", Amostra60());
    // The trailer is written bare, as 90 alone; its fields are left to the library.
    r.append("90\n");
    return r;
}

std::string ExemploCat9807() {
    using namespace amostra;
    std::string r;
    LinhaDoExemplo(r, "10", Amostra10());
    LinhaDoExemplo(r, "20", Amostra20_98());
    LinhaDoExemplo(r, "21", Amostra21());
    LinhaDoExemplo(r, "22", Amostra22());
    r.append("90\n");
    return r;
}

int Exemplo(const std::string& diretorio, const std::string& listas, std::ostream& out) {
    int pior = 0;
    const struct {
        const char* pasta;
        std::string dados;
    } exemplos[] = {{"cat10207", ExemploCat10207()}, {"cat9807", ExemploCat9807()}};
    for (const auto& e : exemplos) {
        const auto pasta = Caminho(diretorio) / e.pasta;
        std::error_code ec;
        std::filesystem::create_directories(pasta, ec);
        // A folder that cannot be made ends the command with 2 at once, so the second sample never
        // runs when the first folder fails.
        if (ec) {
            std::cerr << "tavro: não foi possível criar " << Utf8(pasta) << ": " << ec.message() << '\n';
            return 2;
        }
        OpcoesGerar op;
        op.saida = Utf8(pasta);
        op.listas = listas;
        op.nomeEntrada = std::string("exemplo ") + e.pasta;
        out << "== " << Utf8(pasta) << " ==\n";
        const int rc = Gera(e.dados, op, out);
        out << '\n';
        // The highest status of the runs is returned, so one run ending with 2 makes the whole
        // command end with 2.
        if (rc > pior) pior = rc;
    }
    return pior;
}

}  // namespace tavro::cli
